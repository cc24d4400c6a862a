// The surface, the attributes and the primitives of the stored commands
// other than the fills.
#include "PictureFixture.h"

#include "core/Database.h"
#include "core/Palette.h"
#include "picture/Drawstring.h"

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::picture;
using orvix::core::RgbValue;
using orvix::core::SpectrumColor;
using orvix::test::PictureTest;

namespace {

using Primitives = PictureTest;

// Given the background colour, the result is the number of pixels that were painted, which lets a
// test prove that nothing else was touched.
int countDisplayNot(const PictureBox &box, unsigned int colour)
{
    return int(std::count_if(box.pixels().begin(), box.pixels().end(), [&](unsigned int v) { return v != colour; }));
}

// Drawstring y counts up from the bottom and surface rows count down from the top, so y 20 is row
// 175 - 20 = 155. The move also takes the cursor and the anchor along with the pen.
TEST_F(Primitives, AbsMoveLeavesADotOnBothBoxesAndScalesWithHalvesToEven)
{
    draw(u"ABSMOVE 10 20 END"_s);
    EXPECT_EQ(displayIndex(10, 155), 0);
    EXPECT_TRUE(maskInk(10, 155));
    EXPECT_EQ(countDisplayNot(drawer->Picture1, SpectrumColor(7)), 1);
    EXPECT_EQ(countDisplayNot(drawer->Picture2, drawer->state.lngMaskPaper), 1);
    EXPECT_EQ(drawer->state.intPenX, 10);
    EXPECT_EQ(drawer->state.intPenY, 20);
    EXPECT_EQ(drawer->state.intCursorX, 10);
    EXPECT_EQ(drawer->state.intAnchorY, 20);

    struct Case
    {
        int scale;
        int x;
        int y;
        int column;
        int row;
    };
    // The scale counts eighths: at scale 4, x 10 becomes 10 * 4 / 8 = 5 and y 20 becomes 10, which
    // is row 165.
    const Case cases[] = {
        {4, 10, 20, 5, 165},
        {1, 12, 0, 2, 175}, // 1.5 goes to 2
        {1, 4, 0, 0, 175},  // 0.5 goes to 0
        {1, 20, 0, 2, 175}, // 2.5 goes to 2
        {3, 12, 4, 4, 173}, // 4.5 goes to 4, 1.5 to 2
    };
    for (const Case &c : cases) {
        // A top-level draw of END alone clears the surfaces. Without it the dot left by the second
        // case at (2, 175) would also satisfy the fourth.
        draw(u"END"_s);
        const QString text = u"ABSMOVE "_s + QString::number(c.x) + u' ' + QString::number(c.y) + u" END"_s;
        ASSERT_TRUE(drawer->CommDraw(text, 1, c.scale, 9999, u"DrawGoSub"_s).ok);
        EXPECT_EQ(displayIndex(c.column, c.row), 0) << text.toStdString() << " at scale " << c.scale;
        EXPECT_EQ(drawer->Picture1.penX(), c.column);
        EXPECT_EQ(drawer->Picture1.penY(), c.row);
    }
    // An x below 0 passes the check and draws nothing; the pens stay off the surface.
    draw(u"ABSMOVE -5 0 END"_s);
    EXPECT_EQ(countDisplayNot(drawer->Picture1, SpectrumColor(7)), 0);
    EXPECT_EQ(drawer->state.intPenX, -5);
}

// Unlike the ABSMOVE coordinates above, the result is cut toward zero and not rounded: -13 * 3 / 8
// = -4.875 gives -4, and 7 * 1 / 8 = 0.875 gives 0.
TEST(ScaleCalc, CutsTheMagnitudeAndKeepsTheSign)
{
    EXPECT_EQ(PictureDrawer::ScaleCalc(-13, 3), -4);
    EXPECT_EQ(PictureDrawer::ScaleCalc(7, 1), 0);
    EXPECT_EQ(PictureDrawer::ScaleCalc(16, 4), 8);
    EXPECT_EQ(PictureDrawer::ScaleCalc(0, 7), 0);
}

// Each top-level draw starts with the pen at (0, 0). A step past an edge comes back by the size of
// the picture: 250 + 10 = 260 becomes 260 - 256 = 4, and 5 - 10 = -5 becomes -5 + 176 = 171.
TEST_F(Primitives, RelativeStepsWrapOnceAtTheEdges)
{
    draw(u"RELMOVE 250 20 RELMOVE 10 0 END"_s);
    EXPECT_EQ(drawer->state.intPenX, 4);
    EXPECT_EQ(countDisplayNot(drawer->Picture1, SpectrumColor(7)), 0); // RELMOVE draws nothing
    draw(u"RELMOVE 20 5 RELMOVE 0 -10 END"_s);
    EXPECT_EQ(drawer->state.intPenY, 171);

    // One line straight back across the picture, not two pieces.
    draw(u"RELMOVE 250 20 LINE 0 10 0 END"_s);
    // The end point is wrapped before the line is drawn, 260 to 4, so columns 4 to 250 get the ink
    // and 251 to 255 keep the paper.
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(displayIndex(c, 155), c >= 4 && c <= 250 ? 0 : 7) << c;
    EXPECT_EQ(drawer->state.intPenX, 4);
    EXPECT_TRUE(maskInk(4, 155));
    EXPECT_TRUE(maskInk(250, 155));
    EXPECT_FALSE(maskInk(251, 155));
}

TEST_F(Primitives, LinesGetBothEndsAndTheirColourFromInverse)
{
    // A line of no length still sets its one pixel, on the display and on the mask.
    draw(u"RELMOVE 30 30 LINE 0 0 0 END"_s);
    EXPECT_EQ(countDisplayNot(drawer->Picture1, SpectrumColor(7)), 1);
    EXPECT_EQ(displayIndex(30, 145), 0);
    EXPECT_TRUE(maskInk(30, 145));

    // A 45-degree line has no ties: every pixel is known.
    draw(u"RELMOVE 10 10 LINE 0 4 4 END"_s);
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ(displayIndex(10 + i, 165 - i), 0) << i;
    EXPECT_EQ(countDisplayNot(drawer->Picture1, SpectrumColor(7)), 5);

    // PAPER changes only the colour in force, not the surface, so the inverse line shows as
    // palette 2 on a background that is still 7.
    draw(u"PAPER 2 RELMOVE 30 30 LINE 1 5 5 PLOT 1 60 60 END"_s);
    EXPECT_EQ(displayIndex(30, 145), 2);
    EXPECT_EQ(displayIndex(35, 140), 2);
    EXPECT_EQ(displayIndex(60, 115), 0); // PLOT keeps the ink whatever inverse says
}

// A first argument of 10 draws by exclusive or. White (230, 230, 230) xor red (230, 0, 0) is (0,
// 230, 230), the palette's cyan, and a second pass brings the white back.
TEST_F(Primitives, ExclusiveOrDrawingRestoresWhatItCrossesTwice)
{
    const unsigned int cyan = SpectrumColor(5);
    draw(u"INK 2 PLOT 10 20 20 END"_s);
    EXPECT_EQ(display(20, 155), cyan); // white xor red
    draw(u"INK 2 PLOT 10 20 20 PLOT 10 20 20 END"_s);
    EXPECT_EQ(display(20, 155), SpectrumColor(7));

    // On white paper the start pixel, crossed by the line and set again, stays white.
    draw(u"INK 2 RELMOVE 10 10 LINE 10 5 0 END"_s);
    EXPECT_EQ(display(10, 165), SpectrumColor(7));
    for (int c = 11; c <= 15; ++c)
        EXPECT_EQ(display(c, 165), cyan) << c;
    // On the mask the start pixel is still ink, although on the display it is back to white.
    EXPECT_TRUE(maskInk(10, 165));
    EXPECT_TRUE(maskInk(15, 165));
}

TEST_F(Primitives, InkPaperAndBrightFollowThePalette)
{
    // Sets the attributes from the picture first, because the cases then call DrawInk and
    // DrawBright directly and not through a drawstring.
    draw(u"END"_s);
    struct Case
    {
        const char16_t *steps;
        unsigned int ink;
    };
    // The order of the steps matters: BRIGHT brightens the ink already in force, 230 to 255 for
    // red, while a later INK sets the plain palette colour again even with bright on.
    const Case cases[] = {
        {u"INK 0 BRIGHT 1", RgbValue(102, 102, 102)},
        {u"INK 2 BRIGHT 1", RgbValue(255, 0, 0)},
        {u"BRIGHT 1 INK 2", RgbValue(230, 0, 0)},
        {u"INK 0 BRIGHT 1 BRIGHT 0", RgbValue(0, 0, 0)},
        {u"INK 16", SpectrumColor(8)},
    };
    for (const Case &c : cases) {
        // Bright is switched off before each case, since the one before may have left it on.
        drawer->DrawBright(0);
        const QStringList steps = QString::fromUtf16(c.steps).split(u' ');
        // The steps are read in pairs, a word and its number.
        for (int i = 0; i + 1 < steps.size(); i += 2) {
            const int v = steps.at(i + 1).toInt();
            if (steps.at(i) == u"INK")
                drawer->DrawInk(v);
            else
                drawer->DrawBright(v);
        }
        EXPECT_EQ(drawer->state.InkColor, c.ink) << QString::fromUtf16(c.steps).toStdString();
    }
    EXPECT_EQ(drawer->state.InkIndex, 0); // ink 16 is the grey with index 0
    drawer->DrawBright(0);

    // Ink 8 is the picture's default ink; paper 8 keeps the paper in force.
    drawer->state.picture.locink = 4;
    // Default ink 4 differs from every ink set before it, so the plotted point can only have got
    // its colour from INK 8.
    draw(u"INK 2 INK 8 PLOT 0 1 1 PAPER 3 PAPER 8 BLOCK 0 0 0 0 END"_s);
    EXPECT_EQ(displayIndex(1, 174), 4);
    EXPECT_EQ(displayIndex(3, 3), 3);
}

TEST_F(Primitives, TextPaintsClearBitsOnlyInAnotherPaperAndFillsTheMaskCell)
{
    // The expected pixels come from the glyph row in the database, so the test does not depend on
    // the shape of the letter.
    const std::array<uint8_t, 8> glyph = core::ParseCharVals(*data->glyph(0, 65));
    // The highest bit of each glyph byte is the leftmost column.
    auto bit = [&](int c, int r) { return (glyph[size_t(r)] >> (7 - c)) & 1; };

    // Paper 7 is the picture's own paper, so clear bits are left unpainted and the block in colour
    // 4 shows through. The last two TEXT numbers are the cell's column and row: 2 and 3 start at
    // pixel (16, 24).
    draw(u"PAPER 4 BLOCK 0 0 2 3 PAPER 7 TEXT 0 0 65 2 3 END"_s);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            EXPECT_EQ(displayIndex(16 + c, 24 + r), bit(c, r) ? 0 : 4) << c << ',' << r;
            // The whole cell becomes mask ink, clear bits included, while the pixel just left of
            // it does not.
            EXPECT_TRUE(maskInk(16 + c, 24 + r));
        }
    EXPECT_FALSE(maskInk(15, 24));

    draw(u"PAPER 5 TEXT 0 0 65 2 3 END"_s);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(displayIndex(16 + c, 24 + r), bit(c, r) ? 0 : 5) << c << ',' << r;

    // A first argument of 1 swaps the colours: set bits get the paper and clear bits the ink.
    draw(u"PAPER 5 TEXT 1 0 65 2 3 END"_s);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(displayIndex(16 + c, 24 + r), bit(c, r) ? 5 : 0) << c << ',' << r;
}

TEST_F(Primitives, BlockPaintsExactlyTheNamedCellsOnTheDisplayOnly)
{
    // The numbers are rows less one, columns less one, first column and first row. 0 0 31 21 is
    // therefore the single bottom right cell, 8 * 8 = 64 pixels.
    draw(u"PAPER 2 RELMOVE 3 4 BLOCK 0 0 31 21 END"_s);
    EXPECT_EQ(countDisplayNot(drawer->Picture1, SpectrumColor(7)), 64);
    for (int r = 168; r < 176; ++r)
        for (int c = 248; c < 256; ++c)
            EXPECT_EQ(displayIndex(c, r), 2);
    // A block leaves no mark on the mask and does not move the pen.
    EXPECT_EQ(countDisplayNot(drawer->Picture2, drawer->state.lngMaskPaper), 0);
    EXPECT_EQ(drawer->state.intPenX, 3);
    EXPECT_EQ(drawer->state.intPenY, 4);

    // 21 and 31 mean 22 rows of 32 cells, which is the full 176 by 256 pixels.
    draw(u"PAPER 2 BLOCK 21 31 0 0 END"_s);
    EXPECT_EQ(countDisplayNot(drawer->Picture1, SpectrumColor(2)), 0);

    // Two rows of three cells starting at column 3, row 4 cover pixel columns 24 to 47 and rows 32
    // to 47.
    draw(u"PAPER 2 BLOCK 1 2 3 4 END"_s);
    EXPECT_EQ(countDisplayNot(drawer->Picture1, SpectrumColor(7)), 3 * 8 * 2 * 8);
    EXPECT_EQ(displayIndex(24, 32), 2);
    EXPECT_EQ(displayIndex(47, 47), 2);
    EXPECT_EQ(displayIndex(48, 47), 7);
    EXPECT_EQ(displayIndex(47, 48), 7);
}

TEST_F(Primitives, RPlotMarksTheMaskInTheInk)
{
    // RPLOT steps from the pen: (20, 20) plus (1, -1) is (21, 19), which is row 156.
    draw(u"RELMOVE 20 20 RPLOT 0 1 -1 INK 1 RPLOT 0 1 1 END"_s);
    EXPECT_EQ(displayIndex(21, 156), 0);
    // The mask gets the display ink here and not the mask ink, so maskInk is false although
    // CheckForLine still sees a line.
    EXPECT_TRUE(maskInk(21, 156) == false && mask(21, 156) == SpectrumColor(0));
    EXPECT_TRUE(drawer->CheckForLine(21, 156));
    // Drawn in palette colour 1, the point equals the mask paper: no boundary for a fill.
    EXPECT_EQ(displayIndex(22, 155), 1);
    EXPECT_EQ(mask(22, 155), drawer->state.lngMaskPaper);
    EXPECT_FALSE(drawer->CheckForLine(22, 155));
    EXPECT_EQ(drawer->state.intPenX, 22);
    EXPECT_EQ(drawer->state.intPenY, 20);
}

TEST_F(Primitives, ClearingTakesTheAdventureColoursForMinusOne)
{
    drawer->state.picture.locpaper = -1;
    drawer->state.picture.locink = -1;
    // The colours are stored as colour values, and the draw turns them into palette indexes, here
    // 5 and 2.
    core::AdventureConnection().execute(u"UPDATE Adventure SET BackColor = ?, TextColor = ?"_s,
                                        {SpectrumColor(5), SpectrumColor(2)});
    draw(u"END"_s);
    EXPECT_EQ(drawer->state.intDefPaper, 5);
    EXPECT_EQ(drawer->state.intDefInk, 2);
    EXPECT_EQ(displayIndex(100, 100), 5);
    EXPECT_EQ(drawer->state.InkColor, SpectrumColor(2));

    // This value is not a palette colour, so paper falls back to 7 and ink to 0. That the change
    // shows at once proves each draw reads the row again.
    core::AdventureConnection().execute(u"UPDATE Adventure SET BackColor = ?, TextColor = ?"_s,
                                        {RgbValue(1, 2, 3), RgbValue(1, 2, 3)});
    draw(u"END"_s);
    EXPECT_EQ(drawer->state.intDefPaper, 7);
    EXPECT_EQ(drawer->state.intDefInk, 0);
}

TEST_F(Primitives, TheDisplaySavesAsA256By176Image)
{
    draw(u"INK 2 PLOT 0 0 0 END"_s);
    const QImage image = drawer->Picture1.toImage();
    EXPECT_EQ(image.size(), QSize(256, 176));
    // Point (0, 0) is the bottom left, so it lands on the last image row. qRgb sets full alpha, so
    // the comparison also requires an opaque pixel.
    EXPECT_EQ(image.pixel(0, 175), qRgb(230, 0, 0));
    EXPECT_EQ(image.pixel(1, 175), qRgb(230, 230, 230));
}

} // namespace
