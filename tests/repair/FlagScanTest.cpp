/*
 * Checks the search for references to flags 256 to 275 on process entries that are written
 * straight into the database. One test feeds the scan a single string at a time and looks at its
 * yes or no. The other runs the whole repair and compares the notice that reaches the host,
 * spacing included.
 */
#include "RepairTestBase.h"

#include "repair/FlagReferences.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {

namespace {

void addEntry(int canum, int process, const QString &w1, const QString &condActs)
{
    Sql(u"INSERT INTO processtables (canum, estype, w1, w2, w1num, w2num, condacts) VALUES (?, ?, ?, '*', ?, 1, ?)"_s,
        {canum, process, w1, canum, condActs});
}

} // namespace

TEST_F(RepairTest, FlagScanTestsOnlyTheFlagParameters)
{
    struct Case { const char16_t *text; bool hit; };
    // Position counts as well as value: COPYOF 3 256 is a hit and COPYOF 256 3 is not, while
    // COPYFO takes its flag first.
    const Case cases[] = {
        {u"PLUS 260 5", true},       {u"COPYOF 3 256", true},  {u"AT 5 PLUS 260 1", true},
        {u"LET 275 1", true},        {u"COPYFO 256 3", true},  {u"ADD 270 10", true},
        {u"ADD 10 270", true},       {u"SAME 1 260", true},    {u"at  5\tset 260 done", true},
        {u"PLUS 5 260", false},      {u"SET 1000 DONE", false}, {u"LET 276 1", false},
        {u"SET 255 DONE", false},    {u"COPYOF 256 3", false}, {u"FROB 2 SET 260", false},
        {u"MESSAGE 260 SET 5", false}, {u"SET", false},  {u"PLUS 0260 5", true},
        {u"LET +275 1", true},
    };
    for (const Case &c : cases) {
        // Entries below 70 stay, so the false cases also rely on those holding no such reference.
        Sql(u"DELETE FROM processtables WHERE canum>=70"_s);
        addEntry(70, 1, u"GO"_s, QString::fromUtf16(c.text));
        EXPECT_EQ(repair::HasHighFlagReferences(), c.hit) << QString::fromUtf16(c.text).toStdString();
    }
    // The entry with LET +275 1 is still stored, so flagchange alone turns the answer to false.
    Sql(u"UPDATE system SET flagchange=1"_s);
    EXPECT_FALSE(repair::HasHighFlagReferences());
}

TEST_F(RepairTest, FlagNoticeListsEachEntryOnceInViewOrder)
{
    // Entry 51 goes in first yet is listed last, and its two references give one line. The 17
    // letters of the other word are cut to 10.
    addEntry(51, 2, u"SHOUT"_s, u"PLUS 260 5 LET 261 1"_s);
    addEntry(7, 1, u"LONGERWORDTHANTEN"_s, u"COPYOF 3 256"_s);
    EXPECT_EQ(run().due, QStringList{u"V-29"_s});
    ASSERT_EQ(host.statuses.size(), 1u);
    EXPECT_EQ(host.statuses[0].title, u"Version 6 Flag Change"_s);
    EXPECT_EQ(host.statuses[0].text,
              u"In Version 6 flags 256-275 were moved to 1000+. If you have any references to flags 256-275 in your "
              u"Process Table, they will be shown below. If the reference To flags 256-275 has been made since you "
              u"upgraded to V6 or they are valid usage of these flags as they are used now, click the 'Cancel' "
              u"button below.  You may print this list using the 'Print' button. This message will show when you "
              u"startup unless you 'Cancel' it or correct the entries in the Process Table.\r\n\r\n"
              u"   7   1 LONGERWORD *          COPYOF 3 256\r\n"
              u"  51   2 SHOUT      *          PLUS 260 5 LET 261 1\r\n"_s);
}

} // namespace orvix::test
