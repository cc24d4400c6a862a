// Drawing a drawstring: CommDraw for all of it or its tokens up to one,
// CommNext for the command at the drawstring cursor, and GOSUB.
#include "PictureDrawer.h"

#include "Drawstring.h"

#include "core/Error.h"
#include "core/PromptService.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::picture {

namespace {
// Turns surface rows, counted from the top, into the drawing's y, counted from the bottom, and
// back: row 175 is y 0.
constexpr int LastRow = PictureBox::Height - 1;
// As an end position this stands for the whole drawstring; drawTokens swaps it for a real token
// index.
constexpr int AllTokens = 9999;

// The values are matched against conum of the command's table row, so they must agree with the
// stored command numbers.
enum Command {
    AbsMove = 301, Plot = 302, RelMove = 303, Line = 304, Fill = 305, Shade = 306, Text = 307, Block = 308,
    InkCommand = 309, PaperCommand = 310, BrightCommand = 311, FlashCommand = 313, GoSub = 315,
    KShade = 327, RPlot = 328, KFill = 329, BShade = 330,
};

// The parameters of one command as numbers; a missing or non-numeric one
// stops the drawing.
class Params
{
public:
    Params(const QString &command, const QStringList &texts)
        : m_command(command)
        , m_texts(texts)
    {
    }
    // Parameters count from 1. Asking past the end of the list stops the drawing with the same
    // message as a non-numeric one.
    const QString &text(int n) const
    {
        if (n > m_texts.size())
            stop();
        return m_texts.at(n - 1);
    }
    int value(int n) const
    {
        const DrawNumber number = ParseDrawNumber(text(n));
        if (!number.ok())
            stop();
        return number.value;
    }
    QString io(int n) const { return IoText(value(n)); }

private:
    [[noreturn]] void stop() const
    {
        throw DrawStop{u"Non-numeric parameter for "_s + m_command + u" command"_s};
    }
    QString m_command;
    QStringList m_texts;
};
} // namespace

void PictureDrawer::report(const QString &message)
{
    core::prompts().message(message, u"Error"_s, core::PromptButtons::Ok);
}

// Runs a drawing from start to finish and turns a stop or a database error into a failed result,
// which is also reported to the user. While m_depth is raised, a second CommDraw or CommNext is
// refused; that matters because status() yields to window events in the middle of a drawing.
DrawResult PictureDrawer::CommDraw(const QString &Commands, int PGoSub, int PScale, int EndPos, const QString &Where)
{
    Q_UNUSED(Where);
    if (isBusy())
        return DrawResult{false, u"A drawing is in progress."_s};
    ++m_depth;
    m_data.beginDrawing();
    // The edited picture counts as being drawn, so a subroutine reaching it again stops.
    m_goSubChain.assign(1, state.picture.locnum);
    DrawResult result;
    try {
        drawTokens(Commands, PGoSub, PScale, EndPos);
    } catch (const DrawStop &stop) {
        result = DrawResult{false, stop.message};
    } catch (const core::OrvixError &error) {
        // The database could not be read: the drawing stops as for a faulty drawstring.
        result = DrawResult{false, error.message()};
    }
    // Also reached after a failed drawing, so the controls come back on and the recorded pen
    // matches what was drawn up to the stop.
    if (PGoSub == 0)
        finishDrawing(true);
    // The drawing stops counting as busy before the message is shown.
    --m_depth;
    if (!result.ok)
        report(result.message);
    return result;
}

void PictureDrawer::drawTokens(const QString &commands, int pGoSub, int pScale, int endPos)
{
    status(u"Drawing....."_s);
    if (pGoSub == 0)
        m_host->setControlsEnabled(false);
    const QString normalised = NormaliseDrawstring(commands);
    if (endPos == AllTokens)
        endPos = int(normalised.count(u' '));
    // A subroutine skips this, so it draws over its caller's picture and goes on with the ink and
    // paper in force there.
    if (pGoSub == 0) {
        DrawClear();
        DrawPaper(state.intDefPaper);
        DrawInk(state.intDefInk);
    }
    // finishDrawing leaves Picture1 in exclusive-or mode with dotted lines for the cursor, so a
    // drawing has to set its own modes first.
    DrawOver(0);
    Picture1.setLineStyle(PictureBox::LineStyle::Solid);
    Picture1.setDrawMode(PictureBox::DrawMode::Copy);

    const QStringList tokens = DrawstringTokens(normalised);
    // The end is a token index and is inclusive. A command standing at or before it still takes
    // its parameters from beyond it: with end 3, a two-parameter command at token 3 reads tokens 4
    // and 5.
    const int last = std::min(endPos, int(tokens.size()) - 1);
    int i = 0;
    while (i <= last) {
        const QString &token = tokens.at(i);
        const std::optional<CommandRow> row = m_data.command(token);
        if (!row)
            throw DrawStop{u"Invalid command: "_s + token};
        // A negative count in the table is taken as zero, so the index cannot move backwards.
        const int k = std::max(0, row->codrwparam);
        // A sixth or later parameter is passed over unread.
        const QStringList params = tokens.mid(i + 1, std::min(k, 5));
        // Skips the full parameter count, even where fewer were read; the increment below then
        // steps past the command itself. A command at 4 with three parameters leads on to token 8.
        i += k;
        runCommand(*row, params, pScale);
        ++i;
    }
}

// The parameters are converted before the drawing method is entered, so a bad one stops the
// drawing with nothing of that command painted.
void PictureDrawer::runCommand(const CommandRow &row, const QStringList &texts, int pScale)
{
    const Params p(row.coname, texts);
    switch (row.conum) {
    case AbsMove: DrawAbsMove(p.value(1), p.value(2), pScale); break;
    case Plot: DrawPlot(p.io(1), p.value(2), p.value(3)); break;
    case RelMove: DrawRelMove(p.value(1), p.value(2), pScale); break;
    case Line: DrawLine(p.io(1), p.value(2), p.value(3), pScale); break;
    case Fill: DrawFill(p.value(1), p.value(2), pScale); break;
    case Shade: DrawShade(p.io(1), p.value(2), p.value(3), p.value(4), pScale); break;
    case Text: DrawText(p.io(1), p.value(2), p.value(3), p.value(4), p.value(5)); break;
    case Block: DrawBlock(p.value(1), p.value(2), p.value(3), p.value(4)); break;
    case InkCommand: DrawInk(p.value(1)); break;
    case PaperCommand: DrawPaper(p.value(1)); break;
    case BrightCommand: DrawBright(p.value(1)); break;
    case FlashCommand: DrawFlash(p.value(1)); break;
    case GoSub: {
        const QString scale = p.text(1);
        const int pic = p.value(2);
        // DrawGoSub switches the default ink to the called picture's. It is put back on both the
        // normal and the failing path, so the caller's later ink-8 painting uses its own default
        // again.
        const int saved = state.intCurrDefInk;
        try {
            DrawGoSub(scale, pic);
        } catch (...) {
            state.intCurrDefInk = saved;
            throw;
        }
        state.intCurrDefInk = saved;
        break;
    }
    case KShade: DrawKShade(p.io(1), p.value(2), p.value(3), p.value(4), pScale); break;
    case RPlot: DrawRPlot(p.io(1), p.value(2), p.value(3)); break;
    case KFill: DrawKFill(p.value(1), p.value(2), pScale); break;
    case BShade: DrawBShade(p.io(1), p.value(2), p.value(3), p.value(4), pScale); break;
    default: break; // END and the typed editor commands draw nothing
    }
}

// Draws another picture's whole drawstring in place. The scale given here replaces the caller's
// and is not multiplied with it.
void PictureDrawer::DrawGoSub(const QString &p1, int pic)
{
    const DrawNumber scale = ParseDrawNumber(ScaleText(p1));
    if (!scale.ok())
        throw DrawStop{u"Non-numeric parameter for GOSUB command"_s};
    // The chain holds just the pictures now open, so calling one picture twice in a row is
    // allowed. If 10 calls 20 and 20 calls 10, the chain is 10, 20 and the second call to 10
    // stops.
    if (std::find(m_goSubChain.begin(), m_goSubChain.end(), pic) != m_goSubChain.end())
        throw DrawStop{u"Picture "_s + QString::number(pic)
                       + u" calls itself through GOSUB; the drawing stops there."_s};
    // The chain also counts the outermost picture, so exactly MaxGoSubDepth nested calls are let
    // through.
    if (int(m_goSubChain.size()) > MaxGoSubDepth)
        throw DrawStop{u"GOSUBs are nested more than "_s + QString::number(MaxGoSubDepth)
                       + u" deep; the drawing stops there."_s};
    const std::optional<PictureRow> row = m_data.picture(pic);
    if (!row)
        throw DrawStop{QString::number(pic) + u" is an invalid location"_s};
    state.intCurrDefInk = row->locink;
    m_goSubChain.push_back(pic);
    ++m_depth;
    // Undoes the push and the depth count on leaving, also when a stop passes through; otherwise
    // the picture would still count as open.
    struct Leave
    {
        PictureDrawer &drawer;
        ~Leave()
        {
            drawer.m_goSubChain.pop_back();
            --drawer.m_depth;
        }
    } leave{*this};
    drawTokens(row->drawstring, 1, scale.value, AllTokens);
}

// Runs one command of the stored tokens, unscaled, and leaves the cursor on the next one. A GOSUB
// counts as one command and draws its whole subroutine.
DrawResult PictureDrawer::CommNext()
{
    if (isBusy())
        return DrawResult{false, u"A drawing is in progress."_s};
    const QStringList &tokens = state.strDrawTokens;
    // The last token counts as the end and is not run: with five tokens, cursor 4 already reports
    // the end. An empty list ends here too, so the lookup below has a token to read.
    if (state.intDrawSub >= int(tokens.size()) - 1) {
        const QString message = u"You are at the END of the drawstring."_s;
        report(message);
        return DrawResult{false, message};
    }
    ++m_depth;
    m_host->setControlsEnabled(false);
    Picture1.setLineStyle(PictureBox::LineStyle::Solid);
    Picture1.setDrawMode(PictureBox::DrawMode::Copy);
    m_data.beginDrawing();
    m_goSubChain.assign(1, state.picture.locnum);
    DrawResult result;
    try {
        const QString token = tokens.at(state.intDrawSub);
        const std::optional<CommandRow> row = m_data.command(token);
        if (!row)
            throw DrawStop{u"Invalid command: "_s + token};
        const int k = std::max(0, row->codrwparam);
        const QStringList params = tokens.mid(state.intDrawSub + 1, std::min(k, 5));
        // The cursor moves on before the command runs, so one that fails is passed over by the
        // next call. An unknown command has thrown by now and keeps the cursor on itself.
        state.intDrawSub += k + 1;
        runCommand(*row, params, 0);
    } catch (const DrawStop &stop) {
        result = DrawResult{false, stop.message};
    } catch (const core::OrvixError &error) {
        result = DrawResult{false, error.message()};
    }
    finishDrawing(false);
    --m_depth;
    if (!result.ok)
        report(result.message);
    return result;
}

// Hands the surface back to the editor. Picture1's pen becomes the common position for the mask's
// pen, the line end, the anchor and the cursor.
void PictureDrawer::finishDrawing(bool showStatus)
{
    m_host->setControlsEnabled(true);
    Picture2.setPen(Picture1.penX(), Picture1.penY());
    const int x = Picture1.penX();
    const int y = LastRow - Picture1.penY();
    state.intPenX = x;
    state.intPenY = y;
    // With the line end on the pen the cursor line has no length, so the editor's first
    // exclusive-or erase changes no pixel.
    state.intLineEndX = x;
    state.intLineEndY = y;
    state.intAnchorX = x;
    state.intAnchorY = y;
    state.intCursorX = x;
    state.intCursorY = y;
    if (showStatus)
        m_host->showStatus();
    // Between commands the editor draws and erases its cursor line this way.
    Picture1.setDrawMode(PictureBox::DrawMode::Xor);
    Picture1.setLineStyle(PictureBox::LineStyle::Dotted);
}

} // namespace orvix::picture
