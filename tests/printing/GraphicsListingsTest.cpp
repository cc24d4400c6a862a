/*
 * Checks the graphics table listing and the report that follows GOSUB commands from a list of
 * pictures to the pictures they draw. Tests write draw strings into the Pictures table, print, and
 * compare golden pages or the rows of numbers taken from the recorded lines. The report keeps
 * marks that outlive a single run, so the fixture clears them around each test, and one test runs
 * several reports in a row to show that old marks do not leak into new results.
 */
#include "ShippedListingFixture.h"

#include "printing/GraphicsListings.h"
#include <map>
#include "printing/ReportState.h"

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::printing;
using namespace orvix::test;

namespace {

class GraphicsListingsTest : public ShippedListingTest
{
protected:
    void SetUp() override
    {
        ShippedListingTest::SetUp();
        createAdventure(u"ORV"_s, true);
        ClearGosubMarks();
        // Emptying the table leaves each test with just the pictures it inserts, numbered from 0
        // without clashes.
        exec(u"DELETE FROM Pictures"_s);
    }

    // The marks are cleared here too, so that tests of other fixtures in the same process do not
    // inherit them.
    void TearDown() override
    {
        ClearGosubMarks();
        ShippedListingTest::TearDown();
    }

    // Pictures 0 to count - 1, each drawing what `draws` gives it ("END" else).
    void pictures(int count, const std::map<int, QString> &draws)
    {
        // The count must be at least 1, because the first row of the recursion gives picture 0
        // whatever the limit.
        exec(u"WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             u"INSERT INTO Pictures (LocNum, LocType, LocPaper, LocInk, DrawString, PicName, RoomPicNum) "
             u"SELECT i, 'Subroutine', 0, 0, 'END', '', -1 FROM n"_s,
             {count - 1});
        // Draw strings are set once the rows exist; an update for a number not below count would
        // match nothing.
        for (const auto &[n, draw] : draws)
            exec(u"UPDATE Pictures SET DrawString=? WHERE LocNum=?"_s, {draw, n});
    }

    // Result rows have a digit in the first column, while the echoed list is indented, so this
    // test keeps the one and drops the other. Rows of all pages are joined in order.
    static QStringList gosubRows(const RecordingTarget &printer)
    {
        QStringList rows;
        for (const QStringList &page : printer.pages())
            for (const QString &line : page)
                if (!line.isEmpty() && line.at(0).isDigit())
                    rows << line.trimmed();
        return rows;
    }
};

TEST_F(GraphicsListingsTest, GraphicsTableGoldenPages)
{
    // The rows try a negative paper, uneven spacing, a word that is no known command, a name
    // longer than its 20 columns, and NULL in the text fields and the room number.
    exec(u"INSERT INTO Pictures (LocNum, LocType, LocPaper, LocInk, DrawString, PicName, RoomPicNum) VALUES "
         u"(0, 'Subroutine', -1, 15, 'END', 'default', -1), "
         u"(7, 'Picture', 0, 15, '  INK 2   PLOT 1 100 50  TEXT 1 2 3 CARRIED 5 GOSUB 1 0 WOBBLE 9 END', "
         u"'a very long picture file name.bmp', 7), "
         u"(8, 'Picture', 0, 7, NULL, NULL, NULL)"_s);
    QStringList lines;
    // Sixty commands in one draw string make a single picture take up many lines.
    for (int i = 0; i < 60; ++i)
        lines << u"LINE 1 "_s + QString::number(i) + u" -1"_s;
    exec(u"INSERT INTO Pictures (LocNum, LocType, LocPaper, LocInk, DrawString, PicName, RoomPicNum) "
         u"VALUES (9, 'Picture', 1, 2, ?, 'long.bmp', 9)"_s,
         {lines.join(u' ')});
    RecordingTarget printer;
    const int pages = PrintGraphicsTable(ReportArgs::PrintAll(printer));
    ExpectGolden(PagesText(printer), u"graphics-table.txt"_s);
    const QStringList first = printer.pages().front();
    EXPECT_EQ(first.at(10), u"Num  Type       Paper Ink Picture Name         RoomNum"_s);
    EXPECT_EQ(first.at(11), u"---  ---------- ----- --- -------------------- -------"_s);
    // Paper -1 moves the ink column one to the right.
    EXPECT_EQ(first.at(12), u"  0  Subroutine   -1    15  "_s + u"default"_s.leftJustified(20) + u"    -1"_s);
    NullTarget null;
    EXPECT_EQ(PrintGraphicsTable(ReportArgs::CountPages(null)), pages);
    // Each page drawn alone must equal the same page of the full print once the five leading lines
    // that only the print has are cut off.
    for (int k = 1; k <= pages; ++k) {
        RecordingTarget preview;
        PrintGraphicsTable(ReportArgs::DrawPreviewPage(preview, k));
        EXPECT_EQ(preview.pages().back(), printer.pages().at(size_t(k - 1)).mid(5)) << k;
    }
}

TEST_F(GraphicsListingsTest, GosubClosure)
{
    // The second number after GOSUB is the picture drawn, so GOSUB 1 5 leads to picture 5. Picture
    // 10 names something that is not a number, which must add nothing.
    pictures(12, {{3, u"GOSUB 1 5 END"_s}, {5, u"INK 3 GOSUB 1 3 END"_s}, {8, u"GOSUB 2 2 END"_s},
                  {2, u"gosub 1 4 GOSUB 1 99 END"_s}, {10, u"GOSUB 1 X' END"_s}});
    const struct
    {
        QString list;
        QStringList rows;
    } cases[] = {
        // 3 and 5 draw each other; the passes end.
        {u"3"_s, {u"3         5"_s}},
        // 8 reaches 2 after the pass has gone past it; lower case gosub is no GOSUB, 99 is no picture.
        {u"8"_s, {u"2         8"_s}},
        {u"10,0-1"_s, {u"0         1         10"_s}},
        // Numbers outside the pictures are left out.
        {u"11,12,40-45"_s, {u"11"_s}},
    };
    for (const auto &c : cases) {
        RecordingTarget printer;
        // Run as a list entry, the report takes the page number 4 and returns 5, so its result
        // carries on from the number passed in instead of counting from 1.
        EXPECT_EQ(PrintGosubExtraction(ReportArgs::PrintListEntry(printer, 4), c.list), 5);
        EXPECT_EQ(gosubRows(printer), c.rows) << c.list.toStdString();
    }
}

TEST_F(GraphicsListingsTest, GosubReportLayout)
{
    pictures(40, {});
    RecordingTarget nine;
    PrintGosubExtraction(ReportArgs::PrintAll(nine), u"0-8"_s);
    ExpectGolden(PagesText(nine), u"gosub-report.txt"_s);
    RecordingTarget ten;
    PrintGosubExtraction(ReportArgs::PrintAll(ten), u"0-9"_s);
    // A row holds nine numbers, each starting ten columns after the last, so the tenth opens a
    // second row.
    EXPECT_EQ(gosubRows(ten), (QStringList{u"0         1         2         3         4         5         6         7"
                                           u"         8"_s,
                                           u"9"_s}));
    // Sixteen numbers echo on one line, seventeen on a line of 15 and a line of 2.
    QStringList numbers;
    // Even numbers from 0 to 32 all exist among the 40 pictures, and they cannot be written as
    // ranges, so each takes its own place in the echoed list.
    for (int i = 0; i < 17; ++i)
        numbers << QString::number(i * 2);
    RecordingTarget sixteen;
    PrintGosubExtraction(ReportArgs::PrintAll(sixteen), numbers.mid(0, 16).join(u','));
    EXPECT_EQ(sixteen.pages().front().at(12).trimmed(), numbers.mid(0, 16).join(u','));
    EXPECT_TRUE(sixteen.pages().front().at(13).isEmpty());
    RecordingTarget seventeen;
    PrintGosubExtraction(ReportArgs::PrintAll(seventeen), numbers.join(u','));
    EXPECT_EQ(seventeen.pages().front().at(12).trimmed(), numbers.mid(0, 15).join(u','));
    // The second line is indented by 37 blanks to stand under the first, and holds the sixteenth
    // and seventeenth numbers.
    EXPECT_EQ(seventeen.pages().front().at(13), QString(37, u' ') + u"30,32"_s);
}

TEST_F(GraphicsListingsTest, GosubMarksFollowTheListAndTheData)
{
    pictures(6, {{3, u"GOSUB 1 5 END"_s}});
    RecordingTarget first;
    PrintGosubExtraction(ReportArgs::PrintAll(first), u"3"_s);
    EXPECT_EQ(gosubRows(first), QStringList{u"3         5"_s});
    // An edited picture is seen by the next run of the same list.
    exec(u"UPDATE Pictures SET DrawString='GOSUB 1 4 END' WHERE LocNum=3"_s);
    // Picture 5 has to disappear from the result: marks kept from the first run would still show
    // it although picture 3 no longer draws it.
    RecordingTarget again;
    PrintGosubExtraction(ReportArgs::PrintAll(again), u"3"_s);
    EXPECT_EQ(gosubRows(again), QStringList{u"3         4"_s});
    RecordingTarget other;
    // The list changes while the data stays the same. Picture 4 is still reached through 3, and
    // the row comes out in number order, not in the order of the list.
    PrintGosubExtraction(ReportArgs::PrintAll(other), u"3,0"_s);
    EXPECT_EQ(gosubRows(other), QStringList{u"0         3         4"_s});
}

TEST_F(GraphicsListingsTest, ALongGosubListBreaksItsPages)
{
    pictures(400, {});
    RecordingTarget printer;
    const int pages = PrintGosubExtraction(ReportArgs::PrintAll(printer), u"0-399"_s);
    EXPECT_EQ(pages, 2);
    // The limit is 60 lines of report below the five leading lines of a printed page.
    for (const QStringList &page : printer.pages())
        EXPECT_LE(page.size(), 5 + 60);
    // At nine to a row, 400 numbers give 44 full rows and one of four, so no number is lost or
    // repeated at the page break.
    EXPECT_EQ(gosubRows(printer).size(), 45);
}

} // namespace
