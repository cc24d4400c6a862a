// A print prints the pages the printer dialog asks for, from File > Print as
// from the preview: a range of pages holds the pages the whole print has
// there, numbered as in it; a range past the end prints nothing and says so.
// A listing ends on the page that holds its last line.
#include "../PdfPages.h"
#include "../ShippedListingFixture.h"
#include "TestSupport.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "printing/PreviewSession.h"
#include "printing/PrintDispatch.h"
#include "printing/ReportTarget.h"
#include "printing/ui/PrintRun.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::printing;
using namespace orvix::test;

namespace {

class PrintPagesTest : public ShippedListingTest
{
};

core::PrinterChoice toFile(const QString &name, int from = 0, int to = 0)
{
    core::PrinterChoice c;
    c.outputFile = tempPath(name);
    c.fromPage = from;
    c.toPage = to;
    return c;
}

// The title line of a recorded printer page (after the top margin).
QString titleOf(const QStringList &page)
{
    return page.value(6);
}

TEST_F(PrintPagesTest, FilePrintPrintsThePagesAsked)
{
    createAdventure(u"Orvix"_s, false);
    exec(u"WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n WHERE i < 70) "
         u"INSERT INTO Objects (objnum, objdesc, objnoun, objadject, objweight, objattr, objloc, objlocdesc) "
         u"SELECT i, 'A token numbered ' || i || '.', 'TOKEN', '_', 1, '00', 0, 'At 0' FROM n"_s);
    const struct
    {
        const char *name;
        int printType;
        bool complete;
    } cases[] = {{"verbose objects", RegularSecond, false}, {"complete listing", CompleteNonVerbose, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PrintDialogValues v;
        v.choice.CurrentSet = 4;
        v.choice.PrintType = c.printType;
        v.choice.Complete = c.complete;
        RecordingTarget whole;
        PrintListing(v.choice, whole);
        const int pages = int(whole.pages().size());
        ASSERT_GT(pages, 4);
        // Pages 2 and 3, and in the complete listing two pages of two reports.
        std::vector<std::pair<int, int>> ranges = {{2, 3}};
        for (int k = 1; c.complete && k + 1 < pages; ++k) {
            if (titleOf(whole.pages().at(size_t(k))) != titleOf(whole.pages().at(size_t(k) - 1))) {
                ranges.emplace_back(k, k + 1);
                break;
            }
        }
        ASSERT_EQ(ranges.size(), c.complete ? 2u : 1u);
        for (const auto &[from, to] : ranges) {
            const core::PrinterChoice file = toFile(u"pages.pdf"_s, from, to);
            QFile::remove(file.outputFile);
            prompts().expectPrinter(file);
            EXPECT_EQ(RunPrint(v), PrintOutcome::Printed);
            prompts().verifyAllMet();
            EXPECT_TRUE(prompts().lastPrinterOffer().allowPageRange);
            EXPECT_EQ(PdfPageCount(file.outputFile), 2) << from << "-" << to;
            // The pages the whole print has there, line for line.
            RecordingTarget part;
            prompts().expectPrinter(file);
            EXPECT_EQ(RunPrint(v, {{}, &part}), PrintOutcome::Printed);
            ASSERT_EQ(part.pages().size(), 2u);
            EXPECT_EQ(part.pages().at(0), whole.pages().at(size_t(from) - 1));
            EXPECT_EQ(part.pages().at(1), whole.pages().at(size_t(to) - 1));
            EXPECT_EQ(part.newPageCalls(), 1);
        }
        // The next print is not held to the range.
        EXPECT_EQ(core::coreState().Printer.fromPage, 0);

        const core::PrinterChoice past = toFile(u"past.pdf"_s, pages + 1, pages + 2);
        prompts().expectPrinter(past).expectMessage(u"Pages "_s + QString::number(pages + 1) + u" to "_s
                                                    + QString::number(pages + 2) + u" are past the end of the "_s
                                                    u"listing, which has "_s + QString::number(pages) + u" pages"_s);
        EXPECT_EQ(RunPrint(v), PrintOutcome::Nothing);
        prompts().verifyAllMet();
        EXPECT_FALSE(QFile::exists(past.outputFile));
    }
}

using ListingEndTest = ShippedListingTest;

// Whether a recorded printer page shows nothing below its header (the top
// margin, title, name and an empty line, then any heading lines and an
// empty line).
bool onlyHeader(const QStringList &page)
{
    qsizetype body = 9;
    while (body < page.size() && !page.at(body).isEmpty())
        ++body;
    for (qsizetype i = body + 1; i < page.size(); ++i)
        if (!page.at(i).trimmed().isEmpty())
            return false;
    return true;
}

// A listing ends on the page that holds its last line, whatever number of
// locations brings the page to its end: in the print, the PDF file and the
// preview, whose Next and Last stop there. A new adventure's locations are
// one page.
TEST_F(ListingEndTest, ALocationListingEndsOnThePageOfItsLastLine)
{
    for (const QString &type : {u"Orvix"_s, u"ORV"_s, u"Brenn"_s}) {
        SCOPED_TRACE(type.toStdString());
        createAdventure(type, false);
        PrintDialogValues v;
        v.choice.CurrentSet = 1;
        v.choice.PrintType = RegularFirst;
        for (int added = 0; added <= 12; ++added) {
            SCOPED_TRACE(added);
            // Cells of nine to eleven lines, so that some number of them
            // ends a page's last but one or last line.
            if (added > 0)
                exec(u"INSERT INTO Locations (locnum, locdesc, locshortdesc, numexits, exits) "
                     u"VALUES (?, 'A bare cell.', ?, 0, '')"_s,
                     {100 + added, QStringList(added % 3 * 14 + 1, u"Cell."_s).join(u' ')});
            RecordingTarget recording;
            const int pages = PrintListing(v.choice, recording).last;
            ASSERT_EQ(int(recording.pages().size()), pages);
            EXPECT_FALSE(onlyHeader(recording.pages().back())) << "page " << pages << " of " << pages;
            if (added == 0) {
                EXPECT_EQ(pages, 1);
                const core::PrinterChoice file = toFile(type + u".pdf"_s);
                prompts().expectPrinter(file);
                EXPECT_EQ(RunPrint(v), PrintOutcome::Printed);
                EXPECT_EQ(PdfPageCount(file.outputFile), 1);
            }
            PreviewSession preview(v.choice, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, {}));
            preview.start();
            preview.last();
            EXPECT_EQ(preview.PreviewPage, pages);
            preview.next();
            EXPECT_EQ(preview.PreviewPage, pages);
            EXPECT_FALSE(preview.forwardEnabled());
        }
        core::CloseDatabase();
        core::resetDatabaseState();
    }
}

} // namespace
