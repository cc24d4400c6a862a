#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace orvix::core {

// The 16 colours of the Spectrum-style palette. Colours are RGB numbers with
// red in the low byte (red + 256 * green + 65536 * blue), as stored in the
// adventure's settings.

constexpr unsigned int RgbValue(int red, int green, int blue)
{
    return unsigned(red & 0xFF) | (unsigned(green & 0xFF) << 8) | (unsigned(blue & 0xFF) << 16);
}
constexpr int RedOf(unsigned int rgb) { return int(rgb & 0xFF); }
constexpr int GreenOf(unsigned int rgb) { return int((rgb >> 8) & 0xFF); }
constexpr int BlueOf(unsigned int rgb) { return int((rgb >> 16) & 0xFF); }

// The colour of palette entry 0-15; any other index gives 0 (black).
unsigned int SpectrumColor(int index);
// The palette index of a colour, matching the palette or UserPalette, the
// first index winning; a colour in neither gives 0 when fallbackMode is 1,
// else 7.
int ColorIndex(unsigned int rgb, int fallbackMode);
// The name of ColorIndex(rgb, fallbackMode): "Black" ... "Bright White".
QString ColorName(unsigned int rgb, int fallbackMode);

// The eight rows of a glyph, top first, from its stored text ("128 0 0 0 0 0 0 1").
// Fewer than eight numbers, or a row that is not a number 0-255, raises OrvixError.
std::array<uint8_t, 8> ParseCharVals(const QString &charvals);

// The glyph rows of the shade pattern of a byte: even rows repeat bits 4-7,
// odd rows bits 0-3, each nibble read from its low bit as the leftmost pixel.
QString ShadePattern(int value);

} // namespace orvix::core
