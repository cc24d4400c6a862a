#pragma once

// The letters an adventure that draws with its own character sets cannot
// show: the sets hold a glyph for each code above 127, so a letter of such a
// code (é, ß, Œ) is drawn as that glyph, and a letter beyond Windows-1252 as
// none. A tag the author wrote for a glyph (<#=140>) is plain text and is
// never among them.

#include <QString>

namespace orvix::adventure {

// The distinct letters of `text` past ASCII, in the order they first stand
// there. With `breaksAreMarks` the stored line-break mark is a break, not
// the letter it shares its code with.
QString LettersDrawnAsGlyphs(const QString &text, bool breaksAreMarks);

// How the editor and Verify name them: "The character sets draw é as glyph
// 233, ß as glyph 223, not as the letters: write the glyph's tag (<#=233>)
// for a glyph the sets hold." A letter beyond Windows-1252 is "as nothing"."
QString GlyphLettersNote(const QString &letters);

} // namespace orvix::adventure
