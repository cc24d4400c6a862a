/*
 * Checks the starting state of the print options for a given table: captions, the number box, the
 * three regular options and the word lists. Each test installs an adventure with
 * UsePrintAdventure, then asks PrintOptionsFor for a setup and compares its fields. The order
 * matters, because the setup depends on the adventure that is open at that moment.
 */
#include "PrintAdventure.h"
#include "TestSupport.h"

#include "core/Database.h"
#include "printing/PrintOptions.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::printing;
using namespace orvix::test;

namespace {

class PrintOptionsTest : public ::testing::Test
{
protected:
    void TearDown() override { core::CloseDatabase(); }
};

TEST_F(PrintOptionsTest, OtherProcessTablesOfferTheRangeInUse)
{
    // Tables 0 and 1 do not start the offered range: {0, 3, 4, 7} gives 3-7, and {0, 1, 3} gives a
    // plain 3 because both ends meet. An empty list still offers 2, not a blank box.
    const std::pair<std::vector<int>, QString> cases[] = {
        {{0, 3, 4, 7}, u"3-7"_s}, {{0, 1, 3}, u"3"_s}, {{0, 2}, u"2"_s}, {{}, u"2"_s}};
    for (const auto &[tables, range] : cases) {
        PrintAdventure a;
        a.processTables = tables;
        UsePrintAdventure(a);
        const PrintOptionsSetup s = PrintOptionsFor(6, 4, false);
        EXPECT_EQ(s.txtNum, range);
        EXPECT_TRUE(s.rangeVisible);
        EXPECT_EQ(s.label1, u"Which Tables:"_s);
        EXPECT_EQ(s.caption, u"Print for Other Process Tables"_s);
    }
    // The response table keeps its number in the hidden box.
    const PrintOptionsSetup response = PrintOptionsFor(6, 0, true);
    EXPECT_EQ(response.caption, u"Print Preview Setup for Response (P0) Table"_s);
    EXPECT_FALSE(response.rangeVisible);
    EXPECT_EQ(response.txtNum, u"0"_s);
}

TEST_F(PrintOptionsTest, FlagNotesCountFollowsTheLowestUndescribedFlag)
{
    // The counts fit the distance above 50 rounded up to a multiple of 5, plus 5: flag 64 is 14
    // above, so 15 + 5 = 20. Flag 50 alone gives 195, just as no blank flag does.
    const std::pair<std::vector<int>, int> cases[] = {{{64, 70}, 20}, {{51}, 10}, {{60, 200}, 15}, {{}, 195}, {{50}, 195}};
    for (const auto &[blank, count] : cases) {
        PrintAdventure a;
        a.undescribedFlags = blank;
        UsePrintAdventure(a);
        EXPECT_EQ(DefaultFlagNotesCount(), count);
        const PrintOptionsSetup s = PrintOptionsFor(9, 0, false);
        EXPECT_EQ(s.txtNum, QString::number(count));
        EXPECT_TRUE(s.countWithThirdOption);
        EXPECT_FALSE(s.rangeVisible);
    }
}

TEST_F(PrintOptionsTest, WordListsOfTheSpecialListings)
{
    UsePrintAdventure({});
    const PrintOptionsSetup process = PrintOptionsFor(6, 1, false);
    // Directions (below 14) are verbs too; reserved words are in both lists.
    EXPECT_EQ(process.verbs, (QStringList{u"_"_s, u"O'BRIEN"_s, u"TAKE"_s, u"UP"_s}));
    EXPECT_EQ(process.nouns, (QStringList{u"_"_s, u"LAMP"_s, u"UP"_s}));
    EXPECT_EQ(process.specialCaption, u"Listing of Specific Verb/Noun"_s);

    const PrintOptionsSetup vocabulary = PrintOptionsFor(8, 0, false);
    // For the vocabulary the verb list carries word types instead of words.
    EXPECT_EQ(vocabulary.verbs, (QStringList{u"Adjective"_s, u"Noun"_s, u"Reserved"_s, u"Verb"_s}));
    EXPECT_EQ(vocabulary.regular[2], u"Listing by Word and Type"_s);
}

TEST_F(PrintOptionsTest, CaptionsAndOptionsPerTable)
{
    UsePrintAdventure({});
    const PrintOptionsSetup messages = PrintOptionsFor(2, 0, false);
    EXPECT_EQ(messages.caption, u"Print for Messages Table"_s);
    EXPECT_EQ(messages.tableTitle, u"Message Table Listing"_s);
    EXPECT_EQ(messages.regular, (std::array<QString, 3>{u"Non-Verbose"_s, u"Brief"_s, QString()}));
    // The third option has no caption here, so it has to be disabled too.
    EXPECT_EQ(messages.regularEnabled, (std::array<bool, 3>{true, true, false}));
    EXPECT_FALSE(messages.specialEnabled);

    const PrintOptionsSetup locations = PrintOptionsFor(1, 0, false);
    // Qt shows a doubled ampersand in a caption as one; a single one would mark a shortcut key.
    EXPECT_EQ(locations.specialCaption, u"Showing Conditional Exits && Objects Present (Complete Listing)"_s);

    core::OpenTable(34, u"def"_s);
    core::SlotRecordset(34).moveNext();
    const PrintOptionsSetup pictures = PrintOptionsFor(34, 0, false);
    EXPECT_EQ(pictures.txtNum, u"5"_s);
    EXPECT_EQ(pictures.label2, u"M-N, comma separated list"_s);

    const PrintOptionsSetup unknown = PrintOptionsFor(99, 0, true);
    EXPECT_EQ(unknown.caption, u"Print Preview Setup for "_s);
    // The empty initialiser makes all three values false, so an unknown table number offers no
    // regular option.
    EXPECT_EQ(unknown.regularEnabled, (std::array<bool, 3>{}));
}

TEST_F(PrintOptionsTest, KeypadTemplateOnlyForExactGlyphsAndNeverInPreview)
{
    UsePrintAdventure({});
    EXPECT_TRUE(PrintOptionsFor(33, 0, false).specialEnabled);
    EXPECT_EQ(PrintOptionsFor(33, 0, false).specialCaption, u"Print of KeyPad Template"_s);
    EXPECT_FALSE(PrintOptionsFor(33, 0, true).specialEnabled);

    // Altering the pattern of character 155 alone is enough to withdraw the template.
    core::AdventureConnection().execute(u"UPDATE characters SET charvals='2 2 2 2 2 2 2 2 ' WHERE charnum=155"_s);
    EXPECT_FALSE(KeypadTemplateOffered());
    PrintAdventure plain;
    plain.keypadGlyphs = false;
    UsePrintAdventure(plain);
    EXPECT_FALSE(PrintOptionsFor(33, 0, false).specialEnabled);
}

} // namespace
