// The floor of the picture benchmark: the same drawstring drawn by a bare
// loop on two plain pixel arrays (display and mask, 256 x 176): both
// cleared, the pen moved, every line walked pixel by pixel (Bresenham),
// every plot and text cell written, and every fill searched from its start
// pixel over the pixels the outline leaves open (a flood fill with a stack),
// the shades writing their pattern. No command checks, no attributes beyond
// the ink, no pacing, no images.
#pragma once

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace bench {

class BarePicture
{
public:
    static constexpr int Width = 256, Height = 176;

    explicit BarePicture(const QString &drawstring)
    {
        const QStringList words = drawstring.split(u' ', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < words.size();) {
            const QString &name = words[i];
            Op op{kindOf(name), {}};
            int params = paramsOf(op.kind);
            for (int p = 0; p < params && i + 1 + p < words.size(); ++p)
                op.p[p] = words[i + 1 + p].section(u'=', -1).toInt();
            m_ops.push_back(op);
            i += 1 + params;
        }
        m_display.resize(Width * Height);
        m_mask.resize(Width * Height);
    }

    void draw(unsigned int paper, unsigned int ink)
    {
        std::fill(m_display.begin(), m_display.end(), paper);
        std::fill(m_mask.begin(), m_mask.end(), 0u);
        int x = 0, y = 0;
        unsigned int colour = ink;
        for (const Op &op : m_ops) {
            switch (op.kind) {
            case Move: x = op.p[0]; y = op.p[1]; break;
            case RelMove: x += op.p[0]; y += op.p[1]; break;
            case Line: line(x, y, x + op.p[1], y + op.p[2], colour); x += op.p[1]; y += op.p[2]; break;
            case Plot: x = op.p[1]; y = op.p[2]; set(x, y, colour); break;
            case RPlot: x += op.p[1]; y += op.p[2]; set(x, y, colour); break;
            case Ink: colour = 0xFF000000u | unsigned(op.p[0] * 0x202020); break;
            case Text: cell(op.p[3], op.p[4], colour); break;
            case Fill: fill(x + op.p[0], y + op.p[1], colour, 1); break;
            case Shade: fill(x + op.p[1], y + op.p[2], colour, 2); break;
            default: break;
            }
        }
    }
    int setPixels() const { return int(m_mask.size() - size_t(std::count(m_mask.begin(), m_mask.end(), 0u))); }

private:
    enum Kind { Move, RelMove, Line, Plot, RPlot, Ink, Text, Fill, Shade, Other };
    struct Op
    {
        Kind kind;
        int p[5];
    };
    static Kind kindOf(const QString &name)
    {
        if (name == u"ABSMOVE") return Move;
        if (name == u"RELMOVE") return RelMove;
        if (name == u"LINE") return Line;
        if (name == u"PLOT") return Plot;
        if (name == u"RPLOT") return RPlot;
        if (name == u"INK") return Ink;
        if (name == u"TEXT") return Text;
        if (name == u"FILL" || name == u"KFILL") return Fill;
        if (name == u"SHADE" || name == u"KSHADE" || name == u"BSHADE") return Shade;
        return Other;
    }
    static int paramsOf(Kind kind)
    {
        switch (kind) {
        case Move: case RelMove: case Fill: return 2;
        case Line: case Plot: case RPlot: return 3;
        case Text: return 5;
        case Shade: return 4;
        default: return 1;
        }
    }
    void set(int x, int y, unsigned int colour)
    {
        if (x < 0 || x >= Width || y < 0 || y >= Height)
            return;
        const size_t at = size_t(Height - 1 - y) * Width + size_t(x);
        m_display[at] = colour;
        m_mask[at] = 1;
    }
    void line(int x0, int y0, int x1, int y1, unsigned int colour)
    {
        const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        for (;;) {
            set(x0, y0, colour);
            if (x0 == x1 && y0 == y1)
                return;
            const int e2 = 2 * err;
            if (e2 >= dy) { err += dy; x0 += sx; }
            if (e2 <= dx) { err += dx; y0 += sy; }
        }
    }
    void cell(int column, int row, unsigned int colour)
    {
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                if ((r + c) % 3 == 0)
                    set(column * 8 + c, Height - 1 - (row * 8 + r), colour);
    }
    // Searches every open pixel reachable from the start; a shade writes
    // every `step`-th of them.
    void fill(int x, int y, unsigned int colour, int step)
    {
        if (x < 0 || x >= Width || y < 0 || y >= Height)
            return;
        std::vector<char> seen(Width * Height, 0);
        m_stack.clear();
        m_stack.push_back({x, y});
        while (!m_stack.empty()) {
            const auto [px, py] = m_stack.back();
            m_stack.pop_back();
            if (px < 0 || px >= Width || py < 0 || py >= Height)
                continue;
            const size_t at = size_t(Height - 1 - py) * Width + size_t(px);
            if (seen[at] || m_mask[at])
                continue;
            seen[at] = 1;
            if ((px + py) % step == 0) {
                m_display[at] = colour;
                m_mask[at] = 2;
            }
            m_stack.push_back({px + 1, py});
            m_stack.push_back({px - 1, py});
            m_stack.push_back({px, py + 1});
            m_stack.push_back({px, py - 1});
        }
    }

    std::vector<Op> m_ops;
    std::vector<unsigned int> m_display;
    std::vector<unsigned int> m_mask;
    std::vector<std::pair<int, int>> m_stack;
};

} // namespace bench
