#pragma once

#include <QImage>

#include <optional>
#include <vector>

namespace orvix::picture {

// One picture box of the editor as an in-memory surface: 256 by 176 pixels
// addressed by column (0 at the left) and row (0 at the top), a background
// and a fore colour, a pen (the current point), a draw mode and a line style.
// Colours are RGB numbers with red in the low byte, as the palette gives them.
//
// Nothing is ever drawn off the surface; asked for its colour, an off-surface
// pixel has none. The pen may stand off the surface.
class PictureBox
{
public:
    static constexpr int Width = 256;
    static constexpr int Height = 176;

    enum class DrawMode { Copy, Xor };
    enum class LineStyle { Solid, Dotted };

    PictureBox();

    static bool onSurface(int column, int row) { return column >= 0 && column < Width && row >= 0 && row < Height; }

    unsigned int backColor() const { return m_back; }
    void setBackColor(unsigned int colour) { m_back = colour; }
    unsigned int foreColor() const { return m_fore; }
    void setForeColor(unsigned int colour) { m_fore = colour; }

    DrawMode drawMode() const { return m_mode; }
    void setDrawMode(DrawMode mode) { m_mode = mode; }
    LineStyle lineStyle() const { return m_style; }
    void setLineStyle(LineStyle style) { m_style = style; }

    int penX() const { return m_penX; }
    int penY() const { return m_penY; }
    void setPen(int column, int row)
    {
        m_penX = column;
        m_penY = row;
    }

    // Every pixel becomes the background colour; the pen does not move.
    void clear();
    // The colour of a pixel, or nothing off the surface.
    std::optional<unsigned int> pixel(int column, int row) const;
    // Unchecked read for pixels known to be on the surface.
    unsigned int at(int column, int row) const { return m_pixels[size_t(row * Width + column)]; }

    // Plots one pixel in the draw mode; the pen moves there.
    void plot(int column, int row, unsigned int colour);
    // A straight line from the pen towards (column, row): the pen's pixel and
    // every pixel before the end one (a line to the pen's own pixel draws
    // nothing); the pen moves to the end. Dotted lines draw every other pixel.
    void lineTo(int column, int row, unsigned int colour);
    // Fills the box from (c1, r1) up to but not including (c2, r2), in the
    // draw mode. The pen does not move.
    void fillBox(int c1, int r1, int c2, int r2, unsigned int colour);

    QImage toImage() const;
    const std::vector<unsigned int> &pixels() const { return m_pixels; }

private:
    void put(int column, int row, unsigned int colour);

    std::vector<unsigned int> m_pixels;
    unsigned int m_back = 0;
    unsigned int m_fore = 0;
    DrawMode m_mode = DrawMode::Copy;
    LineStyle m_style = LineStyle::Solid;
    int m_penX = 0;
    int m_penY = 0;
};

} // namespace orvix::picture
