#include "FileLimit.h"
#include "LeftoverFiles.h"
#include "TestSupport.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Settings.h"
#include "core/WorkFiles.h"
#include "core/WorkLists.h"
#include "core/gui/ProgramStartup.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSysInfo>
#include <QTimer>

#include <csignal>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;
using namespace orvix::test;

namespace {

TEST(ProgramStartup, ADatabaseThatCannotBeOpenedIsReportedAndLeftClosed)
{
    writeFile(tempPath(u"program/Orvix.ini"_s), "ANSI\r\n");
    writeFile(tempPath(u"program/Orvix.chm"_s), "help");
    coreState().SearchRoots = {tempPath(u"program"_s)};
    const QString broken = writeFile(tempPath(u"Broken.tqx"_s), QByteArray(4096, 'x'));
    SaveSetting(u"Startup"_s, u"File"_s, broken);

    // Not a database at all: said so, not taken for a password problem.
    orvix::test::prompts().expectMessage(u"Broken.tqx is not an Orvix adventure, or it is damaged."_s);
    EXPECT_TRUE(RunStartupSettings(u"IDE"_s));
    EXPECT_EQ(coreState().RunMode, u"IDE"_s);
    EXPECT_TRUE(databaseState().DatabasePath.isEmpty());
    EXPECT_EQ(GetSetting(u"Startup"_s, u"File"_s), broken);
}

TEST(ProgramStartup, NoDefinitionsFileEndsTheProgram)
{
    coreState().SearchRoots = {tempPath(u"empty"_s)};
    QDir().mkpath(tempPath(u"empty"_s));
    orvix::test::prompts().expectMessage(u"Cannot find the Orvix.ini. Aborting!"_s);
    EXPECT_FALSE(RunStartupSettings(u"IDE"_s));
}

// Whatever stands at the lists' lock when a program starts with work files
// of an ended run to remove, the start-up goes on within seconds, removes
// them, and says in the program's words what it could not lock.
TEST(ProgramStartup, NothingAtTheListsLockHoldsTheStartUp)
{
    const QString lock = SettingsFileName() + u".lists-lock"_s;
    const QString leftover = tempPath(u"games/.Castle.tqx-Ab12Cd.tmp"_s);
    writeFile(tempPath(u"games/Castle.tqx"_s), "the adventure it was made beside");
    struct Case
    {
        const char *name;
        std::function<void()> make;
        QString said; // "" when nothing is said
    };
    const QString notAFile = lock + u" is not a regular file: the lists of work files are changed without their lock. Remove it."_s;
    const std::vector<Case> cases = {
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(lock).constData(), 0600), 0); }, notAFile},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(lock + u"/sub"_s)); }, notAFile},
        {"garbage", [&] { writeFile(lock, "garbage\n"); }, QString()},
        {"a lock of another host", [&] { writeFile(lock, "4242\norvix\nelsewhere\n"); }, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(leftover, "half a file");
        RegisterLeftover(EndedProcessId(), leftover);
        c.make();
        if (!c.said.isEmpty())
            orvix::test::prompts().expectMessage(c.said);
        QElapsedTimer timer;
        timer.start();
        EXPECT_TRUE(CheckAtStart());
        EXPECT_LT(timer.elapsed(), 5000);
        orvix::test::prompts().verifyAllMet();
        EXPECT_FALSE(QFileInfo::exists(leftover)) << "the sweep went on";
        EXPECT_TRUE(ReadWorkList(WorkList::Pending).isEmpty());
        QDir(lock).removeRecursively();
        QFile::remove(lock);
    }
}

// A lists' lock another program holds (and hangs), or another user's that
// this one cannot read, is said at every start with its reason, though the
// sweep has nothing to drop, and the start-up goes on within seconds.
TEST(ProgramStartup, AListsLockHeldOrUnreadableIsSaidAtEveryStart)
{
    orvix::test::prompts().allowAnyMessage();
    const QString lock = SettingsFileName() + u".lists-lock"_s;
    RunningProcess other;
    writeFile(lock, QByteArray::number(other.id()) + "\norvix\n" + QSysInfo::machineHostName().toUtf8() + "\n\n\n");
    const int holder = ::open(QFile::encodeName(lock).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    const QString held = QDir::toNativeSeparators(lock) + u" has been held for "_s;
    const QString by = u" seconds: another program (orvix, process "_s + QString::number(other.id())
                       + u") holds it, and the lists of work files are changed without it."_s;
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        QElapsedTimer timer;
        timer.start();
        EXPECT_TRUE(CheckAtStart());
        EXPECT_LT(timer.elapsed(), 5000);
        const QStringList said = orvix::test::prompts().messages();
        ASSERT_EQ(said.size(), start + 1) << said.join(u'\n').toStdString();
        EXPECT_TRUE(said.last().contains(held) && said.last().contains(by)) << said.last().toStdString();
    }
    ::close(holder);
    QFile::remove(lock);

    writeFile(lock, "1\norvix\n" + QSysInfo::machineHostName().toUtf8() + "\n\n\n");
    ChangeOwnerToAnotherUser(lock);
    ASSERT_EQ(::chmod(QFile::encodeName(lock).constData(), 0), 0);
    const QStringList findings = InChildHeldToPermissions([&] {
        QStringList wrong;
        const qsizetype before = orvix::test::prompts().messages().size();
        QElapsedTimer timer;
        timer.start();
        CheckAtStart();
        if (timer.elapsed() >= 5000)
            wrong << u"took "_s + QString::number(timer.elapsed()) + u" ms"_s;
        const QStringList said = orvix::test::prompts().messages().mid(before);
        const QString reason = QDir::toNativeSeparators(lock) + u" cannot be read ("_s;
        if (said.size() != 1 || !said.front().contains(reason))
            wrong << u"said: "_s + said.join(u" | "_s);
        return wrong;
    });
    EXPECT_EQ(findings, QStringList());
    ::chmod(QFile::encodeName(lock).constData(), 0644);
    QFile::remove(lock);
}

} // namespace

namespace {

// The session ending the program (a SIGTERM at logout) ends its event loop as
// its last window would, so that what it holds is let go on the way out.
TEST(ProgramStartup, ATerminationSignalEndsTheProgramsEventLoop)
{
    QuitOnTerminationSignals();
    bool timedOut = false;
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    QTimer::singleShot(10000, [&timedOut] {
        timedOut = true;
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    EXPECT_FALSE(timedOut);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        ::signal(signal, SIG_DFL);
}

} // namespace
