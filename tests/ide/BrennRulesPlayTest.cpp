// A Brenn game written by hand as a listing, imported, exported to the
// formats of the Orv rules, read back and played with whole words against
// the adventure: its status table reads the timers from the first turn, it
// sets the turn count itself, and the player types pronouns, conjunctions
// and words longer than the four letters the game reads.

#include "ExtractFixture.h"
#include "GeneratedPlay.h"

#include "core/Database.h"
#include "ide/AdventureFiles.h"
#include "ide/ImportExportRun.h"
#include "walkthrough/Replay.h"

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::tempPath;

namespace {

QByteArray Replaced(QByteArray bytes, const QByteArray &from, const QByteArray &to)
{
    const qsizetype at = bytes.indexOf(from);
    EXPECT_GE(at, 0) << from.toStdString();
    return at < 0 ? bytes : bytes.replace(at, from.size(), to);
}

// The import tests' listing with these tables, words and messages: the
// status table prints flags 5 to 10, a tick while flag 5 counts, and its own
// count of turns; TIME sets the timers, BACK and SETT the turn count.
QByteArray TimersListing()
{
    QFile file(QString::fromUtf8(ORVIX_BRENN_LISTING_FIXTURE));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    const qsizetype from = bytes.indexOf("Response [Event] table");
    const qsizetype to = bytes.indexOf("There are 2 Objects.");
    EXPECT_TRUE(from > 0 && to > from);
    auto entry = [n = 0](const char *words, std::initializer_list<const char *> condacts) mutable {
        QByteArray out = QByteArray::number(n++).rightJustified(4, '0') + ": " + words + "\r\n";
        for (const char *c : condacts)
            out += QByteArray("    :               ") + c + "\r\n";
        return out;
    };
    QByteArray tables = "Response [Event] table\r\n";
    tables += entry("GET  LAMP", {"PRESENT 0", "GET 0", "OK"});
    tables += entry("GET  KEY", {"PRESENT 1", "GET 1", "OK"});
    tables += entry("GET  _", {"MESSAGE 0", "DONE"});
    tables += entry("DROP KEY", {"CARRIED 1", "DROP 1", "OK"});
    tables += entry("I    _", {"INVEN"});
    tables += entry("WAIT _", {"OK"});
    tables += entry("TIME _", {"LET 5 2", "LET 6 3", "LET 7 1", "LET 8 4", "OK"});
    tables += entry("BACK _", {"MINUS 31 1", "OK"});
    tables += entry("SETT _", {"LET 31 7", "OK"});
    tables += "Process [Status] table\r\n";
    tables += entry("_    _", {"PRINT 5", "PRINT 6", "PRINT 7", "PRINT 8", "PRINT 9", "PRINT 10", "NEWLINE"});
    tables += entry("_    _", {"NOTZERO 5", "MESSAGE 1"});
    tables += entry("_    _", {"PLUS 20 1", "PRINT 20", "NEWLINE"});
    bytes.replace(from, to - from, tables);
    bytes = Replaced(bytes, "      &copy; %41;BC &lt;x", "      Tick.");
    return Replaced(bytes, "0000: Word  21: I\r\n",
                    "0000: Word  21: I\r\n0000: Word  21: INVE\r\n0000: Word  23: WAIT\r\n0000: Word  24: TIME\r\n"
                    "0000: Word  25: BACK\r\n0000: Word  26: SETT\r\n0000: Word  27: DROP\r\n");
}

class BrennRulesPlay : public test::ExtractTest
{
protected:
    void SetUp() override
    {
        test::ExtractTest::SetUp();
        test::prompts().allowAnyMessage();
        QDir().mkpath(tempPath(u"src"_s));
        QDir().mkpath(tempPath(u"out"_s));
    }

    // The listing imported: the game's path.
    static QString imported()
    {
        const QString listing = test::writeFile(tempPath(u"src/timers.unb"_s), TimersListing());
        const QString game = tempPath(u"games/timers.tqx"_s);
        test::RecordingReporter r;
        const ide::RunOutcome out = ide::ImportIt(u"UnBrenn"_s, listing, game, r);
        EXPECT_TRUE(out.done) << out.message.toStdString() << r.status.toStdString();
        core::CloseDatabase();
        return game;
    }

    struct ReadBack
    {
        QString path;   // the read-back's
        QString report; // the export's
        std::vector<walkthrough::Cause> causes;
    };

    // The open game exported in `format` and read back.
    static ReadBack readBack(const QString &game, const QString &format, const QString &file)
    {
        const ide::FileResult opened = ide::OpenAdventure(game);
        EXPECT_TRUE(opened.ok) << opened.error.toStdString();
        test::RecordingReporter w;
        const ide::RunOutcome out =
            ide::ExportIt(format, tempPath(u"out/"_s + file), w, [](const QString &) { return true; });
        EXPECT_TRUE(out.done) << out.message.toStdString() << w.status.toStdString();
        core::CloseDatabase();
        const QString back = tempPath(u"games/"_s + format + u"Back.tqx"_s);
        test::RecordingReporter i;
        const ide::RunOutcome in = ide::ImportIt(format, tempPath(u"out/"_s + file), back, i);
        EXPECT_TRUE(in.done) << in.message.toStdString() << i.status.toStdString();
        core::CloseDatabase();
        return {back, w.status, out.causes};
    }
};

// The commands as a walkthrough written by hand.
walkthrough::Walkthrough Typed(const QStringList &commands)
{
    walkthrough::Walkthrough walk;
    walk.handWritten = true;
    for (const QString &c : commands)
        walk.steps.push_back({walkthrough::StepKind::Command, c, {}, false, 0});
    return walk;
}

// The game answers through the extract and the PC Orv source as it does
// itself, turn by turn: the timers read 0 until TIME sets them, the status
// table runs after BACK and SETT, which set the turn count, and a pronoun or
// a conjunction changes nothing. The one word typed longer than the game
// reads (INVENTORY for INVE) answers otherwise, explained by a line of the
// report that names INVE, and the next turn follows from it.
TEST_F(BrennRulesPlay, TimersTurnCountPronounsAndConjunctionsPlayAlike)
{
    const QString game = imported();
    const QStringList commands{u"WAIT"_s, u"WAIT"_s,        u"TIME"_s,   u"WAIT"_s, u"BACK"_s, u"WAIT"_s,
                               u"SETT"_s, u"WAIT"_s,        u"I"_s,      u"DROP AND KEY"_s, u"GET IT"_s, u"IT"_s,
                               u"AND"_s,  u"WAIT AND WAIT"_s, u"INVENTORY"_s, u"WAIT"_s};
    const walkthrough::ReplayOutcome played = walkthrough::Replay(Typed(commands), game);
    ASSERT_TRUE(played.error.isEmpty()) << played.error.toStdString();
    // What the Brenn rules answer: timers at 0 after the first turn, IT and
    // AND not read.
    EXPECT_TRUE(played.turns.at(1).present.contains(u"000000"_s)) << played.turns.at(1).present.toStdString();
    EXPECT_FALSE(played.turns.at(1).present.contains(u"Tick."_s)) << played.turns.at(1).present.toStdString();
    EXPECT_TRUE(played.turns.at(11).present.contains(u"Nothing happens."_s))
        << played.turns.at(11).present.toStdString();
    for (const auto &[format, file] :
         {std::pair{u"UnOrv"_s, u"timers.orx"_s}, std::pair{u"PCORV"_s, u"timers.sce"_s}}) {
        SCOPED_TRACE(format.toStdString());
        const ReadBack back = readBack(game, format, file);
        EXPECT_TRUE(back.report.contains(u"written as verbs"_s) || back.report.contains(u"also written as a verb"_s));
        EXPECT_TRUE(back.report.contains(u"(process 0): entry "_s) || back.report.contains(u"BACK _ (process 0)"_s))
            << back.report.toStdString();
        const test::PlayComparison compared = test::ComparePlay(game, back.path, commands, back.causes, back.report);
        EXPECT_TRUE(compared.failure.isEmpty()) << compared.failure.toStdString();
        walkthrough::ReadBackProof proof(game, back.path, back.causes);
        const walkthrough::Judgement judged = proof.judge(Typed(commands));
        for (std::size_t t = 0; t < judged.verdicts.size(); ++t) {
            const QString verdict = walkthrough::VerdictText(judged.verdicts[t], judged, t, back.causes);
            // INVENTORY finds no word where INVE is read in five letters or
            // not read back: the status table's count of turns parts there.
            if (t == 15)
                EXPECT_TRUE(verdict.startsWith(u"explained by \""_s) && verdict.contains(u"INVE"_s))
                    << verdict.toStdString();
            else if (t == 16)
                EXPECT_EQ(verdict, u"follows from turn 15"_s);
            else
                EXPECT_TRUE(verdict.isEmpty()) << "turn " << t << ": " << verdict.toStdString();
        }
    }
}

} // namespace
