// The floor of the picture benchmark: the same drawstring drawn by a bare
// loop on two plain pixel arrays (display and mask, 256 x 176), giving the
// same picture as the editor's drawing: both cleared, the pens moved, every
// line walked pixel by pixel (Bresenham) with the same wrap at the edges,
// every plot and text cell written, exclusive-or while OVER is on, and every
// fill searched span by span over the pixels the mask leaves open, one way
// (FILL, SHADE; KSHADE and BSHADE by columns) or both ways (KFILL), painting
// its pattern. The commands are read, and their glyphs and patterns looked
// up, once before the rounds, and a fill's colours once when it starts: no
// command checks, no database, no images, no pacing.
#pragma once

#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

namespace bench {

using Glyph = std::array<int, 8>;

// What the floor is handed instead of a database: the 16 colours, the
// picture's paper and ink, the mask's colours and the glyphs and patterns.
struct BareInputs
{
    std::array<unsigned int, 16> palette{};
    int paper = 7, ink = 0;
    unsigned int maskInk = 0, maskPaper = 0;
    std::function<std::optional<Glyph>(int set, int character)> glyph;
    std::function<std::optional<Glyph>(int character)> firstGlyph;
    std::function<Glyph(int value)> shadePattern;
};

class BarePicture
{
public:
    static constexpr int Width = 256, Height = 176;

    BarePicture(const QString &drawstring, BareInputs inputs)
        : m_in(std::move(inputs))
    {
        const QStringList words = drawstring.split(u' ', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < words.size();) {
            Op op{kindOf(words[i]), {}, {}};
            const int params = paramsOf(op.kind);
            for (int p = 0; p < params && i + 1 + p < words.size(); ++p)
                op.p[p] = words[i + 1 + p].section(u'=', -1).toInt();
            resolvePattern(op);
            m_ops.push_back(op);
            i += 1 + params;
        }
        m_display.resize(Width * Height);
        m_mask.resize(Width * Height);
        m_solid.fill(255);
        m_maskPaperIndex = indexOf(m_in.maskPaper, 7);
    }

    void draw()
    {
        std::fill(m_display.begin(), m_display.end(), colour(m_in.paper));
        std::fill(m_mask.begin(), m_mask.end(), m_in.maskPaper);
        m_pen1 = m_pen2 = {0, Height - 1};
        m_xor = false;
        m_over = 0;
        m_currDefInk = m_in.ink;
        setInk(m_in.ink);
        setPaper(m_in.paper);
        for (const Op &op : m_ops)
            run(op);
    }

    const std::vector<unsigned int> &display() const { return m_display; }
    const std::vector<unsigned int> &mask() const { return m_mask; }
    int maskPixels() const
    {
        return int(m_mask.size() - size_t(std::count(m_mask.begin(), m_mask.end(), m_in.maskPaper)));
    }

private:
    enum Kind { Move, RelMove, Line, Plot, RPlot, Ink, Paper, Bright, Text, Block, Fill, Shade, KFill, KShade,
                GoSub, Other };
    struct Op
    {
        Kind kind;
        int p[5];
        Glyph pattern; // the fill's pattern; all zero when it has none
        bool hasPattern = false;
    };
    struct Pen
    {
        int x, y; // column, row from the top
    };

    static Kind kindOf(const QString &name)
    {
        static const std::pair<const char16_t *, Kind> names[] = {
            {u"ABSMOVE", Move}, {u"RELMOVE", RelMove}, {u"LINE", Line}, {u"PLOT", Plot}, {u"RPLOT", RPlot},
            {u"INK", Ink}, {u"PAPER", Paper}, {u"BRIGHT", Bright}, {u"TEXT", Text}, {u"BLOCK", Block},
            {u"FILL", Fill}, {u"SHADE", Shade}, {u"KFILL", KFill}, {u"KSHADE", KShade}, {u"BSHADE", KShade},
            {u"GOSUB", GoSub}};
        for (const auto &[text, kind] : names)
            if (name == QStringView(text))
                return kind;
        return Other;
    }
    static int paramsOf(Kind kind)
    {
        switch (kind) {
        case Move: case RelMove: case Fill: case KFill: case GoSub: return 2;
        case Line: case Plot: case RPlot: return 3;
        case Text: return 5;
        case Shade: case KShade: case Block: return 4;
        default: return 1;
        }
    }
    void resolvePattern(Op &op)
    {
        std::optional<Glyph> pattern;
        if (op.kind == Fill || op.kind == KFill)
            pattern = m_in.firstGlyph(143);
        else if (op.kind == KShade)
            pattern = m_in.shadePattern(op.p[3]);
        else if (op.kind == Shade) {
            pattern = m_in.firstGlyph(op.p[3] / 16);
            if (const auto other = m_in.firstGlyph(op.p[3] % 16); pattern && other)
                for (int r = 0; r < 8; ++r)
                    (*pattern)[size_t(r)] |= (*other)[size_t(r)];
        } else if (op.kind == Text)
            pattern = m_in.glyph(op.p[1], op.p[2]);
        op.hasPattern = pattern.has_value();
        if (pattern)
            op.pattern = *pattern;
    }

    unsigned int colour(int index) const { return index >= 0 && index < 16 ? m_in.palette[size_t(index)] : 0u; }
    int indexOf(unsigned int rgb, int fallback) const
    {
        for (int i = 0; i < 16; ++i)
            if (m_in.palette[size_t(i)] == rgb)
                return i;
        return fallback;
    }
    static bool onSurface(int x, int y) { return x >= 0 && x < Width && y >= 0 && y < Height; }
    static size_t at(int x, int y) { return size_t(y) * Width + size_t(x); }

    void put1(int x, int y, unsigned int c)
    {
        if (!onSurface(x, y))
            return;
        unsigned int &t = m_display[at(x, y)];
        t = m_xor ? ((t ^ c) & 0xFFFFFFu) : (c & 0xFFFFFFu);
    }
    void put2(int x, int y, unsigned int c)
    {
        if (onSurface(x, y))
            m_mask[at(x, y)] = c & 0xFFFFFFu;
    }
    // The display pixel is already `c` by palette index (off the surface counts as so).
    bool same1(int x, int y, unsigned int c) const
    {
        return !onSurface(x, y) || indexOf(m_display[at(x, y)], 7) == indexOf(c, 7);
    }
    bool same2(int x, int y, unsigned int c) const
    {
        return !onSurface(x, y) || indexOf(m_mask[at(x, y)], 7) == indexOf(c, 7);
    }

    void setInk(int c)
    {
        m_inkIndex = c;
        m_inkColour = c == 8 ? colour(m_in.ink) : c == 16 ? colour(8) : colour(c);
        if (c == 16)
            m_inkIndex = 0;
    }
    void setPaper(int c)
    {
        m_paperIndex = c;
        if (c != 8)
            m_paperColour = colour(c);
    }
    void setOver(int v)
    {
        if (v == m_over)
            return;
        m_over = v;
        m_xor = v != 0;
    }
    void applyIo(int io)
    {
        const int over = io >= 0 ? (io / 10) % 10 : 0, inverse = io >= 0 ? io % 10 : 0;
        m_inverse = inverse;
        setOver(over);
    }
    void wrap(int &dx, int &dy) const
    {
        const int x0 = m_pen1.x, y0 = Height - 1 - m_pen1.y;
        if (x0 + dx > 255) dx -= 256;
        if (x0 + dx < 0) dx += 256;
        if (y0 + dy < 0) dy += 176;
        if (y0 + dy > 175) dy -= 176;
    }

    void run(const Op &op)
    {
        switch (op.kind) {
        case Move: plotBoth(op.p[0], Height - 1 - op.p[1]); break;
        case Plot: applyIo(op.p[0]); plotBoth(op.p[1], Height - 1 - op.p[2]); break;
        case RelMove: {
            int dx = op.p[0], dy = op.p[1];
            wrap(dx, dy);
            m_pen2 = {m_pen2.x + dx, m_pen2.y - dy};
            m_pen1 = m_pen2;
            break;
        }
        case RPlot: {
            int dx = op.p[1], dy = op.p[2];
            wrap(dx, dy);
            applyIo(op.p[0]);
            m_pen1 = {m_pen1.x + dx, m_pen1.y - dy};
            put1(m_pen1.x, m_pen1.y, m_inkColour);
            m_pen2 = {m_pen2.x + dx, m_pen2.y - dy};
            put2(m_pen2.x, m_pen2.y, m_inkColour); // the mask takes the ink here
            m_pen1 = m_pen2;
            break;
        }
        case Line: line(op.p[0], op.p[1], op.p[2]); break;
        case Ink: setInk(op.p[0]); break;
        case Paper: setPaper(op.p[0]); break;
        case Bright: {
            const int k = indexOf(m_inkColour, 0);
            if (op.p[0] == 0 && k > 7)
                m_inkColour = colour(k - 8);
            else if (op.p[0] != 0 && k < 8)
                m_inkColour = colour(k + 8);
            break;
        }
        case Text: text(op); break;
        case Block:
            for (int y = std::max(0, 8 * op.p[3]); y < std::min(Height, 8 * (op.p[3] + op.p[0] + 1)); ++y)
                for (int x = std::max(0, 8 * op.p[2]); x < std::min(Width, 8 * (op.p[2] + op.p[1] + 1)); ++x)
                    put1(x, y, m_paperColour);
            break;
        case Fill: case Shade: case KFill: case KShade: fill(op); break;
        case GoSub: // the subroutine draws nothing here; it starts in copy mode
            setOver(0);
            m_xor = false;
            break;
        default: break;
        }
    }

    void plotBoth(int x, int y)
    {
        put1(x, y, m_inkColour);
        put2(x, y, m_in.maskInk);
        m_pen1 = m_pen2 = {x, y};
    }

    // Bresenham from (x, y) towards the end, leaving out the end pixel.
    template <typename Put>
    static void walk(int x, int y, int x1, int y1, Put put)
    {
        const int dx = std::abs(x1 - x), dy = -std::abs(y1 - y);
        const int sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
        int err = dx + dy;
        while (x != x1 || y != y1) {
            put(x, y);
            const int e2 = 2 * err;
            if (e2 >= dy) { err += dy; x += sx; }
            if (e2 <= dx) { err += dx; y += sy; }
        }
    }

    void line(int io, int dx, int dy)
    {
        const Pen start1 = m_pen1;
        applyIo(io);
        const unsigned int c = m_inverse ? m_paperColour : m_inkColour;
        wrap(dx, dy);
        walk(m_pen1.x, m_pen1.y, start1.x + dx, start1.y - dy, [&](int x, int y) { put1(x, y, c); });
        m_pen1 = {start1.x + dx, start1.y - dy};
        walk(m_pen2.x, m_pen2.y, m_pen2.x + dx, m_pen2.y - dy, [&](int x, int y) { put2(x, y, m_in.maskInk); });
        m_pen2 = {m_pen2.x + dx, m_pen2.y - dy};
        // Both ends, where the walk left them in another colour.
        if (!same1(start1.x, start1.y, c))
            put1(start1.x, start1.y, c);
        if (!same2(start1.x, start1.y, m_in.maskInk))
            put2(start1.x, start1.y, m_in.maskInk);
        if (!same1(m_pen1.x, m_pen1.y, c)) {
            put1(m_pen1.x, m_pen1.y, c);
            m_pen2 = m_pen1;
        }
        if (!same2(m_pen2.x, m_pen2.y, m_in.maskInk))
            put2(m_pen2.x, m_pen2.y, m_in.maskInk);
    }

    void text(const Op &op)
    {
        applyIo(op.p[0]);
        if (!op.hasPattern)
            return;
        const int c = 8 * op.p[3], r = 8 * op.p[4];
        const unsigned int fore = m_inverse == 1 ? m_paperColour : m_inkColour;
        const unsigned int back = m_inverse == 1 ? m_inkColour : m_paperColour;
        const unsigned int paper = colour(m_in.paper);
        for (int i = 0; i < 8; ++i) {
            for (int b = 7; b >= 0; --b) {
                const int x = c + 7 - b, y = r + i;
                if (op.pattern[size_t(i)] & (1 << b)) {
                    put1(x, y, fore);
                    m_pen1 = {x, y};
                } else if (back != paper) {
                    put1(x, y, paper);
                    put1(x, y, back);
                    m_pen1 = {x, y};
                }
                put2(x, y, m_in.maskInk);
            }
        }
        m_pen2 = {c + 7, r + 7};
    }

    // ---- fills ----------------------------------------------------------

    // The mask holds a line here (or the point is off the surface).
    bool boundary(int x, int y) const
    {
        if (!onSurface(x, y))
            return true;
        const unsigned int c = m_mask[at(x, y)];
        return c != m_in.maskPaper && indexOf(c, 7) != m_maskPaperIndex;
    }
    bool boundaryAlong(bool vertical, int line, int along) const
    {
        return vertical ? boundary(line, along) : boundary(along, line);
    }
    // The last open point from `along` stepping by `step` on the line.
    int lastOpen(bool vertical, int line, int along, int step) const
    {
        do
            along += step;
        while (!boundaryAlong(vertical, line, along));
        return along - step;
    }

    // What a fill paints with: the same at every point of it, so worked out
    // once when the fill starts.
    struct Paint
    {
        unsigned int set1 = 0, set2 = 0, back = 0, paper = 0;
        bool clear1 = false, clear2 = false;
    };
    Paint paintOfFill() const
    {
        Paint p;
        const unsigned int fore = m_inverse == 0 ? m_inkColour : m_paperColour;
        p.back = m_inverse == 1 ? m_inkColour : m_paperColour;
        p.paper = colour(m_in.paper);
        p.set1 = m_fillInk == 8 ? colour(m_currDefInk) : fore;
        p.set2 = m_fillInk == 8 ? colour(m_currDefInk) : m_in.maskInk;
        p.clear1 = m_paperIndex != 8 && indexOf(p.back, 7) != m_in.paper;
        p.clear2 = m_paperIndex != 8 && m_maskPaperIndex != m_in.paper;
        return p;
    }

    void paintPoint(int x, int y, const Glyph &pattern)
    {
        if (pattern[size_t(y & 7)] & (1 << (7 - (x & 7))))
            put1(x, y, m_paint.set1);
        else if (m_paint.clear1) {
            put1(x, y, m_paint.paper);
            put1(x, y, m_paint.back);
        }
        if (m_solid[size_t(y & 7)] & (1 << (7 - (x & 7))))
            put2(x, y, m_paint.set2);
        else if (m_paint.clear2)
            put2(x, y, m_in.maskPaper);
    }
    void paintRun(bool vertical, int line, int lo, int hi, const Glyph &pattern)
    {
        for (int along = lo; along <= hi; ++along)
            vertical ? paintPoint(line, along, pattern) : paintPoint(along, line, pattern);
    }

    // From the span lo..hi on `line`, every open span of the next line in
    // `dir` that touches it, and on from each, depth first; with `back`,
    // the line behind each found span too.
    void scan(bool vertical, int line, int lo, int hi, int dir, bool back, const Glyph &pattern)
    {
        const int edge = vertical ? Width : Height;
        m_frames.clear();
        // The way back waits below the way on, as the editor's fill takes them.
        if (back)
            m_frames.push_back({line, lo, hi, -dir});
        m_frames.push_back({line, lo, hi, dir});
        while (!m_frames.empty()) {
            ScanFrame &f = m_frames.back();
            const int next = f.line + f.dir;
            if (next < 0 || next >= edge) {
                m_frames.pop_back();
                continue;
            }
            while (f.next <= f.limit && boundaryAlong(vertical, next, f.next))
                ++f.next;
            if (f.next > f.limit) {
                m_frames.pop_back();
                continue;
            }
            const int spanHi = lastOpen(vertical, next, f.next, 1);
            const int spanLo = lastOpen(vertical, next, spanHi, -1);
            f.next = spanHi + 1;
            const int d = f.dir;
            paintRun(vertical, next, spanLo, spanHi, pattern);
            if (back)
                m_frames.push_back({next, spanLo, spanHi, -d});
            m_frames.push_back({next, spanLo, spanHi, d});
        }
    }

    void fill(const Op &op)
    {
        const bool io = op.kind == Shade || op.kind == KShade;
        int dx = op.p[io ? 1 : 0], dy = op.p[io ? 2 : 1];
        wrap(dx, dy);
        if (io)
            applyIo(op.p[0]);
        if (!op.hasPattern)
            return;
        const int x = m_pen1.x + dx, y = m_pen1.y - dy;
        // KFILL paints in the ink itself, never the fills' ink 8.
        m_fillInk = op.kind == KFill ? indexOf(m_inkColour, 0) : m_inkIndex;
        m_paint = paintOfFill();
        const bool vertical = op.kind == KShade;
        if ((op.kind == KFill || op.kind == KShade) && boundary(x, y)) {
            restorePens();
            return;
        }
        const int line = vertical ? x : y, along = vertical ? y : x;
        const int hi = lastOpen(vertical, line, along, 1);
        const int lo = lastOpen(vertical, line, hi, -1);
        paintRun(vertical, line, lo, hi, op.pattern);
        if (op.kind == KFill) {
            scan(false, line, lo, hi, 1, true, op.pattern);
        } else {
            scan(vertical, line, lo, hi, 1, false, op.pattern);
            scan(vertical, line, lo, hi, -1, false, op.pattern);
        }
        restorePens();
    }
    void restorePens()
    {
        m_pen2 = m_pen1;
        m_xor = false;
    }

    BareInputs m_in;
    std::vector<Op> m_ops;
    std::vector<unsigned int> m_display;
    std::vector<unsigned int> m_mask;
    Glyph m_solid{};
    Pen m_pen1{0, Height - 1}, m_pen2{0, Height - 1};
    int m_inkIndex = 0, m_paperIndex = 7, m_fillInk = 0, m_currDefInk = 0, m_over = 0, m_inverse = 0;
    unsigned int m_inkColour = 0, m_paperColour = 0;
    int m_maskPaperIndex = 7; // the mask's paper by palette index
    Paint m_paint;            // of the fill being painted
    bool m_xor = false;
    struct ScanFrame
    {
        int line, next, limit, dir;
    };
    std::vector<ScanFrame> m_frames;
};

} // namespace bench
