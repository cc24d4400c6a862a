#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace orvix::import {

class ImportReporter;

// The outcome of checking a typed list of graphics records or a target.
struct ListCheck
{
    bool ok = false;
    QString message;     // the refusal, shown titled "Error"
    QString normalised;  // for a record list: the numbers ascending, once each, joined by ","
};

// Checks the record list typed in the load dialog ("3, 7-9,4") and gives it
// in its normal form ("3,4,7,8,9").
ListCheck NormaliseRecordList(const QString &text);

// Checks the GoesTo target typed for a record (`record` is the record's
// caption): it must be the number of an existing picture of the open adventure.
ListCheck CheckGoesTo(const QString &record, const QString &target);

// The targets window's logic: one pair of a record and its GoesTo target per
// record, five pairs a row. The window shows `rows()` rows and calls update()
// for its Update button.
class NewLocsModel
{
public:
    explicit NewLocsModel(const QString &numbers);

    int count() const { return int(m_records.size()); }
    int rows() const { return (count() + 4) / 5; }
    // Row and column of pair i.
    static int rowOf(int i) { return i / 5; }
    static int columnOf(int i) { return i % 5; }
    const QString &record(int i) const { return m_records.at(i); }
    QString target(int i) const { return m_targets.at(i); }
    void setTarget(int i, const QString &text) { m_targets[i] = text; }

    // The checks of Update; on success the targets joined by ",".
    ListCheck update() const;

private:
    QStringList m_records;
    QStringList m_targets;
};

// The load route of the dialog's main button in LoadGraphic mode, after the
// targets window was confirmed (`newLocs` set) -- never when it was closed
// without Update. Empties the log, loads the records and adds the result
// line. False when the list is not a list of numbers or the loader refused.
bool RunLoadGraphic(const QString &listingPath, const QString &numbers, const QString &newLocs,
                    ImportReporter &reporter);

} // namespace orvix::import
