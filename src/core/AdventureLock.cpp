#include "AdventureAccess.h"

#include "BoundedFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <cstdlib>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

// A lock file is five short lines; anything longer is no lock of ours.
constexpr qint64 kLargestLockFile = 4096;
// A lock file is created empty and written at once; one that stays unreadable
// this long was left so by a program that broke off, and is taken over.
constexpr qint64 kUnreadableSettleMs = 1500;
// How long taking a lock keeps trying while others take it or clear a stale one.
constexpr int kTakeWithinMs = 3000;
// The programs that keep these locks: a lock naming a process of any other
// program is left over, its number since given to an unrelated process.
const QStringList &lockPrograms()
{
    static const QStringList programs{u"orvix"_s, u"orvix-engine"_s};
    return programs;
}

QString thisHost()
{
    return QSysInfo::machineHostName();
}

enum class Look { Absent, NotAFile, Unreadable, Live, Stale };

struct LockState
{
    Look look = Look::Absent;
    LockOwner owner;
    qint64 ageMs = 0;
};

// The file name of the program process `pid` runs; empty when it cannot be seen.
QString processProgram(qint64 pid)
{
    char target[4096];
    const QByteArray exe = "/proc/" + QByteArray::number(pid) + "/exe";
    const ssize_t n = ::readlink(exe.constData(), target, sizeof target - 1);
    if (n > 0) {
        QString path = QFile::decodeName(QByteArray(target, qsizetype(n)));
        if (path.endsWith(u" (deleted)"_s))
            path.chop(10);
        return QFileInfo(path).fileName();
    }
    // Another user's process: its name is still public, cut to 15 characters.
    const std::optional<QByteArray> comm = ReadBoundedFile(u"/proc/"_s + QString::number(pid) + u"/comm"_s, 256);
    return comm ? QString::fromUtf8(comm->trimmed()) : QString();
}

// A process that has ended but is not yet collected by its parent keeps its
// number and its name for a while; it holds nothing.
bool processEnded(qint64 pid)
{
    QFile stat(u"/proc/"_s + QString::number(pid) + u"/stat"_s);
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.read(4096);
    // The name in parentheses may hold blanks and parentheses: the state follows the last one.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0 || close + 2 >= line.size())
        return false;
    const char state = line.at(close + 2);
    return state == 'Z' || state == 'X';
}

bool programOfOurs(const QString &name)
{
    for (const QString &program : lockPrograms())
        if (name == program || (name.size() == 15 && program.startsWith(name)))
            return true;
    return false;
}

// Whether the process a lock of this host names is still the program that wrote it.
bool stillRunning(const LockOwner &owner)
{
    if (owner.pid > 0x7fffffff)
        return false;
    if (::kill(pid_t(owner.pid), 0) != 0 && errno == ESRCH)
        return false;
    if (processEnded(owner.pid))
        return false;
    if (!programOfOurs(owner.program))
        return false;
    const QString running = processProgram(owner.pid);
    return running.isEmpty() || programOfOurs(running);
}

// Reads a lock's lines: process, program, host, then the host's and the
// boot's ids. A lock of an earlier version (process, host, program) is read too.
std::optional<LockOwner> parseLock(const QByteArray &bytes, QByteArray *hostId, QByteArray *bootId)
{
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() < 4) // three lines, each ended
        return std::nullopt;
    bool ok = false;
    LockOwner owner;
    owner.pid = lines[0].toLongLong(&ok);
    if (!ok || owner.pid <= 0)
        return std::nullopt;
    owner.program = QString::fromUtf8(lines[1]);
    owner.host = QString::fromUtf8(lines[2]);
    if (owner.host != thisHost() && owner.program == thisHost() && lines.size() == 4)
        std::swap(owner.program, owner.host);
    *hostId = lines.value(3);
    *bootId = lines.value(4);
    return owner;
}

LockState inspect(const QString &file)
{
    LockState state;
    struct stat st {};
    if (::lstat(QFile::encodeName(file).constData(), &st) != 0)
        return state;
    if (!S_ISREG(st.st_mode)) {
        state.look = Look::NotAFile;
        return state;
    }
    state.ageMs = std::abs(QDateTime::currentMSecsSinceEpoch() - qint64(st.st_mtime) * 1000
                           - qint64(st.st_mtim.tv_nsec / 1000000));
    state.look = Look::Unreadable;
    const std::optional<QByteArray> bytes = ReadBoundedFile(file, kLargestLockFile);
    QByteArray hostId;
    QByteArray bootId;
    const std::optional<LockOwner> owner = bytes ? parseLock(*bytes, &hostId, &bootId) : std::nullopt;
    if (!owner)
        return state;
    state.owner = *owner;
    bool sameHost = owner->host == thisHost();
    if (!hostId.isEmpty() && !QSysInfo::machineUniqueId().isEmpty())
        sameHost = hostId == QSysInfo::machineUniqueId();
    if (!sameHost) { // a process on another host cannot be looked at: its lock stands
        state.look = Look::Live;
        return state;
    }
    state.owner.host = thisHost();
    const bool rebooted = !bootId.isEmpty() && bootId != QSysInfo::bootUniqueId();
    state.look = !rebooted && stillRunning(*owner) ? Look::Live : Look::Stale;
    return state;
}

bool ownLock(const LockOwner &owner)
{
    return owner.pid == QCoreApplication::applicationPid() && owner.host == thisHost();
}

// A lock no running program holds: its process is gone, or it is damaged and
// has stayed so longer than writing a lock takes.
bool leftOver(const LockState &state)
{
    return state.look == Look::Stale || (state.look == Look::Unreadable && state.ageMs >= kUnreadableSettleMs);
}

// Removes a lock left by a program that has ended. Only one program clears
// it at a time, and it looks again once it may; a lock its process still
// holds is never removed (the holder keeps it locked while it lives).
bool clearStale(const QString &file)
{
    QLockFile clearing(file + u".rmlock"_s);
    if (!clearing.tryLock(0))
        return false;
    if (!leftOver(inspect(file)))
        return false;
    QLockFile lock(file);
    lock.setStaleLockTime(0);
    return lock.removeStaleLockFile();
}

QString lockFileOf(const QString &canonical)
{
    const QFileInfo file(canonical);
    return file.path() + u"/."_s + file.fileName() + u".lock"_s;
}

// The marks left beside the lock by programs that opened the adventure anyway.
QStringList marksOf(const QString &lockFile)
{
    const QFileInfo info(lockFile);
    const QString prefix = info.fileName() + u'-';
    QStringList marks;
    const QStringList names =
        QDir(info.path()).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names)
        if (name.startsWith(prefix) && !name.endsWith(u".rmlock"_s))
            marks << info.path() + u'/' + name;
    return marks;
}

// The running program, other than this one, that `file` names; a left-over
// mark is cleared.
std::optional<LockOwner> liveOther(const QString &file, bool clearLeftOver)
{
    const LockState state = inspect(file);
    if (state.look == Look::Live)
        return ownLock(state.owner) ? std::nullopt : std::optional<LockOwner>(state.owner);
    if (clearLeftOver && leftOver(state))
        clearStale(file);
    return std::nullopt;
}

} // namespace

QString CanonicalAdventurePath(const QString &path)
{
    const QFileInfo file(path);
    if (const QString canonical = file.canonicalFilePath(); !canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return QDir::cleanPath((folder.isEmpty() ? file.absolutePath() : folder) + u'/' + file.fileName());
}

AdventureLock::AdventureLock() = default;

AdventureLock::~AdventureLock()
{
    release();
}

AdventureLock::AdventureLock(AdventureLock &&other) noexcept
    : m_adventure(std::move(other.m_adventure)),
      m_problem(std::move(other.m_problem)),
      m_lock(std::move(other.m_lock)),
      m_mark(std::move(other.m_mark))
{
    other.m_adventure.clear();
}

AdventureLock &AdventureLock::operator=(AdventureLock &&other) noexcept
{
    if (this != &other) {
        release();
        m_adventure = std::move(other.m_adventure);
        m_problem = std::move(other.m_problem);
        m_lock = std::move(other.m_lock);
        m_mark = std::move(other.m_mark);
        other.m_adventure.clear();
    }
    return *this;
}

QString AdventureLock::lockPath(const QString &adventure)
{
    return lockFileOf(CanonicalAdventurePath(adventure));
}

std::optional<LockOwner> AdventureLock::otherOwner(const QString &adventure)
{
    const QString lockFile = lockPath(adventure);
    if (std::optional<LockOwner> holder = liveOther(lockFile, false))
        return holder;
    for (const QString &mark : marksOf(lockFile))
        if (std::optional<LockOwner> beside = liveOther(mark, true))
            return beside;
    return std::nullopt;
}

bool AdventureLock::take(const QString &adventure)
{
    release();
    m_problem.clear();
    const QString canonical = CanonicalAdventurePath(adventure);
    const QString file = lockFileOf(canonical);
    auto lock = std::make_unique<QLockFile>(file);
    // Only a lock whose process is gone is stale, however old it is.
    lock->setStaleLockTime(0);
    const QDeadlineTimer deadline(kTakeWithinMs);
    for (;;) {
        // Looked at first, by a bounded read: opening a pipe there would never
        // end, and a damaged lock of many megabytes would be read whole.
        const LockState before = inspect(file);
        if (before.look == Look::NotAFile) {
            m_problem = file + u" is not a regular file: no lock can be kept beside "_s + canonical + u'.';
            return false;
        }
        if (before.look == Look::Live)
            return false;
        if (leftOver(before) && clearStale(file))
            continue;
        if (before.look == Look::Absent || before.look == Look::Stale) {
            if (lock->tryLock(0)) {
                m_lock = std::move(lock);
                m_adventure = canonical;
                return true;
            }
            if (lock->error() != QLockFile::LockFailedError) {
                m_problem = u"No lock can be written beside "_s + canonical + u": the folder cannot be written."_s;
                return false;
            }
        }
        // Another is writing its lock, or clearing a stale one: looked at again shortly.
        if (deadline.hasExpired())
            return false;
        QThread::msleep(before.look == Look::Absent ? 1 : 20);
    }
}

bool AdventureLock::join(const QString &canonical)
{
    const QString lockFile = lockFileOf(canonical);
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString name =
            lockFile + u'-' + QString::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, u'0');
        auto mark = std::make_unique<QLockFile>(name);
        mark->setStaleLockTime(0);
        if (mark->tryLock(0)) {
            m_mark = std::move(mark);
            m_adventure = canonical;
            return true;
        }
        if (mark->error() != QLockFile::LockFailedError)
            break;
    }
    m_problem = u"No lock can be written beside "_s + canonical + u": the folder cannot be written."_s;
    return false;
}

HoldResult AdventureLock::hold(const QString &adventure)
{
    HoldResult result;
    if (take(adventure)) {
        // The lock was free, but a program that opened it anyway may still have it open.
        result.other = otherOwner(adventure);
        return result;
    }
    if (!m_problem.isEmpty()) {
        result.problem = m_problem;
        return result;
    }
    const QString lockFile = lockPath(adventure);
    const LockState holder = inspect(lockFile);
    if (holder.look != Look::Live)
        result.other = LockOwner{};
    else if (!ownLock(holder.owner))
        result.other = holder.owner;
    if (!join(CanonicalAdventurePath(adventure)))
        result.problem = m_problem;
    return result;
}

void AdventureLock::release()
{
    m_lock.reset(); // removes the file
    m_mark.reset();
    m_adventure.clear();
}

AdventureLock &heldAdventureLock()
{
    static AdventureLock lock;
    return lock;
}

} // namespace orvix::core
