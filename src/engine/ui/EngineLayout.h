#pragma once

#include <array>

namespace orvix::engine {

// A control's place in twips.
struct TwipsRect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool operator==(const TwipsRect &) const = default;
};

// A value in twips converted to whole units (the nearest, a half going to
// the even one), as every conversion of the layout is rounded.
int RoundHalfEven(double value);
// Twips to pixels and back at `twipsPerPixel` (the one rule of the program:
// the screen's logical DPI, 15 twips per pixel at 96 DPI).
int TwipsToPixels(int twips, int twipsPerPixel);
int PixelsToTwips(int pixels, int twipsPerPixel);

// What the engine window's layout reads: the window's outer size, the
// toolbar, the adventure's line width and screen, and the sizes of the
// controls it only moves. All in twips.
struct EngineLayoutInput
{
    int windowWidth = 0;
    int windowHeight = 0;
    int toolbarTop = 0;
    int toolbarHeight = 0;
    bool adventureOpen = false;
    // Characters on the rich-text screen, twips on the character-set screen.
    int printWidth = 0;
    bool useCharSets = false;
    bool useGraphics = false;
    // Whether a picture has been shown yet: until one has, the text takes
    // the picture's place, as without pictures, rather than sit small under
    // an empty area.
    bool pictureShown = true;
    int twipsPerPixelX = 15;
    // Point size of the rich-text screen's current text.
    int richFontSize = 10;
    int upDownWidth = 0;
    int upDownHeight = 0;
    int exitWidth = 0;
    int exitHeight = 0;
    std::array<int, 4> statusWidths{}; // Status1, Status2, lblLocation, lblCommand
    // Where the screen, the scroll control and the Exit button are now: they
    // keep their places when the frame is too small to hold a screen.
    TwipsRect screen;
    TwipsRect upDown;
    TwipsRect exitButton;
};

// The places of the window's controls. The screen and the scroll control are
// inside the frame (their places relative to it); the rest relative to the
// window's client area.
struct EngineLayout
{
    TwipsRect image;
    bool imageVisible = true;
    TwipsRect frame;
    TwipsRect screen;
    TwipsRect upDown;
    TwipsRect exitButton;
    TwipsRect check;
    std::array<TwipsRect, 4> status{};
    TwipsRect richText;
    // The character-set screen's laid-out height, its bottom edge inside the
    // frame, and the step of one click of the scroll control.
    int screenHeight = 0;
    int screenBottom = 0;
    int scrollStep = 0;
};

// The layout run whenever the window is shown or resized: the picture
// centred under the toolbar, the text frame below it (taking the picture's
// place when the adventure has no pictures) sized to the adventure's line
// width and centred, the screen and its scroll control inside the frame, the
// Exit button, the check box and the status row below.
EngineLayout ComputeEngineLayout(const EngineLayoutInput &in);

} // namespace orvix::engine
