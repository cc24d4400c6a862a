#pragma once

#include <QElapsedTimer>

struct sqlite3;

namespace orvix::core {

class Connection;

// How long a statement waits for another program's write on the same file
// (an import, corrections, a grid update in a transaction) to end before it
// fails with "database is locked".
struct BusyWait
{
    // The authoring program's default: a short wait, then the error names the lock.
    static constexpr int DefaultMs = 2000;
    int waitMs = DefaultMs;
    QElapsedTimer waiting; // since the statement found the file busy
};

// Makes `db` wait as `wait` says (read at each wait) whenever it finds the file busy.
void InstallBusyWait(sqlite3 *db, BusyWait *wait);

// The player waits this long for another program's write to end before it
// says the adventure cannot be read; a turn's text is never lost to a write.
inline constexpr int PlayerBusyWaitMs = 60000;

// For the span of reads that must wait out another program's write (a
// turn's texts): the connection waits `ms`, then as before.
class LongerBusyWait
{
public:
    LongerBusyWait(Connection &connection, int ms);
    ~LongerBusyWait();
    LongerBusyWait(const LongerBusyWait &) = delete;
    LongerBusyWait &operator=(const LongerBusyWait &) = delete;

private:
    Connection &m_connection;
    int m_before;
};

// Whether an engine result code means another program's write kept the file.
bool IsBusyCode(int code);

} // namespace orvix::core
