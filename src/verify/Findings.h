#pragma once

// What the checks of a stored adventure find, as data: Verify prints each
// finding, and an import names it at the line of its file the row came from.

#include <QString>

#include <vector>

namespace orvix::verify {

// One thing a check names in one stored row.
struct Finding
{
    // The table as the adventure names it ("Objects"), and the row by its
    // rowid; -1 when no one row is at fault.
    QString table;
    qint64 rowid = -1;
    // The column at fault, in lower case (empty: the row as a whole), and
    // in a column holding a list, the item: the condact of an entry's
    // condacts, the exit of a location's exits (0 first; -1 the column).
    QString column;
    int item = -1;
    // What stands there as stored ("MESSAGE 256", "<ZZZ>"): a reader that
    // noted several lines for the column names the one that holds it.
    QString written;
    // What is wrong, whole on one line ("object 3: its start location 300
    // does not exist"), for a message that names the line.
    QString what;
    // The finding as Verify prints it (it may run over several lines).
    QString printed;
    // Further rows of the same table the finding is as much about (the
    // other words of a group the player cannot type apart): an import names
    // the latest line of them all.
    std::vector<qint64> alsoRows = {};
    // A note, not a fault: Verify prints it and passes, an import names it
    // at its line and keeps the row (a word over 30 characters).
    bool note = false;
};

// Where a check sends what it finds, and the lines Verify writes as it goes.
class FindingSink
{
public:
    virtual ~FindingSink() = default;
    // A line of the check's progress ("Verifying Objects"); with `noCr`
    // the next text goes on the same line.
    virtual void progress(const QString &line, bool noCr) { (void)line, (void)noCr; }
    virtual void found(const Finding &finding) = 0;
    // Called inside the long loops, so that a window can paint.
    virtual void yield() {}
};

} // namespace orvix::verify
