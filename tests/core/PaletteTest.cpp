/*
 * Checks how RGB values map to palette indexes and names and back, how shade values become row
 * patterns, and which glyph rows the parser accepts. The calls need no database; the state they
 * share is coreState().UserPalette, which the colour lookup consults besides the fixed colours.
 */
#include "core/CoreState.h"
#include "core/Error.h"
#include "core/Palette.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;

namespace {

TEST(Palette, IndexesNamesAndFallbacks)
{
    EXPECT_EQ(ColorIndex(RgbValue(230, 230, 230), 1), 7);
    EXPECT_EQ(ColorIndex(RgbValue(102, 102, 102), 1), 8);
    // An unmatched colour falls back by the second argument: 1 gives index 0, while 0 and 2 give
    // 7.
    EXPECT_EQ(ColorIndex(RgbValue(1, 2, 3), 1), 0);
    EXPECT_EQ(ColorIndex(RgbValue(1, 2, 3), 0), 7);
    EXPECT_EQ(ColorIndex(RgbValue(1, 2, 3), 2), 7);
    EXPECT_EQ(ColorName(RgbValue(255, 255, 0), 1), u"Bright Yellow"_s);
    EXPECT_EQ(ColorName(RgbValue(102, 102, 102), 1), u"Bright Black"_s);
    EXPECT_EQ(ColorName(RgbValue(9, 9, 9), 0), u"White"_s);
    // Red lives in the low byte, as the stored settings keep it.
    EXPECT_EQ(SpectrumColor(2), 230u);
    EXPECT_EQ(SpectrumColor(1), 230u << 16);
    EXPECT_EQ(SpectrumColor(16), 0u);
    EXPECT_EQ(SpectrumColor(-1), 0u);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(ColorIndex(SpectrumColor(i), 1), i) << i;
}

TEST(Palette, ScreenColoursAreKnownToo)
{
    coreState().UserPalette[5] = RgbValue(0, 200, 200);
    EXPECT_EQ(ColorIndex(RgbValue(0, 200, 200), 1), 5);
}

TEST(Palette, ShadePatterns)
{
    // Each pattern is eight row bytes in decimal. For 18 the rows alternate 136 (10001000) and 68
    // (01000100), two set bits a row, shifted by one column.
    struct Case { int value; const char16_t *rows; };
    const Case cases[] = {
        {0, u"0 0 0 0 0 0 0 0"},
        {255, u"255 255 255 255 255 255 255 255"},
        {18, u"136 68 136 68 136 68 136 68"},
        {240, u"255 0 255 0 255 0 255 0"},
        {1, u"0 136 0 136 0 136 0 136"},
        {128, u"17 0 17 0 17 0 17 0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ShadePattern(c.value), QString::fromUtf16(c.rows)) << c.value;
}

TEST(Palette, GlyphRowsMustBeEightBytes)
{
    const auto rows = ParseCharVals(u"128 0 0 0 0 0 0 1"_s);
    EXPECT_EQ(rows[0], 128);
    EXPECT_EQ(rows[7], 1);
    // Too few numbers, a non-number, a value above 255 and a null string are each refused.
    for (const QString &bad : {u"1 2 3"_s, u"1 2 3 4 5 6 7 x"_s, u"1 2 3 4 5 6 7 256"_s, QString()})
        EXPECT_THROW(ParseCharVals(bad), OrvixError) << bad.toStdString();
}

} // namespace
