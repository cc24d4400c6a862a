// The pattern fills: FILL and SHADE fill row by row, one way at a time;
// KSHADE and BSHADE column by column; KFILL row by row looking both ways from
// every span. Boundaries are read from the mask only, and the pattern is
// anchored to the surface's 8 by 8 cells, not to the start point. The recursive
// scans of the description run on explicit stacks in the same order, so a
// fill of the whole surface needs no deep native stack.
#include "PictureDrawer.h"

#include "Drawstring.h"

#include "core/Palette.h"

#include <QSet>

using namespace Qt::Literals::StringLiterals;
using orvix::core::ColorIndex;
using orvix::core::SpectrumColor;

namespace orvix::picture {

namespace {
constexpr int LastRow = PictureBox::Height - 1;
constexpr int LastColumn = PictureBox::Width - 1;
constexpr int SolidCharacter = 143;

int floorDiv8(int v)
{
    return v >= 0 ? v / 8 : -((-v + 7) / 8);
}
} // namespace

// A fill yields to the window's events; while it runs no drawing may start.
struct PictureDrawer::BusyGuard
{
    explicit BusyGuard(int &depth)
        : depth(depth)
    {
        ++depth;
    }
    ~BusyGuard() { --depth; }
    int &depth;
};

void PictureDrawer::status(const QString &caption)
{
    m_host->setStatusCaption(caption);
    m_host->yieldToEvents();
}

// ---- painting ----------------------------------------------------------

void PictureDrawer::paintCellPart(PictureBox &box, const Pattern &pattern, int x1, int y1, int x2, int y2,
                                  bool mask)
{
    unsigned int fore = state.AttrInverse == 0 ? state.InkColor : state.PaperColor;
    unsigned int back = state.AttrInverse == 1 ? state.InkColor : state.PaperColor;
    if (mask) {
        fore = state.lngMaskInk;
        back = state.lngMaskPaper;
    }
    const unsigned int setColour = state.InkIndex == 8 ? SpectrumColor(state.intCurrDefInk) : fore;
    const bool paintClear = state.PaperIndex != 8 && ColorIndex(back, 0) != state.intDefPaper;
    const unsigned int defPaper = SpectrumColor(state.intDefPaper);
    const int cx = floorDiv8(x1) * 8;
    const int cy = floorDiv8(y1) * 8;
    for (int r = 0; r < 8; ++r) {
        int v = pattern.rows[size_t(r)];
        for (int b = 7; b >= 0; --b) {
            const int w = 1 << b;
            const int px = cx + 7 - b;
            const int py = cy + r;
            const bool inside = x1 <= px && px <= x2 && y1 <= py && py <= y2;
            if (v >= w) {
                if (inside)
                    box.plot(px, py, setColour);
                v -= w;
            } else if (inside && paintClear) {
                // Both plots count in exclusive-or mode.
                box.plot(px, py, defPaper);
                box.plot(px, py, back);
            }
        }
    }
}

void PictureDrawer::PartOfXYChar(PictureBox &Pic, const QString &Vals, int StartX, int StartY, int EndX, int EndY,
                                 bool PB)
{
    paintCellPart(Pic, parsePattern(Vals), StartX, StartY, EndX, EndY, PB);
}

void PictureDrawer::paintRowSpan(PictureBox &box, const Pattern &pattern, int x1, int x2, int y, bool mask)
{
    int end = x2;
    for (int i = x2; i >= x1; --i) {
        if (i % 8 == 0) {
            paintCellPart(box, pattern, i, y, end, y, mask);
            end = i - 1;
        }
    }
    if (end >= x1)
        paintCellPart(box, pattern, x1, y, end, y, mask);
    if (m_pacer)
        m_pacer->spanPainted(PaintedSpan{mask, false, x1, y, x2, y}, 1);
}

void PictureDrawer::paintColumnSpan(PictureBox &box, const Pattern &pattern, int x, int y1, int y2, bool mask)
{
    int end = y2;
    for (int i = y2; i >= y1; --i) {
        if (i % 8 == 0) {
            paintCellPart(box, pattern, x, i, x, end, mask);
            end = i - 1;
        }
    }
    if (end >= y1)
        paintCellPart(box, pattern, x, y1, x, end, mask);
    if (m_pacer)
        m_pacer->spanPainted(PaintedSpan{mask, true, x, y1, x, y2}, 1);
}

void PictureDrawer::DrawHLine(PictureBox &PBox, int StartX, int StartY, int EndX, int EndY, const QString &Char,
                              bool PB)
{
    paintRowSpan(PBox, parsePattern(Char), StartX, EndX, StartY, PB);
}

void PictureDrawer::DrawVLine(PictureBox &PBox, int StartX, int StartY, int EndX, int EndY, const QString &Char,
                              bool PB)
{
    paintColumnSpan(PBox, parsePattern(Char), StartX, StartY, EndY, PB);
}

void PictureDrawer::paintRun(bool vertical, int pos, int lo, int hi, const Pattern &pattern)
{
    if (vertical) {
        paintColumnSpan(Picture1, pattern, pos, lo, hi, false);
        paintColumnSpan(Picture2, m_solid, pos, lo, hi, true);
    } else {
        paintRowSpan(Picture1, pattern, lo, hi, pos, false);
        paintRowSpan(Picture2, m_solid, lo, hi, pos, true);
    }
}

// ---- boundaries and runs -----------------------------------------------

bool PictureDrawer::CheckForLine(int XPos, int YPos) const
{
    if (!PictureBox::onSurface(XPos, YPos))
        return true;
    const unsigned int colour = Picture2.at(XPos, YPos);
    if (colour == state.lngMaskPaper)
        return false;
    return ColorIndex(colour, 0) != ColorIndex(state.lngMaskPaper, 0);
}

int PictureDrawer::LastBeforeLine(int x, int Y, int dx, int dy) const
{
    do {
        x += dx;
        Y += dy;
    } while (!CheckForLine(x, Y));
    return dx != 0 ? x - dx : Y - dy;
}

int PictureDrawer::FindRight(int x, int Y) const
{
    return LastBeforeLine(x, Y, 1, 0);
}

int PictureDrawer::FindLeft(int x, int Y) const
{
    return LastBeforeLine(x, Y, -1, 0);
}

int PictureDrawer::FindTop(int x, int Y) const
{
    return LastBeforeLine(x, Y, 0, 1);
}

int PictureDrawer::FindBottom(int x, int Y) const
{
    return LastBeforeLine(x, Y, 0, -1);
}

// ---- scans -------------------------------------------------------------

void PictureDrawer::scanOneWay(bool vertical, int pos, int from, int to, int dir, const Pattern &pattern)
{
    // A frame is one call of the recursive scan: the span lo..hi at `pos`,
    // scanning the line pos + dir from `next` on.
    struct Frame
    {
        int pos;
        int next;
        int limit;
        bool started;
        bool resumed;
    };
    const int edge = vertical ? PictureBox::Width : PictureBox::Height;
    std::vector<Frame> stack{{pos, from, to, false, false}};
    while (!stack.empty()) {
        Frame &f = stack.back();
        const int line = f.pos + dir;
        if (!f.started) {
            f.started = true;
            if (line == -1 || line == edge) {
                stack.pop_back();
                continue;
            }
            status(u"Working..."_s);
        }
        if (f.resumed) {
            f.resumed = false;
            status(u"Working..."_s);
        }
        auto boundary = [&](int along) { return vertical ? CheckForLine(line, along) : CheckForLine(along, line); };
        while (f.next <= f.limit && boundary(f.next))
            ++f.next;
        if (f.next > f.limit) {
            stack.pop_back();
            continue;
        }
        status(u"Drawing..."_s);
        int lo = 0;
        int hi = 0;
        if (vertical) {
            hi = FindTop(line, f.next);
            lo = FindBottom(line, hi);
        } else {
            hi = FindRight(f.next, line);
            lo = FindLeft(hi, line);
        }
        paintRun(vertical, line, lo, hi, pattern);
        f.next = hi + 1;
        f.resumed = true;
        stack.push_back(Frame{line, lo, hi, false, false});
    }
}

void PictureDrawer::scanBothWays(int l, int r, int y, int dir, const Pattern &pattern)
{
    struct Frame
    {
        int y;
        int limit;
        int dir;
        int pass;     // 0: on in the frame's own direction, 1: back
        int next;
        int from;
        bool started; // the current pass has begun
        bool resumed;
    };
    // Painted spans become boundary on the mask, so none is found twice. When
    // the mask does not record them (a mask pattern with clear bits, or ink 8
    // in the mask paper's colour) the look-back would find them again without
    // end; such spans are not followed a second time.
    QSet<qint64> followed;
    auto key = [](int lo, int hi, int row) { return (qint64(row) << 20) | (qint64(lo) << 10) | qint64(hi); };

    followed.insert(key(l, r, y));
    std::vector<Frame> stack{{y, r, dir, 0, l, l, false, false}};
    while (!stack.empty()) {
        Frame &f = stack.back();
        const int passDir = f.pass == 0 ? f.dir : -f.dir;
        const int row = f.y + passDir;
        if (!f.started) {
            f.started = true;
            // Reaching an edge ends the whole scan, even before the look-back.
            if (row == -1 || row == PictureBox::Height) {
                stack.pop_back();
                continue;
            }
            status(u"Working..."_s);
            f.next = f.from;
        }
        if (f.resumed) {
            f.resumed = false;
            status(u"Working..."_s);
        }
        while (f.next <= f.limit && CheckForLine(f.next, row))
            ++f.next;
        if (f.next > f.limit) {
            if (f.pass == 0) {
                f.pass = 1;
                f.started = false;
                continue;
            }
            stack.pop_back();
            continue;
        }
        status(u"Drawing..."_s);
        const int hi = FindRight(f.next, row);
        const int lo = FindLeft(hi, row);
        f.next = hi + 1;
        if (followed.contains(key(lo, hi, row)))
            continue;
        followed.insert(key(lo, hi, row));
        paintRun(false, row, lo, hi, pattern);
        f.resumed = true;
        stack.push_back(Frame{row, hi, passDir, 0, lo, lo, false, false});
    }
}

// ---- cursor mark -------------------------------------------------------

unsigned int PictureDrawer::cursorLineColour() const
{
    return state.cursorLineColour != 0 ? state.cursorLineColour : state.InkColor;
}

// The typed fills take the editor's cursor line away before they paint and
// put it back after, drawn as the editor draws it: from the pen to its
// recorded end, so the line is neither left under the fill nor leaves dotted
// pixels behind the next move.
void PictureDrawer::hideCursorMark()
{
    showCursorMark(PictureBox::DrawMode::Xor);
}

void PictureDrawer::showCursorMark(PictureBox::DrawMode mode)
{
    const PictureBox::DrawMode before = Picture1.drawMode();
    Picture1.setDrawMode(mode);
    Picture1.setPen(state.intPenX, LastRow - state.intPenY);
    Picture1.lineTo(state.intLineEndX, LastRow - state.intLineEndY, cursorLineColour());
    Picture1.setDrawMode(before);
}

// ---- the fills ---------------------------------------------------------

void PictureDrawer::spreadBothWays(bool vertical, int pos, int from, int to, const Pattern &pattern)
{
    paintRun(vertical, pos, from, to, pattern);
    state.DecInc = 1;
    scanOneWay(vertical, pos, from, to, state.DecInc, pattern);
    state.DecInc = -1;
    scanOneWay(vertical, pos, from, to, state.DecInc, pattern);
}


void PictureDrawer::DoShade(int XPos, int YPos, const QString &Char, bool cursorMark)
{
    const BusyGuard busy(m_depth);
    m_solid = parsePattern(state.strSolidChar);
    const PictureBox::DrawMode mode = Picture1.drawMode();
    if (cursorMark)
        hideCursorMark();
    {
        // A typed fill paints as the drawstring's fill paints; a drawstring's
        // own fill paints in the mode its drawing is in.
        std::optional<CommandDrawing> typed;
        if (cursorMark)
            typed.emplace(*this);
        const Pattern pattern = parsePattern(Char);
        const int r = FindRight(XPos, YPos);
        const int l = FindLeft(r, YPos);
        spreadBothWays(false, YPos, l, r, pattern);
    }
    if (cursorMark)
        showCursorMark(mode);
}

void PictureDrawer::DoKShade(int XPos, int YPos, const QString &Char, bool BShade, bool cursorMark)
{
    const BusyGuard busy(m_depth);
    m_solid = parsePattern(state.strSolidChar);
    // BSHADE paints what KSHADE paints.
    Q_UNUSED(BShade);
    const PictureBox::DrawMode mode = Picture1.drawMode();
    if (cursorMark)
        hideCursorMark();
    if (CheckForLine(XPos, YPos)) {
        // Nothing to fill; the mark comes back so the cursor line stays in step.
        if (cursorMark)
            showCursorMark(mode);
        return;
    }
    {
        std::optional<CommandDrawing> typed;
        if (cursorMark)
            typed.emplace(*this);
        const Pattern pattern = parsePattern(Char);
        const int t = FindTop(XPos, YPos);
        const int b = FindBottom(XPos, t);
        spreadBothWays(true, XPos, b, t, pattern);
    }
    if (cursorMark)
        showCursorMark(mode);
}

void PictureDrawer::DoKFill(int XPos, int YPos, const QString &Char, bool cursorMark)
{
    const BusyGuard busy(m_depth);
    m_solid = parsePattern(state.strSolidChar);
    const PictureBox::DrawMode mode = Picture1.drawMode();
    if (cursorMark)
        hideCursorMark();
    if (CheckForLine(XPos, YPos)) {
        if (cursorMark)
            showCursorMark(mode);
        return;
    }
    {
        std::optional<CommandDrawing> typed;
        if (cursorMark)
            typed.emplace(*this);
        const Pattern pattern = parsePattern(Char);
        state.DecInc = 1;
        const int r = FindRight(XPos, YPos);
        const int l = FindLeft(r, YPos);
        paintRun(false, YPos, l, r, pattern);
        scanBothWays(l, r, YPos, state.DecInc, pattern);
    }
    if (cursorMark)
        showCursorMark(mode);
}

// ---- the primitives ----------------------------------------------------

void PictureDrawer::fillOffsets(int &dx, int &dy, int scale) const
{
    if (scale > 0) {
        dx = ScaleCalc(dx, scale);
        dy = ScaleCalc(dy, scale);
    }
    wrap(dx, dy);
}

PictureDrawer::FillStart PictureDrawer::fillStart(int dx, int dy, int scale)
{
    const int x0 = Picture1.penX();
    const int y0 = LastRow - Picture1.penY();
    return FillStart{x0 + dx, (LastRow - y0) - dy};
}

void PictureDrawer::anchorOnStart(const FillStart &start)
{
    state.intAnchorX = start.column;
    state.intAnchorY = LastRow - start.row;
}

void PictureDrawer::restorePens(int column, int row)
{
    Picture1.setPen(column, row);
    Picture2.setPen(column, row);
    Picture1.setDrawMode(PictureBox::DrawMode::Copy);
}

QString PictureDrawer::glyphOrStop(int charnum)
{
    const std::optional<QString> vals = m_data.firstGlyph(charnum);
    if (!vals)
        throw DrawStop{u"There is no character "_s + QString::number(charnum) + u" to fill with."_s};
    return *vals;
}

void PictureDrawer::DrawShade(const QString &P1, int P2, int P3, int P4, int PScale)
{
    const int s1 = P4 / 16;
    const int s2 = P4 % 16;
    fillOffsets(P2, P3, PScale);
    applyIo(P1);
    const FillStart start = fillStart(P2, P3, PScale);
    QString pattern = glyphOrStop(s1);
    if (s1 != s2) {
        const Pattern a = parsePattern(pattern);
        const Pattern b = parsePattern(glyphOrStop(s2));
        QStringList rows;
        for (int r = 0; r < 8; ++r)
            rows.append(QString::number(a.rows[size_t(r)] | b.rows[size_t(r)]));
        pattern = rows.join(u' ');
    }
    const int penColumn = Picture1.penX();
    const int penRow = Picture1.penY();
    anchorOnStart(start);
    DoShade(start.column, start.row, pattern, false);
    restorePens(penColumn, penRow);
}

void PictureDrawer::DrawFill(int P1, int P2, int PScale)
{
    fillOffsets(P1, P2, PScale);
    const FillStart start = fillStart(P1, P2, PScale);
    const QString pattern = glyphOrStop(SolidCharacter);
    const int penColumn = Picture1.penX();
    const int penRow = Picture1.penY();
    anchorOnStart(start);
    DoShade(start.column, start.row, pattern, false);
    restorePens(penColumn, penRow);
}

void PictureDrawer::DrawKShade(const QString &P1, int P2, int P3, int P4, int PScale)
{
    fillOffsets(P2, P3, PScale);
    applyIo(P1);
    const FillStart start = fillStart(P2, P3, PScale);
    const QString pattern = core::ShadePattern(P4);
    const int penColumn = Picture1.penX();
    const int penRow = Picture1.penY();
    anchorOnStart(start);
    DoKShade(start.column, start.row, pattern, false, false);
    restorePens(penColumn, penRow);
}

void PictureDrawer::DrawBShade(const QString &P1, int P2, int P3, int P4, int PScale)
{
    fillOffsets(P2, P3, PScale);
    applyIo(P1);
    const FillStart start = fillStart(P2, P3, PScale);
    const QString pattern = core::ShadePattern(P4);
    const int penColumn = Picture1.penX();
    const int penRow = Picture1.penY();
    anchorOnStart(start);
    DoKShade(start.column, start.row, pattern, true, false);
    restorePens(penColumn, penRow);
}

void PictureDrawer::DrawKFill(int P1, int P2, int PScale)
{
    // KFILL paints in the ink colour itself: ink 8 has already become the
    // picture's default ink, and the fills' ink-8 rule is kept out of it.
    struct InkIndexGuard
    {
        DrawState &state;
        int saved;
        ~InkIndexGuard() { state.InkIndex = saved; }
    } guard{state, state.InkIndex};
    state.InkIndex = ColorIndex(state.InkColor, 1);
    fillOffsets(P1, P2, PScale);
    const FillStart start = fillStart(P1, P2, PScale);
    const QString pattern = glyphOrStop(SolidCharacter);
    const int penColumn = Picture1.penX();
    const int penRow = Picture1.penY();
    anchorOnStart(start);
    DoKFill(start.column, start.row, pattern, false);
    restorePens(penColumn, penRow);
}

} // namespace orvix::picture
