#include "CondActText.h"

#include "CondActLookup.h"
#include "TypeRanges.h"

#include "core/Article.h"
#include "core/CoreState.h"
#include "core/Routines.h"

#include <QStringList>

#include <algorithm>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace orvix::adventure {

namespace {

using enum detail::ParameterKind;
using detail::kTraceFlag;

constexpr int kSetOrClearFlag = Flag::TraceSecond;

// The value of a parameter written as a whole number ("7", "007", "-3")
// that fits the 16 bits the engine reads it into; none for anything else
// ("3.7", "1e2", "+5", "40000", a word), so nothing is checked as one number
// and run as another.
std::optional<int> wholeNumber(const QString &text)
{
    qsizetype i = text.startsWith(u'-') ? 1 : 0;
    if (i == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
        value = value * 10 + (ch.unicode() - u'0');
        if (value > 32768)
            return std::nullopt;
    }
    if (text.startsWith(u'-'))
        value = -value;
    if (value > 32767)
        return std::nullopt;
    return int(value);
}

// True for a parameter that reads as a negative number of any form.
bool isNegativeNumber(const QString &text)
{
    if (!text.startsWith(u'-'))
        return false;
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && value < 0;
}

QString wordKindName(int requiredType)
{
    switch (requiredType) {
    case 3: return u"an adjective"_s;
    case 1: return u"an adverb"_s;
    case 2: return u"a noun"_s;
    case 4: return u"a preposition"_s;
    default: return QString();
    }
}

bool refuse(QString &message, const QString &reason)
{
    message = reason;
    return true;
}

// The fields of a text: normalised (control and non-ANSI characters as
// blanks, runs of blanks as one, no blank at either end) and split at blanks.
QStringList normalisedFields(const QString &text)
{
    return core::CompressText(text).split(u' ', Qt::SkipEmptyParts);
}

// The location words of the condact's location parameters of maximum 255
// replaced by their numbers, as LocationWordsToNumbers does for a line.
void replaceLocationWords(detail::CondActLookup &lookup, QStringList &fields)
{
    const detail::CondActDefinition *condact = lookup.condAct(fields.first());
    if (!condact)
        return;
    for (int f = 1; f <= condact->parameterCount && f <= 2 && f < fields.size(); ++f) {
        if (condact->kindOf(f) != LocationKind || condact->limitOf(f) != 255)
            continue;
        if (const int number = detail::LocationWordNumber(fields.at(f)))
            fields[f] = QString::number(number);
    }
}

// What a number naming a row must be: one the adventure holds (the editors,
// Verify), or one such a row could have (a file being read may name rows it
// lacks; Verify names those once the adventure is built).
enum class Rows { Held, Possible };

// The checks of one condact line, given as its fields in upper case with
// the location words replaced; `fields` is not empty.
bool checkLine(detail::CondActLookup &lookup, const QStringList &fields, QString &message, Rows rows = Rows::Held)
{
    const QString &name = fields.first();
    // A file being read may hold the condacts of any type: its reader keeps them.
    const detail::CondActDefinition *condact =
        rows == Rows::Held ? lookup.availableCondAct(name) : lookup.condAct(name);
    if (!condact)
        return refuse(message, u"Invalid Condition/Action"_s);
    const int count = condact->parameterCount;
    if (count == 0)
        return false;
    if (fields.size() == 1)
        return refuse(message, u"No parameters for a Condition/Action which must have parameter"_s);

    const int requiredWordType = detail::RequiredWordType(name);
    const bool isAction = condact->type.compare(u"Action"_s, Qt::CaseInsensitive) == 0;
    const bool isBrenn = core::coreState().AdventureType.compare(u"Brenn"_s, Qt::CaseInsensitive) == 0;
    for (int i = 1; i <= count; ++i) {
        if (i >= fields.size() || fields.at(i).isEmpty())
            return refuse(message, u"No parameter where there should be one"_s);
        const QString &parameter = fields.at(i);
        if (requiredWordType == 0 && isNegativeNumber(parameter))
            return refuse(message, u"Parameter cannot be < 0"_s);
        const int kind = condact->kindOf(i);
        const int limit = condact->limitOf(i);
        const auto invalidNumber = [i] { return u"Invalid number for parameter "_s + QString::number(i); };

        if (kind == WordKind) {
            const std::vector<detail::WordRow> &rows = lookup.wordRows(parameter);
            if (rows.empty())
                return refuse(message, parameter + u" is an invalid word"_s);
            // The word of the type the condition asks for, as the numeric
            // form takes it: a word spelled alike with other types too is
            // found as each. A reserved word is none of the four kinds.
            if (requiredWordType != 0
                && std::none_of(rows.begin(), rows.end(),
                                [requiredWordType](const detail::WordRow &row) { return row.type == requiredWordType; }))
                return refuse(message, parameter + u" is not "_s + wordKindName(requiredWordType));
            continue;
        }

        // Every other parameter goes into the numeric form as it stands, so
        // it must be a whole number the engine can hold.
        const std::optional<int> number = wholeNumber(parameter);
        if (!number)
            return refuse(message, invalidNumber());
        const int v = *number;
        const auto vText = [v] { return QString::number(v); };

        switch (kind) {
        case LocationKind:
        case ObjectKind: {
            // A place code is never a location's number: a parameter that
            // takes no place (GOTO, AT) cannot name one.
            if (kind == LocationKind && limit == -1 && IsPlaceCode(v))
                return refuse(message, invalidNumber() + u": "_s + vText() + u" is a place ("_s + PlaceCodesText()
                                           + u"), never a location"_s);
            if (rows == Rows::Possible)
                break;
            const int highest = kind == LocationKind ? lookup.highestLocation() : lookup.rowCount(kind) - 1;
            // Past the table only the four place codes stand for something,
            // and only where the condact takes them.
            if (v > highest && (limit == -1 || !IsPlaceCode(v)))
                return refuse(message, invalidNumber());
            if (kind == LocationKind && (name == u"PUTIN"_s || name == u"TAKEOUT"_s)) {
                const std::optional<int> attributes = lookup.objectAttributes(v);
                if (!attributes || (*attributes & 1) == 0)
                    return refuse(message, u"Location "_s + parameter + u" is not a container"_s);
                // A number with no location row has no exits to forbid it.
                const std::optional<int> exits = lookup.locationExits(v);
                if (exits && *exits > 0)
                    return refuse(message,
                                  u"Location "_s + parameter + u" cannot be a container. It has exits."_s);
            }
            break;
        }
        case MessageKind:
            if (rows == Rows::Held && v > lookup.rowCount(MessageKind) - 1)
                return refuse(message, invalidNumber());
            break;
        case FlagKind: {
            // The type's range first, so that nothing is taken that an export could not carry.
            const QString &type = core::coreState().AdventureType;
            if (!FlagInRange(type, v))
                return refuse(message, invalidNumber() + u": "_s + core::WithArticle(type) + u" adventure has flags "_s
                                           + FlagRangeText(type));
            // A Brenn adventure has its flags whatever its Flags table holds.
            if (rows == Rows::Held && !isBrenn && v > lookup.rowCount(FlagKind) - 1)
                return refuse(message, invalidNumber());
            if (v == kTraceFlag)
                return refuse(message, u"Flag "_s + vText() + u" cannot be modified or checked using conditions/actions"_s);
            if (v == kSetOrClearFlag && name != u"SET"_s && name != u"CLEAR"_s)
                return refuse(message, u"Flag "_s + vText() + u" can only be SET or CLEAR"_s);
            const std::optional<detail::FlagRow> flag = lookup.flag(v);
            if (flag && flag->type.compare(u"System"_s, Qt::CaseInsensitive) == 0
                && (name == u"AUTOINC"_s || name == u"AUTODEC"_s))
                return refuse(message, u"Flag "_s + vText() + u" cannot be set With "_s + name);
            if (flag && !flag->changeable && isAction)
                return refuse(message, u"This flag cannot be used in an Action, only a Condition"_s);
            break;
        }
        case ProcessKind:
            if (rows == Rows::Held ? !lookup.hasProcessTable(v) : v > HighestProcessTable)
                return refuse(message, u"There is not a Process table with that number"_s);
            break;
        case SystemMessageKind:
            if (limit == 5 ? v > 5 || v < 2 : rows == Rows::Held && v > lookup.rowCount(SystemMessageKind) - 1)
                return refuse(message, invalidNumber());
            break;
        case ValueKind:
            if (v < 0 || v > limit)
                return refuse(message, u"Invalid Value for that Condition/Action"_s);
            break;
        default:
            break;
        }
    }
    return false;
}

} // namespace

bool CondActChecker::ValidateCondAct(const QString &text, QString &message, CondActPlace *place)
{
    const QStringList tokens = normalisedFields(text);
    // One list for every condact's line, its room kept from one to the next.
    QStringList line;
    qsizetype p = 0;
    for (int position = 1; p < tokens.size(); ++position) {
        const detail::CondActDefinition *condact = m_lookup->availableCondAct(tokens.at(p));
        const int count = condact ? condact->parameterCount : 0;
        // The line of this condact: its name and the parameters the text still has.
        const qsizetype end = p + std::min<qsizetype>(count + 1, tokens.size() - p);
        // Where it was refused, as the text has the line: written only for a refusal.
        const auto placed = [&] {
            if (!place)
                return;
            QString written = tokens.at(p);
            for (qsizetype k = p + 1; k < end; ++k)
                written += u' ' + tokens.at(k);
            *place = {position, written};
        };
        if (!condact) {
            placed();
            return refuse(message, tokens.at(p) + u" is an invalid Condition/Action"_s);
        }
        line.clear();
        for (qsizetype k = p; k < end; ++k)
            line.append(detail::AsciiUpper(tokens.at(k)));
        replaceLocationWords(*m_lookup, line);
        if (checkLine(*m_lookup, line, message)) {
            placed();
            return true;
        }
        p += count + 1;
    }
    if (place)
        *place = {};
    return false;
}

bool CondActChecker::ValidateNextCondAct(const QString &text, const QString &line, QString &message)
{
    CondActPlace place;
    QString reason;
    if (!ValidateCondAct(line, reason, &place))
        return false;
    // The condacts already there, each with the parameters it takes; a name
    // that is no condact counts as one.
    const QStringList tokens = normalisedFields(text);
    int before = 0;
    for (qsizetype p = 0; p < tokens.size(); ++before) {
        const detail::CondActDefinition *condact = m_lookup->availableCondAct(tokens.at(p));
        p += 1 + (condact ? std::max(0, condact->parameterCount) : 0);
    }
    place.position += before;
    message = PlacedRefusal(place, reason);
    return true;
}

QString PlacedRefusal(const CondActPlace &place, const QString &reason)
{
    if (place.condact.isEmpty())
        return reason;
    const QString where = place.position > 0
                              ? u"Condition/Action "_s + QString::number(place.position) + u", "_s
                              : QString();
    return where + place.condact + u": "_s + reason;
}

bool CondActChecker::ValidateCondActLine(const QString &line, QString &message)
{
    // Normalised text holds ASCII only, so its upper case is that of the ASCII letters.
    QStringList fields = normalisedFields(detail::AsciiUpper(line));
    if (fields.isEmpty())
        return refuse(message, u"Invalid Condition/Action"_s);
    replaceLocationWords(*m_lookup, fields);
    return checkLine(*m_lookup, fields, message);
}

bool CondActChecker::ValidateImportedCondAct(const QString &line, QString &message)
{
    QStringList fields = normalisedFields(detail::AsciiUpper(line));
    if (fields.isEmpty())
        return refuse(message, u"Invalid Condition/Action"_s);
    replaceLocationWords(*m_lookup, fields);
    if (checkLine(*m_lookup, fields, message, Rows::Possible))
        return true;
    // Another condact's name or a stray number would shift every item after it.
    const detail::CondActDefinition *condact = m_lookup->condAct(fields.first());
    if (fields.size() > condact->parameterCount + 1)
        return refuse(message, u"More parameters than "_s + fields.first() + u" takes"_s);
    return false;
}

bool ValidateCondAct(const QString &text, QString &message, CondActPlace *place)
{
    return CondActChecker().ValidateCondAct(text, message, place);
}

bool ValidateCondActLine(const QString &line, QString &message)
{
    return CondActChecker().ValidateCondActLine(line, message);
}

bool ValidateNextCondAct(const QString &text, const QString &line, QString &message)
{
    return CondActChecker().ValidateNextCondAct(text, line, message);
}

} // namespace orvix::adventure
