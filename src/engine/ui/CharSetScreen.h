#pragma once

#include "EngineLayout.h"

#include <QImage>
#include <QStringList>
#include <QWidget>

namespace orvix::engine {

// The character-set screen (`txtStatus`): a picture box inside the frame
// `fraStatus` on which every character is painted from the glyph cache, one
// cell of GlyphSize + one pixel per character. Positions are kept in twips,
// as the adventure's print width counts them.
//
// The box grows upward from `ScreenBottom` once the pen comes within two
// glyph rows of its bottom, so earlier lines move up out of the frame; the
// scroll control beside it moves it by a fixed step to look back. Past
// ScrollbackLines lines the oldest line is dropped instead of growing.
class CharSetScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ScrollbackLines = 1000;

    explicit CharSetScreen(QWidget *frame);

    void setTwipsPerPixel(int x, int y);
    // The laid-out place inside the frame and the values the layout derived
    // from it (ScreenHeight, ScreenBottom, the scroll step).
    void setLaidOut(const TwipsRect &screen, int screenHeight, int screenBottom, int scrollStep);
    // The scroll control shown while the box has grown.
    void setScrollControl(QWidget *upDown) { m_scroll = upDown; }

    // ---- What the renderer asks of it ----------------------------------
    // Paints a piece at the pen (over the line's lone blank when asked).
    void printPiece(const QString &piece, bool overLoneBlank);
    // True when `length` characters do not fit on the rest of the line.
    bool breaksBefore(int length) const;
    void newLine();
    // CLS: empty, back to its laid-out height and place, in the current paper.
    void clearScreen();
    // PICTURE: -1 no picture, 1 it does not fit on the rest of the line, 0 it fits.
    int pictureFit(const QImage &picture) const;
    // Paints a picture at the pen at its own size and moves the pen past it.
    void paintPicture(const QImage &picture);

    // ---- The scroll control and typing -----------------------------------
    void scrollUp();   // shows earlier text
    void scrollDown();
    // Puts the box's bottom edge back at ScreenBottom, so the input line is in view.
    void scrollToBottom();
    // The pen one cell back (over the cursor), not before the line's start.
    void stepBack();
    // Blanks the last `cells` cells before the pen in the current paper and
    // leaves the pen at the first of them.
    void eraseBack(int cells);
    // The caret shows where the next typed key goes while input is awaited
    // and the screen has the focus: on the cell before the pen when the
    // adventure draws its own cursor cell there (as the typed keys step back
    // over it), else at the pen.
    void setCaretShown(bool shown);
    void setCaretOnCursorCell(bool onCursorCell);
    bool caretShown() const { return m_caretShown && hasFocus(); }
    // The caret's cell in the box's pixels.
    QRect caretRect() const;

    // ---- For checks ----------------------------------------------------------
    int penX() const { return m_x; }
    int penY() const { return m_y; }
    int boxTop() const { return m_top; }
    int boxHeight() const { return m_height; }
    int screenHeight() const { return m_screenHeight; }
    int screenBottom() const { return m_screenBottom; }
    int scrollStep() const { return m_step; }
    bool scrollShown() const;
    // The box's image as shown (its whole height).
    QImage boxImage() const;
    // What the box shows as text: the characters painted, line by line, since
    // the screen was last cleared (the newest lines, as many as it keeps).
    const QStringList &shownLines() const { return m_lines; }

Q_SIGNALS:
    void keyTyped(QChar key);
    void backspacePressed();
    void enterPressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int cellWidth() const;
    int lineHeight() const;
    int px(int twips) const;
    int pxY(int twips) const;
    void placeBox();
    void ensureCanvas(int heightPixels);
    void growOneLine();
    void dropTopLine();
    void setScrollShown(bool shown);
    void paintCode(const QImage &glyph, int x, int y, int side, QRgb back);
    void blit(const QImage &image, int x, int y);
    // Asks for the painting of changed cells, or of the whole box.
    void updateCells(const QRect &cells);
    void updateWholeBox();
    void fill(int x, int y, int w, int h, unsigned int rgb);
    void fillPixels(int x, int y, int w, int h, QRgb colour);
    // Puts `text` into the current line's text from cell `column` on.
    void recordCells(int column, const QString &text);

    QWidget *m_scroll = nullptr;
    QImage m_canvas;
    int m_tppX = 15;
    int m_tppY = 15;
    TwipsRect m_laidOut;
    int m_screenHeight = 0;
    int m_screenBottom = 0;
    int m_step = 0;
    int m_top = 120;
    int m_height = 0;
    int m_x = 0;
    int m_y = 0;
    bool m_grown = false;
    bool m_caretShown = false;
    bool m_wholeBoxDirty = false; // asked to be painted whole, and not painted since
    bool m_caretOnCursorCell = false;
    unsigned int m_back = 0xE6E6E6u;
    QStringList m_lines{QString()};
};

} // namespace orvix::engine
