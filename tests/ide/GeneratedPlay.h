#pragma once

// Play as the proof of an export: seeded commands drawn from an adventure's
// own vocabulary, played through the engine's play harness on the adventure
// and on a read-back of it, compared turn by turn. A difference is allowed
// only where a line of the export's report names its cause.

#include "walkthrough/ReportExcuses.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace orvix::test {

// `count` commands drawn by `seed` from the open adventure: its directions,
// the words of its entries (each word may be any of its synonyms), its
// objects by adjective and noun, the words an import adds of its own (ON,
// OFF, TURN, SCRIPT, NORMAL, GRAPHICS) as first words, and words it does not
// know; then pronouns and conjunctions, and its entries' sentences with
// their words typed whole, as the adventure's texts spell them.
QStringList DrawCommands(std::uint32_t seed, int count);

// What a line of an export's report excuses in play, and the excuses of a
// report: the library's, which the export's replay of walkthroughs uses too.
using walkthrough::Excuse;
using walkthrough::ExcusesOfReport;
using walkthrough::HoldsWord;
using walkthrough::FirstReadWord;
using walkthrough::HoldsLongerWord;

// The game of `path` played from a fresh start with the commands of
// `commands` from `from` on.
struct PlayedGame
{
    QStringList answers; // [0] the opening, then one per command from `from`
    // Each named text item as the game shows it, as a pattern ("_" is the
    // name of an object): see ExcusesOfReport.
    QHash<QString, QString> shownTexts;
    // The answers that refuse an object action for a carry limit, as shown.
    QStringList carryRefusals;
    // The answers only the Orv rules give to DROP, WEAR and REMOVE, as shown.
    QStringList objectRefusals;
    // Whether the game waited for a key or an answer after each answer.
    std::vector<bool> waited;
    int wordLength = 5; // the letters of a word the engine reads
    QStringList words;  // the words of its vocabulary
    QString error;      // why it could not be played
};
PlayedGame PlayAdventure(const QString &path, const QStringList &commands, qsizetype from,
                         const QStringList &textItems);

// The outcome of comparing two plays of the same commands.
struct PlayComparison
{
    int compared = 0;            // turns compared
    int excused = 0;             // turns that differed for a named cause
    int restarts = 0;            // times the games parted and started again
    QString failure;             // the first unexplained difference, empty when none
};

// The games played, by path and first command, for a game played again
// with the same commands.
using PlayCache = std::map<std::pair<QString, qsizetype>, PlayedGame>;

// Plays `commands` on the adventure `written` and on `read` and compares
// every turn; `excuses` (empty for none) are what the report of `read`
// names, and `report` is shown with a failure. After a difference that
// parts the games, both start again and the commands go on. With a cache,
// a game played before is not played again.
PlayComparison ComparePlay(const QString &written, const QString &read, const QStringList &commands,
                           const std::vector<Excuse> &excuses, const QString &report, PlayCache *cache = nullptr);

} // namespace orvix::test
