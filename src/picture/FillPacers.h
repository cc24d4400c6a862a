#pragma once

#include "PictureDrawer.h"

class QTimer;

namespace orvix::picture {

// The editor's pacing: after every span the fill waits on the window's wait
// timer for the span's interval (TimerWait), letting the window repaint, so
// the picture grows visibly. An interval below 1 ms returns at once.
class TimerFillPacer : public FillPacer
{
public:
    // `timer` is the window's wait timer (not owned); its timeout handler
    // clears WaitFlag.
    explicit TimerFillPacer(QTimer *timer)
        : m_timer(timer)
    {
    }
    void spanPainted(const PaintedSpan &span, int waitMs) override;

private:
    QTimer *m_timer;
};

} // namespace orvix::picture
