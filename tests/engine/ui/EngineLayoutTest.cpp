#include "engine/ui/EngineLayout.h"

#include <gtest/gtest.h>

using namespace orvix::engine;

namespace {

// A window of 12000 by 9000 twips under a 500-twip toolbar, with the
// control sizes of the engine window.
EngineLayoutInput window()
{
    EngineLayoutInput in;
    in.windowWidth = 12000;
    in.windowHeight = 9000;
    in.toolbarHeight = 500;
    in.upDownWidth = 255;
    in.upDownHeight = 510;
    in.exitWidth = 1215;
    in.exitHeight = 375;
    in.statusWidths = {1935, 1935, 1935, 1935};
    return in;
}

TEST(EngineLayout, SizesTheFrameToTheLineWidthAndCentresIt)
{
    struct Case
    {
        const char *what;
        bool charSets;
        int printWidth;
        int fontSize;
        int frameWidth;
    };
    const Case cases[] = {
        {"character sets: the width in twips plus 500", true, 3840, 10, 4340},
        {"rich text: 500 + twips per pixel x font size x characters", false, 32, 10, 5300},
        // A wider line never gives a narrower frame (the old rule gave 1000 twips here).
        {"rich text over 80 characters", false, 100, 10, 15500},
    };
    for (const Case &c : cases) {
        EngineLayoutInput in = window();
        in.adventureOpen = true;
        in.useGraphics = true;
        in.useCharSets = c.charSets;
        in.printWidth = c.printWidth;
        in.richFontSize = c.fontSize;
        const EngineLayout out = ComputeEngineLayout(in);
        EXPECT_EQ(out.frame.width, c.frameWidth) << c.what;
        EXPECT_EQ(out.frame.left, RoundHalfEven((12000 + 100 - c.frameWidth) / 2.0)) << c.what;
        EXPECT_EQ(out.richText.width, c.frameWidth - 300) << c.what;
        EXPECT_EQ(out.screen, (TwipsRect{120, 120, c.frameWidth - 255 - 200, out.frame.height - 200})) << c.what;
    }
}

TEST(EngineLayout, PlacesPictureFrameScreenAndStatusRow)
{
    const EngineLayout out = ComputeEngineLayout(window());
    // T = 600, H = 7000, W = 11700.
    EXPECT_EQ(out.image, (TwipsRect{RoundHalfEven((12000 - 7000 * 2.0 / 3 * 1.45) / 2), 600,
                                    RoundHalfEven(7000 * 2.0 / 3 * 1.45), RoundHalfEven(7000 * 2.0 / 3)}));
    EXPECT_TRUE(out.imageVisible);
    // No adventure: the frame spans the window under the picture area.
    EXPECT_EQ(out.frame, (TwipsRect{0, out.image.bottom(), 12000, RoundHalfEven(7000 / 3.0)}));
    EXPECT_EQ(out.screen, (TwipsRect{120, 120, 12000 - 255 - 200, out.frame.height - 200}));
    // The scroll control right of the screen, level with its bottom.
    EXPECT_EQ(out.upDown, (TwipsRect{out.screen.right(), out.screen.bottom() - 510, 255, 510}));
    EXPECT_EQ(out.exitButton.left, RoundHalfEven(11700 / 2.0 - 1215 / 2.0));
    EXPECT_EQ(out.exitButton.top, out.image.bottom() + out.screen.height + 200);
    EXPECT_EQ(out.check.left, out.exitButton.right() + 100);
    for (size_t i = 0; i < out.status.size(); ++i) {
        EXPECT_EQ(out.status[i].top, out.exitButton.top + 100);
        EXPECT_EQ(out.status[i].left, int(i) * (1935 + 100));
    }
    EXPECT_EQ(out.screenHeight, out.screen.height);
    EXPECT_EQ(out.screenBottom, 120 + out.screen.height);
    EXPECT_EQ(out.richText, (TwipsRect{0, out.frame.top, 12000 - 300, out.frame.height}));
}

TEST(EngineLayout, WithoutPicturesTheFrameTakesThePicturesPlace)
{
    EngineLayoutInput in = window();
    in.adventureOpen = true;
    in.useCharSets = true;
    in.printWidth = 4320;
    const EngineLayout out = ComputeEngineLayout(in);
    EXPECT_FALSE(out.imageVisible);
    EXPECT_EQ(out.frame.top, out.image.top);
    EXPECT_EQ(out.frame.height, RoundHalfEven(7000 / 3.0) + out.image.height);
    EXPECT_EQ(out.screen.height, out.frame.height - 200);
    EXPECT_EQ(out.upDown.bottom(), out.screen.bottom()); // still at the screen's bottom right
    EXPECT_EQ(out.upDown.left, out.screen.right());
    EXPECT_EQ(out.richText.top, out.image.top);
}

// With pictures on but none shown yet, the text does not sit small under an
// empty picture area: it takes that place until a picture comes.
TEST(EngineLayout, UntilAPictureIsShownTheFrameTakesItsPlace)
{
    EngineLayoutInput in = window();
    in.adventureOpen = true;
    in.useGraphics = true;
    in.useCharSets = true;
    in.printWidth = 4320;
    in.pictureShown = false;
    const EngineLayout waiting = ComputeEngineLayout(in);
    EXPECT_FALSE(waiting.imageVisible);
    EXPECT_EQ(waiting.frame.top, waiting.image.top);
    in.pictureShown = true;
    const EngineLayout shown = ComputeEngineLayout(in);
    EXPECT_TRUE(shown.imageVisible);
    EXPECT_EQ(shown.frame.top, shown.image.bottom());
    EXPECT_GT(waiting.frame.height, shown.frame.height);
}

TEST(EngineLayout, ScrollStepFollowsTheScreenHeight)
{
    EngineLayoutInput in = window();
    // A frame of 3200 twips gives a screen of 3000.
    in.windowHeight = 2000 + 3 * 3200;
    const EngineLayout out = ComputeEngineLayout(in);
    EXPECT_EQ(out.screenHeight, 3000);
    EXPECT_EQ(out.scrollStep, 300);
}

TEST(EngineLayout, ATooSmallWindowKeepsScreenScrollControlAndExitWhereTheyWere)
{
    EngineLayoutInput in = window();
    in.windowHeight = 2000; // H = 0
    in.screen = {120, 120, 4000, 3000};
    in.upDown = {4120, 2610, 255, 510};
    in.exitButton = {5000, 7000, 1215, 375};
    const EngineLayout out = ComputeEngineLayout(in);
    EXPECT_EQ(out.image.height, 0);
    EXPECT_EQ(out.frame.height, 0);
    EXPECT_EQ(out.screen, in.screen);
    EXPECT_EQ(out.upDown, in.upDown);
    EXPECT_EQ(out.exitButton, in.exitButton);

    // Sizes far beyond 16 bits do not fail.
    in.windowHeight = 5'000'000;
    in.windowWidth = 7'000'000;
    EXPECT_GT(ComputeEngineLayout(in).screen.height, 0);
}

TEST(EngineLayout, RoundsHalvesToEvenAndConvertsTwipsByOneRule)
{
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(TwipsToPixels(4340, 15), 289);
    EXPECT_EQ(TwipsToPixels(135, 15), 9);
    EXPECT_EQ(PixelsToTwips(9, 15), 135);
    EXPECT_EQ(TwipsToPixels(144, 12), 12); // 120 DPI
}

} // namespace
