#pragma once

#include "DrawState.h"
#include "PictureBox.h"
#include "PictureData.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace orvix::picture {

// What a drawing asks of the editor window: the status label's caption, a
// chance to process window events, the enabling of the drawstring box, the
// command box and the Exit, Help and Update buttons, and the status line.
// The default does nothing, which is what headless callers want.
class DrawingHost
{
public:
    virtual ~DrawingHost() = default;
    virtual void setStatusCaption(const QString &caption) {}
    virtual void yieldToEvents() {}
    virtual void setControlsEnabled(bool enabled) {}
    virtual void showStatus() {}
};

// One span a fill has just painted on one box: a row span (x1..x2 of row y1)
// or a column span (rows y1..y2 of column x1).
struct PaintedSpan
{
    bool mask = false;
    bool vertical = false;
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    bool operator==(const PaintedSpan &) const = default;
};

// Paces the fills: told after every span painted on each box, it may wait
// (the editor waits 1 ms on its wait timer and lets the window repaint, so
// the picture grows visibly). Without a pacer the fills run at full speed.
class FillPacer
{
public:
    virtual ~FillPacer() = default;
    virtual void spanPainted(const PaintedSpan &span, int waitMs) = 0;
};

// The outcome of a drawing: ok, or the message it stopped with (already
// shown in a message box titled "Error").
struct DrawResult
{
    bool ok = true;
    QString message;
};

// The picture editor's drawing without its window: the display and mask
// boxes, the drawing state, every primitive of the stored commands, the
// pattern fills and the interpreter of drawstrings.
//
// Drawstrings that do not follow the checked form (imported ones) stop the
// drawing with a message: an unknown command, a parameter that is no number
// or is missing, a GOSUB to a missing picture or one that reaches a picture
// already being drawn.
class PictureDrawer
{
public:
    explicit PictureDrawer(PictureData &data);

    void setHost(DrawingHost *host) { m_host = host ? host : &m_noHost; }
    void setPacer(FillPacer *pacer) { m_pacer = pacer; }

    PictureBox Picture1; // the display
    PictureBox Picture2; // the mask
    DrawState state;

    // Attribute setters.
    void Ink(int c);
    void Paper(int c);
    void Bright(int b);
    void Flash(int b);
    void Inverse(int v);
    void Over(int v);

    // Primitives of the stored commands; io texts are two digits (over, inverse),
    // s the GOSUB scale (0 = none). y counts up from the bottom row.
    void DrawInk(int c);
    void DrawPaper(int c);
    void DrawBright(int b);
    void DrawFlash(int b);
    void DrawInverse(int v);
    void DrawOver(int v);
    void DrawAbsMove(int x, int y, int s);
    void DrawPlot(const QString &io, int x, int y);
    void DrawRelMove(int dx, int dy, int s);
    void DrawRPlot(const QString &strIO, int XChange, int YChange);
    void DrawLine(const QString &io, int dx, int dy, int s);
    void DrawBlock(int h, int w, int col, int row);
    // False (nothing drawn) when the character has no glyph.
    bool DrawText(const QString &io, int set, int charnum, int col, int row);
    void DrawClear();
    void SpecXYCharacter(PictureBox &box, int c, int r, const QString &Vals, bool mask);
    bool CheckThePoint(const PictureBox &PBox, int XPos, int YPos, unsigned int PColor) const;
    static int ScaleCalc(int v, int s);

    // The fills from a start point (column, row from the top) with a pattern text.
    // The typed commands hide the cursor mark before and show it after
    // (cursorMark true); the drawstring's fills leave it alone.
    void DoShade(int XPos, int YPos, const QString &Char, bool cursorMark = true);
    void DoKShade(int XPos, int YPos, const QString &Char, bool BShade, bool cursorMark = true);
    void DoKFill(int XPos, int YPos, const QString &Char, bool cursorMark = true);

    // Fill building blocks.
    void PartOfXYChar(PictureBox &Pic, const QString &Vals, int StartX, int StartY, int EndX, int EndY, bool PB);
    void DrawHLine(PictureBox &PBox, int StartX, int StartY, int EndX, int EndY, const QString &Char, bool PB);
    void DrawVLine(PictureBox &PBox, int StartX, int StartY, int EndX, int EndY, const QString &Char, bool PB);
    bool CheckForLine(int XPos, int YPos) const;
    // The last point from (x, Y) stepping by (dx, dy) before a line: the
    // column for a sideways step, the row for an upward or downward one.
    int LastBeforeLine(int x, int Y, int dx, int dy) const;
    int FindRight(int x, int Y) const;
    int FindLeft(int x, int Y) const;
    int FindTop(int x, int Y) const;
    int FindBottom(int x, int Y) const;

    // Draws tokens 0 to EndPos (9999: all) of `Commands`. PGoSub 0 draws the
    // edited picture from a cleared surface; any other value draws over what
    // is there. Refused while another drawing runs (a fill lets window events in).
    DrawResult CommDraw(const QString &Commands, int PGoSub, int PScale, int EndPos, const QString &Where);
    // Runs the command at the drawstring cursor (state.intDrawSub) and moves
    // the cursor past it. At the last token it shows "You are at the END of
    // the drawstring." and does nothing else.
    DrawResult CommNext();

    bool isBusy() const { return m_depth > 0; }

    // While it lives, the display draws as a drawstring's command draws it:
    // solid, by copy, or by exclusive-or while OVER is on. Typed commands
    // draw under it, so what appears at Enter is what a redraw shows; the
    // display goes back to its cursor-line drawing afterwards.
    class CommandDrawing
    {
    public:
        explicit CommandDrawing(PictureDrawer &drawer);
        ~CommandDrawing();
        CommandDrawing(const CommandDrawing &) = delete;
        CommandDrawing &operator=(const CommandDrawing &) = delete;

    private:
        PictureBox &m_box;
        PictureBox::DrawMode m_mode;
        PictureBox::LineStyle m_style;
    };
    // How deep GOSUBs may nest before the drawing stops.
    static constexpr int MaxGoSubDepth = 64;

private:
    // The fill primitives and GOSUB of the stored commands; they stop the
    // drawing (DrawStop) when a glyph or a subroutine is missing, so only the
    // interpreter, which catches that, calls them.
    void DrawShade(const QString &P1, int P2, int P3, int P4, int PScale);
    void DrawFill(int P1, int P2, int PScale);
    void DrawKShade(const QString &P1, int P2, int P3, int P4, int PScale);
    void DrawBShade(const QString &P1, int P2, int P3, int P4, int PScale);
    void DrawKFill(int P1, int P2, int PScale);
    void DrawGoSub(const QString &p1, int pic);

    struct BusyGuard;
    struct Pattern
    {
        std::array<int, 8> rows{};
    };
    static Pattern parsePattern(const QString &text);
    void paintCellPart(PictureBox &box, const Pattern &pattern, int x1, int y1, int x2, int y2, bool mask);
    void paintRowSpan(PictureBox &box, const Pattern &pattern, int x1, int x2, int y, bool mask);
    void paintColumnSpan(PictureBox &box, const Pattern &pattern, int x, int y1, int y2, bool mask);

    void applyIo(const QString &io);
    void wrap(int &dx, int &dy) const;
    struct FillStart
    {
        int column;
        int row;
    };
    FillStart fillStart(int dx, int dy, int scale);
    void fillOffsets(int &dx, int &dy, int scale) const;
    void anchorOnStart(const FillStart &start);
    void restorePens(int column, int row);
    QString glyphOrStop(int charnum);

    void hideCursorMark();
    unsigned int cursorLineColour() const;
    void showCursorMark(PictureBox::DrawMode mode);
    void status(const QString &caption);

    // One-way scans (rows or columns) and KFILL's two-way row scan, on an
    // explicit stack in the order of the recursive description.
    void scanOneWay(bool vertical, int pos, int from, int to, int dir, const Pattern &pattern);
    // Paints the run at `pos` and spreads from it both ways, as every fill does.
    void spreadBothWays(bool vertical, int pos, int from, int to, const Pattern &pattern);
    void scanBothWays(int l, int r, int y, int dir, const Pattern &pattern);
    void paintRun(bool vertical, int pos, int lo, int hi, const Pattern &pattern);

    void drawTokens(const QString &commands, int pGoSub, int pScale, int endPos);
    void runCommand(const CommandRow &row, const QStringList &params, int pScale);
    void finishDrawing(bool showStatus);
    void report(const QString &message);

    PictureData &m_data;
    DrawingHost m_noHost;
    DrawingHost *m_host = &m_noHost;
    FillPacer *m_pacer = nullptr;
    Pattern m_solid;
    int m_depth = 0;
    std::vector<int> m_goSubChain;
};

// Raised inside a drawing to stop it with a message; CommDraw and CommNext
// catch it and report. It never leaves the library.
struct DrawStop
{
    QString message;
};

} // namespace orvix::picture
