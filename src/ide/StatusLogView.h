#pragma once

#include "StatusLines.h"

#include <QAbstractScrollArea>
#include <QHash>

#include <vector>

class QMenu;

namespace orvix::ide {

// A read-only status box for logs of many thousand lines. A text box keeps
// a laid-out block per line, which an import of tens of thousands of lines
// pays for in memory and time; this shows the lines of a log kept in one
// string (StatusLines, the window's own log or the box's) and lays out only
// the lines in view, each time it paints; of a line longer than the view,
// only the pieces in view.
//
// Lines do not wrap; a horizontal scroll bar reaches the ends of long lines.
// The view follows the end as lines arrive unless the user has scrolled up.
// Whole lines are selected (mouse, Shift with the mouse or the arrow and page
// keys, Ctrl+A) and copied as plain text, lines joined by LF.
class StatusLogView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit StatusLogView(QWidget *parent = nullptr);

    // Shows `lines`, which the caller keeps for as long as the box shows it.
    void setLines(StatusLines *lines);
    const StatusLines &lines() const { return *m_lines; }
    // Brings the box up to date with its lines after they grew or were emptied.
    void refresh();
    // Appends `text` (lines ended by CR LF, CR or LF) to the lines shown.
    void append(QStringView text);
    void clear();
    // The whole log, lines joined by LF, as a text box gives it.
    QString toPlainText() const { return m_lines->plainText(); }

    // The selected lines, first and last; {-1, -1} when none is.
    std::pair<qsizetype, qsizetype> selection() const;
    void selectLines(qsizetype anchor, qsizetype current);
    void selectAll();
    // The selected lines as the clipboard gets them.
    QString selectedText() const;
    void copy() const;
    // "Copy" and "Select All", as the box's context menu offers them.
    QMenu *createContextMenu(QWidget *parent);

    // The first line in view and how many whole lines fit.
    qsizetype firstVisibleLine() const;
    int visibleLines() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int lineHeight() const;
    qsizetype lineAt(int y) const;
    bool atEnd() const;
    void updateScrollBars();
    void widen(qreal width);
    void moveTo(qsizetype line, bool extend);
    bool moveByKey(QKeyEvent *event);
    void ensureVisible(qsizetype line);
    void paintLine(QPainter &painter, qsizetype index, int y, bool selected);
    // A long line in pieces, each laid out alone: where each starts in the
    // line (the last entry its end) and, for the pieces measured so far,
    // where each starts across.
    struct Pieces
    {
        qsizetype bytes = -1; // the line's size when cut (a last line may grow)
        std::vector<qsizetype> starts;
        std::vector<qreal> x{0};
    };
    Pieces &piecesOf(qsizetype index, QStringView text);
    qreal pieceX(Pieces &pieces, QStringView text, size_t piece);
    qreal lineWidth(qsizetype index);
    void drawPieces(QPainter &painter, qsizetype index, QStringView text, int y);

    StatusLines m_own; // the lines shown when no others are given
    StatusLines *m_lines = &m_own;
    quint64 m_shownClears = 0;   // the log's clears at the last refresh()
    qsizetype m_anchor = -1;  // where a Shift selection starts
    qsizetype m_current = -1; // the line the keys move; -1 before any is chosen
    bool m_dragging = false;
    qreal m_contentWidth = 0;       // the widest line measured so far
    qsizetype m_measuredBytes = -1; // the size of the longest line when last measured
    QHash<qsizetype, Pieces> m_pieces; // the long lines laid out so far, by number
    bool m_rangePending = false;    // the scroll bars wait for a wider line
};

} // namespace orvix::ide
