// The sentence parser: the split into sentences, the word rules of both
// systems, pronouns, OOPS and AGAIN.

#include "support/TinyAdventures.h"

#include "EngineTestSupport.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {
namespace {

class EngineParserTest : public GameTest
{
protected:
    // The word flags 33, 34, 35, 36, 43, 44, 45 after parsing `line`.
    std::vector<int> parse(QString &line)
    {
        bool result = false;
        engine.ParsePhrase(line, result);
        std::vector<int> flags;
        for (int f : {33, 34, 35, 36, 43, 44, 45})
            flags.push_back(flag(f));
        lastResult = result;
        return flags;
    }
    bool lastResult = false;
};

TEST_F(EngineParserTest, SentencesSplitAtConjunctionsAndPunctuation)
{
    ASSERT_TRUE(load(TinyOrvAdventure()));
    struct Case
    {
        const char16_t *typed;
        const char16_t *split;
    };
    const Case cases[] = {
        {u"GET LAMP AND LIGHT IT", u"GET LAMP\rLIGHT IT"},
        {u"GET THE LAMP. OPEN DOOR!", u"GET THE LAMP\r OPEN DOOR"},
        {u", GET LAMP", u"\r GET LAMP"},
        {u"AND GET LAMP", u"AND GET LAMP"},
        {u"get lamp and light it", u"get lamp and light it"}, // conjunctions match their letter case
        {u"N THEN S;,", u"N\rS"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(engine.SplitSentences(QString::fromUtf16(c.typed)), QString::fromUtf16(c.split));
}

// The Brenn parser never reads a conjunction, so under the Brenn rules one
// ends no sentence: GET AND LAMP is GET LAMP, as without the word.
// Punctuation still ends one.
TEST_F(EngineParserTest, ABrennGameEndsNoSentenceAtAConjunction)
{
    AdventureFixture f = TinyBrennAdventure();
    f.word(2, u"AND"_s, 5);
    ASSERT_TRUE(load(f));
    EXPECT_EQ(engine.SplitSentences(u"GET AND LAMP. DROP LAMP"_s), u"GET AND LAMP\r DROP LAMP"_s);
    QString line = engine.SplitSentences(u"GET AND LAMP"_s);
    EXPECT_EQ(parse(line), (std::vector<int>{20, 50, 255, 255, 255, 255, 255}));
}

TEST_F(EngineParserTest, OrvRulesFillTheWordFlags)
{
    ASSERT_TRUE(load(TinyOrvAdventure()));
    struct Case
    {
        const char16_t *sentence;
        std::vector<int> flags; // 33 verb, 34 noun, 35 adjective, 36 adverb, 43 prep, 44 noun 2, 45 adjective 2
    };
    const Case cases[] = {
        {u"PUT RED BALL IN BLUE BALL", {30, 51, 60, 255, 70, 51, 61}},
        {u"PUT BALL IN BALL", {30, 51, 255, 255, 70, 255, 255}},
        {u"EXAMINATION", {24, 255, 255, 255, 255, 255, 255}},
        {u"EXAMI", {24, 255, 255, 255, 255, 255, 255}},
        {u"EXAM", {255, 255, 255, 255, 255, 255, 255}},
        {u"LIGHT LIGHT", {23, 55, 255, 255, 255, 255, 255}},
        {u"NORTH", {2, 2, 255, 255, 255, 255, 255}},
        {u"QUICKLY GET THE LAMP", {21, 50, 255, 100, 255, 255, 255}},
        {u"AND GET LAMP", {21, 80, 255, 255, 255, 50, 255}},
        {u"O'BRIEN", {255, 255, 255, 255, 255, 255, 255}},
    };
    for (const Case &c : cases) {
        QString line = QString::fromUtf16(c.sentence);
        EXPECT_EQ(parse(line), c.flags) << QString::fromUtf16(c.sentence).toStdString();
        EXPECT_TRUE(line.isEmpty());
    }
}

// A word keeps its letters beyond A-Z: typed in either case and cut to the
// type's five letters as the vocabulary's words are.
TEST_F(EngineParserTest, WordsWithLettersBeyondAsciiAreFound)
{
    AdventureFixture f = TinyOrvAdventure();
    f.word(56, u"\u00dcBERC"_s, 2);  // ÜBERC, as a reader stores ÜBERCOAT
    f.word(57, u"CAF\u00c9"_s, 2);   // CAFÉ
    f.word(63, u"\u00c5RE"_s, 3);    // ÅRE
    ASSERT_TRUE(load(f));
    const struct
    {
        const char16_t *sentence;
        std::vector<int> flags;
    } cases[] = {
        {u"GET \u00dcBERCOAT", {21, 56, 255, 255, 255, 255, 255}},
        {u"get \u00fcbercoat", {21, 56, 255, 255, 255, 255, 255}},
        {u"TAKE caf\u00e9", {21, 57, 255, 255, 255, 255, 255}},
        {u"GET \u00e5re BALL", {21, 51, 63, 255, 255, 255, 255}},
        {u"GET CAFE", {21, 255, 255, 255, 255, 255, 255}}, // E is not \u00c9
        {u"GET BERCOAT", {21, 255, 255, 255, 255, 255, 255}},
    };
    for (const auto &c : cases) {
        QString line = QString::fromUtf16(c.sentence);
        EXPECT_EQ(parse(line), c.flags) << QString::fromUtf16(c.sentence).toStdString();
    }
}

TEST_F(EngineParserTest, APronounStandsForTheLastNounAbove49)
{
    ASSERT_TRUE(load(TinyOrvAdventure()));
    QString line = u"GET RED BALL\rLIGHT IT"_s;
    parse(line);
    EXPECT_EQ(line, u"LIGHT IT"_s);
    EXPECT_EQ(flag(46), 51);
    EXPECT_EQ(flag(47), 60);
    EXPECT_EQ(parse(line), (std::vector<int>{23, 51, 60, 255, 255, 255, 255}));
    EXPECT_EQ(s().strWordTexts[34 - 33], u"BALL"_s);

    line = u"GET N"_s; // a noun below 50 leaves the referent
    parse(line);
    EXPECT_EQ(flag(46), 51);
}

TEST_F(EngineParserTest, QuotedSpeechStaysInTheLine)
{
    ASSERT_TRUE(load(TinyOrvAdventure()));
    QString line = u"SAY \"GO NORTH\"\rLOOK"_s;
    EXPECT_EQ(parse(line)[0], 31);
    EXPECT_EQ(line, u"\"GO NORTH\"\rLOOK"_s);
    EXPECT_TRUE(lastResult);
}

TEST_F(EngineParserTest, BrennTakesTheFirstTwoWordsOfOneSentence)
{
    ASSERT_TRUE(load(TinyBrennAdventure()));
    QString line = u"GET LAMP AND GO\rDROP LAMP"_s;
    EXPECT_EQ(parse(line), (std::vector<int>{20, 50, 255, 255, 255, 255, 255}));
    EXPECT_TRUE(line.isEmpty());
    line = u"NORTH"_s;
    EXPECT_EQ(parse(line)[0], 2);
    EXPECT_EQ(flag(34), 255);
    line = u"SWORD"_s; // a noun is the verb when it comes first
    EXPECT_EQ(parse(line)[0], 210);
    line = u"GET SWORD"_s;
    parse(line);
    EXPECT_EQ(flag(46), 210); // above 50
}

// A stored word longer than the type reads (an import keeps it whole) is
// found by its first five (ORV) or four (Brenn) letters, as a typed word is;
// a second spelling of the same word adds no second meaning.
TEST_F(EngineParserTest, AStoredWordLongerThanTheTypeReadsIsFoundByItsFirstLetters)
{
    struct Case
    {
        AdventureFixture (*adventure)();
        const char16_t *typed;
        int verb;
        int noun;
    };
    const Case cases[] = {
        {TinyOrvAdventure, u"GET LANTERN", 21, 56},   {TinyOrvAdventure, u"GET LANTE", 21, 56},
        {TinyOrvAdventure, u"LANTERNS", 255, 56},     {TinyOrvAdventure, u"INVENTORY", 25, 255},
        {TinyOrvAdventure, u"LIGHTS LIGHTS", 23, 55}, {TinyBrennAdventure, u"GET TORCH", 20, 52},
        {TinyBrennAdventure, u"TORCHES", 52, 255},    {TinyBrennAdventure, u"INVENTORY", 22, 255},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.typed).toStdString());
        AdventureFixture f = c.adventure();
        if (f.type == u"ORV"_s)
            f.word(56, u"LANTERN"_s, 2).word(25, u"INVENTORY"_s, 0).word(23, u"LIGHTS"_s, 0);
        else
            f.word(52, u"TORCH"_s, 2).word(22, u"INVENTORY"_s, 0);
        ASSERT_TRUE(load(f));
        QString line = QString::fromUtf16(c.typed);
        const std::vector<int> flags = parse(line);
        EXPECT_EQ(flags[0], c.verb);
        EXPECT_EQ(flags[1], c.noun);
    }
    // One row for INVE and INVENTORY.
    EXPECT_EQ(s().vocabulary.byWord.value(u"INVE"_s).size(), 1u);
}

TEST_F(EngineParserTest, TheHistoryKeepsTenPositionsAndOopsGoesBack)
{
    AdventureFixture f = TinyOrvAdventure();
    f.entry(0, u"OOPS"_s, u"LAMP"_s, u"OOPS 2 DONE"_s);
    ASSERT_TRUE(load(f));
    for (int i = 1; i <= 3; ++i) {
        setFlag(200, i * 10);
        QString line = u"GET LAMP"_s;
        parse(line);
    }
    EXPECT_EQ(s().flag(200, 3), 10); // before the first of the three
    EXPECT_EQ(s().flag(200, 1), 30); // before the third
    setFlag(200, 40);
    setFlag(30, 77);
    setFlag(31, 9);
    engine.OOPS(2);
    EXPECT_EQ(flag(200), 20);
    EXPECT_EQ(flag(30), 77);
    EXPECT_EQ(flag(31), 9);
    EXPECT_EQ(host.take(), u"OOPS restored from previous turn 2\n"_s);
}

TEST_F(EngineParserTest, AgainRestoresThePreviousWords)
{
    ASSERT_TRUE(load(TinyOrvAdventure()));
    QString line = u"GET LAMP"_s;
    parse(line);
    line = u"AGAIN"_s;
    parse(line);
    engine.AGAIN();
    EXPECT_EQ(flag(33), 21);
    EXPECT_EQ(flag(34), 50);
    EXPECT_EQ(host.take(), u"Re-executing GET LAMP \n"_s);
}

} // namespace
} // namespace orvix::test
