#pragma once

#include "Findings.h"

namespace orvix::core {
class Connection;
}

namespace orvix::verify {

// Rows of the adventure's tables holding a number outside their column's
// range (an entry numbered past 32767 in a 16-bit column, say), one finding
// each, naming the table, the row by its key, the column and the range: no
// save or export can write such a row again.
void CheckColumnRanges(core::Connection &db, FindingSink &sink);

// Flags and character sets holding what no editor gives them: a flag
// numbered below 0, a type, use or FlgMod the flag editor has no entry for
// (adventure::FlagDocumentationProblem), a character of a set outside 0
// to adventure::HighestCharacterSet, or whose CharSetNum is not its set's
// number text (adventure::CharSetNumText). One finding each, at the row
// and column.
void CheckFlagAndSetRows(core::Connection &db, FindingSink &sink);

// Texts longer than their field (adventure::LongestText), as an upgrade
// kept them whole and the open names them: one note each at its row and
// column, for the author to shorten. The game shows the text whole; every
// reader refuses it at its line, so the read-back of an export that carries
// it refuses its file.
void CheckLongTexts(core::Connection &db, FindingSink &sink);

// The adventure's settings as the game and the program's export file need
// them: a type of Brenn, ORV and Orvix; a value in every setting with a
// range (the most objects carried, the print width, the colours, the font,
// the sound); a start location the adventure holds (0 aside: every new
// adventure and every import gives it). One finding each, at the column.
void CheckSettings(core::Connection &db, FindingSink &sink);

// Flags whose numbers leave a gap: the engine plays the flags numbered from
// 0 without one. One finding, at the first flag past the gap.
void CheckFlagNumbers(core::Connection &db, FindingSink &sink);

} // namespace orvix::verify
