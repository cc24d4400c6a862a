/*
 * Checks how typed print ranges are turned into a sorted list of numbers, and which message
 * answers each text that cannot be used. Process table texts mostly go straight to
 * ParsePrintRanges; special listings, picture records and line counts go through ValidateTxtNum.
 * Both rewrite the text in place and can fill a list of tables to print. Accepted texts must raise
 * no message, and refused ones must leave that list as it was.
 */
#include "ListingFixture.h"

#include "core/Database.h"
#include "printing/PrintRanges.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::printing;
using namespace orvix::test;

namespace {

// Reduces the print list to its table numbers, checking on the way that new entries belong to set
// 6 and have no pages assigned yet. The checks are non-fatal, so the numbers are still returned
// for comparison.
std::vector<int> listedTables(const std::vector<PrintTableEntry> &tables)
{
    std::vector<int> numbers;
    for (const PrintTableEntry &e : tables) {
        EXPECT_EQ(e.TableNum, 6);
        EXPECT_EQ(e.FirstPage, 0);
        EXPECT_EQ(e.LastPage, 0);
        numbers.push_back(e.ProcNum);
    }
    return numbers;
}

class PrintRangesTest : public ::testing::Test
{
protected:
    // Process tables 0-7 in use, 2 and 6 without entries; 5 picture records.
    void SetUp() override
    {
        ListingAdventure a;
        a.processTables = {0, 0, 1, 3, 4, 5, 7};
        a.pictures = 5;
        UseListingAdventure(a);
    }
    void TearDown() override { core::CloseDatabase(); }

    // A refused text: exactly one message, the list untouched.
    void expectRefused(QString text, const QString &message, const QString &left, bool special = false,
                       int set = 6)
    {
        // Table 99 is a marker outside the fixture's 0-7. If a refusal cleared the list or added
        // to it, the comparison with {99} at the end would fail.
        std::vector<PrintTableEntry> tables = {{6, 99, 0, 0}};
        prompts().expectMessage(message);
        // The shown messages pile up over a whole test, so the count is taken before the call and
        // must grow by exactly one.
        const size_t before = prompts().shown().size();
        const bool ok = set == 6 && !special ? ParsePrintRanges(text, false, &tables)
                                             : ValidateTxtNum(text, set, special, &tables);
        EXPECT_FALSE(ok) << message.toStdString();
        // This one is fatal because the next lines read the last message, which needs a non-empty
        // list.
        ASSERT_EQ(prompts().shown().size(), before + 1) << message.toStdString();
        EXPECT_EQ(prompts().shown().back().text, message);
        EXPECT_EQ(prompts().shown().back().title, u"Error"_s);
        EXPECT_EQ(text, left);
        EXPECT_EQ(listedTables(tables), std::vector<int>{99});
        prompts().verifyAllMet();
    }
};

TEST_F(PrintRangesTest, AcceptedTextsAreNormalised)
{
    // The rewritten text keeps every number in range, while the print list drops tables without
    // entries: ALL becomes 0 to 7, but 2 and 6 are not listed. Overlaps and repeats collapse, so
    // 3,3 prints table 3 once.
    const struct
    {
        QString typed;
        QString normalised;
        std::vector<int> listed;
    } cases[] = {
        {u"ALL"_s, u"0,1,2,3,4,5,6,7"_s, {0, 1, 3, 4, 5, 7}},
        {u"3 - 5 , 1"_s, u"1,3,4,5"_s, {1, 3, 4, 5}},
        {u"1, 3-5"_s, u"1,3,4,5"_s, {1, 3, 4, 5}},
        {u"3,3"_s, u"3"_s, {3}},
        {u"2-7,0-1"_s, u"0,1,2,3,4,5,6,7"_s, {0, 1, 3, 4, 5, 7}},
        // Only tables without entries: accepted, nothing to print.
        {u"2,6"_s, u"2,6"_s, {}},
        {u"\t7\r\n"_s, u"7"_s, {7}},
    };
    for (const auto &c : cases) {
        QString text = c.typed;
        std::vector<PrintTableEntry> tables;
        EXPECT_TRUE(ParsePrintRanges(text, false, &tables)) << c.typed.toStdString();
        EXPECT_EQ(text, c.normalised);
        EXPECT_EQ(listedTables(tables), c.listed) << c.typed.toStdString();
    }
    EXPECT_TRUE(prompts().shown().empty());
}

TEST_F(PrintRangesTest, RefusalsOfProcessTableTexts)
{
    const QString outside = u" is outside range of Process Tables"_s;
    expectRefused(u"   "_s, u"No Process Tables specified to print"_s, QString());
    expectRefused(u"5-3"_s, u"Beginning range > ending range in 5-3"_s, u"5-3"_s);
    expectRefused(u"1,5-3"_s, u"Beginning range > ending range in 5-3"_s, u"1,5-3"_s);
    expectRefused(u"1-2-3"_s, u"too many dashes in a row"_s, u"1-2-3"_s);
    // A bad last part is reported ahead of the surplus dash: x fails as a number here and 9 fails
    // the range below, while 1-2-3, with three valid parts, gets the dash message.
    expectRefused(u"1-2-x"_s, u"x is not numeric"_s, u"1-2-x"_s);
    expectRefused(u"1-2-9"_s, u"9"_s + outside, u"1-2-9"_s);
    // The part after the dash is empty, so the message starts with nothing before its space. The
    // gap between two commas below ends the same way.
    expectRefused(u"3-"_s, u" is not numeric"_s, u"3-"_s);
    expectRefused(u"1,,2"_s, u" is not numeric"_s, u"1,,2"_s);
    expectRefused(u"all"_s, u"all is not numeric"_s, u"all"_s);
    expectRefused(u"2.5"_s, u"Periods, Colons, or SemiColons not allowed"_s, u"2.5"_s);
    expectRefused(u"1;2"_s, u"Periods, Colons, or SemiColons not allowed"_s, u"1;2"_s);
    expectRefused(u"8"_s, u"8"_s + outside, u"8"_s);
    // Too large for a 32-bit int, yet it must be reported as out of range, not wrap round to some
    // valid table.
    expectRefused(u"1,99999999999999"_s, u"99999999999999"_s + outside, u"1,99999999999999"_s);
    // Exponent notation must not slip through as 10.
    expectRefused(u"1e1"_s, u"1e1 is not numeric"_s, u"1e1"_s);
    // The special listing takes one table only; "ALL" is already a range.
    expectRefused(u"ALL"_s, u"Cannot print more than one table when Special Listing is checked"_s,
                  u"0-7"_s, true);
    expectRefused(u"1,2"_s, u"Cannot print more than one table when Special Listing is checked"_s, u"1,2"_s, true);
    QString one = u" 4 "_s;
    EXPECT_TRUE(ValidateTxtNum(one, 6, true));
    EXPECT_EQ(one, u"4"_s);
}

TEST_F(PrintRangesTest, WithoutProcessEntriesNothingIsInRange)
{
    UseListingAdventure({});
    // With no highest table to expand to, ALL stays as typed and gets the message of a blank text.
    expectRefused(u"ALL"_s, u"No Process Tables specified to print"_s, u"ALL"_s);
    expectRefused(u"0"_s, u"0 is outside range of Process Tables"_s, u"0"_s);
}

TEST_F(PrintRangesTest, PictureRecordsWordTheirRefusalsByCase)
{
    std::vector<PrintTableEntry> tables = {{6, 99, 0, 0}};
    QString text = u"4, 0-1"_s;
    EXPECT_TRUE(ValidateTxtNum(text, 34, false, &tables));
    EXPECT_EQ(text, u"0,1,4"_s);
    EXPECT_EQ(listedTables(tables), std::vector<int>{99}) << "the picture list leaves the print list alone";

    expectRefused(u"5"_s, u"5 is outside range of Graphics Table"_s, u"5"_s, false, 34);
    // The wording differs by form: a number in a list gets two spaces and a small t in "table", a
    // single number or a range does not. Messages are compared exactly, so these differences
    // count.
    expectRefused(u"1,5"_s, u"5 is outside range of  Graphics table"_s, u"1,5"_s, false, 34);
    expectRefused(u"3-5"_s, u"5 is outside range of Graphics Table"_s, u"3-5"_s, false, 34);
    expectRefused(u"1-2-3"_s, u"Too many dashes in a row"_s, u"1-2-3"_s, false, 34);
    expectRefused(u"ALL"_s, u"Sorry, you can't do all of them."_s, u"ALL"_s, false, 34);
    expectRefused(u" "_s, u"No records specified for Listing"_s, QString(), false, 34);
}

TEST_F(PrintRangesTest, CountsOfExtraLines)
{
    // The count of extra entries of the process descriptions takes any text.
    for (const auto &[set, typed] : {std::pair{9, u"195"_s}, {9, u"0"_s}, {15, u"10"_s}, {15, u"500"_s},
                                     {15, u"abc"_s}, {15, u"-3"_s}, {15, QString()}}) {
        // A fresh copy is needed because the loop variable is const and ValidateTxtNum takes a
        // text it can change.
        QString text = typed;
        EXPECT_TRUE(ValidateTxtNum(text, set, false)) << set << typed.toStdString();
    }
    EXPECT_TRUE(prompts().shown().empty());
    // One more than the 195 accepted above, so the two together pin the limit.
    expectRefused(u"196"_s, u"196 extra entries would take it out of the table"_s, u"196"_s, false, 9);
    expectRefused(u"x"_s, u"x is not numeric"_s, u"x"_s, false, 9);
    // A table without a range box refuses without a word.
    const size_t before = prompts().shown().size();
    QString text = u"1"_s;
    // expectRefused cannot be used here, since it demands exactly one message.
    EXPECT_FALSE(ValidateTxtNum(text, 8, false));
    EXPECT_EQ(prompts().shown().size(), before);
}

} // namespace
