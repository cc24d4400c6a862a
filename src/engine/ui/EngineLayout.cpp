/*
 * Works out places for the window's controls by arithmetic alone, keeping nothing between calls.
 * The picture and frame are placed first, then the screen is fitted inside the frame, and the Exit
 * button, check box and status row follow from those. With an adventure open but no picture to
 * show, the frame then grows over the picture's area.
 */
#include "EngineLayout.h"

#include <algorithm>
#include <cmath>

namespace orvix::engine {

int RoundHalfEven(double value)
{
    return int(std::nearbyint(value)); // the default rounding mode sends halves to even
}

int TwipsToPixels(int twips, int twipsPerPixel)
{
    // A scale of zero or less counts as 1, so the division stays defined; 40 twips at 15 give 3
    // pixels.
    return RoundHalfEven(double(twips) / std::max(1, twipsPerPixel));
}

int PixelsToTwips(int pixels, int twipsPerPixel)
{
    return pixels * std::max(1, twipsPerPixel);
}

namespace {

// The frame's width for the adventure's line width. A rich-text line of n
// characters takes about n font sizes in pixels, for every n: a wider line
// never gives a narrower frame.
int frameWidthFor(const EngineLayoutInput &in)
{
    if (in.useCharSets)
        return in.printWidth + 500;
    return 500 + in.twipsPerPixelX * in.richFontSize * in.printWidth;
}

bool screenFits(const TwipsRect &frame, int upDownWidth)
{
    return frame.width - upDownWidth - 200 > 0 && frame.height - 200 > 0;
}

void fitScreen(EngineLayout &out, const EngineLayoutInput &in)
{
    out.screen = {120, 120, out.frame.width - in.upDownWidth - 200, out.frame.height - 200};
    out.upDown = {out.screen.right(), out.screen.bottom() - in.upDownHeight, in.upDownWidth, in.upDownHeight};
}

} // namespace

EngineLayout ComputeEngineLayout(const EngineLayoutInput &in)
{
    EngineLayout out;
    const int t = in.toolbarTop + in.toolbarHeight + 100;
    const int h = std::max(0, in.windowHeight - 2000);
    const int w = std::max(0, in.windowWidth - 300);

    // Two thirds of the usable height go to the picture, one third to the frame: a window 8000
    // high gives 4000 and 2000, the picture 5800 wide.
    const double pictureHeight = h * 2.0 / 3.0;
    const double pictureWidth = pictureHeight * 1.45;
    out.image = {RoundHalfEven((in.windowWidth - pictureWidth) / 2.0), t, RoundHalfEven(pictureWidth),
                 RoundHalfEven(pictureHeight)};

    out.frame = {0, out.image.bottom(), in.windowWidth, RoundHalfEven(h / 3.0)};
    const bool sized = in.adventureOpen && in.printWidth > 0;
    if (sized) {
        out.frame.width = frameWidthFor(in);
        out.frame.left = RoundHalfEven((in.windowWidth + 100 - out.frame.width) / 2.0);
    }

    out.screen = in.screen;
    out.upDown = in.upDown;
    out.exitButton = in.exitButton;
    out.exitButton.width = in.exitWidth;
    out.exitButton.height = in.exitHeight;
    if (screenFits(out.frame, in.upDownWidth)) {
        fitScreen(out, in);
        out.exitButton.left = RoundHalfEven(w / 2.0 - in.exitWidth / 2.0);
        // Equals the frame's bottom edge, the screen being 200 shorter than the frame. Taken
        // before the frame grows, as the taller screen would push the button down.
        out.exitButton.top = out.image.bottom() + out.screen.height + 200;
    }

    if (in.adventureOpen && (!in.useGraphics || !in.pictureShown)) {
        out.frame.top = out.image.top;
        // The frame's bottom edge stays where it was, so the controls below need no move.
        out.frame.height += out.image.height;
        if (screenFits(out.frame, in.upDownWidth))
            fitScreen(out, in);
        out.imageVisible = false;
    }

    // When the first fit failed, this row follows the Exit button's old top.
    out.check = {out.exitButton.right() + 100, out.exitButton.top, 0, 0};
    int left = 0;
    for (size_t i = 0; i < out.status.size(); ++i) {
        out.status[i] = {left, out.exitButton.top + 100, in.statusWidths[i], 0};
        left += in.statusWidths[i] + 100;
    }

    out.screenHeight = out.screen.height;
    out.screenBottom = out.screen.top + out.screenHeight;
    out.scrollStep = RoundHalfEven(out.screenHeight / 10.0);
    out.richText = {out.frame.left, out.frame.top, out.frame.width - 300, out.frame.height};
    return out;
}

} // namespace orvix::engine
