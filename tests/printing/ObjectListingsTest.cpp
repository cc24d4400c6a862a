/*
 * Checks the object listings line by line, down to the column in which a text starts. A test
 * describes its objects and rooms in a ListingAdventure, makes that the current adventure, runs a
 * listing on a recording target and compares the recorded pages. The expected positions follow
 * from the page layout, a margin of five lines and then the header, so a change to either shifts
 * the indices in nearly every test. The database is closed after each test, so that the next can
 * set up its own.
 */
#include "ListingFixture.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "printing/ObjectListings.h"
#include "printing/ReportTarget.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::printing;
using namespace orvix::test;

namespace {

using Listing = int (*)(const ReportArgs &);

// The lines of a printed page after its margin and its five-line header
// (title block and closing empty line), for a header without heading.
QStringList bodyOf(const QStringList &page, int headerLines = 5)
{
    // Works on printed pages only: a preview has no margin, so this would cut five lines too many.
    // With the default header the body starts at index 10 of the page.
    return page.mid(5 + headerLines);
}

// Each word has five characters, which makes the wrapping easy to work out: six words with their
// blanks take 36 columns, and a seventh would end in column 41.
QString words(int count)
{
    QStringList w;
    for (int i = 0; i < count; ++i)
        w << u"word"_s + QString::number(i % 10);
    return w.join(u' ');
}

class ObjectListingsTest : public ::testing::Test
{
protected:
    void TearDown() override { core::CloseDatabase(); }
};

TEST_F(ObjectListingsTest, NoObjectsDrawNothingAndEndTheJob)
{
    UseListingAdventure({});
    // With no objects the three kinds of run end differently. A list entry hands back the page
    // number it was given, 3; a full print returns 0 but still ends the document; a count returns
    // 0 and kills it.
    for (const Listing listing : {&PrintNonVerboseObjects, &PrintVerboseObjects}) {
        RecordingTarget printer;
        EXPECT_EQ(listing(ReportArgs::PrintListEntry(printer, 3)), 3);
        EXPECT_EQ(printer.printedLines(), 0);
        RecordingTarget single;
        EXPECT_EQ(listing(ReportArgs::PrintAll(single)), 0);
        EXPECT_EQ(single.endDocCalls(), 1);
        RecordingTarget counted;
        EXPECT_EQ(listing(ReportArgs::CountPages(counted)), 0);
        EXPECT_EQ(counted.killDocCalls(), 1);
    }
}

TEST_F(ObjectListingsTest, NonVerboseRecordLayout)
{
    ListingAdventure a;
    // The second object goes past the limits on purpose: noun and adjective are cut to 30
    // characters and the attributes to 4, while the weight widens its column instead of being cut.
    // Its description is empty.
    a.objects = {{1, u"A small brass lamp."_s, u"LAMP"_s, u"BRASS"_s, 5, u"01"_s, u"At 3."_s, 3},
                 {12, QString(), QString(30, u'N') + u"cut"_s, QString(31, u'A'), 1234, u"01234"_s,
                  u"Carried."_s, 254}};
    UseListingAdventure(a);
    RecordingTarget printer;
    EXPECT_EQ(PrintNonVerboseObjects(ReportArgs::PrintAll(printer)), 1);
    const QStringList page = printer.pages().front();
    // Index 6 is the second line of the header, after the five margin lines. The title stands in
    // the middle of 78 columns, with the page number ending at the last.
    EXPECT_EQ(page.at(6), QString(32, u' ') + u"Object Listing"_s + QString(23, u' ') + u"Page    1"_s);
    const QStringList rule = {u"Num Description"_s, u"---  "_s + QString(40, u'-')};
    // The weight's column is as wide as 1234 needs, "Wt." over its right.
    const QString recordHeading = u"Noun"_s + QString(27, u' ') + u"Adj."_s + QString(28, u' ')
                                  + u"Wt. Attr Initially At"_s;
    const QString recordRule = QString(30, u'-') + u' ' + QString(30, u'-') + u" ---- ---- "_s + QString(12, u'-');
    // Both weights use the width of the widest, so 5 is printed with three blanks before it. The
    // description heading and the record heading are repeated for each object. Object 12 without a
    // description still gets its number line, padded to where the text would start.
    const QStringList expected = QStringList(rule) + QStringList{u"1   A small brass lamp."_s, recordHeading, recordRule,
                                  u"LAMP"_s.leftJustified(31) + u"BRASS"_s.leftJustified(31) + u"   5 01   At 3."_s,
                                  QString()}
                                 + rule + QStringList{u"12   "_s, recordHeading, recordRule,
                                  QString(30, u'N') + u' ' + QString(30, u'A') + u" 1234 0123 Carried."_s, QString()};
    EXPECT_EQ(bodyOf(page).join(u'|').toStdString(), expected.join(u'|').toStdString());
}

TEST_F(ObjectListingsTest, NonVerboseDescriptionContinuesUnderItsHeading)
{
    ListingAdventure a;
    // 52 description lines bring the record block to line 59: it stays whole (63 lines).
    a.objects = {{1, QString(), u"A"_s, u"B"_s, 1, u"01"_s, u"At 1."_s, 1},
                 {2, QString(), u"C"_s, u"D"_s, 1, u"01"_s, u"At 1."_s, 1}};
    QStringList pieces;
    for (int i = 0; i < 52; ++i)
        pieces << u"line"_s + QString::number(i);
    // Item 1 of an object's row is its description. The first object gets 52 lines, the second the
    // same lines twice, 104 in all.
    a.objects[0][1] = pieces.join(core::coreState().strCurChr);
    a.objects[1][1] = pieces.join(core::coreState().strCurChr) + core::coreState().strCurChr + pieces.join(core::coreState().strCurChr);
    UseListingAdventure(a);
    RecordingTarget printer;
    const int pages = PrintNonVerboseObjects(ReportArgs::PrintAll(printer));
    const QStringList page1 = bodyOf(printer.pages().at(0));
    // Heading, rule and line0 make 3, then 51 more description lines, then the record block of
    // heading, rule, record and empty line. The record heading is therefore at index 54.
    EXPECT_EQ(page1.size(), 3 + 51 + 4);
    EXPECT_EQ(page1.at(2), u"1   line0"_s);
    EXPECT_EQ(page1.at(54), u"Noun"_s + QString(27, u' ') + u"Adj."_s + QString(27, u' ') + u"Wt. Attr Initially At"_s);
    // The second object's 104 lines: 3 on page 2 with its block start, the rest continue
    // under the description heading and its rule (a seven-line header).
    const QStringList page2 = bodyOf(printer.pages().at(1));
    EXPECT_EQ(page2.at(2), u"2   line0"_s);
    // Heading and rule leave room for 53 description lines: line0 to line51 and line0 of the
    // second half. That is why page 3 goes on with line1, indented by four blanks to the column
    // where the text began.
    EXPECT_EQ(page2.size(), 55);
    const QStringList page3 = printer.pages().at(2);
    EXPECT_EQ(page3.at(9), u"Num Description"_s);
    EXPECT_EQ(page3.at(11), QString());
    EXPECT_EQ(page3.at(12), u"    line1"_s);
    // 51 further lines after the seven-line header, then the whole record block.
    EXPECT_EQ(page3.size(), 5 + 7 + 51 + 4);
    EXPECT_EQ(pages, 3);
}

TEST_F(ObjectListingsTest, VerboseRecordWithRoomText)
{
    ListingAdventure a;
    // Location 3 has twelve words, location 4 has a row but no text, and location 9, where the
    // third object lies, has no row at all.
    a.locations = {{3, words(12)}, {4, QString()}};
    a.objects = {{1, u"A lamp."_s, u"LAMP"_s, u"BRASS"_s, 5, u"01"_s, u"At location 3 by the door."_s, 3},
                 {2, u"Worn."_s, u"CLOAK"_s, QString(), 2, u"10"_s, u"Worn."_s, 253},
                 {3, u"Nowhere."_s, u"KEY"_s, QString(), 1, u"00"_s, u"At 9."_s, 9},
                 {4, u"Dark."_s, u"COAL"_s, QString(), 1, u"00"_s, u"At 4."_s, 4}};
    UseListingAdventure(a);
    RecordingTarget printer;
    EXPECT_EQ(PrintVerboseObjects(ReportArgs::PrintAll(printer)), 1);
    const QStringList body = bodyOf(printer.pages().front());
    const QString heading = u"Noun"_s + QString(27, u' ') + u"Adj."_s + QString(27, u' ')
                            + u"Wt. Attr Initially At"_s + QString(8, u' ') + u" Room Description"_s;
    // The room heading starts at index 91, the same column as the room text. Cutting at 91 drops
    // the blank that stands before it in the joined string.
    EXPECT_EQ(body.at(3), heading.left(91) + u"Room Description"_s);
    EXPECT_EQ(body.at(4).mid(91), QString(40, u'-'));
    EXPECT_EQ(body.at(5), QString());
    // The initial location is cut to 12 columns; "!" at 90, the room text from 92.
    const QString record = body.at(6);
    EXPECT_EQ(record.left(83), u"LAMP"_s.leftJustified(31) + u"BRASS"_s.leftJustified(31) + u"  5 01   At location "_s);
    EXPECT_EQ(record.mid(83, 8), u"      ! "_s);
    // The room column is 40 wide, so the line breaks after six words and keeps the blank at its
    // end. The other six follow on a line that is empty up to the "!".
    EXPECT_EQ(record.mid(91), u"word0 word1 word2 word3 word4 word5 "_s);
    EXPECT_EQ(body.at(7), QString(89, u' ') + u"! word6 word7 word8 word9 word0 word1"_s);
    // Worn (253), a room without a row, and a room without text: record lines with no room text.
    for (const QString &noun : {u"CLOAK"_s, u"KEY"_s, u"COAL"_s}) {
        const auto line = std::find_if(body.begin(), body.end(), [&](const QString &l) { return l.startsWith(noun); });
        // The search must have found a line before it is dereferenced below, so a missing record
        // ends the test here.
        ASSERT_NE(line, body.end()) << noun.toStdString();
        EXPECT_TRUE(line->endsWith(u"! "_s)) << line->toStdString();
    }
}

TEST_F(ObjectListingsTest, VerboseRoomTextOverAPageRepeatsTheRecordHeading)
{
    ListingAdventure a;
    QStringList lines;
    for (int i = 0; i < 70; ++i)
        lines << u"room"_s + QString::number(i);
    a.locations = {{1, lines.join(core::coreState().strCurChr)}};
    a.objects = {{1, u"Thing."_s, u"THING"_s, QString(), 1, u"00"_s, u"At 1."_s, 1}};
    UseListingAdventure(a);
    RecordingTarget printer;
    EXPECT_EQ(PrintVerboseObjects(ReportArgs::PrintAll(printer)), 2);
    // The record line itself carries room0 and the 47 lines after it room1 to room47, which leaves
    // room48 to open the next page below the repeated heading.
    const QStringList page1 = bodyOf(printer.pages().at(0));
    // Count-first: no counted line reaches line 60 (5 header + 3 + 4 + 47 further lines).
    EXPECT_EQ(page1.size(), 3 + 4 + 47);
    EXPECT_EQ(page1.last().mid(91), u"room47"_s);
    const QStringList page2 = printer.pages().at(1);
    EXPECT_TRUE(page2.at(9).startsWith(u"Noun"_s));
    EXPECT_TRUE(page2.at(9).endsWith(u"Room Description"_s));
    EXPECT_EQ(page2.at(12).mid(91), u"room48"_s);
}

TEST_F(ObjectListingsTest, CountRunsAndPagesMatchTheFullPrint)
{
    UseListingAdventure(GeneratedAdventure(40));
    for (const Listing listing : {&PrintNonVerboseObjects, &PrintVerboseObjects}) {
        RecordingTarget printer;
        const int pages = listing(ReportArgs::PrintAll(printer));
        // The checks after the loop read the second page and expect exactly three, so a shorter
        // report must stop here.
        ASSERT_GE(pages, 3);
        ASSERT_EQ(int(printer.pages().size()), pages);
        NullTarget null;
        EXPECT_EQ(listing(ReportArgs::CountPages(null)), pages);
        for (int k = 1; k <= pages; ++k) {
            RecordingTarget preview;
            listing(ReportArgs::DrawPreviewPage(preview, k));
            // The preview lacks the five margin lines of the print, which are cut off before
            // comparing.
            EXPECT_EQ(preview.pages().back(), printer.pages().at(k - 1).mid(5)) << k;
        }
        // The same pages numbered on from an earlier report.
        RecordingTarget later;
        // With ten pages before this report, page 12 is its second page, and the result is the
        // number of its last page: 10 + 3 = 13.
        EXPECT_EQ(listing(ReportArgs::DrawPreviewPage(later, 12, 10)), 13);
        // Leaves out the first header line on both sides, one line of the preview and six of the
        // print with its margin. The page number is right-aligned, so 12 takes the place of one
        // blank and the 2.
        EXPECT_EQ(later.pages().back().mid(1), printer.pages().at(1).mid(6).replaceInStrings(u"Page    2"_s, u"Page   12"_s));
    }
}

} // namespace
