#pragma once

#include <QString>

namespace orvix::text {

// The screen the mark-up printer writes on: the engine window's rich-text or
// character-set screen, an editor's preview, or a recording surface in tests.
// The printer has already applied tags, entities and its own line-break rule;
// the current text attributes are in outputState() when a piece arrives.
class TextSurface
{
public:
    virtual ~TextSurface() = default;

    // One piece of text (never a line break). `overLoneBlank`: the current
    // line holds only one blank and this piece goes in front of it (the
    // rich-text screen) or over it (the character-set screen). On the
    // rich-text screen it is set too for each further piece of the word that
    // went in front (the line then holds that word's pieces and the blank
    // last): the piece goes in front of the blank, after them.
    virtual void printPiece(const QString &piece, bool overLoneBlank) = 0;
    virtual void newLine() = 0;
    // Clears the screen (CLS); the colours to use are in outputState().
    virtual void clearScreen() = 0;
    // The character-set screen breaks lines by the pen's position in twips:
    // true when a piece of `length` characters does not fit on the line.
    virtual bool breaksBefore(int length) { return false; }
    // The text attributes changed (the glyph images are to be drawn again).
    virtual void attributesChanged() {}
};

} // namespace orvix::text
