#pragma once

#include <QElapsedTimer>
#include <QString>

namespace orvix::ide {

class StatusLogView;

// The lines of a status log on their way into its box. A reader may write
// thousands of lines: the feed keeps the lines written since the box was
// last brought up to date and appends them at its end in one batch each time
// the window may paint (due()), so the box shows the log's lines in order,
// all of them once shown.
class StatusFeed
{
public:
    // `intervalMs`: how often a running import lets the window paint.
    explicit StatusFeed(StatusLogView *box, int intervalMs = 50);

    // `text` as the log has it (lines ended by CR LF), shown at the next show().
    void add(const QString &text);
    // Empties the box and drops what waits.
    void clear();
    // Appends what waits at the box's end.
    void show();
    // True when the last show() is `intervalMs` or more ago.
    bool due() const { return !m_shown.isValid() || m_shown.elapsed() >= m_intervalMs; }

private:
    StatusLogView *m_box;
    int m_intervalMs;
    QString m_pending;
    QElapsedTimer m_shown;
};

} // namespace orvix::ide
