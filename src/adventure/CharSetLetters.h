#pragma once

// The letters an adventure that draws with its own character sets cannot
// show: a letter past ASCII of a code the sets hold a glyph for (128-164:
// Œ, …) is drawn as that glyph, any other (é, ß, a letter beyond
// Windows-1252) as none. A tag the author wrote for a glyph (<#=140>) is plain text and is
// never among them.

#include <QString>

namespace orvix::adventure {

// The distinct letters of `text` past ASCII, in the order they first stand
// there. With `breaksAreMarks` the stored line-break mark is a break, not
// the letter it shares its code with.
QString LettersDrawnAsGlyphs(const QString &text, bool breaksAreMarks);

// How the editor and Verify name them: "The character sets draw Œ as glyph
// 140, é as nothing, not as the letters: write the tag of a glyph the sets
// hold, <#=0> to <#=15> or <#=32> to <#=164>." Every tag it suggests is one
// the mark-up check takes.
QString GlyphLettersNote(const QString &letters);

} // namespace orvix::adventure
