// The process-table interpreter: word matching, the ways out of an entry and
// a table, PROCESS and its call stack, the resume point of a question.

#include "EngineTestSupport.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {
namespace {

// The tests below observe a run through flags: SET writes 255 to its flag, so an entry that ran,
// or got as far as a given condact, leaves a mark that the test can read afterwards.
class EngineInterpreterTest : public GameTest
{
protected:
    AdventureFixture base(const QString &type = u"ORV"_s)
    {
        AdventureFixture f(type);
        f.location(0, u"Room"_s);
        f.message(20, u"Are you sure?"_s);
        f.sysMessage(30, u"Yes"_s);
        // The loader refuses a condact code that has no row in CondActs, so codes 130, 200 and 295
        // need rows here before the entries written as numbers can use them. Each takes no
        // parameters.
        f.extraCondacts = {{130, u"X130"_s, 0}, {200, u"X200"_s, 0}, {295, u"X295"_s, 0}};
        return f;
    }
};

struct MatchCase
{
    const char *name;
    const char16_t *type;
    // The first pair is what the table's entry holds; the second is the sentence, which the test
    // puts in flags 33 and 34.
    int entryVerb, entryNoun, verb, noun;
    // Goes into intParentProcNum. With 1 the entry fits whatever its words are, unless bit 7 of
    // flag 58 is set.
    int parent;
    bool flag58Bit7;
    bool matches;
};

void PrintTo(const MatchCase &c, std::ostream *os)
{
    *os << c.name;
}

class EngineWordMatchTest : public EngineInterpreterTest, public ::testing::WithParamInterface<MatchCase>
{
};

TEST_P(EngineWordMatchTest, DecidesWhetherAnEntryFits)
{
    const MatchCase &c = GetParam();
    AdventureFixture f = base(QString::fromUtf16(c.type));
    // Flag 200 is the witness: it becomes 255 if the entry fits and stays 0 if it does not.
    f.entry(0, c.entryVerb, c.entryNoun, u"SET 200"_s);
    ASSERT_TRUE(load(f));
    // The words go in after the load, because loading puts 255 in flags 33 and 34.
    setFlag(33, c.verb);
    setFlag(34, c.noun);
    setFlag(58, c.flag58Bit7 ? 128 : 0);
    s().intParentProcNum = c.parent;
    run(0);
    EXPECT_EQ(flag(200), c.matches ? 255 : 0);
}

// Number 1 is a wild word under ORV and Orvix but an ordinary word under Brenn, while 255 is wild
// under Brenn too. The last two cases differ in flag 58 alone: entry 30 40 fits the sentence 20 50
// until bit 7 makes the words count.
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineWordMatchTest,
    ::testing::Values(MatchCase{"OrvStarsMatchAnything", u"ORV", 1, 1, 20, 50, 0, false, true},
                      MatchCase{"OrvixStarsMatchAnything", u"Orvix", 1, 1, 20, 50, 0, false, true},
                      MatchCase{"BrennStarsAreWordOne", u"Brenn", 1, 1, 20, 50, 0, false, false},
                      MatchCase{"BrennStarsMatchWordOne", u"Brenn", 1, 1, 1, 1, 0, false, true},
                      MatchCase{"BrennUnderscoresMatchAnything", u"Brenn", 255, 255, 20, 50, 0, false, true},
                      MatchCase{"OtherNoun", u"ORV", 20, 50, 20, 51, 0, false, false},
                      MatchCase{"SameWords", u"ORV", 20, 50, 20, 50, 0, false, true},
                      MatchCase{"DescriptionTableIgnoresWords", u"ORV", 30, 40, 20, 50, 1, false, true},
                      MatchCase{"Flag58MakesWordsCount", u"ORV", 30, 40, 20, 50, 1, true, false}),
    [](const ::testing::TestParamInfo<MatchCase> &info) { return std::string(info.param.name); });

// The walk reads only the entries whose verb fits, from two lists (the
// sentence's verb, the wild verbs): it must still run them in table order,
// which the loader gives by verb and noun: 1 1, 1 50, 20 50, 20 255, 21 50,
// 255 51, 255 255.
TEST_F(EngineInterpreterTest, FittingEntriesRunInTableOrderWhateverTheirVerb)
{
    // Deliberately not in table order, so that an index into this array differs from the entry's
    // place in the loaded table. The expected places below follow this array's order.
    const std::pair<int, int> entries[] = {{20, 50}, {255, 255}, {1, 50}, {21, 50}, {20, 255}, {255, 51}, {1, 1}};
    struct Case
    {
        const char16_t *type;
        int verb, noun;
        std::vector<int> order; // the place in the run of each entry, 0 when it did not run
    };
    // For ORV with 20 50 the run is 1 1, 1 50, 20 50, 20 255, 255 255, so the first entry here, 20
    // 50, is third and 255 255 is fifth. In the second case the sentence's verb is itself a wild
    // verb, and its entries must still run once, not once from each list.
    const Case cases[] = {{u"ORV", 20, 50, {3, 5, 2, 0, 4, 0, 1}},
                          {u"ORV", 1, 50, {0, 3, 2, 0, 0, 0, 1}},
                          {u"Brenn", 20, 50, {1, 3, 0, 0, 2, 0, 0}},
                          {u"Brenn", 1, 50, {0, 2, 1, 0, 0, 0, 0}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.type).toStdString() + " " + std::to_string(c.verb));
        AdventureFixture f = base(QString::fromUtf16(c.type));
        // Each fitting entry adds 1 to flag 200 and copies the count to its own flag, 210 plus its
        // index. That flag then holds the entry's place in the run, and a second run of the same
        // entry would overwrite it with a higher count.
        for (size_t e = 0; e < std::size(entries); ++e)
            f.entry(0, entries[e].first, entries[e].second,
                    u"PLUS 200 1 COPYFF 200 "_s + QString::number(210 + e));
        ASSERT_TRUE(load(f));
        setFlag(33, c.verb);
        setFlag(34, c.noun);
        run(0);
        for (size_t e = 0; e < std::size(entries); ++e)
            EXPECT_EQ(flag(int(210 + e)), c.order[e]) << "entry " << e;
    }
}

// The verbs 0 and 255 sit at the ends of the index's table of verbs; a verb
// beyond the word numbers (set by the adventure, or stored in an entry) is
// looked for all the same.
TEST_F(EngineInterpreterTest, EntriesAreFoundForVerbsAtAndBeyondTheEndsOfTheWords)
{
    // Of these, 1 and 255 are wild under the ORV rules that base() uses by default; 256 lies just
    // past the wild 255 and must fit nothing but itself.
    const int entryVerbs[] = {-2, 0, 1, 255, 256, 300}; // in table order
    struct Case
    {
        int verb;
        std::vector<int> order; // as above
    };
    // For verb 300 the wild entries 1 and 255 run first and second and the entry 300 third. Verb 7
    // has no entry of its own, so just the two wild ones run.
    const Case cases[] = {{300, {0, 0, 1, 2, 0, 3}}, {0, {0, 1, 2, 3, 0, 0}},   {255, {0, 0, 1, 2, 0, 0}},
                          {-2, {1, 0, 2, 3, 0, 0}},  {256, {0, 0, 1, 2, 3, 0}}, {7, {0, 0, 1, 2, 0, 0}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.verb);
        AdventureFixture f = base();
        for (size_t e = 0; e < std::size(entryVerbs); ++e)
            f.entry(0, entryVerbs[e], 50, u"PLUS 200 1 COPYFF 200 "_s + QString::number(210 + e));
        ASSERT_TRUE(load(f));
        setFlag(33, c.verb);
        setFlag(34, 50);
        run(0);
        for (size_t e = 0; e < std::size(entryVerbs); ++e)
            EXPECT_EQ(flag(int(210 + e)), c.order[e]) << "entry " << e;
    }
}

struct FlowCase
{
    const char *name;
    // A text starting with '#' is stored as condact numbers, which allows codes that cannot be
    // written by an ordinary name.
    std::vector<std::pair<int, const char16_t *>> entries; // table, condacts (or numbers when starting with '#')
    // Pairs of flag and value, set between the load and the run.
    std::vector<std::pair<int, int>> before;
    std::vector<std::pair<int, int>> after;
};

void PrintTo(const FlowCase &c, std::ostream *os)
{
    *os << c.name;
}

class EngineFlowTest : public EngineInterpreterTest, public ::testing::WithParamInterface<FlowCase>
{
};

TEST_P(EngineFlowTest, EndsEntriesAndTablesAsTheChecksSay)
{
    AdventureFixture f = base();
    for (const auto &[table, text] : GetParam().entries) {
        const QString t = QString::fromUtf16(text);
        // Both forms give the entry the words 255 255, so it fits any sentence and the condacts
        // alone decide what happens.
        if (t.startsWith(u'#'))
            f.entries.push_back({table, 255, 255, QString(), -1, t.mid(1)});
        else
            f.entry(table, 255, 255, t);
    }
    ASSERT_TRUE(load(f));
    for (const auto &[f0, v] : GetParam().before)
        setFlag(f0, v);
    run(0);
    for (const auto &[f0, v] : GetParam().after)
        EXPECT_EQ(flag(f0), v) << "flag " << f0;
    // A call depth of -1 means that no table is running. Each way out, DESC from a called table
    // included, has to unwind the call stack completely.
    EXPECT_EQ(s().intCallDepth, -1);
}

// DONE in table 7 returns to the caller, which goes on to set 203 and 204; DESC in the same place
// leaves both at 0. Code 224 sets the flag whose number follows it. Code 130 at the front ends its
// entry, but after the fulfilled 113 5 it lets the entry go on, while 200 and 295 let it go on
// even at the front.
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineFlowTest,
    ::testing::Values(
        FlowCase{"FailedConditionEndsOnlyItsEntry",
                 {{0, u"ZERO 5 SET 201"}, {0, u"SET 202"}}, {{5, 1}}, {{201, 0}, {202, 255}}},
        FlowCase{"FailedConditionLeavesFlag1015", {{0, u"EQ 5 9 SET 203"}}, {{1015, 7}}, {{1015, 7}, {203, 0}}},
        FlowCase{"DoneInACalledTableEndsOnlyThatTable",
                 {{0, u"PROCESS 7 SET 203"}, {0, u"SET 204"}, {7, u"SET 205 DONE SET 206"}, {7, u"SET 207"}},
                 {},
                 {{203, 255}, {204, 255}, {205, 255}, {206, 0}, {207, 0}}},
        FlowCase{"DescEndsEveryTable",
                 {{0, u"PROCESS 7 SET 203"}, {0, u"SET 204"}, {7, u"SET 205 DESC SET 206"}},
                 {},
                 {{203, 0}, {204, 0}, {205, 255}, {206, 0}, {1014, 255}}},
        FlowCase{"NotDoneLeavesFlag1015Clear", {{0, u"SET 201 NOTDONE SET 203"}, {0, u"SET 202"}}, {},
                 {{1015, 0}, {201, 255}, {202, 0}, {203, 0}}},
        FlowCase{"EmptyCodeFirstEndsTheEntry", {{0, u"#130 224 201"}, {0, u"SET 202"}}, {}, {{201, 0}, {202, 255}}},
        FlowCase{"EmptyCodeKeepsTheLastResult", {{0, u"#113 5 130 224 203"}}, {}, {{203, 255}}},
        FlowCase{"Codes200And295RunNothing", {{0, u"#200 295"}}, {{1015, 0}}, {{1015, 0}}},
        FlowCase{"Codes200And295LetTheEntryGoOn", {{0, u"#200 295 224 201"}}, {}, {{201, 255}}},
        FlowCase{"OkInACalledTableThenProcessInTheCaller",
                 {{0, u"PROCESS 7 PROCESS 8 SET 201"}, {7, u"OK"}, {8, u"SET 202"}}, {}, {{201, 255}, {202, 255}}},
        FlowCase{"ProcessToAMissingTableReturns", {{0, u"PROCESS 250 SET 201"}}, {}, {{201, 255}}},
        FlowCase{"ProcessToAnEmptyTableReturns", {{0, u"PROCESS 3 SET 201"}, {5, u"DONE"}}, {}, {{201, 255}}}),
    [](const ::testing::TestParamInfo<FlowCase> &info) { return std::string(info.param.name); });

TEST_F(EngineInterpreterTest, TheStartPositionAppliesToTheStartEntryOnly)
{
    AdventureFixture f = base();
    f.entry(0, 255, 255, u"SET 201"_s);
    f.entry(0, 255, 255, u"SET 202 SET 203"_s);
    f.entry(0, 255, 255, u"SET 204 SET 205"_s);
    ASSERT_TRUE(load(f));
    // An entry's condact numbers start at position 4, so in entry 1 SET 202 takes positions 4 and
    // 5 and SET 203 starts at 6. Entry 2 has to begin at 4 again: if the 6 carried over, flag 204
    // would stay 0.
    run(0, 1, 6);
    EXPECT_EQ(flag(201), 0);
    EXPECT_EQ(flag(202), 0);
    EXPECT_EQ(flag(203), 255);
    EXPECT_EQ(flag(204), 255);
    EXPECT_EQ(flag(205), 255);
}

TEST_F(EngineInterpreterTest, ProcessChainsUpTo200DeepRunAndDeeperEndTheTurnWithAReport)
{
    // Tables 0 to depth - 1 each call the next one, so depth counts the nested calls, not the
    // tables. With 200 the last table is reached and sets flag 201; with 201 the last call is
    // refused.
    for (int depth : {200, 201}) {
        AdventureFixture f = base();
        for (int t = 0; t < depth; ++t)
            f.entry(t, 255, 255, u"PROCESS "_s + QString::number(t + 1));
        f.entry(depth, 255, 255, u"SET 201"_s);
        ASSERT_TRUE(load(f));
        // The expected report has to be announced before the run that causes it.
        if (depth > 200)
            prompts().expectMessage(u"goes deeper than 200 nested process tables"_s);
        run(0);
        EXPECT_EQ(flag(201), depth > 200 ? 0 : 255) << depth;
        EXPECT_EQ(s().intCallDepth, -1);
        EXPECT_FALSE(engine.busy());
        prompts().verifyAllMet();
    }
}

TEST_F(EngineInterpreterTest, ANumberOutsideTheStoresIsReportedWithItsPlace)
{
    AdventureFixture f = base();
    // SET 7 fills positions 4 and 5, so LET stands at 6. The report gives the place of the
    // condact's code, not that of the bad parameter, and what ran before the error stays done:
    // flag 7 keeps its 255.
    f.entry(0, 255, 255, u"SET 7 LET 5000 1"_s);
    ASSERT_TRUE(load(f));
    prompts().expectMessage(u"Flag 5000 does not exist in this adventure (process table 0, entry 0, position 6)"_s);
    run(0);
    EXPECT_EQ(flag(7), 255);
    EXPECT_FALSE(engine.busy());
}

// The entry is named by the number the author sees (its CaNum), not by its
// place among the table's entries.
TEST_F(EngineInterpreterTest, AnErrorNamesTheEntryByItsNumber)
{
    AdventureFixture f = base();
    // These two entries take the numbers 0 and 1, so the failing one is number 2 although it is
    // the first in table 0.
    f.entry(1, 255, 255, u"SET 200"_s);
    f.entry(1, 255, 255, u"SET 201"_s);
    f.entry(0, 255, 255, u"SET 7 SYSMESS 400"_s);
    ASSERT_TRUE(load(f));
    prompts().expectMessage(u"System message 400 does not exist in this adventure (process table 0, entry 2, "_s
                            u"position 6)"_s);
    run(0);
    prompts().verifyAllMet();
}

TEST_F(EngineInterpreterTest, YesNoRecordsItsResumePointAndResumesThereWithTheAnswer)
{
    for (const QString &answer : {u"YES"_s, u"NO"_s, QString()}) {
        AdventureFixture f = base();
        // Three entries in front put the question in entry 3, so a resume point that wrongly
        // stayed at 0 would show.
        for (int e = 0; e < 3; ++e)
            f.entry(0, 255, 255, u"SET "_s + QString::number(200 + e));
        // ZERO 5 takes positions 4 and 5, NEWTEXT 6 and YESNO 7. The recorded position 7 is that
        // of YESNO itself, which therefore runs again on the second run and finds the answer.
        f.entry(0, 255, 255, u"ZERO 5 NEWTEXT YESNO 20 SET 211"_s);
        f.entry(0, 255, 255, u"SET 204"_s);
        ASSERT_TRUE(load(f));
        run(0);
        EXPECT_EQ(host.take(), u"\nAre you sure?"_s);
        // Flag 1017 is not 0 while the question waits for its answer, and flag 1000 stays 0 until
        // there is one: then 2 for yes, 1 for anything else.
        EXPECT_NE(flag(1017), 0);
        EXPECT_EQ(flag(1000), 0);
        EXPECT_EQ(flag(211), 0);
        EXPECT_EQ(flag(204), 0);
        EXPECT_EQ(s().intSkipToProcNum, 0);
        EXPECT_EQ(s().intEntryNo, 3);
        EXPECT_EQ(s().intCANo, 7);

        // Cleared so that a second run starting at the top of the table, instead of at the
        // question, would set them again.
        for (int e = 0; e < 3; ++e)
            setFlag(200 + e, 0);
        s().strAnswer = answer;
        run(s().intSkipToProcNum, s().intEntryNo, s().intCANo);
        // An empty answer counts as a no.
        const bool yes = answer == u"YES"_s;
        EXPECT_EQ(flag(1017), 0);
        EXPECT_EQ(flag(1000), yes ? 2 : 1) << answer.toStdString();
        EXPECT_EQ(flag(33), 0);
        EXPECT_EQ(flag(211), yes ? 255 : 0);
        // A no fails just the question's entry; the next entry runs after either answer.
        EXPECT_EQ(flag(204), 255);
        EXPECT_EQ(flag(200), 0);
        // The resume point is used up, so a later run does not start in the middle of the table.
        EXPECT_EQ(s().intEntryNo, -1);
        EXPECT_EQ(s().intCANo, -1);
    }
}

TEST_F(EngineInterpreterTest, QuitAnsweredWithoutAYesDropsTheLineAndEndsTheTable)
{
    AdventureFixture f = base();
    f.entry(0, 255, 255, u"QUIT SET 201"_s);
    f.entry(0, 255, 255, u"SET 202"_s);
    ASSERT_TRUE(load(f));
    run(0);
    EXPECT_EQ(host.take(), u"\n[SM12]"_s);
    s().strAnswer = u"NEVER"_s;
    s().EngineInputLine = u"GET LAMP"_s;
    // Without a yes, QUIT ends the whole table, so even the next entry does not run; YESNO would
    // let it. The waiting input, GET LAMP, is thrown away as well.
    run(0, s().intEntryNo, s().intCANo);
    EXPECT_EQ(flag(201), 0);
    EXPECT_EQ(flag(202), 0);
    EXPECT_TRUE(s().EngineInputLine.isEmpty());

    // The question is asked anew from the top of the table, and this time a single Y is enough for
    // a yes.
    run(0);
    s().strAnswer = u"Y"_s;
    run(0, s().intEntryNo, s().intCANo);
    EXPECT_EQ(flag(201), 255);
    EXPECT_EQ(flag(202), 255);
}

} // namespace
} // namespace orvix::test
