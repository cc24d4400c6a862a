// The object actions, their refusals and their bookkeeping of flag 1.

#include "EngineTestSupport.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {
namespace {

// Rooms 0-5 with the player in room 1; a lamp and a box here, a small box in
// the box and a coin in the small box; a worn coat; a carried rusty key and
// hat; a stone elsewhere.
AdventureFixture world(const QString &type)
{
    AdventureFixture f(type);
    for (int n = 0; n <= 5; ++n)
        f.location(n, u"Room "_s + QString::number(n));
    f.word(50, u"LAMP"_s, 2).word(51, u"COAT"_s, 2).word(52, u"BOX"_s, 2).word(53, u"COIN"_s, 2);
    f.word(54, u"KEY"_s, 2).word(55, u"STONE"_s, 2).word(56, u"HAT"_s, 2).word(57, u"ROPE"_s, 2);
    f.word(60, u"RUSTY"_s, 3).word(61, u"GREEN"_s, 3);
    f.object(0, u"A lamp."_s, 1, 1, 0, 50);
    f.object(1, u"A coat."_s, 253, 2, 2, 51);
    f.object(2, u"A box."_s, 1, 2, 1, 52);
    f.object(3, u"A small box."_s, 2, 3, 1, 52);
    f.object(4, u"A coin."_s, 3, 4, 0, 53);
    f.object(5, u"A rusty key."_s, 254, 1, 0, 54, 60);
    f.object(6, u"A stone."_s, 4, 10, 0, 55);
    f.object(7, u"A hat."_s, 254, 1, 2, 56);
    return f;
}

struct ObjectCase
{
    const char *name;
    const char16_t *type;
    const char16_t *condacts;
    std::vector<std::pair<int, int>> before;
    const char16_t *output;
    std::vector<std::pair<int, int>> flags;   // flag, value after
    std::vector<std::pair<int, int>> objects; // object, location after
    bool refused;                             // the rest of the line dropped and the entry ended
};

void PrintTo(const ObjectCase &c, std::ostream *os)
{
    *os << c.name;
}

class EngineObjectActionTest : public GameTest, public ::testing::WithParamInterface<ObjectCase>
{
};

TEST_P(EngineObjectActionTest, ActsOrRefusesAsTheRulesSay)
{
    const ObjectCase &c = GetParam();
    AdventureFixture f = world(QString::fromUtf16(c.type));
    f.entry(0, 255, 255, QString::fromUtf16(c.condacts) + u" SET 200"_s);
    ASSERT_TRUE(load(f));
    setFlag(38, 1);
    for (const auto &[fl, v] : c.before)
        setFlag(fl, v);
    s().EngineInputLine = u"REST OF LINE"_s;
    run(0);
    EXPECT_EQ(host.take(), QString::fromUtf16(c.output));
    for (const auto &[fl, v] : c.flags)
        EXPECT_EQ(flag(fl), v) << "flag " << fl;
    for (const auto &[o, loc] : c.objects)
        EXPECT_EQ(s().object(o, 0), loc) << "object " << o;
    EXPECT_EQ(flag(200), c.refused ? 0 : 255);
    EXPECT_EQ(s().EngineInputLine.isEmpty(), c.refused);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EngineObjectActionTest,
    ::testing::Values(
        ObjectCase{"GetWorn", u"ORV", u"GET 1", {}, u"[SM25]", {{51, 1}, {54, 253}}, {{1, 253}}, true},
        ObjectCase{"GetAbsent", u"ORV", u"GET 6", {}, u"[SM26]", {}, {{6, 4}}, true},
        ObjectCase{"GetWhenFull", u"ORV", u"GET 0", {{37, 2}}, u"[SM27]", {{1, 2}}, {{0, 1}}, true},
        ObjectCase{"GetTooHeavy", u"ORV", u"GET 0", {{52, 4}}, u"[SM43]", {{1002, 4}}, {{0, 1}}, true},
        ObjectCase{"Get", u"ORV", u"GET 0", {}, u"[SM36]", {{1, 3}, {51, 0}}, {{0, 254}}, false},
        ObjectCase{"BrennGetIsSilent", u"Brenn", u"GET 0", {{52, 0}}, u"", {{1, 3}}, {{0, 254}}, false},
        ObjectCase{"DropWorn", u"ORV", u"DROP 1", {}, u"[SM24]", {}, {{1, 253}}, true},
        ObjectCase{"BrennDropsWorn", u"Brenn", u"DROP 1", {}, u"", {{1, 2}}, {{1, 1}}, false},
        ObjectCase{"BrennDropWornWhenFull", u"Brenn", u"DROP 1", {{37, 2}}, u"[SM24]", {}, {{1, 253}}, true},
        ObjectCase{"DropWhatIsHere", u"ORV", u"DROP 0", {}, u"[SM49]", {}, {{0, 1}}, true},
        ObjectCase{"BrennDropWhatIsHere", u"Brenn", u"DROP 0", {}, u"[SM28]", {}, {{0, 1}}, true},
        ObjectCase{"Drop", u"ORV", u"DROP 5", {}, u"[SM39]", {{1, 1}}, {{5, 1}}, false},
        ObjectCase{"WearNotWearable", u"ORV", u"WEAR 5", {}, u"[SM40]", {}, {{5, 254}}, true},
        ObjectCase{"BrennWearsAnyCarried", u"Brenn", u"WEAR 5", {}, u"", {{1, 1}}, {{5, 253}}, false},
        ObjectCase{"Wear", u"ORV", u"WEAR 7", {}, u"[SM37]", {{1, 1}, {57, 128}}, {{7, 253}}, false},
        ObjectCase{"RemoveWhenFull", u"ORV", u"REMOVE 1", {{37, 2}}, u"[SM42]", {}, {{1, 253}}, true},
        ObjectCase{"Remove", u"ORV", u"REMOVE 1", {}, u"[SM38]", {{1, 3}}, {{1, 254}}, false},
        ObjectCase{"RemoveCarried", u"ORV", u"REMOVE 5", {}, u"[SM50]", {}, {{5, 254}}, true},
        ObjectCase{"PutInGoesOn", u"ORV", u"PUTIN 5 2", {}, u"[SM44]box[SM51]", {{1, 1}}, {{5, 2}}, false},
        ObjectCase{"TakeOutOfTheWrongContainer", u"ORV", u"TAKEOUT 6 2", {}, u"[SM52]box[SM51]", {}, {{6, 4}},
                   true},
        ObjectCase{"TakeOut", u"ORV", u"TAKEOUT 3 2", {}, u"[SM36]", {{1, 3}}, {{3, 254}}, false},
        ObjectCase{"SwapKeepsTheCarriedCount", u"ORV", u"SWAP 5 0", {}, u"", {{1, 2}, {51, 0}},
                   {{5, 1}, {0, 254}}, false},
        ObjectCase{"PlaceCarriedAgain", u"ORV", u"PLACE 5 254", {}, u"", {{1, 2}}, {{5, 254}}, false},
        ObjectCase{"CreateAtTheCurrentLocation", u"ORV", u"CREATE 6", {}, u"", {}, {{6, 1}}, false},
        ObjectCase{"DropAll", u"ORV", u"DROPALL", {}, u"", {{1, 0}}, {{1, 1}, {5, 1}, {7, 1}}, false},
        // The work flag 1002 receives the weight of a container inside a container.
        ObjectCase{"WeighNestedContainers", u"ORV", u"WEIGH 2 100", {{1002, 77}}, u"", {{100, 9}, {1002, 7}}, {},
                   false},
        ObjectCase{"WeighLeavesTheWorkFlagOtherwise", u"ORV", u"WEIGH 5 100 WEIGH 3 101", {{1002, 77}}, u"",
                   {{100, 1}, {101, 7}, {1002, 77}}, {}, false},
        ObjectCase{"BrennWeighsNothing", u"Brenn", u"WEIGH 2 100", {{100, 7}}, u"", {{100, 0}}, {}, false},
        ObjectCase{"WhatoFindsNothing", u"ORV", u"WHATO", {{34, 99}, {51, 3}, {55, 9}}, u"",
                   {{51, 255}, {54, 0}, {55, 0}, {56, 0}, {57, 0}}, {}, false},
        ObjectCase{"WhatoFindsTheKey", u"ORV", u"WHATO", {{34, 54}, {35, 60}}, u"", {{51, 5}, {54, 254}, {55, 1}},
                   {}, false},
        ObjectCase{"AutoGetOfSomethingElsewhere", u"ORV", u"AUTOG", {{34, 55}, {35, 255}}, u"[SM26]", {},
                   {{6, 4}}, true},
        ObjectCase{"AutoGetOfANounNoObjectHas", u"ORV", u"AUTOG", {{34, 57}, {35, 255}}, u"[SM8]", {}, {}, true},
        ObjectCase{"AutoGetWithAnyAdjective", u"ORV", u"AUTOG", {{34, 50}, {35, 61}}, u"[SM36]", {}, {{0, 254}},
                   false},
        ObjectCase{"AdjectiveMustMatch", u"ORV", u"AUTOD", {{34, 54}, {35, 255}}, u"[SM8]", {}, {{5, 254}}, true},
        ObjectCase{"BrennIgnoresAdjectives", u"Brenn", u"AUTOD", {{34, 54}, {35, 255}}, u"", {}, {{5, 1}}, false},
        ObjectCase{"AutoTakeOutNamesTheContainer", u"ORV", u"AUTOT 2", {{34, 55}, {35, 255}},
                   u"[SM52]box[SM51]", {}, {}, true},
        ObjectCase{"AutoTakeOutFromTheContainer", u"ORV", u"AUTOT 2", {{34, 52}, {35, 255}}, u"[SM36]", {},
                   {{3, 254}}, false}),
    [](const ::testing::TestParamInfo<ObjectCase> &info) { return std::string(info.param.name); });

TEST_F(EngineObjectActionTest, AutomaticActionsNeverTakeAContainerTheSentenceDoesNotName)
{
    AdventureFixture f = world(u"ORV"_s);
    f.objects[2].loc = 0; // the box lies at location 0, where the player is
    f.entry(0, 255, 255, u"AUTOG"_s);
    ASSERT_TRUE(load(f));
    setFlag(38, 0);
    setFlag(34, 57);
    setFlag(35, 255);
    run(0);
    EXPECT_EQ(host.take(), u"[SM8]"_s);
    EXPECT_EQ(s().object(2, 0), 0);
}

TEST_F(EngineObjectActionTest, WeightIsCappedAndAContainerCycleEnds)
{
    AdventureFixture f(u"ORV"_s);
    f.location(0, u"Room"_s);
    f.object(0, u"A anvil."_s, 254, 200);
    f.object(1, u"A sack."_s, 254, 100);
    f.object(2, u"A bag."_s, 3, 2, 1);  // inside the pouch
    f.object(3, u"A pouch."_s, 2, 1, 1); // inside the bag: a cycle
    f.object(4, u"A bin."_s, 4, 0, 1);  // inside itself, weight 0
    f.object(5, u"A crate."_s, 0, 0, 1);
    f.object(6, u"A brick."_s, 5, 5);    // in the crate of weight 0
    f.entry(0, 255, 255, u"WEIGHT 100 WEIGH 0 101 WEIGH 2 102 WEIGH 4 103 WEIGH 5 104"_s);
    ASSERT_TRUE(load(f));
    run(0);
    EXPECT_EQ(flag(100), 255);
    EXPECT_EQ(flag(101), 200);
    EXPECT_EQ(flag(102), 3);
    EXPECT_EQ(flag(103), 0);
    EXPECT_EQ(flag(104), 0);
}

// GET weighs what is carried from a sum kept as objects move: every other
// way an object changes must make it add up again. The player carries a key
// and a hat and wears a coat (4); the box holds the small box and the coin (9).
TEST_F(EngineObjectActionTest, TheCarriedWeightFollowsEveryChange)
{
    struct Case
    {
        const char *name;
        int maxWeight;
        const char16_t *condacts;
        const char16_t *output;
    };
    const Case cases[] = {
        // The stone (10) carried by a flag copy: 4 + 10 + 1 is over 10.
        {"CopiedIntoTheHands", 10, u"WEIGHT 100 COPYFO 101 6 GET 0", u"[SM43]"},
        // The stone put in the carried box: 4 + 9 + 10 + 1 is over 20.
        {"PutInACarriedContainer", 20, u"PLACE 2 254 WEIGHT 100 PLACE 6 2 GET 0", u"[SM43]"},
        // The key swapped with the stone: 1 + 2 + 10 + 1 is over 13.
        {"Swapped", 13, u"WEIGHT 100 SWAP 5 6 GET 0", u"[SM43]"},
        // The key dropped and the hat worn: 3 + 1 fits 4.
        {"DroppedAndWorn", 4, u"WEIGHT 100 DROP 5 WEAR 7 GET 0", u"[SM39][SM37][SM36]"},
        // The small box out of the box and carried: its coin comes along.
        {"TakenOutWithWhatItHolds", 12, u"PLACE 2 254 TAKEOUT 3 2 WEIGHT 100 GET 0", u"[SM36][SM43]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AdventureFixture f = world(u"ORV"_s);
        f.entry(0, 255, 255, QString::fromUtf16(c.condacts));
        ASSERT_TRUE(load(f));
        setFlag(38, 1);
        setFlag(52, c.maxWeight);
        setFlag(101, 254);
        run(0);
        EXPECT_EQ(host.take(), QString::fromUtf16(c.output));
    }
}

// The objects are found by their noun through an index kept while no noun
// or adjective changes.
TEST_F(EngineObjectActionTest, AnObjectIsFoundByTheNounItHasNow)
{
    AdventureFixture f = world(u"ORV"_s);
    f.entry(0, 255, 255, u"AUTOG"_s);
    ASSERT_TRUE(load(f));
    setFlag(38, 1);
    setFlag(34, 57);
    setFlag(35, 255);
    run(0);
    EXPECT_EQ(host.take(), u"[SM8]"_s);
    s().setObject(0, 3, 57); // the lamp is now the rope
    run(0);
    EXPECT_EQ(host.take(), u"[SM36]"_s);
    EXPECT_EQ(s().object(0, 0), 254);
}

// Nouns 0 and 255 sit at the ends of the index's table of nouns, and a noun
// beyond the word numbers (set by the adventure) is looked for all the same.
TEST_F(EngineObjectActionTest, ObjectsAreFoundByNounsAtAndBeyondTheEndsOfTheWords)
{
    for (const int noun : {0, 255, 300, -2}) {
        SCOPED_TRACE(noun);
        AdventureFixture f = world(u"ORV"_s);
        f.entry(0, 255, 255, u"AUTOG"_s);
        ASSERT_TRUE(load(f));
        s().setObject(6, 0, 1); // the stone is here, named by the noun
        s().setObject(6, 3, noun);
        setFlag(38, 1);
        setFlag(34, noun);
        setFlag(35, 255);
        run(0);
        EXPECT_EQ(host.take(), u"[SM36]"_s);
        EXPECT_EQ(s().object(6, 0), 254);
    }
}

TEST_F(EngineObjectActionTest, BrennMarksWearablesByTheirNoun)
{
    AdventureFixture f(u"Brenn"_s);
    f.location(0, u"Room"_s);
    f.object(0, u"A cloak."_s, 254, 1, 0, 200);
    f.object(1, u"A sword."_s, 254, 1, 2, 120);
    f.entry(0, 255, 255, u"COPYOO 0 0 LET 100 57 COPYFF 57 100 COPYOO 1 1"_s);
    ASSERT_TRUE(load(f));
    run(0);
    EXPECT_EQ(flag(100), 128);
    EXPECT_EQ(flag(57), 0);
}

} // namespace
} // namespace orvix::test
