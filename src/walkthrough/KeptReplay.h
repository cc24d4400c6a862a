#pragma once

#include "AcceptedText.h"
#include "Replay.h"

#include <QString>

#include <vector>

namespace orvix::walkthrough {

// A row of a replay's results: a turn that differs or has no recorded
// answer, or a run of such turns one after another that agree (the same
// input, the same recorded and the same present answer by their words, as
// answers compare), on one row, which shows the first of them.
struct ListedRow
{
    int first = 0, last = 0;         // the turns (0: the opening)
    int firstLine = 0, lastLine = 0; // their lines in the walkthrough (0: none)
    StepKind kind = StepKind::Command;
    bool recordedKnown = false;
    bool differs = false;
    // The answers are kept cut short (CutAnswer), not whole: the rows kept
    // before them hold much.
    bool cut = false;
    QString input, recorded, present;
    std::size_t recordedHash = 0, presentHash = 0; // of the whole answers' words, when cut

    int turns() const { return last - first + 1; }
    // "2" or "2 to 9"; the lines the same way ("" when the row has none).
    QString turnText() const;
    QString lineText() const;
    // The turn's input as the walkthrough shows it ("> LOOK", "(the opening)").
    QString inputText() const;
    // What the window shows of each answer (ShownAnswer, or the answer as cut).
    QString shownRecorded() const;
    QString shownPresent() const;
};

// The rows kept of one replay, at most: a thousand show at once.
inline constexpr int ListedRows = 1000;
// The characters of answers the rows of one replay keep whole; the rows
// after them keep what the window shows.
inline constexpr qsizetype ListedCharacters = 2 * 1024 * 1024;

// What is kept of one walkthrough's replay, however long the walkthrough:
// the counts its summary gives, the first ListedRows rows of its results,
// and the present answers Accept writes, or why Accept cannot write them.
struct KeptReplay
{
    QString error;          // why it could not be replayed ("" when it was)
    bool cancelled = false; // the replay was cancelled: the counts are those of the turns played
    bool otherAdventure = false; // refused as another adventure's (ReplayOutcome::otherAdventure)
    int played = 0;         // the turns played, the opening among them
    int differing = 0;
    int unrecorded = 0;
    std::vector<int> firstDiffering; // the first ReplayOutcome::SummaryTurns turns that differ
    std::vector<ListedRow> rows;
    int more = 0;           // the turns that differ or have no recorded answer that no row holds
    // Accept: the walkthrough replayed (its heading, its digest; no steps)
    // as the adventure played names it, the present answers, or why they
    // are not kept.
    Walkthrough heading;
    AcceptAnswers answers;
    QString acceptRefusal;

    bool clean() const { return error.isEmpty() && !cancelled && differing == 0 && unrecorded == 0; }
    // As ReplayOutcome::summary.
    QString summary() const;
    // After Accept: the present answers are the recorded ones.
    void accepted();
};

// Keeps each turn of a replay as it is played (ReplayOptions::eachTurn).
class TurnKeeper
{
public:
    // `walk`: the walkthrough replayed (its heading; no steps needed), read
    // from `fileBytes` bytes.
    TurnKeeper(KeptReplay &kept, const Walkthrough &walk, qsizetype fileBytes);
    void take(const Turn &turn);
    // The outcome of the replay (its error, whether it was cancelled, the
    // adventure played): the kept replay is whole.
    void ended(const ReplayOutcome &outcome);

private:
    bool joins(const ListedRow &row, const Turn &turn) const;
    void list(const Turn &turn);
    void keepForAccept(const Turn &turn);

    KeptReplay &m_kept;
    qint64 m_acceptBytes = 0; // the least the file Accept writes would take
    bool m_tooLarge = false;  // more than a walkthrough may hold: no answer is kept for Accept
    qsizetype m_characters = 0; // the characters of answers the rows keep
};

// What the window shows of an answer: its first ShownAnswerLines lines, at
// most ShownAnswerCharacters characters, then how much more there is (the
// print holds it all). Laying out a huge answer would hold the window up.
inline constexpr int ShownAnswerLines = 40;
inline constexpr qsizetype ShownAnswerCharacters = 4000;
QString ShownAnswer(const QString &answer);

} // namespace orvix::walkthrough
