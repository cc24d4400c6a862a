#pragma once

// The texts of a Brenn game as its screen lays them out: a listing's import
// breaks every line where it fills the 32 columns of the screen, inside a
// word if need be, as the screen itself breaks it.

#include <QString>

namespace orvix::adventure {

// The columns of a Brenn game's screen.
inline constexpr int BrennScreenColumns = 32;

// `stored` with the line breaks the layout made joined again: a break (the
// stored newline mark, or a raw line break) that follows a line filling the
// 32 columns, counted as the layout counts them (an entity and a character
// code take one column, any other tag none, a tab tag moves a line not yet
// half full to column 16). The screen shows
// the same with or without such a break. Every other break (one the author
// wrote, the break a tab tag made on a line past its middle) stays.
// Returns `stored` itself when no break was joined.
QString JoinScreenLines(const QString &stored);

} // namespace orvix::adventure
