#pragma once

#include <QElapsedTimer>

namespace orvix::ide {

class StatusLogView;

// When a status box is brought up to date with its log. A reader may write
// thousands of lines: the window appends them to its log as they come, and
// the box takes in the new lines in one batch each time the window may paint
// (due()), so it shows the log's lines in order, all of them once shown.
class StatusFeed
{
public:
    // `intervalMs`: how often a running import lets the window paint; ten
    // times a second reads as steady to the eye.
    explicit StatusFeed(StatusLogView *box, int intervalMs = 100) : m_box(box), m_intervalMs(intervalMs) {}

    // Brings the box up to date with its log.
    void show();
    // True when the last show() is `intervalMs` or more ago.
    // How often a running import lets the window paint (0: at every report).
    void setInterval(int intervalMs) { m_intervalMs = intervalMs; }
    bool due() const { return !m_shown.isValid() || m_shown.elapsed() >= m_intervalMs; }

private:
    StatusLogView *m_box;
    int m_intervalMs;
    QElapsedTimer m_shown;
};

} // namespace orvix::ide
