#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariantList>

#include <vector>

namespace orvix::core {
class Connection;
}

namespace orvix::adventure {

// The word length of an adventure type: 4 Brenn, 5 ORV, 30 Orvix, 5 otherwise.
int WordLengthOfType(const QString &adventureType);

// The VocType text stored beside a VocTypeN: Verb, Adverb, Noun, Adjective,
// Preposition, Conjugation, Pronoun, RESERVED for 0 to 7; empty otherwise.
QString StoredWordTypeName(int type);

// The one rule for telling words apart. A word keeps its letters, those
// beyond A-Z too. A type reads `length` letters of a word (counted as
// characters), so two words are the same word when they are the same in
// their first `length` letters, letter case aside (each letter folded to its
// capital, one for one: Ü and ü are one letter): in an ORV adventure
// HEADLAMP, headlight and HEADL are one word, and ÜBERCOAT is übercoat and
// ÜBERC. Every reader, writer, editor and the engine look words up by this key.
QString WordKey(const QString &word, int length);
// The words a stored text spells, in order: runs of letters (core::IsWordLetter).
// Its tags and entities are no words of it, and a blank, a stored newline mark
// or any other character that is no letter parts words.
QStringList WordsOfText(const QString &stored);
// The word as a type stores and reads it: its first `length` characters.
QString CutWord(const QString &word, int length);
// The most characters a word holds (the vocabulary's Word column).
inline constexpr int LongestWord = 30;
// The one rule for what a word of the vocabulary may hold, whatever its
// type: at most LongestWord characters, no control character nor any other
// character the input line turns into a blank (core::InputLineKeeps: the
// player cannot type one, so the word is never found) and not the letter Œ,
// whose character is the stored line-break mark (core/StoredLetters.h). Why
// `word` breaks it ("the word G?T holds the control character 0x01, ..."),
// or empty. Every reader names a word by it at the word's own line, and
// Verify names a stored word by it.
QString WordTextProblem(const QString &word);
// A line of a source that gives words and numbers as fields parted by
// blanks and TABs, as written: why a field of it holds a control character
// or the letter Œ (WordTextProblem's reason for that field), or empty. A
// reader asks before it compresses the line, which would turn the character
// into a blank and read the field as two others.
QString FieldCharacterProblem(const QString &line);

// The marks at which the input line ends a sentence (as the engine splits a
// typed line): a word cannot hold one and be typed.
inline constexpr QStringView SentenceMarks = u",;.!?";
// Why the player cannot type `word` although the input line keeps each of its
// characters: it holds a sentence mark (SentenceMarks) or, between its
// letters, a blank, where the input line parts words ("the word GO.N holds
// \".\", ..."); empty otherwise. Verify names it as a note; a reader keeps
// such a word, as files written before hold some.
QString WordSplitProblem(const QString &word);
// Whether every letter of `word` is one an 8-bit format written in
// Windows-1252 can hold; `missing` gets the first that is not.
bool FitsCp1252(const QString &word, QString *missing = nullptr);

// A word of the vocabulary and what it stands for: its type (VocTypeN) and number.
struct WordMeaning
{
    QString word;
    int type = 0;
    int number = 0;
};
// The words a player cannot type apart where `length` letters are read:
// the groups of `words` that are the same in those letters yet differ in
// full and in what they stand for, each group the positions of its words
// in `words`. Given in the order the engine reads them (type, number,
// word), a group's first word is the one the engine takes for all of them.
std::vector<std::vector<size_t>> WordsNotToldApart(const std::vector<WordMeaning> &words, int length);

inline bool SameWord(const QString &a, const QString &b, int length)
{
    return WordKey(a, length) == WordKey(b, length);
}

// The rule as a statement's condition on a word column (`column` is fixed
// program text): the rows whose word is the same word as `word`. The
// condition's placeholders take `values`, in order.
struct WordCondition
{
    QString sql;
    QVariantList values;
};
WordCondition SameWordCondition(const QString &column, const QString &word, int length);

// The word numbers the parser puts in a sentence's verb and noun flags
// under the rules `brenn` says (the Brenn rules, else the Orv rules): a
// verb, and under the Orv rules a noun (or a word of another type that
// takes the noun's place) below 20 when the sentence has no verb.
struct ParsedWordNumbers
{
    QSet<int> verbs, nouns;
};
ParsedWordNumbers ParsedWords(core::Connection &db, bool brenn);

// The exit words the engine takes under the rules `brenn` says, as a
// message names them ("no verb and no noun below 20" has none).
QString ExitWordsNamed(bool brenn);
// Whether an exit of word `number` can be taken: a sentence's verb can be
// that number (`verbs` as ParsedWords gives them); 255, the "_" of no word, never.
inline bool ExitWordTaken(const QSet<int> &verbs, int number)
{
    return number != 255 && verbs.contains(number);
}

} // namespace orvix::adventure
