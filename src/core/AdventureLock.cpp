#include "AdventureAccess.h"

#include "LockFiles.h"
#include "WorkFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

// How long taking a lock keeps trying while others take it or clear a stale one.
constexpr int kTakeWithinMs = 3000;

// Every program that has an adventure file open holds a shared lock on a
// byte of it far past any data (the database's own locks lie near 1 GB):
// the holder on one byte, a program opened beside it on the next. Such a
// lock is on the file itself, so it is found through any name of the file
// (a hard link too), and it goes when its process ends.
constexpr off_t kHolderByte = off_t(1) << 62;
constexpr off_t kBesideByte = kHolderByte + 1;
// Held alone by the one program that upgrades the file (see UpgradeHold).
constexpr off_t kUpgradeByte = kHolderByte + 2;

using FileKey = AdventureLock::HeldKey;

struct KeyOrder
{
    bool operator()(const FileKey &a, const FileKey &b) const
    {
        return std::tie(a.dev, a.ino, a.byte) < std::tie(b.dev, b.ino, b.byte);
    }
};

struct HeldByte
{
    int handle = -1;
    int count = 0;
};

// One open file for each byte this process holds, shared by its holders: a
// file's own locks never stand in its own way.
std::map<FileKey, HeldByte, KeyOrder> &heldBytes()
{
    // Never destroyed: a lock held in a static object is released at exit,
    // after the statics of this file may have gone.
    static auto *held = new std::map<FileKey, HeldByte, KeyOrder>;
    return *held;
}

std::optional<FileKey> keyOf(const QString &path, off_t byte)
{
    struct stat info{};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return FileKey{quint64(info.st_dev), quint64(info.st_ino), qint64(byte)};
}

struct flock byteLock(short type, off_t byte)
{
    struct flock range{};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = byte;
    range.l_len = 1;
    return range;
}

// Holds `byte` of the file `path` for this process; the key held, if any.
std::optional<FileKey> holdByte(const QString &path, off_t byte)
{
    const std::optional<FileKey> key = keyOf(path, byte);
    if (!key)
        return std::nullopt;
    HeldByte &held = heldBytes()[*key];
    if (held.count == 0) {
        held.handle = OpenRegularFile(path, O_RDONLY);
        struct flock range = byteLock(F_RDLCK, byte);
        if (held.handle < 0 || ::fcntl(held.handle, F_OFD_SETLK, &range) != 0) {
            if (held.handle >= 0)
                ::close(held.handle);
            heldBytes().erase(*key);
            return std::nullopt; // a file system without such locks: the lock files alone tell
        }
    }
    ++held.count;
    return key;
}

void releaseByte(const std::optional<FileKey> &key)
{
    if (!key)
        return;
    const auto it = heldBytes().find(*key);
    if (it == heldBytes().end() || --it->second.count > 0)
        return;
    ::close(it->second.handle);
    heldBytes().erase(it);
}

// Whether another process holds `byte` of the file `path`, through any of its names.
bool othersHoldByte(const QString &path, off_t byte)
{
    const std::optional<FileKey> key = keyOf(path, byte);
    if (!key)
        return false;
    const auto it = heldBytes().find(*key);
    const int handle = it != heldBytes().end() ? it->second.handle : OpenRegularFile(path, O_RDONLY);
    if (handle < 0)
        return false;
    struct flock range = byteLock(F_WRLCK, byte);
    const bool held = ::fcntl(handle, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
    if (it == heldBytes().end())
        ::close(handle);
    return held;
}

bool ownLock(const LockOwner &owner)
{
    return owner.pid == QCoreApplication::applicationPid() && owner.host == QSysInfo::machineHostName();
}

QString lockFileOf(const QString &canonical)
{
    const QFileInfo file(canonical);
    return file.path() + u"/."_s + file.fileName() + u".lock"_s;
}

// Why no lock can be written beside the adventure: the system's reason (a
// full disk, a folder the user may not write).
QString cannotWriteLockText(const QString &canonical, int error)
{
    return u"No lock can be written beside "_s + canonical + u": "_s + qt_error_string(error) + u'.';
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
    const LockState state = InspectLockFile(file);
    if (state.look == LockLook::Live)
        return ownLock(state.owner) ? std::nullopt : std::optional<LockOwner>(state.owner);
    // A name like a mark's may be the user's file: only a mark the programs recorded as made goes.
    if (clearLeftOver && LeftOverLock(state) && RecordedAsMade(file))
        RemoveLeftOverLock(file);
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
      m_mark(std::move(other.m_mark)),
      m_byte(std::exchange(other.m_byte, std::nullopt))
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
        m_byte = std::exchange(other.m_byte, std::nullopt);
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
    // A program that opened the file through another of its names (a hard link).
    const QString file = CanonicalAdventurePath(adventure);
    for (const off_t byte : {kHolderByte, kBesideByte})
        if (othersHoldByte(file, byte))
            return ProgramHoldingByte(file, byte).value_or(LockOwner{});
    return std::nullopt;
}

bool AdventureLock::take(const QString &adventure)
{
    release();
    m_problem.clear();
    const QString canonical = CanonicalAdventurePath(adventure);
    const QString file = lockFileOf(canonical);
    auto lock = std::make_unique<LockFile>(file);
    // Registered while it may stand: one a kill leaves is removed by the next start.
    RegisterPendingFile(file);
    if (!takeLockFile(*lock, canonical) || !holdTaken(std::move(lock), canonical)) {
        ForgetPendingFile(file);
        return false;
    }
    RecordPendingFile(file);
    return true;
}

bool AdventureLock::takeLockFile(LockFile &lock, const QString &canonical)
{
    const QString &file = lock.fileName();
    const QDeadlineTimer deadline(kTakeWithinMs);
    for (;;) {
        // Looked at first, without waiting: a pipe there would never answer.
        const LockState before = InspectLockFile(file);
        if (before.look == LockLook::NotAFile) {
            m_problem = file + u" is not a regular file: no lock can be kept beside "_s + canonical + u'.';
            return false;
        }
        if (before.look == LockLook::CannotRead) {
            m_problem = CannotReadLockText(file, before) + u": whether another program has "_s + canonical
                        + u" open cannot be told."_s;
            return false;
        }
        if (before.look == LockLook::Live)
            return false;
        if (LeftOverLock(before) && RemoveLeftOverLock(file))
            continue;
        if (before.look == LockLook::Absent || before.look == LockLook::Stale) {
            const LockFile::Result result = lock.tryLock();
            if (result == LockFile::Result::Taken)
                return true;
            if (result == LockFile::Result::CannotWrite) {
                m_problem = cannotWriteLockText(canonical, lock.errorCode());
                return false;
            }
        }
        // Another is writing its lock, or clearing a stale one: looked at again shortly.
        if (deadline.hasExpired())
            return false;
        QThread::msleep(before.look == LockLook::Absent ? 1 : 20);
    }
}

bool AdventureLock::holdTaken(std::unique_ptr<LockFile> lock, const QString &canonical)
{
    // The lock beside this name is ours; a holder through another name of the file keeps the adventure.
    m_byte = holdByte(canonical, kHolderByte);
    if (othersHoldByte(canonical, kHolderByte)) {
        releaseByte(std::exchange(m_byte, std::nullopt));
        return false;
    }
    m_lock = std::move(lock);
    m_adventure = canonical;
    return true;
}

bool AdventureLock::join(const QString &canonical)
{
    const QString lockFile = lockFileOf(canonical);
    int error = EEXIST; // every name tried was taken
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString name =
            lockFile + u'-' + QString::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, u'0');
        // Recorded before its name stands: a kill at any moment leaves no
        // mark, or one known for the program's (see liveOther).
        auto mark = std::make_unique<LockFile>(name, MakePendingFile);
        RegisterPendingFile(name);
        const LockFile::Result result = mark->tryLock();
        if (result != LockFile::Result::Taken)
            ForgetPendingFile(name);
        if (result == LockFile::Result::Taken) {
            m_mark = std::move(mark);
            m_byte = holdByte(canonical, kBesideByte);
            m_adventure = canonical;
            return true;
        }
        if (result == LockFile::Result::CannotWrite) {
            error = mark->errorCode();
            break;
        }
    }
    m_problem = cannotWriteLockText(canonical, error);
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
    const LockState holder = InspectLockFile(lockFile);
    if (holder.look != LockLook::Live) // held through another name of the file
        result.other = otherOwner(adventure).value_or(LockOwner{});
    else if (!ownLock(holder.owner))
        result.other = holder.owner;
    if (!join(CanonicalAdventurePath(adventure)))
        result.problem = m_problem;
    return result;
}

void AdventureLock::release()
{
    for (std::unique_ptr<LockFile> *held : {&m_lock, &m_mark}) {
        if (!*held)
            continue;
        const QString name = (*held)->fileName();
        held->reset(); // removes the file
        // At exit, after the application has gone, the settings cannot be
        // reached: the entry left names no file and the next start drops it.
        if (QCoreApplication::instance())
            ForgetPendingFile(name);
    }
    releaseByte(std::exchange(m_byte, std::nullopt));
    m_adventure.clear();
}

AdventureLock &heldAdventureLock()
{
    static AdventureLock lock;
    return lock;
}

UpgradeHold::UpgradeHold(const QString &adventure)
{
    const QByteArray name = QFile::encodeName(CanonicalAdventurePath(adventure));
    // A file replaced by another's finished upgrade between the open and the lock is looked at again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int handle = OpenRegularFile(QFile::decodeName(name), O_RDWR);
        if (handle < 0)
            return; // a file this program cannot write it cannot upgrade either: that refusal is the upgrade's
        struct flock range = byteLock(F_WRLCK, kUpgradeByte);
        if (::fcntl(handle, F_OFD_SETLK, &range) != 0) {
            const int error = errno;
            ::close(handle);
            // Where the file system has no such locks, nothing can be told.
            m_refused = error == EAGAIN || error == EACCES;
            return;
        }
        struct stat opened{}, named{};
        if (::fstat(handle, &opened) == 0 && ::stat(name.constData(), &named) == 0 && opened.st_dev == named.st_dev
            && opened.st_ino == named.st_ino) {
            m_handle = handle;
            return;
        }
        ::close(handle);
    }
}

UpgradeHold::~UpgradeHold()
{
    if (m_handle >= 0)
        ::close(m_handle);
}

bool BeingUpgraded(const QString &adventure)
{
    const int handle = OpenRegularFile(CanonicalAdventurePath(adventure), O_RDONLY);
    if (handle < 0)
        return false;
    struct flock range = byteLock(F_WRLCK, kUpgradeByte);
    const bool held = ::fcntl(handle, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
    ::close(handle);
    return held;
}

} // namespace orvix::core
