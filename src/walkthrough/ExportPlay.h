#pragma once

#include "ReadBackVerdicts.h"
#include "WalkthroughSet.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace orvix::walkthrough {

// An export proves its file with the author's own walkthroughs: each is
// replayed on the adventure and on the read-back of the file, and every turn
// the read-back answers otherwise is judged (see ReadBackVerdicts.h): explained
// by the lines of the export's report whose changes give that answer,
// following from the turn the games parted at, or unexplained.

struct ExportPlay
{
    QStringList lines;   // the status lines; none when the adventure has no walkthroughs
    int unexplained = 0;  // walkthroughs with a turn unexplained
    int unreplayable = 0; // walkthroughs that could not be replayed (none of their turns was judged)
    bool cancelled = false; // `going` stopped the replays: the lines are not the whole proof
};

// The walkthroughs of the adventure `writtenPath` judged on the read-back
// adventure `readBackPath` (of any type: an export may convert the game to
// other rules) by `causes`, the lines of the export's report as data. Run
// while the read-back exists. `going`, when given, is told before every turn
// played (the walkthrough's index, how many there are, and how much of that
// walkthrough's proof is done, from 0 to 1); answering false stops the
// replays.
ExportPlay JudgeWalkthroughsOnReadBack(const QString &writtenPath, const QString &readBackPath,
                                      std::vector<Cause> causes,
                                      const std::function<bool(int walk, int walks, double within)> &going = {});

// An import of `sourcePath` done into `newAdventure`: the walkthroughs beside
// the source (of its base name), as status lines; none when no walkthrough
// stands there. Whose walkthrough each is follows the one rule of Tools >
// Walkthroughs (WalkthroughSet on the new adventure): those the window lists
// and replays on it are replayed ("  name: plays as recorded"), those it
// refuses as damaged or no regular file are named so, and the others (beside
// no file of the new adventure's name, or refused by IdentityRefusal) are
// named as another adventure's and not replayed. `going`, when given, is told
// the place of every turn replayed; answering false cancels the replays:
// the walkthrough it stopped is named cancelled, those not reached not
// replayed.
QStringList ReplayBesideImport(const QString &sourcePath, const QString &newAdventure,
                               const std::function<bool(const WalkthroughSet::Place &)> &going = {});

// The part of an export's finishing line about its walkthroughs, each count
// apart: "1 walkthrough answers otherwise on the read-back, unexplained",
// "2 walkthroughs cannot be replayed", both joined by "; ", or "" when both
// counts are 0.
QString UnexplainedWalkthroughsText(int unexplained, int unreplayable = 0);

} // namespace orvix::walkthrough
