#include "ImportReporter.h"

namespace orvix::formats {

ImportReporter &silentReporter()
{
    static ImportReporter reporter;
    return reporter;
}

void ProgressCounter::start(int maximum)
{
    m_value = 1;
    m_maximum = maximum < 1 ? 1 : maximum;
    m_reporter.setProgress(1, m_maximum, m_value);
}

void ProgressCounter::step()
{
    ++m_value;
    if (m_maximum - m_value < 21)
        m_maximum += 100;
    if (m_value % 10 == 0)
        m_reporter.setProgress(1, m_maximum, m_value);
}

} // namespace orvix::formats
