// The pattern fills: FILL and SHADE (one way at a time, row by row), KSHADE
// and BSHADE (column by column), KFILL (row by row, looking both ways).
#include "PictureFixture.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "picture/FillPacers.h"

#include <QElapsedTimer>
#include <QTimer>
#include "core/Palette.h"

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::picture;
using orvix::core::SpectrumColor;
using orvix::test::PictureTest;

namespace {

// A rectangle outlined from (10, 10) to (50, 40); its inside is columns
// 11-49 and rows 136-164. The pen ends on (10, 10).
const QString Rectangle = u"ABSMOVE 10 10 LINE 0 40 0 LINE 0 0 30 LINE 0 -40 0 LINE 0 0 -30 "_s;
constexpr int InLeft = 11, InRight = 49, InTop = 136, InBottom = 164;

// An arch: a frame from (2, 2) to (21, 17) with a slot from the bottom up to
// y 10 between x 9 and 14, so two legs joined by a bar at the top. The pen
// ends on (14, 2); the fills after it are started in the left leg at (5, 5).
const QString Arch = u"ABSMOVE 2 2 LINE 0 19 0 LINE 0 0 15 LINE 0 -19 0 LINE 0 0 -15 "
                     u"ABSMOVE 9 2 LINE 0 0 8 LINE 0 5 0 LINE 0 0 -8 INK 2 "_s;

using Fills = PictureTest;

bool patternBit(const std::array<int, 8> &rows, int column, int row)
{
    return (rows[size_t(row % 8)] >> (7 - column % 8)) & 1;
}

// Every inside pixel of the rectangle follows the cell-anchored pattern
// (set bits in `set`, clear bits in `clear`), the mask is all ink there, and
// nothing outside the outline changed.
void expectRectanglePattern(const PictureTest *t, const PictureDrawer &d, const std::array<int, 8> &rows,
                            unsigned int set, unsigned int clear)
{
    for (int r = 0; r < PictureBox::Height; ++r)
        for (int c = 0; c < PictureBox::Width; ++c) {
            const bool inside = c >= InLeft && c <= InRight && r >= InTop && r <= InBottom;
            const bool outline = !inside && c >= InLeft - 1 && c <= InRight + 1 && r >= InTop - 1 && r <= InBottom + 1;
            if (inside) {
                ASSERT_EQ(d.Picture1.at(c, r), patternBit(rows, c, r) ? set : clear) << c << ',' << r;
                ASSERT_EQ(d.Picture2.at(c, r), d.state.lngMaskInk) << c << ',' << r;
            } else if (!outline) {
                ASSERT_EQ(d.Picture1.at(c, r), SpectrumColor(7)) << c << ',' << r;
                ASSERT_EQ(d.Picture2.at(c, r), d.state.lngMaskPaper) << c << ',' << r;
            }
        }
}

TEST_F(Fills, ARectangleFillsTheSameFromEveryStartPointWithThePatternOnTheCells)
{
    // Shade 1 made different from shade 3, so pattern 49 shows the OR of both.
    core::AdventureConnection().execute(
        u"UPDATE Characters SET CharVals = '1 2 4 8 16 32 64 128' WHERE CharSet = 0 AND CharNum = 1"_s);
    const std::array<int, 8> shade3{170, 0, 34, 0, 170, 0, 34, 0};
    const std::array<int, 8> both{171, 2, 38, 8, 186, 32, 98, 128};
    const int starts[][2] = {{1, 1}, {20, 15}, {39, 29}, {10, 29}, {0, 10}}; // the last one on the outline
    for (const auto &start : starts) {
        const QString offsets = QString::number(start[0]) + u' ' + QString::number(start[1]);
        draw(Rectangle + u"INK 2 SHADE 0 "_s + offsets + u" 49 END"_s);
        expectRectanglePattern(this, *drawer, both, SpectrumColor(2), SpectrumColor(7));
        draw(Rectangle + u"INK 2 SHADE 0 "_s + offsets + u" 51 END"_s);
        expectRectanglePattern(this, *drawer, shade3, SpectrumColor(2), SpectrumColor(7));
        draw(Rectangle + u"INK 2 KSHADE 0 "_s + offsets + u" 18 END"_s);
        if (start[0] != 0) // a column-wise fill from the outline paints nothing
            expectRectanglePattern(this, *drawer, {136, 68, 136, 68, 136, 68, 136, 68}, SpectrumColor(2),
                                   SpectrumColor(7));
    }
    // The start pixel on the outline was not painted: its run to the right was.
    EXPECT_EQ(displayIndex(10, 155), 0);
}

TEST_F(Fills, AShadeLinesUpWithTheCells)
{
    // A box from (3, 3) to (20, 14) shaded with shade 3 from a start point off the cell grid;
    // paper 5 paints the clear bits.
    draw(u"ABSMOVE 3 3 LINE 0 17 0 LINE 0 0 11 LINE 0 -17 0 LINE 0 0 -11 PAPER 5 INK 2 SHADE 0 6 5 51 END"_s);
    expectGolden(displayDump(0, 160, 24, 16), u"box-shade.display.txt"_s);
    expectGolden(maskDump(0, 160, 24, 16), u"box-shade.mask.txt"_s);
}

TEST_F(Fills, FillStaysOnItsWayWhileKFillTurnsBack)
{
    draw(Arch + u"FILL -9 3 END"_s);
    expectGolden(displayDump(0, 156, 24, 20), u"arch-fill.display.txt"_s);
    expectGolden(maskDump(0, 156, 24, 20), u"arch-fill.mask.txt"_s);

    draw(Arch + u"KFILL -9 3 END"_s);
    expectGolden(displayDump(0, 156, 24, 20), u"arch-kfill.display.txt"_s);
    expectGolden(maskDump(0, 156, 24, 20), u"arch-kfill.mask.txt"_s);

    // Column by column the arch lies sideways: the bar leads into the right leg.
    draw(Arch + u"KSHADE 0 -9 3 255 END"_s);
    expectGolden(displayDump(0, 156, 24, 20), u"arch-kshade.display.txt"_s);
    expectGolden(maskDump(0, 156, 24, 20), u"arch-kshade.mask.txt"_s);
    const QString kshade = displayDump(0, 156, 24, 20);
    draw(Arch + u"BSHADE 0 -9 3 255 END"_s);
    EXPECT_EQ(displayDump(0, 156, 24, 20), kshade);
}

TEST_F(Fills, AColumnPassDoesNotTurnBack)
{
    // A frame with a slot from its left side: a top and a bottom leg joined on the right.
    const QString shape = u"ABSMOVE 2 2 LINE 0 19 0 LINE 0 0 15 LINE 0 -19 0 LINE 0 0 -15 "
                          u"ABSMOVE 2 8 LINE 0 10 0 LINE 0 0 3 LINE 0 -10 0 INK 2 "_s;
    // Started in the top leg at (5, 14): the pen is on (2, 11).
    draw(shape + u"KSHADE 0 3 3 255 END"_s);
    EXPECT_EQ(displayIndex(5, 175 - 14), 2);
    EXPECT_EQ(displayIndex(3, 175 - 14), 2);  // left of the start point: the second pass
    EXPECT_EQ(displayIndex(16, 175 - 9), 2);  // the bar on the right
    EXPECT_EQ(displayIndex(16, 175 - 4), 2);  // the bottom leg below the bar
    EXPECT_EQ(displayIndex(5, 175 - 4), 7);   // back to the left would mean turning round
    draw(shape + u"KFILL 3 3 END"_s);
    EXPECT_EQ(displayIndex(5, 175 - 4), 2);
}

TEST_F(Fills, SpansComeInTheOrderOfTheDepthFirstScan)
{
    auto displaySpans = [&] {
        std::vector<std::array<int, 3>> rows;
        for (size_t i = 0; i < pacer.spans.size(); ++i) {
            const PaintedSpan &s = pacer.spans[i];
            EXPECT_EQ(s.mask, i % 2 == 1); // every span on the display, then on the mask
            if (!s.mask)
                rows.push_back({s.x1, s.x2, s.y1});
        }
        return rows;
    };
    draw(Arch);
    pacer.spans.clear();
    draw(Arch + u"FILL -9 3 END"_s);
    std::vector<std::array<int, 3>> expected{{3, 8, 170}, {3, 8, 171}, {3, 8, 172}};
    for (int r = 169; r >= 165; --r)
        expected.push_back({3, 8, r});
    for (int r = 164; r >= 159; --r)
        expected.push_back({3, 20, r});
    EXPECT_EQ(displaySpans(), expected);
    EXPECT_EQ(pacer.waits, int(2 * expected.size()));

    // KFILL carries on its way, then looks back past its parent's ends.
    pacer.spans.clear();
    draw(Arch + u"KFILL -9 3 END"_s);
    for (int r = 165; r <= 172; ++r)
        expected.push_back({15, 20, r});
    EXPECT_EQ(displaySpans(), expected);
}

TEST_F(Fills, StartPointsOnTheBoundary)
{
    // A boundary start point with a boundary to its right is painted with its run to the left.
    draw(Rectangle + u"ABSMOVE 51 10 LINE 0 0 30 RELMOVE -1 -10 INK 2 FILL 0 0 END"_s);
    EXPECT_EQ(displayIndex(50, 145), 2);
    EXPECT_EQ(displayIndex(50, 146), 0);
    EXPECT_EQ(displayIndex(11, 150), 2);

    // KFILL and KSHADE on a boundary paint nothing and leave the pens where they were.
    const QString before = u"RELMOVE 40 0 LINE 0 0 30 "_s;
    draw(before + u"PLOT 0 0 0 END"_s);
    const auto plain = drawer->Picture1.pixels();
    const auto plainMask = drawer->Picture2.pixels();
    for (const QString &fill : {u"KFILL 0 -5"_s, u"KSHADE 0 0 -5 255"_s}) {
        draw(before + fill + u" PLOT 0 0 0 END"_s);
        EXPECT_EQ(drawer->Picture1.pixels(), plain) << fill.toStdString();
        EXPECT_EQ(drawer->Picture2.pixels(), plainMask) << fill.toStdString();
        draw(before + fill + u" END"_s);
        EXPECT_EQ(drawer->state.intPenX, 40);
        EXPECT_EQ(drawer->state.intPenY, 30);
    }
}

TEST_F(Fills, AtTheBottomRowKFillStopsBeforeLookingUp)
{
    // A pocket open to the bottom edge: walls at x 10 and 30 up to y 10, a roof at y 10.
    const QString pocket = u"ABSMOVE 10 0 LINE 0 0 10 LINE 0 20 0 LINE 0 0 -10 INK 2 "_s;
    draw(pocket + u"KFILL -10 0 END"_s);
    EXPECT_EQ(displayIndex(20, 175), 2);
    EXPECT_EQ(displayIndex(20, 174), 7);

    draw(pocket + u"FILL -10 0 END"_s);
    for (int r = 166; r <= 175; ++r)
        EXPECT_EQ(displayIndex(20, r), 2) << r;
}

TEST_F(Fills, ASpanOnTheBottomRowDoesNotLookBackUp)
{
    // A stem (x 20-30, y 1-5) and a pocket (x 2-8, y 1-3), both open to the
    // bottom row, which joins them from x 1 to 49.
    const QString shape = u"ABSMOVE 0 0 LINE 0 0 1 LINE 0 1 0 LINE 0 0 3 LINE 0 8 0 LINE 0 0 -3 LINE 0 10 0 "
                          u"LINE 0 0 5 LINE 0 12 0 LINE 0 0 -5 LINE 0 19 0 LINE 0 0 -1 INK 2 "_s;
    for (const QString &fill : {u"KFILL -25 3"_s, u"FILL -25 3"_s}) {
        draw(shape + fill + u" END"_s);
        EXPECT_EQ(displayIndex(25, 172), 2) << fill.toStdString();
        EXPECT_EQ(displayIndex(40, 175), 2) << fill.toStdString();
        EXPECT_EQ(displayIndex(5, 173), 7) << fill.toStdString(); // the pocket stays empty
    }
}

TEST_F(Fills, PaperInverseAndInkEightDecideTheColours)
{
    const std::array<int, 8> shade3{170, 0, 34, 0, 170, 0, 34, 0};
    const QString greenInside = Rectangle + u"PAPER 4 BLOCK 3 5 1 17 "_s; // cells 1-6, rows 17-20

    // Paper 8, or the picture's own paper, leaves clear bits as they were.
    for (const QString &paper : {u"PAPER 8"_s, u"PAPER 7"_s}) {
        draw(greenInside + paper + u" INK 2 SHADE 0 5 5 51 END"_s);
        for (int r = InTop; r <= InBottom; ++r)
            for (int c = InLeft; c <= InRight; ++c)
                ASSERT_EQ(display(c, r), patternBit(shade3, c, r) ? SpectrumColor(2) : SpectrumColor(4))
                    << paper.toStdString() << ' ' << c << ',' << r;
    }
    // Another paper paints them.
    draw(Rectangle + u"PAPER 5 INK 2 SHADE 0 5 5 51 END"_s);
    expectRectanglePattern(this, *drawer, shade3, SpectrumColor(2), SpectrumColor(5));
    // Inverse swaps ink and paper.
    draw(Rectangle + u"PAPER 5 INK 2 SHADE 1 5 5 51 END"_s);
    expectRectanglePattern(this, *drawer, shade3, SpectrumColor(5), SpectrumColor(2));

    // Inside a subroutine with default ink 3, a fill in ink 8 sets its bits in
    // colour 3 on both boxes; a line in ink 8 takes the edited picture's ink.
    addPicture(40, u"INK 8 LINE 0 5 0 FILL 5 5 END"_s, u"Subroutine"_s, 7, 3);
    draw(Rectangle + u"GOSUB SC=0 40 END"_s);
    EXPECT_EQ(displayIndex(15, 165), 0);
    EXPECT_EQ(displayIndex(30, 150), 3);
    EXPECT_EQ(mask(30, 150), SpectrumColor(3));
    EXPECT_EQ(drawer->state.intCurrDefInk, drawer->state.intDefInk); // the caller's again
    // KFILL in a drawstring paints in the ink colour that INK 8 gave.
    addPicture(41, u"INK 8 KFILL 5 5 END"_s, u"Subroutine"_s, 7, 3);
    draw(Rectangle + u"GOSUB SC=0 41 END"_s);
    EXPECT_EQ(displayIndex(30, 150), 0);
    EXPECT_EQ(drawer->state.InkIndex, 8);
    // After the GOSUB, ink 8 fills use the edited picture's ink.
    draw(Rectangle + u"GOSUB SC=0 40 INK 8 RELMOVE 0 0 END"_s);
    drawer->state.picture.locink = 6;
    draw(Rectangle + u"INK 8 FILL 5 5 END"_s);
    EXPECT_EQ(displayIndex(30, 150), 6);
}

TEST_F(Fills, OverOneFillsByExclusiveOrOnceThenTheDisplayIsInCopyMode)
{
    // Two rectangles side by side, each filled with an io of 10.
    const QString second = u"ABSMOVE 100 10 LINE 0 40 0 LINE 0 0 30 LINE 0 -40 0 LINE 0 0 -30 "_s;
    draw(Rectangle + second + u"INK 2 SHADE 10 -85 5 255 SHADE 10 5 5 255 LINE 10 0 5 END"_s);
    EXPECT_EQ(display(30, 150), SpectrumColor(5));  // red xor white
    EXPECT_EQ(display(120, 150), SpectrumColor(2)); // copied
    EXPECT_EQ(displayIndex(100, 160), 2);           // the line after them too
    EXPECT_EQ(drawer->state.AttrOver, 1);

    // A fill leaves the pens where the display pen was.
    draw(Rectangle + u"FILL 5 5 END"_s);
    EXPECT_EQ(drawer->state.intPenX, 10);
    EXPECT_EQ(drawer->state.intPenY, 10);
    EXPECT_EQ(drawer->Picture2.penX(), 10);
    EXPECT_EQ(drawer->Picture2.penY(), 165);
}

TEST_F(Fills, TheWholeSurfaceFillsWithoutDeepRecursion)
{
    for (const QString &fill : {u"FILL 100 100"_s, u"KFILL 100 100"_s, u"KSHADE 0 100 100 255"_s}) {
        pacer.spans.clear();
        draw(u"INK 2 "_s + fill + u" END"_s);
        const auto &pixels = drawer->Picture1.pixels();
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), SpectrumColor(2)), 256 * 176) << fill.toStdString();
        EXPECT_EQ(pacer.spans.size(), size_t(fill.startsWith(u"KSHADE") ? 2 * 256 : 2 * 176));
    }
}

TEST_F(Fills, KFillEndsWhenTheMaskDoesNotRecordItsSpans)
{
    // A mask pattern with clear bits leaves painted spans free for the look-back.
    drawer->state.strSolidChar = u"0 0 0 0 0 0 0 0"_s;
    draw(Rectangle + u"INK 2 KFILL 5 5 END"_s);
    for (int r = InTop; r <= InBottom; ++r)
        for (int c = InLeft; c <= InRight; ++c)
            ASSERT_EQ(displayIndex(c, r), 2) << c << ',' << r;
    EXPECT_EQ(pacer.spans.size(), size_t(2 * 29));

    // Ink 8 in a picture whose ink is the mask paper's colour does the same.
    drawer->state.strSolidChar = u"255 255 255 255 255 255 255 255"_s;
    drawer->state.picture.locink = 1;
    pacer.spans.clear();
    draw(Rectangle + u"INK 8 KFILL 5 5 END"_s);
    EXPECT_EQ(displayIndex(30, 150), 1);
    EXPECT_EQ(pacer.spans.size(), size_t(2 * 29));
}

TEST(TimerFillPacer, WaitsOnTheWaitTimerForEverySpan)
{
    // The window's wait timer: its handler clears WaitFlag and stops it.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        core::coreState().WaitFlag = false;
        timer.stop();
    });
    TimerFillPacer pacer(&timer);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 5; ++i)
        pacer.spanPainted(PaintedSpan{}, 1);
    EXPECT_GE(clock.elapsed(), 5);
    EXPECT_FALSE(core::coreState().WaitFlag);
    pacer.spanPainted(PaintedSpan{}, 0); // no wait below 1 ms
    EXPECT_FALSE(timer.isActive());
}

TEST_F(Fills, ADrawingCannotStartWhileAFillLetsEventsIn)
{
    class Reentering : public DrawingHost
    {
    public:
        PictureDrawer *drawer = nullptr;
        int refused = 0;
        void yieldToEvents() override
        {
            if (!drawer->CommDraw(u"END"_s, 0, 0, 9999, u"Test"_s).ok)
                ++refused;
        }
    } host;
    host.drawer = drawer.get();
    draw(Rectangle + u"END"_s);
    drawer->setHost(&host);
    drawer->Picture1.setDrawMode(PictureBox::DrawMode::Copy);
    drawer->DoShade(20, 150, drawer->state.strSolidChar, false);
    drawer->setHost(nullptr);
    EXPECT_GT(host.refused, 0);
    EXPECT_EQ(displayIndex(20, 150), 0); // the fill went on undisturbed
    EXPECT_FALSE(drawer->isBusy());
}

TEST_F(Fills, TheCursorMarkIsTheTypedFillsAffair)
{
    // A drawstring's fill leaves no mark of the editor's cursor in the picture.
    draw(Rectangle + u"INK 2 FILL 5 5 END"_s);
    EXPECT_EQ(displayIndex(0, 175), 7);

    // A typed fill on a boundary takes the cursor line away and puts it back.
    draw(Rectangle + u"INK 2 END"_s);
    drawer->Picture1.setLineStyle(PictureBox::LineStyle::Solid);
    drawer->state.intLineEndX = 30;
    drawer->state.intLineEndY = 25;
    drawer->Picture1.setPen(10, 165);
    drawer->Picture1.lineTo(30, 150, drawer->state.InkColor);
    const auto withLine = drawer->Picture1.pixels();
    const auto mask = drawer->Picture2.pixels();
    drawer->DoKFill(10, 155, drawer->state.strSolidChar);
    drawer->DoKShade(10, 155, drawer->state.strSolidChar, false);
    EXPECT_EQ(drawer->Picture1.pixels(), withLine);
    EXPECT_EQ(drawer->Picture2.pixels(), mask);

    // A typed fill that paints: the line is gone while it fills and back on top afterwards.
    drawer->Picture1.setDrawMode(PictureBox::DrawMode::Copy);
    drawer->DoShade(20, 150, drawer->state.strSolidChar);
    EXPECT_EQ(displayIndex(10, 165), 2);
    for (int r = InTop; r <= InBottom; ++r)
        for (int c = InLeft; c <= InRight; ++c)
            ASSERT_EQ(displayIndex(c, r), 2) << c << ',' << r;
}

} // namespace
