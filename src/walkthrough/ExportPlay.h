#pragma once

#include "Replay.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace orvix::walkthrough {

// An export proves its file with the author's own walkthroughs: each is
// replayed on the adventure and on the read-back of the file, and every turn
// the read-back answers otherwise is listed with the line of the export's
// report that explains it, or as unexplained.

// The walkthroughs of the adventure `writtenPath` replayed on the read-back
// adventure `readBackPath` (of any type: an export may convert the game to
// other rules). Run while the read-back exists.
struct ReadBackPlays
{
    QStringList walkthroughs;            // their files
    std::vector<ReplayOutcome> outcomes; // one each
};
ReadBackPlays ReplayOnReadBack(const QString &writtenPath, const QString &readBackPath);

struct ExportPlay
{
    QStringList lines;    // the status lines; none when the adventure has no walkthroughs
    int unexplained = 0;  // walkthroughs the read-back answers otherwise, unexplained
};

// Replays the same walkthroughs on the adventure `writtenPath` and compares
// turn by turn with `readBack`; `report` is the export's status (its lines
// "  N kind: items" and the lines of a conversion name the causes).
ExportPlay CompareOnReadBack(const QString &writtenPath, const ReadBackPlays &readBack, const QString &report);

// An import of `sourcePath` done into `newAdventure`: the walkthroughs beside
// the source (of its base name) replayed on the new adventure, as status
// lines ("  name: plays as recorded"); none when no walkthrough stands there.
QStringList ReplayBesideImport(const QString &sourcePath, const QString &newAdventure);

// The part of an export's finishing line about its walkthroughs: "" when none
// answers otherwise unexplained.
QString UnexplainedWalkthroughsText(int unexplained);

} // namespace orvix::walkthrough
