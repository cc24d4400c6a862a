// The picture editor's command line: the typed command's checks and the
// route from its command number to its handler.
#include "PictureEditor.h"
#include "PictureEditorNumbers.h"

#include "picture/Drawstring.h"

#include "core/CoreState.h"
#include "core/Palette.h"
#include "core/PromptService.h"
#include "core/Routines.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::picture {

using namespace editing;

namespace {

// Matched against conum of the command's database row. validateCommand lets any number from 301 to
// 399 through, so a row whose number is not listed here passes its checks and then falls to the
// default case of route.
enum Command {
    AbsMove = 301, Plot = 302, RelMove = 303, Line = 304, Fill = 305, Shade = 306, Text = 307, Block = 308,
    InkCommand = 309, PaperCommand = 310, BrightCommand = 311, InverseCommand = 312, FlashCommand = 313,
    OverCommand = 314, GoSub = 315, Start = 316, Next = 317, Prev = 318, Delete = 319, DelNext = 320,
    Grid = 321, Clear = 322, DefInk = 323, DefPaper = 324, End = 325, ReDraw = 326, KShade = 327,
    RPlot = 328, KFill = 329, BShade = 330,
};

} // namespace

// The pattern admits at most six digits, so toInt cannot overflow before the 16-bit range is
// tested: "+12" gives 12, "40000" matches the pattern but fails the range, and "1.5" or an empty
// field fails the pattern.
std::optional<int> editing::wholeNumber(const QString &text)
{
    static const QRegularExpression digits(u"^[+-]?\\d{1,6}$"_s);
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    const int v = text.toInt();
    if (v < -32768 || v > 32767)
        return std::nullopt;
    return v;
}

// ---- the typed line ------------------------------------------------------

QString PictureEditor::typedRefusal(const QString &code, int v, const QString &name, int p1)
{
    // An empty result means the value is accepted. A code that none of these tests names accepts
    // any whole number.
    if (code == u"BO")
        return v == 0 || v == 1 ? QString() : name + u" must have a value of 0 or 1"_s;
    // Here p1 is the character set, so this code only makes sense on a second parameter, after the
    // first has been stored. The three tests run from general to narrow, so the message names the
    // first thing that is wrong.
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
    // Inside a subroutine only scale 0 passes; elsewhere 0 to 7 do.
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

// The checks run from the name through the parameter count to the values, and nothing is drawn or
// stored until all have passed. An empty line counts as valid, so leaving an empty box is never
// refused.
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
    // The commands of the adventure's type alone, as its exports carry them.
    const QString type = core::coreState().AdventureType;
    if (!row->offeredIn(type)) {
        message(CommandNotOffered(name, type));
        return false;
    }
    static const QStringList rplotAllowed = {u"BRIGHT"_s, u"FLASH"_s, u"INK"_s, u"INVERSE"_s,
                                             u"OVER"_s,   u"PAPER"_s, u"RPLOT"_s};
    // RPLOT itself is on the list because typing it again is what switches the mode off.
    if (m_rplot && !rplotAllowed.contains(name)) {
        message(u"RPLOT is on. "_s + name + u" is not allowed during RPLOT"_s);
        return false;
    }
    // The line is already trimmed and compressed, so its blanks equal its parameters: "SHADE 3 5"
    // has two.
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
    // p1 is stored before the second value is checked, because a character is looked up in the set
    // given first. Parameters the command does not have stay 0.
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
    // While the handler runs, busy() is true, so a line entered through the events a fill lets in
    // is turned away at the top of this method.
    ++m_running;
    route(*row, p1, p2, refused);
    --m_running;
    // Only END and a cancelled DEFINK or DEFPAPER set this. A handler that merely shows a message,
    // such as BLOCK without cells, still counts as run, and its line is cleared.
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
        // Two different shades are merged by OR, row by row over eight rows: 170 and 85 give 255.
        // Equal shades need no merging.
        if (p1 != p2) {
            QStringList rows;
            for (int r = 0; r < 8; ++r)
                rows << n(core::GetField(r, u" "_s, *g1).toInt() | core::GetField(r, u" "_s, *g2).toInt());
            pattern = rows.join(u' ');
        }
        // Both shades, each 0 to 15, are packed into one stored number: p1 = 3 and p2 = 5 give 5 *
        // 16 + 3 = 83.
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
        // The command toggles, and the attribute is read again after the change, so the drawstring
        // records the new state.
        m_drawer.Bright(s.AttrBright == 0 ? 1 : 0);
        addToDrawstring(u"BRIGHT "_s + n(s.AttrBright));
        break;
    case FlashCommand:
        m_drawer.Flash(s.AttrFlash == 0 ? 1 : 0);
        addToDrawstring(u"FLASH "_s + n(s.AttrFlash));
        break;
    // Unlike BRIGHT and FLASH, this toggle and OVER add no text of their own to the drawstring.
    case InverseCommand: m_drawer.Inverse(s.AttrInverse == 0 ? 1 : 0); break;
    case OverCommand:
        // The display stays in its cursor-line drawing; the commands typed
        // next draw by exclusive-or while OVER is on.
        m_drawer.Over(s.AttrOver == 0 ? 1 : 0);
        break;
    case GoSub: {
        // CommGoSub puts the subroutine's own ink in intCurrDefInk; the picture's value must be
        // back before the next command.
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
        // With END as the first token and the cursor at 0 there is no drawing to repeat, so no
        // question is asked.
        if (s.strDrawTokens.value(0) != u"END"_s || s.intDrawSub != 0) {
            const QString text = (ink ? u"Changing The default Ink at this time will cause "_s
                                      : u"Changing The default Paper at this time will cause "_s)
                                 + u"a ReDraw"_s;
            if (core::prompts().message(text, u"Warning"_s, core::PromptButtons::OkCancel, core::PromptIcon::Warning)
                == core::PromptAnswer::Cancel) {
                // Cancel leaves before CommDefColour, so the default colours and the picture type
                // are unchanged.
                refused = true;
                return;
            }
        }
        CommDefColour(ink, p1);
        // Drawn afresh in the new colours, as REDRAW would draw it: the
        // canvas, and the ink and paper the next commands draw in, change at
        // once, also on a picture with nothing drawn yet.
        redrawToCursor();
        break;
    }
    case End:
        message(u"END is not allowed as a command"_s);
        // END is the closing token that CLEAR leaves behind and DELNEXT stops short of, so it is
        // not typed as a command.
        refused = true;
        return;
    case ReDraw:
        m_drawer.CommDraw(drawstringText, 0, 0, AllTokens, u"redraw"_s);
        // After a full redraw the cursor stands on the last token: "INK 2 END" has three, giving
        // index 2. The max keeps an empty list at 0 instead of -1.
        s.intDrawSub = std::max(0, int(s.strDrawTokens.size()) - 1);
        break;
    case KShade:
    case BShade:
        // Both commands share this path: the kind selects the fill, and coname puts the right name
        // in the stored text. The shade number is stored as typed, not packed as for SHADE.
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

} // namespace orvix::picture
