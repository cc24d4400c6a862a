/*
 * Replays the walkthroughs that stand beside an adventure and turns the outcomes into status
 * lines, once for an export and once for an import. The export side streams each walkthrough
 * through one ReadBackProof, folds turns with equal verdict text into ranges and counts
 * walkthroughs rather than turns. The import side lets a WalkthroughSet replay what belongs to the
 * new adventure, keeps the text of each outcome by file path, then sorts the source's walkthroughs
 * into replayed, refused and other. Both hand progress to the caller's callback, whose false
 * answer ends the work early with what was gathered so far.
 */
#include "ExportPlay.h"

#include "AnswerQuotes.h"
#include "WalkthroughSet.h"

#include <QFileInfo>

#include <algorithm>
#include <map>

using namespace Qt::Literals::StringLiterals;

namespace orvix::walkthrough {

ExportPlay JudgeWalkthroughsOnReadBack(const QString &writtenPath, const QString &readBackPath,
                                      std::vector<Cause> causes,
                                      const std::function<bool(int walk, int walks, double within)> &going)
{
    ExportPlay out;
    const QStringList walks = WalkthroughsOf(writtenPath);
    if (walks.isEmpty())
        return out;
    // `causes` is moved from here, so the wording of verdicts further down has to read them back
    // through proof.causes().
    ReadBackProof proof(writtenPath, readBackPath, std::move(causes));
    // The callback captures this variable by reference, so the loop below must advance this one
    // and not a counter of its own, or progress would stay at the first walkthrough.
    int index = 0;
    if (going)
        proof.going = [&] { return going(index, int(walks.size()), proof.done()); };
    out.lines << u"The author's walkthroughs, replayed on the read-back:"_s;
    const QString base = QFileInfo(writtenPath).completeBaseName();
    for (; index < int(walks.size()); ++index) {
        const QString &walk = walks[index];
        const QString name = WalkthroughName(walk, base);
        // Read a step at a time: a long walkthrough is never held as steps.
        StepReader steps(walk);
        const Judgement judged = proof.judge(steps);
        // The walkthrough being judged gets no line when stopped; the heading and the lines of
        // those finished before it are still returned.
        if (judged.cancelled || proof.cancelled()) {
            out.cancelled = true;
            return out;
        }
        if (!judged.error.isEmpty()) {
            out.lines << u"  "_s + name + u": cannot be replayed: "_s + judged.error;
            ++out.unreplayable;
            continue;
        }
        // A run of turns one after another with the same verdict is one
        // line: a long walkthrough that parts early would otherwise list
        // the same words for every turn after.
        QStringList found;
        // Both are indexes into judged.otherwise, not turn numbers, and mean something only while
        // runText is not empty: an empty runText says no run is open.
        std::size_t runFirst = 0, runLast = 0;
        QString runText;
        const auto endRun = [&] {
            if (runText.isEmpty())
                return;
            const TurnOtherwise &first = judged.otherwise[runFirst];
            if (runFirst == runLast) {
                Turn shown;
                shown.number = int(first.turn);
                shown.kind = first.kind;
                shown.input = first.input;
                found << u"    turn "_s + QString::number(first.turn) + u" ("_s + InputText(shown) + u"): "_s
                             + runText;
            } else {
                // Subtracting indexes gives the number of turns because a run holds consecutive
                // turns: entries 2 to 4 for turns 7, 8 and 9 read "turns 7 to 9 (3 turns)".
                found << u"    turns "_s + QString::number(first.turn) + u" to "_s
                             + QString::number(judged.otherwise[runLast].turn) + u" ("_s
                             + QString::number(runLast - runFirst + 1) + u" turns): "_s + runText;
            }
            runText.clear();
        };
        for (std::size_t i = 0; i < judged.otherwise.size(); ++i) {
            const TurnOtherwise &turn = judged.otherwise[i];
            QString text = VerdictText(judged.verdict(turn), turn, proof.causes());
            // The same words are not enough, the turn must also be the next one: turns 5, 6 and 8
            // with one verdict give "turns 5 to 6 (2 turns)" and then "turn 8".
            if (!runText.isEmpty() && turn.turn == judged.otherwise[runLast].turn + 1 && text == runText) {
                runLast = i;
                continue;
            }
            // The open run is written before runFirst and runLast move, since endRun reads them;
            // on the first entry it does nothing.
            endRun();
            runFirst = runLast = i;
            runText = std::move(text);
        }
        // The last run has no later entry to close it, so without this call its line would be
        // lost.
        endRun();
        const int otherwise = int(judged.otherwise.size());
        out.lines << u"  "_s + name
                         + (otherwise == 0 ? u": answers on the read-back as on the adventure"_s
                                           : u": "_s + QString::number(otherwise)
                                                 + (otherwise == 1 ? u" turn answers"_s : u" turns answer"_s)
                                                 + u" otherwise"_s);
        out.lines << found;
        if (judged.unexplained())
            ++out.unexplained;
    }
    return out;
}

QStringList ReplayBesideImport(const QString &sourcePath, const QString &newAdventure,
                               const std::function<bool(const WalkthroughSet::Place &)> &going)
{
    const QStringList walks = WalkthroughsOf(sourcePath);
    if (walks.isEmpty())
        return {};
    const QFileInfo source(sourcePath);
    const QFileInfo adventure(newAdventure);
    // The walkthroughs beside the source are the new adventure's only when it
    // stands in their folder under their base name: then they are the very
    // files Tools > Walkthroughs lists, and its own replay judges them.
    const bool beside = source.absolutePath() == adventure.absolutePath()
                        && source.completeBaseName() == adventure.completeBaseName();
    WalkthroughSet set(newAdventure);
    // Each replay's lines are taken as it ends and its turns let go: the
    // import holds one walkthrough's turns at a time, however many stand there.
    enum class Kind { Replayed, Refused, Other };
    struct Lines
    {
        // A replay that went through leaves this default as it is; the other two outcomes
        // overwrite the whole struct.
        Kind kind = Kind::Replayed;
        QStringList lines;
    };
    // Keyed by absolute path, so that a walkthrough found from the source and the same file listed
    // by the set meet under one key.
    std::map<QString, Lines> taken;
    const QString base = source.completeBaseName();
    const auto take = [&](WalkthroughSet::Entry &e) {
        const KeptReplay &outcome = *e.outcome;
        Lines &at = taken[QFileInfo(e.path).absoluteFilePath()];
        // Asked before the error, because a walkthrough of another adventure carries its reason in
        // `error` too and would otherwise be filed as refused.
        if (outcome.otherAdventure) {
            at = {Kind::Other, {outcome.error}};
        } else if (!outcome.error.isEmpty()) {
            // Damaged, or no regular file: the window lists it refused, as here.
            at = {Kind::Refused, {outcome.error}};
        } else {
            at.lines << outcome.summary();
            int listed = 0;
            for (const ListedRow &row : outcome.rows) {
                if (!row.differs)
                    continue;
                // A row can stand for several turns, so turns are added up here, not rows.
                listed += row.turns();
                const auto [recorded, now] = QuotedDifference(row.recorded, row.present);
                // A letter the file's code page lacks, written as '?': said
                // as such, not left for the author to spot.
                const QString lost = LettersBecomeQuestionMarks(row.recorded, row.present);
                at.lines << (row.turns() == 1 ? u"    turn "_s + row.turnText()
                                              : u"    turns "_s + row.turnText() + u" ("_s
                                                    + QString::number(row.turns()) + u" turns)"_s)
                                + u" ("_s + row.inputText() + u"): recorded "_s + recorded + u", now "_s + now
                                + (lost.isEmpty() ? QString()
                                                  : u" (letters the file's code page lacks became '?': "_s + lost
                                                        + u")"_s);
            }
            // What the rows leave unlisted is still told: 12 differing turns with rows covering 8
            // of them add "4 more turns differ".
            if (const int more = outcome.differing - listed; more > 0)
                at.lines << u"    "_s + QString::number(more)
                                + (more == 1 ? u" more turn differs"_s : u" more turns differ"_s);
        }
        // This has to come last: `outcome` refers into the entry, and its texts are gone after the
        // reset.
        e.outcome = KeptReplay{};
    };
    // When the files do not stand beside the new adventure nothing is replayed, and `cancelled`
    // stays false.
    const bool cancelled = beside && !set.replayAllAt(going, {}, {}, take);
    QStringList replayed, refused, other;
    for (const QString &walk : walks) {
        const QString name = u"  "_s + WalkthroughName(walk, base) + u": "_s;
        const auto entry = std::find_if(set.entries().begin(), set.entries().end(), [&](const auto &e) {
            return QFileInfo(e.path).absoluteFilePath() == QFileInfo(walk).absoluteFilePath();
        });
        const auto lines = taken.find(QFileInfo(walk).absoluteFilePath());
        const bool listed = entry != set.entries().end();
        // Only a listed walkthrough with no lines taken counts as cancelled; one that finished
        // before the stop keeps its result, and an unlisted one falls through to the next test.
        if (beside && cancelled && listed && lines == taken.end()) {
            replayed << name + u"not replayed: the replay was cancelled"_s;
            continue;
        }
        if (!beside || !listed || lines == taken.end()) {
            other << name + u"it does not stand beside the new adventure "_s + adventure.fileName()
                             + u" under its name."_s;
            continue;
        }
        QStringList &to = lines->second.kind == Kind::Other     ? other
                          : lines->second.kind == Kind::Refused ? refused
                                                                : replayed;
        // The first line joins the walkthrough's name; the rest, the indented rows of differing
        // turns, follow as they are.
        to << name + lines->second.lines.front();
        to << lines->second.lines.mid(1);
    }
    // A group with no walkthroughs gets no heading either.
    QStringList out;
    if (!replayed.isEmpty())
        out << u"The walkthroughs beside "_s + source.fileName() + u", replayed on the new adventure:"_s << replayed;
    if (!refused.isEmpty())
        out << u"The walkthroughs beside "_s + source.fileName()
                   + u" that are the new adventure's and cannot be replayed:"_s
            << refused;
    if (!other.isEmpty())
        out << u"The walkthroughs beside "_s + source.fileName()
                   + u" that are another adventure's, not replayed on the new adventure:"_s
            << other;
    return out;
}

QString UnexplainedWalkthroughsText(int unexplained, int unreplayable)
{
    // A zero count adds no part, so the separator appears only when both are present.
    QStringList parts;
    if (unexplained > 0)
        parts << QString::number(unexplained)
                     + (unexplained == 1 ? u" walkthrough answers"_s : u" walkthroughs answer"_s)
                     + u" otherwise on the read-back, unexplained"_s;
    if (unreplayable > 0)
        parts << QString::number(unreplayable)
                     + (unreplayable == 1 ? u" walkthrough cannot"_s : u" walkthroughs cannot"_s) + u" be replayed"_s;
    return parts.join(u"; "_s);
}

} // namespace orvix::walkthrough
