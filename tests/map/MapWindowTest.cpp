// The map window as an author uses it: boxes dragged and kept in the
// positions file, a damaged positions file named and left alone, the map
// found, printed to PDF and previewed.

#include "TestScope.h"
#include "TestSupport.h"
#include "support/TinyAdventures.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/gui/PrinterAccess.h"
#include "map/ui/MapPositions.h"
#include "map/ui/MapPrint.h"
#include "map/ui/MapScene.h"
#include "map/ui/frmMap.h"
#include "map/ui/frmMapPreview.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QGraphicsItem>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::map;
using orvix::test::tempPath;

namespace {

// An unreadable file gives an empty array, so comparing it with expected text fails rather than
// crashes.
QByteArray Contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test starts with a saved grid of twelve rooms, four to a row. A test that needs another
// size calls write() again before it opens a window.
class MapWindow : public ::testing::Test
{
protected:
    // A world of `count` rooms in rows `width` wide, each joined to its
    // neighbours east and west, north and south.
    void SetUp() override { write(12, 4); }
    // The path is shared state, so it is cleared for the next test once the connection is closed.
    void TearDown() override
    {
        core::CloseDatabase();
        core::databaseState().DatabasePath.clear();
    }
    void write(int count, int width, const QString &type = u"ORV"_s)
    {
        // Every call writes to the same Grid.tqx, so an adventure still open from before is closed
        // first.
        core::CloseDatabase();
        // The tiny game serves only as a frame. Its own rooms and entries are dropped, as its
        // GOTOs would add lines to the map.
        test::AdventureFixture f = test::TinyOrvAdventure();
        f.type = type;
        f.locations.clear();
        f.entries.clear();
        for (int n = 0; n < count; ++n) {
            QStringList exits;
            // Exits are stored as pairs of word number and target: 5 west, 4 east, 2 north, 3
            // south. Room 5 in a grid four wide gets "5 4 4 6 2 1 3 9".
            const auto add = [&](int word, int to) { exits << QString::number(word) << QString::number(to); };
            if (n % width > 0)
                add(5, n - 1);
            // The second condition matters when the last row is only partly filled: its last room
            // has no neighbour to the east.
            if (n % width < width - 1 && n + 1 < count)
                add(4, n + 1);
            if (n >= width)
                add(2, n - width);
            if (n + width < count)
                add(3, n + width);
            f.location(n, u"Room number "_s + QString::number(n) + u'.', exits.join(u' '));
        }
        QString error;
        adventure = f.write(tempPath(u"games/Grid.tqx"_s), &error);
        ASSERT_FALSE(adventure.isEmpty()) << error.toStdString();
        core::databaseState().DatabasePath = adventure;
        core::databaseState().DatabasePassword = core::DerivedPassword(adventure);
    }
    QString positions() const { return MapPositionsPath(adventure); }

    QString adventure;
};

// Splitting at everything but letters and digits makes each number a word of its own, so looking
// for 1 does not find 12. The dash sends the text to standard output.
QStringList PdfWords(const QString &pdf)
{
    QProcess p;
    p.start(u"pdftotext"_s, {pdf, u"-"_s});
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput()).split(QRegularExpression(u"[^0-9A-Za-z]+"_s),
                                                            Qt::SkipEmptyParts);
}

// Gives -1 when no page count is found, which can't equal any expected count.
int PdfPages(const QString &pdf)
{
    QProcess p;
    p.start(u"pdfinfo"_s, {pdf});
    EXPECT_TRUE(p.waitForFinished(30000));
    const QRegularExpressionMatch m =
        QRegularExpression(u"Pages:\\s+(\\d+)"_s).match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

TEST_F(MapWindow, DraggedBoxKeepsItsPlaceWhenTheMapOpensAgain)
{
    {
        // This window is gone before the file is read and the second one opens, so the place can
        // only come back through the positions file.
        frmMap map(adventure);
        map.show();
        ASSERT_EQ(map.mapLayout().boxes.size(), 12u);
        EXPECT_EQ(map.positionsPath(), QFileInfo(adventure).absolutePath() + u"/Grid - map.txt"_s);
        map.moveBox(5, QPointF(-900, 40));
        EXPECT_EQ(map.mapLayout().box(5)->at, QPointF(-900, 40));
    }
    // Only the dragged box is written; the other eleven are left to the layout.
    EXPECT_EQ(Contents(positions()), "Orvix map positions\n# location, then the left and top of its box\n5 -900 40\n");
    core::CloseDatabase();
    frmMap again(adventure);
    again.show();
    const MapBox *box = again.mapLayout().box(5);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->at, QPointF(-900, 40));
    EXPECT_TRUE(box->kept);
    EXPECT_TRUE(again.positionsError().isEmpty());
}

TEST_F(MapWindow, DamagedPositionsFileIsNamedAtItsLineAndLeftAsItWas)
{
    const struct
    {
        QByteArray text;
        QString named;
    } cases[] = {
        {"Orvix map positions\n3 10 10\n4 x 7\n", u"Grid - map.txt, line 3: \"4 x 7\""_s},
        {"Someone's notes\n3 10 10\n", u"Grid - map.txt, line 1: it is no map positions file"_s},
        {"Orvix map positions\n3 10 10\n# a note\n3 20 20\n", u"Grid - map.txt, line 4: location 3 is placed twice"_s},
        {"Orvix map positions\n40000 1 1\n", u"Grid - map.txt, line 2:"_s},
        {"Orvix map positions\n3 10 99999999\n", u"Grid - map.txt, line 2:"_s},
        {"Orvix map positions\n\xff\xfe 1 1\n", u"Grid - map.txt: it is not UTF-8 text"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        test::writeFile(positions(), c.text);
        // The message must be awaited before the window exists, because opening it is what raises
        // the message.
        test::prompts().expectMessage(c.named);
        frmMap map(adventure);
        map.show();
        // Lets anything the window has posted for later run before the prompts are checked.
        QCoreApplication::processEvents();
        test::prompts().verifyAllMet();
        EXPECT_TRUE(map.positionsError().startsWith(c.named)) << map.positionsError().toStdString();
        EXPECT_TRUE(map.positionsError().endsWith(u"The map is laid out afresh; the file is left as it was."_s));
        EXPECT_TRUE(map.lblSummary->text().contains(c.named));
        // Even the good line before the damaged one is dropped: a file is used whole or not at
        // all.
        for (const MapBox &b : map.mapLayout().boxes)
            EXPECT_FALSE(b.kept);
        // A box moved asks first; No leaves the file alone.
        test::prompts().expectMessage(u"Replace it with the places"_s, core::PromptAnswer::No);
        map.moveBox(3, QPointF(500, 500));
        // The refresh comes before the comparison, so a write by either step would show.
        map.refresh();
        test::prompts().verifyAllMet();
        EXPECT_EQ(Contents(positions()), c.text);
    }
    // A link at the name is never followed: what it leads to stays as it was.
    QFile::remove(positions());
    // The file behind the link is a valid positions file, so following the link would put box 3 at
    // 10, 10 and mark it as kept.
    const QString elsewhere = test::writeFile(tempPath(u"elsewhere.txt"_s), "Orvix map positions\n3 10 10\n");
    // A link can't be made over an existing name, so the file left by the last case had to be
    // removed.
    ASSERT_TRUE(QFile::link(elsewhere, positions()));
    test::prompts().expectMessage(u"Grid - map.txt"_s);
    frmMap linked(adventure);
    linked.show();
    QCoreApplication::processEvents();
    test::prompts().verifyAllMet();
    EXPECT_FALSE(linked.mapLayout().box(3)->kept);
    // Yes agrees to a replacement, yet a second message names the file and nothing is written
    // through the link.
    test::prompts().expectMessage(u"Replace it"_s, core::PromptAnswer::Yes).expectMessage(u"Grid - map.txt"_s);
    linked.moveBox(3, QPointF(500, 500));
    test::prompts().verifyAllMet();
    EXPECT_EQ(Contents(elsewhere), "Orvix map positions\n3 10 10\n");
}

TEST_F(MapWindow, FindsALocationByNumber)
{
    frmMap map(adventure);
    map.show();
    // The first search goes through the menu action, which also proves it is connected; the second
    // calls the handler directly.
    test::prompts().expectInput(u"Find the location numbered"_s, u"7"_s);
    map.findChild<QAction *>(u"mnuFind"_s)->trigger();
    ASSERT_EQ(map.scene()->selectedItems().size(), 1);
    EXPECT_EQ(map.scene()->selectedItems().front(), map.scene()->boxItem(7));
    // The rooms run from 0 to 11, so 99 is a number the map must answer with a message.
    test::prompts().expectInput(u"Find the location numbered"_s, u"99"_s).expectMessage(u"The map has no location 99."_s);
    map.mnuFind_Click();
    test::prompts().verifyAllMet();
}

TEST_F(MapWindow, PdfHoldsEveryLocationNumberOnOnePageOrAcross)
{
    // An Orvix game: its locations go on past 251.
    write(300, 20, u"Orvix"_s);
    frmMap map(adventure);
    map.show();
    const QString onePage = tempPath(u"out/Grid - Map.pdf"_s);
    QDir().mkpath(QFileInfo(onePage).absolutePath());
    test::prompts().expectSaveFile(u"Print to PDF"_s, onePage);
    map.findChild<QAction *>(u"mnuPdf"_s)->trigger();
    test::prompts().verifyAllMet();
    // All 300 rooms have to fit on a single page here, with their numbers still readable as text.
    ASSERT_EQ(PdfPages(onePage), 1);
    const QStringList words = PdfWords(onePage);
    ASSERT_EQ(map.mapLayout().boxes.size(), 300u);
    for (int n = 0; n < 300; ++n)
        EXPECT_TRUE(words.contains(QString::number(n))) << "location " << n;

    const QString across = tempPath(u"out/across.pdf"_s);
    QString error;
    ASSERT_TRUE(WriteMapPdf(*map.scene(), across, map.title(), true, &error)) << error.toStdString();
    // The paging is worked out again from the same scene, page layout, resolution and across
    // setting, to give the page count the file must have.
    const MapPaging paging = PageMap(map.scene()->sceneRect(), MapPageLayout().paintRectPixels(300).size(), 300, true);
    // With one page only, the test would say nothing about a map spread across several.
    ASSERT_GT(paging.pages.size(), 1u);
    EXPECT_EQ(PdfPages(across), int(paging.pages.size()));
    const QStringList acrossWords = PdfWords(across);
    for (int n = 0; n < 300; ++n)
        EXPECT_TRUE(acrossWords.contains(QString::number(n))) << "location " << n;
    EXPECT_TRUE(acrossWords.contains(u"Page"_s));
}

TEST_F(MapWindow, PreviewShowsThePagesThePrintDraws)
{
    write(40, 10);
    frmMap map(adventure);
    map.show();
    // Spreading across pages is switched on first, so the preview has more than one page to count.
    map.findChild<QAction *>(u"mnuAcross"_s)->setChecked(true);
    int shown = -1;
    // The timer is set before the preview opens, so it fires inside the preview's own event loop,
    // reads the page count and closes it. If no preview is found, shown stays -1 and the last
    // check fails.
    QTimer::singleShot(0, test::testScope(), [&] {
        if (auto *preview = map.findChild<frmMapPreview *>()) {
            shown = preview->pageCount();
            preview->reject();
        }
    });
    map.mnuPreview_Click();
    QPrinter printer(QPrinter::HighResolution);
    core::PrinterChoice choice = core::coreState().Printer;
    // With no output file the choice describes the printer itself, not a print to a file.
    choice.outputFile.clear();
    core::ApplyPrinterChoice(printer, choice);
    // The resolution is read after the choice is applied, as the choice may change it, and the
    // page size in pixels depends on it.
    const int dpi = printer.resolution();
    const MapPaging paging =
        PageMap(map.scene()->sceneRect(), printer.pageLayout().paintRectPixels(dpi).size(), dpi, true);
    EXPECT_GT(paging.pages.size(), 1u);
    EXPECT_EQ(shown, int(paging.pages.size()));
}

TEST_F(MapWindow, SavedAsPngAndSvgWholeAndAReplacedFileAskedFirst)
{
    frmMap map(adventure);
    map.show();
    const QString png = tempPath(u"out/Grid - Map.png"_s), svg = tempPath(u"out/Grid - Map.svg"_s);
    QDir().mkpath(QFileInfo(png).absolutePath());
    // The two dialogs are queued in the order the actions below open them.
    test::prompts().expectSaveFile(u"Save As PNG"_s, png).expectSaveFile(u"Save As SVG"_s, svg);
    map.findChild<QAction *>(u"mnuPng"_s)->trigger();
    map.findChild<QAction *>(u"mnuSvg"_s)->trigger();
    test::prompts().verifyAllMet();
    const QImage picture(png);
    // One scene unit is one pixel, and the picture covers the whole scene, not just the part in
    // view.
    EXPECT_EQ(picture.size(), map.scene()->sceneRect().size().toSize());
    const QByteArray drawing = Contents(svg);
    EXPECT_TRUE(drawing.contains("<svg"));
    // The number stands as text between tags, so a drawing that turned letters into outlines would
    // fail. Twelve rooms counted from 0 end at 11.
    EXPECT_TRUE(drawing.contains(">11<")) << "the last location's number";
    // Saved again over it: asked first, and No leaves it.
    test::prompts().expectSaveFile(u"Save As SVG"_s, svg).expectMessage(u"already exists"_s, core::PromptAnswer::No);
    map.mnuSvg_Click();
    test::prompts().verifyAllMet();
    EXPECT_EQ(Contents(svg), drawing);
}
