/*
 * Holds a fill back after a painted span, or goes straight on without a timer.
 */
#include "FillPacers.h"

#include "core/RunAndWait.h"

namespace orvix::picture {

void TimerFillPacer::spanPainted(const PaintedSpan &span, int waitMs)
{
    Q_UNUSED(span);
    if (waitMs >= 1 && m_timer)
        core::WaitForTimer(m_timer, waitMs);
}

} // namespace orvix::picture
