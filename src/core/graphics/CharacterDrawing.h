#pragma once

#include <QColor>
#include <QString>

class QImage;

namespace orvix::core {

// A stored RGB number (red in the low byte) as a QColor, and back.
QColor ToQColor(unsigned int rgb);
unsigned int FromQColor(const QColor &colour);

// Twips per screen pixel: 1440 over the screen's logical DPI (15 at 96 DPI).
int TwipsPerPixel();

// Clears `box` to the background and draws the glyph of `charvals` ("eight
// row values, top first, bit 7 leftmost") at its top left, one pixel per
// glyph pixel, in the current ink on the current paper (exchanged while
// AttrInverse is on). Bad row values raise OrvixError before the box changes.
void DrawCharacter(QImage &box, const QString &charvals);

// Draws the glyph with its top left at (x, y) without clearing the box. Set
// pixels take the foreground (ink, or paper under inverse) unless the ink
// index is 8; unset pixels take the background unless the paper index is 8 or
// the background equals `boxBackColor`, the box's own colour. Pixels outside
// the box are left out.
void DrawCharacterScaled(QImage &box, int x, int y, const QString &charvals, unsigned int boxBackColor);

} // namespace orvix::core
