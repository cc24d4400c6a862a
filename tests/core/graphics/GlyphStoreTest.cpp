#include "TestDatabase.h"
#include "TestSupport.h"
#include "core/CoreState.h"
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
