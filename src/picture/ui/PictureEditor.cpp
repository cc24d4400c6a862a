#include "PictureEditor.h"

#include "picture/Drawstring.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/Palette.h"
#include "core/Paths.h"
#include "core/PromptService.h"
#include "core/Routines.h"
#include "core/TemplateFormatter.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using orvix::core::ColorIndex;
using orvix::core::SpectrumColor;

namespace orvix::picture {

namespace {

constexpr int LastRow = PictureBox::Height - 1;
constexpr int AllTokens = 9999;
constexpr int SolidCharacter = 143;

enum Command {
    AbsMove = 301, Plot = 302, RelMove = 303, Line = 304, Fill = 305, Shade = 306, Text = 307, Block = 308,
    InkCommand = 309, PaperCommand = 310, BrightCommand = 311, InverseCommand = 312, FlashCommand = 313,
    OverCommand = 314, GoSub = 315, Start = 316, Next = 317, Prev = 318, Delete = 319, DelNext = 320,
    Grid = 321, Clear = 322, DefInk = 323, DefPaper = 324, End = 325, ReDraw = 326, KShade = 327,
    RPlot = 328, KFill = 329, BShade = 330,
};

QString n(int v)
{
    return QString::number(v);
}

// A typed whole number in the 16-bit signed range.
std::optional<int> wholeNumber(const QString &text)
{
    static const QRegularExpression digits(u"^[+-]?\\d{1,6}$"_s);
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    const int v = text.toInt();
    if (v < -32768 || v > 32767)
        return std::nullopt;
    return v;
}

QString adventureFolder()
{
    const QString folder = core::databaseState().AdventureFolder;
    return folder.isEmpty() ? QDir::currentPath() : folder;
}

void putLE16(QByteArray &b, int at, int v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

void putLE32(QByteArray &b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

} // namespace

bool SavePictureBmp(const PictureBox &box, const QString &path, QString *error)
{
    constexpr int rowBytes = PictureBox::Width * 3; // 768: already a multiple of 4
    constexpr int imageBytes = rowBytes * PictureBox::Height;
    QByteArray bytes(54 + imageBytes, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    putLE32(bytes, 2, quint32(bytes.size()));
    putLE32(bytes, 10, 54);
    putLE32(bytes, 14, 40);
    putLE32(bytes, 18, PictureBox::Width);
    putLE32(bytes, 22, PictureBox::Height);
    putLE16(bytes, 26, 1);
    putLE16(bytes, 28, 24);
    putLE32(bytes, 34, imageBytes);
    putLE32(bytes, 38, 2835); // 72 dots per inch
    putLE32(bytes, 42, 2835);
    int at = 54;
    for (int r = PictureBox::Height - 1; r >= 0; --r) {
        for (int c = 0; c < PictureBox::Width; ++c) {
            const unsigned int v = box.at(c, r);
            bytes[at++] = char(core::BlueOf(v));
            bytes[at++] = char(core::GreenOf(v));
            bytes[at++] = char(core::RedOf(v));
        }
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = u"The picture could not be saved as "_s + QDir::toNativeSeparators(path) + u": "_s
                     + file.errorString();
        return false;
    }
    return true;
}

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
    if (s.intDrawSub >= 0 && s.intDrawSub < tokens.size()) {
        // A token that names no command is shown alone; parameters never run past the last token.
        const std::optional<CommandRow> row = m_data->command(tokens.at(s.intDrawSub));
        const int count = row ? std::max(0, row->codrwparam) : 0;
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
        locationText = shortDesc.trimmed().isEmpty() ? location.rows.front().at(1).toString() : shortDesc;
        locationText.replace(cs.strCurChr, u" "_s);
    }

    if (const std::optional<QString> solid = m_data->firstGlyph(SolidCharacter))
        s.strSolidChar = *solid;

    m_adventure = m_data->adventureColours();
    // The working copy of the row: nothing reaches the database before Update.
    const core::QueryResult row = db.query(
        u"SELECT loctype, locpaper, locink, drawstring, picname, roompicnum FROM Pictures WHERE locnum=?"_s,
        {pictureNumber});
    m_rowExists = !row.rows.empty();
    QString drawstring = u"END"_s;
    EditedPicture &pic = s.picture;
    pic.locnum = pictureNumber;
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
        pic.locpaper = number(v.at(1), -1);
        pic.locink = number(v.at(2), -1);
        drawstring = v.at(3).toString();
        m_storedPicName = core::NormalizeStoredPath(v.at(4).toString());
        saveName = m_storedPicName;
        const int room = number(v.at(5), -1);
        if (room != -1) {
            saveAsRoomPic = true;
            roomNumText = n(room);
            m_roomNum = room;
        }
    } else {
        pic.loctype = u"Subroutine"_s;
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
    s.intDrawSub = 0;
    m_drawer.DrawInk(s.intDefInk);
    m_drawer.DrawPaper(s.intDefPaper);
    m_rplot = false;
    m_grid = false;
    m_cursorLineColour = s.InkColor;
    refresh();
}

void PictureEditor::restoreAttributes()
{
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

void PictureEditor::addToDrawstring(const QString &param)
{
    DrawState &s = state();
    drawstringText = AddToDrawstring(s.strDrawTokens, s.intDrawSub, param);
}

void PictureEditor::setDrawstring(const QString &text)
{
    drawstringText = text;
    state().strDrawTokens = DrawstringTokens(text);
}

bool PictureEditor::validateDrawstring(const QString &text)
{
    if (busy())
        return false;
    const DrawstringCheck check = CheckDrawstring(text, *m_data, state().picture.isSubroutine());
    if (!check.ok) {
        drawstringText = text;
        message(check.message);
        return false;
    }
    setDrawstring(check.normalised);
    CommStart();
    refresh();
    return true;
}

bool PictureEditor::isParameterToken(const QString &token) const
{
    static const QRegularExpression number(u"^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"_s);
    return number.match(token).hasMatch() || token.left(3).compare(u"sc="_s, Qt::CaseInsensitive) == 0;
}

int PictureEditor::commandStartBefore(int index) const
{
    const QStringList &tokens = state().strDrawTokens;
    int i = index - 1;
    while (i > 0 && i < tokens.size() && isParameterToken(tokens.at(i)))
        --i;
    return std::max(i, 0);
}

void PictureEditor::redrawToCursor()
{
    m_drawer.CommDraw(drawstringText, 0, 0, state().intDrawSub - 1, u"redraw"_s);
}

// ---- the cursor line -----------------------------------------------------

void PictureEditor::removeCursorLine()
{
    DrawState &s = state();
    PictureBox &display = m_drawer.Picture1;
    const int px = display.penX();
    const int py = display.penY();
    display.setPen(s.intPenX, LastRow - s.intPenY);
    display.lineTo(s.intLineEndX, LastRow - s.intLineEndY, m_cursorLineColour);
    display.setPen(px, py);
}

void PictureEditor::drawCursorLine()
{
    DrawState &s = state();
    PictureBox &display = m_drawer.Picture1;
    const int px = display.penX();
    const int py = display.penY();
    m_cursorLineColour = s.InkColor;
    display.setPen(s.intPenX, LastRow - s.intPenY);
    display.lineTo(s.intCursorX, LastRow - s.intCursorY, m_cursorLineColour);
    display.setPen(px, py);
    s.intLineEndX = s.intCursorX;
    s.intLineEndY = s.intCursorY;
}

int PictureEditor::io() const
{
    return state().AttrOver * 10 + state().AttrInverse;
}

void PictureEditor::penToCursor()
{
    DrawState &s = state();
    s.intPenX = s.intCursorX;
    s.intPenY = s.intCursorY;
    s.intAnchorX = s.intCursorX;
    s.intAnchorY = s.intCursorY;
    m_drawer.Picture1.setPen(s.intCursorX, LastRow - s.intCursorY);
    m_drawer.Picture2.setPen(s.intCursorX, LastRow - s.intCursorY);
}

void PictureEditor::plotBoth(int x, int y, unsigned int displayColour, unsigned int maskColour)
{
    m_drawer.Picture1.plot(x, LastRow - y, displayColour);
    m_drawer.Picture2.plot(x, LastRow - y, maskColour);
}

// ---- keys ----------------------------------------------------------------

void PictureEditor::key(EditorKey key, bool shiftAlone)
{
    if (busy())
        return;
    DrawState &s = state();
    if (key == EditorKey::PageDown || key == EditorKey::PageUp) {
        // The typed stepping commands are refused while recording RPLOT; so are their keys.
        if (m_rplot)
            return;
        // The cursor line is taken away first, so the step draws on the picture alone.
        removeCursorLine();
        s.intLineEndX = s.intPenX;
        s.intLineEndY = s.intPenY;
        if (key == EditorKey::PageDown)
            m_drawer.CommNext();
        else
            CommPrev();
        drawCursorLine();
        refresh();
        return;
    }
    int xc = 0;
    int yc = 0;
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
    const int step = shiftAlone && !m_rplot ? 8 : 1;
    auto wrapped = [](int v, int size) { return v < 0 ? v + size : v >= size ? v - size : v; };
    s.intCursorX = wrapped(s.intCursorX + xc * step, PictureBox::Width);
    s.intCursorY = wrapped(s.intCursorY + yc * step, PictureBox::Height);
    if (m_rplot) {
        RPlotPlot(xc, yc);
    } else {
        removeCursorLine();
        drawCursorLine();
    }
    refresh();
}

void PictureEditor::RPlotPlot(int xChange, int yChange)
{
    DrawState &s = state();
    if (s.intLineEndX != s.intPenX || s.intLineEndY != s.intPenY) {
        removeCursorLine();
        s.intLineEndX = s.intPenX;
        s.intLineEndY = s.intPenY;
    }
    m_drawer.DrawRPlot(IoText(io()), xChange, yChange);
    s.intPenX = m_drawer.Picture1.penX();
    s.intPenY = LastRow - m_drawer.Picture1.penY();
    s.intLineEndX = s.intPenX;
    s.intLineEndY = s.intPenY;
    s.intAnchorX = s.intPenX;
    s.intAnchorY = s.intPenY;
    addToDrawstring(u"RPLOT "_s + n(io()) + u' ' + n(xChange) + u' ' + n(yChange));
}

// ---- the typed line ------------------------------------------------------

QString PictureEditor::typedRefusal(const QString &code, int v, const QString &name, int p1)
{
    if (code == u"BO")
        return v == 0 || v == 1 ? QString() : name + u" must have a value of 0 or 1"_s;
    if (code == u"CH") {
        if (!m_data->characterExists(v))
            return n(v) + u" is an invalid character number"_s;
        if (!m_data->glyph(p1, v))
            return n(v) + u" is an invalid character number for set "_s + n(p1);
        return v >= 32 && v <= 164 ? QString() : u"Characters must be between 32 and 164 inclusive"_s;
    }
    if (code == u"CO")
        return v >= 0 && v <= 8 ? QString() : n(v) + u" is an invalid color for "_s + name;
    if (code == u"LO")
        return m_data->picture(v) ? QString() : n(v) + u" is an invalid location"_s;
    if (code == u"KS")
        return v >= 1 && v <= 255 ? QString() : n(v) + u" is an invalid Brenn Shade (1-255)"_s;
    if (code == u"SC") {
        if (v < 0 || v > 7)
            return n(v) + u" is an invalid scale (0-7)"_s;
        return v != 0 && state().picture.isSubroutine() ? u"Cannot specifiy a scale>0 in a subroutine"_s : QString();
    }
    if (code == u"SE")
        return m_data->characterSetExists(v) ? QString() : n(v) + u" is an invalid number for Character Set"_s;
    if (code == u"SH")
        return v >= 0 && v <= 15 ? QString() : n(v) + u" is an invalid shade (0-15)"_s;
    return QString();
}

bool PictureEditor::validateCommand(const QString &text)
{
    // A typed fill lets window events in; a second command waits until it has finished.
    if (busy())
        return false;
    const QString line = core::StringFunctions(text, u"trim,compress"_s);
    commandText = line;
    if (line.isEmpty())
        return true;
    m_data->beginDrawing();
    const QString name = core::GetField(0, u" "_s, line);
    const std::optional<CommandRow> row = m_data->command(name);
    if (!row || row->conum <= 300 || row->conum >= 400) {
        message(name + u" is an invalid command"_s);
        return false;
    }
    static const QStringList rplotAllowed = {u"BRIGHT"_s, u"FLASH"_s, u"INK"_s, u"INVERSE"_s,
                                             u"OVER"_s,   u"PAPER"_s, u"RPLOT"_s};
    if (m_rplot && !rplotAllowed.contains(name)) {
        message(u"RPLOT is on. "_s + name + u" is not allowed during RPLOT"_s);
        return false;
    }
    const int count = core::CountOccurrences(line, u" "_s);
    if (count > row->cocmdparam) {
        message(u"Command has too many parameters. It should have "_s + n(row->cocmdparam));
        return false;
    }
    if (count < row->cocmdparam) {
        message(u"Command has too few parameters. It should have "_s + n(row->cocmdparam));
        return false;
    }
    int p1 = 0;
    int p2 = 0;
    for (int i = 1; i <= row->cocmdparam; ++i) {
        const QString field = core::GetField(i, u" "_s, line);
        const std::optional<int> v = wholeNumber(field);
        if (!v) {
            message(field + u" is not a whole number from -32768 to 32767"_s);
            return false;
        }
        const QString refusal = typedRefusal(i == 1 ? row->cval[0] : row->cval[1], *v, name, p1);
        if (!refusal.isEmpty()) {
            message(refusal);
            return false;
        }
        (i == 1 ? p1 : p2) = *v;
    }
    bool refused = false;
    ++m_running;
    route(*row, p1, p2, refused);
    --m_running;
    if (refused) {
        refresh();
        return false;
    }
    commandText.clear();
    m_window->focusCommand();
    refresh();
    return true;
}

void PictureEditor::route(const CommandRow &row, int p1, int p2, bool &refused)
{
    DrawState &s = state();
    switch (row.conum) {
    case AbsMove: CommAbsMove(false); break;
    case Plot: CommAbsMove(true); break;
    case RelMove: CommRelMove(); break;
    case Line: CommLine(); break;
    case Fill:
        typedFill(QString(), 0, u"FILL "_s + n(dx()) + u' ' + n(dy()));
        break;
    case Shade: {
        const std::optional<QString> g1 = m_data->firstGlyph(p1);
        const std::optional<QString> g2 = m_data->firstGlyph(p2);
        if (!g1 || !g2) {
            message(u"There is no shade "_s + n(g1 ? p2 : p1) + u" to fill with."_s);
            break;
        }
        QString pattern = *g1;
        if (p1 != p2) {
            QStringList rows;
            for (int r = 0; r < 8; ++r)
                rows << n(core::GetField(r, u" "_s, *g1).toInt() | core::GetField(r, u" "_s, *g2).toInt());
            pattern = rows.join(u' ');
        }
        typedFill(pattern, 0,
                  u"SHADE "_s + n(io()) + u' ' + n(dx()) + u' ' + n(dy()) + u' ' + n(p2 * 16 + p1));
        break;
    }
    case Text: CommText(p1, p2); break;
    case Block: CommBlock(); break;
    case InkCommand: CommInk(p1); break;
    case PaperCommand:
        m_drawer.Paper(p1);
        addToDrawstring(u"PAPER "_s + n(p1));
        break;
    case BrightCommand:
        m_drawer.Bright(s.AttrBright == 0 ? 1 : 0);
        addToDrawstring(u"BRIGHT "_s + n(s.AttrBright));
        break;
    case FlashCommand:
        m_drawer.Flash(s.AttrFlash == 0 ? 1 : 0);
        addToDrawstring(u"FLASH "_s + n(s.AttrFlash));
        break;
    case InverseCommand: m_drawer.Inverse(s.AttrInverse == 0 ? 1 : 0); break;
    case OverCommand:
        m_drawer.Over(s.AttrOver == 0 ? 1 : 0);
        m_drawer.Picture1.setDrawMode(s.AttrOver == 1 ? PictureBox::DrawMode::Xor : PictureBox::DrawMode::Copy);
        break;
    case GoSub: {
        const int saved = s.intCurrDefInk;
        CommGoSub(p1, p2);
        s.intCurrDefInk = saved;
        break;
    }
    case Start: CommStart(); break;
    case Next: m_drawer.CommNext(); break;
    case Prev: CommPrev(); break;
    case Delete: CommDelete(); break;
    case DelNext: CommDelNext(); break;
    case Grid: CommGrid(); break;
    case Clear: CommClear(true); break;
    case DefInk:
    case DefPaper: {
        const bool ink = row.conum == DefInk;
        if (s.strDrawTokens.value(0) != u"END"_s || s.intDrawSub != 0) {
            const QString text = (ink ? u"Changing The default Ink at this time will cause "_s
                                      : u"Changing The default Paper at this time will cause "_s)
                                 + u"a ReDraw"_s;
            if (core::prompts().message(text, u"Warning"_s, core::PromptButtons::OkCancel, core::PromptIcon::Warning)
                == core::PromptAnswer::Cancel) {
                refused = true;
                return;
            }
        }
        CommDefColour(ink, p1);
        if (s.intDrawSub >= 1)
            m_drawer.CommDraw(drawstringText, 1, 0, s.intDrawSub, u"default colour"_s);
        break;
    }
    case End:
        message(u"END is not allowed as a command"_s);
        refused = true;
        return;
    case ReDraw:
        m_drawer.CommDraw(drawstringText, 0, 0, AllTokens, u"redraw"_s);
        s.intDrawSub = std::max(0, int(s.strDrawTokens.size()) - 1);
        break;
    case KShade:
    case BShade:
        typedFill(core::ShadePattern(p1), row.conum == KShade ? 1 : 2,
                  row.coname + u' ' + n(io()) + u' ' + n(dx()) + u' ' + n(dy()) + u' ' + n(p1));
        break;
    case RPlot: m_rplot = !m_rplot; break;
    case KFill:
        typedFill(QString(), 3, u"KFILL "_s + n(dx()) + u' ' + n(dy()));
        break;
    default: break; // a row the program has no handler for runs nothing
    }
}

// ---- the handlers --------------------------------------------------------

void PictureEditor::CommAbsMove(bool plot)
{
    DrawState &s = state();
    removeCursorLine();
    plotBoth(s.intCursorX, s.intCursorY, s.InkColor, s.lngMaskInk);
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
    penToCursor();
    state().intLineEndX = state().intCursorX;
    state().intLineEndY = state().intCursorY;
    addToDrawstring(stored);
}

void PictureEditor::CommLine()
{
    DrawState &s = state();
    const unsigned int colour = s.AttrInverse != 0 ? s.PaperColor : s.InkColor;
    removeCursorLine();
    const QString stored = u"LINE "_s + n(io()) + u' ' + n(dx()) + u' ' + n(dy());
    PictureBox &display = m_drawer.Picture1;
    PictureBox &mask = m_drawer.Picture2;
    display.setLineStyle(PictureBox::LineStyle::Solid);
    display.setPen(s.intPenX, LastRow - s.intPenY);
    display.lineTo(s.intCursorX, LastRow - s.intCursorY, colour);
    mask.setPen(s.intPenX, LastRow - s.intPenY);
    mask.lineTo(s.intCursorX, LastRow - s.intCursorY, s.lngMaskInk);
    // The line's end pixel too, as the drawstring draws it, so the mask closes for the fills.
    plotBoth(s.intCursorX, s.intCursorY, colour, s.lngMaskInk);
    display.setLineStyle(PictureBox::LineStyle::Dotted);
    penToCursor();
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
    m_drawer.Picture1.fillBox(8 * left, 8 * top, 8 * (left + w), 8 * (top + h), s.PaperColor);
    addToDrawstring(u"BLOCK "_s + n(h - 1) + u' ' + n(w - 1) + u' ' + n(left) + u' ' + n(top));
}

void PictureEditor::CommText(int set, int charnum)
{
    DrawState &s = state();
    const int column = s.intCursorX / 8;
    const int row = (LastRow - s.intCursorY) / 8;
    const std::optional<QString> glyph = m_data->glyph(set, charnum);
    if (!glyph)
        return;
    m_drawer.SpecXYCharacter(m_drawer.Picture1, column * 8, row * 8, *glyph, false);
    m_drawer.SpecXYCharacter(m_drawer.Picture2, column * 8, row * 8, s.strSolidChar, true);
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
    // The fills move the display pen to the cursor mark; the pen stays where it was.
    const int px = m_drawer.Picture1.penX();
    const int py = m_drawer.Picture1.penY();
    const int mx = m_drawer.Picture2.penX();
    const int my = m_drawer.Picture2.penY();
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
    m_drawer.Picture2.setPen(mx, my);
}

void PictureEditor::CommInk(int value)
{
    DrawState &s = state();
    m_drawer.Ink(value);
    // An ink that would not show on the background is shown bright.
    if (s.InkColor == m_drawer.Picture1.backColor())
        s.InkColor = SpectrumColor(value + 8);
    m_drawer.Picture1.setForeColor(s.InkColor);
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
    m_drawer.CommDraw(row->drawstring, 1, scale, AllTokens, u"CommGoSub"_s);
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
    m_cursorLineColour = s.InkColor;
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

// ---- the save information ------------------------------------------------

void PictureEditor::setSaveAsRoomPic(bool checked)
{
    saveAsRoomPic = checked;
    if (checked && m_roomNum >= 0)
        roomNumText = n(m_roomNum);
    refresh();
}

bool PictureEditor::validateRoomNum()
{
    if (!saveAsRoomPic)
        return true;
    const QString text = roomNumText.trimmed();
    if (text.isEmpty()) {
        message(u"To save it, you must have a Room Number"_s);
        return false;
    }
    static const QRegularExpression digits(u"^\\d{1,5}$"_s);
    if (!digits.match(text).hasMatch() || text.toInt() > 32767) {
        message(text + u" is not a Room Number: type the room's number in digits"_s);
        return false;
    }
    const QVariant found =
        core::AdventureConnection().scalar(u"SELECT locnum FROM Locations WHERE locnum=?"_s, {text.toInt()});
    if (found.isNull()) {
        message(text + u" is not a valid room number"_s);
        return false;
    }
    return true;
}

std::optional<QString> PictureEditor::proposedSaveName(QString *error) const
{
    if (!saveAsRoomPic)
        return QString();
    const std::optional<int> room = wholeNumber(roomNumText.trimmed());
    if (!room || *room < 0) {
        if (error)
            *error = roomNumText + u" is not a Room Number: type the room's number in digits"_s;
        return std::nullopt;
    }
    return core::FormatTemplate(u"Room!%z3"_s, {*room});
}

void PictureEditor::browse()
{
    QString error;
    const std::optional<QString> proposed = proposedSaveName(&error);
    if (!proposed) {
        message(error);
        return;
    }
    const QString folder = adventureFolder();
    QString chosen = core::prompts().saveFile(u"Save Graphics Picture As"_s, u"Bitmap Picture(*.bmp)|*.bmp"_s,
                                              folder, *proposed);
    if (chosen.isEmpty()) {
        saveName.clear();
        saveAsRoomPic = false;
        refresh();
        return;
    }
    if (QFileInfo(chosen).suffix().isEmpty())
        chosen += u".bmp"_s;
    const QString relative = core::RelativeToFolder(folder, QFileInfo(chosen).absoluteFilePath());
    if (relative.isEmpty()) {
        message(u"The Picture must be at or below the directory of the game"_s);
        return;
    }
    saveName = relative;
    refresh();
}

// ---- Update --------------------------------------------------------------

bool PictureEditor::update()
{
    if (busy())
        return false;
    if (!validateCommand(commandText))
        return false;
    // The room number first: a refusal then leaves the picture on the display.
    if (!validateRoomNum())
        return false;
    // A room picture is a file: without one the room would lose the picture it has.
    if (saveAsRoomPic && saveName.isEmpty()) {
        message(u"To save it as a Room Picture, choose its File Name with Browse"_s);
        return false;
    }
    if (!validateDrawstring(drawstringText))
        return false;
    bool saved = false;
    try {
        DoUpdate(saved);
    } catch (const core::OrvixError &e) {
        message(e.message());
        saved = false;
    }
    if (!saved) {
        saveInfoEmphasised = false;
        refresh();
        return false;
    }
    restoreAttributes();
    return true;
}

void PictureEditor::DoUpdate(bool &saved)
{
    saved = false;
    DrawState &s = state();
    bool drawsOk = false;
    if (s.intDrawSub == int(s.strDrawTokens.size()) - 1) {
        drawsOk = true;
    } else if (!saveName.isEmpty()) {
        saveInfoEmphasised = true;
        saveInfoText = u"Drawing Picture so it can be saved."_s;
        refresh();
        m_drawer.CommDraw(NormaliseDrawstring(drawstringText), 0, 0, AllTokens, u"doupdate"_s);
        drawsOk = core::prompts().message(u"Does picture draw OK"_s, QString(), core::PromptButtons::YesNo,
                                          core::PromptIcon::Question)
                  == core::PromptAnswer::Yes;
        if (!drawsOk) {
            saveName.clear();
            saveAsRoomPic = false;
        }
    }

    // The file first: when it cannot be written nothing else is.
    if (!saveName.isEmpty() && drawsOk) {
        QString error;
        const QString path = core::ResolveInFolder(adventureFolder(), saveName, &error);
        if (path.isEmpty()) {
            message(u"The Picture must be at or below the directory of the game"_s);
            return;
        }
        bool write = true;
        if (QFileInfo::exists(path))
            write = core::prompts().message(u"File "_s + saveName + u" Exists. OverWrite"_s, u"File Exists"_s,
                                            core::PromptButtons::YesNo, core::PromptIcon::Question)
                    == core::PromptAnswer::Yes;
        if (write && !SavePictureBmp(m_drawer.Picture1, path, &error)) {
            message(error);
            return;
        }
    }

    core::Connection &db = core::AdventureConnection();
    core::Connection::Transaction transaction(db);
    const int room = saveAsRoomPic ? roomNumText.trimmed().toInt() : -1;
    auto unlinkIfOurs = [&](int locnum) {
        // Only the room this picture was linked to, and only while it still shows this picture's file.
        const QVariant picloc = db.scalar(u"SELECT picloc FROM Locations WHERE locnum=?"_s, {locnum});
        if (picloc.isNull() || picloc.toString().isEmpty() || m_storedPicName.isEmpty()
            || core::NormalizeStoredPath(picloc.toString()) != m_storedPicName)
            return;
        db.execute(u"UPDATE Locations SET picloc='', pickey='' WHERE locnum=?"_s, {locnum});
    };
    if (saveAsRoomPic) {
        if (m_roomNum >= 0 && m_roomNum != room)
            unlinkIfOurs(m_roomNum);
        const QVariant picloc = db.scalar(u"SELECT picloc FROM Locations WHERE locnum=?"_s, {room});
        if (core::NormalizeStoredPath(picloc.toString()) != saveName || picloc.isNull())
            db.execute(u"UPDATE Locations SET picloc=?, pickey=? WHERE locnum=?"_s,
                       {saveName, u"Room"_s + n(room), room});
    } else if (m_roomNum >= 0) {
        unlinkIfOurs(m_roomNum);
    }

    const QVariantList values = {s.intDefInk, s.intDefPaper, m_picType, NormaliseDrawstring(drawstringText),
                                 saveName, room, m_pictureNumber};
    if (db.scalar(u"SELECT locnum FROM Pictures WHERE locnum=?"_s, {m_pictureNumber}).isNull())
        db.execute(u"INSERT INTO Pictures (locink, locpaper, loctype, drawstring, picname, roompicnum, locnum) "
                   u"VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                   values);
    else
        db.execute(u"UPDATE Pictures SET locink=?, locpaper=?, loctype=?, drawstring=?, picname=?, roompicnum=? "
                   u"WHERE locnum=?"_s,
                   values);
    transaction.commit();
    saved = true;
}

} // namespace orvix::picture
