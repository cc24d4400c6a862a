#include "BusyWait.h"

#include "Connection.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QThread>

#include <algorithm>
#include <array>

namespace orvix::core {

namespace {

// Short sleeps first (most writes end within milliseconds), then a tenth of
// a second at a time, so a long write costs no more than ten looks a second.
int waitForWriter(void *arg, int count)
{
    auto *wait = static_cast<BusyWait *>(arg);
    if (count == 0 || !wait->waiting.isValid())
        wait->waiting.start();
    const qint64 waited = wait->waiting.elapsed();
    if (waited >= wait->waitMs) {
        wait->waiting.invalidate();
        return 0;
    }
    static constexpr std::array<int, 12> steps{1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    const int step = count < int(steps.size()) ? steps[size_t(count)] : 100;
    QThread::msleep(ulong(std::clamp<qint64>(wait->waitMs - waited, 1, step)));
    return 1;
}

} // namespace

void InstallBusyWait(sqlite3 *db, BusyWait *wait)
{
    sqlite3_busy_handler(db, &waitForWriter, wait);
}

LongerBusyWait::LongerBusyWait(Connection &connection, int ms)
    : m_connection(connection), m_before(connection.busyWait())
{
    if (ms > m_before)
        m_connection.setBusyWait(ms);
}

LongerBusyWait::~LongerBusyWait()
{
    m_connection.setBusyWait(m_before);
}

bool IsBusyCode(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

} // namespace orvix::core
