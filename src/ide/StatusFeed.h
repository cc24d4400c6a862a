#pragma once

#include <QElapsedTimer>
#include <QString>

class QPlainTextEdit;

namespace orvix::ide {

// The lines of a status log on their way into its box. Setting the whole log
// again for each line costs in proportion to the log, so an import of many
// lines would wait on its own status: the feed keeps the lines written since
// the box was last brought up to date and appends them at its end, laying
// out only the new text. A run shows them each time the window may paint
// (due()), so the box shows the log's lines in order, all of them once shown.
class StatusFeed
{
public:
    // `intervalMs`: how often a running import lets the window paint.
    explicit StatusFeed(QPlainTextEdit *box, int intervalMs = 50);

    // `text` as the log has it (lines ended by CR LF), shown at the next show().
    void add(const QString &text);
    // Empties the box and drops what waits.
    void clear();
    // Appends what waits at the box's end and shows the last line.
    void show();
    // True when the last show() is `intervalMs` or more ago.
    bool due() const { return !m_shown.isValid() || m_shown.elapsed() >= m_intervalMs; }

private:
    QPlainTextEdit *m_box;
    int m_intervalMs;
    QString m_pending;
    QElapsedTimer m_shown;
};

} // namespace orvix::ide
