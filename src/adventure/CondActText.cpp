#include "CondActText.h"

#include "CondActLookup.h"

#include "core/CoreState.h"
#include "core/Error.h"
#include "core/Routines.h"

#include <QStringList>

#include <iterator>

using namespace Qt::Literals::StringLiterals;

namespace orvix::adventure {

CondActChecker::CondActChecker(SharedWordIndex words)
    : m_lookup(std::make_unique<detail::CondActLookup>(std::move(words)))
{
}

CondActChecker::~CondActChecker() = default;

QString CondActChecker::LocationWordsToNumbers(const QString &text)
{
    QStringList tokens = core::StringFunctions(text, u"trim"_s).split(u' ');
    qsizetype p = 0;
    while (p < tokens.size()) {
        const detail::CondActDefinition *condact = m_lookup->condAct(tokens.at(p));
        if (!condact)
            break;
        for (int f = 1; f <= condact->parameterCount && f <= 2; ++f) {
            if (condact->kindOf(f) != detail::LocationKind || condact->limitOf(f) != 255 || p + f >= tokens.size())
                continue;
            if (const int number = detail::LocationWordNumber(tokens.at(p + f)))
                tokens[p + f] = QString::number(number);
        }
        p += condact->parameterCount + 1;
    }
    return tokens.join(u' ');
}

namespace {

// Appends a blank (but before the first item) and `item`.
void appendItem(QString &out, QStringView item)
{
    if (!out.isEmpty())
        out.append(u' ');
    out.append(item);
}

// Appends a blank (but before the first item) and the digits of `number`,
// as QString::number writes them, with nothing allocated.
void appendNumber(QString &out, int number)
{
    char16_t digits[12];
    qsizetype at = std::size(digits);
    qint64 rest = number;
    const bool negative = rest < 0;
    if (negative)
        rest = -rest;
    do {
        digits[--at] = char16_t(u'0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (negative)
        digits[--at] = u'-';
    appendItem(out, QStringView(digits + at, std::size(digits) - at));
}

} // namespace

QString CondActChecker::CondActsToNumeric(const QString &text, bool &ok, QString &message)
{
    // Normalised: compressed, and split so that no blank is left at either
    // end. The items are views of the one compressed text: most go into the
    // numeric form as they stand.
    const QString compressed = core::CompressText(text);
    const QList<QStringView> tokens = QStringView(compressed).split(u' ', Qt::SkipEmptyParts);
    const int wordLength = WordLengthOfType(core::coreState().AdventureType);
    // The word is looked up whole (wordRows applies the type's rule); the
    // message names what the type reads of it.
    QString result;
    result.reserve(compressed.size());
    qsizetype c = 0;
    while (c < tokens.size()) {
        // Looked up without a copy: the look-up copies a name it keeps.
        const QString name = QString::fromRawData(tokens.at(c).data(), tokens.at(c).size());
        const detail::CondActDefinition *condact = m_lookup->condAct(name);
        if (!condact)
            throw core::OrvixError(u"Unknown condact "_s + core::QuotedStart(name) + u" in \""_s + core::QuotedStart(text) + u"\""_s);
        appendNumber(result, condact->number);
        const int count = condact->parameterCount;
        if (c + count >= tokens.size())
            throw core::OrvixError(u"The condact "_s + name + u" lacks its parameters in \""_s + core::QuotedStart(text)
                                   + u"\""_s);
        for (int i = 1; i <= count; ++i) {
            if (i != 1 || condact->kindOf(1) != detail::WordKind) {
                appendItem(result, tokens.at(c + i));
                continue;
            }
            const QString whole = tokens.at(c + 1).toString();
            const QString word = whole.left(wordLength);
            // A reserved word (such as "*") fits every word parameter.
            const int required = detail::RequiredWordType(name);
            bool found = false;
            if (required != 0) {
                for (const detail::WordRow &row : m_lookup->wordRows(whole)) {
                    if (row.type == required || row.type == detail::ReservedWordType) {
                        appendNumber(result, row.number);
                        found = true;
                        break;
                    }
                }
            }
            if (found)
                continue;
            ok = false;
            if (!message.isEmpty())
                message += u" and "_s;
            message += u"word "_s + word + u" Type doesn't agree with "_s + name;
        }
        c += count + 1;
    }
    // Null when nothing was written, as before.
    return result.isEmpty() ? QString() : result;
}

QString LocationWordsToNumbers(const QString &text)
{
    return CondActChecker().LocationWordsToNumbers(text);
}

QString CondActsToNumeric(const QString &text, bool &ok, QString &message)
{
    return CondActChecker().CondActsToNumeric(text, ok, message);
}

} // namespace orvix::adventure
