#pragma once

#include <QString>

namespace orvix::editors {

// A process entry holds its condacts as text ("AT 5 ADJECT1 RED DONE") and
// in the numeric form the engine runs ("101 5 121 15 265"). These two
// conversions lead from the first to the second. Both look names and words up
// through table slots 10 (CondActs) and 8 (Vocabulary) of the open adventure,
// with the looked-up text always bound as a value, and change nothing in it.

// The location words NOTCR, WORN, CARRIED and HERE (upper case only) in a
// location parameter whose maximum is 255 replaced by 252-255. The walk stops
// at the first token that names no condact; everything from there on is
// returned as it stands.
QString LocationWordsToNumbers(const QString &text);

// The numeric form of a condact text. A word parameter is cut to the word
// length of the adventure type (core AdventureType) and replaced by its word
// number; a word that is not found adds nothing, sets `ok` to false and adds
// "word W Type doesn't agree with NAME" to `message` (joined by " and ").
// `ok` is otherwise left as the caller set it. A name that is not a condact,
// or a text that ends before the last condact's parameters, raises
// core::OrvixError.
QString CondActsToNumeric(const QString &text, bool &ok, QString &message);

// The word length of an adventure type: 4 Brenn, 5 ORV, 30 Orvix, 5 otherwise.
int WordLengthOfType(const QString &adventureType);

} // namespace orvix::editors
