#pragma once

#include "printing/ReportState.h"

class QImage;

namespace orvix::printing {

// The two listings of table Characters, drawn as glyph images of the
// program's glyph store in ink 0 on paper 15. Both take the seven report
// arguments and return the last page begun; database errors raise
// core::OrvixError.
//
// "Listing of Character Sets": every set from 0 to the highest, its title
// and its glyphs in rows; set 0 also the shades, the fixed font, the block
// graphics, the user-defined graphics and the 255 KSHADE patterns. The cell
// size follows the target's font size code. Leaves the last set selected.
int PrintCharacterSets(const ReportArgs &args);
// "Full Listing of Character Sets": one line per glyph (set, name, code, the
// glyph, its eight values), then one per KSHADE pattern, at the cell size of
// code 10. Puts back the set and font size that were current.
int PrintCharacterSetsFull(const ReportArgs &args);

// The lines a block of glyph rows takes: at least `counted`, and as many
// 240-twip lines as the rows and text lines really cover, so a block never
// runs past the bottom of its page.
int GlyphBlockCost(int counted, int textLines, int rowsTwips);

class ReportTarget;

// Paints the glyph of `code` at the target's position and moves one cell to
// the right (the template printer's cells: no gap), and starts a new row.
void PrintGlyphCell(ReportTarget &printer, int code);
void PrintGlyphNewRow(ReportTarget &printer);

// The glyph image of `code` in the current set, ink, paper and size, or of
// the KSHADE pattern `value` (1-255).
QImage GlyphImage(int code);
QImage ShadeImage(int value);

} // namespace orvix::printing
