#include "TestDatabase.h"
#include "TestSupport.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/Palette.h"
#include "core/graphics/GlyphStore.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;
using namespace orvix::test;

namespace {

const QRgb Ink = qRgb(0, 0, 0);
const QRgb Paper = qRgb(230, 230, 230);

void useCharacterSets()
{
    std::vector<QVariantList> rows = {
        {0, 0, 0, u"255 0 0 0 0 0 0 0"_s},
        {15, 0, 15, u"0 255 0 0 0 0 0 0"_s},
        {16, 0, 16, u"255 255 255 255 255 255 255 255"_s},
        {1065, 1, 65, u"0 0 0 255 0 0 0 0"_s},
        {1066, 1, 66, u"0 0 0 0 255 0 0 0"_s},
        {128, 0, 128, u"0 0 0 0 0 0 0 255"_s},
        {130, 0, 130, u"128 0 0 0 0 0 0 0"_s},
    };
    UseDatabase(CreateTestDatabase(tempPath(u"Sets.tqx"_s),
        {
            {u"characters"_s,
             {Integer(u"CharKey"_s), SmallInt(u"CharSet"_s), SmallInt(u"CharNum"_s), Text(u"CharVals"_s, 40)}, rows},
            {u"adventure"_s, {SmallInt(u"Font"_s)}, {{1}}},
        }));
    CoreState &s = coreState();
    s.UseCharSets = true;
    s.InkIndex = 0;
    s.InkColor = SpectrumColor(0);
    s.PaperIndex = 7;
    s.PaperColor = SpectrumColor(7);
    s.GlyphSize = 120; // 8 pixels at 96 dots per inch
    ResetCharacterHost();
}

// The row of set pixels in an 8 by 8 glyph that is all ink, or -1.
int inkRow(const QImage &glyph)
{
    for (int y = 0; y < glyph.height(); ++y) {
        bool full = true;
        for (int x = 0; x < glyph.width(); ++x)
            full = full && glyph.pixel(x, y) == Ink;
        if (full)
            return y;
    }
    return -1;
}

bool blank(const QImage &glyph)
{
    for (int y = 0; y < glyph.height(); ++y)
        for (int x = 0; x < glyph.width(); ++x)
            if (glyph.pixel(x, y) != Paper)
                return false;
    return true;
}

TEST(GlyphStore, LoadsShadesFontAndGraphicsAndBlanksTheRest)
{
    useCharacterSets();
    coreState().CurrentCharSet = 3; // no font rows: the Adventure row's Font (set 1) stands in
    GlyphStore &host = CharacterHost();
    host.load();
    EXPECT_EQ(host.LoadedGlyphCount, 165);
    LoadCharacterSet();

    EXPECT_EQ(host.glyph(0).size(), QSize(8, 8));
    EXPECT_EQ(inkRow(host.glyph(0)), 0);
    EXPECT_EQ(inkRow(host.glyph(15)), 1);
    EXPECT_EQ(inkRow(host.glyph(65)), 3);
    EXPECT_EQ(inkRow(host.glyph(66)), 4);
    EXPECT_EQ(inkRow(host.glyph(128)), 7);
    EXPECT_TRUE(host.glyph(16).isNull()); // never drawn, even though set 0 has a row for it
    EXPECT_TRUE(host.glyph(129).isNull()); // no row, and before the last one read: kept as it was
    for (int code = 131; code <= GlyphStore::LastCode; ++code)
        EXPECT_TRUE(blank(host.glyph(code))) << code;
    EXPECT_EQ(host.Picture2Size, QSize(8, 8));
}

TEST(GlyphStore, UsesTheCurrentSetAndInverseColours)
{
    useCharacterSets();
    coreState().CurrentCharSet = 1;
    coreState().AttrInverse = 1;
    CharacterHost().load();
    LoadCharacterSet();
    const QImage &a = CharacterHost().glyph(65);
    EXPECT_EQ(a.pixel(0, 3), Paper);
    EXPECT_EQ(a.pixel(0, 0), Ink);
}

TEST(GlyphStore, DoesNothingWithoutCharacterSetsOrBeforeLoading)
{
    useCharacterSets();
    LoadCharacterSet(); // store not loaded
    EXPECT_TRUE(CharacterHost().glyph(65).isNull());

    coreState().UseCharSets = false;
    CharacterHost().load();
    EXPECT_EQ(CharacterHost().LoadedGlyphCount, 0);
    LoadCharacterSet();
    EXPECT_TRUE(CharacterHost().glyph(65).isNull());
}

} // namespace

namespace {

TEST(GlyphCache, ReadsTheRowsOncePerLoadAndKeepsEachCombination)
{
    useCharacterSets();
    coreState().CurrentCharSet = 1;
    GlyphStore &host = CharacterHost();
    host.load();
    LoadCharacterSet();
    EXPECT_EQ(host.renderedCombinations(), 1);

    // No database any more: attribute changes are served from the rows read.
    CloseDatabase();
    databaseState().DatabasePath = tempPath(u"gone.tqx"_s);
    const struct
    {
        int ink;
        int inverse;
        QRgb expectedRow3;
        QRgb expectedRow0;
    } cases[] = {
        {2, 0, qRgb(230, 0, 0), Paper},
        {2, 1, Paper, qRgb(230, 0, 0)},
        {0, 0, Ink, Paper},
    };
    for (const auto &c : cases) {
        coreState().InkColor = SpectrumColor(c.ink);
        coreState().AttrInverse = c.inverse;
        LoadCharacterSet();
        EXPECT_EQ(host.glyph(65).pixel(0, 3), c.expectedRow3) << c.ink << ' ' << c.inverse;
        EXPECT_EQ(host.glyph(65).pixel(0, 0), c.expectedRow0) << c.ink << ' ' << c.inverse;
    }
    EXPECT_EQ(host.renderedCombinations(), 3); // back to black on white: the first images again

    // A new load forgets the rows: they are read again from the database.
    host.load();
    EXPECT_FALSE(host.rowsRead());
    EXPECT_THROW(LoadCharacterSet(), OrvixError);
}

TEST(GlyphCache, ScalesGlyphsToTheGlyphSizeWithoutClippingThem)
{
    useCharacterSets();
    coreState().CurrentCharSet = 1;
    CharacterHost().load();
    const struct
    {
        int glyphSize;
        int side;
        int row; // the first image row of glyph row 3
    } cases[] = {{120, 8, 3}, {240, 16, 6}, {180, 12, 5}};
    for (const auto &c : cases) {
        coreState().GlyphSize = c.glyphSize;
        const QImage &a = CharacterHost().currentGlyph(65);
        ASSERT_EQ(a.size(), QSize(c.side, c.side)) << c.glyphSize;
        // Row 3 of 8 is all ink: the same share of the scaled image.
        EXPECT_EQ(inkRow(a), c.row) << c.glyphSize;
        EXPECT_EQ(a.pixel(c.side - 1, c.row), Ink) << "the last column is drawn";
    }
    EXPECT_TRUE(CharacterHost().currentGlyph(16).isNull());
    EXPECT_TRUE(CharacterHost().currentGlyph(200).isNull());
}

TEST(GlyphCache, LeavesRowsThatAreNoGlyphWithoutAnImage)
{
    UseDatabase(CreateTestDatabase(tempPath(u"Bad.tqx"_s),
        {
            {u"characters"_s,
             {Integer(u"CharKey"_s), SmallInt(u"CharSet"_s), SmallInt(u"CharNum"_s), Text(u"CharVals"_s, 40)},
             {{65, 0, 65, u"1 2 x"_s}, {66, 0, 66, u"0 0 0 255 0 0 0 0"_s}}},
            {u"adventure"_s, {SmallInt(u"Font"_s)}, {{0}}},
        }));
    coreState().UseCharSets = true;
    ResetCharacterHost();
    CharacterHost().load();
    EXPECT_NO_THROW(LoadCharacterSet());
    EXPECT_TRUE(CharacterHost().glyph(65).isNull());
    EXPECT_EQ(inkRow(CharacterHost().glyph(66)), 3);
}

TEST(GlyphCache, CapturePaletteComputesTheFoldedColours)
{
    coreState().PaperIndex = 2;
    CapturePalette();
    const auto &p = coreState().UserPalette;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(p[size_t(i)], SpectrumColor(i > 8 ? i - 8 : i)) << i;
    EXPECT_EQ(coreState().PaperIndex, 7);
    // The background colour is found as white, not as the first entry.
    EXPECT_EQ(ColorIndex(SpectrumColor(7), 0), 7);
}

} // namespace
