#include "ListingFixture.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Routines.h"
#include "printing/ReportRun.h"
#include "printing/ReportTarget.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::printing;
using namespace orvix::test;

namespace {

// A report of `rows` one-line blocks under a heading and its rule (a
// seven-line header), counted in either form.
int RowsReport(const ReportArgs &args, int rows, bool countFirst)
{
    ReportRun run(args, {u"Rows Listing"_s, QString(), QString(), u"Row"_s, u"---"_s});
    for (int i = 1; i <= rows; ++i) {
        if (!(countFirst ? run.countFirst(1) : run.testFirst(1)))
            break;
        run.print(u"row "_s + QString::number(i));
    }
    return run.finish();
}

// The body lines of a recorded printer page: after the five-line margin and
// the seven header lines (whose last is an empty line).
QStringList bodyOf(const QStringList &page)
{
    return page.mid(5 + 7);
}

class ReportRunTest : public ::testing::Test
{
protected:
    void SetUp() override { UseListingAdventure({}); }
    void TearDown() override { core::CloseDatabase(); }
};

TEST_F(ReportRunTest, PagesHoldFiftyThreeOrFiftyTwoBodyLines)
{
    for (const bool countFirst : {false, true}) {
        RecordingTarget printer;
        const int pages = RowsReport(ReportArgs::PrintAll(printer), 200, countFirst);
        const int perPage = countFirst ? 52 : 53;
        EXPECT_EQ(pages, (200 + perPage - 1) / perPage) << countFirst;
        ASSERT_EQ(int(printer.pages().size()), pages);
        EXPECT_EQ(bodyOf(printer.pages()[0]).size(), perPage);
        EXPECT_EQ(bodyOf(printer.pages()[0]).first(), u"row 1"_s);
        EXPECT_EQ(bodyOf(printer.pages()[1]).first(), u"row "_s + QString::number(perPage + 1));
        // Page 1 of a document starts no sheet; every later page does, and one EndDoc ends it.
        EXPECT_EQ(printer.newPageCalls(), pages - 1);
        EXPECT_EQ(printer.endDocCalls(), 1);
        EXPECT_EQ(printer.killDocCalls(), 0);
    }
}

// Records of `length` lines with two empty lines after each, in either form.
int SpacedReport(const ReportArgs &args, int records, int length, bool countFirst)
{
    ReportRun run(args, {u"Spaced Listing"_s, QString(), QString(), u"Row"_s, u"---"_s});
    for (int i = 1; i <= records; ++i) {
        if (!(countFirst ? run.countFirst(length) : run.testFirst(length)))
            break;
        for (int line = 1; line <= length; ++line)
            run.print(u"record "_s + QString::number(i));
        if (!run.emptyLines(2, !countFirst))
            break;
    }
    return run.finish();
}

// Empty lines between records begin no page: a listing whose last record
// nearly fills its page ends there, and the page after a full one starts
// with the next record.
TEST_F(ReportRunTest, EmptyLinesBeginNoPage)
{
    // The last record that fits ends on line 59 (count-first, four lines
    // each after a seven-line header) or 61 (check-first, five lines each).
    const struct
    {
        bool countFirst;
        int length;
        int fitting;
    } cases[] = {{true, 4, 9}, {false, 5, 8}};
    for (const auto &[countFirst, length, fitting] : cases) {
        RecordingTarget printer;
        EXPECT_EQ(SpacedReport(ReportArgs::PrintAll(printer), fitting, length, countFirst), 1) << countFirst;
        EXPECT_EQ(printer.pages().size(), 1u);
        NullTarget counter;
        EXPECT_EQ(SpacedReport(ReportArgs::CountPages(counter), fitting, length, countFirst), 1);

        RecordingTarget more;
        EXPECT_EQ(SpacedReport(ReportArgs::PrintAll(more), fitting + 1, length, countFirst), 2);
        ASSERT_EQ(more.pages().size(), 2u);
        EXPECT_EQ(bodyOf(more.pages()[1]).first(), u"record "_s + QString::number(fitting + 1));
    }
}

TEST_F(ReportRunTest, HeaderCentresTheTitleAndNumbersThePage)
{
    RecordingTarget printer;
    RowsReport(ReportArgs::PrintAll(printer), 7 * 53, false);
    const QStringList page7 = printer.pages().at(6);
    EXPECT_EQ(page7.mid(0, 6), QStringList(6, QString()));
    // "Rows Listing" is 12 characters: column 34. "Page" at column 70, the number in five.
    EXPECT_EQ(page7.at(6), QString(33, u' ') + u"Rows Listing"_s + QString(24, u' ') + u"Page    7"_s);
    // "The Test Adventure" is 18 characters: column 31.
    EXPECT_EQ(page7.at(7), QString(30, u' ') + u"The Test Adventure"_s);
    EXPECT_EQ(page7.mid(8, 4), (QStringList{QString(), u"Row"_s, u"---"_s, QString()}));
}

TEST_F(ReportRunTest, CentringRoundsHalvesToEven)
{
    const std::pair<int, int> cases[] = {{21, 30}, {23, 28}, {12, 34}, {79, 1}, {80, 1}, {120, 1}, {0, 40}};
    for (const auto &[length, column] : cases)
        EXPECT_EQ(CentredColumn(length), column) << length;
    // A title reaching past column 69 puts the page number on the next line.
    const QString wide(75, u'T');
    EXPECT_EQ(PageTitleLine(wide, 2), u" "_s + wide + u"\r\n"_s + QString(69, u' ') + u"Page    2"_s);
    // A 7-point listing spans the page on 114 columns, "Page" at column 100;
    // a 12-point one keeps the 80.
    EXPECT_EQ(PageTitleLine(u"Rows"_s, 3, 7), QString(54, u' ') + u"Rows"_s + QString(41, u' ') + u"Page    3"_s);
    EXPECT_EQ(PageTitleLine(u"Rows"_s, 3, 12), PageTitleLine(u"Rows"_s, 3));
}

TEST_F(ReportRunTest, CountRunAndSinglePagesMatchTheFullPrint)
{
    for (const bool countFirst : {false, true}) {
        RecordingTarget printer;
        const int pages = RowsReport(ReportArgs::PrintAll(printer), 170, countFirst);
        NullTarget null;
        EXPECT_EQ(RowsReport(ReportArgs::CountPages(null), 170, countFirst), pages);

        for (int k = 1; k <= pages; ++k) {
            RecordingTarget preview;
            const int result = RowsReport(ReportArgs::DrawPreviewPage(preview, k), 170, countFirst);
            EXPECT_EQ(result, k < pages ? k + 1 : pages);
            // The preview page has no top margin; otherwise it is the printed page line for line.
            EXPECT_EQ(preview.pages().back(), printer.pages().at(k - 1).mid(5)) << k;
            EXPECT_EQ(preview.endDocCalls() + preview.killDocCalls() + preview.newPageCalls(), 0);

            RecordingTarget single;
            RowsReport(ReportArgs::PrintPage(single, k), 170, countFirst);
            ASSERT_EQ(single.pages().size(), 1u) << "a single printed page starts no sheet";
            EXPECT_EQ(single.pages().front(), printer.pages().at(k - 1));
            EXPECT_EQ(single.endDocCalls(), 1);
        }
    }
}

TEST_F(ReportRunTest, SinglePageRunStopsAfterItsPage)
{
    RecordingTarget page;
    // Five pages of 53 rows; page 3 alone.
    EXPECT_EQ(RowsReport(ReportArgs::DrawPreviewPage(page, 3), 5 * 53, false), 4);
    EXPECT_EQ(page.clsCalls(), 1);
    EXPECT_EQ(bodyOf(QStringList(5, QString()) + page.pages().back()).first(), u"row 107"_s);
    // A target page beyond the end draws nothing and gives the last page.
    RecordingTarget beyond;
    EXPECT_EQ(RowsReport(ReportArgs::DrawPreviewPage(beyond, 9), 5 * 53, false), 5);
    EXPECT_EQ(beyond.printedLines(), 0);
}

TEST_F(ReportRunTest, EmptyReportGivesItsPageBaseAndStillEndsTheJob)
{
    RecordingTarget printer;
    EXPECT_EQ(RowsReport(ReportArgs::PrintListEntry(printer, 4), 0, false), 4);
    EXPECT_EQ(printer.printedLines(), 0);
    EXPECT_EQ(printer.endDocCalls(), 0) << "a list keeps its document open";

    RecordingTarget single;
    EXPECT_EQ(RowsReport(ReportArgs::PrintAll(single), 0, true), 0);
    EXPECT_EQ(single.endDocCalls(), 1);
    RecordingTarget counted;
    EXPECT_EQ(RowsReport(ReportArgs::CountPages(counted, 2), 0, true), 2);
    EXPECT_EQ(counted.killDocCalls(), 1);
}

TEST_F(ReportRunTest, ListContinuesPageNumbersOnNewSheets)
{
    RecordingTarget printer;
    const int first = RowsReport(ReportArgs::PrintListEntry(printer, 0), 60, false);
    EXPECT_EQ(first, 2);
    const int second = RowsReport(ReportArgs::PrintListEntry(printer, first), 10, true);
    EXPECT_EQ(second, 3);
    printer.endDoc();
    ASSERT_EQ(printer.pages().size(), 3u);
    EXPECT_TRUE(printer.pages()[2].at(6).endsWith(u"Page    3"_s));
    EXPECT_EQ(printer.newPageCalls(), 2);
    EXPECT_EQ(printer.endDocCalls(), 1);
}

TEST_F(ReportRunTest, ErrorInsideARunDiscardsThePrinterDocument)
{
    RecordingTarget printer;
    EXPECT_THROW(
        {
            ReportRun run(ReportArgs::PrintAll(printer), {u"T"_s});
            run.testFirst(1);
            core::OpenTable(4, u"nosuchfield"_s);
        },
        core::OrvixError);
    EXPECT_EQ(printer.killDocCalls(), 1);
    EXPECT_EQ(printer.endDocCalls(), 0);
}

TEST(WrapListingText, SplitsAtTheStoredMarkAndWraps)
{
    const QString mark = core::coreState().strCurChr;
    EXPECT_EQ(ListingLines(u"A"_s + mark + mark + u"B"_s, 40), (QStringList{u"A"_s, QString(), u"B"_s}));
    EXPECT_EQ(WrapListingText(QString(), 40), u" "_s);
    EXPECT_EQ(WrapListingText(u"one two three four"_s, 9), core::WrapText(u"one two three four"_s, 9));
    EXPECT_EQ(ListingLines(u"one"_s + mark + u"two three four"_s, 9),
              QStringList{u"one"_s} + core::WrapText(u"two three four"_s, 9).split(u"\r\n"_s));
    // The old mark is not a line break.
    EXPECT_EQ(ListingLines(u"A"_s + QChar(0x7F) + u"B"_s, 40).size(), 1);
}

// A count of pages lays out no text: the counted lines and the lines taken
// one by one must be those of the laid-out text, whatever the text holds.
TEST(WrapListingText, CountedLinesAreTheLaidOutLines)
{
    const QString mark = core::coreState().strCurChr;
    const QStringList words = {u"a"_s, u"room"_s, u"  "_s, u"\r\n"_s, u"\r"_s, u"\n"_s, mark, mark + mark,
                               u"wordlongerthananyofthewidthsthatthecasesbelowwrapthetextto"_s, QString(11, u'x'),
                               u"end\r"_s, u"\nstart"_s};
    QStringList texts = {QString(), u" "_s, u"   "_s, mark, u"\r\n"_s, u"one\r\ntwo"_s, u"\r\r\n\n"_s};
    quint32 state = 47; // a fixed pseudo-random walk, the same every run
    for (int t = 0; t < 400; ++t) {
        QString text;
        const int count = int(state % 30);
        for (int w = 0; w < count; ++w) {
            state = state * 1103515245u + 12345u;
            text += words.at(int((state >> 8) % quint32(words.size())));
            if ((state >> 20) % 3 != 0)
                text += u' ';
        }
        state = state * 1103515245u + 12345u;
        texts << text;
    }
    for (const QString &text : texts) {
        for (const int width : {1, 2, 5, 12, 40, 60}) {
            const QString wrapped = core::WrapText(text, width);
            EXPECT_EQ(core::WrapTextLineEnds(text, width), wrapped.count(u"\r\n"_s)) << text.toStdString();
            const QStringList lines = ListingLines(text, width);
            const ListingText laidOut(text, width);
            ASSERT_EQ(laidOut.lineCount(), lines.size()) << text.toStdString() << " width " << width;
            for (int i = 0; i < lines.size(); ++i)
                EXPECT_EQ(laidOut.line(i), lines.at(i));
        }
    }
}

} // namespace
