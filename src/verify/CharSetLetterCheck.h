#pragma once

// Verify's check of an adventure that draws with its own character sets:
// each text the player sees that holds a letter past ASCII, which the sets
// draw as a glyph (or as nothing), is named with its letters.

#include "Findings.h"

namespace orvix::core {
class Connection;
}

namespace orvix::verify {

// One finding per text (location descriptions, messages, object
// descriptions, system messages), naming its entry and its letters.
void CheckCharSetLetters(core::Connection &db, FindingSink &sink);

// Character set names the one rule of a name refuses
// (adventure::CharSetNameProblem): a line break, a TAB or another control
// character, the letter Œ, or a letter Windows-1252 lacks, which no
// character-set file can carry. One finding per set and name, at its first
// row.
void CheckCharSetNames(core::Connection &db, FindingSink &sink);

} // namespace orvix::verify
