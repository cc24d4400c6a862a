#pragma once

#include "core/Recordset.h"

#include <QString>
#include <QStringList>

#include <vector>

// The Key Change tool: the author picks a table and a key that several rows
// share (for the process tables: a process and two words), sees those rows
// apart from the database, types new keys, and Finish moves each changed row
// to its new key. The windows (src/repair/ui) hold the controls; the work is here.
namespace orvix::repair {

// A table whose key Key Change can change: its view, key column and the
// column shown to tell its rows apart.
struct KeyTable
{
    QString name;   // lower case, as the statements name it
    int slot;
    QString keyColumn;
    QString contentColumn; // empty for the process tables
};

// The table of that name (any case), or nullptr for a table outside the nine.
const KeyTable *FindKeyTable(const QString &tableName);
// The dictionary's names of the tables that allow a key change, by table number.
QStringList KeyChangeTableNames();
// Whether a location of the open adventure has a number no location may
// have (252 to 255, or outside its type's numbers): Verify says to renumber
// it with Key Change, so Key Change is offered for it.
bool LocationNeedsKeyChange();

// What the selection window asks for.
struct KeySelection
{
    QString table;
    QString key;
    QString process;
    QString word1;
    QString word2;
};

// The checks of the selection window's boxes: "" when the text passes, else
// the message. A key or process number is a decimal number with an optional
// sign (blanks around it allowed); a word is anything but empty.
QString CheckKeyText(const QString &text);
QString CheckProcessText(const QString &text);
QString CheckWordText(const QString &text, int wordNumber);
// The first refusal of the whole selection, in the window's order, or "".
QString CheckSelection(const KeySelection &selection);
// The condition as the author reads it: "locnum=7", "estype=1 and w1 = 'GET' and w2 = 'LAMP'".
QString SelectionText(const KeySelection &selection);
// The selection's rows, read into free slot 22 (values bound, never spliced)
// in key order; nullptr when the selection passes no check or finds nothing.
core::RecordsetPtr FindKeyRows(const KeySelection &selection);

// The refusals of the process-entry number check since the program started;
// from the third on, the free numbers are listed.
int &CaNumTries();
// The status text of the free process-entry numbers below the number of entries.
QString UnusedCaNumsText();

// The rows of one Key Change, held apart from the database.
class KeyChangeSession
{
public:
    // Takes a detached copy of the rows and remembers each row's key and row id.
    KeyChangeSession(const core::Recordset &found, const QString &tableName);

    core::Recordset &rows() { return *m_rows; }
    core::RecordsetPtr rowsPtr() const { return m_rows; }
    const KeyTable *table() const { return m_table; }
    bool isProcessTable() const;
    // The explanation shown above the grid for process entries ("" otherwise).
    QString explanation() const;
    // The key the row at `position` had when the rows were taken.
    qint64 savedKey(int position) const;

    // For process entries: the position of the first row whose changed
    // number some entry of any process already uses, after showing "The value
    // N is already used" (and, from the third refusal, the free numbers);
    // -1 when every changed number is free. Other tables always pass.
    int checkChangedCaNums();
    // The checks of the changed keys before Finish writes: for locations, the
    // first row given the number of a place (252 to 255), after saying why
    // no location takes it; for process entries, checkChangedCaNums(); -1
    // when the rows may be written.
    int checkChangedKeys();
    // Moves every row whose key was changed: the row is stored under its new
    // key with every column as the grid holds it, and the row it came from
    // is deleted by its row id. A key already in use is refused with "Already
    // a record with a key of " + key and that row stays, as does a location
    // given the number of a place, with its refusal. All in one
    // transaction: a failure leaves the database as it was and raises
    // core::OrvixError. Returns the number of rows moved.
    int doUpdate();

private:
    struct Saved
    {
        qint64 key;
        qint64 rowId;
        std::vector<QVariant> values; // every field as taken
    };
    bool newKeyInUse(const QVariant &key) const;
    // Whether `key` is refused for a location (a place's number 252-255, or
    // outside the numbers its adventure type holds), after its refusal.
    bool locationKeyRefused(const QVariant &key) const;
    void moveRow(int position);

    core::RecordsetPtr m_rows;
    const KeyTable *m_table;
    std::vector<Saved> m_saved;
};

} // namespace orvix::repair
