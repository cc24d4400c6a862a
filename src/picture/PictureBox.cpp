/*
 * Keeps the surface as one row-by-row array of colours and draws into it. Points, lines and boxes
 * go through put, which drops pixels off the surface and applies the draw mode, so callers need
 * not clip. Clearing writes the array directly, whatever the mode.
 */
#include "PictureBox.h"

#include "core/Palette.h"

#include <algorithm>
#include <cstdlib>

namespace orvix::picture {

PictureBox::PictureBox()
    : m_pixels(size_t(Width * Height), 0u)
{
}

void PictureBox::clear()
{
    std::fill(m_pixels.begin(), m_pixels.end(), m_back);
}

std::optional<unsigned int> PictureBox::pixel(int column, int row) const
{
    if (!onSurface(column, row))
        return std::nullopt;
    return at(column, row);
}

void PictureBox::put(int column, int row, unsigned int colour)
{
    if (!onSurface(column, row))
        return;
    unsigned int &target = m_pixels[size_t(row * Width + column)];
    // In exclusive-or mode, drawing the same colour twice brings the old pixel back; the mask
    // keeps the result to 24 bits.
    target = m_mode == DrawMode::Xor ? ((target ^ colour) & 0xFFFFFFu) : (colour & 0xFFFFFFu);
}

void PictureBox::plot(int column, int row, unsigned int colour)
{
    put(column, row, colour);
    setPen(column, row);
}

void PictureBox::lineTo(int column, int row, unsigned int colour)
{
    // Bresenham from the pen; the end pixel is left for the caller.
    int x = m_penX;
    int y = m_penY;
    const int dx = std::abs(column - x);
    const int dy = -std::abs(row - y);
    const int sx = x < column ? 1 : -1;
    const int sy = y < row ? 1 : -1;
    int error = dx + dy;
    // The dot pattern starts afresh at the pen, so repeating a line from the same point hits the
    // same pixels. From (0, 0) to (3, 1) the steps are (0, 0), (1, 0) and (2, 1); dotted leaves
    // out (1, 0).
    bool draw = true;
    while (x != column || y != row) {
        if (draw || m_style == LineStyle::Solid)
            put(x, y, colour);
        draw = !draw;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
    setPen(column, row);
}

void PictureBox::fillBox(int c1, int r1, int c2, int r2, unsigned int colour)
{
    // The corners may come in either order, and equal columns or rows give an empty box.
    const int left = std::max(0, std::min(c1, c2));
    const int right = std::min(Width, std::max(c1, c2));
    const int top = std::max(0, std::min(r1, r2));
    const int bottom = std::min(Height, std::max(r1, r2));
    for (int r = top; r < bottom; ++r)
        for (int c = left; c < right; ++c)
            put(c, r, colour);
}

QImage PictureBox::toImage() const
{
    QImage image(Width, Height, QImage::Format_RGB32);
    for (int r = 0; r < Height; ++r) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(r));
        for (int c = 0; c < Width; ++c) {
            const unsigned int v = at(c, r);
            // Colours here have red in the low byte, unlike QRgb, so the channels are repacked one
            // by one.
            line[c] = qRgb(core::RedOf(v), core::GreenOf(v), core::BlueOf(v));
        }
    }
    return image;
}

} // namespace orvix::picture
