#include "LockFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <dirent.h>
#include <functional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

// A lock file is five short lines; anything longer is no lock of ours.
constexpr qint64 kLargestLockFile = 4096;
// A lock file is created empty and written at once; one that stays unreadable
// this long was left so by a program that broke off, and is taken over.
constexpr qint64 kUnreadableSettleMs = 1500;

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

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

std::optional<QByteArray> readSmall(const QString &path, qint64 largest, bool *notAFile)
{
    const int handle = OpenRegularFile(path, O_RDONLY, notAFile);
    if (handle < 0)
        return std::nullopt;
    QByteArray bytes(largest, '\0');
    qint64 total = 0;
    while (total < largest) {
        const ssize_t n = ::read(handle, bytes.data() + total, size_t(largest - total));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        total += n;
    }
    ::close(handle);
    bytes.truncate(total);
    return bytes;
}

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
    const std::optional<QByteArray> comm = readSmall(u"/proc/"_s + QString::number(pid) + u"/comm"_s, 256, nullptr);
    return comm ? QString::fromUtf8(comm->trimmed()) : QString();
}

} // namespace

bool ProcessEnded(qint64 pid)
{
    if (pid > 0x7fffffff)
        return true;
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return true;
    // A process that has ended but is not yet collected by its parent keeps
    // its number and its name for a while; it holds nothing.
    const std::optional<QByteArray> line = readSmall(u"/proc/"_s + QString::number(pid) + u"/stat"_s, 4096, nullptr);
    if (!line)
        return false;
    // The name in parentheses may hold blanks and parentheses: the state follows the last one.
    const qsizetype close = line->lastIndexOf(')');
    if (close < 0 || close + 2 >= line->size())
        return false;
    const char state = line->at(close + 2);
    return state == 'Z' || state == 'X';
}

namespace {

bool programOfOurs(const QString &name)
{
    for (const QString &program : lockPrograms())
        if (name == program || (name.size() == 15 && program.startsWith(name)))
            return true;
    return false;
}

// Whether the process a lock of this host names still runs (and, with
// `programsOnly`, is still the program that wrote it).
bool stillRunning(const LockOwner &owner, bool programsOnly)
{
    if (ProcessEnded(owner.pid))
        return false;
    if (!programsOnly)
        return true;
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

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

int OpenRegularFile(const QString &path, int flags, bool *notAFile)
{
    if (notAFile)
        *notAFile = false;
    const int handle = ::open(encoded(path).constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (handle < 0) {
        // A link (ELOOP) or a folder (EISDIR) at the name; a pipe with no reader (ENXIO).
        const int error = errno;
        if (notAFile && (error == ELOOP || error == EISDIR || error == ENXIO))
            *notAFile = true;
        errno = error;
        return -1;
    }
    struct stat info{};
    if (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(handle);
        if (notAFile)
            *notAFile = true;
        errno = EINVAL;
        return -1;
    }
    // A regular file never waits anyway; the flag is taken off for the reads and writes that follow.
    ::fcntl(handle, F_SETFL, ::fcntl(handle, F_GETFL) & ~O_NONBLOCK);
    return handle;
}

LockState InspectLockFile(const QString &path, bool programsOnly)
{
    LockState state;
    struct stat st{};
    if (::lstat(encoded(path).constData(), &st) != 0)
        return state;
    if (!S_ISREG(st.st_mode)) {
        state.look = LockLook::NotAFile;
        return state;
    }
    state.ageMs = std::abs(QDateTime::currentMSecsSinceEpoch() - qint64(st.st_mtime) * 1000
                           - qint64(st.st_mtim.tv_nsec / 1000000));
    state.look = LockLook::Unreadable;
    bool notAFile = false;
    const std::optional<QByteArray> bytes = readSmall(path, kLargestLockFile, &notAFile);
    if (notAFile) { // put there since it was looked at
        state.look = LockLook::NotAFile;
        return state;
    }
    if (!bytes && (errno == EACCES || errno == EPERM)) {
        // Another user's file: whether its holder runs cannot be told, and waiting changes nothing.
        state.look = LockLook::CannotRead;
        state.error = errno;
        return state;
    }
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
        state.look = LockLook::Live;
        return state;
    }
    state.owner.host = thisHost();
    const bool rebooted = !bootId.isEmpty() && bootId != QSysInfo::bootUniqueId();
    state.look = !rebooted && stillRunning(*owner, programsOnly) ? LockLook::Live : LockLook::Stale;
    return state;
}

bool LeftOverLock(const LockState &state)
{
    return state.look == LockLook::Stale
           || (state.look == LockLook::Unreadable && state.ageMs >= kUnreadableSettleMs);
}

namespace {

// Removes the lock file `path` when no process has it locked (`needLocks`:
// only where locks can be taken at all) and `leftOver` says so of the file
// as it stands, as long as it is still the one looked at.
bool removeUnheld(const QString &path, bool needLocks, const std::function<bool()> &leftOver)
{
    const int handle = OpenRegularFile(path, O_RDONLY);
    if (handle < 0)
        return false;
    // Whoever holds the file locked lives; of two that clear one lock, only one has it at a time.
    bool removed = false;
    const bool unheld = ::flock(handle, LOCK_EX | LOCK_NB) == 0
                        || (!needLocks && errno != EWOULDBLOCK && errno != EINTR);
    if (unheld) {
        struct stat opened{}, named{};
        // Looked at again under the lock: another may have cleared it and taken a new one meanwhile.
        if (::fstat(handle, &opened) == 0 && ::lstat(encoded(path).constData(), &named) == 0
            && sameFile(opened, named) && leftOver())
            removed = ::unlink(encoded(path).constData()) == 0;
    }
    ::close(handle);
    return removed;
}

} // namespace

bool RemoveLeftOverLock(const QString &path, bool programsOnly)
{
    return removeUnheld(path, false, [&] { return LeftOverLock(InspectLockFile(path, programsOnly)); });
}

bool RemoveUnlockedLock(const QString &path)
{
    // A holder locks its file the moment it made it: a younger file may be one being taken.
    return removeUnheld(path, true, [&] {
        const LockState state = InspectLockFile(path, false);
        return state.look != LockLook::Absent && state.look != LockLook::NotAFile
               && state.ageMs >= kUnreadableSettleMs;
    });
}

namespace {

// Whether the lines of a handle's /proc fdinfo hold a lock ("lock: 1: OFDLCK
// ADVISORY READ -1 fe:00:1234 <start> <end>") over `byte`.
bool fdInfoLocks(const QByteArray &info, qint64 byte)
{
    for (const QByteArray &line : info.split('\n')) {
        if (!line.startsWith("lock:"))
            continue;
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3)
            continue;
        bool ok = false;
        const qint64 start = fields.at(fields.size() - 2).toLongLong(&ok);
        const QByteArray end = fields.last();
        if (ok && start <= byte && (end == "EOF" || end.toLongLong() >= byte))
            return true;
    }
    return false;
}

// The handles process `pid` has open on the file `file` (its device and inode).
QStringList handlesOn(qint64 pid, const struct stat &file)
{
    const QByteArray folder = "/proc/" + QByteArray::number(pid) + "/fd";
    QStringList handles;
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return handles; // another user's process: not ours to look into
    while (const dirent *entry = ::readdir(dir)) {
        struct stat open{};
        if (entry->d_name[0] != '.' && ::stat((folder + '/' + entry->d_name).constData(), &open) == 0
            && sameFile(open, file))
            handles << QString::fromLatin1(entry->d_name);
    }
    ::closedir(dir);
    return handles;
}

} // namespace

std::optional<LockOwner> ProgramHoldingByte(const QString &path, qint64 byte)
{
    struct stat file{};
    if (::stat(encoded(path).constData(), &file) != 0)
        return std::nullopt;
    const QStringList processes = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : processes) {
        bool ok = false;
        const qint64 pid = name.toLongLong(&ok);
        if (!ok || pid == QCoreApplication::applicationPid())
            continue;
        const QString program = processProgram(pid);
        if (!programOfOurs(program))
            continue;
        for (const QString &handle : handlesOn(pid, file)) {
            const std::optional<QByteArray> info =
                readSmall(u"/proc/"_s + name + u"/fdinfo/"_s + handle, 64 * 1024, nullptr);
            if (info && fdInfoLocks(*info, byte))
                return LockOwner{pid, thisHost(), program};
        }
    }
    return std::nullopt;
}

LockFile::LockFile(const QString &path) : m_path(path) {}

LockFile::LockFile(const QString &path, std::function<int(const QString &)> make)
    : m_path(path), m_make(std::move(make))
{
}

LockFile::~LockFile()
{
    unlock();
}

LockFile::Result LockFile::tryLock()
{
    if (m_handle >= 0)
        return Result::Taken;
    m_error = 0;
    const int handle = m_make ? m_make(m_path)
                              : ::open(encoded(m_path).constData(),
                                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (handle < 0) {
        m_error = errno;
        if (m_error != EEXIST)
            return Result::CannotWrite;
        struct stat info{};
        if (::lstat(encoded(m_path).constData(), &info) != 0)
            return Result::Held; // gone again: looked at again by the caller
        return S_ISREG(info.st_mode) ? Result::Held : Result::NotAFile;
    }
    (void)::flock(handle, LOCK_EX | LOCK_NB);
    const QByteArray text = QByteArray::number(QCoreApplication::applicationPid()) + '\n'
                            + processProgram(QCoreApplication::applicationPid()).toUtf8() + '\n'
                            + thisHost().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n'
                            + QSysInfo::bootUniqueId() + '\n';
    if (!WriteWhole(handle, text)) {
        m_error = errno;
        ::unlink(encoded(m_path).constData());
        ::close(handle);
        return Result::CannotWrite;
    }
    m_handle = handle;
    return Result::Taken;
}

void LockFile::unlock()
{
    if (m_handle < 0)
        return;
    // Only our own file goes: one put in its place (after ours was taken for left over) stays.
    struct stat opened{}, named{};
    if (::fstat(m_handle, &opened) == 0 && ::lstat(encoded(m_path).constData(), &named) == 0
        && sameFile(opened, named))
        ::unlink(encoded(m_path).constData());
    ::close(m_handle);
    m_handle = -1;
}

QString HolderText(const LockOwner &owner)
{
    if (owner.pid <= 0) // a lock held whose text cannot be read
        return u"another program"_s;
    QString who = (owner.program.isEmpty() ? QString() : owner.program + u", "_s) + u"process "_s
                  + QString::number(owner.pid);
    if (owner.host != thisHost())
        who += u" on "_s + owner.host;
    return u"another program ("_s + who + u')';
}

QString NotARegularFileText(const QString &path)
{
    return QDir::toNativeSeparators(path) + u" is not a regular file"_s;
}

QString CannotReadLockText(const QString &path, const LockState &state)
{
    return QDir::toNativeSeparators(path) + u" cannot be read ("_s
           + QString::fromLocal8Bit(std::strerror(state.error ? state.error : EACCES)) + u')';
}

bool WriteWhole(int handle, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(handle, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += n;
    }
    return true;
}

} // namespace orvix::core
