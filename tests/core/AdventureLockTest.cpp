// One adventure, one holder: the lock beside an adventure is taken by one
// program at a time, whatever path leads to the file, and a lock is believed
// only while the process it names runs one of the programs.

#include "FileLimit.h"
#include "LeftoverFiles.h"
#include "LockHolder.h"
#include "TestSupport.h"
#include "core/AdventureAccess.h"
#include "core/WorkFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using core::AdventureLock;
using test::LockHolder;
using test::tempPath;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The process number a lock file names, 0 when there is none.
qint64 lockPid(const QString &adventure)
{
    return fileBytes(AdventureLock::lockPath(adventure)).split('\n').value(0).toLongLong();
}

// A lock as a program on `host` leaves it, made `ageSeconds` ago.
void writeLock(const QString &adventure, const QByteArray &text, int ageSeconds = 3600)
{
    const QString file = AdventureLock::lockPath(adventure);
    test::writeFile(file, text);
    const time_t then = time(nullptr) - ageSeconds;
    const struct timeval times[2] = {{then, 0}, {then, 0}};
    ::utimes(QFile::encodeName(file).constData(), times);
}

QByteArray lockText(qint64 pid, const QString &program, const QString &host = QSysInfo::machineHostName())
{
    return QByteArray::number(pid) + '\n' + program.toUtf8() + '\n' + host.toUtf8() + "\n\n\n";
}

// A program that has ended and that its parent has not collected yet.
class Uncollected
{
public:
    Uncollected()
    {
        m_pid = ::fork();
        if (m_pid == 0) {
            ::prctl(PR_SET_NAME, "orvix");
            ::_exit(0);
        }
        for (int i = 0; i < 200 && !ended(); ++i)
            ::usleep(10000);
    }
    ~Uncollected() { ::waitpid(m_pid, nullptr, 0); }
    qint64 pid() const { return m_pid; }
    bool ended() const
    {
        QFile stat(u"/proc/"_s + QString::number(m_pid) + u"/stat"_s);
        return stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z ");
    }

private:
    pid_t m_pid = 0;
};

// A running process of a program that keeps no locks.
class Unrelated
{
public:
    Unrelated()
    {
        m_process.start(u"sleep"_s, {u"60"_s});
        m_process.waitForStarted();
    }
    ~Unrelated()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
};

class AdventureLockTest : public ::testing::Test
{
protected:
    void SetUp() override { test::writeFile(adventure, "an adventure"); }
    const QString adventure = tempPath(u"games/Shared.tqx"_s);
};

TEST_F(AdventureLockTest, FourProgramsTakingAtOnceNeverBothHoldIt)
{
    Unrelated unrelated;
    // Each start the lock can be found in: none, one whose program has ended,
    // one no program could have written, one naming an unrelated process.
    const QByteArray starts[] = {{}, lockText(test::EndedProcessId(), u"orvix"_s), "garbled",
                                 lockText(unrelated.pid(), u"orvix"_s)};
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        const QByteArray &start = starts[round % std::size(starts)];
        if (!start.isEmpty())
            writeLock(adventure, start);
        std::vector<std::unique_ptr<LockHolder>> programs;
        for (int i = 0; i < 4; ++i)
            programs.push_back(std::make_unique<LockHolder>(adventure, u"take"_s));
        for (auto &program : programs)
            ASSERT_TRUE(program->isReady());
        const qint64 at = QDateTime::currentMSecsSinceEpoch() + 100;
        for (auto &program : programs)
            program->go(at);
        int holders = 0;
        qint64 holder = 0;
        for (auto &program : programs) {
            const QString answer = program->answer();
            ASSERT_FALSE(answer.isEmpty());
            if (answer.startsWith(u"held"_s)) {
                ++holders;
                holder = program->pid();
            } else {
                EXPECT_TRUE(answer.startsWith(u"refused"_s)) << answer.toStdString();
            }
        }
        EXPECT_EQ(holders, 1);
        EXPECT_EQ(lockPid(adventure), holder);
        programs.clear(); // each lets go as it ends
        ASSERT_FALSE(QFile::exists(AdventureLock::lockPath(adventure)));
    }
}

TEST_F(AdventureLockTest, ALockIsBelievedOnlyWhileItsProcessRunsOneOfThePrograms)
{
    LockHolder program(adventure, u"take"_s);
    ASSERT_TRUE(program.isReady());
    ASSERT_EQ(program.take(), u"held 0"_s);
    const std::optional<core::LockOwner> owner = AdventureLock::otherOwner(adventure);
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->pid, program.pid());
    EXPECT_EQ(owner->program, u"orvix"_s);
    AdventureLock mine;
    EXPECT_FALSE(mine.take(adventure));
    EXPECT_TRUE(mine.problem().isEmpty());
    const qint64 crashed = program.pid();
    EXPECT_EQ(lockPid(adventure), crashed);
    program.kill(); // its lock stays, naming a process that is gone
    EXPECT_EQ(lockPid(adventure), crashed);

    Unrelated unrelated;
    Uncollected uncollected;
    ASSERT_TRUE(uncollected.ended());
    struct Case
    {
        const char *what;
        QByteArray lock;
        int ageSeconds = 3600;
    };
    const Case cases[] = {
        {"a program that crashed", {}},
        {"a process that has ended", lockText(test::EndedProcessId(), u"orvix"_s)},
        {"a program that has ended, not yet collected", lockText(uncollected.pid(), u"orvix"_s)},
        {"a number now of an unrelated process", lockText(unrelated.pid(), u"orvix-engine"_s)},
        {"an unrelated program", lockText(unrelated.pid(), u"sleep"_s)},
        {"an empty lock", ""},
        {"an empty lock just made", "", 0},
        {"a garbled lock", "\x01\x02 not a lock\n\n\n"},
        {"a lock of 20 MB", QByteArray(20 * 1024 * 1024, '7')},
        {"a negative process", lockText(-5, u"orvix"_s)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.what != cases[0].what)
            writeLock(adventure, c.lock, c.ageSeconds);
        EXPECT_FALSE(AdventureLock::otherOwner(adventure));
        AdventureLock lock;
        ASSERT_TRUE(lock.take(adventure));
        EXPECT_EQ(lockPid(adventure), QCoreApplication::applicationPid());
        lock.release();
        EXPECT_FALSE(QFile::exists(AdventureLock::lockPath(adventure)));
    }

    // A program on another host cannot be looked at: its lock stands, named with the host.
    writeLock(adventure, lockText(4242, u"orvix"_s, u"far-away"_s));
    const std::optional<core::LockOwner> far = AdventureLock::otherOwner(adventure);
    ASSERT_TRUE(far);
    EXPECT_EQ(core::OpenElsewhereText(adventure, *far),
              adventure + u" is open in another program (orvix, process 4242 on far-away)."_s);
    EXPECT_FALSE(mine.take(adventure));
}

TEST_F(AdventureLockTest, EveryPathToTheFileFindsTheOneLock)
{
    const QString elsewhere = tempPath(u"links/Linked.tqx"_s);
    QDir().mkpath(QFileInfo(elsewhere).path());
    ASSERT_TRUE(QFile::link(adventure, elsewhere));
    const QString dotted = tempPath(u"links/../games/Shared.tqx"_s);
    EXPECT_EQ(AdventureLock::lockPath(elsewhere), AdventureLock::lockPath(adventure));
    EXPECT_EQ(AdventureLock::lockPath(dotted), AdventureLock::lockPath(adventure));
    EXPECT_EQ(QFileInfo(AdventureLock::lockPath(adventure)).fileName(), u".Shared.tqx.lock"_s);

    LockHolder program(elsewhere, u"take"_s);
    ASSERT_TRUE(program.isReady());
    ASSERT_EQ(program.take(), u"held 0"_s);
    for (const QString &path : {adventure, elsewhere, dotted}) {
        SCOPED_TRACE(path.toStdString());
        const std::optional<core::LockOwner> owner = AdventureLock::otherOwner(path);
        ASSERT_TRUE(owner);
        EXPECT_EQ(owner->pid, program.pid());
        AdventureLock lock;
        EXPECT_FALSE(lock.take(path));
    }
    EXPECT_FALSE(QFile::exists(QFileInfo(elsewhere).path() + u"/.Linked.tqx.lock"_s));
}

// A hard link is another name of the same file, in a folder of its own: the
// lock beside one name is not beside the other, yet the second program is
// told which program has the adventure open, as through any other name.
TEST_F(AdventureLockTest, AHardLinkFindsTheHolder)
{
    const QString other = tempPath(u"other/Shared.tqx"_s);
    QDir().mkpath(QFileInfo(other).path());
    ASSERT_EQ(::link(QFile::encodeName(adventure).constData(), QFile::encodeName(other).constData()), 0);
    ASSERT_NE(AdventureLock::lockPath(other), AdventureLock::lockPath(adventure));

    LockHolder first(adventure);
    ASSERT_TRUE(first.isReady());
    ASSERT_EQ(first.take(), u"held 0"_s);
    const std::optional<core::LockOwner> holder = AdventureLock::otherOwner(other);
    ASSERT_TRUE(holder);
    EXPECT_EQ(core::HolderText(*holder), first.named());
    LockHolder second(other);
    ASSERT_TRUE(second.isReady());
    EXPECT_EQ(second.take(), u"beside "_s + QString::number(first.pid()));
    // Either program that has it open is named.
    AdventureLock mine;
    const core::HoldResult held = mine.hold(other);
    ASSERT_TRUE(held.other);
    EXPECT_TRUE(held.other->pid == first.pid() || held.other->pid == second.pid()) << held.other->pid;
    EXPECT_EQ(held.other->program, u"orvix"_s);
    mine.release();
    // With the holder gone, the program opened beside it is the one named.
    first.kill();
    ASSERT_TRUE(AdventureLock::otherOwner(other));
    EXPECT_EQ(core::HolderText(*AdventureLock::otherOwner(adventure)), second.named());

    // Once both have ended, the file is free through either name.
    second.kill();
    EXPECT_FALSE(AdventureLock::otherOwner(other));
    EXPECT_TRUE(mine.take(other));
}

// A program killed while it held a lock (after a Save As, a New Adventure)
// leaves it beside that file; the next start removes it, and only it.
TEST_F(AdventureLockTest, ALockAKilledProgramLeftGoesAtTheNextStart)
{
    const QString lockFile = AdventureLock::lockPath(adventure);
    LockHolder program(adventure, u"take"_s);
    ASSERT_TRUE(program.isReady());
    ASSERT_EQ(program.take(), u"held 0"_s);
    program.kill();
    ASSERT_TRUE(QFile::exists(lockFile));
    EXPECT_EQ(core::RemoveStalePendingFiles(), QStringList{lockFile});
    EXPECT_FALSE(QFile::exists(lockFile));
    EXPECT_TRUE(QFile::exists(adventure));
}

// Anyone who may write to the folder may put a pipe at a lock's or a mark's
// name; opening one for reading would wait for ever. Each is looked at
// without waiting: taking the lock says why none can be kept, and a pipe
// where a program clearing a stale lock once marked it holds nothing up.
TEST_F(AdventureLockTest, APipeAtALockOrAMarkHoldsNothingUp)
{
    const QString lockFile = AdventureLock::lockPath(adventure);
    const auto pipe = [](const QString &path) {
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    };
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(pipe(lockFile));
    AdventureLock lock;
    EXPECT_FALSE(lock.take(adventure));
    EXPECT_TRUE(lock.problem().contains(u"is not a regular file"_s)) << lock.problem().toStdString();
    EXPECT_EQ(lock.hold(adventure).problem, lock.problem());
    QFile::remove(lockFile);

    writeLock(adventure, lockText(test::EndedProcessId(), u"orvix"_s));
    ASSERT_TRUE(pipe(lockFile + u".rmlock"_s));
    ASSERT_TRUE(pipe(lockFile + u"-0000abcd"_s));
    EXPECT_FALSE(AdventureLock::otherOwner(adventure));
    EXPECT_TRUE(lock.take(adventure));
    EXPECT_FALSE(lock.hold(adventure).other);
    EXPECT_LT(timer.elapsed(), 5000);
}

// Files of the user's named like the marks beside a lock (notes kept beside
// the adventure, a name ending in eight hex digits) hold no lock and have
// stood for long, yet no program made them: opening the adventure, alone or
// beside a holder, leaves them as they were, also with a mark a killed
// program left beside them (which goes).
TEST_F(AdventureLockTest, FilesNamedLikeMarksThatNoProgramMadeStay)
{
    const QString lockFile = AdventureLock::lockPath(adventure);
    const QStringList users{lockFile + u"-notes.txt"_s, lockFile + u"-0a1b2c3d"_s};
    const time_t then = time(nullptr) - 3600;
    const struct timeval times[2] = {{then, 0}, {then, 0}};
    for (const QString &path : users) {
        test::writeFile(path, "the user's notes");
        ::utimes(QFile::encodeName(path).constData(), times);
    }
    LockHolder killed(adventure, u"hold"_s);
    LockHolder holder(adventure, u"take"_s);
    ASSERT_TRUE(killed.isReady() && holder.isReady());
    ASSERT_EQ(holder.take(), u"held 0"_s);
    ASSERT_EQ(killed.take(), u"beside "_s + QString::number(holder.pid()));
    killed.kill();

    AdventureLock beside;
    const core::HoldResult held = beside.hold(adventure);
    ASSERT_TRUE(held.other);
    EXPECT_EQ(held.other->pid, holder.pid());
    EXPECT_FALSE(beside.holdsLock());
    holder.kill();
    AdventureLock alone;
    EXPECT_TRUE(alone.take(adventure));
    EXPECT_FALSE(AdventureLock::otherOwner(adventure));
    alone.release();
    beside.release();
    for (const QString &path : users)
        EXPECT_EQ(fileBytes(path), "the user's notes") << path.toStdString();
    QStringList left =
        QDir(QFileInfo(adventure).path()).entryList({u".*"_s}, QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_EQ(left, (QStringList{QFileInfo(users.at(1)).fileName(), QFileInfo(users.at(0)).fileName()}));
}

// A program that opens the adventure beside the holder is seen by the next,
// also once the holder has gone; when it lets go, nothing of it stays.
TEST_F(AdventureLockTest, AProgramOpenedBesideTheHolderIsSeenAfterTheHolderDies)
{
    LockHolder first(adventure, u"take"_s);
    LockHolder second(adventure, u"hold"_s);
    ASSERT_TRUE(first.isReady() && second.isReady());
    ASSERT_EQ(first.take(), u"held 0"_s);
    ASSERT_EQ(second.take(), u"beside "_s + QString::number(first.pid()));
    first.kill();

    AdventureLock third;
    const core::HoldResult held = third.hold(adventure);
    EXPECT_TRUE(third.holdsLock()); // the gone holder's lock is taken over
    ASSERT_TRUE(held.other);
    EXPECT_EQ(held.other->pid, second.pid());
    EXPECT_TRUE(held.problem.isEmpty());

    second.kill(); // a mark whose program has gone is cleared by the next look
    EXPECT_FALSE(AdventureLock::otherOwner(adventure));
    third.release();
    const QStringList left =
        QDir(QFileInfo(adventure).path()).entryList({u".*"_s}, QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
}

TEST_F(AdventureLockTest, NoLockCanBeKeptWhereAFolderStands)
{
    ASSERT_TRUE(QDir().mkpath(AdventureLock::lockPath(adventure)));
    AdventureLock lock;
    EXPECT_FALSE(lock.take(adventure));
    EXPECT_EQ(lock.problem(), AdventureLock::lockPath(adventure) + u" is not a regular file: no lock can be kept beside "_s
                                  + adventure + u'.');
    const core::HoldResult held = lock.hold(adventure);
    EXPECT_EQ(held.problem, lock.problem());
    EXPECT_FALSE(held.other);
    EXPECT_TRUE(lock.adventure().isEmpty());
}

// A disk that takes no more: the lock (or the mark beside another program's)
// cannot be written, and the reason said is the system's, not a folder that
// cannot be written. Nothing is left beside the adventure.
TEST_F(AdventureLockTest, ALockOnAFullDiskSaysTheSystemsReason)
{
    const QString canonical = core::CanonicalAdventurePath(adventure);
    for (const bool heldByAnother : {false, true}) {
        SCOPED_TRACE(heldByAnother ? "held by another" : "free");
        std::unique_ptr<LockHolder> program;
        if (heldByAnother) {
            program = std::make_unique<LockHolder>(adventure, u"take"_s);
            ASSERT_TRUE(program->isReady());
            ASSERT_EQ(program->take(), u"held 0"_s);
        }
        const QStringList standing = QDir(QFileInfo(adventure).path()).entryList(QDir::Hidden | QDir::Files);
        const QStringList findings = test::InChildWithFileLimit(0, [&] {
            AdventureLock lock;
            const core::HoldResult held = lock.hold(adventure);
            const QString said =
                u"No lock can be written beside "_s + canonical + u": "_s + qt_error_string(EFBIG) + u'.';
            QStringList wrong;
            if (held.problem != said)
                wrong << u"said: "_s + held.problem;
            if (heldByAnother != bool(held.other))
                wrong << u"the holder was not told"_s;
            return wrong;
        });
        EXPECT_EQ(findings, QStringList());
        EXPECT_EQ(QDir(QFileInfo(adventure).path()).entryList(QDir::Hidden | QDir::Files), standing);
    }
}

// A lock file of another user's that this user may not read (mode 000): what
// it names cannot be told and no wait changes that, so it is said at once, as
// a lock that cannot be read, and no program is taken to hold the adventure.
TEST_F(AdventureLockTest, ALockThatCannotBeReadIsSaidAtOnce)
{
    const QString lockFile = AdventureLock::lockPath(adventure);
    writeLock(adventure, lockText(1, u"orvix"_s));
    test::ChangeOwnerToAnotherUser(lockFile);
    ASSERT_EQ(::chmod(QFile::encodeName(lockFile).constData(), 0), 0);
    const QStringList findings = test::InChildHeldToPermissions([&] {
        QStringList wrong;
        QElapsedTimer timer;
        timer.start();
        AdventureLock lock;
        const core::HoldResult held = lock.hold(adventure);
        if (timer.elapsed() >= 5000)
            wrong << u"took "_s + QString::number(timer.elapsed()) + u" ms"_s;
        if (!held.problem.startsWith(lockFile + u" cannot be read ("_s)
            || !held.problem.endsWith(u"whether another program has "_s + adventure + u" open cannot be told."_s))
            wrong << u"said: "_s + held.problem;
        if (held.other)
            wrong << u"another program was taken to hold it"_s;
        return wrong;
    });
    EXPECT_EQ(findings, QStringList());
    EXPECT_TRUE(QFileInfo::exists(lockFile)) << "another user's file stays";
    ::chmod(QFile::encodeName(lockFile).constData(), 0644);
}

// Opened through a link, the work goes beside the file the link leads to: a
// link in a read-only folder to an adventure in a writable one may be opened,
// and a link in a writable folder to an adventure in a read-only one is
// refused naming that folder. Held to permissions as an ordinary user is,
// root too.
TEST(AdventureFileRefusal, TheFolderLookedAtIsTheOneALinkLeadsTo)
{
    const QString writable = QFileInfo(tempPath(u"writable"_s)).absoluteFilePath();
    const QString readOnly = QFileInfo(tempPath(u"readonly"_s)).absoluteFilePath();
    const QString inWritable = test::writeFile(writable + u"/Castle.tqx"_s, "an adventure");
    const QString inReadOnly = test::writeFile(readOnly + u"/Tower.tqx"_s, "another");
    const QString linkInReadOnly = readOnly + u"/Castle.tqx"_s;
    const QString linkInWritable = writable + u"/Tower.tqx"_s;
    ASSERT_TRUE(QFile::link(inWritable, linkInReadOnly));
    ASSERT_TRUE(QFile::link(inReadOnly, linkInWritable));
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0555), 0);
    const QString folderSaid = u"The folder "_s + QFileInfo(readOnly).canonicalFilePath()
                               + u" is read-only: the work files of Tower.tqx cannot be kept beside it."_s;
    const QStringList findings = test::InChildHeldToPermissions([&] {
        QStringList wrong;
        const std::pair<QString, QString> cases[] = {
            {linkInReadOnly, QString()},
            {inWritable, QString()},
            {linkInWritable, folderSaid},
            {inReadOnly, folderSaid}};
        for (const auto &[path, said] : cases) {
            const QString refusal = core::AdventureFileRefusal(path);
            if (refusal != said)
                wrong << path + u": "_s + refusal;
        }
        return wrong;
    });
    ::chmod(QFile::encodeName(readOnly).constData(), 0755);
    EXPECT_EQ(findings, QStringList());
}

} // namespace
