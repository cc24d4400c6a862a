#pragma once

#include "AdventureVerifier.h"

namespace orvix::core {
class Connection;
}

namespace orvix::ide {

// The system messages the engine prints or reads of its own accord (the
// prompts, the input mark, the object list's heading, ...) that the adventure
// lacks, one finding for each: the engine shows nothing in their place.
// `adventureType` chooses the rules (the Brenn rules print no input mark).
void CheckEngineSystemMessages(core::Connection &db, const QString &adventureType, const StatusSink &add,
                               bool &result);

// Words that read the same in the letters the engine reads of a typed word
// (4 in Brenn adventures, 5 in ORV ones) but carry different numbers or
// types: the player cannot type them apart. One finding for each such group.
void CheckTypedWords(core::Connection &db, const QString &adventureType, const StatusSink &add, bool &result);

} // namespace orvix::ide
