/*
 * Restarts the interval clock, then has the box catch up.
 */
#include "StatusFeed.h"

#include "StatusLogView.h"

namespace orvix::ide {

void StatusFeed::show()
{
    m_shown.start();
    m_box->refresh();
}

} // namespace orvix::ide
