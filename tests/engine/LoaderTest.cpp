// Loading an adventure into the engine stores: sizes, order, start state, and
// the refusal of databases that break the numbering rules.

#include "EngineTestSupport.h"

#include "core/CoreState.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {
namespace {

// A playable adventure that the tests alter in one respect at a time. Many expected numbers below
// depend on its counts, so adding a row here can change them.
AdventureFixture smallAdventure(const QString &type = u"ORV"_s)
{
    AdventureFixture f(type);
    for (int n = 0; n <= 12; ++n)
        f.location(n, u"Room "_s + QString::number(n));
    // Exits are pairs of a direction word and the location it leads to. These ten numbers are the
    // longest list and give X its value of 10.
    f.locations[7].exits = u"2 5 3 7 4 1 5 2 6 3"_s;
    f.locations[3].exits = u"2 5 3 7"_s;
    // Location 254 means carried, so objects 2 and 5 make the count of carried objects in flag 1
    // start at 2.
    for (int n = 0; n <= 9; ++n)
        f.object(n, u"A thing "_s + QString::number(n) + u'.', (n == 2 || n == 5) ? 254 : 1);
    f.message(0, u"Hello."_s).message(1, u"Bye."_s);
    // The entries of table 3 are given in the reverse of the order they must have after loading:
    // 10 2, 10 14, 20 255. With the one in table 0 there are four, numbered 0 to 3, so an entry
    // added by a test is number 4.
    f.entry(3, 20, 255, u"PLUS 100 1"_s);
    f.entry(3, 10, 14, u"PLUS 101 1"_s);
    f.entry(3, 10, 2, u"PLUS 102 1"_s);
    f.entry(0, 255, 255, u"DONE"_s);
    f.setting(u"maxobj"_s, 7).setting(u"maxweight"_s, 33);
    return f;
}

class EngineLoaderTest : public GameTest
{
protected:
    // Writes the fixture, changes its database with `sql` (values the
    // fixture's own columns would not take), and loads it.
    bool loadChanged(const AdventureFixture &f, const QStringList &sql)
    {
        // The order matters: the statements need the written database, and the load has to come
        // after them to see the changed values.
        if (!writeFixture(f))
            return false;
        for (const QString &statement : sql)
            core::AdventureConnection().execute(statement);
        const bool loaded = engine.loadOnly();
        // Takes away what loading printed, so that it does not mix with output a test looks at
        // later.
        host.take();
        return loaded;
    }
};

TEST_F(EngineLoaderTest, FillsTheStoresAndTheStartState)
{
    ASSERT_TRUE(load(smallAdventure()));
    // O counts the objects, while L is the highest location number: 12 for the thirteen locations
    // 0 to 12. The rows for locations number L + 2, hence 14.
    EXPECT_EQ(s().F, 1025);
    EXPECT_EQ(s().O, 10);
    EXPECT_EQ(flag(1), 2); // objects 2 and 5 are carried
    EXPECT_EQ(s().object(5, 0), 254);
    EXPECT_EQ(s().L, 12);
    EXPECT_EQ(s().X, 10);
    EXPECT_EQ(s().locationRows(), 14);
    EXPECT_EQ(s().exitItems(), 13);
    // Item 1 of a location's row is how many exit numbers follow, and the numbers start at item 2.
    // Item 0 tells whether the place was visited.
    const int expected[] = {4, 2, 5, 3, 7};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s().exitItem(3, i + 1), expected[i]) << "item " << i + 1;
    EXPECT_EQ(s().exitItem(3, 0), 0); // not visited

    // Process table 3 in the order verb, noun, entry key; item 0 the last entry.
    EXPECT_EQ(s().entryCount(3), 3);
    const int order[][2] = {{10, 2}, {10, 14}, {20, 255}};
    for (int e = 0; e < 3; ++e) {
        // Item 0 gives the index of the table's last entry, whichever entry is asked, so three
        // entries give 2 and the single entry of table 0 gives 0.
        EXPECT_EQ(s().processItem(3, e, 0), 2);
        EXPECT_EQ(s().processItem(3, e, 1), order[e][0]);
        EXPECT_EQ(s().processItem(3, e, 2), order[e][1]);
    }
    EXPECT_EQ(s().processItem(0, 0, 0), 0);
    // Tables 1 and 2 have no entries but lie below table 3, so they must be there and count as
    // empty.
    for (int p = 1; p <= 2; ++p)
        EXPECT_EQ(s().entryCount(p), 0);

    EXPECT_EQ(flag(1012), 12);
    for (int f : {33, 34, 35, 36, 43, 44, 45, 46, 47})
        EXPECT_EQ(flag(f), 255) << "flag " << f;
    for (int f : {38, 39, 40, 41, 42})
        EXPECT_EQ(flag(f), 0) << "flag " << f;
    // The limits from the adventure's settings: maxobj goes to flag 37 and maxweight to flag 52.
    EXPECT_EQ(flag(37), 7);
    EXPECT_EQ(flag(52), 33);
    EXPECT_NE(flag(1014), 0);
    EXPECT_EQ(s().intAutoFlags[2], -4);
    EXPECT_EQ(s().intAutoFlags[10], -3);
    EXPECT_EQ(s().intCallDepth, -1);
    EXPECT_EQ(s().strMessages.at(1), u"Bye."_s);
    EXPECT_EQ(s().strObjTexts.at(9), u"A thing 9."_s);
    EXPECT_EQ(s().strWordTexts[0], u"Null"_s);
    EXPECT_EQ(core::coreState().AdventureType, u"ORV"_s);
}

// The About page asks for "&amp;" where "&" is meant: the window's caption,
// in Run & Test and in the player, shows "&" (and the letter Œ its tag stands for).
TEST_F(EngineLoaderTest, TheCaptionShowsTheCharactersTheEntitiesStandFor)
{
    AdventureFixture f = smallAdventure();
    f.setting(u"advname"_s, u"Smith &amp; Jones"_s).setting(u"version"_s, u"1.2"_s);
    // The tag's number is a Windows-1252 code: 140 is Œ, which is U+0152 and not the Unicode
    // character 140.
    f.setting(u"author"_s, u"Ann &amp; <#=140>dile"_s);
    ASSERT_TRUE(load(f));
    EXPECT_EQ(host.caption, u"Smith & Jones (Version 1.2) by Ann & \u0152dile"_s);
}

TEST_F(EngineLoaderTest, AnOrvixAdventureLoadsNoTextsButItsPictures)
{
    AdventureFixture f = smallAdventure(u"Orvix"_s);
    f.locations[2].picLoc = u"pics/two.bmp"_s;
    ASSERT_TRUE(load(f));
    // Under this type the text stores stay empty and a text is fetched when it is shown, so code
    // that indexes them directly would find nothing; messageText() works either way.
    EXPECT_TRUE(s().strMessages.empty());
    EXPECT_TRUE(s().strSysMessages.empty());
    EXPECT_TRUE(s().strObjTexts.empty());
    // Of a location's two slots, 0 is the picture and 1 the description. The picture is kept even
    // though the description is not.
    EXPECT_TRUE(s().strLocTexts[2][1].isEmpty());
    EXPECT_EQ(s().strLocTexts[2][0], u"pics/two.bmp"_s);
    EXPECT_EQ(engine.messageText(1), u"Bye."_s); // read when shown
}

TEST_F(EngineLoaderTest, SystemMessagesKeepATagFreeCopy)
{
    AdventureFixture f = smallAdventure();
    f.sysMessage(30, u"<ink=2>Yes<ink>"_s);
    ASSERT_TRUE(load(f));
    // Slot 0 is the message as the author wrote it, tags included; slot 1 is the same text without
    // them.
    EXPECT_EQ(s().strSysMessages[30][0], u"<ink=2>Yes<ink>"_s);
    EXPECT_EQ(s().strSysMessages[30][1], u"Yes"_s);
}

TEST_F(EngineLoaderTest, ConvertsCondactTextOfOlderDatabasesByName)
{
    AdventureFixture f = smallAdventure();
    f.word(9, u"LOUDLY"_s, 1).word(9, u"LOUDLY"_s, 2);
    // Leaves the entries without their numeric form, so the loader has to work it out from the
    // condact text.
    f.numericForm = false;
    f.entry(4, 255, 255, u"ADVERB LOUDLY ISAT 3 CARRIED PLUS 5 2"_s);
    ASSERT_TRUE(load(f));
    // ADVERB LOUDLY becomes 122 9, ISAT 3 CARRIED becomes 111 3 254 and PLUS 5 2 becomes 226 5 2:
    // names of condacts, words and special locations all turn into numbers.
    const int expected[] = {122, 9, 111, 3, 254, 226, 5, 2};
    // Items 0 to 3 of an entry are the table's last entry, the verb, the noun and the count of
    // numbers; the condacts follow from item 4.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(s().processItem(4, 0, 4 + i), expected[i]) << "number " << i;
}

struct Breakage
{
    const char *name;
    // Applied to a fresh smallAdventure(), so the one change is what the loader must refuse.
    std::function<void(AdventureFixture &)> breakIt;
    // A piece of the report, not the whole of it; some of these texts stop before its end.
    const char16_t *message;
};

void PrintTo(const Breakage &c, std::ostream *os)
{
    *os << c.name;
}

class EngineLoaderRefusalTest : public EngineLoaderTest, public ::testing::WithParamInterface<Breakage>
{
};

TEST_P(EngineLoaderRefusalTest, RefusesWithAMessageNamingTableAndNumber)
{
    AdventureFixture f = smallAdventure();
    GetParam().breakIt(f);
    prompts().expectMessage(QString::fromUtf16(GetParam().message));
    EXPECT_FALSE(load(f));
    EXPECT_FALSE(engine.loaded());
}

// Messages 0 and 1 exist, so adding 3 makes 2 the missing one. The parameter count matters because
// an entry is one row of numbers: if PLUS took one parameter where the engine reads two, the next
// code would be read as a parameter.
INSTANTIATE_TEST_SUITE_P(
    Rules, EngineLoaderRefusalTest,
    ::testing::Values(
        Breakage{"MessageGap", [](AdventureFixture &f) { f.messages.insert(3, u"gap"_s); },
                 u"Table Messages cannot be played: message 2 is missing (the numbers must run from 0 to 3"},
        Breakage{"ObjectTwice", [](AdventureFixture &f) { f.object(4, u"again"_s, 1); },
                 u"Table Objects cannot be played: object 4 appears twice"},
        // A gap is named, not the number above it.
        Breakage{"SystemMessageGap", [](AdventureFixture &f) { f.sysMessages.remove(12); },
                 u"Table SystemMessages cannot be played: system message 12 is missing"},
        Breakage{"TooFewFlags", [](AdventureFixture &f) { f.flagCount = 300; },
                 u"Table Flags cannot be played: it must hold the flags 0 to 1018"},
        Breakage{"ProcessTable257", [](AdventureFixture &f) { f.entry(257, 255, 255, u"DONE"_s); },
                 u"process table 257 cannot be played"},
        Breakage{"CodeWithoutRow",
                 [](AdventureFixture &f) {
                     // 299 stands where a code is expected; the same number as a parameter would
                     // not be looked up in CondActs.
                     f.entries.push_back({0, 255, 255, QString(), -1, u"101 3 299 226 5 1"_s});
                 },
                 u"Process table 0, entry 4: condact code 299 has no row in table CondActs"},
        Breakage{"NotANumber",
                 [](AdventureFixture &f) { f.entries.push_back({1, 255, 255, QString(), -1, u"224 x"_s}); },
                 u"NumericCondActs holds \"x\""},
        Breakage{"BadExit", [](AdventureFixture &f) { f.locations[4].exits = u"2 north"_s; },
                 u"Location 4: NumericExits holds \"north\""},
        Breakage{"ParamCountDiffers",
                 [](AdventureFixture &f) { f.extraCondacts.push_back({226, u"PLUS"_s, 1}); },
                 u"Condact PLUS (226) gives 1 parameters, but the engine reads 2"}),
    [](const ::testing::TestParamInfo<Breakage> &info) { return std::string(info.param.name); });

struct BadValue
{
    const char *name;
    // Run on the written database before it is loaded, since the fixture's own fields would not
    // take such values.
    const char16_t *sql;
    const char16_t *message;
};

void PrintTo(const BadValue &c, std::ostream *os)
{
    *os << c.name;
}

class EngineLoaderValueTest : public EngineLoaderTest, public ::testing::WithParamInterface<BadValue>
{
};

TEST_P(EngineLoaderValueTest, RefusesAValueTheStoresCannotHoldNamingTableAndRow)
{
    prompts().expectMessage(QString::fromUtf16(GetParam().message));
    EXPECT_FALSE(loadChanged(smallAdventure(), {QString::fromUtf16(GetParam().sql)}));
    EXPECT_FALSE(engine.loaded());
}

// The stores hold 16-bit numbers. Cut down to 16 bits, the object location 70000 would turn into
// 4464 and look like an ordinary place, so the loader has to refuse it and not convert it.
// 2147483647 is the largest 32-bit number, where adding even 1 overflows. A dropped table has no
// row to name, so its report names the table alone.
INSTANTIATE_TEST_SUITE_P(
    Values, EngineLoaderValueTest,
    ::testing::Values(
        BadValue{"HugeLocationNumber", u"UPDATE locations SET locnum = 2147483647 WHERE locnum = 12",
                 u"Table Locations, location 2147483647: LocNum 2147483647 is outside what the engine can store "
                 "(0 to 32767)"},
        BadValue{"HugeExitCount", u"UPDATE locations SET numexits = 2147483647 WHERE locnum = 3",
                 u"Table Locations, location 3: NumExits 2147483647 is outside"},
        BadValue{"NegativeExitCount", u"UPDATE locations SET numexits = -2 WHERE locnum = 3",
                 u"Table Locations, location 3: NumExits -2 is outside"},
        BadValue{"ObjectLocation", u"UPDATE objects SET objloc = 70000 WHERE objnum = 4",
                 u"Table Objects, object 4: ObjLoc 70000 is outside what the engine can store (-32768 to 32767)"},
        BadValue{"ObjectWeightNotANumber", u"UPDATE objects SET objweight = 'heavy' WHERE objnum = 2",
                 u"Table Objects, object 2: ObjWeight heavy is outside"},
        BadValue{"HugeCondactCode", u"UPDATE condacts SET canum = 2147483647 WHERE canum = 226",
                 u"Table CondActs: Condact PLUS (2147483647): CaNum 2147483647 is outside"},
        BadValue{"EntryCount", u"UPDATE processtables SET numcas = 70000 WHERE estype = 0",
                 u"Table ProcessTables: Process table 0, entry 0 (key"},
        BadValue{"EntryVerb", u"UPDATE processtables SET w1num = -40000 WHERE estype = 3 AND w1num = 20",
                 u": W1Num -40000 is outside"},
        BadValue{"HugeProcessTable", u"UPDATE processtables SET estype = 2147483647 WHERE estype = 0",
                 u"Table ProcessTables: process table 2147483647 cannot be played"},
        BadValue{"MaxObj", u"UPDATE adventure SET maxobj = 99999",
                 u"Table Adventure: MaxObj 99999 is outside"},
        BadValue{"MissingTable", u"DROP TABLE objects",
                 u"Table Objects of the adventure cannot be read (a field is missing or the file is damaged), "
                 "so the adventure cannot be played."}),
    [](const ::testing::TestParamInfo<BadValue> &info) { return std::string(info.param.name); });

TEST_F(EngineLoaderTest, StoresGrowWithTheRowsThatExist)
{
    // The highest location number and a long exit count on one location,
    // with a few exits: the stores stay small.
    AdventureFixture f = smallAdventure();
    // Unlike messages, locations may have gaps: after this change nothing lies between 11 and
    // 32767, and the load still succeeds.
    ASSERT_TRUE(loadChanged(f, {u"UPDATE locations SET locnum = 32767 WHERE locnum = 12"_s,
                                u"UPDATE locations SET numexits = 30000 WHERE locnum = 3"_s,
                                u"UPDATE processtables SET numcas = 30000 WHERE estype = 0"_s}));
    EXPECT_EQ(s().L, 32767);
    EXPECT_EQ(s().X, 30000);
    // One row for each location number from 0 to 32767 and one more, for every history slot.
    EXPECT_EQ(s().intExits.size(), size_t(engine::HistorySlots) * 32769);
    // A full grid of 32769 rows by 30003 items would need about 983 million numbers. The limit
    // allows one number per row and 100 more, so storage has to follow the exits that exist, not
    // the counts the rows claim.
    EXPECT_LT(s().exitNumbers.size(), size_t(32769 + 100));
    EXPECT_LT(s().processItems.size(), size_t(100));
    // Items past the numbers a row holds read 0, as before.
    EXPECT_EQ(s().exitItem(3, 1), 30000);
    EXPECT_EQ(s().exitItem(3, 2), 2);
    EXPECT_EQ(s().exitItem(3, 29999), 0);
    // Item 3 is the entry's count of numbers, again as claimed, although the entry holds far
    // fewer.
    EXPECT_EQ(s().processItem(0, 0, 3), 30000);
    EXPECT_EQ(s().processItem(0, 0, 5000), 0);
    EXPECT_TRUE(s().locationExists(32767));
    EXPECT_FALSE(s().locationExists(12));
}

TEST_F(EngineLoaderTest, ARefusedLoadLeavesThePlayingGameAsItWas)
{
    ASSERT_TRUE(load(smallAdventure()));
    // A value that loading does not produce, so it is still there only if the refused load left
    // the flags alone.
    setFlag(100, 77);
    AdventureFixture broken = smallAdventure();
    broken.messages.insert(5, u"gap"_s);
    prompts().expectMessage(u"Table Messages"_s);
    EXPECT_FALSE(load(broken));
    EXPECT_EQ(flag(100), 77);
    // The broken adventure has three messages, so a count taken over before the check failed would
    // show here. The loader must finish its checks before it replaces the stores.
    EXPECT_EQ(s().M, 2);
}

} // namespace
} // namespace orvix::test
