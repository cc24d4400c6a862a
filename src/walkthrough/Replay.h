#pragma once

#include "GameState.h"
#include "Walkthrough.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace orvix::core {
class Connection;
}
namespace orvix::engine {
class KeptReading;
}

namespace orvix::walkthrough {

// One turn of a replay: the recorded answer beside the one the adventure
// gives now.
struct Turn
{
    // (The small fields first: a long replay keeps many turns.)
    int number = 0;  // 0 the opening, then the step's number from 1
    int line = 0;    // the walkthrough's line of the step (0: the opening, or not from a file)
    StepKind kind = StepKind::Command;
    // What the game took it as (a line written by hand is typed as whatever
    // the game waits for: a command, a question's answer, a key).
    StepKind taken = StepKind::Command;
    bool recordedKnown = false; // false for a step written by hand
    bool differs = false;
    QString input;
    QString recorded;
    QString present;
    std::size_t state = 0; // the game's state after the turn, when the replay keeps it (GameStateDigest)
};

struct ReplayOutcome
{
    QString error;          // why the walkthrough could not be replayed ("" when it was)
    bool cancelled = false; // the replay was cancelled: the turns are those played
    AdventureIdentity who;  // the adventure played (none when it could not be)
    // Refused as another adventure's walkthrough (IdentityRefusal, in error):
    // of another adventure type, or of another adventure.
    bool otherAdventure = false;
    std::vector<Turn> turns;
    int played = 0;         // the turns played, the opening among them (kept or not)
    Walkthrough present;    // the walkthrough with the present answers, for Accept

    int differing() const;
    int unrecorded() const;
    bool clean() const { return error.isEmpty() && !cancelled && differing() == 0 && unrecorded() == 0; }
    // "plays as recorded", "2 turns differ: 3, 8", "12 turns have no recorded
    // answer", "cancelled after 40 turns", or the error. The turns that differ
    // are numbered up to SummaryTurns of them ("... and 80 more").
    QString summary() const;
    static constexpr int SummaryTurns = 20;
};

// What a replay's summary is made of (ReplayOutcome::summary).
struct ReplayCounts
{
    QString error;
    bool cancelled = false;
    int played = 0; // the turns played, the opening among them
    int differing = 0;
    int unrecorded = 0;
};
// The summary of a replay of those counts, `firstDiffering` the numbers of
// its first turns that differ (up to ReplayOutcome::SummaryTurns of them).
QString ReplaySummary(const ReplayCounts &counts, const std::vector<int> &firstDiffering);

struct ReplayOptions
{
    // The adventure was converted to other rules (an export's read-back):
    // its type may differ from the walkthrough's.
    bool anyType = false;
    // The adventure is known to be the walkthrough's by where it came from
    // (an import of the file the walkthroughs stand beside): its name and
    // title may differ.
    bool anyAdventure = false;
    // Told after each turn (done, total); answering false cancels.
    std::function<bool(int done, int total)> progress;
    // Each turn keeps the game's state after it, with these flags.
    bool states = false;
    QList<int> stateFlags;
    // The letters of a typed word the engine reads, as under another rule
    // than the adventure type's (0: the type's).
    int wordLetters = 0;
    // Played on this open database (a copy in memory), lent to the engine
    // for the replay and given back: `adventurePath` then only names it,
    // as the folder its pictures would stand in.
    std::unique_ptr<core::Connection> *database = nullptr;
    // The game's position before each step that `keepPosition` (given the
    // step's index and the answer it gave) accepts, or before every step
    // when none is given, goes to `positions`.
    PositionTrail *positions = nullptr;
    std::function<bool(std::size_t step, const QString &answer)> keepPosition;
    // Each step of which `from` holds a position plays from it (a position
    // another replay of the same walkthrough kept), where this game holds
    // as many flags, objects and locations: the step is then this game's
    // answer from where the other game stood. With `fromStart`, the numbers
    // of the other game's position before its first step: a number this
    // game started with otherwise (a flag of a setting changed, the weight
    // or marks of an object) is this game's own while the position holds
    // it as the other game's start did. `ownFlags` keep this game's values
    // through every position put.
    const PositionTrail *from = nullptr;
    const std::vector<int32_t> *fromStart = nullptr;
    QList<int> ownFlags;
    // No present walkthrough is kept (nothing is accepted of the replay).
    bool withoutPresent = false;
    // Each turn as it is played, the opening first; then none is kept in
    // the outcome (a caller that needs a little of each turn keeps that).
    std::function<void(const Turn &)> eachTurn;
    // The adventure of `database` as read before changes to some of its
    // tables (which it names): the others are not read again.
    const engine::KeptReading *reading = nullptr;
};

// Plays `walk` in the engine with no window on the adventure file
// `adventurePath`, from the walkthrough's random start, and compares each
// answer with the recorded one. Answers compare by their words: where a
// line breaks depends on the screen. The adventure is only read. The games
// SAVE saves stay in this replay's memory, never on a disk: at each dialog
// the replay does what the step recorded there (Step::dialogs), a game
// loaded being the one this replay saved to that very file (its name and
// which file of that name the recording met); a step that
// recorded none saves, and LOAD takes the one saved last (none before the
// first SAVE). Any other file the game asks for (SCRIPT) is refused, as when
// the player cancels. The open adventure, if any, is closed (the caller opens it again).
ReplayOutcome Replay(const Walkthrough &walk, const QString &adventurePath, const ReplayOptions &options = {});
// The same for the steps of `reader`, each read as it is played: nothing is
// kept of the whole walkthrough (no present walkthrough, and no turn in the
// outcome: each goes to `options.eachTurn`, when given). A walkthrough the
// reader refused is refused (in error).
ReplayOutcome Replay(StepReader &reader, const QString &adventurePath, const ReplayOptions &options = {});
// The same for the walkthrough file `walkPath`; a damaged file is refused
// (in error) naming its line.
ReplayOutcome ReplayFile(const QString &walkPath, const QString &adventurePath, const ReplayOptions &options = {});

// Accept: writes the present answers of the turns of a finished replay that
// differ (or have none recorded) into the walkthrough file `walkPath`, every
// other line kept byte for byte (AcceptedText), through the one replace of
// files. False and *error when there is nothing to accept (an error, a
// cancelled replay), the file is no longer the one replayed, it is no regular
// file at its name, or it cannot be written.
bool AcceptReplay(const QString &walkPath, const ReplayOutcome &outcome, QString *error);

// A turn's input as the walkthrough shows it ("> OPEN BOX", "[key]").
QString InputText(const Turn &turn);

// Whether two answers are the same answer (by their words).
bool SameAnswer(const QString &a, const QString &b);

} // namespace orvix::walkthrough
