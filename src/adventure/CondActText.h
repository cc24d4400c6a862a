#pragma once

#include "WordIndex.h"
#include "Words.h"

#include <QString>

#include <memory>

namespace orvix::adventure {

namespace detail {
class CondActLookup;
}

// A process entry holds its condacts as text ("AT 5 ADJECT1 RED DONE") and
// in the numeric form the engine runs ("101 5 121 15 265"). These two
// conversions lead from the first to the second. Both look names and words up
// in tables CondActs and Vocabulary of the open adventure, with the looked-up
// text always bound as a value; they change nothing in it and leave the table
// slots as they were, so a walk over a slot is not disturbed.

// The location words NOTCR, WORN, CARRIED and HERE (upper case only) in a
// location parameter whose maximum is 255 replaced by 252-255. The walk stops
// at the first token that names no condact; everything from there on is
// returned as it stands.
QString LocationWordsToNumbers(const QString &text);

// The numeric form of a condact text. A word parameter is replaced by the
// number of the same word (WordKey, at the word length of the adventure type,
// core AdventureType) of the type the condact takes, the word itself before a
// word that is only the same in its first letters; a word that is not found
// adds nothing, sets `ok` to false and adds
// "word W Type doesn't agree with NAME" to `message` (joined by " and ");
// so does a word parameter of a condact other than ADJECT1, ADJECT2, ADVERB,
// NOUN2 and PREP, whose word type is not known.
// `ok` is otherwise left as the caller set it. A name that is not a condact,
// or a text that ends before the last condact's parameters, raises
// core::OrvixError.
QString CondActsToNumeric(const QString &text, bool &ok, QString &message);

// Where a condact text was refused: the refused condact's place in the text
// (1 for the first) and the condact with its parameters as the text has them.
struct CondActPlace
{
    int position = 0;
    QString condact;
};

// Checks a whole condact text, condact by condact: every name must be a
// condact the adventure type (core AdventureType) may use, with each of its
// parameters checked by ValidateCondActLine. True when the text is invalid,
// with the reason in `message` (and, when asked, the refused condact's place
// in `place`); false when it is valid, `message` unchanged. An empty text is
// valid; parameters missing at the end are reported by the line check.
bool ValidateCondAct(const QString &text, QString &message, CondActPlace *place = nullptr);

// A refusal as the author reads it, the condact and its place before the
// reason: "Condition/Action 3, AT 256: Invalid number for parameter 1".
QString PlacedRefusal(const CondActPlace &place, const QString &reason);

// Checks one condact and its parameters ("ISAT 0 300") as the next condact
// after those of `text`, where Add to Conditions/Actions puts it: true when
// it is refused, with the refusal in `message` as PlacedRefusal writes it, at
// the place the condact would take ("Condition/Action 2, ISAT 0 300: ...").
bool ValidateNextCondAct(const QString &text, const QString &line, QString &message);

// Checks one condact and its parameters ("PLACE 3 CARRIED"), with the same
// convention. A parameter that must be a number and is not a whole number
// within 16 bits ("3.7", "40000", "LAMP") is refused.
bool ValidateCondActLine(const QString &line, QString &message);

// The same four procedures on one reading of the adventure: what they look
// up (condacts, words, row counts, flags, ...) is read once and kept, so a
// caller that checks or converts many entries in a row (the verifier, an
// importer) pays for each look-up once. Use it only while the adventure's
// rows stay as they are; the free functions above read afresh on every call.
// Checkers of one run may share one index of the words (`words`).
class CondActChecker
{
public:
    explicit CondActChecker(SharedWordIndex words = {});
    ~CondActChecker();
    CondActChecker(const CondActChecker &) = delete;
    CondActChecker &operator=(const CondActChecker &) = delete;

    QString LocationWordsToNumbers(const QString &text);
    QString CondActsToNumeric(const QString &text, bool &ok, QString &message);
    bool ValidateCondAct(const QString &text, QString &message, CondActPlace *place = nullptr);
    bool ValidateCondActLine(const QString &line, QString &message);
    bool ValidateNextCondAct(const QString &text, const QString &line, QString &message);
    // Checks one condact of a file being imported ("PRESENT 3"), as every
    // reader must: a condact of any adventure type followed by exactly its
    // parameters, each checked as ValidateCondActLine checks it, except that
    // a number naming a location, object, message, system message or
    // process table need only be one such a row could have (the file may
    // lack the row; Verify names it). Same convention as above.
    bool ValidateImportedCondAct(const QString &line, QString &message);

private:
    std::unique_ptr<detail::CondActLookup> m_lookup;
};

} // namespace orvix::adventure
