// Attribute setters and the primitives of the stored commands other than
// the fills and GOSUB.
#include "PictureDrawer.h"

#include "Drawstring.h"

#include "core/Palette.h"
#include "core/Routines.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;
using orvix::core::ColorIndex;
using orvix::core::SpectrumColor;

namespace orvix::picture {

namespace {
// Box rows count down from the top and drawstring y up from the bottom, so LastRow - y converts
// either way: y 0 is row 175, y 175 is row 0.
constexpr int LastRow = PictureBox::Height - 1;

// An index past the end or a character that is no digit reads as 0, so an empty io text means
// neither OVER nor INVERSE.
int digitOf(const QString &text, int index)
{
    if (index >= text.size())
        return 0;
    const int digit = text.at(index).digitValue();
    return digit < 0 ? 0 : digit;
}
} // namespace

PictureDrawer::PictureDrawer(PictureData &data)
    : m_data(data)
{
    // The back colours are set before the boxes are cleared, because a clear paints with the
    // colour in force at that moment.
    Picture2.setBackColor(state.lngMaskPaper);
    Picture2.setForeColor(state.lngMaskInk);
    Picture1.setBackColor(SpectrumColor(7));
    Picture1.clear();
    Picture2.clear();
    m_solid = parsePattern(state.strSolidChar);
}

PictureDrawer::CommandDrawing::CommandDrawing(PictureDrawer &drawer)
    : m_box(drawer.Picture1), m_mode(m_box.drawMode()), m_style(m_box.lineStyle())
{
    // The mode and style were saved by the initialisers above, which read them through m_box;
    // m_box must therefore stay declared before them.
    m_box.setDrawMode(drawer.state.AttrOver != 0 ? PictureBox::DrawMode::Xor : PictureBox::DrawMode::Copy);
    m_box.setLineStyle(PictureBox::LineStyle::Solid);
}

PictureDrawer::CommandDrawing::~CommandDrawing()
{
    // Restores what the constructor found, even if a command drawn in between changed the mode
    // through DrawOver().
    m_box.setDrawMode(m_mode);
    m_box.setLineStyle(m_style);
}

void PictureDrawer::Ink(int c)
{
    // Two numbers are special. 8 keeps index 8 but takes the colour of the default ink, so
    // intDefInk must be set beforehand; 16 selects palette entry 8 and records index 0.
    state.InkIndex = c;
    if (c == 8) {
        state.InkColor = SpectrumColor(state.intDefInk);
    } else if (c == 16) {
        state.InkColor = SpectrumColor(8);
        state.InkIndex = 0;
    } else {
        state.InkColor = SpectrumColor(c);
    }
}

void PictureDrawer::Paper(int c)
{
    state.PaperIndex = c;
    // Paper 8 is transparent: the colour in force stays.
    if (c != 8)
        state.PaperColor = SpectrumColor(c);
}

void PictureDrawer::Bright(int b)
{
    state.AttrBright = b;
    // Palette entries 8 to 15 are the bright partners of 0 to 7, so brightness moves the ink by 8:
    // entry 2 becomes 10 when turned on and 2 again when turned off. An ink already in the right
    // half stays, and the paper is not touched.
    const int k = ColorIndex(state.InkColor, 1);
    if (b == 0 && k > 7)
        state.InkColor = SpectrumColor(k - 8);
    else if (b != 0 && k < 8)
        state.InkColor = SpectrumColor(k + 8);
}

void PictureDrawer::Flash(int b)
{
    state.AttrFlash = b;
}

void PictureDrawer::Inverse(int v)
{
    state.AttrInverse = v;
}

void PictureDrawer::Over(int v)
{
    state.AttrOver = v;
}

void PictureDrawer::DrawInk(int c)
{
    Ink(c);
    Picture1.setForeColor(state.InkColor);
}

void PictureDrawer::DrawPaper(int c)
{
    Paper(c);
}

void PictureDrawer::DrawBright(int b)
{
    Bright(b);
}

void PictureDrawer::DrawFlash(int b)
{
    Flash(b);
}

void PictureDrawer::DrawInverse(int v)
{
    // Only the state changes; DrawLine() and SpecXYCharacter() choose their colours from it when
    // they draw.
    if (v != state.AttrInverse)
        Inverse(v);
}

void PictureDrawer::DrawOver(int v)
{
    // An unchanged value leaves the display's draw mode as it stands, so the mode must already
    // agree with AttrOver, which CommandDrawing sees to while it lives.
    if (v == state.AttrOver)
        return;
    Over(v);
    Picture1.setDrawMode(state.AttrOver != 0 ? PictureBox::DrawMode::Xor : PictureBox::DrawMode::Copy);
}

void PictureDrawer::applyIo(const QString &io)
{
    // The second digit is INVERSE and the first OVER: "10" turns OVER on and INVERSE off.
    DrawInverse(digitOf(io, 1));
    DrawOver(digitOf(io, 0));
}

int PictureDrawer::ScaleCalc(int v, int s)
{
    // Scales in eighths and drops the remainder toward zero: v -5 at s 4 gives 20 / 8 = 2,
    // returned as -2.
    const int magnitude = (std::abs(v) * s) / 8;
    return v < 0 ? -magnitude : magnitude;
}

// Adjusts the offset, not the pen, so that the target comes round at the opposite edge: from x 250
// a dx of 10 would reach 260, so dx becomes -246 and the target is x 4. One turn is applied at
// most, enough for offsets up to a full width or height.
void PictureDrawer::wrap(int &dx, int &dy) const
{
    const int x0 = Picture1.penX();
    const int y0 = LastRow - Picture1.penY();
    if (x0 + dx > 255)
        dx -= 256;
    if (x0 + dx < 0)
        dx += 256;
    if (y0 + dy < 0)
        dy += 176;
    if (y0 + dy > 175)
        dy -= 176;
}

bool PictureDrawer::CheckThePoint(const PictureBox &PBox, int XPos, int YPos, unsigned int PColor) const
{
    const std::optional<unsigned int> colour = PBox.pixel(XPos, YPos);
    // A point without a pixel counts as already coloured, so DrawLine() does not plot there.
    // Otherwise palette entries are compared, not raw colour values.
    if (!colour)
        return true;
    return ColorIndex(*colour, 0) == ColorIndex(PColor, 0);
}

void PictureDrawer::DrawAbsMove(int x, int y, int s)
{
    if (s > 0) {
        // Absolute positions round half to even, unlike the offsets in ScaleCalc(): x 5 at s 4 is
        // 2.5 and becomes 2. A scale of 0 leaves them alone.
        x = RoundHalfEven(x / 8.0 * s);
        y = RoundHalfEven(y / 8.0 * s);
    }
    // The move also plots its target, on the display in ink and on the mask in the mask's ink.
    Picture1.plot(x, LastRow - y, state.InkColor);
    Picture2.plot(x, LastRow - y, state.lngMaskInk);
}

void PictureDrawer::DrawPlot(const QString &io, int x, int y)
{
    // The attributes come first, since OVER decides how the plot below combines with the display.
    applyIo(io);
    Picture1.plot(x, LastRow - y, state.InkColor);
    Picture2.plot(x, LastRow - y, state.lngMaskInk);
}

void PictureDrawer::DrawRelMove(int dx, int dy, int s)
{
    if (s > 0) {
        dx = ScaleCalc(dx, s);
        dy = ScaleCalc(dy, s);
    }
    // Wrapping follows scaling, as it must judge the offset really used. It measures from the
    // display's pen while the step is taken from the mask's, so both pens must stand at the same
    // point on entry.
    wrap(dx, dy);
    Picture2.setPen(Picture2.penX() + dx, Picture2.penY() - dy);
    Picture1.setPen(Picture2.penX(), Picture2.penY());
}

void PictureDrawer::DrawRPlot(const QString &strIO, int XChange, int YChange)
{
    wrap(XChange, YChange);
    applyIo(strIO);
    Picture1.plot(Picture1.penX() + XChange, Picture1.penY() - YChange, state.InkColor);
    // The mask takes the ink here, so an RPLOT in the mask paper's colour is no boundary.
    Picture2.plot(Picture2.penX() + XChange, Picture2.penY() - YChange, state.InkColor);
    // Puts the display's pen where the mask's is, which keeps the two together for the next
    // relative command.
    Picture1.setPen(Picture2.penX(), Picture2.penY());
}

void PictureDrawer::DrawLine(const QString &io, int dx, int dy, int s)
{
    // The start is kept because drawing the line moves the pen, and the start pixel is examined
    // afterwards.
    const int c0 = Picture1.penX();
    const int r0 = Picture1.penY();
    if (s > 0) {
        dx = ScaleCalc(dx, s);
        dy = ScaleCalc(dy, s);
    }
    applyIo(io);
    // Chosen after applyIo(), which may just have switched INVERSE; an inverse line is drawn in
    // the paper colour.
    const unsigned int L = state.AttrInverse != 0 ? state.PaperColor : state.InkColor;
    wrap(dx, dy);
    Picture1.lineTo(c0 + dx, r0 - dy, L);
    Picture2.lineTo(Picture2.penX() + dx, Picture2.penY() - dy, state.lngMaskInk);

    // The platform line leaves out its end pixel and draws nothing at length
    // 0, so both ends are set here; in exclusive-or mode the start pixel is
    // combined again unless the line left it in the line's colour.
    auto plotKeepingPen = [](PictureBox &box, int c, int r, unsigned int colour) {
        // plot() moves the pen, which must remain at the line's end for the next command.
        const int px = box.penX();
        const int py = box.penY();
        box.plot(c, r, colour);
        box.setPen(px, py);
    };
    if (!CheckThePoint(Picture1, c0, r0, L))
        plotKeepingPen(Picture1, c0, r0, L);
    if (!CheckThePoint(Picture2, c0, r0, state.lngMaskInk))
        plotKeepingPen(Picture2, c0, r0, state.lngMaskInk);
    if (!CheckThePoint(Picture1, Picture1.penX(), Picture1.penY(), L)) {
        Picture1.plot(Picture1.penX(), Picture1.penY(), L);
        Picture2.setPen(Picture1.penX(), Picture1.penY());
    }
    if (!CheckThePoint(Picture2, Picture2.penX(), Picture2.penY(), state.lngMaskInk))
        Picture2.plot(Picture2.penX(), Picture2.penY(), state.lngMaskInk);
}

void PictureDrawer::DrawBlock(int h, int w, int col, int row)
{
    // The box covers exactly the named cells: its far edge is the first
    // column and row outside them and is left alone.
    Picture1.fillBox(8 * col, 8 * row, 8 * (col + w + 1), 8 * (row + h + 1), state.PaperColor);
}

bool PictureDrawer::DrawText(const QString &io, int set, int charnum, int col, int row)
{
    // The attributes stay changed even when the glyph is missing and false is returned.
    applyIo(io);
    const std::optional<QString> vals = m_data.glyph(set, charnum);
    if (!vals)
        return false;
    SpecXYCharacter(Picture1, 8 * col, 8 * row, *vals, false);
    // The mask receives the solid character instead of the glyph, so its cell does not depend on
    // the glyph's shape.
    SpecXYCharacter(Picture2, 8 * col, 8 * row, state.strSolidChar, true);
    return true;
}

void PictureDrawer::SpecXYCharacter(PictureBox &box, int c, int r, const QString &Vals, bool mask)
{
    unsigned int fore = state.InkColor;
    unsigned int back = state.PaperColor;
    if (mask) {
        fore = state.lngMaskInk;
        back = state.lngMaskPaper;
    } else if (state.AttrInverse == 1) {
        fore = state.PaperColor;
        back = state.InkColor;
    }
    const Pattern glyph = parsePattern(Vals);
    for (int i = 0; i < 8; ++i) {
        // Takes the row number apart from bit 7 down, leftmost pixel first: 129 plots column c,
        // leaves 1 and then plots column c + 7. A row of 0 or less sets no pixel, and one above
        // 255 sets all eight.
        int v = glyph.rows[size_t(i)];
        for (int b = 7; b >= 0; --b) {
            const int w = 1 << b;
            const int pc = c + 7 - b;
            const int pr = r + i;
            if (v >= w) {
                box.plot(pc, pr, fore);
                v -= w;
            } else if (back != box.backColor()) {
                // Two plots make the result right by exclusive-or as well: a pixel in the box's
                // own colour is cancelled by the first and takes `back` from the second. By copy
                // the second simply stands.
                box.plot(pc, pr, box.backColor());
                box.plot(pc, pr, back);
            }
        }
    }
}

void PictureDrawer::DrawClear()
{
    const AdventureColours adventure = m_data.adventureColours();
    const EditedPicture &pic = state.picture;
    Picture1.clear();
    Picture1.setBackColor(pic.locpaper == -1 ? adventure.backColor : SpectrumColor(pic.locpaper));
    // The default is read back from the box as a palette entry, so an adventure colour given as
    // RGB also ends up as an index.
    state.intDefPaper = ColorIndex(Picture1.backColor(), 0);
    Picture1.setForeColor(pic.locink == -1 ? adventure.textColor : SpectrumColor(pic.locink));
    state.intDefInk = ColorIndex(Picture1.foreColor(), 1);
    // The clear above used the old background; the picture starts in its own.
    Picture1.clear();
    Picture2.setBackColor(state.lngMaskPaper);
    Picture2.setForeColor(state.lngMaskInk);
    state.intCurrDefInk = state.intDefInk;
    // Must follow the assignment of intDefInk, which Ink() looks up for ink 8.
    DrawInk(state.intDefInk);
    DrawPaper(state.intDefPaper);
    // Bottom left is the origin, y 0; the pen, line end and cursor in the state are set to the
    // same point below.
    Picture1.setPen(0, LastRow);
    Picture2.clear();
    Picture2.setPen(0, LastRow);
    state.intPenX = 0;
    state.intPenY = 0;
    state.intLineEndX = 0;
    state.intLineEndY = 0;
    state.intCursorX = 0;
    state.intCursorY = 0;
}

PictureDrawer::Pattern PictureDrawer::parsePattern(const QString &text)
{
    Pattern pattern;
    for (int r = 0; r < 8; ++r) {
        bool ok = false;
        const int v = core::GetField(r, u" "_s, text).toInt(&ok);
        // A field that is no number becomes 0, an empty pixel row, so a faulty pattern still
        // yields eight rows.
        pattern.rows[size_t(r)] = ok ? v : 0;
    }
    return pattern;
}

} // namespace orvix::picture
