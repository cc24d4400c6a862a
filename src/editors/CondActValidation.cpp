/*
 * Checks a condact text and reports the first fault it meets. The answers run opposite to a usual
 * check: true means refused, with the reason in `message`, and false means accepted, with
 * `message` left as it was. ValidateCondAct cuts the text into one line per condact by its
 * parameter count and passes it to ValidateCondActLine, which tests the parameters from left to
 * right by the kind the condact's definition gives them. Both find names, words and row counts
 * through m_lookup. The free functions at the end run the same checks on a checker of their own.
 */
#include "CondActText.h"

#include "CondActLookup.h"

#include "core/CoreState.h"
#include "core/Routines.h"

#include <QStringList>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace orvix::editors {

namespace {

// The results of kindOf are compared with these values, and several are passed on to
// m_lookup->rowCount, so they cannot be renumbered here alone.
enum Kind {
    LocationKind = 1,
    MessageKind = 2,
    ObjectKind = 4,
    ProcessKind = 6,
    SystemMessageKind = 7,
    WordKind = 8,
    FlagKind = 9,
    ValueKind = 10,
};

// The numbers the IDE never gives a location or object: "not created",
// "worn", "carried", "here".
constexpr int kFirstSpecialNumber = 252;
constexpr int kTraceFlag = 1004;
constexpr int kSetOrClearFlag = 1005;
constexpr int kBrennHighestFlag = 32;

// The value of a parameter written as a whole number ("7", "007", "-3")
// that fits the 16 bits the engine reads it into; none for anything else
// ("3.7", "1e2", "+5", "40000", a word), so nothing is checked as one number
// and run as another.
std::optional<int> wholeNumber(const QString &text)
{
    qsizetype i = text.startsWith(u'-') ? 1 : 0;
    // Refuses an empty text as well as a lone minus sign.
    if (i == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
        value = value * 10 + (ch.unicode() - u'0');
        // Stopping here keeps a long row of digits from overflowing `value`. 32768 itself must get
        // through, since "-32768" fits 16 bits; without the minus sign it is refused after the
        // loop.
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
    // The constant true is the "refused" answer, which lets a check set its reason and leave in
    // one return statement.
    message = reason;
    return true;
}

} // namespace

bool CondActChecker::ValidateCondAct(const QString &text, QString &message)
{
    const QStringList tokens =
        core::StringFunctions(text, u"compress,trim"_s).split(u' ', Qt::SkipEmptyParts);
    qsizetype p = 0;
    while (p < tokens.size()) {
        const detail::CondActDefinition *condact = m_lookup->availableCondAct(tokens.at(p));
        if (!condact)
            return refuse(message, tokens.at(p) + u" is an invalid Condition/Action"_s);
        const int count = condact->parameterCount;
        // A last condact that lacks parameters gives a shorter line, which ValidateCondActLine
        // refuses, so the step below follows complete condacts only. With one parameter each for
        // AT and ADJECT1 and none for DONE, "AT 5 ADJECT1 RED DONE" is read at p = 0, 2 and 4 and
        // ends at 5.
        const QStringList line = tokens.mid(p, std::min<qsizetype>(count + 1, tokens.size() - p));
        if (ValidateCondActLine(line.join(u' '), message))
            return true;
        p += count + 1;
    }
    return false;
}

bool CondActChecker::ValidateCondActLine(const QString &lineText, QString &message)
{
    // Upper case has to come first: LocationWordsToNumbers knows its words in upper case only, and
    // the name comparisons below are exact. Where the maximum of AT is 255, "at here" becomes "AT
    // HERE" and then "AT 255".
    const QString line =
        LocationWordsToNumbers(core::StringFunctions(lineText, u"COMPRESS"_s).toUpper());
    // This split keeps empty parts and so returns at least one field, which makes first() valid
    // even for an empty line.
    const QStringList fields = line.split(u' ');
    const QString &name = fields.first();
    const detail::CondActDefinition *condact = m_lookup->availableCondAct(name);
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
        // A condact with a required word type skips this test and leaves such a parameter to the
        // check of its kind.
        if (requiredWordType == 0 && isNegativeNumber(parameter))
            return refuse(message, u"Parameter cannot be < 0"_s);
        const int kind = condact->kindOf(i);
        const int limit = condact->limitOf(i);
        const QString invalidNumber = u"Invalid number for parameter "_s + QString::number(i);

        if (kind == WordKind) {
            const std::vector<detail::WordRow> &rows = m_lookup->wordRows(parameter);
            if (rows.empty())
                return refuse(message, parameter + u" is an invalid word"_s);
            // The first row decides; a reserved word is none of the four kinds.
            if (requiredWordType != 0 && rows.front().type != requiredWordType)
                return refuse(message, parameter + u" is not "_s + wordKindName(requiredWordType));
            continue;
        }

        // Every other parameter goes into the numeric form as it stands, so
        // it must be a whole number the engine can hold.
        const std::optional<int> number = wholeNumber(parameter);
        if (!number)
            return refuse(message, invalidNumber);
        const int v = *number;
        const QString vText = QString::number(v);

        switch (kind) {
        case LocationKind:
        case ObjectKind: {
            // Takes the rows as numbered from 0 without gaps. With 40 rows the highest is 39: 40
            // is refused, while 255 passes as a special number unless the limit is -1, which
            // allows real rows only.
            const int highest = m_lookup->rowCount(kind) - 1;
            if (limit == -1 ? v > highest : v > highest && v < kFirstSpecialNumber)
                return refuse(message, invalidNumber);
            if (kind == LocationKind && (name == u"PUTIN"_s || name == u"TAKEOUT"_s)) {
                // The same number is looked up as an object and as a location: the object must
                // exist with attribute bit 1 set, and the location must have no exits.
                const std::optional<int> attributes = m_lookup->objectAttributes(v);
                if (!attributes || (*attributes & 1) == 0)
                    return refuse(message, u"Location "_s + parameter + u" is not a container"_s);
                // A number with no location row has no exits to forbid it.
                const std::optional<int> exits = m_lookup->locationExits(v);
                if (exits && *exits > 0)
                    return refuse(message,
                                  u"Location "_s + parameter + u" cannot be a container. It has exits."_s);
            }
            break;
        }
        case MessageKind:
            if (v > m_lookup->rowCount(MessageKind) - 1)
                return refuse(message, invalidNumber);
            break;
        case FlagKind: {
            const int highest = isBrenn ? kBrennHighestFlag : m_lookup->rowCount(FlagKind) - 1;
            if (v > highest)
                return refuse(message, invalidNumber);
            // In a Brenn adventure the limit of 32 has already refused both special flags, so this
            // test and the next matter for the other types.
            if (v == kTraceFlag)
                return refuse(message, u"Flag "_s + vText + u" cannot be modified or checked using conditions/actions"_s);
            if (v == kSetOrClearFlag && name != u"SET"_s && name != u"CLEAR"_s)
                return refuse(message, u"Flag "_s + vText + u" can only be SET or CLEAR"_s);
            const std::optional<detail::FlagRow> flag = m_lookup->flag(v);
            if (flag && flag->type.compare(u"System"_s, Qt::CaseInsensitive) == 0
                && (name == u"AUTOINC"_s || name == u"AUTODEC"_s))
                return refuse(message, u"Flag "_s + vText + u" cannot be set With "_s + name);
            // A condition may still read an unchangeable flag, as it does not alter it.
            if (flag && !flag->changeable && isAction)
                return refuse(message, u"This flag cannot be used in an Action, only a Condition"_s);
            break;
        }
        case ProcessKind:
            if (!m_lookup->hasProcessTable(v))
                return refuse(message, u"There is not a Process table with that number"_s);
            break;
        case SystemMessageKind:
            // A limit of 5 narrows the range to 2-5, so 1 and 6 are refused however many system
            // messages exist.
            if (limit == 5 ? v > 5 || v < 2
                           : v > m_lookup->rowCount(SystemMessageKind) - 1 && v < kFirstSpecialNumber)
                return refuse(message, invalidNumber);
            break;
        case ValueKind:
            if (v < 0 || v > limit)
                return refuse(message, u"Invalid Value for that Condition/Action"_s);
            break;
        // For a kind not listed above, being a whole number is enough.
        default:
            break;
        }
    }
    return false;
}

bool ValidateCondAct(const QString &text, QString &message)
{
    return CondActChecker().ValidateCondAct(text, message);
}

bool ValidateCondActLine(const QString &line, QString &message)
{
    return CondActChecker().ValidateCondActLine(line, message);
}

} // namespace orvix::editors
