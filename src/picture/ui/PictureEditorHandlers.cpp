// The picture editor's typed handlers: what each command draws on the
// display and the mask, and the text it adds to the drawstring.
#include "PictureEditor.h"
#include "PictureEditorNumbers.h"

#include "picture/Drawstring.h"

#include "core/Palette.h"
#include "core/Routines.h"

#include <algorithm>
#include <cstdlib>

using namespace Qt::Literals::StringLiterals;
using orvix::core::ColorIndex;

namespace orvix::picture {

using namespace editing;

// ---- the handlers --------------------------------------------------------

void PictureEditor::CommAbsMove(bool plot)
{
    DrawState &s = state();
    removeCursorLine();
    {
        const PictureDrawer::CommandDrawing drawing(m_drawer);
        if (plot)
            m_drawer.DrawPlot(IoText(io()), s.intCursorX, s.intCursorY);
        else
            m_drawer.DrawAbsMove(s.intCursorX, s.intCursorY, 0);
    }
    penToCursor();
    s.intLineEndX = s.intCursorX;
    s.intLineEndY = s.intCursorY;
    if (plot)
        addToDrawstring(u"PLOT "_s + n(io()) + u' ' + n(s.intCursorX) + u' ' + n(s.intCursorY));
    else
        addToDrawstring(u"ABSMOVE "_s + n(s.intCursorX) + u' ' + n(s.intCursorY));
}

void PictureEditor::CommRelMove()
{
    removeCursorLine();
    const QString stored = u"RELMOVE "_s + n(dx()) + u' ' + n(dy());
    // Moved as a redraw moves it: from the mask pen, which a TEXT leaves
    // apart from the display pen.
    m_drawer.DrawRelMove(dx(), dy(), 0);
    penFromDisplay();
    // Where the mask pen stood apart, the pen is not on the cursor: the cursor line shows the gap.
    drawCursorLine();
    addToDrawstring(stored);
}

void PictureEditor::CommLine()
{
    DrawState &s = state();
    removeCursorLine();
    const QString stored = u"LINE "_s + n(io()) + u' ' + n(dx()) + u' ' + n(dy());
    {
        // Drawn by the drawstring's own primitive, both end pixels included,
        // so the mask closes for the fills and a redraw shows the same.
        // The mask pen stays where the last command left it, as in a redraw.
        const PictureDrawer::CommandDrawing drawing(m_drawer);
        m_drawer.Picture1.setPen(s.intPenX, LastRow - s.intPenY);
        m_drawer.DrawLine(IoText(io()), dx(), dy(), 0);
    }
    penFromDisplay();
    s.intLineEndX = s.intCursorX;
    s.intLineEndY = s.intCursorY;
    addToDrawstring(stored);
}

void PictureEditor::CommBlock()
{
    DrawState &s = state();
    const int c1 = RoundHalfEven(s.intAnchorX / 8.0);
    const int c2 = RoundHalfEven(s.intCursorX / 8.0);
    const int r1 = RoundHalfEven((LastRow - s.intAnchorY) / 8.0);
    const int r2 = RoundHalfEven((LastRow - s.intCursorY) / 8.0);
    const int left = std::min(c1, c2);
    const int top = std::min(r1, r2);
    const int w = std::abs(c2 - c1);
    const int h = std::abs(r2 - r1);
    // A block without cells would be stored as a width or height of -1, which
    // the drawstring's own check refuses, so the picture could not be saved.
    if (w == 0 || h == 0) {
        message(u"The block has no cells: move the cursor at least one cell away from the anchor (the last "
                u"point drawn) in both directions."_s);
        return;
    }
    // The cursor line is taken away while the block is drawn, so that the
    // block shows as a redraw shows it, and comes back over it.
    removeCursorLine();
    {
        const PictureDrawer::CommandDrawing drawing(m_drawer);
        m_drawer.DrawBlock(h - 1, w - 1, left, top);
    }
    drawCursorLine();
    addToDrawstring(u"BLOCK "_s + n(h - 1) + u' ' + n(w - 1) + u' ' + n(left) + u' ' + n(top));
}

void PictureEditor::CommText(int set, int charnum)
{
    DrawState &s = state();
    const int column = s.intCursorX / 8;
    const int row = (LastRow - s.intCursorY) / 8;
    if (!m_data->glyph(set, charnum))
        return;
    removeCursorLine();
    {
        // The drawstring's own TEXT: its glyph leaves the pens on the last
        // pixel it plotted, so the commands typed next start where a redraw
        // starts them.
        const PictureDrawer::CommandDrawing drawing(m_drawer);
        m_drawer.DrawText(IoText(io()), set, charnum, column, row);
    }
    penFromDisplay();
    drawCursorLine();
    addToDrawstring(u"TEXT "_s + n(io()) + u' ' + n(set) + u' ' + n(charnum) + u' ' + n(column) + u' ' + n(row));
}

void PictureEditor::typedFill(const QString &pattern, int kind, const QString &stored)
{
    DrawState &s = state();
    QString glyph = pattern;
    if (glyph.isEmpty()) {
        const std::optional<QString> solid = m_data->firstGlyph(SolidCharacter);
        if (!solid) {
            message(u"There is no character 143 to fill with."_s);
            return;
        }
        glyph = *solid;
    }
    const int x = s.intCursorX;
    const int y = LastRow - s.intCursorY;
    // The fills move the display pen to the cursor mark; afterwards both
    // pens stand on the display pen, as a redraw's fill leaves them.
    const int px = m_drawer.Picture1.penX();
    const int py = m_drawer.Picture1.penY();
    // Stored before the fill: the fill lets events in, and the text must not change under it.
    addToDrawstring(stored);
    refresh();
    switch (kind) {
    case 0: m_drawer.DoShade(x, y, glyph); break;
    case 1: m_drawer.DoKShade(x, y, glyph, false); break;
    case 2: m_drawer.DoKShade(x, y, glyph, true); break;
    default: m_drawer.DoKFill(x, y, glyph); break;
    }
    m_drawer.Picture1.setPen(px, py);
    m_drawer.Picture2.setPen(px, py);
}

void PictureEditor::CommInk(int value)
{
    // Drawn as the drawstring's INK draws, also an ink the colour of the
    // background: the canvas shows what the saved picture shows (the cursor
    // line stays visible over it, drawn by exclusive-or).
    m_drawer.DrawInk(value);
    addToDrawstring(u"INK "_s + n(value));
}

void PictureEditor::CommGoSub(int scale, int pic)
{
    DrawState &s = state();
    addToDrawstring(u"GOSUB sc="_s + n(scale) + u' ' + n(pic));
    const std::optional<PictureRow> row = m_data->picture(pic);
    if (!row)
        return;
    s.intCurrDefInk = row->locink;
    // The subroutine draws solid over the picture: the cursor line is taken
    // away first and drawn again after in the display's own way, so that it
    // leaves nothing behind when the cursor moves on.
    removeCursorLine();
    {
        const PictureDrawer::CommandDrawing drawing(m_drawer);
        m_drawer.CommDraw(row->drawstring, 1, scale, AllTokens, u"CommGoSub"_s);
    }
    // The commands typed next start where the subroutine left the pen, as in a redraw.
    penFromDisplay();
    drawCursorLine();
}

void PictureEditor::CommDefColour(bool ink, int value)
{
    DrawState &s = state();
    EditedPicture &pic = s.picture;
    if (value == 8) {
        m_picType = u"Subroutine"_s;
        // The adventure's colours, with the fallbacks the editor uses when it opens.
        s.intDefInk = ColorIndex(m_adventure.textColor, 1);
        s.intDefPaper = ColorIndex(m_adventure.backColor, 0);
        pic.locink = -1;
        pic.locpaper = -1;
    } else {
        m_picType = u"Picture"_s;
        if (ink) {
            s.intDefInk = value;
            pic.locink = value;
        } else {
            s.intDefPaper = value;
            pic.locpaper = value;
        }
    }
    // Later redraws clear to the working copy's colours, so it follows the new defaults.
    pic.loctype = m_picType;
}

void PictureEditor::CommClear(bool clearit)
{
    DrawState &s = state();
    if (clearit) {
        setDrawstring(u"END"_s);
        s.intDrawSub = 0;
    }
    m_drawer.DrawClear();
    // A cleared display shows no cursor line to take away.
    s.cursorLineColour = 0;
}

void PictureEditor::CommStart()
{
    state().intDrawSub = 0;
    CommClear(false);
}

void PictureEditor::CommPrev()
{
    DrawState &s = state();
    if (s.intDrawSub <= 0) {
        message(u"You are already at the START of the drawstring"_s);
        return;
    }
    s.intDrawSub = commandStartBefore(s.intDrawSub);
    redrawToCursor();
}

void PictureEditor::CommDelete()
{
    DrawState &s = state();
    if (s.intDrawSub <= 0) {
        message(u"You are already at the START of the drawstring"_s);
        return;
    }
    const int from = commandStartBefore(s.intDrawSub);
    s.strDrawTokens.remove(from, s.intDrawSub - from);
    s.intDrawSub = from;
    drawstringText = s.strDrawTokens.join(u' ');
    redrawToCursor();
}

void PictureEditor::CommDelNext()
{
    DrawState &s = state();
    const int last = int(s.strDrawTokens.size()) - 1;
    if (s.intDrawSub >= last) {
        message(u"You are at the END of the drawstring"_s);
        return;
    }
    int end = s.intDrawSub + 1;
    while (end < last && isParameterToken(s.strDrawTokens.at(end)))
        ++end;
    s.strDrawTokens.remove(s.intDrawSub, end - s.intDrawSub);
    drawstringText = s.strDrawTokens.join(u' ');
}

void PictureEditor::CommGrid()
{
    DrawState &s = state();
    m_grid = !m_grid;
    QString text;
    if (m_grid) {
        for (int row = 0; row <= 21; ++row)
            for (int column = 0; column <= 31; ++column)
                text += u"PAPER "_s + n((column + row) % 2 == 0 ? 6 : 7) + u" BLOCK 0 0 "_s + n(column) + u' '
                        + n(row) + u' ';
    } else {
        text = drawstringText;
    }
    // The paper itself is kept, so a transparent paper (8) survives the grid.
    const int paperIndex = s.PaperIndex;
    const unsigned int paperColor = s.PaperColor;
    const int penX = s.intPenX;
    const int penY = s.intPenY;
    const int cursorX = s.intCursorX;
    const int cursorY = s.intCursorY;
    m_drawer.CommDraw(core::StringFunctions(text, u"compress,trim"_s), 0, 0, m_grid ? AllTokens : s.intDrawSub,
                      u"grid"_s);
    s.PaperIndex = paperIndex;
    s.PaperColor = paperColor;
    s.intPenX = penX;
    s.intPenY = penY;
    s.intCursorX = cursorX;
    s.intCursorY = cursorY;
    m_drawer.Picture1.setPen(penX, LastRow - penY);
    m_drawer.Picture2.setPen(penX, LastRow - penY);
    drawCursorLine();
}

} // namespace orvix::picture
