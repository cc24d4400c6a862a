#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace orvix::editors {

// The rules of a new vocabulary word, apart from its window.

// The word types offered, by type number 0-6 (7, RESERVED, is never offered).
inline constexpr int OfferedWordTypes = 7;
// The type name stored for a type number ("Verb" ... "Pronoun"; "" outside 0-6).
QString WordTypeName(int type);
// The option caption of a type number ("&Verb" ...).
QString WordTypeCaption(int type);
// The longest word of an adventure type (lower case): 4 for Brenn, 30 for
// Orvix, 5 for ORV and any other type.
int LongestWord(const QString &adventureTypeLower);
// The word as stored: upper case, cut after `longest` characters (whole
// characters, never half of one).
QString CutWord(const QString &text, int longest);
// A typed word longer than the vocabulary holds (the Orvix type, whose words
// are as long as the column): the refusal naming the box ("Word: A maximum
// of 30 characters is allowed." and "You have 31"); none when it fits or the
// type reads fewer letters than the column holds.
std::optional<QString> LongWordRefusal(const QString &typed, const QString &adventureTypeLower);
// What the editor says of a word its type cuts, before anything is stored:
// "LANTERN is stored as LANTE: ORV words are five letters"; "" when the
// word is stored as typed. The player's longer word is still the same word
// (words are told apart by the type's letters alone).
QString StoredWordNote(const QString &typed, const QString &adventureTypeLower);
// The word-number conventions the editor shows for an adventure type, lines
// separated by CR LF.
QString WordConventions(const QString &adventureTypeLower);
// The number proposed for a new word of `type`: the highest number of that
// type + 1; 2 (the lowest allowed) when the type has no word yet. Under the
// Brenn rules (`brennRules`) a word is its number whatever its type: the
// highest number of any word's + 1.
int ProposeWordNumber(int type, bool brennRules = false);

// The word check: the message when the cut word is empty or only blanks, or
// holds a line break, a TAB or another control character, the letter Œ or a
// character the input line turns into a blank (adventure::WordTextProblem).
std::optional<QString> WordRefusal(const QString &cutWord);
// The number check: the messages in the order they are shown (none when the
// number passes). A text that is not a whole number gives only "not
// numeric"; a number out of 2-254 gives the range message and the duplicate
// check still runs. `number` receives the checked number.
QStringList WordNumberRefusals(const QString &numberText, const QString &word, const QString &typeName,
                               int *number = nullptr);
// The duplicate check alone: the message when the word may not be added as
// a word of `typeName` ("" when no type is chosen yet).
std::optional<QString> DuplicateWordRefusal(const QString &word, const QString &typeName);

} // namespace orvix::editors
