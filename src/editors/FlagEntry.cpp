/*
 * Supplies the choices for a flag's type and use, and decides from flgMod what may be edited: 1
 * opens the description, 2 the description and the use, other values neither. The refusal
 * functions return the message to show, or nullopt when the choice stands.
 */
#include "FlagEntry.h"

#include "adventure/TypeRanges.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::editors {

// The lists every reader and Verify hold a flag to.
QStringList FlagTypeList()
{
    return adventure::FlagTypes();
}

QStringList FlagUseList()
{
    return adventure::FlagUses();
}

bool FlagDescriptionChangeable(int flgMod)
{
    return flgMod == 1 || flgMod == 2;
}

bool FlagUseChangeable(int flgMod)
{
    return flgMod == 2;
}

std::optional<FlagRefusal> FlagTypeRefusal(int typeIndex)
{
    if (typeIndex < 0)
        return FlagRefusal{u"Must choose a value for Type"_s, u"Error"_s};
    return std::nullopt;
}

std::optional<FlagRefusal> FlagUseRefusal(const QString &shownUse, int useIndex)
{
    // Tested before the index, so "Unknown" gets its own message even when nothing is selected.
    if (shownUse == u"Unknown"_s)
        return FlagRefusal{u"Cannot use Unknown as a Usage"_s, QString()};
    if (useIndex < 0)
        return FlagRefusal{u"Must choose a Value for Use"_s, u"Error"_s};
    return std::nullopt;
}

} // namespace orvix::editors
