/*
 * Prints the character set listings to targets that record glyphs as well as text, then checks
 * glyph counts, cell positions and the text state left behind. The listings select sets and fonts
 * through the shared core and text state, so each test sets up its own adventure first. The short
 * listing leaves its last set selected, while the full listing must restore what was current.
 */
#include "PrintAdventure.h"
#include "TestSupport.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "text/TextOutput.h"
#include "printing/CharacterListings.h"
#include "printing/ReportTarget.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::printing;
using namespace orvix::test;

namespace {

class CharacterListingsTest : public ::testing::Test
{
protected:
    // The database is closed even when a test fails, so no open adventure is carried into the next
    // test.
    void TearDown() override { core::CloseDatabase(); }
};

// The size is narrowed to int so that it compares with plain int sums without a signed and
// unsigned mismatch.
int glyphsOnPages(const RecordingTarget &t)
{
    return int(t.glyphs().size());
}

TEST_F(CharacterListingsTest, SetZeroShowsEverySectionAndOtherSetsTheirFont)
{
    UsePrintAdventure({});
    RecordingTarget out;
    out.setFontSize(12);
    const int last = PrintCharacterSets(ReportArgs::PrintAll(out));
    EXPECT_EQ(last, 1);
    const QStringList lines = out.allLines();
    for (const QString &title :
         {u"SET 0000, Name: Set 0"_s, u"SHADES (0-15)"_s, u"DEFAULT CHARACTER SET (32-127) NOT MODIFIABLE"_s,
          u"DEFAULT SPECIAL CHARACTERS (128-143) NOT MODIFIABLE"_s, u"UDGs (144 to 164)"_s,
          u"KSHADE Characters (1-255)"_s, u"SET 0001 (32-127), Name: Set 1"_s})
        EXPECT_TRUE(lines.contains(title)) << title.toStdString();
    // 16 + 96 + 16 + 21 glyphs and 255 patterns for set 0, 96 for set 1.
    EXPECT_EQ(glyphsOnPages(out), 16 + 96 + 16 + 21 + 255 + 96);
    // The last set printed stays selected here, together with its colours.
    EXPECT_EQ(core::coreState().CurrentCharSet, 1);
    EXPECT_EQ(core::coreState().InkIndex, 0);
    EXPECT_EQ(core::coreState().PaperIndex, 7); // PAPER 15 folds to 7
}

TEST_F(CharacterListingsTest, CellGeometryFollowsTheCellSize)
{
    UsePrintAdventure({});
    const int px = text::outputState().TwipsPerPixelX;
    // The two sizes fall on either side of the limit of 100: size 8 gives a cell of 96, drawn 96
    // wide, and size 12 gives 144, drawn one pixel wider.
    for (const int size : {8, 12}) {
        RecordingTarget out;
        out.setFontSize(size);
        PrintCharacterSets(ReportArgs::PrintAll(out));
        const int c = size * 12;
        const RecordedGlyph &first = out.glyphs().at(0);
        const RecordedGlyph &second = out.glyphs().at(1);
        EXPECT_EQ(second.x - first.x, c + 5 * px);
        // Small cells at their own size, large ones one pixel larger.
        EXPECT_EQ(first.width, c <= 100 ? c : c + px);
        // The second row of the fixed font starts at the left edge.
        const RecordedGlyph &row2 = out.glyphs().at(16 + 32);
        // Index 48 skips the 16 shades and the 32 characters that fill the first row of the fixed
        // font.
        EXPECT_EQ(row2.x, 0);
    }
}

TEST_F(CharacterListingsTest, FullListingHasALinePerGlyphAndPutsTheSetBack)
{
    UsePrintAdventure({});
    // Size and set are given known values first, because the last two checks expect to find them
    // again after the listing has gone through set 1.
    text::FNTSIZE(12);
    text::CHARSET(0);
    RecordingTarget out;
    PrintCharacterSetsFull(ReportArgs::PrintAll(out));
    const QStringList lines = out.allLines();
    const int rows = 165 + 111;
    EXPECT_EQ(out.glyphs().size(), size_t(rows + 255));
    // filter() looks for the text anywhere in a line, whereas contains() below needs the whole
    // line to match, column spacing included.
    EXPECT_EQ(lines.filter(u"999 KSHADEs"_s).size(), 255);
    EXPECT_TRUE(lines.contains(u"   1 Set 1                  65      0 24 36 66 126 66 66 0"_s));
    EXPECT_EQ(core::coreState().CurrentCharSet, 0);
    EXPECT_EQ(core::coreState().CurrentFontSize, 12);
}

TEST_F(CharacterListingsTest, APageDrawnAloneIsThatPageOfThePrint)
{
    UsePrintAdventure({});
    // Both listings share one signature, which lets the same checks run over them as function
    // pointers. The three targets are given the same font size so that their pages can be
    // compared.
    for (auto listing : {PrintCharacterSets, PrintCharacterSetsFull}) {
        RecordingTarget all;
        all.setFontSize(12);
        const int pages = listing(ReportArgs::PrintAll(all));
        NullTarget counter;
        counter.setFontSize(12);
        EXPECT_EQ(listing(ReportArgs::CountPages(counter)), pages);
        for (int page = 1; page <= pages; ++page) {
            RecordingTarget one;
            one.setFontSize(12);
            listing(ReportArgs::DrawPreviewPage(one, page));
            EXPECT_EQ(one.pages().back(), all.pages().at(size_t(page - 1)).mid(5)) << page;
        }
    }
}

TEST_F(CharacterListingsTest, GlyphCellHelpersTileWithoutGaps)
{
    UsePrintAdventure({});
    text::FNTSIZE(12);
    const int px = text::outputState().TwipsPerPixelX;
    RecordingTarget out;
    out.setCurrentX(0);
    PrintGlyphCell(out, 65);
    PrintGlyphCell(out, 66);
    EXPECT_EQ(out.glyphs().at(1).x, 144 + px);
    // The first glyph must be as wide as the step to the second, 144 plus one pixel. With 15 units
    // to a pixel both would be 159, leaving neither gap nor overlap.
    EXPECT_EQ(out.glyphs().at(0).x + out.glyphs().at(0).width, out.glyphs().at(1).x);
    PrintGlyphNewRow(out);
    EXPECT_EQ(out.currentX(), 0);
    EXPECT_EQ(out.currentY(), 144 + px);
}

} // namespace
