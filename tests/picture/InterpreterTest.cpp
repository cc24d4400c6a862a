// Drawing drawstrings: CommDraw, CommNext and GOSUB.
#include "PictureFixture.h"

#include "core/Database.h"
#include "core/Palette.h"

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::picture;
using orvix::core::SpectrumColor;
using orvix::test::PictureTest;
using orvix::test::prompts;

namespace {

using Interpreter = PictureTest;

class RecordingHost : public DrawingHost
{
public:
    void setStatusCaption(const QString &caption) override { captions.append(caption); }
    void setControlsEnabled(bool enabled) override { switches.append(enabled); }
    void showStatus() override { ++statusShown; }
    QStringList captions;
    QList<bool> switches;
    int statusShown = 0;
};

TEST_F(Interpreter, EndPosDecidesWhatRunsNotTheEnds)
{
    // An END in the middle is an ordinary command.
    draw(u"PLOT 0 1 1 END PLOT 0 2 2 END"_s);
    EXPECT_EQ(displayIndex(2, 173), 0);
    // The typed-only commands draw nothing.
    draw(u"INVERSE OVER START NEXT PREV DELETE DELNEXT GRID CLEAR DEFINK DEFPAPER REDRAW PLOT 0 1 1 END"_s);
    EXPECT_EQ(std::count_if(drawer->Picture1.pixels().begin(), drawer->Picture1.pixels().end(),
                            [](unsigned int v) { return v != SpectrumColor(7); }),
              1);

    // EndPos on a command name runs it with all its parameters.
    ASSERT_TRUE(drawer->CommDraw(u"PLOT 0 1 1 PLOT 0 2 2 END"_s, 0, 0, 4, u"Test"_s).ok);
    EXPECT_EQ(displayIndex(1, 174), 0);
    EXPECT_EQ(displayIndex(2, 173), 0);
    // EndPos on a parameter: the command before it still runs, the next does not.
    ASSERT_TRUE(drawer->CommDraw(u"PLOT 0 1 1 PLOT 0 2 2 END"_s, 0, 0, 3, u"Test"_s).ok);
    EXPECT_EQ(displayIndex(1, 174), 0);
    EXPECT_EQ(displayIndex(2, 173), 7);
    // EndPos 0 with a top-level drawing: the surface is cleared and the first command runs.
    ASSERT_TRUE(drawer->CommDraw(u"ABSMOVE 9 9 PLOT 0 2 2 END"_s, 0, 0, 0, u"Test"_s).ok);
    EXPECT_EQ(displayIndex(9, 166), 0);
    EXPECT_EQ(displayIndex(2, 173), 7);
}

TEST_F(Interpreter, EveryDrawingStartsWithOverOffAndCommandsAreSearchedOncePerName)
{
    draw(u"INK 2 PLOT 10 5 5 END"_s);
    EXPECT_EQ(drawer->state.AttrOver, 1);
    draw(u"INK 2 PLOT 0 5 5 END"_s);
    EXPECT_EQ(drawer->state.AttrOver, 0);
    EXPECT_EQ(displayIndex(5, 170), 2);
    // Between drawings the display waits for the cursor line: exclusive-or, dotted.
    EXPECT_EQ(drawer->Picture1.drawMode(), PictureBox::DrawMode::Xor);
    EXPECT_EQ(drawer->Picture1.lineStyle(), PictureBox::LineStyle::Dotted);

    const int before = data->commandSearches();
    draw(u"PLOT 0 1 1 PLOT 0 2 2 PLOT 0 3 3 INK 2 PLOT 0 4 4 END"_s);
    EXPECT_EQ(data->commandSearches() - before, 3); // PLOT, INK, END
}

TEST_F(Interpreter, GoSubDrawsAtItsOwnScaleFromThePen)
{
    addPicture(20, u"RELMOVE 16 0 PLOT 0 16 0 END"_s);
    addPicture(21, u"RELMOVE 16 0 GOSUB sc=0 22 LINE 0 16 0 END"_s);
    addPicture(22, u"RELMOVE 16 0 INK 2 LINE 0 0 0 END"_s);

    draw(u"RELMOVE 40 40 GOSUB SC=4 20 END"_s);
    EXPECT_EQ(displayIndex(16, 175), 0); // PLOT is not scaled
    EXPECT_EQ(drawer->state.intPenX, 16);

    // RELMOVE 16 at scale 4 is 8 pixels; the nested GOSUB at scale 0 moves 16;
    // the line after it is scaled again (8 pixels) and drawn in the subroutine's ink.
    draw(u"RELMOVE 40 40 GOSUB SC=4 21 END"_s);
    EXPECT_EQ(displayIndex(64, 135), 2);
    for (int c = 64; c <= 72; ++c)
        EXPECT_EQ(displayIndex(c, 135), 2) << c;
    EXPECT_EQ(displayIndex(73, 135), 7);
    EXPECT_EQ(drawer->state.intPenX, 72);
    EXPECT_EQ(drawer->state.InkColor, SpectrumColor(2)); // the subroutine's INK stays
}

TEST_F(Interpreter, ASubroutineThatReachesItselfStopsWithAMessage)
{
    addPicture(30, u"PLOT 0 1 1 GOSUB SC=0 31 END"_s);
    addPicture(31, u"PLOT 0 2 2 GOSUB SC=0 30 END"_s);
    addPicture(32, u"GOSUB SC=0 5 END"_s);
    prompts().expectMessage(u"Picture 30 calls itself through GOSUB"_s);
    const DrawResult result = drawer->CommDraw(u"GOSUB SC=0 30 PLOT 0 9 9 END"_s, 0, 0, 9999, u"Test"_s);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(displayIndex(1, 174), 0);
    EXPECT_EQ(displayIndex(2, 173), 0);
    EXPECT_EQ(displayIndex(9, 166), 7); // the drawing stopped there
    EXPECT_FALSE(drawer->isBusy());
    EXPECT_EQ(drawer->state.intCurrDefInk, drawer->state.intDefInk);

    // The edited picture itself counts too.
    prompts().expectMessage(u"Picture 5 calls itself through GOSUB"_s);
    EXPECT_FALSE(drawer->CommDraw(u"GOSUB SC=0 32 END"_s, 0, 0, 9999, u"Test"_s).ok);
    // A drawing afterwards works as usual.
    draw(u"PLOT 0 3 3 END"_s);
}

TEST_F(Interpreter, DrawstringsFromOutsideStopWithAMessage)
{
    struct Case
    {
        const char16_t *text;
        const char16_t *message;
    };
    const Case cases[] = {
        {u"PLOT 0 1 1 FOO END", u"Invalid command: FOO"},
        {u"PLOT 0 x 1 END", u"Non-numeric parameter for PLOT command"},
        {u"PLOT 0 1", u"Non-numeric parameter for PLOT command"},
        {u"GOSUB SC=0 999 END", u"999 is an invalid location"},
        {u"PLOT 0 1 1 PLO'T 1 END", u"Invalid command: PLO'T"},
    };
    for (const Case &c : cases) {
        prompts().expectMessage(QString::fromUtf16(c.message));
        const DrawResult result = drawer->CommDraw(QString::fromUtf16(c.text), 0, 0, 9999, u"Test"_s);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, QString::fromUtf16(c.message));
    }
    // An empty drawstring draws nothing and is no fault.
    draw(QString());

    // A database that cannot be read stops the drawing the same way.
    core::AdventureConnection().execute(u"DROP TABLE Commands"_s);
    prompts().allowAnyMessage();
    EXPECT_FALSE(drawer->CommDraw(u"PLOT 0 1 1 END"_s, 0, 0, 9999, u"Test"_s).ok);
    EXPECT_FALSE(drawer->isBusy());
    EXPECT_EQ(prompts().shown().back().title, u"Error"_s);
}

TEST_F(Interpreter, CommNextStepsOneCommandOnTheDrawingAsItStands)
{
    RecordingHost host;
    drawer->setHost(&host);
    draw(u"INK 2 END"_s);
    drawer->state.strDrawTokens = QStringList{u"PLOT"_s, u"0"_s, u"10"_s, u"10"_s, u"END"_s, u"END"_s};
    drawer->state.intDrawSub = 0;
    const int statusBefore = host.statusShown;
    ASSERT_TRUE(drawer->CommNext().ok);
    EXPECT_EQ(drawer->state.intDrawSub, 4);
    EXPECT_EQ(displayIndex(10, 165), 2); // nothing cleared, the ink kept
    EXPECT_EQ(drawer->state.intPenX, 10);
    EXPECT_EQ(drawer->state.intAnchorY, 10);
    EXPECT_EQ(drawer->state.intCursorX, 10);
    EXPECT_EQ(host.statusShown, statusBefore); // the caller refreshes the status
    EXPECT_EQ(host.switches.mid(host.switches.size() - 2), (QList<bool>{false, true}));

    // An END in the middle is stepped over like any command.
    ASSERT_TRUE(drawer->CommNext().ok);
    EXPECT_EQ(drawer->state.intDrawSub, 5);
    prompts().expectMessage(u"You are at the END of the drawstring."_s);
    EXPECT_FALSE(drawer->CommNext().ok);
    EXPECT_EQ(drawer->state.intDrawSub, 5);
    EXPECT_EQ(prompts().shown().back().title, u"Error"_s);
    drawer->setHost(nullptr);
}

TEST_F(Interpreter, ATopLevelDrawingTellsTheWindowWhatItDoes)
{
    RecordingHost host;
    drawer->setHost(&host);
    draw(u"PLOT 0 1 1 END"_s);
    EXPECT_EQ(host.captions.value(0), u"Drawing....."_s);
    EXPECT_EQ(host.switches, (QList<bool>{false, true}));
    EXPECT_EQ(host.statusShown, 1);

    // A fill reports its scans and leaves "Working..." for the status refresh to replace.
    host.captions.clear();
    draw(u"ABSMOVE 10 10 LINE 0 5 0 LINE 0 0 5 LINE 0 -5 0 LINE 0 0 -5 FILL 2 2 END"_s);
    EXPECT_TRUE(host.captions.contains(u"Drawing..."_s));
    EXPECT_EQ(host.captions.last(), u"Working..."_s);
    drawer->setHost(nullptr);
}

} // namespace
