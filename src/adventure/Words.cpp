#include "Words.h"

#include "CondActLookup.h"
#include "StoredText.h"

#include "core/Connection.h"
#include "core/Cp1252.h"
#include "core/Error.h"
#include "core/Routines.h"
#include "core/StoredLetters.h"

#include <QHash>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace orvix::adventure {

QString StoredWordTypeName(int type)
{
    static const char16_t *const names[] = {u"Verb",        u"Adverb",      u"Noun",    u"Adjective",
                                            u"Preposition", u"Conjugation", u"Pronoun", u"RESERVED"};
    return type >= 0 && type < 8 ? QString::fromUtf16(names[type]) : QString();
}

int WordLengthOfType(const QString &adventureType)
{
    if (adventureType.compare(u"Brenn"_s, Qt::CaseInsensitive) == 0)
        return 4;
    if (adventureType.compare(u"Orvix"_s, Qt::CaseInsensitive) == 0)
        return 30;
    return 5;
}

QString CutWord(const QString &word, int length)
{
    return core::FirstCharacters(word, length);
}

QStringList WordsOfText(const QString &stored)
{
    static const QRegularExpression markup(u"<[^<>]*>|&[#A-Za-z0-9]+;"_s);
    QString plain = stored;
    plain.replace(markup, u" "_s);
    QStringList out;
    QString word;
    for (const QChar ch : std::as_const(plain)) {
        if (core::IsWordLetter(ch)) {
            word += ch;
            continue;
        }
        if (!word.isEmpty())
            out << word;
        word.clear();
    }
    if (!word.isEmpty())
        out << word;
    return out;
}

QString WordKey(const QString &word, int length)
{
    return core::FoldLetters(CutWord(word, length));
}

QString WordTextProblem(const QString &word)
{
    // The word as a message can show it: a control character would spoil the message.
    QString shown;
    for (const QChar c : word)
        shown += ControlCharacterIn(QStringView(&c, 1)) ? QChar(u'?') : c;
    shown = core::QuotedStart(shown); // a damaged file's "word" may run for a line
    if (const std::optional<QChar> control = ControlCharacterIn(word))
        return u"the word "_s + shown + u" holds the control character 0x"_s
               + QString::number(control->unicode(), 16).toUpper().rightJustified(2, u'0')
               + u", which no word may hold: the player cannot type it"_s;
    if (word.contains(QChar(0x0152)))
        return core::LetterOeRefusal(u"the word "_s + shown);
    // The input line turns such a character into a blank, so the typed word
    // is never the stored one.
    for (const QChar c : word)
        if (!core::InputLineKeeps(c))
            return u"the word "_s + shown + u" holds the character "_s + c
                   + u", which the input line takes for a blank: the player cannot type it"_s;
    if (word.size() > LongestWord)
        return u"the word "_s + shown + u" has "_s + QString::number(word.size()) + u" letters, more than the "_s
               + QString::number(LongestWord) + u" a word holds"_s;
    return {};
}

QString FieldCharacterProblem(const QString &line)
{
    static const QRegularExpression parts(u"[ \\t]+"_s);
    for (const QString &field : line.split(parts, Qt::SkipEmptyParts))
        if (ControlCharacterIn(field) || field.contains(QChar(0x0152)))
            return WordTextProblem(field);
    return {};
}

QString WordSplitProblem(const QString &word)
{
    const QString shown = u"the word "_s + word;
    for (const QChar c : word)
        if (SentenceMarks.contains(c))
            return shown + u" holds \""_s + c + u"\", where the input line ends a sentence: the player cannot type it"_s;
    if (word.trimmed().contains(u' '))
        return shown + u" holds a blank, where the input line parts words: the player cannot type it"_s;
    return {};
}

bool FitsCp1252(const QString &word, QString *missing)
{
    for (const QChar c : word)
        if (core::ansiCode(c) < 0) {
            if (missing)
                *missing = QString(c);
            return false;
        }
    return true;
}

std::vector<std::vector<size_t>> WordsNotToldApart(const std::vector<WordMeaning> &words, int length)
{
    QHash<QString, size_t> groupOf;
    std::vector<std::vector<size_t>> groups;
    for (size_t i = 0; i < words.size(); ++i) {
        const QString key = WordKey(words[i].word, length);
        const auto found = groupOf.constFind(key);
        if (found == groupOf.constEnd()) {
            groupOf.insert(key, groups.size());
            groups.push_back({i});
        } else {
            groups[*found].push_back(i);
        }
    }
    // A group is one the player cannot type apart exactly when neither the
    // spelling nor the meaning is the same all through it: with some word
    // spelled unlike the first and some meaning unlike the first, one of
    // those two is unlike the first in both, or else they are unlike each
    // other in both. One pass, however large the group.
    std::erase_if(groups, [&words](const std::vector<size_t> &group) {
        const WordMeaning &first = words[group.front()];
        const QString spelling = core::FoldLetters(first.word);
        bool spellings = false, meanings = false;
        for (const size_t i : group) {
            spellings = spellings || core::FoldLetters(words[i].word) != spelling;
            meanings = meanings || words[i].type != first.type || words[i].number != first.number;
        }
        return !(spellings && meanings);
    });
    return groups;
}

WordCondition SameWordCondition(const QString &column, const QString &word, int length)
{
    // substr counts characters as CutWord does; upperword() folds letters as the key does.
    return {u"upperword(substr("_s + column + u", 1, ?)) = ?"_s,
            {length > 0 ? length : 1000000, WordKey(word, length)}};
}

ParsedWordNumbers ParsedWords(core::Connection &db, bool brenn)
{
    // Under each type's rules: each type and number once, as only the numbers count.
    ParsedWordNumbers out;
    db.forEachRow(u"SELECT DISTINCT voctypen, vocnum FROM Vocabulary WHERE vocnum IS NOT NULL"_s, {},
                  [&](const std::vector<QVariant> &row) {
                      const int type = row[0].toInt(), number = row[1].toInt();
                      if (brenn) {
                          if (type == 0 || type == 2 || type == 7) {
                              out.verbs.insert(number);
                              out.nouns.insert(number);
                          }
                      } else if (type == 0) {
                          out.verbs.insert(number);
                      } else if (type != 1 && type != 3 && type != 4 && type != 6) {
                          // Nouns and the other types take the noun's place.
                          out.nouns.insert(number);
                          if (number < 20)
                              out.verbs.insert(number);
                      }
                  });
    return out;
}

QString ExitWordsNamed(bool brenn)
{
    return brenn ? u"no verb, noun or reserved word"_s : u"no verb and no noun below 20"_s;
}

} // namespace orvix::adventure
