/*
 * Rewrites numeric lists token by token: condacts() lets the condact table say how many parameters
 * follow each code and of what kind they are, exits() takes its tokens in pairs, and both get
 * vocabulary words through word(). The condact table, the parameter ranges and the words found
 * stay in the object after their first use. Bad input leaves by way of Refuse, so a caller gets
 * either a whole text or an exception, not a partial one.
 */
#include "NumericForms.h"

#include "core/Connection.h"
#include "core/Database.h"
#include "core/Routines.h"
#include "core/TableCatalogue.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using orvix::core::AdventureConnection;

namespace orvix::formats {

namespace {

[[noreturn]] void Refuse(const QString &reason)
{
    throw NumericFormRefusal{reason};
}

// The word of a place (252 NOTCR, 253 WORN, 254 CARRIED, 255 HERE), or
// the token as it stands.
QString LocationWordOf(const QString &token)
{
    // Compared as text, not as a number: "252" becomes NOTCR, while "0252" stays as it is.
    const QString n = token.trimmed();
    return n == u"252"_s   ? u"NOTCR"_s
           : n == u"253"_s ? u"WORN"_s
           : n == u"254"_s ? u"CARRIED"_s
           : n == u"255"_s ? u"HERE"_s
                           : token;
}

} // namespace

QString Quoted(const QString &value)
{
    QString printable;
    // QChar::isPrint is false for each half of a surrogate pair, so characters beyond the basic
    // plane are dropped as well.
    for (const QChar c : value)
        if (c.isPrint() && c != QChar::ReplacementCharacter)
            printable += c;
    return core::QuotedStart(printable);
}

std::optional<int> WholeNumber(const QString &text)
{
    bool ok = false;
    // toInt also fails on an empty text, on "2.5" and on a number too large for int, so these give
    // none rather than 0.
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

QString NumericForms::word(const QString &types, const QString &number)
{
    const auto n = WholeNumber(number);
    if (!n)
        return QString();
    // The key uses the parsed number, so "7" and "007" share one entry, as in "0, 2|7".
    const QString key = types + u'|' + QString::number(*n);
    const auto cached = m_words.constFind(key);
    if (cached != m_words.constEnd())
        return *cached;
    const QString order = core::VocabularyViewOrder();
    // `types` becomes part of the SQL itself, so it must be a list fixed in the code and not text
    // from a file; only the number is bound.
    const QString word = AdventureConnection()
                             .scalar(u"SELECT Word FROM Vocabulary WHERE voctypen IN ("_s + types
                                         + u") AND vocnum = ? ORDER BY "_s + order + u" LIMIT 1"_s,
                                     {*n})
                             .toString();
    // A failed lookup is kept too, as an empty word. A word added to the vocabulary later is
    // therefore not seen until forgetWords() is called.
    m_words.insert(key, word);
    return word;
}

QString NumericForms::condacts(const QString &numeric, const QString &adventureType)
{
    if (m_condacts.isEmpty()) {
        for (const auto &r : AdventureConnection()
                                 .query(u"SELECT canum, CaName, CaNumParam, CaParam1, CaParam2, CaMaxVal1, CaMaxVal2 FROM CondActs"_s)
                                 .rows)
            m_condacts.insert(r[0].toInt(), {r[1].toString(), r[2].toInt(), r[3].toInt(), r[4].toInt(), r[5].toInt(),
                                             r[6].toInt()});
    }
    const QStringList tokens = core::StringFunctions(numeric, u"compress,trim"_s).split(u' ', Qt::SkipEmptyParts);
    QString text;
    // The loop header has no step: the body moves `i` past the code and then past each parameter.
    // With a two-parameter condact at index 0, `i` goes to 1, then to 3, where the next code must
    // stand.
    for (qsizetype i = 0; i < tokens.size();) {
        const auto code = WholeNumber(tokens.at(i));
        const auto found = code ? m_condacts.constFind(*code) : m_condacts.constEnd();
        if (found == m_condacts.constEnd())
            Refuse(u"\""_s + Quoted(tokens.at(i)) + u"\" is not a condact number"_s);
        const Condact &c = *found;
        text += c.name + u' ';
        ++i;
        // At this point `i` is already past the code. A one-parameter condact as the last of 5
        // tokens gives 5 + 1 > 5 and is refused before a parameter is read.
        if (i + std::min(c.parameters, 2) > tokens.size())
            Refuse(u"the condact "_s + c.name + u" lacks its parameters at the end of \""_s + Quoted(numeric) + u"\""_s);
        for (int p = 0; p < c.parameters && p < 2 && i < tokens.size(); ++p, ++i) {
            const QString &token = tokens.at(i);
            const int kind = p == 0 ? c.kind1 : c.kind2;
            // Only a parameter that takes the places names one by its word;
            // elsewhere 252 to 255 stay numbers, which the check refuses.
            if (kind == 1 && (p == 0 ? c.limit1 : c.limit2) == 255) {
                text += LocationWordOf(token);
            } else if (kind == 8) {
                const QString name = c.name.toUpper();
                // The condact's name decides which vocabulary type its word must have; type 7 is
                // accepted beside it in the lookup. For other condacts of this kind the type stays
                // empty and the token is kept as a number.
                const QString type = name == u"ADJECT1"_s || name == u"ADJECT2"_s ? u"3"_s
                                     : name == u"ADVERB"_s                       ? u"1"_s
                                     : name == u"NOUN2"_s                        ? u"2"_s
                                     : name == u"PREP"_s                         ? u"4"_s
                                                                                 : QString();
                const QString named = type.isEmpty() ? token : word(type + u", 7"_s, token);
                if (named.isEmpty())
                    Refuse(u"the condact "_s + c.name + u" names word "_s + Quoted(token)
                           + u", which the vocabulary does not hold"_s);
                text += named;
            } else {
                text += token;
            }
            text += u' ';
        }
    }
    text = text.trimmed();
    // The rule every reader holds a condact text to.
    if (m_ranges.isEmpty())
        m_ranges = ReadCondActParameters();
    // Parameters copied as they stand were not checked in the loop, so the finished text is
    // checked as a whole here.
    if (const QString problem = CondActRangeProblem(text, m_ranges, adventureType); !problem.isEmpty())
        Refuse(problem);
    return text;
}

QString NumericForms::exits(const QString &numeric)
{
    const QStringList tokens = core::StringFunctions(numeric, u"compress,trim"_s).split(u' ', Qt::SkipEmptyParts);
    // Pairs of a word number and a location number.
    if (tokens.size() % 2 != 0)
        Refuse(u"the exits \""_s + Quoted(numeric) + u"\" are not pairs of a word and a location"_s);
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const auto n = WholeNumber(tokens.at(i));
        // Even positions hold words and odd ones locations: in "2 300" the 300 is allowed, in "300
        // 2" it is refused.
        if (!n || tokens.at(i).contains(u'.') || *n < 0 || *n > (i % 2 == 0 ? 255 : 32767))
            Refuse(u"the exits \""_s + Quoted(numeric) + u"\" hold \""_s + Quoted(tokens.at(i)) + u"\" where "_s
                 + (i % 2 == 0 ? u"a word number (0 to 255)"_s : u"a location number (0 to 32767)"_s)
                 + u" belongs"_s);
    }
    QString text;
    // An empty list passes the checks with no tokens and gives an empty text.
    for (qsizetype i = 0; i + 1 < tokens.size(); i += 2)
        text += word(u"0, 2"_s, tokens.at(i)) + u' ' + tokens.at(i + 1) + u' ';
    return text.trimmed();
}

bool TextTakesTags(int slot)
{
    // Slots run from 0 to SlotCount, both included; the range test comes first so that the
    // catalogue is not asked for a slot outside it.
    return slot >= 0 && slot <= core::SlotCount && core::SlotCatalogue(slot).tagsAllowed;
}

} // namespace orvix::formats
