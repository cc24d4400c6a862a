/*
 * Paints text cells and pictures into an off-screen image and shows that image as a box that
 * slides inside its parent frame. The pen, the box's top and its height are kept in twips and
 * become pixels only when something is painted or placed. Printing changes the image and the
 * recorded text, then asks for a repaint; the paint event copies the image and draws the caret on
 * top. Line breaks make the box taller while its bottom edge stays put, until the scrollback limit
 * makes the content shift up instead. The twips per pixel have to be set before the layout,
 * because placing the box already converts with them.
 */
#include "CharSetScreen.h"

#include "text/TextOutput.h"

#include "core/CoreState.h"
#include "core/Cp1252.h"
#include "core/graphics/CharacterDrawing.h"
#include "core/graphics/GlyphStore.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QWheelEvent>

#include <algorithm>
#include <cstring>

namespace orvix::engine {

namespace {

// Rounds down for negative values too, where plain division would round towards zero: -20 by 15
// gives -((20 + 14) / 15) = -2, not -1. The box's top turns negative as it grows, so it needs
// this.
int floorDiv(int value, int by)
{
    by = std::max(1, by);
    return value >= 0 ? value / by : -((-value + by - 1) / by);
}

} // namespace

CharSetScreen::CharSetScreen(QWidget *frame) : QWidget(frame)
{
    setObjectName(QStringLiteral("txtStatus"));
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer erases the background first, so paintEvent has to cover every pixel of the area
    // it is given.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CharSetScreen::setTwipsPerPixel(int x, int y)
{
    m_tppX = std::max(1, x);
    m_tppY = std::max(1, y);
}

int CharSetScreen::cellWidth() const
{
    // The gap is one pixel expressed in twips: a glyph of 120 twips at 15 twips a pixel makes a
    // cell of 135 twips, 9 pixels.
    return core::coreState().GlyphSize + m_tppX;
}

int CharSetScreen::lineHeight() const
{
    return core::coreState().GlyphSize + m_tppY;
}

int CharSetScreen::px(int twips) const
{
    return floorDiv(twips, m_tppX);
}

int CharSetScreen::pxY(int twips) const
{
    return floorDiv(twips, m_tppY);
}

void CharSetScreen::setLaidOut(const TwipsRect &screen, int screenHeight, int screenBottom, int scrollStep)
{
    m_laidOut = screen;
    m_screenHeight = screenHeight;
    m_screenBottom = screenBottom;
    m_step = scrollStep;
    // A box that has grown keeps its height through a new layout, so the earlier lines in it are
    // not cut off.
    m_height = m_grown ? std::max(m_height, screenHeight) : screenHeight;
    // A smaller screen keeps the line being written in view.
    if (m_y + 2 * lineHeight() > m_height && m_height > 0) {
        // Room for the pen's line and one more: with a pen at 2700 and lines of 135, a height of
        // 2900 becomes 2970.
        m_height = m_y + 2 * lineHeight();
        m_grown = true;
        setScrollShown(true);
    }
    placeBox();
}

void CharSetScreen::placeBox()
{
    // The bottom edge is the fixed one: with a bottom of 3000 and a height of 3135 the top is
    // -135. This also ends any looking back, as the box returns to its lowest place.
    m_top = m_screenBottom - m_height;
    ensureCanvas(pxY(m_height));
    setGeometry(px(m_laidOut.left), pxY(m_top), px(m_laidOut.width), pxY(m_height));
    updateWholeBox();
}

void CharSetScreen::ensureCanvas(int heightPixels)
{
    const int width = std::max(1, px(m_laidOut.width));
    heightPixels = std::max(1, heightPixels);
    if (!m_canvas.isNull() && m_canvas.width() == width && m_canvas.height() >= heightPixels)
        return;
    // Doubling leaves spare rows, so growing line by line does not copy the image each time: 400
    // rows that must become 409 turn into 800. The cap of 32768 limits only the spare rows, never
    // the height asked for.
    const int capacity =
        m_canvas.isNull() ? heightPixels : std::max(heightPixels, std::min(2 * m_canvas.height(), 1 << 15));
    QImage grown(width, std::max(capacity, heightPixels), QImage::Format_RGB32);
    grown.fill(core::ToQColor(m_back));
    if (!m_canvas.isNull()) {
        QPainter p(&grown);
        p.drawImage(0, 0, m_canvas);
    }
    m_canvas = std::move(grown);
}

void CharSetScreen::fill(int x, int y, int w, int h, unsigned int rgb)
{
    fillPixels(x, y, w, h, core::ToQColor(rgb).rgb());
}

void CharSetScreen::fillPixels(int x, int y, int w, int h, QRgb colour)
{
    // Clipping keeps the raw writes below inside the image. A null canvas has an empty rectangle,
    // so nothing is written before the first layout.
    const QRect area = QRect(x, y, w, h).intersected(m_canvas.rect());
    if (area.isEmpty())
        return;
    // One detach for the whole area, not one a row.
    uchar *bits = m_canvas.bits();
    const qsizetype stride = m_canvas.bytesPerLine();
    for (int row = area.top(); row <= area.bottom(); ++row) {
        auto *line = reinterpret_cast<QRgb *>(bits + row * stride);
        // QRect::right() is the last column inside the area, hence the + 1 for the end of the
        // range.
        std::fill(line + area.left(), line + area.right() + 1, colour);
    }
}

void CharSetScreen::blit(const QImage &image, int x, int y)
{
    // Glyphs come in the canvas's format: they are copied row by row as they are.
    if (image.format() != QImage::Format_RGB32) {
        // The converted image has the canvas's format, so this calls itself just once. Callers
        // turn null images away first, since those would never get that format.
        blit(image.convertToFormat(QImage::Format_RGB32), x, y);
        return;
    }
    const QImage &source = image;
    const QRect area = QRect(x, y, source.width(), source.height()).intersected(m_canvas.rect());
    if (area.isEmpty())
        return;
    uchar *bits = m_canvas.bits();
    const qsizetype stride = m_canvas.bytesPerLine();
    for (int row = area.top(); row <= area.bottom(); ++row) {
        // Skips what was clipped at the top and left: an image at x = -3 is read from its column 3
        // on.
        const auto *from = reinterpret_cast<const QRgb *>(source.constScanLine(row - y)) + (area.left() - x);
        auto *to = reinterpret_cast<QRgb *>(bits + row * stride) + area.left();
        std::memcpy(to, from, size_t(area.width()) * sizeof(QRgb));
    }
}

// One character cell: the glyph, and with glyphs above 100 twips the
// one-pixel gap of the cell in the glyph's own paper (`back`), so inverse
// and paper runs show no seams. A code without a glyph is a blank cell.
void CharSetScreen::paintCode(const QImage &glyph, int x, int y, int side, QRgb back)
{
    const bool covers = !glyph.isNull() && glyph.width() >= side && glyph.height() >= side;
    if (core::coreState().GlyphSize > 100) {
        // Only the gap the glyph leaves: its right column and bottom row.
        if (covers) {
            // The right strip is one pixel taller than the glyph and so takes the corner; the
            // bottom strip stops short of it.
            fillPixels(x + side, y, 1, side + 1, back);
            fillPixels(x, y + side, side, 1, back);
        } else {
            fillPixels(x, y, side + 1, side + 1, back);
        }
    }
    if (glyph.isNull())
        fillPixels(x, y, side, side, back);
    else
        blit(glyph, x, y);
}

void CharSetScreen::printPiece(const QString &piece, bool overLoneBlank)
{
    // Without glyphs the pen stays where it is and no text is recorded either.
    if (core::CharacterHost().LoadedGlyphCount == 0)
        return;
    const bool caret = caretShown();
    if (caret)
        update(caretRect()); // the caret moves with the pen: its old cell is painted again
    if (overLoneBlank)
        m_x = 0;
    const int startX = px(m_x);
    const int y = pxY(m_y);
    // Must come before the loop, which moves the pen the column is worked out from.
    recordCells(m_x / std::max(1, cellWidth()), piece);
    // The cell's side, the colours and the images they are drawn in: once a piece.
    const int side = core::GlyphPixels();
    const core::CoreState &s = core::coreState();
    const QRgb back = core::ToQColor(s.AttrInverse != 0 ? s.InkColor : s.PaperColor).rgb();
    core::GlyphStore::CurrentGlyphs glyphs = core::CharacterHost().currentGlyphs(side);
    for (const QChar ch : piece) {
        // Each cell's place is converted from twips afresh, so rounding does not add up along the
        // line.
        paintCode(glyphs.at(core::ansiCode(ch)), px(m_x), y, side, back);
        m_x += cellWidth();
    }
    updateCells(QRect(startX, y, px(m_x) - startX + 1, side + 1));
    if (caret)
        update(caretRect());
}

void CharSetScreen::updateCells(const QRect &cells)
{
    // While the whole box waits to be painted, a word's cells are in it already.
    if (!m_wholeBoxDirty)
        update(cells);
}

void CharSetScreen::updateWholeBox()
{
    // Set only when Qt will really deliver a paint event. A hidden box gets none, and a flag left
    // standing would make updateCells drop later repaints.
    m_wholeBoxDirty = isVisible() && updatesEnabled();
    update();
}

bool CharSetScreen::breaksBefore(int length) const
{
    // Text that ends exactly at the print width still fits: 10 cells of 135 from the line's start
    // do not break at 1350.
    return m_x + length * cellWidth() > text::outputState().PrintWidth;
}

void CharSetScreen::newLine()
{
    if (caretShown())
        update(caretRect());
    m_x = 0;
    m_y += lineHeight();
    m_lines.append(QString());
    if (m_lines.size() > ScrollbackLines)
        m_lines.removeFirst();
    // With glyphs of 120 twips and a height of 3000, the box grows once the pen reaches 2760.
    if (m_height - 2 * core::coreState().GlyphSize <= m_y) {
        if (m_height + lineHeight() > m_screenHeight + ScrollbackLines * lineHeight())
            dropTopLine();
        else
            growOneLine();
        setScrollShown(true);
    } else {
        setScrollShown(false);
    }
}

void CharSetScreen::growOneLine()
{
    // The pen has just gone down by the same amount, so its distance from the fixed bottom edge is
    // unchanged.
    m_height += lineHeight();
    m_grown = true;
    placeBox();
}

void CharSetScreen::dropTopLine()
{
    // The difference of two converted positions, not the converted line height, which may be a
    // pixel less: at 15 twips a pixel, 1040 and 910 give 69 - 60 = 9, while 130 alone gives 8.
    const int shift = pxY(m_y) - pxY(m_y - lineHeight());
    const int rows = pxY(m_height);
    // Goes from the top down, so each row is read before it is overwritten.
    for (int row = 0; row + shift < rows && row + shift < m_canvas.height(); ++row)
        std::memcpy(m_canvas.scanLine(row), m_canvas.constScanLine(row + shift), size_t(m_canvas.bytesPerLine()));
    fill(0, rows - shift, m_canvas.width(), shift, m_back);
    m_y -= lineHeight();
    m_top = m_screenBottom - m_height;
    placeBox();
}

void CharSetScreen::clearScreen()
{
    // Has to be taken before the canvas is filled or made anew, as both use this colour.
    m_back = text::outputState().PictureBackColor;
    m_x = 0;
    m_y = 0;
    m_lines = {QString()};
    m_grown = false;
    m_height = m_screenHeight;
    // A canvas near the screen's size is painted over, not made anew: a
    // fresh one at every clear costs an allocation of megabytes a location.
    if (!m_canvas.isNull() && m_canvas.height() <= 2 * std::max(1, pxY(m_height)))
        m_canvas.fill(core::ToQColor(m_back));
    else
        m_canvas = QImage();
    placeBox();
    setScrollShown(false);
}

int CharSetScreen::pictureFit(const QImage &picture) const
{
    if (picture.isNull())
        return -1;
    // Unlike text in breaksBefore, a picture that ends exactly at the print width counts as not
    // fitting.
    return m_x + picture.width() * m_tppX >= text::outputState().PrintWidth ? 1 : 0;
}

void CharSetScreen::paintPicture(const QImage &picture)
{
    if (picture.isNull())
        return;
    blit(picture, px(m_x), pxY(m_y));
    update(QRect(px(m_x), pxY(m_y), picture.width(), picture.height()));
    // Only the column advances, with a gap of one pixel; the line stays, and the picture leaves no
    // trace in the recorded text.
    m_x += picture.width() * m_tppX + m_tppX;
}

void CharSetScreen::scrollUp()
{
    // Earlier text appears as the box moves down, at most until its top meets the top of the
    // laid-out place. Only the widget moves; the canvas is left alone.
    m_top = std::min(m_top + m_step, m_laidOut.top);
    move(px(m_laidOut.left), pxY(m_top));
}

void CharSetScreen::scrollDown()
{
    // Stops where the bottom edge is back at the screen's bottom: 3000 with a height of 4350 gives
    // -1350.
    m_top = std::max(m_top - m_step, m_screenBottom - m_height);
    move(px(m_laidOut.left), pxY(m_top));
}

void CharSetScreen::scrollToBottom()
{
    if (m_top == m_screenBottom - m_height)
        return;
    m_top = m_screenBottom - m_height;
    move(px(m_laidOut.left), pxY(m_top));
}

void CharSetScreen::stepBack()
{
    if (caretShown())
        update(caretRect());
    m_x = std::max(0, m_x - cellWidth());
}

void CharSetScreen::eraseBack(int cells)
{
    const core::CoreState &s = core::coreState();
    const unsigned int back = s.AttrInverse != 0 ? s.InkColor : s.PaperColor;
    if (caretShown())
        update(caretRect());
    const int to = m_x;
    m_x = std::max(0, m_x - cells * cellWidth());
    const int cell = std::max(1, cellWidth());
    // Counted from the two pen positions, not from `cells`, since the pen may have stopped at the
    // line's start: with two cells before it and five asked for, two are blanked.
    recordCells(m_x / cell, QString(to / cell - m_x / cell, u' '));
    fill(px(m_x), pxY(m_y), px(to) - px(m_x), core::GlyphPixels() + 1, back);
    update(QRect(px(m_x), pxY(m_y), px(to) - px(m_x), core::GlyphPixels() + 1));
}

void CharSetScreen::recordCells(int column, const QString &text)
{
    // There is always a last line: the list starts with one, clearing puts one back, and newLine
    // appends before it removes.
    QString &line = m_lines.last();
    // Pads with blanks up to the column, which may lie past the text after a picture: 3 characters
    // at column 10 of a 4-character line make it 13 long.
    if (line.size() < column + text.size())
        line.resize(column + text.size(), u' ');
    line.replace(column, text.size(), text);
}

void CharSetScreen::setScrollShown(bool shown)
{
    if (m_scroll)
        m_scroll->setVisible(shown);
}

bool CharSetScreen::scrollShown() const
{
    // Asks whether the control itself was hidden, so the answer holds even while its window is not
    // on screen.
    return m_scroll && !m_scroll->isHidden();
}

QImage CharSetScreen::boxImage() const
{
    // The canvas may have spare rows below the box; they are left out.
    return m_canvas.copy(0, 0, m_canvas.width(), std::min(m_canvas.height(), pxY(m_height)));
}

void CharSetScreen::paintEvent(QPaintEvent *event)
{
    m_wholeBoxDirty = false;
    QPainter p(this);
    const QRect area = event->rect();
    // The paper only where the canvas does not reach: it covers the box.
    const QRect drawn = area.intersected(m_canvas.rect());
    if (drawn != area) {
        for (const QRect &bare : QRegion(area).subtracted(drawn))
            p.fillRect(bare, core::ToQColor(m_back));
    }
    p.drawImage(drawn.topLeft(), m_canvas, drawn);
    // Drawn on the widget and not in the canvas, so a repaint is enough to remove the caret.
    if (caretShown())
        p.fillRect(caretRect(), core::ToQColor(core::coreState().InkColor));
}

void CharSetScreen::setCaretShown(bool shown)
{
    if (m_caretShown == shown)
        return;
    m_caretShown = shown;
    update();
}

void CharSetScreen::setCaretOnCursorCell(bool onCursorCell)
{
    m_caretOnCursorCell = onCursorCell;
    update();
}

// An underline two pixels high under the cell the next key is painted in:
// past the first cell of a line that is the cursor cell the typed keys
// leave behind them, which the next key steps back over.
QRect CharSetScreen::caretRect() const
{
    int x = m_x;
    // With cells of 135, a pen at 270 puts the caret at 135, while a pen at 135 keeps it there.
    if (m_caretOnCursorCell && x > cellWidth())
        x -= cellWidth();
    const int side = core::GlyphPixels();
    return {px(x), pxY(m_y) + side - 2, std::max(2, side), 2};
}

void CharSetScreen::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // caretShown depends on the focus, so the caret has to appear or vanish now.
    update();
}

void CharSetScreen::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void CharSetScreen::keyPressEvent(QKeyEvent *event)
{
    // These keys are taken before the text test, which would turn their control characters away as
    // unprintable.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Q_EMIT enterPressed();
        return;
    case Qt::Key_Backspace:
        Q_EMIT backspacePressed();
        return;
    default:
        break;
    }
    const QString text = event->text();
    if (text.isEmpty() || !text.at(0).isPrint()) {
        QWidget::keyPressEvent(event);
        return;
    }
    for (const QChar ch : text)
        Q_EMIT keyTyped(ch);
}

void CharSetScreen::wheelEvent(QWheelEvent *event)
{
    if (event->angleDelta().y() > 0)
        scrollUp();
    else if (event->angleDelta().y() < 0)
        scrollDown();
    // Keeps the wheel from also scrolling a parent, even when the box is already at its limit.
    event->accept();
}

} // namespace orvix::engine
