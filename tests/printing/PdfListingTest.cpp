/*
 * Prints object listings of generated adventures through PainterTarget, to PDF files and to
 * images, and checks what arrives on the page. Text checks run the same listing a second time into
 * a RecordingTarget, whose lines are the expected result, and read the PDF back with the poppler
 * tools. Layout checks need no tool: they draw on a QImage and look for dark pixels. Tests that
 * print a listing first open an adventure, since the listing functions take only report arguments
 * and get their objects from the open database, which TearDown closes.
 */
#include "ListingFixture.h"

#include "core/Database.h"
#include "printing/ObjectListings.h"
#include "printing/PainterTarget.h"
#include "printing/PrintFonts.h"
#include "printing/ReportTarget.h"

#include <QFile>
#include <QFontMetricsF>
#include <QFontInfo>
#include <QImage>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::printing;
using namespace orvix::test;

namespace {

using Listing = int (*)(const ReportArgs &);

// Lines as text: blanks runs made one, no empty lines, no form feeds.
QStringList comparable(const QStringList &lines)
{
    // \s also matches the form feed that pdftotext puts at a page's end, so a line holding nothing
    // else trims to empty and is dropped below.
    static const QRegularExpression blanks(u"\\s+"_s);
    QStringList out;
    for (QString line : lines) {
        line = line.replace(blanks, u" "_s).trimmed();
        if (!line.isEmpty())
            out << line;
    }
    return out;
}

// Runs the listing twice with the same print-all arguments, once on paper and once into the
// caller's recording, so both hold the same document and can be compared page by page. The target
// is declared after the printer it draws on and so is destroyed before it.
void printToPdf(Listing listing, int fontSize, const QString &path, RecordingTarget &recording)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    PainterTarget target(printer);
    target.setFontSize(fontSize);
    listing(ReportArgs::PrintAll(target));
    listing(ReportArgs::PrintAll(recording));
}

class PdfListingTest : public ::testing::Test
{
protected:
    // Runs after a skipped or failed test too, so the next one does not start with this one's
    // adventure open.
    void TearDown() override { core::CloseDatabase(); }
};

TEST_F(PdfListingTest, ListingsPrintInAFixedPitchFont)
{
    for (const int size : {7, 10, 12}) {
        const QFont font = FixedPitchFont(size);
        // QFontInfo describes the font the system really matched, not the one asked for, so a
        // proportional substitute for a missing family fails here.
        EXPECT_TRUE(QFontInfo(font).fixedPitch()) << font.family().toStdString();
        EXPECT_EQ(font.pointSize(), size);
    }
}

TEST_F(PdfListingTest, PdfPagesHoldTheRecordedLines)
{
    const QString pdfinfo = QStandardPaths::findExecutable(u"pdfinfo"_s);
    const QString pdftotext = QStandardPaths::findExecutable(u"pdftotext"_s);
    if (pdfinfo.isEmpty() || pdftotext.isEmpty())
        GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) is not installed";

    UseListingAdventure(GeneratedAdventure(30));
    const struct
    {
        Listing listing;
        int fontSize;
    } cases[] = {{&PrintNonVerboseObjects, 10}, {&PrintVerboseObjects, 7}};
    // The font size is part of the file name, so the two cases write objects10.pdf and
    // objects7.pdf and neither overwrites the other.
    for (const auto &c : cases) {
        const QString path = tempPath(u"objects"_s + QString::number(c.fontSize) + u".pdf"_s);
        RecordingTarget recording;
        printToPdf(c.listing, c.fontSize, path, recording);
        // A third run only counts pages. Its result must agree with both pdfinfo's count and the
        // number of recorded pages, although this target is given no font size.
        NullTarget null;
        const int pages = c.listing(ReportArgs::CountPages(null));
        ASSERT_GE(pages, 2);

        // The multiline option lets ^ match at the start of any line, as the page count is not the
        // first line pdfinfo writes.
        static const QRegularExpression pagesLine(u"^Pages:\\s+(\\d+)"_s, QRegularExpression::MultilineOption);
        const auto match = pagesLine.match(ToolOutput(pdfinfo, {path}));
        ASSERT_TRUE(match.hasMatch());
        EXPECT_EQ(match.captured(1).toInt(), pages);

        // Must stop the test on a mismatch, because the loop indexes the recording by page number.
        ASSERT_EQ(int(recording.pages().size()), pages);
        // pdftotext counts pages from 1 and the recording from 0, hence k - 1 below.
        for (int k = 1; k <= pages; ++k) {
            const QString text = ToolOutput(pdftotext, {u"-layout"_s, u"-f"_s, QString::number(k), u"-l"_s,
                                                 QString::number(k), path, u"-"_s});
            EXPECT_EQ(comparable(text.split(u'\n')), comparable(recording.pages().at(k - 1)))
                << "page " << k << " at " << c.fontSize << " points";
        }
    }
}

TEST_F(PdfListingTest, DiscardedDocumentLeavesNoFile)
{
    UseListingAdventure(GeneratedAdventure(3));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = tempPath(u"discarded.pdf"_s);
    printer.setOutputFileName(path);
    PainterTarget target(printer);
    // A page printed alone but not kept (RealPrint false).
    PrintNonVerboseObjects({false, &target, true, 0, 1, false, false});
    // Checked before the test's own endDoc, so the missing file is the result of the listing run
    // alone.
    EXPECT_FALSE(QFile::exists(path));
    target.endDoc(); // a second end is harmless
}

TEST_F(PdfListingTest, PreviewPageImageShowsTheDrawnPage)
{
    UseListingAdventure(GeneratedAdventure(3));
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    // At 72 dots an inch a pixel is a point, so A4 gives 595 by 842 pixels.
    QImage page = PreviewPageImage(layout, 72);
    EXPECT_EQ(page.size(), QSize(595, 842));
    {
        // The inner scope destroys the target before the pixels are read, so nothing is still
        // painting on the image.
        PainterTarget target(page);
        PrintNonVerboseObjects(ReportArgs::DrawPreviewPage(target, 1));
        target.endDoc();
    }
    // Something dark is drawn in the top half, and the bottom stays white.
    auto darkIn = [&](int top, int bottom) {
        // Counts pixels in rows top up to but not including bottom; each comparison adds 0 or 1.
        int dark = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < page.width(); ++x)
                dark += qGray(page.pixel(x, y)) < 128;
        return dark;
    };
    EXPECT_GT(darkIn(0, 300), 100);
    EXPECT_EQ(darkIn(600, 842), 0);
}

// No line is taller than the pitch it is printed at, so no line reaches
// into the next (or into a row of glyphs under it), whatever the font.
TEST_F(PdfListingTest, LinesFitTheirPitchAtEveryFontSize)
{
    // QPageLayout takes margins in points unless told otherwise, so these are 10 points wide.
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10));
    for (const int points : {7, 10, 12}) {
        QImage page = PreviewPageImage(layout, 300);
        PainterTarget target(page, layout);
        target.setFontSize(points);
        target.printLine(u"Mgjpqy"_s);
        // Measured against the page image, so the heights are in its pixels. Ascent and descent
        // belong to the whole font, so the letters printed above do not affect the result. One
        // pixel is allowed for rounding.
        const QFontMetricsF metrics(target.font(), &page);
        EXPECT_LE(metrics.ascent() + metrics.descent(), target.linePitch() + 1.0) << points << " points";
        target.endDoc();
    }
}

// The page header sits at one height whatever the listing's font: the top
// margin is the same for listings at 7, 10 and 12 points.
TEST_F(PdfListingTest, PageHeadersSitAtOneHeightWhateverTheFont)
{
    UseListingAdventure(GeneratedAdventure(3));
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10));
    // Prints at the given size on a fresh page and returns the first row from the top that holds a
    // dark pixel, or -1 for a blank page.
    auto titleTop = [&](int points, bool preview) {
        QImage page = PreviewPageImage(layout, 100);
        PainterTarget target(page, layout);
        target.setFontSize(points);
        PrintNonVerboseObjects(preview ? ReportArgs::DrawPreviewPage(target, 1) : ReportArgs::PrintAll(target));
        target.endDoc();
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 128)
                    return y;
        return -1;
    };
    for (const bool preview : {false, true}) {
        const int at10 = titleTop(10, preview);
        // Rules out the -1 of a blank page, which would otherwise agree with a second blank page.
        ASSERT_GT(at10, 0);
        // Two pixels at 100 dots an inch are about half a millimetre.
        EXPECT_NEAR(titleTop(7, preview), at10, 2) << (preview ? "preview" : "printed");
        EXPECT_NEAR(titleTop(12, preview), at10, 2) << (preview ? "preview" : "printed");
    }
}

// The page header of a 7-point listing spans the page as a 10-point
// listing's does: its title centred at the same place, "Page" and the page
// number at the same place, not squeezed into the left of the page.
TEST_F(PdfListingTest, PageHeadersSpanThePageWhateverTheFont)
{
    const QString pdftotext = QStandardPaths::findExecutable(u"pdftotext"_s);
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "poppler-utils (pdftotext) is not installed";
    UseListingAdventure(GeneratedAdventure(3));
    // The left edge of the first word `first` and the right edge of the word
    // `last` on its line.
    auto wordsAt = [&](int fontSize, Listing listing, const QString &first, const QString &last) {
        // Calls with the same font size share a file name; each prints its file anew before
        // reading it.
        const QString path = tempPath(u"header"_s + QString::number(fontSize) + u".pdf"_s);
        RecordingTarget recording;
        printToPdf(listing, fontSize, path, recording);
        const QString boxes = ToolOutput(pdftotext, {u"-bbox"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, path, u"-"_s});
        // Captures xMin, yMin, xMax and the word itself; yMax is skipped.
        static const QRegularExpression word(
            u"<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\"[^>]*>([^<]*)</word>"_s);
        double left = -1, right = -1, top = -1;
        for (auto it = word.globalMatch(boxes); it.hasNext();) {
            const auto m = it.next();
            // Only the first match sets the left edge and the line's top. Later words count as
            // being on that line when their top is within one point, and the last such match gives
            // the right edge. A word not found leaves its edge at -1.
            if (left < 0 && m.captured(4) == first) {
                left = m.captured(1).toDouble();
                top = m.captured(2).toDouble();
            }
            if (left >= 0 && m.captured(4) == last && std::abs(m.captured(2).toDouble() - top) < 1.0)
                right = m.captured(3).toDouble();
        }
        return std::pair{left, right};
    };
    const auto title10 = wordsAt(10, &PrintNonVerboseObjects, u"Object"_s, u"Listing"_s);
    const auto title7 = wordsAt(7, &PrintVerboseObjects, u"Object"_s, u"Listing"_s);
    const auto page10 = wordsAt(10, &PrintNonVerboseObjects, u"Page"_s, u"1"_s);
    const auto page7 = wordsAt(7, &PrintVerboseObjects, u"Page"_s, u"1"_s);
    ASSERT_GT(title10.first, 0);
    ASSERT_GT(page10.first, 0);
    // Compares centres, which do not depend on the title's width: one from 250 to 350 and one from
    // 260 to 340 are both centred at 300.
    EXPECT_NEAR((title7.first + title7.second) / 2, (title10.first + title10.second) / 2, 6.0);
    EXPECT_NEAR(page7.first, page10.first, 6.0);
    EXPECT_NEAR(page7.second, page10.second, 25.0);
}

} // namespace
