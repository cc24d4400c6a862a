#include "StatusFeed.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

StatusFeed::StatusFeed(QPlainTextEdit *box, int intervalMs) : m_box(box), m_intervalMs(intervalMs)
{
    // The box only shows what the program writes: no undo history of
    // thousands of lines, kept in memory and taken at each insert.
    m_box->setUndoRedoEnabled(false);
}

void StatusFeed::add(const QString &text)
{
    m_pending += text;
}

void StatusFeed::clear()
{
    m_pending.clear();
    m_box->clear();
}

void StatusFeed::show()
{
    m_shown.start();
    // A CR at the end may be the first half of a line break the next text ends.
    const bool heldBack = m_pending.endsWith(u'\r');
    if (heldBack)
        m_pending.chop(1);
    if (!m_pending.isEmpty()) {
        m_pending.replace(u"\r\n"_s, u"\n"_s);
        QTextCursor end(m_box->document());
        end.movePosition(QTextCursor::End);
        end.insertText(m_pending);
        m_box->verticalScrollBar()->setValue(m_box->verticalScrollBar()->maximum());
    }
    // Emptied in place: the next lines reuse the same memory instead of
    // growing a new string, page by page, each time the window paints.
    m_pending.resize(0);
    if (heldBack)
        m_pending.append(u'\r');
}

} // namespace orvix::ide
