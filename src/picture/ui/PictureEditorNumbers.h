#pragma once

// Shared by the picture editor's files: the display's last row, the token
// count that stands for the whole drawstring, the solid block character, and
// numbers as the editor shows and reads them.

#include "picture/PictureBox.h"

#include <QString>

#include <optional>

namespace orvix::picture::editing {

constexpr int LastRow = PictureBox::Height - 1;
constexpr int AllTokens = 9999;
constexpr int SolidCharacter = 143;

inline QString n(int v)
{
    return QString::number(v);
}

// A typed whole number in the 16-bit signed range.
std::optional<int> wholeNumber(const QString &text);

} // namespace orvix::picture::editing
