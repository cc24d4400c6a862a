/*
 * Produces what a killed program leaves behind: numbers of ended or running processes, and entries
 * in the pending work lists that begin with such a number. A test registers a path under a number
 * from EndedProcessId or RunningProcess, while KilledChild runs real work in a fork and kills it
 * midway. The registering functions only add to the lists and take nothing out again.
 */
#include "LeftoverFiles.h"
#include "core/WorkFiles.h"
#include "core/WorkLists.h"

#include <QDateTime>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {

namespace {

void append(core::WorkList list, const QString &entry)
{
    core::ChangeWorkList(list, [&](QStringList &entries) {
        entries.append(entry);
        return true;
    });
}

QString canonicalPath(const QString &path)
{
    const QFileInfo info(path);
    // Only the folder is resolved, so the file itself need not exist, and a link in its place
    // keeps its own name.
    return QFileInfo(info.absolutePath()).canonicalFilePath() + u'/' + info.fileName();
}

} // namespace

qint64 EndedProcessId()
{
    QProcess process;
    process.start(u"true"_s, {});
    EXPECT_TRUE(process.waitForStarted());
    // Read before waitForFinished, because QProcess gives 0 once it has seen the process end.
    const qint64 pid = process.processId();
    EXPECT_TRUE(process.waitForFinished());
    return pid;
}

RunningProcess::RunningProcess()
{
    m_process.start(u"sleep"_s, {u"600"_s});
    EXPECT_TRUE(m_process.waitForStarted());
}

RunningProcess::~RunningProcess()
{
    m_process.kill();
    m_process.waitForFinished();
}

KilledChild::KilledChild(const std::function<void(const std::function<void()> &killHere)> &work)
{
    int channel[2];
    if (::pipe(channel) != 0) {
        ADD_FAILURE() << "no pipe";
        return;
    }
    // Output still buffered would be copied into the child and could appear twice.
    std::fflush(nullptr);
    m_child = ::fork();
    if (m_child == 0) {
        ::alarm(60); // a child that hangs ends, and the test fails
        ::close(channel[0]);
        work([&] {
            (void)::write(channel[1], "k", 1);
            // pause returns after a handled signal, so the loop holds the child at this point
            // until the kill.
            for (;;)
                ::pause();
        });
        _exit(1); // the work ended before the moment of the kill
    }
    ::close(channel[1]);
    char mark = 0;
    // A child that ends without the mark gives end of file, so read returns 0. That works only
    // because the parent has closed its own writing end.
    const bool reached = m_child > 0 && ::read(channel[0], &mark, 1) == 1;
    ::close(channel[0]);
    if (m_child <= 0) {
        ADD_FAILURE() << "no child process";
        return;
    }
    ::kill(m_child, SIGKILL);
    // Ended, and left uncollected: its number still stands for a while.
    siginfo_t ended{};
    // WNOWAIT leaves the child for the destructor to collect. `reached` is needed as well, since a
    // child ended by its alarm is also CLD_KILLED.
    m_killedThere = ::waitid(P_PID, id_t(m_child), &ended, WEXITED | WNOWAIT) == 0 && reached
                    && ended.si_code == CLD_KILLED;
}

KilledChild::~KilledChild()
{
    if (m_child > 0)
        ::waitpid(m_child, nullptr, 0);
}

void RegisterLeftover(qint64 pid, const QString &path)
{
    // As the program records it once it has made the file: with what makes it that file.
    QString identity = core::FileIdentity(path);
    // The entry is "pid|identity|path", or "pid|path" when there is no identity.
    if (!identity.isEmpty())
        identity += u'|';
    append(core::WorkList::Pending, QString::number(pid) + u'|' + identity + canonicalPath(path));
}

void RegisterLeftoverTemps(qint64 pid, const QString &path)
{
    append(core::WorkList::PendingTemps, QString::number(pid) + u'|'
                                            + QString::number(QDateTime::currentMSecsSinceEpoch()) + u'|'
                                            + canonicalPath(path));
}

} // namespace orvix::test
