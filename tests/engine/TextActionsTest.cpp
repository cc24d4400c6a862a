// Text and turn-control actions: numbers, END and ANYKEY, DOALL, PARSE, and
// the actions that move the player or change the engine's settings.

#include "EngineTestSupport.h"

#include "text/TextOutput.h"

#include "core/CoreState.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {
namespace {

// Runs single process tables of small adventures and checks the flags, the printed text and the
// places of objects afterwards. A test adds entries to the fixture from base, loads it, sets the
// flags the actions read, and calls run with the table's number. END and ANYKEY return from run
// while they wait, leaving their position in intSkipToProcNum, intEntryNo and intCANo; the test
// passes these to a second run to go on. A PAUSE is finished by host.runWaits instead.
class EngineTextActionsTest : public GameTest
{
protected:
    AdventureFixture base(const QString &type = u"ORV"_s)
    {
        AdventureFixture f(type);
        f.location(0, u"Room"_s);
        // The exits are pairs of word number and location: NORTH (2) leads to 0 and SOUTH (3) to
        // 5.
        f.location(1, u"Hall"_s, u"2 0 3 5"_s);
        f.location(5, u"Cellar"_s);
        // NORTH and SOUTH share type 2 with the things, so in GO NORTH the verb is GO and NORTH
        // takes the second place.
        f.word(2, u"NORTH"_s, 2).word(3, u"SOUTH"_s, 2).word(20, u"GO"_s, 0).word(21, u"SAY"_s, 0);
        f.word(60, u"LAMP"_s, 2).word(61, u"EGG"_s, 2).word(62, u"RUBY"_s, 2);
        f.sysMessage(31, u"N"_s);
        return f;
    }
};

TEST_F(EngineTextActionsTest, TurnsAndScorePrintTheirNumbersBetweenMessages)
{
    AdventureFixture f = base();
    f.entry(0, 255, 255, u"TURNS"_s);
    f.entry(1, 255, 255, u"SCORE"_s);
    f.entry(2, 255, 255, u"PRINT 100"_s);
    ASSERT_TRUE(load(f));
    struct Case
    {
        int low, high;
        const char16_t *output;
    };
    // Flag 31 is the low byte and flag 32 the high one: 4 + 1 * 256 = 260, and 200 * 256 = 51200.
    // Message 19 is printed for counts other than 1.
    for (const Case &c : {Case{1, 0, u"[SM17] 1[SM18][SM20]"}, Case{4, 1, u"[SM17] 260[SM18][SM19][SM20]"},
                          Case{0, 200, u"[SM17] 51200[SM18][SM19][SM20]"}}) {
        setFlag(31, c.low);
        setFlag(32, c.high);
        // The column is put back to the start of a line, so that text left by the run before
        // cannot change how the next one is laid out.
        engine::outputState().OutputColumn = 0;
        run(0);
        EXPECT_EQ(host.take(), QString::fromUtf16(c.output));
    }
    setFlag(30, 75);
    engine::outputState().OutputColumn = 0;
    run(1);
    EXPECT_EQ(host.take(), u"[SM21]75[SM22][SM20]"_s);
    // PRINT writes the flag as a signed number, so flags are not limited to 0 to 255.
    setFlag(100, -7);
    run(2);
    EXPECT_EQ(host.take(), u"-7"_s);
}

TEST_F(EngineTextActionsTest, DoAllRunsTheTableForEachObjectUntilStopped)
{
    for (bool descInFirst : {false, true}) {
        AdventureFixture f = base();
        f.object(0, u"A lamp."_s, 1, 1, 0, 60);
        f.object(1, u"A stone."_s, 2, 1, 0, 62);
        f.object(2, u"An egg."_s, 1, 1, 0, 61);
        // Entries are tried in the order of their word numbers and "_" is 255, so this one comes
        // after LAMP (60) and EGG (61) although it is written first. The run for an object meets
        // it last, which is why DESC in the LAMP entry leaves flag 210 at 0.
        f.entry(0, u"_"_s, u"_"_s, u"DOALL 255 SET 210"_s);
        f.entry(0, u"_"_s, u"LAMP"_s, descInFirst ? u"PLUS 201 1 DESC"_s : u"PLUS 201 1"_s);
        f.entry(0, u"_"_s, u"EGG"_s, u"PLUS 202 1"_s);
        f.entry(0, u"_"_s, u"RUBY"_s, u"PLUS 203 1"_s);
        ASSERT_TRUE(load(f));
        // DOALL 255 walks the objects where the player is. The lamp and the egg are in 1; the
        // stone, which answers to RUBY, is in 2, so flag 203 must stay 0.
        setFlag(38, 1);
        run(0);
        EXPECT_EQ(flag(201), 1);
        EXPECT_EQ(flag(202), descInFirst ? 0 : 1);
        EXPECT_EQ(flag(203), 0);
        EXPECT_EQ(flag(50), 255);
        EXPECT_EQ(flag(34), descInFirst ? 60 : 61); // the last object tried
        EXPECT_EQ(flag(210), descInFirst ? 0 : 255);
    }
}

// An entry that waits (a pause, or a called table that pauses) inside the
// run for one object goes on after the wait, and so does the walk: the
// later entries for that object, then the next objects.
TEST_F(EngineTextActionsTest, DoAllGoesOnAfterAWaitInsideTheRunForAnObject)
{
    AdventureFixture f = base();
    f.object(0, u"A lamp."_s, 1, 1, 0, 60);
    f.object(1, u"An egg."_s, 1, 1, 0, 61);
    // The run for each object reaches this entry too. DOALL starts no second walk there but lets
    // the entry go on, so PLUS counts once for the lamp, once for the egg and once when the walk
    // is over.
    f.entry(0, u"_"_s, u"_"_s, u"DOALL 255 PLUS 210 1"_s);
    f.entry(0, u"_"_s, u"LAMP"_s, u"PLUS 201 1 PAUSE 5 PLUS 201 10"_s);
    f.entry(0, u"_"_s, u"LAMP"_s, u"PLUS 204 1"_s);
    f.entry(0, u"_"_s, u"EGG"_s, u"PROCESS 7 PLUS 202 1"_s);
    f.entry(7, 255, 255, u"PLUS 203 1 PAUSE 5 PLUS 203 10"_s);
    ASSERT_TRUE(load(f));
    setFlag(38, 1);
    engine.launch(engine.ExecuteProcess(0));
    EXPECT_TRUE(host.waiting());
    // The first LAMP entry has stopped at its PAUSE: neither the 10 behind it nor the second LAMP
    // entry has been reached.
    EXPECT_EQ(flag(201), 1);
    EXPECT_EQ(flag(204), 0);
    host.runWaits();
    EXPECT_FALSE(engine.busy());
    // One wait comes from the LAMP entry itself and one from table 7, called for the egg.
    EXPECT_EQ(host.waits().size(), 2u);
    EXPECT_EQ(flag(201), 11);
    EXPECT_EQ(flag(204), 1);
    EXPECT_EQ(flag(203), 11);
    EXPECT_EQ(flag(202), 1);
    EXPECT_EQ(flag(210), 3); // the run itself and, inside it, the first entry for each object
}

TEST_F(EngineTextActionsTest, DoAllInATableThatMatchesEveryEntryEnds)
{
    AdventureFixture f = base();
    f.object(0, u"A lamp."_s, 1, 1, 0, 60);
    f.object(1, u"An egg."_s, 1, 1, 0, 61);
    // The run for an object comes back to this same DOALL, and the table would never end if a new
    // walk began there. PLUS stands before DOALL to count those visits.
    f.entry(1, 255, 255, u"PLUS 200 1 DOALL 255"_s);
    ASSERT_TRUE(load(f));
    setFlag(38, 1);
    s().intParentProcNum = 1; // every entry of process 1 fits
    run(1);
    EXPECT_EQ(flag(200), 3); // the run itself and one nested run per object
    EXPECT_FALSE(engine.busy());
}

TEST_F(EngineTextActionsTest, ParseTakesTheQuotedSpeech)
{
    struct Case
    {
        const char *name;
        const char16_t *line;
        bool result;
        const char16_t *lineAfter;
        int verbAfter;
        int saved33; // flag 1006 after
        bool entryGoesOn;
    };
    // With no quote the line is kept, the old verb 21 goes to flag 1006 and flag 33 becomes 255.
    // With two sentences only the first is taken; the second stays in the line with its quotes put
    // back, ready for another PARSE. Empty quotes clear the line but touch neither flag.
    const Case cases[] = {
        {"NoQuote", u"SAY HELLO", false, u"SAY HELLO", 255, 21, true},
        {"QuotedSentence", u"\"GO NORTH\"", true, u"", 20, 21, false},
        {"TwoSentences", u"\"GO NORTH. GO SOUTH\"", true, u"\"GO SOUTH\"", 20, 21, false},
        {"EmptyQuotes", u"\"\"", false, u"", 21, 0, true},
    };
    for (const Case &c : cases) {
        AdventureFixture f = base();
        // A successful PARSE leaves its entry, so SET 200 is skipped, and the table goes on with
        // the new words to GO NORTH. After a failed one SET 200 runs and GO NORTH does not match.
        f.entry(0, u"*"_s, u"_"_s, u"PARSE SET 200"_s); // "*" (1) is tried before GO (20)
        f.entry(0, u"GO"_s, u"NORTH"_s, u"SET 201"_s);
        ASSERT_TRUE(load(f));
        setFlag(33, 21); // SAY
        setFlag(34, 255);
        // The cases write ". " where the engine's line has "\r" between two sentences; the
        // expected line is converted the same way.
        s().EngineInputLine = QString::fromUtf16(c.line).replace(u". "_s, u"\r"_s);
        run(0);
        EXPECT_EQ(s().blnParseResult, c.result) << c.name;
        EXPECT_EQ(s().EngineInputLine, QString::fromUtf16(c.lineAfter).replace(u". "_s, u"\r"_s)) << c.name;
        EXPECT_EQ(flag(33), c.verbAfter) << c.name;
        EXPECT_EQ(flag(1006), c.saved33) << c.name;
        EXPECT_EQ(flag(200), c.entryGoesOn ? 255 : 0) << c.name;
        EXPECT_EQ(flag(201), c.result ? 255 : 0) << c.name;
    }
}

TEST_F(EngineTextActionsTest, EndAsksAndRestartsUnlessTheAnswerSaysNo)
{
    for (const QString &answer : {QString(), u"NO"_s, u"YES"_s}) {
        AdventureFixture f = base();
        // END is put in a called table to show that it gives up the caller as well: the call depth
        // is back at -1 at the end.
        f.entry(0, 255, 255, u"PROCESS 4 SET 200"_s);
        f.entry(4, 255, 255, u"END SET 201"_s);
        ASSERT_TRUE(load(f));
        // Cleared in each round, so that a true at the end comes from this round's answer and not
        // from the one before.
        s().blnRestart = false;
        run(0);
        EXPECT_EQ(host.take(), u"\n[SM13]"_s);
        // Flag 1017 is set while an answer is awaited. Flag 1016 stays 0 until the answer has been
        // dealt with.
        EXPECT_NE(flag(1017), 0);
        EXPECT_EQ(flag(1016), 0);
        // The answer is stored first, then the table is entered again at the saved position, where
        // END reads it.
        s().strAnswer = answer;
        run(s().intSkipToProcNum, s().intEntryNo, s().intCANo);
        EXPECT_EQ(flag(1017), 0);
        EXPECT_NE(flag(1016), 0);
        EXPECT_EQ(flag(201), 0);
        // An empty answer restarts just as YES does; only NO, which begins with the "N" of system
        // message 31, prevents it.
        EXPECT_EQ(s().blnRestart, answer != u"NO"_s) << answer.toStdString();
        EXPECT_EQ(s().intCallDepth, -1);
    }
}

TEST_F(EngineTextActionsTest, AnyKeyWaitsWithBothFlagsThenGoesOn)
{
    AdventureFixture f = base();
    f.entry(0, 255, 255, u"ANYKEY SET 200"_s);
    ASSERT_TRUE(load(f));
    run(0);
    EXPECT_EQ(host.take(), u"\n[SM16]"_s);
    EXPECT_NE(flag(1017), 0);
    EXPECT_NE(flag(1018), 0);
    EXPECT_EQ(flag(200), 0);
    // No answer is stored before going on, unlike for END. The action after ANYKEY runs now, and
    // it runs in this second call only.
    run(s().intSkipToProcNum, s().intEntryNo, s().intCANo);
    EXPECT_EQ(flag(1017), 0);
    EXPECT_EQ(flag(1018), 0);
    EXPECT_EQ(flag(200), 255);
    // With the table finished, no position to go on from is left.
    EXPECT_EQ(s().intEntryNo, -1);
}

TEST_F(EngineTextActionsTest, MovementSettingsAndReset)
{
    AdventureFixture f = base();
    f.object(0, u"A lamp."_s, 254);
    f.object(1, u"A hat."_s, 253);
    f.object(2, u"A rock."_s, 1);
    f.object(3, u"A tree."_s, 0);
    f.entry(0, 255, 255, u"LET 100 1 MOVE 100 SET 200"_s);  // verb SOUTH: to 5
    f.entry(1, 255, 255, u"LET 101 0 MOVE 101 SET 201"_s);  // room 0 has no exits
    f.entry(2, 255, 255, u"MODE 4 0 MODE 7 0 PROMPT 12 TIME 3 1"_s);
    f.entry(3, 255, 255, u"RESET 5 SET 203"_s);
    ASSERT_TRUE(load(f));
    // MOVE takes the location from its flag, looks for the exit of the verb in flag 33, and writes
    // the result back to the same flag: from 1 with SOUTH (3) to 5. Without an exit the flag is
    // unchanged and the entry ends.
    setFlag(33, 3);
    run(0);
    EXPECT_EQ(flag(100), 5);
    EXPECT_EQ(flag(200), 255);
    run(1);
    EXPECT_EQ(flag(101), 0);
    EXPECT_EQ(flag(201), 0);
    run(2);
    EXPECT_EQ(flag(40), 1);
    EXPECT_EQ(flag(42), 12);
    EXPECT_EQ(flag(48), 3);
    EXPECT_EQ(flag(49), 1);
    EXPECT_EQ(s().TimeOutInterval, 3840);
    setFlag(38, 1);
    run(3);
    // RESET 5 brings along the objects at 254, at 253 and in the player's location 1. The tree in
    // 0 stays behind.
    for (int o : {0, 1, 2})
        EXPECT_EQ(s().object(o, 0), 5) << o;
    EXPECT_EQ(s().object(3, 0), 0);
    EXPECT_EQ(flag(38), 5);
    EXPECT_NE(flag(1014), 0);
    // The lamp is no longer at 254, yet flag 1 keeps its value.
    EXPECT_EQ(flag(1), 1); // not recounted
    EXPECT_EQ(flag(203), 0);
}

TEST_F(EngineTextActionsTest, ANumberThatIsNoLocationOrTableIsReported)
{
    AdventureFixture f = base(); // locations 0, 1 and 5
    f.object(0, u"A lamp."_s, 254);
    struct Case
    {
        const char16_t *condacts;
        const char16_t *message;
        int set200; // the player stays and the entry goes on; a missing table ends the turn
    };
    const Case cases[] = {
        {u"GOTO 9 SET 200", u"Location 9 does not exist in this adventure: the player stays in location 1", 255},
        {u"GOTO 3 SET 200", u"Location 3 does not exist in this adventure", 255}, // a gap in the numbers
        {u"GOTO -1 SET 200", u"Location -1 does not exist in this adventure", 255},
        {u"RESET 6 SET 200", u"Location 6 does not exist in this adventure", 255},
        // Flag 38 written with no location: MOVE starts from where the player was (no exit for the verb).
        {u"GOTO 1 LET 38 7 MOVE 38 SET 200",
         u"Location 7 does not exist in this adventure: the player stays in location 1", 0},
        {u"PROCESS 300 SET 200", u"Process table 300 does not exist in this adventure", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.condacts).toStdString());
        // Each case works on a copy, so that its entry does not add to those of the cases before.
        AdventureFixture g = f;
        g.entry(0, 255, 255, QString::fromUtf16(c.condacts));
        ASSERT_TRUE(load(g));
        setFlag(38, 1);
        prompts().expectMessage(QString::fromUtf16(c.message));
        run(0);
        // Checked inside the loop, so that a message that did not come is charged to its own case.
        prompts().verifyAllMet();
        EXPECT_EQ(flag(38), 1) << QString::fromUtf16(c.condacts).toStdString();
        EXPECT_EQ(s().object(0, 0), 254); // RESET moved nothing
        // The two zeros have different causes: MOVE finds no exit and ends the entry, while a
        // missing table ends the turn.
        EXPECT_EQ(flag(200), c.set200);
    }
}

TEST_F(EngineTextActionsTest, NewlineEndsAColouredPassage)
{
    AdventureFixture f = base();
    // Red is the low byte of these colour numbers, so 0x0000E6 is red.
    f.setting(u"textcolor"_s, int(0x0000E6)).setting(u"backcolor"_s, int(0xE6E6E6)); // red on white
    f.message(0, u"Hi"_s);
    // No colour action stands between NEWLINE and the second MES, so the second piece shows what
    // NEWLINE put back: 2 and 7, the colours of the settings, in place of 4 and 1.
    f.entry(0, 255, 255, u"INK 4 PAPER 1 MES 0 NEWLINE MES 0"_s);
    ASSERT_TRUE(load(f));
    run(0);
    // An ASSERT, because the lines below index both pieces.
    ASSERT_EQ(host.pieces().size(), 2u);
    EXPECT_EQ(host.pieces()[0].inkIndex, 4);
    EXPECT_EQ(host.pieces()[0].paperIndex, 1);
    EXPECT_EQ(host.pieces()[1].inkIndex, 2);
    EXPECT_EQ(host.pieces()[1].paperIndex, 7);
}

} // namespace
} // namespace orvix::test
