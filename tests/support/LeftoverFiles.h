#pragma once

#include <QProcess>
#include <QString>

#include <functional>

#include <sys/types.h>

namespace orvix::test {

// Processes whose work files are left behind: one that has ended and one
// that still runs (until the object ends).
qint64 EndedProcessId();

class RunningProcess
{
public:
    RunningProcess();
    ~RunningProcess();
    qint64 id() const { return m_process.processId(); }

private:
    QProcess m_process;
};

// A child process (forked from this one) killed (-9) at the moment its work
// says: `work` runs in the child and calls the `killHere` it is given where
// the kill is to fall. The child is then left uncollected, so that its number
// still stands for a process that has ended, until the object goes.
class KilledChild
{
public:
    explicit KilledChild(const std::function<void(const std::function<void()> &killHere)> &work);
    ~KilledChild();
    KilledChild(const KilledChild &) = delete;
    KilledChild &operator=(const KilledChild &) = delete;
    // Whether the child reached `killHere` and was killed there.
    bool killedThere() const { return m_killedThere; }

private:
    pid_t m_child = -1;
    bool m_killedThere = false;
};

// Registers `path` (a hidden file or folder) as a pending work file of the
// process `pid`, as a program that was killed while writing it leaves it:
// with the identity of what stands there now, if anything does.
void RegisterLeftover(qint64 pid, const QString &path);
// Registers the temporary files a library writes beside `path` for `pid`.
void RegisterLeftoverTemps(qint64 pid, const QString &path);

} // namespace orvix::test
