/*
 * Draws 8 by 8 characters, given as eight row numbers in a string, into a small image and checks
 * the result pixel by pixel. The drawing functions take ink, paper and inverse from the shared
 * core state, so a test sets these before it draws. The image starts out red, which tells pixels
 * left alone from pixels drawn in black or white.
 */
#include "core/CoreState.h"
#include "core/Error.h"
#include "core/Palette.h"
#include "core/graphics/CharacterDrawing.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;

namespace {

const QRgb Black = qRgb(0, 0, 0);
const QRgb White = qRgb(230, 230, 230);
const QRgb Red = qRgb(230, 0, 0);

void setColours(int ink, int paper)
{
    CoreState &s = coreState();
    s.InkIndex = ink;
    s.InkColor = SpectrumColor(ink);
    s.PaperIndex = paper;
    s.PaperColor = SpectrumColor(paper);
}

// The positions of the pixels of `colour`.
QList<QPoint> pixelsOf(const QImage &image, QRgb colour)
{
    // Found row by row, left to right, so the expected lists must name their points in that order.
    QList<QPoint> found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == colour)
                found.append(QPoint(x, y));
        }
    }
    return found;
}

QImage box(QRgb fill)
{
    QImage image(12, 12, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

TEST(DrawCharacter, SetsExactlyTheTwoCornerPixels)
{
    setColours(0, 7);
    QImage image = box(Red);
    // 128 sets the leftmost bit of the first row and 1 the rightmost bit of the last, hence the
    // corners (0, 0) and (7, 7).
    DrawCharacter(image, u"128 0 0 0 0 0 0 1"_s);
    EXPECT_EQ(pixelsOf(image, Black), (QList<QPoint>{QPoint(0, 0), QPoint(7, 7)}));
    EXPECT_EQ(pixelsOf(image, White).size(), 144 - 2); // the whole box is cleared to the paper
}

TEST(DrawCharacter, InverseDrawsPaperOnInk)
{
    setColours(0, 7);
    coreState().AttrInverse = 1;
    QImage image = box(Red);
    DrawCharacter(image, u"128 0 0 0 0 0 0 1"_s);
    EXPECT_EQ(pixelsOf(image, White), (QList<QPoint>{QPoint(0, 0), QPoint(7, 7)}));
}

TEST(DrawCharacter, BadRowsChangeNothing)
{
    QImage image = box(Red);
    EXPECT_THROW(DrawCharacter(image, u"1 2 3"_s), OrvixError);
    // 300 does not fit the eight bits of a row. It stands last, so the untouched image also shows
    // that the seven good rows were not drawn first.
    EXPECT_THROW(DrawCharacterScaled(image, 0, 0, u"1 2 3 4 5 6 7 300"_s, 0), OrvixError);
    EXPECT_EQ(pixelsOf(image, Red).size(), 144);
}

TEST(DrawCharacterScaled, DrawsAtItsPlaceAndLeavesTransparentPixels)
{
    struct Case { int ink; int paper; unsigned int boxBack; int expectBlack; int expectWhite; };
    // The glyph has 2 set and 62 unset pixels, 64 in all; a count of 0 means that kind was
    // skipped.
    const Case cases[] = {
        {0, 7, SpectrumColor(2), 2, 62},   // both kinds drawn
        {8, 7, SpectrumColor(2), 0, 62},   // ink 8: set pixels left alone
        {0, 8, SpectrumColor(2), 2, 0},    // paper 8: unset pixels left alone
        {0, 7, SpectrumColor(7), 2, 0},    // background equal to the box's own colour
    };
    for (const Case &c : cases) {
        setColours(c.ink, c.paper);
        // With index 8 the colour is still a visible black or white, so pixels drawn by mistake
        // would be counted.
        coreState().InkColor = SpectrumColor(0);
        coreState().PaperColor = SpectrumColor(7);
        QImage image = box(Red);
        DrawCharacterScaled(image, 3, 2, u"128 0 0 0 0 0 0 1"_s, c.boxBack);
        const auto black = pixelsOf(image, Black);
        EXPECT_EQ(black.size(), c.expectBlack) << c.ink << "/" << c.paper;
        if (c.expectBlack) {
            // The corners move with the place: 3 + 7 = 10 and 2 + 7 = 9.
            EXPECT_EQ(black, (QList<QPoint>{QPoint(3, 2), QPoint(10, 9)}));
        }
        EXPECT_EQ(pixelsOf(image, White).size(), c.expectWhite) << c.ink << "/" << c.paper;
    }
    // A glyph hanging over the edge is clipped, not an error.
    setColours(0, 7);
    QImage image = box(Red);
    EXPECT_NO_THROW(DrawCharacterScaled(image, 10, 10, u"255 255 255 255 255 255 255 255"_s, 0));
    // From (10, 10) only columns and rows 10 and 11 lie inside the 12 by 12 image: 2 * 2 = 4
    // pixels.
    EXPECT_EQ(pixelsOf(image, Black).size(), 4);
}

} // namespace
