// Conditions, flag and value actions, and the bit and hexadecimal helpers.

#include "EngineTestSupport.h"

#include "engine/BitHelpers.h"

#include "core/CoreState.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {
namespace {

// Calls the engine's conditions and flag actions directly on a loaded adventure, without running a
// process table, and checks the bit and hexadecimal helpers on plain values. The fixture's
// adventure puts its four objects in four kinds of place. Tests set flags, call one action or
// condition and read the result back from the shared engine state, which starts afresh for each
// fixture test.
class EngineConditionsTest : public GameTest
{
protected:
    void SetUp() override
    {
        // Must come first: it resets the engine state and attaches the host, and load() below
        // relies on both.
        GameTest::SetUp();
        AdventureFixture f;
        for (int n = 0; n <= 12; ++n)
            f.location(n, u"Room"_s);
        // The last argument is the starting place: 254 is carried, 253 worn, 252 not created, and
        // a small number is a location, so object 2 lies in location 12.
        f.object(0, u"A lamp."_s, 254);
        f.object(1, u"A coat."_s, 253);
        f.object(2, u"A box."_s, 12);
        f.object(3, u"A ghost."_s, 252);
        ASSERT_TRUE(load(f));
    }
};

TEST_F(EngineConditionsTest, WhereThePlayerAndTheObjectsAre)
{
    // Flag 38 is the player's location, which the AT family compares. ATGT and ATLT are strict: at
    // 5 both are false for 5, while ATGT(4) holds.
    setFlag(38, 5);
    EXPECT_TRUE(engine.AT(5));
    EXPECT_FALSE(engine.NOTAT(5));
    EXPECT_FALSE(engine.ATGT(5));
    EXPECT_FALSE(engine.ATLT(5));
    EXPECT_TRUE(engine.ATGT(4));

    // Carried object 0.
    EXPECT_TRUE(engine.PRESENT(0));
    EXPECT_FALSE(engine.ABSENT(0));
    EXPECT_TRUE(engine.CARRIED(0));
    EXPECT_FALSE(engine.WORN(0));
    EXPECT_TRUE(engine.ISAT(0, 254));
    // Place 255 means wherever the player is. A carried object is PRESENT but does not lie at that
    // location, so this is false.
    EXPECT_FALSE(engine.ISAT(0, 255));
    // Worn object 1.
    EXPECT_TRUE(engine.WORN(1));
    EXPECT_TRUE(engine.PRESENT(1));
    // Worn and carried exclude each other, though PRESENT accepts both.
    EXPECT_TRUE(engine.NOTCARR(1));
    // Object 2 at location 12: HERE follows flag 38.
    EXPECT_TRUE(engine.ABSENT(2));
    setFlag(38, 12);
    EXPECT_TRUE(engine.ISAT(2, 255));
    EXPECT_TRUE(engine.ISAT(2, 12));
    EXPECT_TRUE(engine.PRESENT(2));
    setFlag(38, 3);
    EXPECT_FALSE(engine.ISAT(2, 255));
    EXPECT_TRUE(engine.ISAT(2, 12));
    EXPECT_TRUE(engine.ISNOTAT(2, 255));
    // Not created.
    EXPECT_TRUE(engine.ISAT(3, 252));
}

TEST_F(EngineConditionsTest, FlagsWordsChanceAndTimeout)
{
    // Read as an unsigned 16-bit value, -1 would be 65535 and GT(100, 3) would hold.
    setFlag(100, -1);
    EXPECT_FALSE(engine.GT(100, 3)); // signed comparison
    EXPECT_TRUE(engine.LT(100, 0));
    EXPECT_TRUE(engine.EQ(100, -1));
    EXPECT_TRUE(engine.NOTZERO(100));
    setFlag(101, -1);
    EXPECT_TRUE(engine.SAME(100, 101));
    EXPECT_FALSE(engine.NOTSAME(100, 101));

    struct WordCase
    {
        int flagValue, w;
        bool expected;
    };
    // Asking for 255 matches a flag holding 255 or 0 but not 7, so 255 stands for "no word" and is
    // not a wildcard.
    for (const WordCase &c : {WordCase{255, 255, true}, WordCase{0, 255, true}, WordCase{7, 7, true},
                              WordCase{255, 7, false}, WordCase{7, 255, false}}) {
        setFlag(35, c.flagValue);
        EXPECT_EQ(engine.WordCondition(35, c.w), c.expected) << c.flagValue << " " << c.w;
    }

    core::setRandomStart(7);
    for (int i = 0; i < 50; ++i) {
        EXPECT_TRUE(engine.CHANCE(100));
        EXPECT_FALSE(engine.CHANCE(0));
    }
    // A nonzero flag 49 is not enough: 128 reports a timeout and 1 does not.
    setFlag(49, 128);
    EXPECT_TRUE(engine.TIMEOUT());
    setFlag(49, 1);
    EXPECT_FALSE(engine.TIMEOUT());
}

// Every flag with a step takes it, wherever it stands among the flags
// without one, the last flags included; no other flag changes.
TEST_F(EngineConditionsTest, AutomaticStepsReachEveryFlagWithAStep)
{
    const int last = s().F - 1;
    // Zeroing the steps first leaves only the flags in the table below free to move.
    s().intAutoFlags.assign(size_t(s().F), 0);
    struct Case
    {
        // The two results are cumulative, as DoAutoFlags(false) runs first and DoAutoFlags(true)
        // after it. Flag 3 with step -1 goes from 5 to 4 and stays there; flag 16 with step 4
        // ignores the first call and goes from 7 to 8 on the second. Flag 15 shows that a count
        // down stops at 0.
        int flag, step, before, afterTurn, afterDescription;
    };
    const Case cases[] = {
        {3, -1, 5, 4, 4},  {9, 1, 0, 1, 1},         {15, -1, 0, 0, 0},       {16, 4, 7, 7, 8},
        {23, -1, 2, 1, 1}, {32, 1, 0, 1, 1},        {last - 9, 1, 0, 1, 1},  {last - 1, -1, 3, 2, 2},
        {last, -1, 1, 0, 0},
    };
    for (const Case &c : cases) {
        s().intAutoFlags[size_t(c.flag)] = int16_t(c.step);
        setFlag(c.flag, c.before);
    }
    // Taken after the starting values are set. The loop below replaces the stepped flags with
    // their expected results, so the final comparison also catches a change to a flag that has no
    // step.
    std::vector<int16_t> others(s().intFlags.begin(), s().intFlags.begin() + s().F);
    engine.DoAutoFlags(false);
    for (const Case &c : cases)
        EXPECT_EQ(flag(c.flag), c.afterTurn) << c.flag;
    engine.DoAutoFlags(true);
    for (const Case &c : cases) {
        EXPECT_EQ(flag(c.flag), c.afterDescription) << c.flag;
        others[size_t(c.flag)] = int16_t(c.afterDescription);
    }
    EXPECT_TRUE(std::equal(others.begin(), others.end(), s().intFlags.begin()));
}

TEST_F(EngineConditionsTest, FlagActionsKeepTheirResultsBetween0And999)
{
    engine.LET(7, 1200);
    EXPECT_EQ(flag(7), 1200); // LET has no limit
    engine.PLUS(7, 0);
    EXPECT_EQ(flag(7), 999);

    // 32700 + 100 is 32800, above the 16-bit maximum of 32767, so the sum needs a wider type
    // before it is limited. The subtraction below passes the lower end in the same way.
    engine.LET(8, 32700);
    engine.PLUS(8, 100); // no 16-bit overflow
    EXPECT_EQ(flag(8), 999);
    engine.LET(8, -32700);
    engine.MINUS(8, 100);
    EXPECT_EQ(flag(8), 0);

    engine.LET(9, 995);
    engine.PLUS(9, 10);
    EXPECT_EQ(flag(9), 999);
    engine.LET(9, 4);
    engine.MINUS(9, 10);
    EXPECT_EQ(flag(9), 0);

    engine.LET(3, 600);
    engine.LET(4, 500);
    // The first flag is added into the second: 600 + 500 = 1100 is held at 999, and the source
    // keeps its 600.
    engine.ADD(3, 4);
    EXPECT_EQ(flag(4), 999);
    EXPECT_EQ(flag(3), 600);
    engine.LET(5, 30);
    // Source and target may be the same flag: 30 + 30 gives 60, then 60 - 60 gives 0.
    engine.ADD(5, 5);
    EXPECT_EQ(flag(5), 60);
    engine.SUB(5, 5);
    EXPECT_EQ(flag(5), 0);

    engine.LET(10, -5);
    // Copying applies no limit, so -5 survives. The last argument of the longer call selects the
    // slot that receives the copy.
    engine.COPYFF(10, 11);
    EXPECT_EQ(flag(11), -5);
    engine.COPYFF(10, 12, 0, 3);
    EXPECT_EQ(s().flag(12, 3), -5);

    engine.SET(1015);
    EXPECT_EQ(flag(1015), 255);
    engine.CLEAR(1015);
    EXPECT_EQ(flag(1015), 0);
    engine.PLUS(1012, 5000);
    EXPECT_EQ(flag(1012), 999);

    for (int i = 0; i < 100; ++i) {
        engine.RANDOM(20);
        EXPECT_GE(flag(20), 1);
        EXPECT_LE(flag(20), 100);
    }
}

TEST(EngineBitHelpersTest, BinaryAndHexadecimal)
{
    using namespace engine;
    EXPECT_EQ(ByteToBinary(5), u"00000101"_s);
    EXPECT_EQ(ByteToBinary(128), u"10000000"_s);
    // Values outside a byte go to the nearest end: 300 is shown as 255 and -3 as 0.
    EXPECT_EQ(ByteToBinary(300), u"11111111"_s);
    EXPECT_EQ(ByteToBinary(-3), u"00000000"_s);
    EXPECT_TRUE(IsBitSet(128, 7));
    EXPECT_FALSE(IsBitSet(128, 0));
    EXPECT_TRUE(IsBitSet(300, 3));
    // Bits are numbered 0 to 7; a number outside that range answers false.
    EXPECT_FALSE(IsBitSet(255, 8));
    EXPECT_FALSE(IsBitSet(255, -1));
    // The second argument is the least number of digits: an empty string padded to two gives 00,
    // while eight bits asked for as one digit still give FF.
    EXPECT_EQ(BinaryToHex(u"00011111"_s, 2), u"&h1F"_s);
    EXPECT_EQ(BinaryToHex(u"1010"_s, 1), u"&hA"_s);
    EXPECT_EQ(BinaryToHex(QString(), 2), u"&h00"_s);
    EXPECT_EQ(BinaryToHex(u"11111111"_s, 1), u"&hFF"_s); // never cut, never endless
    EXPECT_EQ(ByteToHex(10, 2), u"0A"_s);
}

} // namespace
} // namespace orvix::test
