#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace orvix::walkthrough {

// What a line of an export's report excuses in play: turns whose answers
// differ only where it says, and whether the games may part from there on.
struct Excuse
{
    QString line; // the report line, as the report shows it
    // The text items it names ("Message 3", "Location 5"): their texts as
    // shown may stand differently in the two answers.
    QStringList texts;
    // The words it names, typed as the player types them: a command holding
    // one may be answered differently, and the games part.
    QStringList words;
    // The carry limits it names: an object action refused in one game alone
    // for the limit, and the games part.
    bool carryLimit = false;
    // The print width it names: the answers may break their lines
    // elsewhere.
    bool printWidth = false;
    // The letters of a typed word it says the written game reads when the
    // read-back reads more, and the words of that many letters it names: a
    // command with a longer word that begins with one may be answered
    // otherwise, and the games part. 0: none.
    int wordLetters = 0;
    QStringList cutWords;
    // The object actions a Brenn game converted to the Orv rules answers
    // otherwise: an answer refusing DROP, WEAR or REMOVE as only the Orv
    // rules do, and the games part.
    bool objectActions = false;
    // The words it names that the read-back reads otherwise only at the
    // start of a sentence: a command begun with one, and the games part.
    QStringList firstWords;
    // The words neither game reads (a Brenn game's pronouns and
    // conjunctions), which a sentence's first word is looked for after.
    QStringList unread;
    // A wait for the player in a converted status table it names: the
    // command that answers one may be answered otherwise, and the games part.
    bool statusWaits = false;
    // The objects it names whose noun or adjective comes back otherwise
    // ("Object 7"): a sentence may name one in one game alone, so an answer
    // that shows one of their texts may differ, and the games part.
    QStringList objects;
};

// The excuses of the report lines of an export (its lines "  N kind: items").
std::vector<Excuse> ExcusesOfReport(const QString &report);

// Whether a typed command holds one of `words`, as the game reads a word in
// its first `length` letters.
bool HoldsWord(const QString &command, const QStringList &words, int length);

// The first word of `command` that is not one of `unread`, which neither
// game reads, and, where `known` names the words the games know, is one of
// them: both rules pass over a word they do not know.
QString FirstReadWord(const QString &command, const QStringList &unread, int length,
                      const QStringList &known = {});

// Whether `command` holds a word typed longer than `letters` that begins
// with one of `words`.
bool HoldsLongerWord(const QString &command, int letters, const QStringList &words);

} // namespace orvix::walkthrough
