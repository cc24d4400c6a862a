// The Orv and Brenn turn cycles: the order of the tables and flag steps, the
// turn counter, the failure messages, the time-out, waits and errors.

#include "support/PlayHarness.h"
#include "support/TinyAdventures.h"

#include "EngineTestSupport.h"

#include "core/CoreState.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {
namespace {

class EngineTurnCycleTest : public ::testing::Test
{
protected:
    void start(AdventureFixture f = TinyOrvAdventure())
    {
        core::setRandomStart(3);
        QString error;
        ASSERT_TRUE(game.start(f, tempPath(u"game.tqx"_s), &error)) << error.toStdString();
        game.output();
    }
    engine::EngineState &s() { return engine::engineState(); }
    int flag(int f) { return s().flag(f); }

    PlayHarness game;
};

TEST_F(EngineTurnCycleTest, ProcessTwoAndTheTurnStepsRunBeforeAndAfterEachSentence)
{
    start();
    struct Case
    {
        const char16_t *line;
        int steps;
    };
    for (const Case &c : {Case{u"GET LAMP", 2}, Case{u"DROP LAMP AND GET LAMP", 3}, Case{u"FOO", 1}}) {
        s().setFlag(5, 10);
        s().setFlag(8, 10);
        s().setFlag(101, 0);
        game.type(QString::fromUtf16(c.line));
        EXPECT_EQ(flag(5), 10 - c.steps) << QString::fromUtf16(c.line).toStdString();
        EXPECT_EQ(flag(8), 10 - c.steps);
        EXPECT_EQ(flag(101), c.steps);
    }
}

// Typed key by key as the player's window passes them on, letters beyond
// A-Z included, a word reaches its entry.
TEST_F(EngineTurnCycleTest, AWordTypedWithLettersBeyondAsciiPlays)
{
    AdventureFixture f = TinyOrvAdventure();
    f.word(56, u"\u00dcBERC"_s, 2);
    f.message(9, u"It is a woollen overcoat."_s);
    f.entry(0, 26, 56, u"MESSAGE 9 DONE"_s);
    start(f);
    for (const QChar key : u"look \u00fcbercoat"_s)
        game.engine.keyTyped(key);
    game.engine.keyTyped(u'\r');
    game.host.runWaits();
    EXPECT_TRUE(game.output().contains(u"It is a woollen overcoat."_s));
}

// One limit for every line typed, a command's and an answer's: the keys
// beyond it are not taken (nor shown), the line as far as it goes plays.
TEST_F(EngineTurnCycleTest, TheInputLineTakesNoMoreThanItsLimit)
{
    start();
    const auto typeKeys = [this](const QString &keys) {
        int taken = 0;
        for (const QChar key : keys)
            taken += game.engine.keyTyped(key) ? 1 : 0;
        return taken;
    };
    EXPECT_EQ(typeKeys(u"LOOK"_s + QString(500, u' ')), engine::LongestInputLine);
    EXPECT_EQ(s().EngineInputLine.size(), engine::LongestInputLine);
    ASSERT_TRUE(game.engine.backspace());
    EXPECT_EQ(typeKeys(u"XY"_s), 1) << "a key goes in where one was taken away";
    game.engine.keyTyped(u'\r');
    game.host.runWaits();
    EXPECT_TRUE(game.output().contains(u"You are in a hall."_s));
    game.type(u"OPEN BOX"_s);
    EXPECT_EQ(typeKeys(QString(300, u'N')), engine::LongestInputLine);
    EXPECT_EQ(s().strAnswer.size(), engine::LongestInputLine);
}

TEST_F(EngineTurnCycleTest, TheTurnCounterCarriesIntoFlag32)
{
    start();
    s().setFlag(31, 255);
    s().setFlag(32, 0);
    const QString out = game.type(u"GET LAMP"_s);
    EXPECT_EQ(flag(31), 0);
    EXPECT_EQ(flag(32), 1);
    EXPECT_FALSE(out.contains(u"[SM6]"_s));
}

TEST_F(EngineTurnCycleTest, FailureMessages)
{
    start();
    struct Case
    {
        const char16_t *line;
        const char16_t *message;
        bool lampTaken;
    };
    const Case cases[] = {
        {u"UP", u"\n[SM6]", false},              // a direction without an exit
        {u"GO", u"\n[SM7]", false},              // any other verb
        {u"FOO, GET LAMP", u"\n[SM6]", false},   // no verb and no noun: the rest dropped
        {u", GET LAMP", u"\n[SM6]", false},      // a leading comma: an empty first sentence
        {u",,,", u"\n[SM6]", false},             // separators only
        {u"GET LAMP, FOO", u"\n[SM36][SM6]", true},
    };
    for (const Case &c : cases) {
        s().setObject(0, 0, 0);
        const QString out = game.type(QString::fromUtf16(c.line));
        EXPECT_TRUE(out.startsWith(QString::fromUtf16(c.line) + QString::fromUtf16(c.message)))
            << out.toStdString();
        EXPECT_EQ(s().object(0, 0) == 254, c.lampTaken) << QString::fromUtf16(c.line).toStdString();
    }
}

TEST_F(EngineTurnCycleTest, ThePromptMessage)
{
    start();
    s().setFlag(42, 12);
    EXPECT_TRUE(game.type(u"GET LAMP"_s).endsWith(u"[SM12]\n[SM33][SM34]"_s));
    s().setFlag(42, 0);
    for (int i = 0; i < 20; ++i) {
        const QString out = game.type(u"GO"_s);
        EXPECT_TRUE(out.contains(u"[SM2]\n"_s) || out.contains(u"[SM3]\n"_s) || out.contains(u"[SM4]\n"_s)
                    || out.contains(u"[SM5]\n"_s));
    }
}

TEST_F(EngineTurnCycleTest, TheTimeOutFiresAtThePromptAndNeverWithoutAPeriod)
{
    AdventureFixture f = TinyOrvAdventure();
    f.entry(2, u"_"_s, u"_"_s, u"TIMEOUT SET 150"_s);
    f.entry(0, u"WAIT"_s, u"LAMP"_s, u"TIME 2 1 DONE"_s); // "WAIT LAMP" sets a time-out of 2 units
    start(f);
    EXPECT_EQ(game.host.timeoutInterval(), 0);
    game.type(u"WAIT LAMP"_s);
    EXPECT_EQ(game.host.timeoutInterval(), 2560);
    s().setFlag(150, 0);
    ASSERT_TRUE(game.host.fireTimeout());
    const QString out = game.output();
    EXPECT_TRUE(out.startsWith(u"[SM35]"_s)) << out.toStdString();
    EXPECT_TRUE(out.endsWith(u"[SM33][SM34]"_s));
    EXPECT_EQ(flag(150), 255); // TIMEOUT held while the input ran
    EXPECT_EQ(flag(49) & 128, 0);
    EXPECT_EQ(game.host.timeoutInterval(), 2560); // armed again

    // Flag 48 set without TIME gives the timer no period: it is never started.
    s().setFlag(49, 1);
    s().setFlag(48, 3);
    s().TimeOutInterval = 0;
    const int starts = game.host.timeoutStarts();
    game.type(u"GET LAMP"_s);
    EXPECT_EQ(game.host.timeoutStarts(), starts);
    EXPECT_FALSE(game.host.fireTimeout());
}

TEST_F(EngineTurnCycleTest, ALineTypedDuringAPauseStartsNoTurn)
{
    start();
    game.host.echo(u"SLEEP"_s);
    ASSERT_TRUE(game.engine.submitLine(u"SLEEP"_s));
    EXPECT_TRUE(game.host.waiting());
    EXPECT_TRUE(game.engine.busy());
    EXPECT_FALSE(game.engine.submitLine(u"GET LAMP"_s));
    EXPECT_FALSE(game.engine.keyTyped(u'X'));
    game.host.runWaits();
    EXPECT_FALSE(game.engine.busy());
    EXPECT_TRUE(game.output().contains(u"Time passes."_s));
    EXPECT_EQ(s().object(0, 0), 0); // the lamp was not taken
    EXPECT_EQ(game.host.waits(), std::vector<int>{1000});
}

TEST_F(EngineTurnCycleTest, ClosingDuringAPauseDropsTheWaitingTurn)
{
    start();
    ASSERT_TRUE(game.engine.submitLine(u"SLEEP"_s));
    ASSERT_TRUE(game.engine.busy());
    game.engine.abort();
    EXPECT_FALSE(game.engine.busy());
    game.engine.waitFinished(); // a timer that fires late finds nothing to continue
    EXPECT_FALSE(game.output().contains(u"Time passes."_s));
}

TEST_F(EngineTurnCycleTest, AnEngineErrorEndsTheTurnAndTheGameGoesOn)
{
    AdventureFixture f = TinyOrvAdventure();
    f.word(38, u"BREAK"_s, 0);
    f.entry(0, u"BREAK"_s, u"_"_s, u"MES 999"_s);
    start(f);
    prompts().expectMessage(u"Message 999 does not exist in this adventure (process table 0"_s);
    const QString out = game.type(u"BREAK"_s);
    EXPECT_TRUE(out.endsWith(u"[SM33][SM34]"_s));
    EXPECT_FALSE(game.engine.busy());
    EXPECT_TRUE(game.type(u"GET LAMP"_s).contains(u"[SM36]"_s));
}

// Whatever would put the player into a location the adventure does not have
// (an exit, MOVE 38, GOTO, a write to flag 38), they stay where they were: the
// author is told once, and the same command or a LOOK later plays on quietly.
TEST_F(EngineTurnCycleTest, NoMoveLeavesThePlayerInALocationThatDoesNotExist)
{
    struct Case
    {
        const char *name;
        bool brenn;
        const char16_t *command;
        const char16_t *condacts; // an entry for the command, or none
        int missing;
    };
    const Case cases[] = {
        {"OrvExit", false, u"N", nullptr, 9},
        {"OrvMove38", false, u"N", u"MOVE 38 DESC", 9},
        {"OrvGoto", false, u"JUMP", u"GOTO 50 DESC", 50},
        {"OrvFlagWrite", false, u"JUMP", u"LET 38 99 DESC", 99},
        {"BrennExit", true, u"N", nullptr, 9},
        {"BrennFlagWrite", true, u"JUMP", u"LET 38 99 DESC", 99},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AdventureFixture f = c.brenn ? TinyBrennAdventure() : TinyOrvAdventure();
        f.locations[0].exits = u"2 9"_s; // north leads to location 9, which is not there
        const QString here = c.brenn ? u"forest clearing"_s : u"a hall"_s;
        const QString command = QString::fromUtf16(c.command);
        if (command == u"JUMP"_s)
            f.word(38, command, 0);
        if (c.condacts)
            f.entry(0, command, u"_"_s, QString::fromUtf16(c.condacts));
        start(f);
        prompts().expectMessage(u"Location "_s + QString::number(c.missing)
                                + u" does not exist in this adventure: the player stays in location 0"_s);
        const QString first = game.type(command);
        prompts().verifyAllMet();
        EXPECT_EQ(flag(38), 0);
        EXPECT_FALSE(game.engine.busy());
        EXPECT_TRUE(game.engine.awaitedInput() == engine::InputKind::Command);
        // Named once: the same command again and a LOOK bring no box.
        game.type(command);
        EXPECT_EQ(flag(38), 0);
        EXPECT_TRUE(game.type(u"LOOK"_s).contains(here)) << first.toStdString();
        EXPECT_EQ(flag(38), 0);
    }
}

TEST_F(EngineTurnCycleTest, TheEndOfTheGameRestartsOrEnds)
{
    start();
    game.type(u"GET LAMP"_s);
    game.type(u"QUIT"_s);
    game.type(u"Y"_s);
    const QString restarted = game.type(QString()); // an empty answer: play again
    EXPECT_TRUE(restarted.contains(u"Welcome to the tiny adventure."_s));
    EXPECT_EQ(s().object(0, 0), 0);
    EXPECT_FALSE(game.host.ended);
    game.type(u"QUIT"_s);
    game.type(u"Y"_s);
    game.type(u"N"_s);
    EXPECT_TRUE(game.host.ended);
    EXPECT_TRUE(game.engine.gameOver());
    EXPECT_FALSE(game.engine.submitLine(u"LOOK"_s));
}

TEST_F(EngineTurnCycleTest, AgainAndOopsWorkOnThePreviousSentences)
{
    start();
    game.type(u"GET LAMP"_s);
    EXPECT_TRUE(game.type(u"AGAIN"_s).startsWith(u"AGAIN\nRe-executing GET LAMP \n[SM25]"_s));
    game.type(u"DROP LAMP"_s);
    game.type(u"N"_s);
    const QString out = game.type(u"OOPS"_s);
    EXPECT_TRUE(out.contains(u"OOPS restored from previous turn 2\n"_s)) << out.toStdString();
    EXPECT_EQ(flag(38), 0);           // back in the hall, where the lamp was dropped
    EXPECT_EQ(s().object(0, 0), 0);
}

TEST_F(EngineTurnCycleTest, TheSentencesOfALineRunWithoutDeepeningTheStack)
{
    start();
    game.type(u"GET LAMP"_s);
    auto stackUsedBy = [this](int sentences) {
        QStringList parts;
        for (int i = 0; i < sentences; ++i)
            parts << u"LIGHT LAMP"_s;
        game.host.stackLowest = UINTPTR_MAX;
        game.host.stackHighest = 0;
        // Put in whole: far more sentences than the keys of one input line hold.
        game.host.take();
        engine::engineState().EngineInputLine = parts.join(u" AND "_s);
        game.engine.enter();
        game.host.runWaits();
        const QString out = game.host.take();
        EXPECT_EQ(out.count(u"brightly."_s), sentences);
        return game.host.stackHighest - game.host.stackLowest;
    };
    const std::uintptr_t few = stackUsedBy(5);
    const std::uintptr_t many = stackUsedBy(500);
    EXPECT_LE(many, few + 4096) << few << " bytes for 5 sentences, " << many << " for 500";
}

TEST_F(EngineTurnCycleTest, BrennMovesFirstAndPlaysOneSentence)
{
    AdventureFixture f = TinyBrennAdventure();
    f.entry(0, u"_"_s, u"_"_s, u"SET 150"_s);
    start(f);
    s().setFlag(5, 10);
    const int statusRuns = flag(100);
    const QString out = game.type(u"NORTH AND SOUTH"_s);
    EXPECT_EQ(flag(38), 1);
    EXPECT_EQ(flag(150), 0); // process 0 did not run
    EXPECT_EQ(flag(100), statusRuns + 1);
    EXPECT_EQ(flag(5), 9);   // the turn steps once
    EXPECT_TRUE(out.contains(u"You are in a cave."_s));

    s().setFlag(31, 300);
    game.type(u"GET COIN"_s);
    EXPECT_EQ(flag(31), 301);
    EXPECT_EQ(flag(32), 0);
}

TEST_F(EngineTurnCycleTest, BrennCannotResumeATableAboveOne)
{
    start(TinyBrennAdventure());
    s().setFlag(1017, 255);
    s().intSkipToProcNum = 2;
    s().intEntryNo = 0;
    s().intCANo = 4;
    prompts().expectMessage(u"Trying to skip to 2 in a Brenn game"_s);
    game.type(u"YES"_s);
    EXPECT_FALSE(game.engine.busy());
    // The question is given up; the next line is a command again.
    EXPECT_EQ(flag(1017), 0);
    EXPECT_EQ(game.engine.awaitedInput(), engine::InputKind::Command);
    game.type(u"GET LAMP"_s);
    EXPECT_EQ(s().object(0, 0), 254);
}

TEST_F(EngineTurnCycleTest, TheKeyAnyKeyWaitsForEndsTheLineOnTheCharacterSetScreenOnly)
{
    for (const bool charSets : {false, true}) {
        AdventureFixture f = TinyOrvAdventure();
        f.setting(u"charsets"_s, charSets);
        engine::resetEngineState();
        start(f);
        game.type(u"WAIT"_s);
        ASSERT_EQ(game.engine.awaitedInput(), engine::InputKind::AnyKey);
        const QString out = game.type(u"X"_s);
        EXPECT_TRUE(out.startsWith(charSets ? u"\nTime"_s : u"Time"_s)) << charSets << ": " << out.toStdString();
    }
}

// A question of each kind, its answer, and what shows that it was taken.
struct Question
{
    const char16_t *command;
    const char16_t *answer;
    const char16_t *afterAnswer; // a text the rest of the entry prints, or none
};

// Each question waits while the time-out fires; the next line is still its
// answer, and the game then plays on.
void answerAfterATimeOut(PlayHarness &game, const Question &q, const QString &takeLamp)
{
    engine::EngineState &s = engine::engineState();
    const QString command = QString::fromUtf16(q.command);
    s.setFlag(48, 2);
    s.setFlag(49, 4); // the time-out runs while an answer is awaited
    s.TimeOutInterval = 2560;
    game.type(command);
    ASSERT_NE(s.flag(1017), 0) << command.toStdString();
    ASSERT_TRUE(game.host.fireTimeout()) << command.toStdString();
    game.output();
    EXPECT_NE(s.flag(1017), 0) << command.toStdString();
    EXPECT_NE(game.engine.awaitedInput(), engine::InputKind::Command) << command.toStdString();
    EXPECT_NE(game.host.lastInput, engine::InputKind::Command) << command.toStdString(); // the window waits for it too
    const QString out = game.type(QString::fromUtf16(q.answer));
    EXPECT_EQ(s.flag(1017), 0) << command.toStdString() << ": " << out.toStdString();
    EXPECT_EQ(s.flag(1018), 0) << command.toStdString();
    if (q.afterAnswer) {
        EXPECT_TRUE(out.contains(QString::fromUtf16(q.afterAnswer))) << out.toStdString();
    }
    EXPECT_FALSE(out.contains(u"[SM6]"_s)) << command.toStdString() << ": " << out.toStdString();
    EXPECT_FALSE(out.contains(u"Trying"_s));
    s.setFlag(48, 0);
    s.setFlag(49, 0);
    s.setObject(0, 0, s.flag(38));
    game.type(takeLamp);
    EXPECT_EQ(s.object(0, 0), 254) << "after " << command.toStdString();
}

TEST_F(EngineTurnCycleTest, ATimeOutWhileAQuestionWaitsKeepsTheQuestion)
{
    start();
    for (const Question &q : {Question{u"OPEN BOX", u"Y", u"creaks"},
                              Question{u"WAIT", u"X", u"passes."}, Question{u"QUIT", u"N", nullptr}})
        answerAfterATimeOut(game, q, u"GET LAMP"_s);
}

TEST_F(EngineTurnCycleTest, BrennATimeOutWhileAQuestionWaitsKeepsTheQuestion)
{
    AdventureFixture f = TinyBrennAdventure();
    f.word(30, u"OPEN"_s, 0).word(31, u"WAIT"_s, 0);
    f.message(1, u"The door opens."_s).message(2, u"Open it?"_s).message(3, u"Time passes."_s);
    f.entry(0, u"OPEN"_s, u"_"_s, u"YESNO 2 MES 1 DONE"_s);
    f.entry(0, u"WAIT"_s, u"_"_s, u"ANYKEY MES 3 DONE"_s);
    start(f);
    for (const Question &q : {Question{u"OPEN", u"Y", u"opens."}, Question{u"WAIT", u"X", u"passes."},
                              Question{u"QUIT", u"N", nullptr}})
        answerAfterATimeOut(game, q, u"GET LAMP"_s);
}

TEST_F(EngineTurnCycleTest, BrennAResumeThatMovesEndsTheQuestion)
{
    // In the pit, NORTH is no exit: the response table lifts the player to
    // the clearing and waits for a key. The resume tries the move again
    // first, and from the clearing it leads into the cave.
    AdventureFixture f = TinyBrennAdventure();
    f.location(2, u"You are in a pit."_s);
    f.message(1, u"You climb out."_s);
    f.entry(0, u"NORT"_s, u"_"_s, u"AT 2 MES 1 GOTO 0 ANYKEY MES 1 DONE"_s);
    start(f);
    s().setFlag(38, 2);
    game.type(u"NORTH"_s);
    ASSERT_NE(flag(1018), 0);
    const QString out = game.type(u"X"_s);
    EXPECT_EQ(flag(38), 1);
    EXPECT_TRUE(out.contains(u"You are in a cave."_s)) << out.toStdString();
    EXPECT_EQ(flag(1017), 0);
    EXPECT_EQ(flag(1018), 0);
    EXPECT_EQ(game.engine.awaitedInput(), engine::InputKind::Command);
    game.type(u"GET COIN"_s);
    EXPECT_EQ(s().object(1, 0), 254);
}

} // namespace
} // namespace orvix::test
