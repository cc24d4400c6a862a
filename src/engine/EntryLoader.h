#pragma once

// The reading of an adventure's process entries into the engine's stores.

#include "EngineState.h"

#include <QHash>

#include <utility>

namespace orvix::core {
class Connection;
}

namespace orvix::engine::load {

bool hasNumericCondActs(core::Connection &db);

// The entries as a reading kept them, for a later reading of the same
// table that reads only the rows changed since (logEntryChanges).
struct KeptEntries
{
    const EngineState *read = nullptr;
    QHash<qint64, std::pair<int, int>> at; // by row id: the table and entry it was read as
};

// Reads table ProcessTables into the process stores of `s`: the entries in
// the order the interpreter tries them (entries alike in table, words and
// key by their rows' order). With `kept`, the rows the log names changed
// are read and the others' entries taken from it. `rowids`, if given,
// receives where each row read stands (all of them when none is kept).
void readProcesses(core::Connection &db, EngineState &s, const KeptEntries *kept = nullptr,
                   QHash<qint64, std::pair<int, int>> *rowids = nullptr);

// Logs in `db`'s connection (temporary triggers) the rows of table
// ProcessTables that change from now on; false when it cannot.
bool logEntryChanges(core::Connection &db);

// Every condact code an entry runs must have a CondActs row.
void checkEntryCodes(const EngineState &s);

} // namespace orvix::engine::load
