/*
 * Turns a glyph's eight row values into pixels of a QImage, in the ink and paper of the shared
 * text attributes. Both draw functions parse the rows first, then take the colours with the
 * inverse exchange already applied, then set pixels through a bounds check. GlyphStore uses the
 * colour and twips helpers for its own images.
 */
#include "CharacterDrawing.h"

#include "core/CoreState.h"
#include "core/Palette.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <cmath>
#include <utility>

namespace orvix::core {

namespace {

struct GlyphColours
{
    unsigned int fore;
    unsigned int back;
};

GlyphColours currentColours()
{
    const TextAttributes &s = textAttributes();
    if (s.AttrInverse != 0)
        return {s.PaperColor, s.InkColor};
    return {s.InkColor, s.PaperColor};
}

void setPixel(QImage &box, int x, int y, unsigned int rgb)
{
    if (x >= 0 && y >= 0 && x < box.width() && y < box.height())
        box.setPixel(x, y, ToQColor(rgb).rgb());
}

} // namespace

QColor ToQColor(unsigned int rgb)
{
    return QColor(RedOf(rgb), GreenOf(rgb), BlueOf(rgb));
}

unsigned int FromQColor(const QColor &colour)
{
    return RgbValue(colour.red(), colour.green(), colour.blue());
}

int TwipsPerPixel()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    // At 120 DPI this gives 12. The floor of 1 matters to callers that divide by the result.
    return dpi > 0 ? std::max(1, int(std::lround(1440.0 / dpi))) : 15;
}

void DrawCharacter(QImage &box, const QString &charvals)
{
    const auto rows = ParseCharVals(charvals);
    const GlyphColours colours = currentColours();
    box.fill(ToQColor(colours.back));
    for (int r = 0; r < 8; ++r) {
        for (int n = 7; n >= 0; --n) {
            // Bit n belongs in column 7 - n: a row value of 129 (bits 7 and 0) sets columns 0 and
            // 7.
            if (rows[size_t(r)] & (1u << n))
                setPixel(box, 7 - n, r, colours.fore);
        }
    }
}

void DrawCharacterScaled(QImage &box, int x, int y, const QString &charvals, unsigned int boxBackColor)
{
    const auto rows = ParseCharVals(charvals);
    const GlyphColours colours = currentColours();
    const TextAttributes &s = textAttributes();
    // The indexes are tested as stored, not exchanged under inverse: InkIndex 8 leaves out the set
    // pixels even while they would take the paper colour.
    const bool drawSet = s.InkIndex != 8;
    const bool drawUnset = s.PaperIndex != 8 && colours.back != boxBackColor;
    for (int r = 0; r < 8; ++r) {
        for (int n = 7; n >= 0; --n) {
            const bool set = rows[size_t(r)] & (1u << n);
            if (set && drawSet)
                setPixel(box, x + 7 - n, y + r, colours.fore);
            else if (!set && drawUnset)
                setPixel(box, x + 7 - n, y + r, colours.back);
        }
    }
}

} // namespace orvix::core
