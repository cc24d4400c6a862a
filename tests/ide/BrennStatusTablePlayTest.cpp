// A Brenn game's status table through the formats of the Orv rules: it runs
// after every sentence and every description as under the Brenn rules,
// whatever the game writes to the turn count (flags 31 and 32), and a wait
// for the player in it ends its run as under the Brenn rules. Each game is
// a listing written by hand, imported, exported, read back and played
// turn by turn against the game itself.

#include "BrennListing.h"

#include "formats/OrvRulesConversion.h"
#include "walkthrough/Replay.h"

#include <utility>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::BrennRulesPlay;
using orvix::test::Entries;
using orvix::test::Listing;
using orvix::test::Typed;

namespace {

// The formats of the Orv rules, each with its file and its reader.
struct OrvFormat
{
    QString code, file, readAs;
};
const OrvFormat OrvFormats[] = {{u"UnOrv"_s, u"game.orx"_s, QString()},
                                {u"PCORV"_s, u"game.sce"_s, QString()},
                                {u"ACE"_s, u"game.txt"_s, u"PCORV"_s}};

// Three rooms in a row, north to south, a bell in the first; WAIT waits,
// TIME sets the timer flag 5, and the game's own `status` and `response`
// entries.
QByteArray Belfry(const QList<QStringList> &status, const QList<std::pair<QString, QStringList>> &response = {})
{
    Listing l;
    // The listing numbers the entries of both tables in one run.
    Entries e;
    e.add(u"WAIT"_s, u"_"_s, {u"MESSAGE 0"_s, u"DONE"_s});
    e.add(u"TIME"_s, u"_"_s, {u"LET 5 4"_s, u"OK"_s});
    for (const auto &[word, condacts] : response)
        e.add(word, u"_"_s, condacts);
    l.response = std::exchange(e.text, {});
    for (const QStringList &condacts : status)
        e.add(u"_"_s, u"_"_s, condacts);
    l.status = e.text;
    l.objects = {u"A bronze bell."_s};
    l.nouns = {u"BELL"_s};
    l.starts = {0};
    l.locations = {u"A quiet square."_s, u"A narrow lane."_s, u"A walled garden."_s};
    l.connections = {u"N    to 1"_s, u"N    to 2\r\nS    to 0"_s, u"S    to 1"_s};
    l.messages = {u"You wait a while."_s, u"The bell tolls."_s, u"Press a key."_s, u"The echo fades."_s,
                  u"You ring the bell."_s, u"Farewell."_s};
    l.words = {{u"N"_s, 2},     {u"S"_s, 3},     {u"WAIT"_s, 20}, {u"TIME"_s, 21}, {u"RING"_s, 22},
               {u"BACK"_s, 23}, {u"SETT"_s, 24}, {u"STOP"_s, 25}, {u"SHOW"_s, 26}, {u"BELL"_s, 50}};
    return l.text();
}

// The turns' answers of `walk` played on `path`.
QStringList Answers(const walkthrough::Walkthrough &walk, const QString &path)
{
    walkthrough::ReplayOptions options;
    options.anyType = true;
    const walkthrough::ReplayOutcome played = walkthrough::Replay(walk, path, options);
    EXPECT_TRUE(played.error.isEmpty()) << played.error.toStdString();
    QStringList out;
    for (const walkthrough::Turn &turn : played.turns)
        out << turn.present;
    return out;
}

// `commands` written by hand as the walkthrough `name` of `game`, replayed
// once and accepted.
void Recorded(const QString &game, const QString &name, const QStringList &commands)
{
    const QString file =
        test::writeFile(walkthrough::WalkthroughPath(game, name), commands.join(u'\n').toLatin1() + "\n");
    const walkthrough::ReplayOutcome first = walkthrough::ReplayFile(file, game);
    QString error;
    EXPECT_TRUE(first.error.isEmpty() && walkthrough::AcceptReplay(file, first, &error))
        << first.error.toStdString() << error.toStdString();
}

class BrennStatusTable : public BrennRulesPlay
{
protected:
    // `listing` imported and played with `walk`, then exported to each
    // format of the Orv rules and played again: every turn answers alike.
    // The game's answers, for the caller to check what the Brenn rules did.
    // With `recorded`, the walk is also the author's walkthrough of that
    // name, recorded on the game, which each export replays on its
    // read-back.
    QStringList playsAlike(const QByteArray &listing, const walkthrough::Walkthrough &walk,
                           const QString &recorded = {})
    {
        const QString game = imported(listing, u"game"_s);
        const QStringList own = Answers(walk, game);
        if (!recorded.isEmpty()) {
            QStringList lines;
            for (const walkthrough::Step &step : walk.steps)
                lines << step.input;
            Recorded(game, recorded, lines);
        }
        for (const OrvFormat &format : OrvFormats) {
            SCOPED_TRACE(format.code.toStdString());
            const ReadBack back = readBack(game, format.code, format.file, format.readAs);
            const QStringList again = Answers(walk, back.path);
            EXPECT_EQ(again.size(), own.size());
            for (qsizetype t = 0; t < std::min(own.size(), again.size()); ++t)
                EXPECT_TRUE(walkthrough::SameAnswer(own.at(t), again.at(t)))
                    << "turn " << t << " (" << (t > 0 ? walk.steps.at(size_t(t - 1)).input.toStdString() : "")
                    << ")\n--- the game answers:\n"
                    << own.at(t).toStdString() << "\n--- the read-back answers:\n"
                    << again.at(t).toStdString() << "\n--- the report:\n"
                    << back.report.toStdString();
            if (!recorded.isEmpty()) {
                EXPECT_TRUE(back.report.contains(u"  "_s + recorded + u": answers on the read-back as on the adventure"_s))
                    << back.report.toStdString();
            }
            lastReport = back.report;
        }
        return own;
    }
    QString lastReport;
};

// The bell tolls after every sentence, also once the status table's PLUS
// has taken the turn count to the ceiling of 999, where the Orv rules'
// count of a turn no longer changes it.
TEST_F(BrennStatusTable, TheBellTollsAfterEverySentenceAtTheCeilingToo)
{
    QStringList commands;
    for (int i = 0; i < 5; ++i)
        commands << u"WAIT"_s << u"N"_s << u"S"_s;
    const QStringList own =
        playsAlike(Belfry({{u"PLUS 31 230"_s, u"MESSAGE 1"_s}}), Typed(commands), u"bell"_s);
    ASSERT_EQ(own.size(), commands.size() + 1);
    for (qsizetype t = 0; t < own.size(); ++t)
        EXPECT_TRUE(own.at(t).contains(u"The bell tolls."_s)) << t << ": " << own.at(t).toStdString();
    EXPECT_FALSE(lastReport.contains(u"may not run"_s)) << lastReport.toStdString();
}

// The status table and the response table write the turn count with LET,
// MINUS, CLEAR and SET (255, so that the next turn carries into flag 32),
// and PLUS it to the ceiling: the status table runs after every sentence,
// the timer (flag 5) counts down only after a sentence that changed the
// turn count, and a turn that left it as it was says "not understood", as
// under the Brenn rules.
TEST_F(BrennStatusTable, TurnCountWritesPlayAsUnderTheBrennRules)
{
    const QStringList prints{u"PRINT 5"_s, u"PRINT 31"_s, u"PRINT 32"_s, u"NEWLINE"_s};
    const QList<std::pair<QString, QStringList>> response{{u"BACK"_s, {u"MINUS 31 1"_s, u"OK"_s}},
                                                          {u"SETT"_s, {u"LET 31 255"_s, u"OK"_s}},
                                                          {u"STOP"_s, {u"CLEAR 32"_s, u"OK"_s}}};
    const QStringList commands{u"TIME"_s, u"WAIT"_s, u"N"_s,    u"BACK"_s, u"WAIT"_s, u"SETT"_s, u"WAIT"_s,
                               u"S"_s,    u"XYZZY"_s, u"STOP"_s, u"WAIT"_s, u"TIME"_s, u"WAIT"_s, u"N"_s};
    const std::pair<const char *, QList<QStringList>> cases[] = {
        {"none", {prints}},
        {"LET", {{u"LET 31 3"_s}, prints}},
        {"MINUS", {{u"MINUS 31 1"_s}, prints}},
        {"CLEAR", {{u"CLEAR 31"_s}, prints}},
        {"SET, carrying into 32", {{u"SET 31"_s}, prints}},
        {"PLUS to the ceiling", {{u"PLUS 31 250"_s}, prints}},
        {"PLUS 32", {{u"PLUS 32 1"_s}, prints}},
        {"after printing", {prints, {u"EQ 5 2"_s, u"MINUS 31 1"_s}}},
    };
    for (const auto &[name, status] : cases) {
        SCOPED_TRACE(name);
        playsAlike(Belfry(status, response), Typed(commands));
        EXPECT_FALSE(lastReport.contains(u"setting the turn count"_s)) << lastReport.toStdString();
    }
}

// A wait for the player in the status table (ANYKEY, QUIT answered no)
// ends that run of the table as under the Brenn rules: the rest of the
// table, then the prompt; the sentence's verb moves nobody again. A
// description the status table asks for runs it again, and the timer
// counts down once.
TEST_F(BrennStatusTable, AWaitInTheStatusTableEndsItsRunAsUnderTheBrennRules)
{
    walkthrough::Walkthrough walk;
    walk.handWritten = true;
    using walkthrough::StepKind;
    for (const auto &[kind, input] :
         {std::pair{StepKind::Command, u"RING"_s}, {StepKind::Key, QString()}, {StepKind::Command, u"N"_s},
          {StepKind::Answer, u"N"_s}, {StepKind::Command, u"S"_s}, {StepKind::Command, u"WAIT"_s},
          {StepKind::Command, u"RING"_s}, {StepKind::Key, QString()}, {StepKind::Command, u"TIME"_s},
          {StepKind::Command, u"SETT"_s}, {StepKind::Command, u"WAIT"_s}, {StepKind::Command, u"N"_s},
          {StepKind::Answer, u"N"_s}, {StepKind::Command, u"S"_s}, {StepKind::Command, u"WAIT"_s}})
        walk.steps.push_back({kind, input, {}, false, 0, {}, {}});
    const QList<std::pair<QString, QStringList>> response{{u"RING"_s, {u"SET 20"_s, u"MESSAGE 4"_s, u"DONE"_s}},
                                                          {u"SETT"_s, {u"SET 21"_s, u"OK"_s}}};
    const QList<QStringList> status{
        {u"NOTZERO 20"_s, u"CLEAR 20"_s, u"MESSAGE 2"_s, u"ANYKEY"_s, u"MESSAGE 3"_s},
        {u"AT 1"_s, u"QUIT"_s, u"MESSAGE 5"_s, u"END"_s},
        {u"NOTZERO 21"_s, u"CLEAR 21"_s, u"DESC"_s},
        {u"PRINT 5"_s, u"PRINT 31"_s, u"NEWLINE"_s}};
    const QStringList own = playsAlike(Belfry(status, response), walk);
    ASSERT_EQ(own.size(), qsizetype(walk.steps.size() + 1));
    EXPECT_TRUE(own.at(2).contains(u"The echo fades."_s)) << own.at(2).toStdString();
    EXPECT_TRUE(own.at(5).contains(u"A quiet square."_s)) << own.at(5).toStdString();
    EXPECT_TRUE(own.at(6).contains(u"You wait a while."_s)) << own.at(6).toStdString();
    EXPECT_TRUE(own.at(10).contains(u"A quiet square."_s)) << own.at(10).toStdString();
    EXPECT_FALSE(lastReport.contains(u"waiting for the player"_s)) << lastReport.toStdString();
}

} // namespace

// A game that names every flag the conversion could take for its marks
// (64 to 255): the status table runs after a description only, and the
// report says so, naming its entries; nothing is written that would need
// a flag of the game's.
TEST_F(BrennStatusTable, NoFlagFreeIsNamedWithTheStatusEntries)
{
    const QString game = imported(Belfry({{u"PLUS 31 230"_s, u"MESSAGE 1"_s}}), u"game"_s);
    const ide::FileResult opened = ide::OpenAdventure(game);
    ASSERT_TRUE(opened.ok) << opened.error.toStdString();
    QStringList every;
    for (int f = 64; f <= 255; ++f)
        every << u"ZERO "_s + QString::number(f);
    exec(u"UPDATE ProcessTables SET condacts = ? WHERE estype = 0 AND w1 = 'WAIT'"_s,
               {every.join(u' ') + u" MESSAGE 0 DONE"_s});
    const QString status =
        core::AdventureConnection().scalar(u"SELECT canum FROM ProcessTables WHERE estype = 1"_s).toString();
    const formats::OrvRulesConversion c = formats::ConvertToOrvRules(false);
    const QString report = c.report.join(u'\n');
    EXPECT_TRUE(report.contains(u"no six flags the game does not use, or no process, left free to mark a sentence "_s
                                u"played"_s))
        << report.toStdString();
    EXPECT_TRUE(report.contains(u"(entries entry "_s + status + u" _ _)"_s)) << report.toStdString();
    EXPECT_FALSE(report.contains(u"knows a sentence was played"_s)) << report.toStdString();
    // The exits' entries, and the object list after a description.
    for (const formats::ConvertedEntry &e : c.added)
        EXPECT_TRUE(e.leading ? e.process == 1 && e.condacts.contains(u"LISTOBJ"_s) : e.condacts.contains(u"GOTO"_s))
            << e.process << ": " << e.condacts.toStdString();
    core::CloseDatabase();
}

// The status table takes the turn count to 999 and past it: the Brenn
// rules count a sentence on to 1000 before the table sets it back, the Orv
// rules stop at 999. The report names the entries that take it there and
// those that show it, and its line is the reason of the change of type on
// the turns that show the count otherwise.
TEST_F(BrennStatusTable, ACountPast999IsNamedWithTheEntriesThatShowIt)
{
    const QString game = imported(Belfry({{u"PLUS 31 250"_s}}, {{u"BACK"_s, {u"TURNS"_s, u"DONE"_s}}}), u"game"_s);
    const QStringList commands{u"WAIT"_s, u"BACK"_s, u"WAIT"_s, u"WAIT"_s, u"BACK"_s, u"N"_s, u"BACK"_s};
    for (const OrvFormat &format : OrvFormats) {
        SCOPED_TRACE(format.code.toStdString());
        const ReadBack back = readBack(game, format.code, format.file, format.readAs);
        const QString line = u"the turn count (flag 31), which these entries may take past 998: entry "_s;
        ASSERT_TRUE(back.report.contains(line)) << back.report.toStdString();
        EXPECT_TRUE(back.report.contains(u"show or read a lower count (entries): entry 2 BACK _ (process 0)"_s))
            << back.report.toStdString();
        walkthrough::ReadBackProof proof(game, back.path, back.causes);
        const walkthrough::Judgement judged = proof.judge(Typed(commands));
        ASSERT_EQ(judged.played, std::size_t(commands.size() + 1));
        for (std::size_t t = 0; t < judged.played; ++t) {
            const walkthrough::TurnOtherwise *turn = judged.at(t);
            const QString verdict =
                turn ? walkthrough::VerdictText(judged.verdict(*turn), *turn, back.causes) : QString();
            // BACK at the ceiling (turns 5 and 7): 1000 turns played, 999 on
            // the read-back. The change of type quotes every line of the
            // conversion; the count's line is among them.
            if (t == 5 || t == 7)
                EXPECT_TRUE(verdict.startsWith(u"explained by "_s)
                            && verdict.contains(u"\"- the turn count (flag 31), "_s))
                    << t << ": " << verdict.toStdString();
            else
                EXPECT_TRUE(verdict.isEmpty()) << t << ": " << verdict.toStdString();
        }
    }
}

// The game sets the turn count to 990 (SETT) and lets it pass 999: BACK
// shows it. The line on the count stopped at 999 names BACK's entry, and
// explains BACK past the ceiling through every format alike, the extract's
// too.
TEST_F(BrennStatusTable, ACountSetPast990IsExplainedInEveryFormat)
{
    const QString game = imported(Belfry({}, {{u"SETT"_s, {u"LET 31 990"_s, u"OK"_s}}, {u"BACK"_s, {u"TURNS"_s, u"DONE"_s}}}),
                                  u"game"_s);
    QStringList commands{u"SETT"_s};
    for (int i = 0; i < 12; ++i)
        commands << u"BACK"_s;
    for (const OrvFormat &format : OrvFormats) {
        SCOPED_TRACE(format.code.toStdString());
        const ReadBack back = readBack(game, format.code, format.file, format.readAs);
        walkthrough::ReadBackProof proof(game, back.path, back.causes);
        const walkthrough::Judgement judged = proof.judge(Typed(commands));
        ASSERT_TRUE(judged.error.isEmpty()) << judged.error.toStdString();
        int explained = 0;
        for (const walkthrough::TurnOtherwise &turn : judged.otherwise) {
            const QString verdict = walkthrough::VerdictText(judged.verdict(turn), turn, back.causes);
            EXPECT_TRUE(verdict.startsWith(u"explained by "_s) || verdict.startsWith(u"follows from turn "_s))
                << turn.turn << " (" << turn.input.toStdString() << "): " << verdict.toStdString() << "\n"
                << back.report.toStdString();
            if (turn.input == u"BACK"_s && verdict.startsWith(u"explained by "_s)) {
                ++explained;
                EXPECT_TRUE(verdict.contains(u"the turn count (flag 31)"_s)) << verdict.toStdString();
            }
        }
        EXPECT_GT(explained, 0) << back.report.toStdString();
        EXPECT_FALSE(judged.unexplained()) << back.report.toStdString();
    }
}

// The status table sets the turn count to 990 once and lets it pass 999;
// SHOW shows it. Replayed as the author's walkthrough on each export's
// read-back, the first SHOW past the ceiling is explained by the line on
// the count stopped at 999, which names SHOW's entry, in every format
// alike, the extract's too; those after it follow from it.
TEST_F(BrennStatusTable, ACountTheStatusTableSetsPast999IsExplainedInEveryFormatsReport)
{
    const QString game = imported(
        Belfry({{u"ZERO 20"_s, u"SET 20"_s, u"LET 31 990"_s}}, {{u"SHOW"_s, {u"TURNS"_s, u"DONE"_s}}}), u"game"_s);
    ASSERT_NO_FATAL_FAILURE(Recorded(game, u"shown"_s, QStringList(14, u"SHOW"_s)));
    for (const OrvFormat &format : OrvFormats) {
        SCOPED_TRACE(format.code.toStdString());
        const ReadBack back = readBack(game, format.code, format.file, format.readAs);
        ASSERT_TRUE(back.report.contains(u"show or read a lower count (entries): entry "_s)
                    && back.report.contains(u" SHOW _ (process 0)"_s))
            << back.report.toStdString();
        const QString verdict = back.report.section(u"(> SHOW): "_s, 1, 1).section(u"\r\n"_s, 0, 0);
        EXPECT_TRUE(verdict.startsWith(u"explained by "_s) && verdict.contains(u"\"- the turn count (flag 31), "_s))
            << back.report.toStdString();
        EXPECT_FALSE(back.report.contains(u"unexplained"_s)) << back.report.toStdString();
    }
}
