// The two game screens on their own: the character-set screen painting from
// the glyph cache, growing and scrolling; the rich-text screen's fonts,
// colours and typed input.

#include "WindowTestSupport.h"

#include "TestDatabase.h"
#include "TestSupport.h"

#include "text/TextOutput.h"
#include "engine/ui/CharSetScreen.h"
#include "engine/ui/RichTextScreen.h"
#include "text/TextSurface.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Palette.h"
#include "core/graphics/CharacterDrawing.h"
#include "core/graphics/GlyphStore.h"
#include "core/graphics/ScreenFonts.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::engine;
using namespace orvix::text;
using orvix::core::SpectrumColor;

namespace {

QRgb rgb(int index)
{
    return core::ToQColor(SpectrumColor(index)).rgb();
}

// A character-set screen in a frame, over a database whose set 0 has an "A"
// with its top row set and a full block at 143.
class CharSetScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::UseDatabase(test::CreateTestDatabase(test::tempPath(u"Glyphs.tqx"_s),
            {
                {u"characters"_s,
                 {test::Integer(u"CharKey"_s), test::SmallInt(u"CharSet"_s), test::SmallInt(u"CharNum"_s),
                  test::Text(u"CharVals"_s, 40)},
                 {{65, 0, 65, u"255 0 0 0 0 0 0 1"_s}, {143, 0, 143, u"255 255 255 255 255 255 255 255"_s}}},
                {u"adventure"_s, {test::SmallInt(u"Font"_s)}, {{0}}},
            }));
        resetOutputState();
        core::CoreState &s = core::coreState();
        s.UseCharSets = true;
        s.GlyphSize = 120; // 8 pixels
        setColours(7, 0, 0);
        core::ResetCharacterHost();
        core::CharacterHost().load();
        OutputState &o = outputState();
        o.TwipsPerPixelX = o.TwipsPerPixelY = 15;
        o.PrintWidth = 32 * 135;
        o.PictureBackColor = SpectrumColor(0);
        frame.resize(400, 300);
        screen = new CharSetScreen(&frame);
        screen->setTwipsPerPixel(15, 15);
        scroll = new QWidget(&frame);
        screen->setScrollControl(scroll);
        // Ten lines of 135 twips.
        screen->setLaidOut({120, 120, 4365, 1350}, 1350, 1470, 135);
        screen->clearScreen();
    }
    void TearDown() override { core::CloseDatabase(); }

    static void setColours(int ink, int paper, int inverse)
    {
        core::CoreState &s = core::coreState();
        s.InkIndex = ink;
        s.InkColor = SpectrumColor(ink);
        s.PaperIndex = paper;
        s.PaperColor = SpectrumColor(paper);
        s.AttrInverse = inverse;
    }

    QWidget frame;
    CharSetScreen *screen = nullptr;
    QWidget *scroll = nullptr;
};

TEST_F(CharSetScreenTest, PaintsGlyphsInInkPaperAndInverse)
{
    struct Case
    {
        int ink, paper, inverse;
        QRgb topRow, middle;
    };
    const Case cases[] = {
        {6, 1, 0, rgb(6), rgb(1)},
        {2, 7, 0, rgb(2), rgb(7)},
        {2, 7, 1, rgb(7), rgb(2)}, // inverse swaps them
    };
    int cell = 0;
    for (const Case &c : cases) {
        setColours(c.ink, c.paper, c.inverse);
        screen->printPiece(u"A"_s, false);
        const QImage box = screen->boxImage();
        const int x = cell * 9;
        EXPECT_EQ(box.pixel(x, 0), c.topRow) << cell;
        EXPECT_EQ(box.pixel(x + 7, 0), c.topRow) << "no clipped column";
        EXPECT_EQ(box.pixel(x + 3, 4), c.middle) << cell;
        EXPECT_EQ(box.pixel(x + 7, 7), c.topRow) << "no clipped row";
        // The one-pixel gap of the cell takes the glyph's own paper.
        EXPECT_EQ(box.pixel(x + 8, 4), c.middle) << cell;
        ++cell;
    }
    EXPECT_EQ(screen->penX(), 3 * 135);
    // A character without a glyph is a blank cell in the paper; nothing stops.
    setColours(7, 1, 0);
    screen->printPiece(u"\u20ac"_s, false);
    EXPECT_EQ(screen->boxImage().pixel(3 * 9 + 2, 2), rgb(1));
}

TEST_F(CharSetScreenTest, BreaksByThePenAndPaintsOverALoneBlank)
{
    screen->printPiece(u"AAAAAAAAAAAAAAAAAAAAAAAAAAAAA"_s, false); // 29 cells
    EXPECT_FALSE(screen->breaksBefore(3));
    EXPECT_TRUE(screen->breaksBefore(4));
    screen->newLine();
    screen->printPiece(u" "_s, false);
    screen->printPiece(u"A"_s, true);
    EXPECT_EQ(screen->penX(), 135);
}

// Through the printer: words in a row that fit go on as they are; a word
// that does not fit starts the next line, and so do the words after it.
TEST_F(CharSetScreenTest, ThePrinterBreaksItsLinesBeforeAWordThatDoesNotFit)
{
    // As the game window hands the pieces on.
    struct OnTheScreen : TextSurface
    {
        CharSetScreen *screen;
        explicit OnTheScreen(CharSetScreen *s) : screen(s) {}
        void printPiece(const QString &piece, bool overLoneBlank) override { screen->printPiece(piece, overLoneBlank); }
        void newLine() override { screen->newLine(); }
        void clearScreen() override { screen->clearScreen(); }
        bool breaksBefore(int length) override { return screen->breaksBefore(length); }
    } surface(screen);
    outputState().Surface = &surface;
    const QString twenty(20, u'A'), ten(10, u'A');
    PrintMarkupText(twenty + u' ' + ten, false, false); // 31 of 32 cells
    PrintPreparedText(PreparedText(u"AA AA"_s), false, false);
    PrintMarkupText(u" A"_s, false, false);
    outputState().Surface = nullptr;
    EXPECT_EQ(screen->shownLines(), QStringList({twenty + u' ' + ten, u"AA AA A"_s}));
}

TEST_F(CharSetScreenTest, GrowsWithTheScrollControlAndCLSGivesTheHeightBack)
{
    // The pen reaches two glyph rows above the bottom on the ninth new line.
    for (int line = 1; line <= 8; ++line) {
        screen->newLine();
        EXPECT_FALSE(screen->scrollShown()) << line;
        EXPECT_EQ(screen->boxHeight(), 1350) << line;
    }
    screen->newLine();
    EXPECT_TRUE(screen->scrollShown());
    EXPECT_EQ(screen->boxHeight(), 1350 + 135);
    EXPECT_EQ(screen->boxTop(), 1470 - 1485); // the bottom stays at ScreenBottom
    screen->newLine();
    EXPECT_EQ(screen->boxHeight(), 1350 + 2 * 135);
    EXPECT_EQ(screen->geometry().top(), (1470 - 1620) / 15);

    // Looking back: no further than the first line, no lower than the last.
    screen->scrollUp();
    EXPECT_EQ(screen->boxTop(), 1470 - 1620 + 135);
    screen->scrollUp();
    screen->scrollUp();
    EXPECT_EQ(screen->boxTop(), 120);
    screen->scrollToBottom();
    screen->scrollDown();
    EXPECT_EQ(screen->boxTop(), 1470 - 1620);

    screen->clearScreen();
    EXPECT_FALSE(screen->scrollShown());
    EXPECT_EQ(screen->boxHeight(), 1350);
    EXPECT_EQ(screen->boxTop(), 120);
    EXPECT_EQ(screen->penY(), 0);
}

TEST_F(CharSetScreenTest, KeepsACappedScrollbackWithTheNewestLines)
{
    for (int line = 0; line < CharSetScreen::ScrollbackLines + 50; ++line) {
        screen->printPiece(line % 2 ? u"\u008f"_s : u"A"_s, false); // 143: the full block
        screen->newLine();
    }
    EXPECT_LE(screen->boxHeight(), 1350 + CharSetScreen::ScrollbackLines * 135);
    // The line just printed (a block) sits right above the pen.
    const QImage box = screen->boxImage();
    const int y = screen->penY() / 15 - 9;
    EXPECT_EQ(box.pixel(4, y + 4), rgb(7));
}

// A clear paints the whole box in the new paper, and the rows it grows
// into after the clear hold no text from before it either.
TEST_F(CharSetScreenTest, AClearLeavesNoTextFromBefore)
{
    for (int line = 0; line < 12; ++line) {
        screen->printPiece(u"\u008f\u008f\u008f"_s, false); // full blocks in ink 7
        screen->newLine();
    }
    outputState().PictureBackColor = SpectrumColor(2);
    screen->clearScreen();
    for (int line = 0; line < 12; ++line)
        screen->newLine();
    ASSERT_GT(screen->boxHeight(), 1350);
    const QImage box = screen->boxImage();
    int stale = 0;
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x)
            stale += box.pixel(x, y) != rgb(2);
    EXPECT_EQ(stale, 0);
}

TEST_F(CharSetScreenTest, PaintsPicturesInlineAndSaysWhenTheyDoNotFit)
{
    QImage picture(16, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    EXPECT_EQ(screen->pictureFit(QImage()), -1);
    EXPECT_EQ(screen->pictureFit(picture), 0);
    screen->paintPicture(picture);
    EXPECT_EQ(screen->boxImage().pixel(15, 7), qRgb(255, 0, 0));
    EXPECT_EQ(screen->penX(), 17 * 15);
    screen->printPiece(QString(29, u'A'), false);
    EXPECT_EQ(screen->pictureFit(picture), 1);
}

// ---- The rich-text screen ---------------------------------------------------------

class RichTextScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetOutputState();
        OutputState &o = outputState();
        o.CodesLoaded = true;
        o.CodesByNum.insert(0, {0, u"Courier New"_s, 8, u"#"_s});
        o.CodesByNum.insert(1, {1, u"Arial"_s, 10, u"ink"_s});
        core::CoreState &s = core::coreState();
        s.UseCharSets = false;
        s.CurrentCharSet = 0;
        s.CurrentFontSize = 12;
        s.InkColor = SpectrumColor(6);
        s.AttrBright = 0;
    }

    // The fragments of the text: (text, format).
    static std::vector<std::pair<QString, QTextCharFormat>> fragments(const QTextDocument *doc)
    {
        std::vector<std::pair<QString, QTextCharFormat>> out;
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                out.emplace_back(it.fragment().text(), it.fragment().charFormat());
        return out;
    }

    RichTextScreen screen;
};

TEST_F(RichTextScreenTest, PrintsInTheFontOfTheCharacterSetTheInkAndBoldForBright)
{
    screen.printPiece(u"Plain"_s, false);
    core::coreState().AttrBright = 1;
    core::coreState().InkColor = SpectrumColor(14);
    core::coreState().CurrentCharSet = 1;
    screen.printPiece(u"Bright"_s, false);
    const auto parts = fragments(screen.document());
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].first, u"Plain"_s);
    EXPECT_EQ(parts[0].second.foreground().color(), core::ToQColor(SpectrumColor(6)));
    EXPECT_FALSE(parts[0].second.font().bold());
    EXPECT_EQ(parts[0].second.font().pointSize(), 12);
    EXPECT_TRUE(QFontInfo(parts[0].second.font()).fixedPitch()) << "Courier New stands in as a fixed-width font";
    EXPECT_EQ(parts[1].second.foreground().color(), core::ToQColor(SpectrumColor(14)));
    EXPECT_TRUE(parts[1].second.font().bold());
    EXPECT_FALSE(QFontInfo(parts[1].second.font()).fixedPitch()) << "Arial stands in as a sans font";
}

// The pieces of one burst of output go to the end, the one put in front of
// the lone blank excepted.
TEST_F(RichTextScreenTest, ThePieceAfterOneInFrontOfTheBlankGoesToTheEnd)
{
    screen.printPiece(u" "_s, false);
    screen.printPiece(u"Word"_s, true);
    screen.printPiece(u"!"_s, false);
    screen.newLine();
    screen.printPiece(u"Next"_s, false);
    EXPECT_EQ(screen.toPlainText(), u"Word !\nNext"_s);
}

TEST_F(RichTextScreenTest, PutsAPieceInFrontOfTheLonesBlankAndTakesTypedKeysBack)
{
    screen.printPiece(u"Line"_s, false);
    screen.newLine();
    screen.printPiece(u" "_s, false);
    screen.printPiece(u"Word"_s, true);
    EXPECT_EQ(screen.toPlainText(), u"Line\nWord "_s);

    screen.startInput();
    screen.echo(u'G');
    screen.echo(u'O');
    EXPECT_TRUE(screen.unechoLast());
    EXPECT_TRUE(screen.unechoLast());
    EXPECT_FALSE(screen.unechoLast()) << "only typed characters are taken back";
    EXPECT_EQ(screen.toPlainText(), u"Line\nWord "_s);

    screen.clearScreen(SpectrumColor(1));
    EXPECT_TRUE(screen.toPlainText().isEmpty());
    EXPECT_EQ(screen.palette().color(QPalette::Base), core::ToQColor(SpectrumColor(1)));
}

TEST_F(RichTextScreenTest, KeepsACappedScrollback)
{
    for (int line = 0; line < RichTextScreen::ScrollbackLines + 100; ++line) {
        screen.printPiece(QString::number(line), false);
        screen.newLine();
    }
    QCoreApplication::processEvents(); // the burst of output ends
    EXPECT_LE(screen.document()->blockCount(), RichTextScreen::ScrollbackLines);
    EXPECT_TRUE(screen.toPlainText().contains(QString::number(RichTextScreen::ScrollbackLines + 99)));
}

TEST(ScreenFonts, WindowsNamesBecomeInstalledFontsOfTheSameKind)
{
    const struct
    {
        const char16_t *name;
        bool fixed;
    } cases[] = {{u"Courier New", true}, {u"Lucida Console", true}, {u"Arial", false}, {u"Ariel", false}};
    for (const auto &c : cases) {
        const QString family = core::InstalledFontFamily(QString::fromUtf16(c.name));
        EXPECT_TRUE(QFontDatabase::hasFamily(family)) << family.toStdString();
        EXPECT_EQ(QFontInfo(QFont(family)).fixedPitch(), c.fixed) << family.toStdString();
    }
}

} // namespace
