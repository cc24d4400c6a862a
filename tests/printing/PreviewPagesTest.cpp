/*
 * Checks that the print preview shows what the printer prints. One PrintChoice drives both sides:
 * RunListing prints it to a PDF, which pdftoppm turns into an image, and a PreviewSession draws
 * the same page at the same resolution. The two images are compared by blocks of pixels, since
 * their anti-aliasing may differ. A second test steps through a session of one page and prints
 * that page alone.
 */
#include "ListingFixture.h"
#include "PrintAdventure.h"
#include "TestSupport.h"

#include "core/Database.h"
#include "printing/PainterTarget.h"
#include "printing/PreviewSession.h"
#include "printing/PrintDispatch.h"
#include "printing/ReportTarget.h"

#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::printing;
using namespace orvix::test;

namespace {

class PreviewPagesTest : public ::testing::Test
{
protected:
    void TearDown() override { core::CloseDatabase(); }
};

PrintChoice listing(int set, int type, bool complete = false)
{
    PrintChoice c;
    c.CurrentSet = set;
    c.PrintType = type;
    c.Complete = complete;
    return c;
}

// The share of 6 by 6 pixel blocks whose darkness differs by more than a
// quarter: anti-aliasing moves grey levels, not whole blocks.
double differingBlocks(const QImage &a, const QImage &b)
{
    // One byte a pixel, so a scan line can be indexed directly by x.
    const QImage ga = a.convertToFormat(QImage::Format_Grayscale8);
    const QImage gb = b.convertToFormat(QImage::Format_Grayscale8);
    // The images may differ by a pixel in size, so only the area both have is compared.
    const int w = std::min(ga.width(), gb.width());
    const int h = std::min(ga.height(), gb.height());
    int blocks = 0;
    int differing = 0;
    // Only whole blocks are visited; up to five rows or columns left over at the bottom and right
    // are not compared.
    for (int by = 0; by + 6 <= h; by += 6) {
        for (int bx = 0; bx + 6 <= w; bx += 6) {
            double da = 0;
            double db = 0;
            for (int y = by; y < by + 6; ++y) {
                for (int x = bx; x < bx + 6; ++x) {
                    da += 255 - ga.constScanLine(y)[x];
                    db += 255 - gb.constScanLine(y)[x];
                }
            }
            ++blocks;
            // A block's darkness can reach 36 * 255 = 9180. Ten black pixels against white give
            // 2550 / 9180 = 0.28 and count as differing; nine give exactly 0.25 and do not.
            if (std::abs(da - db) / (36 * 255.0) > 0.25)
                ++differing;
        }
    }
    // Without a single whole block, as with a null image, the result is total difference, so an
    // empty comparison cannot pass.
    return blocks ? double(differing) / blocks : 1.0;
}

TEST_F(PreviewPagesTest, PreviewPagesMatchThePrintedPdf)
{
    const QString pdftoppm = QStandardPaths::findExecutable(u"pdftoppm"_s);
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    ListingAdventure objects = GeneratedAdventure(60);
    UseListingAdventure(objects);
    // Objects from the listing fixture; the glyph listings need the print adventure.
    const std::vector<std::pair<PrintChoice, bool>> kinds = {
        {listing(4, RegularFirst), false}, {listing(4, RegularSecond), false},
        {listing(33, RegularFirst), true}, {listing(33, RegularSecond), true}};
    constexpr int Dpi = 60;
    // The glyph kinds must come last: UsePrintAdventure closes the listing adventure that the
    // object kinds read from.
    for (const auto &[choice, glyphs] : kinds) {
        if (glyphs)
            UsePrintAdventure({});
        const QString pdf = tempPath(u"kind.pdf"_s);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        {
            PainterTarget target(printer);
            RunListing(choice, -1, ReportArgs::PrintAll(target));
            target.endDoc();
        }
        // Takes the printer's own layout, so page size and margins are the same on both sides.
        PreviewSession session(choice, printer.pageLayout());
        session.start();
        ASSERT_GE(session.intLastPage, 1);
        for (int page = 1; page <= std::min(session.intLastPage, 2); ++page) {
            // drawPage is given only a resolution; the page is chosen through this member
            // beforehand.
            session.PreviewPage = page;
            const QImage preview = session.drawPage(Dpi);
            const QString prefix = tempPath(u"page"_s);
            QProcess p;
            // With -singlefile pdftoppm adds no page number, only the extension, so the output is
            // the prefix plus ".png". Each round overwrites it.
            p.start(pdftoppm, {u"-r"_s, QString::number(Dpi), u"-f"_s, QString::number(page), u"-l"_s,
                               QString::number(page), u"-singlefile"_s, u"-png"_s, pdf, prefix});
            ASSERT_TRUE(p.waitForFinished(30000));
            const QImage printed(prefix + u".png"_s);
            ASSERT_FALSE(printed.isNull());
            EXPECT_LE(std::abs(printed.width() - preview.width()), 1);
            EXPECT_LE(std::abs(printed.height() - preview.height()), 1);
            // An A4 page at 60 dots an inch is about 496 by 702 pixels, or some 9,600 blocks, so
            // about 190 may differ.
            EXPECT_LT(differingBlocks(preview, printed), 0.02)
                << "set " << choice.CurrentSet << " type " << choice.PrintType << " page " << page;
        }
    }
}

TEST_F(PreviewPagesTest, SingleListingOfOnePage)
{
    UsePrintAdventure({});
    // Only lends its page layout to the session; nothing is printed through it.
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    PreviewSession session(listing(4, RegularFirst), printer.pageLayout());
    session.start();
    EXPECT_EQ(session.intLastPage, 1);
    // One page: nothing to move to either way.
    EXPECT_FALSE(session.backEnabled());
    EXPECT_FALSE(session.forwardEnabled());
    session.next();
    session.last();
    EXPECT_EQ(session.PreviewPage, 1);
    // The page on view printed alone is a document of its own.
    RecordingTarget out;
    session.printPage(out);
    EXPECT_EQ(out.newPageCalls(), 0);
    EXPECT_GE(out.endDocCalls(), 1);
    EXPECT_TRUE(out.allLines().join(u'\n').contains(u"Object Listing"_s));
}

} // namespace
