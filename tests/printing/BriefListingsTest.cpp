/*
 * Runs the table list builder and the brief listings against an adventure filled by SQL. Each test
 * inserts its rows, prints to a recording target and compares the recorded lines with golden text,
 * a page count or another drawing of the same page. Full prints, counting runs and single page
 * previews all go through PrintBriefListing, so they have to agree on where pages break.
 */
#include "ShippedListingFixture.h"

#include "core/CoreState.h"
#include "core/Error.h"
#include "printing/BriefListings.h"
#include "printing/ReportState.h"

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::printing;
using namespace orvix::test;

namespace {

class BriefListingsTest : public ShippedListingTest
{
protected:
    void SetUp() override
    {
        ShippedListingTest::SetUp();
        createAdventure(u"Orvix"_s, true);
    }

    // Table 6 is listed once per process table, so its process number is written with it, as in
    // 6(3); the other tables are told apart by TableNum alone.
    static QString listText(const std::vector<PrintTableEntry> &list)
    {
        QStringList items;
        for (const PrintTableEntry &e : list)
            items << (e.TableNum == 6 ? u"6("_s + QString::number(e.ProcNum) + u')' : QString::number(e.TableNum));
        return items.join(u',');
    }
};

TEST_F(BriefListingsTest, TableLists)
{
    // No process entry at all: no process table to list.
    EXPECT_EQ(listText(BuildPrintTableList(u"Complete"_s)), u"5,8,1,4,2,7,9,15,33,34"_s);
    // Process numbers 3 and 4 get no entry, yet the list expected below still runs from 6(0) to
    // 6(5): the highest estype sets the end and gaps are kept.
    for (const int estype : {0, 1, 2, 5})
        exec(u"INSERT INTO ProcessTables (canum, estype, w1, w2, CondActs) VALUES (?, ?, '_', '_', 'DESC')"_s,
             {estype, estype});
    const std::vector<PrintTableEntry> list = BuildPrintTableList(u"Complete"_s);
    EXPECT_EQ(listText(list), u"5,8,1,4,2,7,9,15,6(0),6(1),6(2),6(3),6(4),6(5),33,34"_s);
    EXPECT_EQ(list.front().FirstPage, 1);
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].FirstPage, i == 0 ? 1 : 0);
        EXPECT_EQ(list[i].LastPage, 0);
    }
    EXPECT_EQ(listText(BuildPrintTableList(u"Brief"_s)), u"1,4,2,7,9"_s);
}

TEST_F(BriefListingsTest, GoldenPages)
{
    const QString mark = core::coreState().strCurChr;
    // The rows cover an empty and a NULL short description, a blank picture path, a four-digit
    // number, and a description broken both by strCurChr and by a CR LF pair.
    exec(u"INSERT INTO Locations (locnum, locshortdesc, locdesc, picloc) VALUES "
         u"(0, '', ?, ''), (1, 'The hall.', 'A long hall.', 'C:\\pictures\\greathallway.pic.bmp'), "
         u"(2, NULL, 'Cellar.', ' '), (1000, 'Far away.', '', 'x.bmp')"_s,
         {u"Line one"_s + mark + u"line two\r\nline three "_s + QString(u"more "_s).repeated(20)});
    exec(u"DELETE FROM Pictures"_s);
    exec(u"INSERT INTO Pictures (LocNum, LocType) VALUES (1, 'Picture'), (2, 'Subroutine')"_s);
    exec(u"INSERT INTO Messages (msgnum, msgmsg) VALUES (0, 'Hello.'), (1, ?)"_s, {QString(u"ab "_s).repeated(40)});
    exec(u"INSERT INTO SystemMessages (smsgnum, smsgmsg) VALUES (0, 'It is dark.')"_s);
    exec(u"INSERT INTO Objects (objnum, objdesc, objnoun, objadject, objlocdesc) VALUES "
         u"(0, 'A lamp.', 'LAMP', 'BRASS', 'At 1.'), (1, NULL, 'KEY', NULL, 'Carried.')"_s);
    exec(u"DELETE FROM Flags"_s);
    exec(u"INSERT INTO Flags (flgnum, flgdesc) VALUES (0, 'Darkness'), (1, ''), (2, NULL), (12, 'Score')"_s);
    for (const int table : {1, 2, 4, 7, 9}) {
        RecordingTarget printer;
        EXPECT_EQ(PrintBriefListing(ReportArgs::PrintAll(printer), table), 1);
        ExpectGolden(PagesText(printer), u"brief-"_s + QString::number(table) + u".txt"_s);
    }
    RecordingTarget printer;
    // Table 5 belongs to the complete list but has no brief form, so asking for one must throw.
    EXPECT_THROW(PrintBriefListing(ReportArgs::PrintAll(printer), 5), core::OrvixError);
}

TEST_F(BriefListingsTest, PagesAndTheirPictureLookups)
{
    // Numbers 0 to 129 make 130 rows, which fill pages of 52, 52 and 26.
    exec(u"WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 129) "
         u"INSERT INTO Locations (locnum, locdesc) SELECT i, 'Somewhere.' FROM n"_s);
    RecordingTarget printer;
    EXPECT_EQ(PrintBriefListing(ReportArgs::PrintAll(printer), 1), 3);
    // Count-first with a two-line heading: 52 rows a page.
    EXPECT_EQ(printer.pages().front().size(), 5 + 7 + 52);
    NullTarget null;
    EXPECT_EQ(PrintBriefListing(ReportArgs::CountPages(null), 1), 3);
    RecordingTarget preview;
    EXPECT_EQ(PrintBriefListing(ReportArgs::DrawPreviewPage(preview, 2), 1), 3);
    // A printed page has five leading lines that a preview lacks, so they are cut before
    // comparing. Page 2 is at index 1.
    EXPECT_EQ(preview.pages().back(), printer.pages().at(1).mid(5));
}

} // namespace
