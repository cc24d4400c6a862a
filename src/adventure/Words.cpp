#include "Words.h"

#include "CondActLookup.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::adventure {

int WordLengthOfType(const QString &adventureType)
{
    if (adventureType.compare(u"Brenn"_s, Qt::CaseInsensitive) == 0)
        return 4;
    if (adventureType.compare(u"Orvix"_s, Qt::CaseInsensitive) == 0)
        return 30;
    return 5;
}

QString WordKey(const QString &word, int length)
{
    return detail::AsciiUpper(length > 0 ? word.left(length) : word);
}

WordCondition SameWordCondition(const QString &column, const QString &word, int length)
{
    // substr counts characters as left() does; NOCASE folds ASCII letters as the key does.
    return {u"substr("_s + column + u", 1, ?) = ? COLLATE NOCASE"_s, {length > 0 ? length : 1000, WordKey(word, length)}};
}

} // namespace orvix::adventure
