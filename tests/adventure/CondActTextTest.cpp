#include "TestDatabase.h"
#include "TestSupport.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "adventure/CondActText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::core;
using namespace orvix::test;

namespace {

// Condacts with each kind of parameter the conversions treat differently:
// locations of maximum 255 and -1, an object, a flag, and words.
class CondActText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::vector<ColumnDef> condacts = {SmallInt(u"CaNum"_s), Text(u"CaName"_s, 10),
                                                 SmallInt(u"CaNumParam"_s), SmallInt(u"CaParam1"_s),
                                                 SmallInt(u"CaMaxVal1"_s), SmallInt(u"CaParam2"_s),
                                                 SmallInt(u"CaMaxVal2"_s)};
        const std::vector<ColumnDef> vocabulary = {SmallInt(u"vocindex"_s), SmallInt(u"vocnum"_s),
                                                   Text(u"Word"_s, 30), SmallInt(u"voctypen"_s)};
        const QString path = CreateTestDatabase(
            tempPath(u"Words.tqx"_s),
            {{u"CondActs"_s, condacts,
              {{101, u"AT"_s, 1, 1, 255, 0, 0}, {209, u"PLACE"_s, 2, 4, -1, 1, 255},
               {220, u"GOTO"_s, 1, 1, -1, 0, 0}, {230, u"SET"_s, 1, 9, 255, 0, 0},
               {121, u"ADJECT1"_s, 1, 8, 0, 0, 0}, {122, u"ADJECT2"_s, 1, 8, 0, 0, 0},
               {123, u"NOUN2"_s, 1, 8, 0, 0, 0}, {265, u"DONE"_s, 0, 0, 0, 0, 0},
               {130, u"NAMED"_s, 1, 8, 0, 0, 0}}},
             {u"Vocabulary"_s, vocabulary,
              {{0, 15, u"RED"_s, 3}, {1, 20, u"LAMP"_s, 2}, {2, 255, u"*"_s, 7}, {3, 40, u"SHIMMERING"_s, 3},
               {4, 41, u"SHIMM"_s, 3}, {5, 42, u"SHIM"_s, 3}, {6, 43, u"IT'S"_s, 3},
               {7, 44, u"\u00dcBERCOAT"_s, 2}}}});
        UseDatabase(path);
        coreState().AdventureType = u"ORV"_s;
    }
    void TearDown() override
    {
        CloseDatabase();
        resetDatabaseState();
    }
};

TEST_F(CondActText, LocationWordsBecomeNumbersOnlyInLocationParameters)
{
    const std::pair<QString, QString> cases[] = {
        {u"PLACE 3 CARRIED"_s, u"PLACE 3 254"_s},
        {u"AT WORN DONE AT NOTCR AT HERE"_s, u"AT 253 DONE AT 252 AT 255"_s},
        {u"PLACE 3 carried"_s, u"PLACE 3 carried"_s},        // upper case only
        {u"PLACE NOTCR 5"_s, u"PLACE NOTCR 5"_s},             // an object parameter
        {u"GOTO HERE"_s, u"GOTO HERE"_s},                     // a location of maximum -1
        {u"SET NOTCR"_s, u"SET NOTCR"_s},                     // a flag
        {u"DONE  AT HERE"_s, u"DONE  AT HERE"_s},             // the empty token ends the walk
        {u"XYZZY AT HERE"_s, u"XYZZY AT HERE"_s},             // so does a name that is no condact
        {u"AT"_s, u"AT"_s},                                   // a missing parameter is left alone
        {u"  at HERE  "_s, u"at 255"_s},                      // names in any case
        {QString(), QString()},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(adventure::LocationWordsToNumbers(text), expected) << text.toStdString();
}

TEST_F(CondActText, NumericFormByTheAdventureTypesWordLength)
{
    struct Case
    {
        QString type;
        QString text;
        QString expected;
    };
    const Case cases[] = {
        {u"ORV"_s, u"AT 5 ADJECT1 RED DONE"_s, u"101 5 121 15 265"_s},
        {u"ORV"_s, u"  at   007\tdone "_s, u"101 007 265"_s},
        {u"ORV"_s, u"NOUN2 *"_s, u"123 255"_s},               // a reserved word fits every word parameter
        {u"ORV"_s, u"ADJECT1 IT'S"_s, u"121 43"_s},
        // A word is the same word as those that are the same in the letters
        // the type reads: the word itself first, else the first of them.
        {u"ORV"_s, u"ADJECT1 SHIMMERING"_s, u"121 40"_s},
        {u"ORV"_s, u"ADJECT1 shimm"_s, u"121 41"_s},
        {u"ORV"_s, u"ADJECT1 SHIMMY"_s, u"121 40"_s},
        {u"Orvix"_s, u"ADJECT1 SHIMM"_s, u"121 41"_s},
        {u"Orvix"_s, u"ADJECT1 SHIMMERING"_s, u"121 40"_s},
        {u"Brenn"_s, u"ADJECT1 SHIM"_s, u"121 42"_s},
        {u"Brenn"_s, u"ADJECT1 SHIMMY"_s, u"121 40"_s},
        {u"Unknwn"_s, u"ADJECT1 SHIMMERING"_s, u"121 40"_s},
        {u"ORV"_s, QString(), QString()},
    };
    for (const Case &c : cases) {
        coreState().AdventureType = c.type;
        bool ok = true;
        QString message;
        EXPECT_EQ(adventure::CondActsToNumeric(c.text, ok, message), c.expected) << c.text.toStdString();
        EXPECT_TRUE(ok);
        EXPECT_TRUE(message.isEmpty());
    }
}

// The one rule for the letters of a word: cut by characters, each letter
// folded to its capital one for one, in the program and in a statement alike.
TEST_F(CondActText, AWordKeepsItsLettersAndIsFoldedOneWay)
{
    using adventure::WordKey;
    const struct
    {
        const char16_t *word;
        int length;
        const char16_t *key;
    } cases[] = {
        {u"\u00fcbercoat", 5, u"\u00dcBERC"},       // übercoat: ÜBERC
        {u"caf\u00e9", 5, u"CAF\u00c9"},
        {u"na\u00efvet\u00e9s", 5, u"NA\u00cfVE"},
        {u"stra\u00dfe", 30, u"STRA\u00dfE"},       // ß stays one letter
        {u"\U0001D49C\u00e6bc", 2, u"\U0001D49C\u00c6"}, // a letter outside the BMP counts once
        {u"headlamp", 0, u"HEADLAMP"},
    };
    for (const auto &c : cases) {
        const QString word = QString::fromUtf16(c.word);
        EXPECT_EQ(WordKey(word, c.length), QString::fromUtf16(c.key)) << word.toStdString();
        // The statement's condition finds the same rows.
        const adventure::WordCondition same = adventure::SameWordCondition(u"?"_s, word, c.length);
        QString sql = same.sql;
        sql.replace(sql.indexOf(u'?'), 1, u"CAST(? AS TEXT)"_s);
        EXPECT_EQ(AdventureConnection().scalar(u"SELECT "_s + sql, QVariantList{QString::fromUtf16(c.key)} + same.values).toInt(), 1)
            << word.toStdString();
    }
    EXPECT_FALSE(adventure::SameWord(u"CAFE"_s, u"CAF\u00c9"_s, 5));
    // A word parameter is found by the same rule.
    bool ok = true;
    QString message;
    EXPECT_EQ(adventure::CondActsToNumeric(u"NOUN2 \u00fcberc"_s, ok, message), u"123 44"_s);
    EXPECT_TRUE(ok) << message.toStdString();
}

TEST_F(CondActText, UnresolvedWordsAreReported)
{
    bool ok = true;
    QString message;
    EXPECT_EQ(adventure::CondActsToNumeric(u"ADJECT1 LAMP ADJECT2 BLUE DONE"_s, ok, message), u"121 122 265"_s);
    EXPECT_FALSE(ok);
    EXPECT_EQ(message, u"word LAMP Type doesn't agree with ADJECT1 and word BLUE Type doesn't agree with ADJECT2"_s);
}

// A word condact outside the five whose word type is known finds no word,
// and a hostile word is only ever a word that is not found.
TEST_F(CondActText, WordsOfUnknownTypeOrHostileWordsAreNotResolved)
{
    const std::pair<QString, QString> cases[] = {
        {u"NAMED *"_s, u"word * Type doesn't agree with NAMED"_s},
        {u"ADJECT1 O'BRIEN"_s, u"word O'BRI Type doesn't agree with ADJECT1"_s},
        {u"NOUN2 '--"_s, u"word '-- Type doesn't agree with NOUN2"_s},
    };
    for (const auto &[text, expected] : cases) {
        bool ok = true;
        QString message;
        adventure::CondActsToNumeric(text, ok, message);
        EXPECT_FALSE(ok) << text.toStdString();
        EXPECT_EQ(message.toStdString(), expected.toStdString());
    }
}

TEST_F(CondActText, TextThatNamesNoCondactOrLacksParametersIsRefused)
{
    for (const QString &text : {u"XYZZY 1"_s, u"AT"_s, u"PLACE 3"_s, u"X'OR'1'='1"_s, u"AT 5 ADJECT1"_s}) {
        bool ok = true;
        QString message;
        EXPECT_THROW(adventure::CondActsToNumeric(text, ok, message), OrvixError) << text.toStdString();
    }
}

} // namespace
