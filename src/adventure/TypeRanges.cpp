/*
 * Turns an adventure type's name into the limits that hold for it and words the messages that name
 * those limits. The flag functions start from HighestAuthorFlag, so the check and the range text
 * follow one limit. The two "Problem" functions return an empty string for a good value and the
 * reason for a bad one, so a caller tests for emptiness. Nothing here depends on an order of
 * calls.
 */
#include "TypeRanges.h"

#include "SystemNumbers.h"

#include "core/Error.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::adventure {

namespace {

bool isType(const QString &adventureType, QStringView name)
{
    // Blanks around the type and its letter case do not count: " brenn " is Brenn.
    return adventureType.trimmed().compare(name, Qt::CaseInsensitive) == 0;
}

} // namespace

int HighestAuthorFlag(const QString &adventureType)
{
    if (isType(adventureType, u"Brenn"))
        return 32;
    if (isType(adventureType, u"ORV"))
        return 255;
    return 999;
}

int HighestLocation(const QString &adventureType)
{
    // 251 is the last number below the place codes, which start at 252.
    return isType(adventureType, u"Brenn") || isType(adventureType, u"ORV") ? 251 : 999;
}

QString PlaceCodesText()
{
    return u"252 not created, 253 worn, 254 carried, 255 here"_s;
}

QString WordNumberProblem(const QString &word, qint64 number, int type)
{
    constexpr int reserved = 7; // the reserved words' type (CondActLookup.h)
    // The reserved type is tested before the range, so a reserved word numbered 0 or 255 passes
    // where a noun with that number is refused.
    if (type == reserved || (number >= LowestWordNumber && number <= HighestWordNumber))
        return QString();
    return u"the word "_s + word + u" is numbered "_s + QString::number(number) + u", outside "_s
           + QString::number(LowestWordNumber) + u" to "_s + QString::number(HighestWordNumber)
           + u", the numbers a word has (0, 1 and 255 are the reserved words')"_s;
}

QString PlaceNumbersReason()
{
    return QString::number(LocNotCreated) + u" to "_s + QString::number(LocHere) + u" stand for places ("_s
           + PlaceCodesText() + u")"_s;
}

bool FlagInRange(const QString &adventureType, int flag)
{
    if (flag >= 0 && flag <= HighestAuthorFlag(adventureType))
        return true;
    // Author flags have been dealt with above. In an ORV adventure 300 lies past 255 and below
    // 1000 and is refused, while 1010 passes; in a Brenn adventure both are refused.
    return !isType(adventureType, u"Brenn") && flag >= FirstEngineFlag && flag <= HighestEngineFlag;
}

QString FlagRangeText(const QString &adventureType)
{
    const int highest = HighestAuthorFlag(adventureType);
    if (isType(adventureType, u"Brenn"))
        return u"0 to "_s + QString::number(highest);
    // The Orvix flags run on into the engine's own without a gap.
    if (highest + 1 == FirstEngineFlag)
        return u"0 to "_s + QString::number(HighestEngineFlag);
    // Two ranges are named where a gap lies between them: for ORV, 255 + 1 is not 1000, which
    // gives "0 to 255 and 1000 to 1024".
    return u"0 to "_s + QString::number(highest) + u" and "_s + QString::number(FirstEngineFlag) + u" to "_s
           + QString::number(HighestEngineFlag);
}

bool NumberedWithoutGaps(const QString &adventureType, const QString &table)
{
    if (table.compare(u"Objects"_s, Qt::CaseInsensitive) == 0)
        return true;
    return table.compare(u"Messages"_s, Qt::CaseInsensitive) == 0 && !isType(adventureType, u"Orvix");
}

QString PictureColourRangeText()
{
    return QString::number(LowestPictureColour) + u" to "_s + QString::number(HighestPictureColour);
}

bool IsPictureType(const QString &type)
{
    return type == u"Picture"_s || type == u"Subroutine"_s;
}

QString PictureTypesText()
{
    return u"Picture or Subroutine"_s;
}

const QStringList &FlagTypes()
{
    static const QStringList types{u"System"_s, u"User"_s};
    return types;
}

const QStringList &FlagUses()
{
    static const QStringList uses{u"AutoD"_s,    u"Counter"_s,   u"Flag"_s,    u"ManDecr"_s,
                                  u"ManIncre"_s, u"Parameter"_s, u"Unknown"_s, u"Variable"_s};
    return uses;
}

QString FlagDocumentationProblem(const QString &column, const QString &value)
{
    const auto noneOf = [&](const QString &what, const QStringList &known) {
        if (known.contains(value))
            return QString();
        // A copy, because takeLast shortens the list; `known` must hold at least one name.
        QStringList names = known;
        const QString last = names.takeLast();
        return what + u" \""_s + core::QuotedStart(value) + u"\" is none of "_s + names.join(u", "_s) + u" and "_s + last;
    };
    if (column.compare(u"flgtype"_s, Qt::CaseInsensitive) == 0)
        return noneOf(u"the flag type"_s, FlagTypes());
    if (column.compare(u"flguse"_s, Qt::CaseInsensitive) == 0)
        return noneOf(u"the flag use"_s, FlagUses());
    if (column.compare(u"flgmod"_s, Qt::CaseInsensitive) != 0)
        return {};
    bool ok = false;
    const int mod = value.trimmed().toInt(&ok);
    // Text that is no whole number, an empty one included, leaves `ok` false and is refused just
    // as 3 is.
    if (ok && mod >= 0 && mod <= HighestFlagMod)
        return {};
    return u"the flag's flgmod \""_s + core::QuotedStart(value) + u"\" is none of 0 (the flag cannot be edited), 1 (its description "_s
           u"may be changed) and 2 (its description and its use)"_s;
}

QString CharSetNumText(qint64 set)
{
    // Padding never cuts: 32 gives "SET 0032", and a number of five digits keeps them all.
    return u"SET "_s + QString::number(set).rightJustified(4, u'0');
}

} // namespace orvix::adventure
