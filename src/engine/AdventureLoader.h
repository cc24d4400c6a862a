#pragma once

#include "EngineState.h"

#include <QString>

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
LoadOutcome LoadAdventureData(core::Connection &db, EngineState &state);

// The same reading and checks without playing: what LoadAdventureData
// would refuse, for the verifier. Changes no state.
LoadOutcome CheckAdventureData(core::Connection &db);

// The standard automatic steps of flags 2-10.
void SetAutoFlags(EngineState &state);

} // namespace orvix::engine
