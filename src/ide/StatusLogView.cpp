/*
 * Draws a log held as numbered lines inside a scroll area, where the vertical scroll bar counts
 * lines and the horizontal one pixels. Changes to the log reach the box through refresh(), which
 * drops what belonged to an emptied log, sets the scroll ranges and asks for a paint. Painting
 * decodes and lays out lines in view; a line of more than 512 characters goes through a cache of
 * measured pieces. Widths found while painting widen the horizontal range afterwards. Line moves
 * by key and mouse go through moveTo(), which keeps the two ends that selection() puts in order.
 */
#include "StatusLogView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

namespace {

// The margin and tab stops a plain text box has.
constexpr int kMargin = 4;
// Used by the layouts and by pieceX(), so a tab in a line cut into pieces reaches the same stop as
// in a short line.
constexpr qreal kTabStop = 80;

// One line laid out as a text box lays it out, unwrapped.
struct LaidOutLine
{
    QTextLayout layout;
    qreal width = 0;

    // The text is copied into the layout, so the view passed in need not outlive it.
    LaidOutLine(QStringView text, const QFont &font, QPaintDevice *device) : layout(text.toString(), font, device)
    {
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        option.setTabStopDistance(kTabStop);
        layout.setTextOption(option);
        layout.beginLayout();
        // The line is given no width, so endLayout() lays it out without a limit; its width is
        // read only after that.
        const QTextLine line = layout.createLine();
        layout.endLayout();
        if (line.isValid())
            width = line.naturalTextWidth();
    }
};

// A line of more characters than this is laid out in pieces of about this
// many, each measured once: a paint lays out only the pieces in view, so a
// line of a hundred thousand characters costs a paint what a short one does.
constexpr qsizetype kPieceChars = 256;

// Where the pieces of `text` start, and its end. A tab stands alone (it
// reaches the next stop from where it stands); a piece ends after a space
// near its end when there is one, never inside a character of two code
// units nor before a mark that goes with the character before it.
std::vector<qsizetype> PieceStarts(QStringView text)
{
    std::vector<qsizetype> starts{0};
    const qsizetype n = text.size();
    // Each round adds the end of one piece, which is the start of the next. With no tab, space or
    // mark, 600 characters give 0, 256, 512, 600.
    for (qsizetype from = 0; from < n; from = starts.back()) {
        qsizetype end = from + 1;
        if (text[from] != u'\t') {
            end = std::min(n, from + kPieceChars);
            const QStringView piece = text.sliced(from, end - from);
            // The piece does not begin with a tab here, so a tab found lies further on and the
            // piece before it is not empty.
            if (const qsizetype tab = piece.indexOf(u'\t'); tab > 0) {
                end = from + tab;
            } else if (end < n) {
                // Only a space at 192 (256 * 3 / 4) or later counts, which keeps pieces from
                // getting short; one at 200 ends the piece at 201, the space included.
                if (const qsizetype space = piece.lastIndexOf(u' '); space >= kPieceChars * 3 / 4)
                    end = from + space + 1;
                // This may carry a piece past kPieceChars. A tab ends the loop, so it still stands
                // alone.
                while (end < n && (text[end].isLowSurrogate() || text[end].isMark()))
                    ++end;
            }
        }
        starts.push_back(end);
    }
    return starts;
}

// How far a key moves the current line: one line, as many as fit in view, or to an end of the log.
enum class Step { Line, Page, Document };

// `direction` is -1 towards the start and 1 towards the end; `extend` leaves the anchor where it
// is, so the selection grows or shrinks.
struct KeyMove
{
    QKeySequence::StandardKey key;
    Step step;
    int direction;
    bool extend;
};

constexpr KeyMove kKeyMoves[] = {
    {QKeySequence::MoveToPreviousLine, Step::Line, -1, false},
    {QKeySequence::SelectPreviousLine, Step::Line, -1, true},
    {QKeySequence::MoveToNextLine, Step::Line, 1, false},
    {QKeySequence::SelectNextLine, Step::Line, 1, true},
    {QKeySequence::MoveToPreviousPage, Step::Page, -1, false},
    {QKeySequence::SelectPreviousPage, Step::Page, -1, true},
    {QKeySequence::MoveToNextPage, Step::Page, 1, false},
    {QKeySequence::SelectNextPage, Step::Page, 1, true},
    {QKeySequence::MoveToStartOfDocument, Step::Document, -1, false},
    {QKeySequence::SelectStartOfDocument, Step::Document, -1, true},
    {QKeySequence::MoveToEndOfDocument, Step::Document, 1, false},
    {QKeySequence::SelectEndOfDocument, Step::Document, 1, true},
};

} // namespace

StatusLogView::StatusLogView(QWidget *parent) : QAbstractScrollArea(parent)
{
    // The font and colours of the text box this box replaces.
    setFont(QApplication::font("QPlainTextEdit"));
    // The viewport fills its own background, so paintLine() has to fill only selected rows.
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::WheelFocus);
    setAttribute(Qt::WA_MacShowFocusRect);
    // The bar's value is a line number, so a single step is one line.
    verticalScrollBar()->setSingleStep(1);
    updateScrollBars();
}

void StatusLogView::setLines(StatusLines *lines)
{
    // Null brings back the box's own lines.
    m_lines = lines ? lines : &m_own;
    // One more than the log's count cannot equal it, so refresh() treats the log as new even if
    // the old one was emptied just as often.
    m_shownClears = m_lines->clears() + 1; // all new to the box
    refresh();
}

void StatusLogView::refresh()
{
    // Read before the range changes: with lines added, the old value lies below the new maximum
    // and would look as if the user had scrolled up.
    bool follow = atEnd();
    if (m_lines->clears() != m_shownClears) {
        // A new log: nothing of the old one stays chosen, and the box follows its end.
        m_shownClears = m_lines->clears();
        m_anchor = m_current = -1;
        m_dragging = false;
        // Widths and pieces are kept by line number, and the numbers now stand for other lines. At
        // -1 even an empty longest line (0 bytes) is measured again.
        m_contentWidth = 0;
        m_measuredBytes = -1;
        m_pieces.clear();
        horizontalScrollBar()->setValue(0);
        follow = true;
    }
    updateScrollBars();
    if (follow)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    viewport()->update();
}

// Writes to the log shown, which is the caller's when setLines() gave one.
void StatusLogView::append(QStringView text)
{
    m_lines->append(text);
    refresh();
}

// Empties the log shown, the caller's too; its raised count of clears makes refresh() drop the
// selection and the widths.
void StatusLogView::clear()
{
    m_lines->clear();
    refresh();
}

std::pair<qsizetype, qsizetype> StatusLogView::selection() const
{
    if (m_anchor < 0 || m_current < 0)
        return {-1, -1};
    // Lines appended since the last refresh are not yet known to the box, but are in the log.
    const qsizetype last = m_lines->lineCount() - 1;
    // The ends are clamped because an emptied log may be shorter than the selection until the next
    // refresh(). Anchor 9 and current 4 in a log of 6 lines give {4, 5}.
    return std::minmax(std::min(m_anchor, last), std::min(m_current, last));
}

// The ends may come in either order and beyond the log. The view does not scroll to them.
void StatusLogView::selectLines(qsizetype anchor, qsizetype current)
{
    const qsizetype last = m_lines->lineCount() - 1;
    m_anchor = std::clamp<qsizetype>(anchor, 0, last);
    m_current = std::clamp<qsizetype>(current, 0, last);
    viewport()->update();
}

// The last line becomes the current one, so the arrow keys go on from there.
void StatusLogView::selectAll()
{
    selectLines(0, m_lines->lineCount() - 1);
}

QString StatusLogView::selectedText() const
{
    const auto [first, last] = selection();
    return first < 0 ? QString() : m_lines->linesText(first, last);
}

// With nothing selected the clipboard keeps what it holds.
void StatusLogView::copy() const
{
    if (selection().first >= 0)
        QGuiApplication::clipboard()->setText(selectedText());
}

// What is enabled is settled as the menu is built, so a menu kept for later would not follow the
// selection or the log.
QMenu *StatusLogView::createContextMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    QAction *copyAction = menu->addAction(u"&Copy"_s, this, &StatusLogView::copy);
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setEnabled(selection().first >= 0);
    QAction *all = menu->addAction(u"Select All"_s, this, &StatusLogView::selectAll);
    all->setShortcut(QKeySequence::SelectAll);
    all->setEnabled(!m_lines->isEmpty());
    return menu;
}

qsizetype StatusLogView::firstVisibleLine() const
{
    return verticalScrollBar()->value();
}

int StatusLogView::visibleLines() const
{
    // A height of 208 with lines of 16 gives (208 - 8) / 16 = 12. At least 1, so that a page key
    // still moves in a tiny box.
    return std::max(1, (viewport()->height() - 2 * kMargin) / lineHeight());
}

int StatusLogView::lineHeight() const
{
    // At least 1, because visibleLines() and lineAt() divide by it.
    return std::max(1, fontMetrics().height());
}

qsizetype StatusLogView::lineAt(int y) const
{
    // A point in the top margin counts as the first row, and one below the last line as that line.
    // With lines of 16, y = 40 is row 36 / 16 = 2.
    const int row = std::max(0, y - kMargin) / lineHeight();
    return std::clamp<qsizetype>(firstVisibleLine() + row, 0, m_lines->lineCount() - 1);
}

bool StatusLogView::atEnd() const
{
    // Also true while all lines fit (0 >= 0), so a short log is followed once it outgrows the box.
    return verticalScrollBar()->value() >= verticalScrollBar()->maximum();
}

void StatusLogView::updateScrollBars()
{
    const int shown = visibleLines();
    QScrollBar *vertical = verticalScrollBar();
    vertical->setPageStep(shown);
    // The range is the number of lines that do not fit: 100 lines with 12 shown give 0 to 88, and
    // at 88 the last line is the bottom row.
    vertical->setRange(0, int(std::min<qsizetype>(INT_MAX, std::max<qsizetype>(0, m_lines->lineCount() - shown))));
    // The longest line by size is measured whenever it grows (and only
    // then decoded); the others as they come into view (a line of wide
    // characters may be wider).
    const qsizetype longest = m_lines->longestLine();
    if (const qsizetype bytes = m_lines->lineSize(longest); bytes > m_measuredBytes) {
        m_measuredBytes = bytes;
        m_contentWidth = std::max(m_contentWidth, lineWidth(longest));
    }
    QScrollBar *horizontal = horizontalScrollBar();
    const int width = viewport()->width();
    horizontal->setPageStep(width);
    horizontal->setSingleStep(std::max(1, fontMetrics().averageCharWidth() * 2));
    // Both margins count: a content width of 1000 in a viewport of 600 gives 1000 + 8 - 600 = 408.
    horizontal->setRange(0, std::max(0, int(std::ceil(m_contentWidth)) + 2 * kMargin - width));
}

void StatusLogView::widen(qreal width)
{
    if (width <= m_contentWidth)
        return;
    m_contentWidth = width;
    // Not while painting: a scroll bar that appears resizes the view.
    if (!m_rangePending) {
        // One timer serves a whole paint: later, wider lines only raise m_contentWidth, which is
        // read when the timer fires.
        m_rangePending = true;
        // With the box as its context, the call is dropped if the box is destroyed first.
        QTimer::singleShot(0, this, [this] {
            m_rangePending = false;
            updateScrollBars();
        });
    }
}

void StatusLogView::ensureVisible(qsizetype line)
{
    QScrollBar *vertical = verticalScrollBar();
    if (line < vertical->value())
        vertical->setValue(int(line));
    else if (line >= vertical->value() + visibleLines())
        vertical->setValue(int(line - visibleLines() + 1));
}

void StatusLogView::moveTo(qsizetype line, bool extend)
{
    // Callers may pass a line before the start or past the end and rely on this clamp.
    m_current = std::clamp<qsizetype>(line, 0, m_lines->lineCount() - 1);
    // Without `extend` the anchor follows, which selects just this line; extending with no anchor
    // yet starts from here.
    if (!extend || m_anchor < 0)
        m_anchor = m_current;
    ensureVisible(m_current);
    viewport()->update();
}

// Returns false for a key that is no line move, so that keyPressEvent() can try its other uses.
bool StatusLogView::moveByKey(QKeyEvent *event)
{
    const auto move = std::find_if(std::begin(kKeyMoves), std::end(kKeyMoves),
                                   [event](const KeyMove &m) { return event->matches(m.key); });
    if (move == std::end(kKeyMoves))
        return false;
    const qsizetype first = firstVisibleLine();
    const qsizetype lastShown = std::min<qsizetype>(first + visibleLines(), m_lines->lineCount()) - 1;
    qsizetype to = 0;
    if (move->step == Step::Document)
        to = move->direction < 0 ? 0 : m_lines->lineCount() - 1;
    else if (m_current < 0) // the first key chooses a line in view
        to = move->direction < 0 ? lastShown : first;
    else
        to = m_current + move->direction * (move->step == Step::Page ? visibleLines() : 1);
    moveTo(to, move->extend);
    return true;
}

void StatusLogView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    // With nothing selected both are -1, which no line number matches.
    const auto [selectedFirst, selectedLast] = selection();
    const int height = lineHeight();
    const QRect dirty = event->rect();
    int y = kMargin;
    // Goes on to the viewport's edge, so a row cut off at the bottom is drawn although
    // visibleLines() does not count it.
    for (qsizetype i = firstVisibleLine(); i < m_lines->lineCount() && y < viewport()->height(); ++i, y += height) {
        // Rows outside the area to repaint are passed over without being decoded.
        if (y + height > dirty.top() && y <= dirty.bottom())
            paintLine(painter, i, y, i >= selectedFirst && i <= selectedLast);
    }
}

void StatusLogView::paintLine(QPainter &painter, qsizetype index, int y, bool selected)
{
    const QRect row(0, y, viewport()->width(), lineHeight());
    if (selected)
        painter.fillRect(row, palette().brush(QPalette::Highlight));
    painter.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
    const QString text = m_lines->line(index);
    // The same limit as in lineWidth(), so a line is measured the same way in both.
    if (text.size() > 2 * kPieceChars) {
        drawPieces(painter, index, text, y);
    } else {
        LaidOutLine line(text, font(), viewport());
        widen(line.width);
        line.layout.draw(&painter, QPointF(kMargin - horizontalScrollBar()->value(), y));
    }
    // Drawn last, so that the frame lies over the row's fill and text.
    if (hasFocus() && index == m_current) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = row;
        option.backgroundColor = palette().color(selected ? QPalette::Highlight : QPalette::Base);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

// The reference holds only until m_pieces next gains or loses an entry. A new entry has `bytes`
// -1, so its line is cut at once.
StatusLogView::Pieces &StatusLogView::piecesOf(qsizetype index, QStringView text)
{
    // Few long lines are kept: a log of many is measured again as it is read.
    if (m_pieces.size() > 256 && !m_pieces.contains(index))
        m_pieces.clear();
    Pieces &pieces = m_pieces[index];
    const qsizetype bytes = m_lines->lineSize(index);
    if (pieces.bytes != bytes) {
        // A last line that grew keeps the pieces measured before its old last one.
        std::vector<qsizetype> starts = PieceStarts(text);
        // Counts the starts both cuts share, leaving out the old end. Old starts 0, 256, 512, 600
        // and new ones 0, 256, 512, 768, 900 give 3: the positions of the first three pieces stay,
        // and the third is measured again for its width.
        size_t same = 0;
        while (same + 1 < pieces.starts.size() && same < starts.size() && starts[same] == pieces.starts[same])
            ++same;
        // At least one entry stays, the 0 that pieceX() adds to; the upper bound keeps resize()
        // from adding positions nobody measured.
        pieces.x.resize(std::clamp<size_t>(same, 1, pieces.x.size()));
        pieces.starts = std::move(starts);
        pieces.bytes = bytes;
    }
    return pieces;
}

// Measures on from the last known position, so a piece far along has all those before it measured
// first, once. `piece` may equal the number of pieces, which gives the width of the whole line.
qreal StatusLogView::pieceX(Pieces &pieces, QStringView text, size_t piece)
{
    while (pieces.x.size() <= piece) {
        const size_t k = pieces.x.size() - 1;
        const qreal from = pieces.x.back();
        const qsizetype start = pieces.starts[k];
        // A tab reaches the next multiple of 80 beyond where it stands: from 100 it is 60 wide,
        // from 80 a full 80.
        const qreal width = text[start] == u'\t'
                                ? (std::floor(from / kTabStop) + 1) * kTabStop - from
                                : LaidOutLine(text.sliced(start, pieces.starts[k + 1] - start), font(), viewport()).width;
        pieces.x.push_back(from + width);
    }
    return pieces.x[piece];
}

qreal StatusLogView::lineWidth(qsizetype index)
{
    const QString text = m_lines->line(index);
    if (text.size() <= 2 * kPieceChars)
        return LaidOutLine(text, font(), viewport()).width;
    Pieces &pieces = piecesOf(index, text);
    // The last start is the line's end, so this measures every piece; later paints reuse the
    // positions.
    return pieceX(pieces, text, pieces.starts.size() - 1);
}

void StatusLogView::drawPieces(QPainter &painter, qsizetype index, QStringView text, int y)
{
    Pieces &pieces = piecesOf(index, text);
    const qreal left = horizontalScrollBar()->value(), right = left + viewport()->width();
    const size_t count = pieces.starts.size() - 1;
    // Stops at the first piece that starts beyond the right edge, which leaves those after it
    // unmeasured.
    for (size_t k = 0; k < count && pieceX(pieces, text, k) < right; ++k) {
        const qsizetype start = pieces.starts[k];
        if (pieceX(pieces, text, k + 1) <= left || text[start] == u'\t')
            continue;
        const LaidOutLine piece(text.sliced(start, pieces.starts[k + 1] - start), font(), viewport());
        piece.layout.draw(&painter, QPointF(kMargin - left + pieces.x[k], y));
    }
    // This is the end of what has been measured, perhaps not of the line, so the range can grow as
    // the user scrolls right.
    widen(pieces.x.back());
}

void StatusLogView::resizeEvent(QResizeEvent *event)
{
    // Read before the new height changes how many lines fit, and with that the maximum.
    const bool follow = atEnd();
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    if (follow)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

// The next paint reads both scroll bars itself, so the distances are not needed; the vertical one
// would be in lines, not pixels.
void StatusLogView::scrollContentsBy(int, int)
{
    viewport()->update();
}

void StatusLogView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy))
        copy();
    else if (event->matches(QKeySequence::SelectAll))
        selectAll();
    else if (moveByKey(event))
        ;
    else if (event->key() == Qt::Key_Left && event->modifiers() == Qt::NoModifier)
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (event->key() == Qt::Key_Right && event->modifiers() == Qt::NoModifier)
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    else if (event->matches(QKeySequence::MoveToStartOfLine))
        horizontalScrollBar()->setValue(0);
    else if (event->matches(QKeySequence::MoveToEndOfLine))
        horizontalScrollBar()->setValue(horizontalScrollBar()->maximum());
    else {
        // Returns before accept(), so the base class decides whether the key goes on to the
        // parent.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void StatusLogView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    moveTo(lineAt(event->position().toPoint().y()), event->modifiers().testFlag(Qt::ShiftModifier));
    // Moves select only after a press that began in the box.
    m_dragging = true;
}

void StatusLogView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || !event->buttons().testFlag(Qt::LeftButton))
        return;
    // Dragging past the top or bottom scrolls a line at each move.
    const int y = event->position().toPoint().y();
    if (y < 0)
        moveTo(firstVisibleLine() - 1, true);
    else if (y >= viewport()->height())
        moveTo(firstVisibleLine() + visibleLines(), true);
    else
        moveTo(lineAt(y), true);
}

void StatusLogView::mouseReleaseEvent(QMouseEvent *event)
{
    // refresh() clears the flag when the log is emptied, so a release after that leaves the
    // clipboard alone.
    if (event->button() == Qt::LeftButton && m_dragging) {
        m_dragging = false;
        // As a text box does where the system has a selection to paste from.
        if (QClipboard *clipboard = QGuiApplication::clipboard(); clipboard->supportsSelection())
            clipboard->setText(selectedText(), QClipboard::Selection);
    }
}

void StatusLogView::contextMenuEvent(QContextMenuEvent *event)
{
    // Deleted once exec() returns; as a child of the box it would otherwise stay until the box
    // goes.
    const std::unique_ptr<QMenu> menu(createContextMenu(this));
    menu->exec(event->globalPos());
}

// The frame around the current line depends on the focus, so gaining or losing it needs a paint.
void StatusLogView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void StatusLogView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void StatusLogView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The widths and positions kept were measured in the old font, and the number of lines
        // that fit changes with it too.
        m_contentWidth = 0;
        m_measuredBytes = -1;
        m_pieces.clear();
        updateScrollBars();
        viewport()->update();
    }
}

} // namespace orvix::ide
