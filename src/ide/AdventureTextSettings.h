#pragma once

namespace orvix::ide {

// The text settings of the open adventure for the program's windows: its
// character set, font size, paper and ink become the current text attributes
// (a colour that is no palette colour gives white paper and black ink), and
// its print width the line width of the text output (in twips of glyph cells
// when it draws its own character sets).
void ApplyAdventureTextSettings();

} // namespace orvix::ide
