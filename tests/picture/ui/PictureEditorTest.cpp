// The editor's typed command line, its handlers and stepping, without the window.
#include "EditorFixture.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Palette.h"

#include <cstdlib>

using namespace Qt::Literals::StringLiterals;
using orvix::core::ColorIndex;
using orvix::core::SpectrumColor;
using orvix::picture::EditorKey;

namespace orvix::test {

namespace {
// Reads the colours from the open database, so the tests need not know which ones the definitions
// file sets. It can only be called after SetUp.
picture::AdventureColours adventureColours()
{
    return picture::DatabasePictureData().adventureColours();
}
} // namespace

// Location 12 has no Pictures row, so the editor starts from defaults: a drawstring of END alone,
// type Subroutine, and the adventure's own colours.
TEST_F(EditorTest, NewPictureOpensBlankAndExitWritesNothing)
{
    const picture::AdventureColours colours = adventureColours();
    const int ink = ColorIndex(colours.textColor, 1);
    const int paper = ColorIndex(colours.backColor, 0);
    picture::PictureEditor &e = open(12);
    EXPECT_EQ(e.caption, u"Graphics Editor: Location 12"_s);
    EXPECT_EQ(e.locationText, u"A cave Dark"_s);
    EXPECT_EQ(e.picType(), u"Subroutine"_s);
    EXPECT_EQ(e.drawstringText, u"END"_s);
    EXPECT_FALSE(e.saveAsRoomPic);
    EXPECT_EQ(e.roomNumText, u"12"_s);
    EXPECT_TRUE(e.saveName.isEmpty());
    EXPECT_EQ(e.linkedRoom(), -1);
    // The second line ends in five spaces; the flags for over, inverse and RPLOT follow them once
    // they are switched on, as the next test shows.
    const QStringList expected = {
        u"Current - Ink: %1   Paper: %2   Flash: 0   Bright: 0"_s.arg(ink).arg(paper),
        u"X: 0   Y: 0   Location: 12 Subroutine     "_s,
        u"Default - Ink: %1     Paper: %2"_s.arg(ink).arg(paper),
        u"Next Graphics command: END"_s,
    };
    EXPECT_EQ(e.statusLines(), expected);
    EXPECT_EQ(e.statusText(), expected.join(u"\r\n"_s));
    // Leaving through restoreAttributes instead of update must not insert a row.
    e.restoreAttributes();
    EXPECT_EQ(field(u"SELECT count(*) FROM Pictures WHERE locnum=12"_s).toInt(), 0);

    // SetUp adds no location 40. The reference e is dangling from here on, since open replaces the
    // editor.
    picture::PictureEditor &none = open(40);
    EXPECT_EQ(none.caption, u"Graphics Editor"_s);
    EXPECT_EQ(none.locationText, u"No matching Location record."_s);
}

TEST_F(EditorTest, LinkedPictureOpensWithItsRoomAndFile)
{
    // The doubled space and the backslash are stored as given and come back tidied, as "INK 2 END"
    // and "pics/room.bmp". The last argument links the picture to room 5, where an unlinked one
    // holds -1.
    addPicture(5, u"INK  2 END"_s, u"Picture"_s, 7, 0, u"pics\\room.bmp"_s, 5);
    picture::PictureEditor &e = open(5);
    EXPECT_EQ(e.caption, u"Graphics Editor: Location 5"_s);
    EXPECT_EQ(e.locationText, u"Hall"_s);
    EXPECT_EQ(e.drawstringText, u"INK 2 END"_s);
    EXPECT_EQ(e.saveName, u"pics/room.bmp"_s);
    EXPECT_TRUE(e.saveAsRoomPic);
    EXPECT_EQ(e.roomNumText, u"5"_s);
    EXPECT_EQ(e.linkedRoom(), 5);
    EXPECT_EQ(e.statusLines().at(3), u"Next Graphics command: INK 2"_s);

    // OVER and INVERSE are typed without a number and switch their state on.
    ASSERT_TRUE(type(u"OVER"_s));
    ASSERT_TRUE(type(u"INVERSE"_s));
    ASSERT_TRUE(type(u"RPLOT"_s));
    EXPECT_EQ(e.statusLines().at(1), u"X: 0   Y: 0   Location: 5 Picture     OI RPLOT"_s);
}

TEST_F(EditorTest, TypedLinesAreRefusedWithTheirMessages)
{
    // The type that offers every command, KSHADE among them.
    core::coreState().AdventureType = u"Orvix"_s;
    // Picture 5 gets the type Picture and picture 7 the type Subroutine, because GOSUB refuses a
    // scale above 0 only in a subroutine.
    addPicture(5, u"END"_s);
    addPicture(7, u"END"_s, u"Subroutine"_s);
    // Gives set 1 a single character, 66. The set then exists, so TEXT 1 65 is refused for its
    // character while TEXT 9 65 is refused for its set.
    core::AdventureConnection().execute(
        u"INSERT INTO Characters (CharKey, CharSet, CharSetNum, CharNum, CharSetName, CharVals) "
        u"VALUES (1066, 1, 'SET 1', 66, 'Test', '1 2 3 4 5 6 7 8')"_s);
    struct Case
    {
        int picture;
        QString line;
        QString message;
    };
    // A typed line is shorter than the stored command. ABSMOVE takes its point from the cursor, so
    // it allows no numbers here, although the drawstring form has two.
    const Case cases[] = {
        {5, u"ABSMOVE 5"_s, u"Command has too many parameters. It should have 0"_s},
        {5, u"INK"_s, u"Command has too few parameters. It should have 1"_s},
        {5, u"INK 9"_s, u"9 is an invalid color for INK"_s},
        {5, u"SHADE 3 16"_s, u"16 is an invalid shade (0-15)"_s},
        {5, u"SHADE -1 3"_s, u"-1 is an invalid shade (0-15)"_s},
        {5, u"KSHADE 0"_s, u"0 is an invalid Brenn Shade (1-255)"_s},
        {5, u"GOSUB 8 5"_s, u"8 is an invalid scale (0-7)"_s},
        {7, u"GOSUB 1 5"_s, u"Cannot specifiy a scale>0 in a subroutine"_s},
        {5, u"GOSUB 0 99"_s, u"99 is an invalid location"_s},
        {5, u"TEXT 0 200"_s, u"200 is an invalid character number"_s},
        {5, u"TEXT 1 65"_s, u"65 is an invalid character number for set 1"_s},
        {5, u"TEXT 0 5"_s, u"Characters must be between 32 and 164 inclusive"_s},
        {5, u"TEXT 9 65"_s, u"9 is an invalid number for Character Set"_s},
        {5, u"END"_s, u"END is not allowed as a command"_s},
        {5, u"FOO 1"_s, u"FOO is an invalid command"_s},
        {5, u"O'NEIL"_s, u"O'NEIL is an invalid command"_s},
        {5, u"INK X"_s, u"X is not a whole number from -32768 to 32767"_s},
        {5, u"INK 40000"_s, u"40000 is not a whole number from -32768 to 32767"_s},
    };
    prompts().allowAnyMessage();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        // Each case gets a new editor, so nothing a former line left behind can influence the
        // next.
        picture::PictureEditor &e = open(c.picture);
        const size_t before = prompts().shown().size();
        EXPECT_FALSE(type(c.line));
        // A refusal shows exactly one message. ASSERT stops the test here, so the message read
        // next is sure to belong to this line.
        ASSERT_EQ(prompts().shown().size(), before + 1);
        EXPECT_EQ(prompts().messages().last(), u"Error: "_s + c.message);
        // The refused line stays in the command field, ready to be corrected, and the drawstring
        // is unchanged.
        EXPECT_EQ(e.commandText, c.line);
        EXPECT_EQ(e.drawstringText, u"END"_s);
    }
    picture::PictureEditor &e = open(5);
    // A blank line counts as run. The next two lines sit on the upper limits: colour 8 passes
    // where 9 was refused, and 255 is the last KSHADE.
    EXPECT_TRUE(type(u"   "_s));
    EXPECT_TRUE(type(u"INK 8"_s));
    EXPECT_TRUE(type(u"KSHADE 255"_s));
    // While RPLOT is on, LINE is refused but INK still works, and using it does not end the mode.
    ASSERT_TRUE(type(u"RPLOT"_s));
    EXPECT_FALSE(type(u"LINE"_s));
    EXPECT_EQ(prompts().messages().last(), u"Error: RPLOT is on. LINE is not allowed during RPLOT"_s);
    EXPECT_TRUE(type(u"INK 2"_s));
    EXPECT_TRUE(e.rplotOn());
}

TEST_F(EditorTest, HandlersStoreTheirCommands)
{
    addPicture(5, u"END"_s);
    // GOSUB accepts only a location that has a picture to draw, so the subroutine is stored before
    // the editor opens.
    addPicture(12, u"PLOT 0 16 0 END"_s, u"Subroutine"_s);
    picture::PictureEditor &e = open(5);
    cursorTo(10, 20);
    ASSERT_TRUE(type(u"PLOT"_s));
    EXPECT_EQ(drawstring(), u"PLOT 0 10 20 END"_s);
    EXPECT_EQ(e.drawer().Picture2.at(10, 155), e.state().lngMaskInk);
    EXPECT_EQ(e.state().intAnchorX, 10);
    // RELMOVE is stored as the distance from the pen: from (10, 20) to (4, 30) is -6 10. The pens
    // of both surfaces must follow to column 4, row 175 - 30 = 145.
    cursorTo(4, 30);
    ASSERT_TRUE(type(u"RELMOVE"_s));
    EXPECT_EQ(e.drawer().Picture1.penX(), 4);
    EXPECT_EQ(e.drawer().Picture2.penY(), 145);
    // BRIGHT is a switch when typed, so two lines store BRIGHT 1 and then BRIGHT 0.
    ASSERT_TRUE(type(u"BRIGHT"_s));
    ASSERT_TRUE(type(u"BRIGHT"_s));
    // The letter goes into the cell under the cursor: 13 / 8 is column 1, and y 170 is pixel row
    // 5, cell row 0.
    cursorTo(13, 170);
    ASSERT_TRUE(type(u"TEXT 0 65"_s));
    // The two shades are packed into one number, 3 + 5 * 16 = 83. The seed is the cursor less the
    // pen, (13, 170) - (13, 169) = 0 1.
    ASSERT_TRUE(type(u"SHADE 3 5"_s));
    ASSERT_TRUE(type(u"GOSUB 2 12"_s));
    // The letter leaves the pen on its last pixel set, (13, 169): the shade's seed is stored from there.
    EXPECT_EQ(drawstring(), u"PLOT 0 10 20 RELMOVE -6 10 BRIGHT 1 BRIGHT 0 TEXT 0 0 65 1 0 SHADE 0 0 1 83 "
                            u"GOSUB sc=2 12 END"_s);
    // The position is a token index. After each stored command it points at END, the last token,
    // so that the next command goes in before it.
    EXPECT_EQ(e.state().intDrawSub, int(e.state().strDrawTokens.size()) - 1);
    // The subroutine was drawn over the picture (PLOT is never scaled).
    EXPECT_EQ(e.drawer().Picture2.at(16, 175), e.state().lngMaskInk);
    // What the handlers stored must also pass the check for a whole drawstring.
    EXPECT_TRUE(e.validateDrawstring(drawstring()));

    open(5);
    ASSERT_TRUE(type(u"INVERSE"_s));
    cursorTo(255, 175);
    ASSERT_TRUE(type(u"LINE"_s));
    // The new editor's pen is at (0, 0), so the distances equal the cursor position. The leading 1
    // is the inverse state, and even an inverse line marks the mask at both ends.
    EXPECT_EQ(drawstring(), u"LINE 1 255 175 END"_s);
    EXPECT_EQ(editor->drawer().Picture2.at(0, 175), editor->state().lngMaskInk);
    EXPECT_EQ(editor->drawer().Picture2.at(255, 0), editor->state().lngMaskInk);
}

TEST_F(EditorTest, BlockCoversTheCellsBetweenAnchorAndCursor)
{
    addPicture(5, u"END"_s);
    picture::PictureEditor &e = open(5);
    // The anchor is the top left corner, pixel row 0, and the cursor (24, 151) is pixel row 24.
    // That spans 24 by 24 pixels, or three cells each way, stored less one as 2 2. Column 24
    // itself lies outside the block.
    cursorTo(0, 175);
    ASSERT_TRUE(type(u"ABSMOVE"_s));
    cursorTo(24, 151);
    ASSERT_TRUE(type(u"PAPER 2"_s));
    ASSERT_TRUE(type(u"BLOCK"_s));
    EXPECT_EQ(drawstring(), u"ABSMOVE 0 175 PAPER 2 BLOCK 2 2 0 0 END"_s);
    // In the paper's own colour, as a redraw paints it.
    EXPECT_EQ(e.drawer().Picture1.at(5, 20), SpectrumColor(2));
    EXPECT_EQ(e.drawer().Picture1.at(24, 5), SpectrumColor(7));

    // No cells (one column): refused, nothing stored.
    prompts().allowAnyMessage();
    // Column 3 is still in the first cell, so no whole cell lies between it and the left edge.
    cursorTo(3, 100);
    type(u"BLOCK"_s);
    EXPECT_TRUE(prompts().messages().last().contains(u"The block has no cells"_s));
    EXPECT_EQ(drawstring(), u"ABSMOVE 0 175 PAPER 2 BLOCK 2 2 0 0 END"_s);
}

namespace {
// Moves the graphics cursor with the cursor keys, as the author does, so the
// dotted cursor line is drawn and taken away on the way.
void moveCursor(picture::PictureEditor &e, int x, int y)
{
    // Takes shifted steps of 8 while at least 8 remain and single steps after that: 32 to 100 is
    // eight shifted and four single steps. It goes straight to the target and never over an edge.
    // RPLOT must be off, because a shifted key then moves one pixel and the local count would run
    // ahead of the cursor.
    const auto step = [&e](int &from, int to, EditorKey up, EditorKey down) {
        while (from != to) {
            const bool far = std::abs(to - from) >= 8;
            e.key(to > from ? up : down, far);
            from = to > from ? from + (far ? 8 : 1) : from - (far ? 8 : 1);
        }
    };
    int cx = e.state().intCursorX;
    int cy = e.state().intCursorY;
    // All of x is done before y, so the cursor turns one corner on its way.
    step(cx, x, EditorKey::Right, EditorKey::Left);
    step(cy, y, EditorKey::Up, EditorKey::Down);
}

} // namespace

// Every command shows at Enter what a redraw of the drawstring shows, in the
// picture's own colours: ink 0 on paper 7 (a new picture's) above all.
TEST_F(EditorTest, TypedCommandsShowAtEnterWhatARedrawShows)
{
    struct Colours
    {
        int ink;
        int paper;
    };
    for (const Colours c : {Colours{0, 7}, Colours{2, 7}, Colours{7, 0}, Colours{1, 6}, Colours{4, 2}}) {
        SCOPED_TRACE(testing::Message() << "ink " << c.ink << " on paper " << c.paper);
        // Replaces the row of the previous round, so each pair of colours starts from an empty
        // drawstring.
        addPicture(5, u"END"_s, u"Picture"_s, c.paper, c.ink);
        picture::PictureEditor &e = open(5);
        const picture::PictureBox &display = e.drawer().Picture1;
        // Turns drawstring y into a surface row. It reads the live display, so it sees each
        // command as soon as it has run.
        const auto at = [&display](int x, int y) { return display.at(x, picture::PictureBox::Height - 1 - y); };
        moveCursor(e, 32, 144);
        ASSERT_TRUE(type(u"PLOT"_s));
        // The direct checks are needed as well as the redraw below: comparing the two surfaces
        // alone would pass if both lacked the point.
        EXPECT_EQ(at(32, 144), SpectrumColor(c.ink)) << "the point shows at Enter";
        moveCursor(e, 72, 144);
        ASSERT_TRUE(type(u"LINE"_s));
        EXPECT_EQ(at(50, 144), SpectrumColor(c.ink)) << "the line shows at Enter";
        EXPECT_EQ(at(72, 144), SpectrumColor(c.ink));
        // The next two lines close a triangle with corners (32, 144), (72, 144) and (72, 104).
        moveCursor(e, 72, 104);
        ASSERT_TRUE(type(u"LINE"_s));
        moveCursor(e, 32, 144);
        ASSERT_TRUE(type(u"LINE"_s));
        // The slanted side runs along x + y = 176. The seed (64, 132) adds up to 196 and lies
        // inside, so the fill is held in by the three lines.
        moveCursor(e, 64, 132);
        ASSERT_TRUE(type(u"FILL"_s));
        moveCursor(e, 100, 60);
        ASSERT_TRUE(type(u"PLOT"_s));
        moveCursor(e, 140, 20);
        ASSERT_TRUE(type(u"LINE"_s));
        // The fill is stored relative to the pen: (64, 132) - (32, 144) = 32 -12. PLOT stores its
        // point as it is, and the last line is again a distance, 40 -40.
        EXPECT_EQ(drawstring(), u"PLOT 0 32 144 LINE 0 40 0 LINE 0 0 -40 LINE 0 -40 40 FILL 32 -12 PLOT 0 100 60 "
                                u"LINE 0 40 -40 END"_s);
        // This point is inside the triangle but is not the seed, so it proves the fill has spread.
        EXPECT_EQ(at(66, 136), SpectrumColor(c.ink)) << "the fill shows at Enter";

        // These are copies. The name display refers to the live surface, which REDRAW is about to
        // paint again.
        const picture::PictureBox shown = display;
        const picture::PictureBox shownMask = e.drawer().Picture2;
        ASSERT_TRUE(type(u"REDRAW"_s));
        EXPECT_TRUE(sameSurface(shown, display));
        // The mask is compared too, because fills take their boundaries from it and a difference
        // there would show only in a later fill.
        EXPECT_TRUE(sameSurface(shownMask, e.drawer().Picture2)) << "the mask";
    }
}

TEST_F(EditorTest, CursorKeysWrapAndRecordRplot)
{
    addPicture(5, u"END"_s);
    picture::PictureEditor &e = open(5);
    struct Case
    {
        int x, y;
        EditorKey key;
        bool shift;
        int wantX, wantY;
    };
    // The picture wraps at 256 columns and 176 rows, also for steps of 8: 3 - 8 = -5 becomes 251,
    // 250 + 8 = 258 becomes 2, and 170 + 8 = 178 becomes 2. Insert, Home, Delete and End move
    // diagonally, up left, up right, down left and down right.
    const Case cases[] = {
        {0, 0, EditorKey::Left, false, 255, 0},    {3, 0, EditorKey::Left, true, 251, 0},
        {250, 0, EditorKey::Right, true, 2, 0},    {0, 175, EditorKey::Up, false, 0, 0},
        {0, 170, EditorKey::Up, true, 0, 2},       {0, 0, EditorKey::Down, false, 0, 175},
        {10, 10, EditorKey::Insert, false, 9, 11}, {10, 10, EditorKey::Home, true, 18, 18},
        {10, 10, EditorKey::Delete, false, 9, 9},  {10, 10, EditorKey::End, false, 11, 9},
    };
    for (const Case &c : cases) {
        cursorTo(c.x, c.y);
        e.key(c.key, c.shift);
        EXPECT_EQ(e.state().intCursorX, c.wantX) << c.x << "," << c.y;
        EXPECT_EQ(e.state().intCursorY, c.wantY) << c.x << "," << c.y;
    }

    open(5);
    ASSERT_TRUE(type(u"RPLOT"_s));
    // While RPLOT is on a shifted key moves only one pixel, and every move is stored at once.
    editor->key(EditorKey::Right, true);
    EXPECT_EQ(editor->state().intCursorX, 1);
    EXPECT_EQ(drawstring(), u"RPLOT 0 1 0 END"_s);
    // As in a redraw, RPLOT puts the display ink on the mask, not the mask ink.
    EXPECT_EQ(editor->drawer().Picture2.at(1, 175), editor->state().InkColor);
    EXPECT_EQ(editor->state().intPenX, 1);
    // The stepping keys do nothing while recording.
    editor->key(EditorKey::PageUp, false);
    // RPLOT and its three numbers are tokens 0 to 3, so the position stays on END at 4. PageUp
    // would otherwise have stepped back.
    EXPECT_EQ(editor->state().intDrawSub, 4);
}

TEST_F(EditorTest, SteppingDeletingAndClearing)
{
    addPicture(12, u"PLOT 0 1 1 END"_s, u"Subroutine"_s);
    // Six tokens: INK is 0, GOSUB is 2 and END is 5. Stepping moves by whole commands, so these
    // are the only positions it stops at.
    addPicture(5, u"INK 2 GOSUB sc=0 12 END"_s);
    picture::PictureEditor &e = open(5);
    prompts().allowAnyMessage();
    // At the start PREV and DELETE each show a message, yet the line still counts as run and type
    // returns true.
    EXPECT_TRUE(type(u"PREV"_s));
    EXPECT_EQ(prompts().messages().last(), u"Error: You are already at the START of the drawstring"_s);
    EXPECT_TRUE(type(u"DELETE"_s));
    EXPECT_EQ(prompts().messages().size(), 2);
    e.key(EditorKey::PageDown, false);
    e.key(EditorKey::PageDown, false);
    EXPECT_EQ(e.state().intDrawSub, 5);
    EXPECT_EQ(e.statusLines().at(3), u"Next Graphics command: END"_s);
    // The position is on END, which DELNEXT will not remove.
    EXPECT_TRUE(type(u"DELNEXT"_s));
    EXPECT_EQ(prompts().messages().last(), u"Error: You are at the END of the drawstring"_s);
    e.key(EditorKey::PageUp, false);
    EXPECT_EQ(e.state().intDrawSub, 2);
    EXPECT_TRUE(type(u"NEXT"_s));
    // DELETE removes the command before the position together with its numbers, and the position
    // moves back to where that command began, 5 to 2.
    EXPECT_TRUE(type(u"DELETE"_s));
    EXPECT_EQ(drawstring(), u"INK 2 END"_s);
    EXPECT_EQ(e.state().intDrawSub, 2);
    EXPECT_TRUE(type(u"START"_s));
    // DELNEXT removes the command after the position, so from the start it takes INK 2.
    EXPECT_TRUE(type(u"DELNEXT"_s));
    EXPECT_EQ(drawstring(), u"END"_s);

    open(5);
    editor->key(EditorKey::PageDown, false);
    editor->key(EditorKey::PageDown, false);
    // CLEAR empties the whole drawstring wherever the position is, and sets the position back to
    // 0.
    EXPECT_TRUE(type(u"CLEAR"_s));
    EXPECT_EQ(drawstring(), u"END"_s);
    EXPECT_EQ(editor->state().intDrawSub, 0);
}

TEST_F(EditorTest, GridShowsTheCheckerboardAndThenThePicture)
{
    addPicture(5, u"END"_s);
    picture::PictureEditor &e = open(5);
    e.state().PaperIndex = 8; // transparent paper survives the grid
    ASSERT_TRUE(type(u"GRID"_s));
    EXPECT_TRUE(e.gridOn());
    const picture::PictureBox &d = e.drawer().Picture1;
    // A cell gets colour 6 when its column and row add up to an even number, and 7 otherwise:
    // (255, 175) is cell 31, 21 with sum 52, and (240, 175) is cell 30, 21 with sum 51.
    EXPECT_EQ(d.at(0, 0), SpectrumColor(6));
    EXPECT_EQ(d.at(8, 0), SpectrumColor(7));
    EXPECT_EQ(d.at(15, 15), SpectrumColor(6));
    EXPECT_EQ(d.at(255, 175), SpectrumColor(6));
    EXPECT_EQ(d.at(240, 175), SpectrumColor(7));
    // The grid is only shown; it adds nothing to the drawstring.
    EXPECT_EQ(drawstring(), u"END"_s);
    EXPECT_EQ(e.state().PaperIndex, 8);
    // A second GRID switches it off and brings back the picture's paper.
    ASSERT_TRUE(type(u"GRID"_s));
    EXPECT_FALSE(e.gridOn());
    EXPECT_EQ(d.at(0, 0), SpectrumColor(7));
}

TEST_F(EditorTest, DefaultColoursWarnAndChangeThePictureType)
{
    addPicture(5, u"INK 2 END"_s);
    picture::PictureEditor &e = open(5);
    // Steps past INK 2, because the warning comes only when something has already been drawn.
    e.key(EditorKey::PageDown, false);
    prompts().expectMessage(u"Changing The default Ink at this time will cause a ReDraw"_s,
                            core::PromptAnswer::Cancel);
    // Cancel counts as a refusal: the line stays in the command field and the type is unchanged.
    EXPECT_FALSE(type(u"DEFINK 8"_s));
    EXPECT_EQ(e.commandText, u"DEFINK 8"_s);
    EXPECT_EQ(e.picType(), u"Picture"_s);
    prompts().expectMessage(u"Changing The default Ink"_s, core::PromptAnswer::Ok);
    EXPECT_TRUE(type(u"DEFINK 8"_s));
    // Default ink 8 stands for the adventure's own text colour and turns the picture into a
    // Subroutine; the definite paper 3 below turns it back into a Picture.
    EXPECT_EQ(e.picType(), u"Subroutine"_s);
    EXPECT_EQ(e.state().intDefInk, ColorIndex(adventureColours().textColor, 1));
    prompts().expectMessage(u"Changing The default Paper"_s, core::PromptAnswer::Ok);
    EXPECT_TRUE(type(u"DEFPAPER 3"_s));
    EXPECT_EQ(e.picType(), u"Picture"_s);
    EXPECT_EQ(e.state().intDefPaper, 3);
    // A later redraw keeps the new default instead of going back to the row's.
    EXPECT_TRUE(type(u"REDRAW"_s));
    EXPECT_EQ(e.state().intDefPaper, 3);
    EXPECT_EQ(e.drawer().Picture1.at(100, 100), SpectrumColor(3));

    // Nothing drawn yet: no warning.
    open(7);
    // No message is expected beforehand, so the command has to run without asking.
    EXPECT_TRUE(type(u"DEFINK 4"_s));
    EXPECT_EQ(editor->state().intDefInk, 4);
}

TEST_F(EditorTest, TextAttributesComeBackOnEveryWayOut)
{
    addPicture(5, u"END"_s);
    core::CoreState &cs = core::coreState();
    // The editor draws with the same shared attributes the game text uses, so values unlike its
    // own defaults are set here to be found again afterwards.
    cs.AttrBright = 1;
    cs.AttrFlash = 1;
    cs.AttrInverse = 0;
    cs.AttrOver = 1;
    cs.InkIndex = 8;
    // The colour is deliberately separate from the index, so restoring must bring back the saved
    // colour and not work it out from index 8.
    cs.InkColor = 0x123456u;
    cs.PaperIndex = 3;
    cs.PaperColor = SpectrumColor(3);
    // A full copy, taken before the editor opens and starts to change the shared state.
    const core::CoreState before = cs;
    auto same = [&] {
        EXPECT_EQ(cs.AttrBright, before.AttrBright);
        EXPECT_EQ(cs.AttrFlash, before.AttrFlash);
        EXPECT_EQ(cs.AttrInverse, before.AttrInverse);
        EXPECT_EQ(cs.AttrOver, before.AttrOver);
        EXPECT_EQ(cs.InkIndex, before.InkIndex);
        EXPECT_EQ(cs.InkColor, before.InkColor);
        EXPECT_EQ(cs.PaperIndex, before.PaperIndex);
        EXPECT_EQ(cs.PaperColor, before.PaperColor);
    };
    // Runs once for each way out, restoreAttributes and update. The second round also relies on
    // the first having put everything back.
    for (bool viaUpdate : {false, true}) {
        picture::PictureEditor &e = open(5);
        ASSERT_TRUE(type(u"INK 2"_s));
        ASSERT_TRUE(type(u"BRIGHT"_s));
        ASSERT_TRUE(type(u"INVERSE"_s));
        // Shows that the typed lines really reached the shared state; otherwise the comparison
        // after leaving would prove nothing.
        EXPECT_EQ(cs.InkIndex, 2);
        EXPECT_EQ(cs.AttrInverse, 1);
        if (viaUpdate)
            EXPECT_TRUE(e.update());
        else
            e.restoreAttributes();
        same();
    }
}

} // namespace orvix::test
