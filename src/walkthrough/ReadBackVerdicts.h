#pragma once

#include "HeldRows.h"
#include "Replay.h"
#include "StateFlags.h"

#include "core/RowChanges.h"

#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace orvix::core {
class Connection;
class PendingWorkFolder;
}
namespace orvix::engine {
class KeptReading;
}

namespace orvix::walkthrough {

// Why an export's read-back answers a turn otherwise, proven by play.
//
// The causes are the lines of the export's report as data: the changes each
// names, with the values written and read back. A turn the two games answer
// otherwise is
// - following from turn N when the games' states (where each object is,
//   what is carried and worn, the location, the flags the game's entries
//   name and the turns and score it shows, whether a question or a key
//   waits, the noun a pronoun stands for, the games saved, but the
//   sentence's words the parser writes anew: NamedFlags) first parted
//   after turn N and have not met again since, and no set of lines
//   explains it;
// - explained by a set of lines when the adventure with the changes of
//   all of them applied answers the turn as the read-back does, played from
//   where the adventure stood before it (its whole position, never the
//   read-back's), and without any one of them it does not: the smallest
//   cause. A line that changes a setting gives the copy its own start. Undoing lines on the
//   read-back only suggests sets; the answer of the adventure changed
//   decides. Each line is applied as the read-back holds what it names
//   (HeldRows.h: a word by its text and number, both halves of a noun held
//   as a verb). A change of the rules a Brenn game plays under is applied
//   by converting the copy as the export's writer converts the game, never
//   by taking the read-back's rows, and beside it every row a line names
//   is made to hold what the read-back holds: what the read-back holds
//   otherwise than the converted copy is a line's, or the turn is not
//   explained. Such a change names nothing of a turn: it is named with the
//   note of those rules that covers the turn (its reason), or with another
//   line the turn needs (not one it needs only to be played at all);
// - unexplained otherwise.

// A change of the rules a game plays under (a Brenn game written to a
// format of the Orv rules), made as the export's writer makes it.
class GameConversion
{
public:
    virtual ~GameConversion() = default;
    // Converts the copy of the adventure open on `db`, as it was written,
    // in one transaction; false and *error, `db` as it was, when it cannot.
    virtual bool convert(core::Connection &db, QString *error) const = 0;
    // The entry (canum) the converted copy holds for the adventure's entry
    // `canum`; none where the conversion leaves it out.
    virtual std::optional<qint64> entryOf(qint64 canum) const = 0;
};

// A line of an export's report as a cause of answers.
struct Cause
{
    QString line; // as the report prints it, without its indent
    // Applied to a copy of the adventure: rows changed, and the letters of
    // a typed word its engine reads (0: its type's).
    std::vector<core::RowChange> onAdventure;
    int wordLetters = 0;
    // Applied to a copy of the read-back: the change undone there. A line
    // with none on the adventure is applied there the other way round.
    std::vector<core::RowChange> undoOnReadBack;

    // Whether the line names what a turn typed (its input as the
    // walkthrough holds it); none: a line that names texts and rows, which
    // its changes prove. A line about how typed words are read explains
    // only a turn that typed a word it names.
    std::function<bool(const QString &input)> namesInput = {};
    // False for a line that names nothing a turn typed or showed (the rules
    // a whole game plays under): it explains a turn only beside a line that
    // does, or a reason that covers the turn.
    bool standsAlone = true;
    // A note of the rules the read-back plays under that covers a turn
    // (`namesInput`): named beside a change of those rules as its reason.
    // Its own changes, if any, are not what it is named for.
    bool reason = false;
    // A line that stands beside a change of those rules as its reason on a
    // turn it covers where no note of them does (the entries written for
    // the rules that name the words the turn typed).
    std::function<bool(const QString &input)> coversInput = {};

    // A change of type: applied, the copy of the adventure is converted as
    // the writer converts it (`onAdventure`: the line's other settings).
    std::shared_ptr<const GameConversion> conversion = {};
    // Rows that only a game of the rules the read-back plays under holds
    // (the entries written for those rules): applied beside a change of
    // type alone.
    bool besideConversionOnly = false;
    // The lines of the report whose rows this line's change applies too
    // (a change of type: the lines of the conversion): a verdict that
    // names this line names them.
    QStringList namesBeside = {};

    bool onAdventureSide() const { return !onAdventure.empty() || wordLetters > 0 || conversion; }
    bool onReadBackSide() const { return !undoOnReadBack.empty(); }
    bool names(const QString &input) const { return !namesInput || namesInput(input); }
};

struct Verdict
{
    enum class Kind { Same, Explained, Follows, Unexplained };
    Kind kind = Kind::Same;
    std::vector<int> causes; // Explained: the lines (indexes of the causes), in report order
    // Explained: those of `causes` named as the reason of a change of rules,
    // not as changes; the others, applied together, give the answer.
    std::vector<int> reasons;
    // Explained: those of `causes` named for rows another of them applies
    // (Cause::namesBeside; the other half of a word one of them holds as
    // the read-back does), not applied of their own.
    std::vector<int> beside;
    int from = 0;            // Follows: the turn the games parted at

    // Verdicts compare field by field: a judgement keeps each once.
    auto operator<=>(const Verdict &) const = default;
};

// What a verdict needs of a turn the two games answer otherwise.
struct TurnOtherwise
{
    std::size_t turn = 0; // its index: 0 the opening, then the step's number
    StepKind kind = StepKind::Command;
    QString input;        // as the walkthrough holds it
    QString written, readBack; // the two games' answers
    uint32_t verdict = 0; // in Judgement::distinct
    // The turn the games stand parted from (their states parted after the
    // turn before it and have not met again), or this turn.
    std::size_t partedFrom = 0;
};

// A walkthrough played on the adventure and on the read-back, every turn
// judged. Only the turns answered otherwise are kept, each with what its
// verdict needs, and each verdict once however many turns take it: a long
// walkthrough's proof holds little more than its turns that differ.
struct Judgement
{
    QString error; // why it could not be played; empty when it was
    bool cancelled = false; // the proof was stopped (ReadBackProof::going): no verdict stands
    std::size_t played = 0; // the turns both games played, the opening among them
    std::vector<TurnOtherwise> otherwise; // in the order of their turns
    std::vector<Verdict> distinct;        // the verdicts they take
    // The adventure's position before each turn the games answer otherwise
    // (and before the first), which the proof of that turn plays from, and
    // the numbers of its position before the first turn (its start).
    PositionTrail positions;
    std::vector<int32_t> start;

    // The turn answered otherwise at `turn`, or null when both games answer
    // it alike.
    const TurnOtherwise *at(std::size_t turn) const;
    // The verdict on `turn` (Same where the games answer alike).
    const Verdict &verdict(std::size_t turn) const;
    const Verdict &verdict(const TurnOtherwise &turn) const { return distinct[turn.verdict]; }
    // Whether a turn is judged unexplained.
    bool unexplained() const;
};

// In a set of causes played, line `c` of a conversion dropped: its rows as
// the adventure holds them (a line the change of type applies itself).
constexpr int Dropped(int c)
{
    return -(c + 1);
}

// The proof of one read-back: the adventure `writtenPath`, its read-back
// `readBackPath` (of any type) and the causes the export names. The games
// changed by the causes are played on one copy of each in a work folder of
// its own that lives as long as the object, the changes applied for each
// replay and undone after it. Each walkthrough judged plays both games once
// and a changed copy only where a turn needs it.
class ReadBackProof
{
public:
    ReadBackProof(const QString &writtenPath, const QString &readBackPath, std::vector<Cause> causes);
    ~ReadBackProof();
    ReadBackProof(const ReadBackProof &) = delete;
    ReadBackProof &operator=(const ReadBackProof &) = delete;

    const std::vector<Cause> &causes() const { return m_causes; }
    Judgement judge(const Walkthrough &walk);
    // The same for the steps of `steps`, read one at a time each time a
    // game plays them: nothing of the whole walkthrough is held but its
    // file's bytes, and of its turns only those the games answer otherwise.
    Judgement judge(StepReader &steps);

    // Told before each turn any game of the proof plays on; answering false
    // stops the proof: that judgement and every later one are cancelled.
    std::function<bool()> going;
    bool cancelled() const { return m_cancelled; }
    // How much of the walkthrough being judged is done, from 0 to 1: its
    // two games played turn by turn, then its turns judged one by one.
    double done() const { return m_done; }

    // The walkthrough's steps played on a game, from the first.
    using StepsPlayed = std::function<ReplayOutcome(const QString &adventurePath, const ReplayOptions &options)>;

private:
    Judgement judged(const StepsPlayed &steps);
    // The turns the games answer otherwise (out.otherwise, out.positions,
    // out.played); false when a game could not be played (out.error).
    bool compared(const StepsPlayed &steps, Judgement &out);
    // The steps played on the proof's copy of the adventure or of the
    // read-back.
    ReplayOutcome played(const StepsPlayed &steps, bool readBack, ReplayOptions options);
    // The read-back's answers to the turns of out.otherwise.
    void readBackAnswers(const StepsPlayed &steps, ReplayOptions options, Judgement &out);
    // False once `going` has answered false.
    bool stillGoing();
    // Turn `turn` of `turns` of the adventure's game (`readBack` false) or
    // the read-back's played; false once `going` has answered false.
    bool playedTurn(int turn, int turns, bool readBack);

    // The copies the proof plays: of the adventure, of the read-back, and
    // of the adventure converted by the change of type.
    enum class Side { Adventure, ReadBack, Converted };
    // A copy made once and kept open: each set of causes is applied to it
    // in a transaction that is rolled back once its replay ends, so that
    // no copy is made, keyed or read again per set.
    struct Game
    {
        QString path;
        std::unique_ptr<core::Connection> db; // lent to each replay
        std::unique_ptr<engine::KeptReading> reading; // the copy as read before any change
        std::unique_ptr<HeldRows> held; // the rows of the lines as the read-back holds them there
        // By cause: those changes, once made.
        std::map<int, std::vector<HeldRows::Held>> heldOf;
        QList<int> ownFlags; // the flags its entries name and the adventure's do not
        QString error; // why it could not be made
    };
    Game &game(Side side);
    // The changes of `causes` on `side`, in the order they are applied: on
    // the adventure's copy each line's own (its words as the read-back holds
    // them), on the converted copy each row a line names as the read-back
    // holds it and each line Dropped there as the adventure holds it, on
    // the read-back's each line's undone. Raises
    // core::OrvixError when a row cannot be read.
    std::vector<core::RowChange> changesOf(const std::vector<int> &causes, Side side);
    // The rows of the games those changes touch, as HeldRows names them.
    QSet<QString> rowsTouched(const std::vector<int> &causes, Side side);

    QString m_written, m_readBack;
    std::vector<Cause> m_causes;
    int m_converting = -1; // the change of type among the causes, if any
    QList<int> m_namedFlags; // the flags the adventure's entries name
    std::unique_ptr<core::PendingWorkFolder> m_folder;
    Game m_games[3]; // by Side
    bool m_cancelled = false;
    double m_done = 0;

    friend class TurnProver;
};

// The verdict on a turn as the export's status shows it, after the turn's
// input ("explained by \"...\"", "follows from turn 3", "unexplained: the
// adventure answers \"...\", the read-back \"...\"").
QString VerdictText(const Verdict &verdict, const TurnOtherwise &turn, const std::vector<Cause> &causes);

} // namespace orvix::walkthrough
