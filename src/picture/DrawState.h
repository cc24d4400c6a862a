#pragma once

#include "core/Palette.h"

#include <QString>
#include <QStringList>

namespace orvix::picture {

// The picture being edited, as the editor holds its row.
struct EditedPicture
{
    int locnum = 0;
    QString loctype;
    int locpaper = -1; // -1: the adventure's BackColor
    int locink = -1;   // -1: the adventure's TextColor
    bool isSubroutine() const { return loctype.compare(QStringLiteral("Subroutine"), Qt::CaseInsensitive) == 0; }
};

// The state the picture editor's drawing shares: the current attributes
// (kept here while the editor is open; the window puts the program-wide ones
// back when it closes), the picture's defaults, the mask colours, the
// editor's pen, cursor line, anchor and graphics cursor (drawstring
// coordinates: x from the left, y up from the bottom row), and the
// drawstring's token list with its cursor.
struct DrawState
{
    int InkIndex = 0;
    unsigned int InkColor = core::SpectrumColor(0);
    int PaperIndex = 7;
    unsigned int PaperColor = core::SpectrumColor(7);
    int AttrBright = 0;
    int AttrFlash = 0;
    int AttrInverse = 0;
    int AttrOver = 0;

    int intDefInk = 0;
    int intDefPaper = 7;
    // The default ink of the picture or subroutine being drawn (the fills' ink 8).
    int intCurrDefInk = 0;

    unsigned int lngMaskInk = core::SpectrumColor(7);
    unsigned int lngMaskPaper = core::SpectrumColor(1);
    // The glyph of character 143, the solid block the fills paint on the mask.
    QString strSolidChar = QStringLiteral("255 255 255 255 255 255 255 255");

    int intPenX = 0;
    int intPenY = 0;
    int intLineEndX = 0;
    int intLineEndY = 0;
    int intCursorX = 0;
    int intCursorY = 0;
    int intAnchorX = 0;
    int intAnchorY = 0;
    // The colour the editor's cursor line was last drawn in, so that it is
    // taken away in the same; 0 while no editor has drawn one (the ink then).
    unsigned int cursorLineColour = 0;

    // The fill step: +1 while a fill works down (or right), -1 up (or left).
    int DecInc = 1;

    QStringList strDrawTokens;
    int intDrawSub = 0;

    EditedPicture picture;
};

} // namespace orvix::picture
