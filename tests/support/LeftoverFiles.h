#pragma once

#include <QProcess>
#include <QString>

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

// Registers `path` (a hidden file or folder) as a pending work file of the
// process `pid`, as a program that was killed while writing it leaves it:
// with the identity of what stands there now, if anything does.
void RegisterLeftover(qint64 pid, const QString &path);
// Registers the temporary files a library writes beside `path` for `pid`.
void RegisterLeftoverTemps(qint64 pid, const QString &path);

} // namespace orvix::test
