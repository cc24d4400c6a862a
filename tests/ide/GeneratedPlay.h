#pragma once

// Play as the proof of an export: seeded commands drawn from an adventure's
// own vocabulary, played on the adventure and on a read-back of it, compared
// turn by turn. A difference is allowed only where lines of the export's
// report prove its cause.

#include "walkthrough/ReadBackVerdicts.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace orvix::test {

// `count` commands drawn by `seed` from the open adventure: its directions,
// the words of its entries (each word may be any of its synonyms), its
// objects by adjective and noun, the words an import adds of its own (ON,
// OFF, TURN, SCRIPT, NORMAL, GRAPHICS) as first words, and words it does not
// know; then pronouns and conjunctions, and its entries' sentences with
// their words typed whole, as the adventure's texts spell them.
QStringList DrawCommands(std::uint32_t seed, int count);

// The outcome of comparing two plays of the same commands.
struct PlayComparison
{
    int compared = 0;            // turns compared
    int excused = 0;             // turns that differed for a named cause
    int restarts = 0;            // times the games parted and started again
    QString failure;             // the first unexplained difference, empty when none
};

// Plays `commands` on the adventure `written` and on `read` and judges every
// turn the two answer otherwise by `causes` (empty for none), the lines of
// the export's report as data, by the rule the export's replay of the
// author's walkthroughs follows; `report` is shown with a failure. Where the
// turns after one follow from it (the games parted there), both start again
// and the commands go on.
PlayComparison ComparePlay(const QString &written, const QString &read, const QStringList &commands,
                           const std::vector<walkthrough::Cause> &causes, const QString &report);

} // namespace orvix::test
