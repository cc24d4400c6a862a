#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace orvix::editors {

// The rules of the flag editor, apart from its window.

// The two fixed lists, in text order.
QStringList FlagTypeList();
QStringList FlagUseList();

// What FlgMod lets the author change: 1 the description, 2 the description
// and the use; any other value nothing.
bool FlagDescriptionChangeable(int flgMod);
bool FlagUseChangeable(int flgMod);

// A refusal: its message and the title of its box ("" for the program's title).
struct FlagRefusal
{
    QString text;
    QString title;
};
// The type check: an entry of the list must be chosen (-1: none).
std::optional<FlagRefusal> FlagTypeRefusal(int typeIndex);
// The use check: the use shown must not be "Unknown"; then an entry must be chosen.
std::optional<FlagRefusal> FlagUseRefusal(const QString &shownUse, int useIndex);

} // namespace orvix::editors
