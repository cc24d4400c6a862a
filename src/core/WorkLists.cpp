#include "WorkLists.h"

#include "LockFiles.h"
#include "Settings.h"
#include "UnnamedFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTemporaryFile>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

// Far more than the programs ever have pending; a larger file is damage.
constexpr qint64 kLargestListFile = 4 * 1024 * 1024;
// A path and its process number and time, as a line; a longer one is damage.
constexpr qsizetype kLongestEntry = 16 * 1024;
// The lists are held for moments: a lock that stands longer than this while
// its holder runs belongs to a program that hangs, and the change goes on
// without it. (A lock whose holder has ended is taken over at once.)
constexpr int kLockWaitMs = 4000;
// At start-up the lock is looked at once, and not waited on as long: the
// window comes within seconds whatever holds it.
constexpr int kStartUpWaitMs = 2500;

// What a program records on a list is signed with a key of the user's
// programs, kept beside the lists and readable by the user alone: a line
// nobody but a program wrote (by hand, by another tool) is no entry, and the
// sweep never acts on it.
constexpr qsizetype kKeySize = 32;
// The signature heads a line in hexadecimal, a blank after it.
constexpr qsizetype kTagSize = 32;

QString keyFileName()
{
    return QFileInfo(SettingsFileName()).absolutePath() + u"/work-lists.key"_s;
}

// The key at `path`; none when no key of the user's programs stands there
// (*notAKey then set when something else does). A key is a regular file of
// this user's, of a key's size, readable and writable by the user alone and
// known by no other name: one others may read (or write, through another
// name of it) would let them sign lines the sweep acts on.
std::optional<QByteArray> readKey(const QString &path, bool *notAKey)
{
    bool notAFile = false;
    const int handle = OpenRegularFile(path, O_RDONLY, &notAFile);
    *notAKey = notAFile;
    if (handle < 0)
        return std::nullopt;
    struct stat info{};
    if (::fstat(handle, &info) != 0 || info.st_uid != ::geteuid() || (info.st_mode & 07777) != 0600
        || info.st_nlink != 1) {
        ::close(handle);
        *notAKey = true;
        return std::nullopt;
    }
    QByteArray key(kKeySize + 1, '\0');
    ssize_t n = 0;
    do
        n = ::read(handle, key.data(), size_t(key.size()));
    while (n < 0 && errno == EINTR);
    ::close(handle);
    if (n != kKeySize) {
        *notAKey = true;
        return std::nullopt;
    }
    key.truncate(kKeySize);
    return key;
}

bool writeWhole(int handle, const QByteArray &bytes)
{
    return WriteWhole(handle, bytes) && ::fsync(handle) == 0;
}

// Makes the key at `path` whole in one step, never over one that stands
// there (another program may make it at the same moment), and never known
// by a second name, even for a moment (a key with two names is refused).
void makeKey(const QString &path)
{
    QByteArray key(kKeySize, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(key.data()), kKeySize / 4);
    const int handle = OpenUnnamedFile(QFileInfo(path).absolutePath(), 0600);
    if (handle >= 0) {
        // The umask may have taken the user's own bits.
        if (::fchmod(handle, 0600) == 0 && writeWhole(handle, key))
            (void)NameUnnamedFile(handle, path);
        ::close(handle);
        return;
    }
    if (errno != EOPNOTSUPP)
        return;
    QTemporaryFile file(path + u"-XXXXXX"_s); // made for the user alone
    if (!file.open() || file.write(key) != key.size() || !file.flush() || ::fsync(file.handle()) != 0)
        return;
    (void)::link(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData());
}

// The key of the lists beside the settings, made when none stands there and
// `make`; none when it cannot be had (nothing is then read or written). Read
// at every use: a key whose mode or links were changed since is no key.
std::optional<QByteArray> listsKey(bool make)
{
    static QMutex mutex;
    const QMutexLocker guard(&mutex);
    const QString path = keyFileName();
    bool notAKey = false;
    std::optional<QByteArray> key = readKey(path, &notAKey);
    if (!key && !notAKey && make) {
        makeKey(path);
        key = readKey(path, &notAKey);
    }
    return key;
}

// A line is signed with the name of the list it belongs to: copied into
// another list, its signature is no longer right there, and nothing acts on
// it (the lists read their entries differently: a pending file's line read
// as a library's would delete the user's files). Lines of earlier versions,
// signed without it, are no entry in any list: which list they came from is
// not known, and what they name stays.
QByteArray signatureOf(const QString &listPath, const QByteArray &line, const QByteArray &key)
{
    const QByteArray signedText = QFileInfo(listPath).fileName().toUtf8() + '\n' + line;
    return QMessageAuthenticationCode::hash(signedText, key, QCryptographicHash::Sha256).toHex().left(kTagSize);
}

// A line holds one entry: its own line breaks (a file name may have them) and
// the escape character are written as %0A, %0D and %25.
QByteArray encodeEntry(const QString &entry)
{
    const QByteArray utf8 = entry.toUtf8();
    QByteArray line;
    line.reserve(utf8.size());
    for (const char c : utf8) {
        if (c == '%')
            line += "%25";
        else if (c == '\n')
            line += "%0A";
        else if (c == '\r')
            line += "%0D";
        else
            line += c;
    }
    return line;
}

QStringList readListFile(const QString &path)
{
    const std::optional<QByteArray> key = listsKey(false);
    if (!key)
        return {};
    // Only a regular file is read: a pipe put at the name would never answer.
    const int handle = OpenRegularFile(path, O_RDONLY);
    if (handle < 0)
        return {};
    QFile file;
    if (!file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        return {};
    }
    // Read as long as the file is, not as long as a list may be: a read of the
    // cap would hold megabytes for a list of a few lines.
    QByteArray data = file.read(std::min<qint64>(file.size(), kLargestListFile) + 1);
    // What lies beyond the largest list is damage; the last whole line ends it.
    if (data.size() > kLargestListFile)
        data.truncate(data.lastIndexOf('\n', kLargestListFile - 1) + 1);
    QStringList entries;
    for (const QByteArray &line : data.split('\n')) {
        // A line without the programs' signature was written by no program: it is no entry.
        if (line.size() <= kTagSize + 1 || line.size() > kTagSize + 1 + kLongestEntry || line.at(kTagSize) != ' ')
            continue;
        const QByteArray body = line.mid(kTagSize + 1);
        if (line.left(kTagSize) == signatureOf(path, body, *key))
            entries.append(QString::fromUtf8(QByteArray::fromPercentEncoding(body)));
    }
    return entries;
}

// Why the list `path` is not written where it stands: something that is
// no regular file is at its name (a link to a file of the user's, which a
// write must not go through, a folder, a pipe). Empty when it may be.
QString listFileRefusal(const QString &path)
{
    struct stat info{};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || S_ISREG(info.st_mode))
        return QString();
    return NotARegularFileText(path) + u": the list of work files in it is neither read nor written. Remove it."_s;
}

// Why nothing is read from the lists nor written to them: something that is
// no key of the programs stands at the key's name. Empty when nothing does.
QString keyRefusal()
{
    bool notAKey = false;
    const QString path = keyFileName();
    if (readKey(path, &notAKey) || !notAKey)
        return QString();
    return QDir::toNativeSeparators(path)
           + u" is not the programs' key: the lists of work files are neither read nor written. Remove it."_s;
}

std::function<void(const char *)> &stepHook()
{
    static std::function<void(const char *)> hook;
    return hook;
}

// A list's work file is named from what it is: "<list>-made-<inode>-<birth>"
// in hexadecimal, the inode and the time of making of the file itself. The
// name records its identity before it stands, so that what a kill leaves
// between the naming and the rename is known at the next start for the
// program's own, and nothing else ever is.
const QRegularExpression &madeNamePattern()
{
    static const QRegularExpression pattern(uR"(^(pending-files|pending-temps)\.list-made-([0-9a-f]{1,16})-([0-9a-f]{1,16})$)"_s);
    return pattern;
}

// The inode and time of making of the file at `handle` (or `path`), as the
// made name writes them; empty where the file system keeps no such time.
QString madeSuffix(int handle, const QString &path = QString())
{
    struct statx made{};
    const int got = handle >= 0 ? ::statx(handle, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &made)
                                : ::statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_NOFOLLOW,
                                          STATX_INO | STATX_BTIME | STATX_TYPE | STATX_UID | STATX_NLINK, &made);
    if (got != 0 || !(made.stx_mask & STATX_BTIME) || !(made.stx_mask & STATX_INO))
        return QString();
    if (handle < 0 && (!S_ISREG(made.stx_mode) || made.stx_uid != ::geteuid() || made.stx_nlink != 1))
        return QString();
    const quint64 born = quint64(made.stx_btime.tv_sec) * 1000000000ULL + made.stx_btime.tv_nsec;
    return u"-made-"_s + QString::number(made.stx_ino, 16) + u'-' + QString::number(born, 16);
}

// The list written whole to a file without a name, then named from its
// identity and renamed over the list. Nothing when the file system makes
// no such files or keeps no time of making (the caller writes it otherwise).
std::optional<bool> writeThroughMadeName(const QString &path, const QByteArray &data, bool durable)
{
    const int handle = OpenUnnamedFile(QFileInfo(path).absolutePath(), 0600);
    if (handle < 0)
        return NoUnnamedFiles(errno) ? std::nullopt : std::optional<bool>(false);
    const QString suffix = madeSuffix(handle);
    if (suffix.isEmpty()) {
        ::close(handle);
        return std::nullopt;
    }
    const QString work = path + suffix;
    const bool named = ::fchmod(handle, 0600) == 0 && WriteWhole(handle, data) && (!durable || ::fsync(handle) == 0)
                       && NameUnnamedFile(handle, work);
    ::close(handle);
    if (!named)
        return false;
    if (stepHook())
        stepHook()("named");
    if (listFileRefusal(path).isEmpty()
        && std::rename(QFile::encodeName(work).constData(), QFile::encodeName(path).constData()) == 0)
        return true;
    ::unlink(QFile::encodeName(work).constData());
    return false;
}

// Removes the lists' work files a kill left between their naming and their
// rename: only those whose name records the identity they still have.
void removeLeftWorkFiles(const QString &folder)
{
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!madeNamePattern().match(name).hasMatch())
            continue;
        const QString path = folder + u'/' + name;
        if (const QString made = madeSuffix(-1, path); !made.isEmpty() && name.endsWith(made))
            ::unlink(QFile::encodeName(path).constData());
    }
}

// `durable`: the list is on the disk before the call returns. A list that
// only lost entries need not be: should the disk keep the older one, the
// sweep finds those entries' files gone, or others in their place, and
// drops them.
bool writeListFile(const QString &path, const QStringList &entries, const QByteArray &key, bool durable)
{
    QList<QByteArray> lines;
    lines.reserve(entries.size());
    qint64 total = 0;
    for (const QString &entry : entries) {
        QByteArray line = encodeEntry(entry);
        if (line.isEmpty() || line.size() > kLongestEntry)
            continue;
        line = signatureOf(path, line, key) + ' ' + line;
        total += line.size() + 1;
        lines.append(std::move(line));
    }
    // The newest entries are at the end; the oldest give way.
    qsizetype first = 0;
    while (total > kLargestListFile && first < lines.size())
        total -= lines.at(first++).size() + 1;
    QByteArray data;
    data.reserve(total);
    for (qsizetype i = first; i < lines.size(); ++i)
        data += lines.at(i) + '\n';
    // Written beside the list and renamed over it: a reader finds the old
    // list or the whole new one. The rename replaces the name itself, never
    // a file a link there leads to.
    if (const std::optional<bool> written = writeThroughMadeName(path, data, durable))
        return *written;
    QTemporaryFile file(path + u"-XXXXXX"_s);
    if (!file.open() || file.write(data) != data.size() || !file.flush() || (durable && ::fsync(file.handle()) != 0))
        return false;
    if (!listFileRefusal(path).isEmpty()
        || std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return false;
    file.setAutoRemove(false);
    return true;
}

QString &listsProblem()
{
    static QString problem;
    return problem;
}

// The lock file that was held past the wait once: a holder that hangs keeps
// it, and no later change waits on it again. (Its time tells it from a new
// lock given the same inode.)
struct FileId
{
    dev_t dev = 0;
    ino_t ino = 0;
    qint64 modified = 0;
    bool operator==(const FileId &) const = default;
};

std::optional<FileId> idOf(const QString &path)
{
    struct stat info{};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileId{info.st_dev, info.st_ino, qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

std::optional<FileId> &heldTooLong()
{
    static std::optional<FileId> id;
    return id;
}

// Takes the lists' lock in short steps, taking over one its holder left (or
// one no process keeps locked, whatever it names); a program that waits long
// loses the lock to those that keep changing their lists. False, with the
// reason in listsProblem(), when it cannot be had within `waitMs`.
bool takeLock(LockFile &lock, int waitMs = kLockWaitMs)
{
    const std::optional<FileId> waitedOn = idOf(lock.fileName());
    const bool waitedBefore = waitedOn && waitedOn == heldTooLong();
    const QDeadlineTimer deadline(waitedBefore ? 0 : waitMs);
    int pause = 1;
    for (;;) {
        const LockFile::Result result = lock.tryLock();
        if (result == LockFile::Result::Taken)
            return true;
        if (result == LockFile::Result::NotAFile) {
            listsProblem() = NotARegularFileText(lock.fileName())
                             + u": the lists of work files are changed without their lock. Remove it."_s;
            return false;
        }
        if (result == LockFile::Result::CannotWrite) {
            listsProblem() = u"No lock can be written in "_s
                             + QDir::toNativeSeparators(QFileInfo(lock.fileName()).absolutePath()) + u" ("_s
                             + qt_error_string(lock.errorCode())
                             + u"): the lists of work files are changed without their lock."_s;
            return false;
        }
        const LockState state = InspectLockFile(lock.fileName(), false);
        if (state.look == LockLook::CannotRead) { // another user's: no wait frees it
            listsProblem() = CannotReadLockText(lock.fileName(), state)
                             + u": the lists of work files are changed without their lock. Remove it."_s;
            return false;
        }
        // Any process of the user's may hold it, whatever program it runs.
        if (RemoveLeftOverLock(lock.fileName(), false) || RemoveUnlockedLock(lock.fileName()))
            continue;
        if (deadline.hasExpired()) {
            heldTooLong() = idOf(lock.fileName());
            const qint64 seconds = qMax<qint64>(state.ageMs, waitMs) / 1000;
            listsProblem() = QDir::toNativeSeparators(lock.fileName()) + u" has been held for "_s
                             + QString::number(seconds) + (seconds == 1 ? u" second"_s : u" seconds"_s)
                             + u": "_s
                             + (state.look == LockLook::Live ? HolderText(state.owner) + u" holds it, and "_s
                                                             : QString())
                             + u"the lists of work files are changed without it."_s;
            return false;
        }
        QThread::msleep(pause + QRandomGenerator::global()->bounded(pause + 1));
        pause = qMin(pause * 2, 20);
    }
}

} // namespace

QString WorkListsProblem()
{
    return listsProblem();
}

void SetWorkListsStepHook(std::function<void(const char *)> hook)
{
    stepHook() = std::move(hook);
}

QString WorkListFileName(WorkList list)
{
    const QString folder = QFileInfo(SettingsFileName()).absolutePath();
    switch (list) {
    case WorkList::Pending:
        return folder + u"/pending-files.list"_s;
    case WorkList::PendingTemps:
        return folder + u"/pending-temps.list"_s;
    }
    return QString();
}

QStringList ReadWorkList(WorkList list)
{
    return readListFile(WorkListFileName(list));
}

namespace {

// A lock file does not keep out the threads of its own process.
QMutex &inThisProcess()
{
    static QMutex mutex;
    return mutex;
}

// The lock of earlier versions too, which changed the settings' lists under it.
QString listsLockName()
{
    return SettingsFileName() + u".lists-lock"_s;
}

} // namespace

QString CheckWorkLists()
{
    const QMutexLocker guard(&inThisProcess());
    QDir().mkpath(QFileInfo(SettingsFileName()).absolutePath());
    listsProblem().clear();
    {
        LockFile lock(listsLockName());
        // A work file is renamed under the lock: one that stands while this
        // program holds it was left by a program that ended.
        if (takeLock(lock, kStartUpWaitMs))
            removeLeftWorkFiles(QFileInfo(SettingsFileName()).absolutePath());
    }
    QStringList problems;
    if (!listsProblem().isEmpty())
        problems << listsProblem();
    if (const QString refusal = keyRefusal(); !refusal.isEmpty())
        problems << refusal;
    for (const WorkList list : {WorkList::Pending, WorkList::PendingTemps})
        if (const QString refusal = listFileRefusal(WorkListFileName(list)); !refusal.isEmpty())
            problems << refusal;
    listsProblem() = problems.join(u"\n\n"_s);
    // Earlier versions kept the lists in the settings, entries no program signed: never read.
    QSettings settings = UserSettings();
    if (settings.childGroups().contains(u"WorkFiles"_s))
        settings.remove(u"WorkFiles"_s);
    return listsProblem();
}

void ChangeWorkList(WorkList list, const std::function<bool(QStringList &)> &change)
{
    const QMutexLocker guard(&inThisProcess());
    const QString path = WorkListFileName(list);
    QDir().mkpath(QFileInfo(path).absolutePath());
    LockFile lock(listsLockName());
    listsProblem().clear();
    if (!takeLock(lock)) {
        // The work goes on; the change is made, and the risk said.
        qWarning("%s", qPrintable(listsProblem()));
    }
    const std::optional<QByteArray> key = listsKey(true);
    if (!key) {
        listsProblem() = keyRefusal();
        qWarning("The list %s cannot be written: %s", qPrintable(QDir::toNativeSeparators(path)),
                 qPrintable(listsProblem().isEmpty() ? u"no key can be made for it"_s : listsProblem()));
        return;
    }
    QStringList entries = readListFile(path);
    const QStringList before = entries;
    if (!change(entries))
        return;
    const QSet<QString> had(before.cbegin(), before.cend());
    const bool added = std::any_of(entries.cbegin(), entries.cend(), [&](const QString &e) { return !had.contains(e); });
    if (const QString refusal = listFileRefusal(path); !refusal.isEmpty()) {
        listsProblem() = refusal;
        qWarning("%s", qPrintable(refusal));
        return;
    }
    if (!writeListFile(path, entries, *key, added))
        qWarning("The list %s cannot be written.", qPrintable(QDir::toNativeSeparators(path)));
}

} // namespace orvix::core
