#pragma once

#include "EngineState.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

namespace orvix::core {
class Connection;
}

namespace orvix::engine {

struct LoadOutcome
{
    bool ok = false;
    QString error; // in the program's words, naming the table and the number at fault
};

// Reads the adventure on `db` into the stores of `state` and sets the start
// state of a new game: the flags with their start values and the standard
// automatic steps, the objects, the exits and location texts, the messages,
// the process entries in the order the interpreter tries them, the condacts'
// parameter counts, an empty call stack. The resume point and the engine
// switches keep their values.
//
// The whole adventure is read and checked before `state` changes: a database
// that breaks the engine's numbering rules (a gap in flag, object, message or
// system-message numbers, a process table above 256, a condact without a row
// in table CondActs, a number that is not one, a value its store cannot hold)
// is refused with a message naming the table and the row, and leaves `state`
// as it was; so is one that cannot be read (the message is the program's own).
// Stores are sized from the rows that exist. On success the shared adventure type and switches
// of the core state are set from the Adventure row as well.
//
// With `kept`, a reading of the same database (on the same connection) made
// before some of its tables changed, only the tables it names changed (and
// what is read with them) are read; the rest is taken from the reading. The
// load is the one a load of the whole database gives.
class KeptReading;
LoadOutcome LoadAdventureData(core::Connection &db, EngineState &state, const KeptReading *kept = nullptr);

// An adventure as the loader read it from a database, kept for the loads of
// that database after changes to a few of its tables (each undone before the
// next are made): a copy of an adventure played with one change and then
// another need not read its thousands of entries again for each.
class KeptReading
{
public:
    KeptReading();
    ~KeptReading();
    KeptReading(const KeptReading &) = delete;
    KeptReading &operator=(const KeptReading &) = delete;

    // Reads the whole adventure on `db` as it stands, with the letters of
    // a word its type reads: the reading later loads start from. What a
    // load refuses is refused, and nothing is kept. From then on `db`'s
    // connection logs (temporary triggers) the rows of its process entries
    // that change: a load after a change of them reads only those rows.
    LoadOutcome read(core::Connection &db);
    bool isKept() const { return m_read != nullptr; }
    // Made of `own` with the process entries of `entries` in place of its
    // own, reading nothing: the reading of `own`'s database with the other
    // adventure's ProcessTables rows put there (the entries are read from
    // those rows alone). Both must be kept and read by numbers; false, and
    // nothing kept, when not, or when `own`'s condacts cannot play them.
    // A later change of the entries is not logged: such a load reads them
    // whole.
    bool keepWithEntriesOf(const KeptReading &own, const KeptReading &entries);
    // The tables (any case, as the catalogue names them) that hold
    // otherwise than when the reading was made, for the loads from now on.
    void setChanged(const QStringList &tables);
    // Whether a load after changes to `tables` reads the process entries
    // from the database again.
    bool readsEntriesAfter(const QStringList &tables) const;
    // The rows of the entries changed on `db` so far are taken as the
    // reading holds them (the reading was made of them as they stand now).
    void forgetChangedEntries(core::Connection &db) const;
    void clear();

private:
    friend LoadOutcome LoadAdventureData(core::Connection &, EngineState &, const KeptReading *);
    std::unique_ptr<EngineState> m_read;
    QSet<QString> m_changed; // lower case
    bool m_numeric = true;   // the entries' condacts are read as numbers
    // Where each row of table ProcessTables was read (table, entry), by row
    // id; whether the rows changed since are logged (then only they are
    // read again).
    QHash<qint64, std::pair<int, int>> m_entryAt;
    bool m_logged = false;
};

// The same reading and checks without playing: what LoadAdventureData
// would refuse, for the verifier. Changes no state.
LoadOutcome CheckAdventureData(core::Connection &db);

// The standard automatic steps of flags 2-10.
void SetAutoFlags(EngineState &state);

} // namespace orvix::engine
