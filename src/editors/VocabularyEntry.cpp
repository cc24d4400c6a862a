#include "VocabularyEntry.h"

#include "adventure/StoredText.h"
#include "adventure/TypeRanges.h"
#include "adventure/Words.h"
#include "core/Article.h"
#include "core/Routines.h"
#include "editors/EntryRow.h"

#include "core/Connection.h"
#include "core/Database.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::editors {

namespace {
constexpr int kLowestWordNumber = adventure::LowestWordNumber;
constexpr int kHighestWordNumber = adventure::HighestWordNumber;
const char16_t *const kTypeNames[] = {u"Verb", u"Adverb", u"Noun", u"Adjective", u"Preposition", u"Conjugation",
                                      u"Pronoun"};
const char16_t *const kTypeCaptions[] = {u"&Verb",        u"&Adverb",       u"&Noun",    u"A&djective",
                                         u"&Preposition", u"&Conjugation", u"P&ronoun"};
const QString kCrLf = u"\r\n"_s;
} // namespace

QString WordTypeName(int type)
{
    return type >= 0 && type < OfferedWordTypes ? QString::fromUtf16(kTypeNames[type]) : QString();
}

QString WordTypeCaption(int type)
{
    return type >= 0 && type < OfferedWordTypes ? QString::fromUtf16(kTypeCaptions[type]) : QString();
}

int LongestWord(const QString &adventureTypeLower)
{
    if (adventureTypeLower == u"brenn"_s)
        return 4;
    if (adventureTypeLower == u"orvix"_s)
        return 30;
    return 5;
}

QString CutWord(const QString &text, int longest)
{
    // The one rule of words: cut by characters, each letter its capital.
    return core::FoldLetters(adventure::CutWord(text, longest));
}

namespace {
// A word's length in characters, as CutWord counts them.
qsizetype characters(const QString &word)
{
    return word.toUcs4().size();
}
} // namespace

std::optional<QString> LongWordRefusal(const QString &typed, const QString &adventureTypeLower)
{
    const int longest = LongestWord(adventureTypeLower);
    if (longest < adventure::LongestWord || characters(typed) <= adventure::LongestWord)
        return std::nullopt;
    return LongTextRefusal(characters(typed), adventure::LongestWord, u"Word"_s);
}

QString StoredWordNote(const QString &typed, const QString &adventureTypeLower)
{
    const int longest = LongestWord(adventureTypeLower);
    const QString word = core::FoldLetters(typed);
    const QString stored = CutWord(word, longest);
    if (longest >= adventure::LongestWord || stored == word || stored.trimmed().isEmpty())
        return QString();
    const QString letters = longest == 4 ? u"four"_s : longest == 5 ? u"five"_s : QString::number(longest);
    const QString type = adventureTypeLower == u"brenn"_s ? u"Brenn"_s : adventureTypeLower.toUpper();
    return word + u" is stored as "_s + stored + u": "_s + type + u" words are "_s + letters + u" letters"_s;
}

QString WordConventions(const QString &adventureTypeLower)
{
    // The numbers the player goes by: a verb below 14 is a direction in every
    // type (in a Brenn game the first word is the verb), and a noun from 50
    // up (from 51 up in Brenn) is what a pronoun stands for.
    if (adventureTypeLower == u"brenn"_s)
        return u"Words < 14 are direction words."_s + kCrLf + u"Words relating "_s +
               u"to objects which can be worn should have word values > 199"_s;
    return u"Nouns and verbs < 14 are direction words."_s + kCrLf +
           u"Nouns < 20 are conversion words (can be interpreted as a verb)."_s + kCrLf +
           u"Nouns > 49 can be referred to as 'IT'."_s;
}

int ProposeWordNumber(int type, bool brennRules)
{
    core::Connection &db = core::AdventureConnection();
    const QVariant highest =
        brennRules ? db.scalar(u"SELECT max(vocnum) FROM vocabulary WHERE voctypen BETWEEN 0 AND ?"_s,
                               {OfferedWordTypes - 1})
                   : db.scalar(u"SELECT max(vocnum) FROM vocabulary WHERE voctypen = ?"_s, {type});
    return highest.isNull() ? kLowestWordNumber : highest.toInt() + 1;
}

std::optional<QString> WordRefusal(const QString &cutWord)
{
    if (const QString problem = adventure::TypedCharacterProblem(cutWord, true, false); !problem.isEmpty())
        return u"Word: "_s + problem + u'.';
    // The word rule every reader and Verify hold: the letter Œ, or a
    // character the player's input line turns into a blank.
    if (QString problem = adventure::WordTextProblem(cutWord); !problem.isEmpty()) {
        problem[0] = problem[0].toUpper();
        return u"Word: "_s + problem + u'.';
    }
    if (cutWord.trimmed().isEmpty())
        return u"The word cannot be spaces"_s;
    return std::nullopt;
}

std::optional<QString> DuplicateWordRefusal(const QString &word, const QString &typeName)
{
    // The word is a bound value: a quote mark in it is only ever a letter.
    const core::QueryResult found = core::AdventureConnection().query(
        u"SELECT voctype FROM vocabulary WHERE word = ? ORDER BY vocnum, word LIMIT 1"_s, {word});
    if (found.rows.empty())
        return std::nullopt;
    const QString foundType = found.rows.front().at(0).toString();
    const QString chosen = typeName.toLower();
    if (chosen == u"verb"_s || chosen == u"noun"_s) {
        if (foundType == typeName)
            return u"You already have "_s + word + u" in the vocabulary "_s + u"as "_s + core::WithArticle(foundType);
        return std::nullopt;
    }
    return u"Duplicate words are not allowed as word type "_s + foundType;
}

QStringList WordNumberRefusals(const QString &numberText, const QString &word, const QString &typeName, int *number)
{
    QStringList refusals;
    // Only a whole number is a word number: "2.5" would be stored as typed
    // and read back as another number.
    bool whole = false;
    const int n = numberText.trimmed().toInt(&whole);
    if (!whole)
        return {u"The Word # is not numeric"_s};
    if (number)
        *number = n;
    if (n < kLowestWordNumber || n > kHighestWordNumber)
        refusals.append(u"Word # must be from "_s + QString::number(kLowestWordNumber) + u" to "_s
                        + QString::number(kHighestWordNumber) + u" inclusive"_s);
    if (const auto duplicate = DuplicateWordRefusal(word, typeName))
        refusals.append(*duplicate);
    return refusals;
}

} // namespace orvix::editors
