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
    QString shown = heldBack ? m_pending.chopped(1) : m_pending;
    m_pending = heldBack ? u"\r"_s : QString();
    if (shown.isEmpty())
        return;
    shown.replace(u"\r\n"_s, u"\n"_s);
    QTextCursor end(m_box->document());
    end.movePosition(QTextCursor::End);
    end.insertText(shown);
    m_box->verticalScrollBar()->setValue(m_box->verticalScrollBar()->maximum());
}

} // namespace orvix::ide
