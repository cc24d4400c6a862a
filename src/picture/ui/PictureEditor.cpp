// The picture editor: the host side of its drawings, loading a picture, the
// drawstring box, the cursor line and the keys of the command box.
#include "PictureEditor.h"
#include "PictureEditorNumbers.h"

#include "picture/Drawstring.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Palette.h"
#include "core/Paths.h"
#include "core/PromptService.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using orvix::core::ColorIndex;

namespace orvix::picture {

using namespace editing;

// The drawer keeps a reference to the data object, which must therefore be constructed before it
// and outlive it.
PictureEditor::PictureEditor()
    : m_data(std::make_unique<DatabasePictureData>())
    , m_drawer(*m_data)
{
    m_drawer.setHost(this);
}

PictureEditor::~PictureEditor() = default;

// ---- the host side -------------------------------------------------------

void PictureEditor::setStatusCaption(const QString &caption)
{
    statusCaption = caption;
    m_window->setStatusCaption(caption);
}

void PictureEditor::yieldToEvents()
{
    m_window->yieldToEvents();
}

void PictureEditor::setControlsEnabled(bool enabled)
{
    controlsEnabled = enabled;
    m_window->setControlsEnabled(enabled);
    // The focus returns to the command box only when the controls come back on, not when a drawing
    // switches them off.
    if (enabled)
        m_window->focusCommand();
}

void PictureEditor::showStatus()
{
    refresh();
}

void PictureEditor::refresh()
{
    statusCaption.clear();
    // While the editor is open its attributes are the program's current ones.
    core::CoreState &cs = core::coreState();
    // Copied at each refresh, so a command that changes an attribute has to end in refresh() for
    // the rest of the program to see it. restoreAttributes() undoes this.
    const DrawState &s = state();
    cs.AttrBright = s.AttrBright;
    cs.AttrFlash = s.AttrFlash;
    cs.AttrInverse = s.AttrInverse;
    cs.AttrOver = s.AttrOver;
    cs.InkIndex = s.InkIndex;
    cs.InkColor = s.InkColor;
    cs.PaperIndex = s.PaperIndex;
    cs.PaperColor = s.PaperColor;
    m_window->refreshControls();
}

void PictureEditor::message(const QString &text, const QString &title)
{
    core::prompts().message(text, title, core::PromptButtons::Ok, core::PromptIcon::None);
}

QStringList PictureEditor::statusLines() const
{
    const DrawState &s = state();
    QString line2 = u"X: "_s + n(s.intCursorX) + u"   Y: "_s + n(s.intCursorY) + u"   Location: "_s
                    + n(m_pictureNumber) + u' ' + m_picType + u"     "_s;
    if (s.AttrOver == 1)
        line2 += u'O';
    if (s.AttrInverse == 1)
        line2 += u'I';
    if (m_rplot)
        line2 += u" RPLOT"_s;
    auto def = [](int v) { return v == -1 ? u"None"_s : n(v); };
    QString line4 = u"Next Graphics command:"_s;
    const QStringList &tokens = s.strDrawTokens;
    // A cursor outside the token list leaves the line with its heading alone.
    if (s.intDrawSub >= 0 && s.intDrawSub < tokens.size()) {
        // A token that names no command is shown alone; parameters never run past the last token.
        const std::optional<CommandRow> row = m_data->command(tokens.at(s.intDrawSub));
        const int count = row ? std::max(0, row->codrwparam) : 0;
        // With the cursor at token 4 and three stored parameters, tokens 4 to 7 are shown; if the
        // list holds only six tokens, it stops at 5.
        const int last = std::min(int(tokens.size()) - 1, s.intDrawSub + count);
        for (int i = s.intDrawSub; i <= last; ++i)
            line4 += u' ' + tokens.at(i);
    }
    return {u"Current - Ink: "_s + n(s.InkIndex) + u"   Paper: "_s + n(s.PaperIndex) + u"   Flash: "_s
                + n(s.AttrFlash) + u"   Bright: "_s + n(s.AttrBright),
            line2, u"Default - Ink: "_s + def(s.intDefInk) + u"     Paper: "_s + def(s.intDefPaper), line4};
}

// ---- loading -------------------------------------------------------------

void PictureEditor::load(int pictureNumber)
{
    core::CoreState &cs = core::coreState();
    DrawState &s = state();
    m_pictureNumber = pictureNumber;

    // The text attributes as found; the editor draws with its own copy of them.
    m_saved = SavedAttributes{cs.AttrBright, cs.AttrFlash, cs.AttrInverse, cs.AttrOver, cs.InkIndex,
                              cs.PaperIndex, cs.InkColor, cs.PaperColor, ColorIndex(cs.InkColor, 1),
                              ColorIndex(cs.PaperColor, 0)};
    // The program's values are the starting point for the editor's state. Its ink and paper are
    // replaced by the picture's defaults at the end of load().
    s.AttrBright = cs.AttrBright;
    s.AttrFlash = cs.AttrFlash;
    s.AttrInverse = cs.AttrInverse;
    s.AttrOver = cs.AttrOver;
    s.InkIndex = cs.InkIndex;
    s.InkColor = cs.InkColor;
    s.PaperIndex = cs.PaperIndex;
    s.PaperColor = cs.PaperColor;

    core::Connection &db = core::AdventureConnection();
    caption = u"Graphics Editor"_s;
    const core::QueryResult location =
        db.query(u"SELECT locshortdesc, locdesc FROM Locations WHERE locnum=?"_s, {pictureNumber});
    if (location.rows.empty()) {
        locationText = u"No matching Location record."_s;
    } else {
        caption += u": Location "_s + n(pictureNumber);
        const QString shortDesc = location.rows.front().at(0).toString();
        // A blank short description gives way to the long one.
        locationText = shortDesc.trimmed().isEmpty() ? location.rows.front().at(1).toString() : shortDesc;
        locationText.replace(cs.strCurChr, u" "_s);
    }

    // If the character has no row, the solid pattern already in the state stays in use.
    if (const std::optional<QString> solid = m_data->firstGlyph(SolidCharacter))
        s.strSolidChar = *solid;

    m_adventure = m_data->adventureColours();
    // The working copy of the row: nothing reaches the database before Update.
    const core::QueryResult row = db.query(
        u"SELECT loctype, locpaper, locink, drawstring, picname, roompicnum FROM Pictures WHERE locnum=?"_s,
        {pictureNumber});
    m_rowExists = !row.rows.empty();
    // A location without a picture row starts with a drawstring that holds only END.
    QString drawstring = u"END"_s;
    EditedPicture &pic = s.picture;
    pic.locnum = pictureNumber;
    // -1 stands for no room picture. These fields are reset before the row is read, so nothing of
    // a previously loaded picture remains when the new one has no row.
    m_roomNum = -1;
    m_storedPicName.clear();
    saveName.clear();
    saveAsRoomPic = false;
    roomNumText = n(pictureNumber);
    if (m_rowExists) {
        const auto &v = row.rows.front();
        auto number = [](const QVariant &value, int fallback) {
            bool ok = false;
            const int i = value.toInt(&ok);
            return ok ? i : fallback;
        };
        pic.loctype = v.at(0).toString();
        // -1 means the picture names no colour of its own, and DrawClear() then uses the
        // adventure's.
        pic.locpaper = number(v.at(1), -1);
        pic.locink = number(v.at(2), -1);
        drawstring = v.at(3).toString();
        m_storedPicName = core::NormalizeStoredPath(v.at(4).toString());
        saveName = m_storedPicName;
        const int room = number(v.at(5), -1);
        // A stored room number also switches on saving as a room picture and replaces the location
        // number offered as its text.
        if (room != -1) {
            saveAsRoomPic = true;
            roomNumText = n(room);
            m_roomNum = room;
        }
    } else {
        pic.loctype = u"Subroutine"_s;
        // A new picture gets explicit colours, the palette entries of the adventure's background
        // and text, rather than -1.
        pic.locpaper = ColorIndex(m_adventure.backColor, 0);
        pic.locink = ColorIndex(m_adventure.textColor, 1);
    }

    CommClear(true);
    // Between commands the display draws the cursor line: dotted, by exclusive-or.
    m_drawer.Picture1.setLineStyle(PictureBox::LineStyle::Dotted);
    m_drawer.Picture1.setDrawMode(PictureBox::DrawMode::Xor);

    m_picType = pic.loctype;
    saveInfoText = u"Drawstring always saved on Update. Below is to save Picture as a Room Picture or for use "
                   u"with the Picture action. "_s;
    saveInfoEmphasised = false;
    drawstringText = NormaliseDrawstring(drawstring);
    if (drawstringText.isEmpty())
        drawstringText = u"END"_s;
    s.strDrawTokens = DrawstringTokens(drawstringText);
    // The normalised text is kept as the yardstick for drawstringChanged(), so normalising during
    // loading does not count as a change.
    m_keptDrawstring = drawstringText;
    s.intDrawSub = 0;
    m_drawer.DrawInk(s.intDefInk);
    m_drawer.DrawPaper(s.intDefPaper);
    m_rplot = false;
    m_grid = false;
    // 0 means no cursor line colour is recorded; removeCursorLine() then uses the ink.
    s.cursorLineColour = 0;
    refresh();
}

void PictureEditor::restoreAttributes()
{
    // Brightness goes before ink because Bright() shifts the ink in force. With a saved ink of 2
    // and brightness on, the reverse order would turn the restored ink into 10.
    m_drawer.Bright(m_saved.bright);
    m_drawer.Flash(m_saved.flash);
    m_drawer.Ink(m_saved.intSaveInk);
    m_drawer.Inverse(m_saved.inverse);
    m_drawer.Over(m_saved.over);
    m_drawer.Paper(m_saved.intSavePaper);
    // The program gets back exactly what it had, colours outside the palette included.
    core::CoreState &cs = core::coreState();
    cs.AttrBright = m_saved.bright;
    cs.AttrFlash = m_saved.flash;
    cs.AttrInverse = m_saved.inverse;
    cs.AttrOver = m_saved.over;
    cs.InkIndex = m_saved.inkIndex;
    cs.InkColor = m_saved.inkColor;
    cs.PaperIndex = m_saved.paperIndex;
    cs.PaperColor = m_saved.paperColor;
}

// ---- the drawstring ------------------------------------------------------

bool PictureEditor::drawstringChanged() const
{
    // The text in the box is normalised before comparing, because the kept text is in that form
    // too.
    return NormaliseDrawstring(drawstringText) != m_keptDrawstring;
}

void PictureEditor::addToDrawstring(const QString &param)
{
    DrawState &s = state();
    drawstringText = AddToDrawstring(s.strDrawTokens, s.intDrawSub, param);
}

void PictureEditor::setDrawstring(const QString &text)
{
    // Text and tokens are set together because the cursor is an index into the tokens. The cursor
    // is not moved here, so a caller that shortens the list must place it anew.
    drawstringText = text;
    state().strDrawTokens = DrawstringTokens(text);
}

bool PictureEditor::validateDrawstring(const QString &text)
{
    // Refused without a message while a drawing runs, since that drawing is still using the state
    // this would replace.
    if (busy())
        return false;
    const DrawstringCheck check =
        CheckDrawstring(text, *m_data, state().picture.isSubroutine(), core::coreState().AdventureType);
    if (!check.ok) {
        // The rejected text stays in the box as typed, so it can be corrected; the tokens and the
        // picture remain those of the last accepted drawstring.
        drawstringText = text;
        message(check.message);
        return false;
    }
    setDrawstring(check.normalised);
    CommStart();
    refresh();
    return true;
}

std::optional<int> PictureEditor::enterDrawstring(const QString &text, int caret)
{
    const int at = std::clamp(caret, 0, int(text.size()));
    // The text is checked with a blank put in at the caret, so a caret inside a word splits it:
    // "12" with the caret in the middle is read as "1 2". The caret is clamped first, as it may
    // lie outside the text.
    if (!validateDrawstring(text.left(at) + u' ' + text.mid(at))) {
        // After a failed check the box gets back the text without the inserted blank. While busy
        // nothing was changed, so nothing is put back.
        if (!busy())
            drawstringText = text;
        return std::nullopt;
    }
    DrawState &s = state();
    // The check started the drawing again from a blank display: it is drawn
    // whole, so what was typed shows, and the next command goes before END.
    m_drawer.CommDraw(drawstringText, 0, 0, AllTokens, u"redraw"_s);
    // The cursor is set on the last token; an empty list gives 0 rather than -1.
    s.intDrawSub = std::max(0, int(s.strDrawTokens.size()) - 1);
    drawCursorLine();
    refresh();
    const QString before = NormaliseDrawstring(text.left(at));
    // The caret is placed anew, because normalising can change the length of the text before it.
    // If that part now has 12 characters, the caret goes to 13, beyond the blank that follows, but
    // not past the end of the whole text.
    return before.isEmpty() ? 0 : std::min(int(before.size()) + 1, int(drawstringText.size()));
}

bool PictureEditor::isParameterToken(const QString &token) const
{
    // Accepts an optional sign and a decimal point at either end, such as "-3", "7." and ".5". A
    // bare sign or "1e3" does not match. A scale such as "SC=4" is a parameter in either case of
    // letters.
    static const QRegularExpression number(u"^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"_s);
    return number.match(token).hasMatch() || token.left(3).compare(u"sc="_s, Qt::CaseInsensitive) == 0;
}

int PictureEditor::commandStartBefore(int index) const
{
    const QStringList &tokens = state().strDrawTokens;
    // Steps back over parameters to the command they belong to: in "PLOT 00 10 20 LINE" index 4
    // leads to 0. Index 0 starts at -1, which the return value raises to 0.
    int i = index - 1;
    while (i > 0 && i < tokens.size() && isParameterToken(tokens.at(i)))
        --i;
    return std::max(i, 0);
}

void PictureEditor::redrawToCursor()
{
    // The token before the cursor is the last one drawn: with the cursor at 4, tokens 0 to 3.
    m_drawer.CommDraw(drawstringText, 0, 0, state().intDrawSub - 1, u"redraw"_s);
}

// ---- the cursor line -----------------------------------------------------

void PictureEditor::removeCursorLine()
{
    // Drawing the same line a second time by exclusive-or brings back the pixels beneath it. This
    // holds only while the display is in that mode and the pen position, line end and colour are
    // those of drawCursorLine(), so this must run before any of them changes.
    DrawState &s = state();
    PictureBox &display = m_drawer.Picture1;
    const int px = display.penX();
    const int py = display.penY();
    display.setPen(s.intPenX, LastRow - s.intPenY);
    // The colour recorded at drawing time is used, since the ink may have changed in between.
    display.lineTo(s.intLineEndX, LastRow - s.intLineEndY, s.cursorLineColour != 0 ? s.cursorLineColour : s.InkColor);
    // The display's pen belongs to the drawing commands and must not be left at the line's end.
    display.setPen(px, py);
}

void PictureEditor::drawCursorLine()
{
    DrawState &s = state();
    PictureBox &display = m_drawer.Picture1;
    const int px = display.penX();
    const int py = display.penY();
    // By exclusive-or the ink alone would leave a black ink's line unseen:
    // the line shows in the ink over the paper, and inverted where they agree.
    const unsigned int shown = (s.InkColor ^ s.PaperColor) & 0xFFFFFFu;
    // For ink 0x0000FF on paper 0xFFFFFF the line is drawn with 0xFFFF00, which over that paper
    // shows as 0x0000FF. Equal ink and paper give 0, which would change no pixel, so 0xFFFFFF is
    // used instead.
    s.cursorLineColour =
        display.drawMode() == PictureBox::DrawMode::Xor ? (shown != 0 ? shown : 0xFFFFFFu) : s.InkColor;
    display.setPen(s.intPenX, LastRow - s.intPenY);
    display.lineTo(s.intCursorX, LastRow - s.intCursorY, s.cursorLineColour);
    display.setPen(px, py);
    // Records the end actually drawn, because the cursor moves on before removeCursorLine()
    // retraces the line.
    s.intLineEndX = s.intCursorX;
    s.intLineEndY = s.intCursorY;
}

void PictureEditor::penFromDisplay()
{
    // Takes over the point where a drawing command left the display's pen, with the row turned
    // into a y from the bottom; the anchor follows.
    DrawState &s = state();
    s.intPenX = m_drawer.Picture1.penX();
    s.intPenY = LastRow - m_drawer.Picture1.penY();
    s.intAnchorX = s.intPenX;
    s.intAnchorY = s.intPenY;
}

int PictureEditor::io() const
{
    // OVER is the tens digit and INVERSE the units: OVER on with INVERSE off gives 10.
    return state().AttrOver * 10 + state().AttrInverse;
}

void PictureEditor::penToCursor()
{
    DrawState &s = state();
    s.intPenX = s.intCursorX;
    s.intPenY = s.intCursorY;
    s.intAnchorX = s.intCursorX;
    s.intAnchorY = s.intCursorY;
    // Both boxes are moved, since relative commands measure from one pen and step from the other.
    // Nothing is drawn.
    m_drawer.Picture1.setPen(s.intCursorX, LastRow - s.intCursorY);
    m_drawer.Picture2.setPen(s.intCursorX, LastRow - s.intCursorY);
}

// ---- keys ----------------------------------------------------------------

void PictureEditor::key(EditorKey key, bool shiftAlone)
{
    // A fill lets window events in, so a key can arrive in the middle of a drawing and must not
    // alter its state.
    if (busy())
        return;
    DrawState &s = state();
    if (key == EditorKey::PageDown || key == EditorKey::PageUp) {
        // The typed stepping commands are refused while recording RPLOT; so are their keys.
        if (m_rplot)
            return;
        // The cursor line is taken away first, so the step draws on the picture alone.
        removeCursorLine();
        // With its end back at the pen the line has no length, which is how the state records that
        // none is showing.
        s.intLineEndX = s.intPenX;
        s.intLineEndY = s.intPenY;
        if (key == EditorKey::PageDown)
            m_drawer.CommNext();
        else
            CommPrev();
        // Drawn again from the pen to the cursor as they stand after the step.
        drawCursorLine();
        refresh();
        return;
    }
    int xc = 0;
    int yc = 0;
    // yc is positive for upward because y counts from the bottom. Insert, Home, Delete and End are
    // the diagonals: up left, up right, down left and down right. Other keys change nothing.
    switch (key) {
    case EditorKey::Left: xc = -1; break;
    case EditorKey::Right: xc = 1; break;
    case EditorKey::Up: yc = 1; break;
    case EditorKey::Down: yc = -1; break;
    case EditorKey::Insert: xc = -1; yc = 1; break;
    case EditorKey::Home: xc = 1; yc = 1; break;
    case EditorKey::Delete: xc = -1; yc = -1; break;
    case EditorKey::End: xc = 1; yc = -1; break;
    default: return;
    }
    // Shift alone moves by a character cell of 8. RPLOT keeps to 1, because each press is stored
    // as a move of one pixel.
    const int step = shiftAlone && !m_rplot ? 8 : 1;
    // One turn is enough, as a step is at most 8: x 3 moved left by 8 is -5 and becomes 251.
    auto wrapped = [](int v, int size) { return v < 0 ? v + size : v >= size ? v - size : v; };
    s.intCursorX = wrapped(s.intCursorX + xc * step, PictureBox::Width);
    s.intCursorY = wrapped(s.intCursorY + yc * step, PictureBox::Height);
    if (m_rplot) {
        RPlotPlot(xc, yc);
    } else {
        // The old line has to go first, since drawing the new one overwrites the recorded end and
        // colour.
        removeCursorLine();
        drawCursorLine();
    }
    refresh();
}

void PictureEditor::RPlotPlot(int xChange, int yChange)
{
    DrawState &s = state();
    // A cursor line may still be showing from before RPLOT began. It is taken away before the
    // plot, while the pen it starts from is unchanged.
    if (s.intLineEndX != s.intPenX || s.intLineEndY != s.intPenY) {
        removeCursorLine();
        s.intLineEndX = s.intPenX;
        s.intLineEndY = s.intPenY;
    }
    m_drawer.DrawRPlot(IoText(io()), xChange, yChange);
    // The pen is read back from the display instead of being added up, because DrawRPlot() wraps
    // at the edges: from x 255 a step of 1 arrives at 0.
    s.intPenX = m_drawer.Picture1.penX();
    s.intPenY = LastRow - m_drawer.Picture1.penY();
    s.intLineEndX = s.intPenX;
    s.intLineEndY = s.intPenY;
    s.intAnchorX = s.intPenX;
    s.intAnchorY = s.intPenY;
    // The change is stored as the key gave it, not as wrapped, because a redraw passes through
    // DrawRPlot() and wraps again from its own pen.
    addToDrawstring(u"RPLOT "_s + n(io()) + u' ' + n(xChange) + u' ' + n(yChange));
}

} // namespace orvix::picture
