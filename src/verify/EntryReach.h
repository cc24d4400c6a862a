#pragma once

#include "Findings.h"

#include <QString>

namespace orvix::core {
class Connection;
}

namespace orvix::verify {

class EntryRows;

// Process entries whose words no sentence can bring to match under the rules
// `adventureType` plays by (the Brenn rules for "Brenn", the Orv rules
// otherwise), one finding each, saying why. Only the tables that match the
// sentence's words are asked: the response table and those it calls that
// processes 1 and 2 do not call (those run every entry). A word counts as in
// reach when the parser can set it, or a condact can set the word's flag (the
// value it sets, the other word flag's values when it copies that flag). The
// conditions an entry passes before a condact narrow what it can write: after
// `LT 34 14`, COPYFF 34 33 brings only nouns below 14 within reach. What is
// not known counts as any value.
// `entries` are the process entries as ProcessEntries reads them.
void CheckEntriesInReach(core::Connection &db, const QString &adventureType, const EntryRows &entries,
                         FindingSink &sink);

} // namespace orvix::verify
