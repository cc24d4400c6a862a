#include "StatusFeed.h"

#include "StatusLogView.h"

namespace orvix::ide {

StatusFeed::StatusFeed(StatusLogView *box, int intervalMs) : m_box(box), m_intervalMs(intervalMs) {}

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
    // The box holds back a CR at the end until the next text says whether
    // an LF follows it.
    m_box->append(m_pending);
    // Emptied in place: the next lines reuse the same memory instead of
    // growing a new string, page by page, each time the window paints.
    m_pending.resize(0);
}

} // namespace orvix::ide
