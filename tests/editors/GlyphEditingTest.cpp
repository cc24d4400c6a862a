// The glyph editor's work without its window: the checkerboard, toggling,
// redraw and clear, the typed-command look-up and the write of charvals.

#include "CharSetFixture.h"

#include "core/Database.h"
#include "editors/GlyphEditing.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::editors;

namespace {

// Each test gets its own adventure with character sets, and the checks of what was written go
// through stored(), which reads the row by SQL rather than asking the GlyphEditing object.
class GlyphEditingTest : public ::testing::Test
{
protected:
    void SetUp() override { test::CreateCharSetAdventure(); }
    void TearDown() override
    {
        // The open database and its state are shared by the whole process, so both are given up
        // here before the next test creates its adventure.
        core::CloseDatabase();
        core::resetDatabaseState();
    }
    static QString stored(int key)
    {
        return core::AdventureConnection()
            .scalar(u"SELECT charvals FROM characters WHERE charkey=?"_s, {key})
            .toString();
    }
};

} // namespace

TEST_F(GlyphEditingTest, OpensOnACheckerboardWithTheSetBitsInInk)
{
    // Each number is one row of eight squares, the highest bit leftmost: 24 is 16 + 8 and inks
    // columns 3 and 4 of row 0, 129 is 128 + 1 and inks columns 0 and 7 of row 7.
    core::AdventureConnection().execute(u"UPDATE characters SET charvals='24 0 0 0 0 0 0 129' WHERE charkey=1065"_s);
    GlyphEditing g;
    ASSERT_TRUE(g.open(1065, nullptr));
    EXPECT_EQ(g.caption(), u"Character Editor Set 1 Character 65"_s);
    EXPECT_FALSE(g.blnChanged());
    EXPECT_FALSE(g.repairedAtOpen());
    for (int i = 0; i < 64; ++i) {
        // Squares are numbered along the rows, so square 9 is row 1, column 1: an even sum, hence
        // white, while square 8 is yellow.
        const int r = i / 8, c = i % 8;
        const int paper = (r + c) % 2 == 0 ? GlyphEditing::WhiteSquare : GlyphEditing::YellowSquare;
        EXPECT_EQ(g.intSquarePaper(i), paper) << i;
        const bool set = (r == 0 && (c == 3 || c == 4)) || (r == 7 && (c == 0 || c == 7));
        // A set square shows ink, yet intSquarePaper still gives its checkerboard colour, which a
        // later click needs to bring back.
        EXPECT_EQ(g.squareColour(i), set ? GlyphEditing::InkIndex : paper) << i;
    }
    QString error;
    EXPECT_FALSE(g.open(9999, &error));
    EXPECT_EQ(error, u"There is no character with the key 9999"_s);
}

TEST_F(GlyphEditingTest, ClicksToggleBetweenInkAndTheSquaresOwnColour)
{
    GlyphEditing g;
    ASSERT_TRUE(g.open(1032, nullptr));
    // Squares 0 and 9 are white and 1 is yellow, so both papers and a second row are tried.
    for (int square : {0, 1, 9}) {
        const int own = g.squareColour(square);
        g.lblSquare_Click(square);
        EXPECT_EQ(g.squareColour(square), GlyphEditing::InkIndex);
        g.lblSquare_Click(square);
        EXPECT_EQ(g.squareColour(square), own) << square;
    }
    EXPECT_TRUE(g.blnChanged());
    // Square 0 is the top bit of the first number (128), square 63 the lowest bit of the last (1).
    g.lblSquare_Click(0);
    g.lblSquare_Click(63);
    EXPECT_EQ(g.strCharVals(), u"0 0 0 0 0 0 0 0"_s) << "the text follows only on redraw";
    g.ReDraw();
    EXPECT_EQ(g.strCharVals(), u"128 0 0 0 0 0 0 1"_s);
    g.update();
    EXPECT_EQ(stored(1032), u"128 0 0 0 0 0 0 1"_s);
}

TEST_F(GlyphEditingTest, ClearThenUpdateStoresEightZeros)
{
    GlyphEditing g;
    ASSERT_TRUE(g.open(1065, nullptr));
    g.ClearChr();
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(g.squareColour(i), GlyphEditing::PaperIndex);
    // A cleared square clicked twice comes back in its checkerboard colour.
    g.lblSquare_Click(5);
    // The first click inks the square, the second takes the ink off.
    g.lblSquare_Click(5);
    EXPECT_EQ(g.squareColour(5), g.intSquarePaper(5));
    g.update();
    EXPECT_EQ(stored(1065), u"0 0 0 0 0 0 0 0"_s);
}

TEST_F(GlyphEditingTest, UpdateWithoutChangeWritesNothing)
{
    // The uneven blanks show whether the row was written: text rebuilt from the squares has single
    // blanks and would differ.
    core::AdventureConnection().execute(u"UPDATE characters SET charvals=' 24  0 0 0 0 0 0 0' WHERE charkey=1065"_s);
    GlyphEditing g;
    ASSERT_TRUE(g.open(1065, nullptr));
    g.update();
    EXPECT_EQ(stored(1065), u" 24  0 0 0 0 0 0 0"_s);
}

TEST_F(GlyphEditingTest, ADamagedGlyphOpensWithItsBadRowsEmpty)
{
    // Missing rows become 0, as do 300, which is over the 255 that eight bits hold, and x, which
    // is no number; a ninth number is dropped.
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"24 36", u"24 36 0 0 0 0 0 0"},
        {u"", u"0 0 0 0 0 0 0 0"},
        {u"24 300 x 1 1 1 1 1", u"24 0 0 1 1 1 1 1"},
        {u"1 2 3 4 5 6 7 8 9", u"1 2 3 4 5 6 7 8"},
    };
    for (const auto &[vals, shown] : cases) {
        core::AdventureConnection().execute(u"UPDATE characters SET charvals=? WHERE charkey=1065"_s,
                                            {QString::fromUtf16(vals)});
        GlyphEditing g;
        ASSERT_TRUE(g.open(1065, nullptr));
        EXPECT_TRUE(g.repairedAtOpen()) << QString::fromUtf16(vals).toStdString();
        EXPECT_EQ(g.strCharVals(), QString::fromUtf16(shown));
    }
}

TEST_F(GlyphEditingTest, TypedCommandsAreLookedUpAsText)
{
    EXPECT_EQ(GlyphEditing::LookUpCommand(u"R"_s), 401);
    EXPECT_EQ(GlyphEditing::LookUpCommand(u"C"_s), 402);
    EXPECT_EQ(GlyphEditing::LookUpCommand(u"Z"_s), 403);
    EXPECT_EQ(GlyphEditing::LookUpCommand(u"X"_s), std::nullopt) << "commands below 401 are not the editor's";
    // Quotes count as part of the typed text, so the whole string must match a command: R'-- is
    // not R.
    EXPECT_EQ(GlyphEditing::LookUpCommand(u"X'OR'1'='1"_s), std::nullopt);
    EXPECT_EQ(GlyphEditing::LookUpCommand(u"R'--"_s), std::nullopt);
}
