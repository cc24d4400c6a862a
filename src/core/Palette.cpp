/*
 * Turns colour numbers into palette indexes and names, and reads or builds the eight row bytes of
 * a glyph. ColorName goes through ColorIndex, which also looks at the user's palette in
 * coreState(), so its answer can change when that palette does. The glyph functions share no state
 * with the colours.
 */
#include "Palette.h"

#include "CoreState.h"
#include "Error.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

struct PaletteEntry
{
    unsigned int rgb;
    const char16_t *name;
};

constexpr PaletteEntry Palette[16] = {
    {RgbValue(0, 0, 0), u"Black"},
    {RgbValue(0, 0, 230), u"Blue"},
    {RgbValue(230, 0, 0), u"Red"},
    {RgbValue(230, 0, 230), u"Magenta"},
    {RgbValue(0, 230, 0), u"Green"},
    {RgbValue(0, 230, 230), u"Cyan"},
    {RgbValue(230, 230, 0), u"Yellow"},
    {RgbValue(230, 230, 230), u"White"},
    {RgbValue(102, 102, 102), u"Bright Black"},
    {RgbValue(0, 0, 255), u"Bright Blue"},
    {RgbValue(255, 0, 0), u"Bright Red"},
    {RgbValue(255, 0, 255), u"Bright Magenta"},
    {RgbValue(0, 255, 0), u"Bright Green"},
    {RgbValue(0, 255, 255), u"Bright Cyan"},
    {RgbValue(255, 255, 0), u"Bright Yellow"},
    {RgbValue(255, 255, 255), u"Bright White"},
};

// A nibble read with its low bit as the leftmost pixel: bit 0 -> 8, bit 3 -> 1.
int reversedNibble(int nibble)
{
    return ((nibble & 1) << 3) | ((nibble & 2) << 1) | ((nibble & 4) >> 1) | ((nibble & 8) >> 3);
}

} // namespace

unsigned int SpectrumColor(int index)
{
    if (index < 0 || index > 15)
        return 0;
    return Palette[index].rgb;
}

int ColorIndex(unsigned int rgb, int fallbackMode)
{
    const auto &user = coreState().UserPalette;
    for (int i = 0; i < 16; ++i) {
        // Both palettes are tested at one index before the next, so a user colour at a low index
        // beats a built-in one further on: with bright white in user entry 1 but not entry 0, the
        // result is 1, not 15.
        if (rgb == Palette[i].rgb || rgb == user[size_t(i)])
            return i;
    }
    return fallbackMode == 1 ? 0 : 7;
}

QString ColorName(unsigned int rgb, int fallbackMode)
{
    return QString::fromUtf16(Palette[ColorIndex(rgb, fallbackMode)].name);
}

std::array<uint8_t, 8> ParseCharVals(const QString &charvals)
{
    // Runs of white space count as one separator, and numbers after the eighth are ignored.
    const QStringList parts = charvals.simplified().split(u' ', Qt::SkipEmptyParts);
    if (parts.size() < 8)
        throw OrvixError(u"A character needs eight row values: "_s + charvals);
    std::array<uint8_t, 8> rows{};
    for (int r = 0; r < 8; ++r) {
        bool ok = false;
        const int value = parts.at(r).toInt(&ok);
        if (!ok || value < 0 || value > 255)
            throw OrvixError(u"Invalid character row value: "_s + parts.at(r));
        rows[size_t(r)] = uint8_t(value);
    }
    return rows;
}

QString ShadePattern(int value)
{
    const int high = reversedNibble((value >> 4) & 0xF);
    const int low = reversedNibble(value & 0xF);
    QStringList rows;
    // Multiplying by 17 puts the same nibble in both halves of the byte: value 18 has nibbles 1
    // and 2, reversed to 8 and 4, which give rows 136 and 68 by turns.
    for (int r = 0; r < 8; ++r)
        rows.append(QString::number((r % 2 == 0 ? high : low) * 17));
    return rows.join(u' ');
}

} // namespace orvix::core
