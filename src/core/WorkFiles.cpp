#include "WorkFiles.h"

#include "LockFiles.h"
#include "Settings.h"
#include "UnnamedFile.h"
#include "WorkFileNames.h"
#include "WorkLists.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QCoreApplication>
#include <QMutex>
#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

// A file's time may lag the clock that stamps its registration a little.
constexpr qint64 kClockSlackMs = 2000;
// A folder is made at once after its name is registered; a slow disk may
// hold the registration's write up for a while.
constexpr qint64 kFolderMadeWithinMs = 60000;

// "pid|path" of each registered pending file.
QString pendingEntry(const QString &path)
{
    // The folder exists before and after the file does: the entry stays the same.
    const QFileInfo info(path);
    return QString::number(QCoreApplication::applicationPid()) + u'|' + CanonicalOrAbsolute(info.absolutePath())
           + u'/' + info.fileName();
}

bool processRuns(qint64 pid)
{
    if (pid <= 0)
        return false;
    if (pid == QCoreApplication::applicationPid())
        return true;
    // One killed whose parent has not collected it yet has ended all the same.
    return !ProcessEnded(pid);
}

// "#dev:ino@made" from what `status` and `made` (the time of making, where
// the file system keeps it) say of a file or folder.
QString identityText(const struct stat &status, const struct statx &made, bool madeKnown)
{
    QString id = u'#' + QString::number(quint64(status.st_dev)) + u':' + QString::number(quint64(status.st_ino));
    // The time it was made, where the file system keeps it: a number freed
    // by a file removed is soon given to the next file made.
    if (madeKnown && (made.stx_mask & STATX_BTIME))
        id += u'@' + QString::number(qint64(made.stx_btime.tv_sec) * 1000000000 + made.stx_btime.tv_nsec);
    return id;
}

// "#dev:ino" of what stands at `path` (a file or a folder, no link followed);
// empty when nothing does.
QString identityOf(const QString &path)
{
    struct stat info{};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || S_ISLNK(info.st_mode))
        return QString();
    struct statx made{};
    const bool known =
        ::statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &made) == 0;
    return identityText(info, made, known);
}

// The same of the file open as `handle`.
QString identityOfHandle(int handle)
{
    struct stat info{};
    if (::fstat(handle, &info) != 0)
        return QString();
    struct statx made{};
    const bool known = ::statx(handle, "", AT_EMPTY_PATH, STATX_BTIME, &made) == 0;
    return identityText(info, made, known);
}

} // namespace

QString FileIdentity(const QString &path)
{
    return identityOf(path);
}

namespace {

// Splits "#identity|path" (a file made and recorded) or "~msecs|path" (a
// name registered at that time, before its file was made) into its parts;
// an entry of an earlier version is a path alone.
QString splitIdentity(const QString &entry, QString *identity)
{
    identity->clear();
    if (!entry.startsWith(u'#') && !entry.startsWith(u'~'))
        return entry;
    const qsizetype bar = entry.indexOf(u'|');
    if (bar < 0)
        return QString();
    *identity = entry.left(bar);
    return entry.mid(bar + 1);
}

// The path of an entry, its identity set aside.
QString pathOfEntry(const QString &entry)
{
    QString identity;
    return splitIdentity(entry, &identity);
}

// Whether the work file or folder at `path` stands where the program makes
// it: beside the file its name is made from, or the file `writing` the sweep
// is made for (an import into a new adventure). A name of ours anywhere else,
// not known by the time it was made, may be the user's. A read-back's folder
// names no file (it goes in whatever temporary folder its program was given)
// and stands anywhere.
bool besideItsTarget(const QString &path, const QString &writing)
{
    const QFileInfo info(path);
    QString target = TargetOfWorkName(info.fileName());
    if (target.isEmpty())
        return true;
    const QString folder = CanonicalOrAbsolute(info.absolutePath()) + u'/';
    const QString written = writing.isEmpty() ? QString() : CanonicalOrAbsolute(writing);
    // A work file made for a work file (a replace of the replacing file) is
    // beside its target while either stands: a kill after the inner one was
    // renamed over the outer leaves it beside the user's file alone.
    for (int depth = 0; !target.isEmpty() && depth < 4; ++depth) {
        const QString beside = folder + target;
        if (QFileInfo::exists(beside) || beside == written)
            return true;
        target = TargetOfWorkName(target);
    }
    return false;
}

// Whether what stands at `path` (`status`, no link followed) is of the kind
// the program makes under its name there: a folder for an import's or a
// read-back's work, a regular file for every other name; a lock or a mark
// only beside the adventure it is the lock of. An entry naming anything else
// (a folder named as a lock, a lock beside a file of the user's) deletes nothing.
bool ownKindThere(const QString &path, const struct stat &status)
{
    static const QRegularExpression folderName(
        uR"(-import-[A-Za-z0-9]{6}$|^\.orvix-(readback|replay)-[A-Za-z0-9]{6}$)"_s);
    static const QRegularExpression lockName(uR"(\.lock(-[0-9a-f]{8})?$)"_s);
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (folderName.match(name).hasMatch())
        return S_ISDIR(status.st_mode);
    if (!S_ISREG(status.st_mode))
        return false;
    if (!lockName.match(name).hasMatch())
        return true;
    const QString adventure = info.absolutePath() + u'/' + TargetOfWorkName(name);
    struct stat beside{};
    return QFileInfo(adventure).suffix().compare(u"tqx"_s, Qt::CaseInsensitive) == 0
           && ::lstat(QFile::encodeName(adventure).constData(), &beside) == 0 && S_ISREG(beside.st_mode);
}

} // namespace

namespace {

// Whether an entry is this process's for `path`, in any of its forms.
auto isOwnEntryFor(const QString &path)
{
    const QString entry = pendingEntry(path);
    const qsizetype bar = entry.indexOf(u'|');
    return [pid = entry.left(bar + 1), named = entry.mid(bar + 1)](const QString &e) {
        return e.startsWith(pid) && pathOfEntry(e.mid(pid.size())) == named;
    };
}

// "pid|" + `what` + "|path" for this process.
QString ownEntry(const QString &path, const QString &what)
{
    const QString entry = pendingEntry(path);
    const qsizetype bar = entry.indexOf(u'|');
    return entry.left(bar + 1) + what + entry.mid(bar);
}

} // namespace

void RegisterPendingFile(const QString &path)
{
    // The time says when the name was taken; nothing standing at the name
    // is removed for it alone (see stillTheOneMade).
    const QString entry = ownEntry(path, u'~' + QString::number(QDateTime::currentMSecsSinceEpoch()));
    ChangeWorkList(WorkList::Pending, [&](QStringList &list) {
        if (std::any_of(list.cbegin(), list.cend(), isOwnEntryFor(path)))
            return false;
        list.append(entry);
        return true;
    });
}

namespace {

// Names given by ReservePendingName that are not on the list yet: the
// first record of the file made there puts them on it.
struct NamesToRecord
{
    QMutex mutex;
    QSet<QString> paths;
};

NamesToRecord &namesToRecord()
{
    static NamesToRecord names;
    return names;
}

QString nameKey(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool isNameToRecord(const QString &path)
{
    NamesToRecord &names = namesToRecord();
    const QMutexLocker guard(&names.mutex);
    return names.paths.contains(nameKey(path));
}

void setNameToRecord(const QString &path, bool on)
{
    NamesToRecord &names = namesToRecord();
    const QMutexLocker guard(&names.mutex);
    if (on)
        names.paths.insert(nameKey(path));
    else
        names.paths.remove(nameKey(path));
}

// Puts "#identity|path" in place of this process's entry for `path`; adds
// it when there is none, unless `registeredOnly` (a name ReservePendingName
// gave counts as registered). The list is written only when it changes:
// each write waits for the disk.
void recordIdentity(const QString &path, const QString &identity, bool registeredOnly)
{
    const QString recorded = ownEntry(path, identity);
    const bool reserved = isNameToRecord(path);
    ChangeWorkList(WorkList::Pending, [&](QStringList &list) {
        const auto at = std::find_if(list.begin(), list.end(), isOwnEntryFor(path));
        if (at != list.end()) {
            if (*at == recorded)
                return false;
            *at = recorded;
        } else if (registeredOnly && !reserved) {
            return false;
        } else {
            list.append(recorded);
        }
        return true;
    });
}

} // namespace

void RecordPendingFile(const QString &path)
{
    if (const QString identity = identityOf(path); !identity.isEmpty())
        recordIdentity(path, identity, false);
}

void RecordPendingFileAs(const QString &path, const QString &madeAt)
{
    if (const QString identity = identityOf(madeAt); !identity.isEmpty())
        recordIdentity(path, identity, false);
}

int MakePendingFile(const QString &path)
{
    const QFileInfo info(path);
    const int handle = OpenUnnamedFile(info.absolutePath(), 0666);
    if (handle < 0) {
        if (errno != EOPNOTSUPP)
            return -1;
        // A file system of no unnamed files: named at once and recorded right after.
        const int named =
            ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (named >= 0) {
            const int error = errno;
            if (const QString identity = identityOf(path); !identity.isEmpty())
                recordIdentity(path, identity, true);
            errno = error;
        }
        return named;
    }
    // On the list before its name stands in the folder: a kill at any moment
    // leaves nothing, or a file the next start knows for the program's.
    const QString identity = identityOfHandle(handle);
    if (identity.isEmpty()) {
        ::close(handle);
        errno = EIO;
        return -1;
    }
    recordIdentity(path, identity, true);
    if (!NameUnnamedFile(handle, path)) {
        const int error = errno;
        ::close(handle);
        errno = error;
        return -1;
    }
    return handle;
}

void ForgetPendingFile(const QString &path)
{
    setNameToRecord(path, false);
    ChangeWorkList(WorkList::Pending, [&](QStringList &list) { return list.removeIf(isOwnEntryFor(path)) > 0; });
}

namespace {

// A name made from `templatePath` by putting letters and digits for its last
// "XXXXXX", at which nothing stands yet; empty for a template without
// "XXXXXX" whose name is taken.
QString UnusedPendingName(const QString &templatePath)
{
    static const QString kChars = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"_s;
    const qsizetype at = templatePath.lastIndexOf(u"XXXXXX"_s);
    for (;;) {
        QString name = templatePath;
        if (at >= 0) {
            for (qsizetype i = 0; i < 6; ++i)
                name[at + i] = kChars.at(QRandomGenerator::global()->bounded(int(kChars.size())));
        }
        if (!QFileInfo::exists(name) && !QFileInfo(name).isSymLink())
            return name;
        if (at < 0)
            return QString();
    }
}

// A free name from `templatePath` in a folder that takes files, put on the
// list at once (`onList`) or only marked to be put there when its file is
// made (ReservePendingName).
QString reserveName(const QString &templatePath, QString *error, bool onList)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = UnusedPendingName(templatePath);
        if (path.isEmpty())
            break;
        if (onList)
            RegisterPendingFile(path);
        else
            setNameToRecord(path, true);
        // The folder is tried with a file that never has a name: a kill
        // leaves nothing at the name, which nothing recorded as made.
        if (const int unnamed = OpenUnnamedFile(QFileInfo(path).absolutePath(), 0600); unnamed >= 0) {
            ::close(unnamed);
            if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
                return path;
            ForgetPendingFile(path);
            continue; // another program took the name first
        } else if (errno != EOPNOTSUPP) {
            const QString reason = qt_error_string(errno);
            ForgetPendingFile(path);
            if (error)
                *error = reason;
            return QString();
        }
        QFile probe(path);
        if (probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            probe.close();
            probe.remove();
            return path;
        }
        ForgetPendingFile(path);
        if (QFileInfo::exists(path))
            continue; // another program took the name first
        if (error)
            *error = probe.errorString();
        return QString();
    }
    if (error)
        *error = u"No free name for a work file"_s;
    return QString();
}

} // namespace

QString ReservePendingFile(const QString &templatePath, QString *error)
{
    return reserveName(templatePath, error, true);
}

QString ReservePendingName(const QString &templatePath, QString *error)
{
    return reserveName(templatePath, error, false);
}

namespace {

// Whether the entry's `identity` (see splitIdentity) is what stands at
// `path`. A name registered with its time alone ("~msecs", a kill before
// the file was made or recorded) says nothing of what stands there now: a
// file of the user's may stand at that name, made at any time.
bool stillTheOneMade(const QString &path, const QString &identity)
{
    return identity.startsWith(u'#') && identityOf(path) == identity;
}

// Removes a registered hidden file with its journals, or a hidden folder
// whole, when it is still what the program made: a name of its own and the
// identity it recorded when it made it. Anything else is left alone (an
// entry of an earlier version, of a name whose file was never recorded, or of
// a file never made, is only forgotten). A file whose target never came to be
// (a Save As to a new name killed while writing) goes by the time it was
// made, which no file made since shares; where the file system keeps no such
// time, only what stands beside its target goes (see besideItsTarget), and
// the rest stays listed. False when something stays that should go.
// Removes the empty work folder a program made at `path` right after it
// registered the name at `since` and was killed before it could record the
// folder's identity. Only an empty folder of our own name, owned by this
// user and made within moments of the registration goes: rmdir takes
// nothing else, and nothing of anyone's is lost with an empty folder.
void removeFolderMadeAtRegistration(const QString &path, qint64 since, QStringList &removed)
{
    const QByteArray name = QFile::encodeName(path);
    struct statx made{};
    if (since <= 0 || !IsOwnWorkName(QFileInfo(path).fileName())
        || ::statx(AT_FDCWD, name.constData(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_UID | STATX_BTIME | STATX_MTIME,
                   &made)
               != 0)
        return;
    struct stat status{};
    status.st_mode = made.stx_mode;
    if (!S_ISDIR(made.stx_mode) || made.stx_uid != ::geteuid() || !ownKindThere(path, status))
        return;
    // Its birth where the file system keeps it; else its last change, which
    // for a folder nothing was put in is its making.
    const statx_timestamp &at = (made.stx_mask & STATX_BTIME) ? made.stx_btime : made.stx_mtime;
    const qint64 madeMs = qint64(at.tv_sec) * 1000 + at.tv_nsec / 1000000;
    if (madeMs < since - kClockSlackMs || madeMs > since + kFolderMadeWithinMs)
        return;
    if (::rmdir(name.constData()) == 0)
        removed.append(path);
}

bool removeStaleEntry(const QString &rest, QStringList &removed, const QString &writing)
{
    QString identity;
    const QString path = splitIdentity(rest, &identity);
    const QFileInfo info(path);
    if (identity.startsWith(u'~')) {
        removeFolderMadeAtRegistration(path, identity.mid(1).toLongLong(), removed);
        return true;
    }
    if (identity.isEmpty() || !IsOwnWorkName(info.fileName()) || !stillTheOneMade(path, identity))
        return true;
    if (!identity.contains(u'@') && !besideItsTarget(path, writing))
        return false;
    struct stat status{};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !ownKindThere(path, status))
        return true;
    if (S_ISDIR(status.st_mode)) {
        if (!QDir(path).removeRecursively())
            return false;
        removed.append(path);
        return true;
    }
    bool gone = true;
    for (const QString &suffix : {u""_s, u"-journal"_s, u"-wal"_s, u"-shm"_s}) {
        const QString file = path + suffix;
        if (::lstat(QFile::encodeName(file).constData(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        if (QFile::remove(file))
            removed.append(file);
        else
            gone = false;
    }
    return gone;
}

} // namespace

bool RecordedAsMade(const QString &path)
{
    const QFileInfo info(path);
    const QString named = CanonicalOrAbsolute(info.absolutePath()) + u'/' + info.fileName();
    const QStringList list = ReadWorkList(WorkList::Pending);
    return std::any_of(list.cbegin(), list.cend(), [&](const QString &entry) {
        const qsizetype bar = entry.indexOf(u'|');
        QString identity;
        return bar > 0 && splitIdentity(entry.mid(bar + 1), &identity) == named && stillTheOneMade(named, identity);
    });
}

namespace {

QString tempEntryPath(const QString &path)
{
    const QFileInfo info(path);
    return CanonicalOrAbsolute(info.absolutePath()) + u'/' + info.fileName();
}

// "Game.zip.Ab12Cd" for "Game.zip": the name, a dot and six letters or digits.
bool isTempNameOf(const QString &name, const QString &base)
{
    if (name.size() != base.size() + 7 || !name.startsWith(base) || name.at(base.size()) != u'.')
        return false;
    for (qsizetype i = base.size() + 1; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return false;
    }
    return true;
}

// Removes the temporary files of one "pid|msecs|path" entry; false when one stays.
bool removeStaleTemps(const QString &path, qint64 since, QStringList &removed, const QString &writing)
{
    const QFileInfo target(path);
    // Only the library's files beside a work file of ours, itself beside its
    // target, or beside the settings (Qt writes them so): never the user's.
    const bool settings = path == tempEntryPath(SettingsFileName());
    if (!settings && (!IsOwnWorkName(target.fileName()) || !besideItsTarget(path, writing)))
        return true;
    // Qt holds this lock while it writes the settings: a write of a program
    // that runs now makes a file of that name too, which is not the kill's.
    // The entry stays for a later start while one runs.
    QLockFile settingsWrite(path + u".lock"_s);
    if (settings && !settingsWrite.tryLock(0))
        return false;
    const QDir dir(target.absolutePath());
    bool gone = true;
    for (const QFileInfo &file : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (!isTempNameOf(file.fileName(), target.fileName())
            || file.lastModified().toMSecsSinceEpoch() < since - kClockSlackMs)
            continue;
        // The settings are written within moments: a file of that name made
        // later (a copy the user keeps) is not the write's.
        const QDateTime made = file.birthTime().isValid() ? file.birthTime() : file.lastModified();
        if (settings && made.toMSecsSinceEpoch() > since + kFolderMadeWithinMs)
            continue;
        if (QFile::remove(file.absoluteFilePath()))
            removed.append(file.absoluteFilePath());
        else
            gone = false;
    }
    return gone;
}

// Goes through one list of entries ("pid|path" or "pid|msecs|path"), removing
// what the processes that ended left in `inFolder` (any folder when empty).
// `pathOf` finds the path in what follows the process number.
template<typename PathOf, typename Remove>
QStringList removeStale(WorkList key, const QString &inFolder, PathOf pathOf, Remove remove)
{
    // The files go outside the lock; only the entries done with are then taken off the list.
    const QStringList list = ReadWorkList(key);
    QSet<QString> done;
    QStringList removed;
    for (const QString &entry : list) {
        const qsizetype bar = entry.indexOf(u'|');
        const QString rest = bar < 0 ? QString() : entry.mid(bar + 1);
        const QString path = pathOf(rest);
        if (path.isEmpty()) { // not an entry of ours: dropped
            done.insert(entry);
            continue;
        }
        if ((!inFolder.isEmpty() && CanonicalOrAbsolute(QFileInfo(path).absolutePath()) != inFolder)
            || processRuns(entry.left(bar).toLongLong()))
            continue;
        if (remove(rest, removed))
            done.insert(entry);
    }
    if (!done.isEmpty())
        ChangeWorkList(key, [&](QStringList &current) {
            return current.removeIf([&](const QString &entry) { return done.contains(entry); }) > 0;
        });
    return removed;
}

} // namespace

void RegisterPendingTempFiles(const QString &path)
{
    const QString entry = QString::number(QCoreApplication::applicationPid()) + u'|'
                          + QString::number(QDateTime::currentMSecsSinceEpoch()) + u'|' + tempEntryPath(path);
    ChangeWorkList(WorkList::PendingTemps, [&](QStringList &list) {
        list.append(entry);
        return true;
    });
}

namespace {

// The library's files beside `path` that this process recorded as made.
QStringList recordedTempsOf(const QString &path)
{
    const QFileInfo target(tempEntryPath(path));
    const QString mine = QString::number(QCoreApplication::applicationPid()) + u'|';
    QStringList out;
    for (const QString &entry : ReadWorkList(WorkList::Pending)) {
        if (!entry.startsWith(mine))
            continue;
        const QFileInfo file(pathOfEntry(entry.mid(mine.size())));
        if (file.absolutePath() == target.absolutePath() && isTempNameOf(file.fileName(), target.fileName()))
            out << file.filePath();
    }
    return out;
}

} // namespace

QStringList RecordPendingTempFiles(const QString &path)
{
    const QString entryPath = tempEntryPath(path);
    const QString mine = QString::number(QCoreApplication::applicationPid()) + u'|';
    qint64 since = -1;
    for (const QString &entry : ReadWorkList(WorkList::PendingTemps))
        if (entry.startsWith(mine) && entry.endsWith(u'|' + entryPath))
            since = entry.section(u'|', 1, 1).toLongLong();
    if (since < 0)
        return {};
    const QFileInfo target(entryPath);
    const QStringList known = recordedTempsOf(path);
    QStringList recorded;
    for (const QFileInfo &file : QDir(target.absolutePath()).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        const QString found = file.absoluteFilePath();
        // Only a file the library made since the registration is the program's.
        const QDateTime made = file.birthTime().isValid() ? file.birthTime() : file.lastModified();
        if (!isTempNameOf(file.fileName(), target.fileName()) || known.contains(found)
            || made.toMSecsSinceEpoch() < since - kClockSlackMs)
            continue;
        RecordPendingFile(found);
        recorded << found;
    }
    return recorded;
}

void ForgetPendingTempFiles(const QString &path)
{
    const QString mine = QString::number(QCoreApplication::applicationPid()) + u'|';
    const QString tail = u'|' + tempEntryPath(path);
    // What the library left of its own goes now: still the file recorded as made.
    for (const QString &file : recordedTempsOf(path)) {
        if (RecordedAsMade(file))
            QFile::remove(file);
        if (!QFileInfo::exists(file))
            ForgetPendingFile(file);
    }
    ChangeWorkList(WorkList::PendingTemps, [&](QStringList &list) {
        return list.removeIf([&](const QString &e) { return e.startsWith(mine) && e.endsWith(tail); }) > 0;
    });
}

QStringList RemoveStalePendingFiles(const QString &folder, const QString &writing)
{
    const QString inFolder = folder.isEmpty() ? QString() : CanonicalOrAbsolute(folder);
    QStringList removed =
        removeStale(WorkList::Pending, inFolder, pathOfEntry, [&](const QString &rest, QStringList &out) {
            return removeStaleEntry(rest, out, writing);
        });
    // A temporary-files entry holds the time of its registration, then the path.
    removed += removeStale(
        WorkList::PendingTemps, inFolder,
        [](const QString &rest) {
            const qsizetype bar = rest.indexOf(u'|');
            return bar < 0 ? QString() : rest.mid(bar + 1);
        },
        [&](const QString &rest, QStringList &out) {
            const qsizetype bar = rest.indexOf(u'|');
            return removeStaleTemps(rest.mid(bar + 1), rest.left(bar).toLongLong(), out, writing);
        });
    return removed;
}

PendingWorkFolder::PendingWorkFolder(const QString &templatePath)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = UnusedPendingName(templatePath);
        if (path.isEmpty())
            break;
        // Registered before it exists: a kill at any moment leaves nothing the next start does not know of.
        RegisterPendingFile(path);
        if (::mkdir(QFile::encodeName(path).constData(), 0700) == 0) {
            m_path = path;
            RecordPendingFile(path);
            return;
        }
        const int error = errno;
        ForgetPendingFile(path);
        if (error != EEXIST) {
            m_error = QString::fromLocal8Bit(std::strerror(error));
            return;
        }
    }
    m_error = u"No free name for a work folder"_s;
}

PendingWorkFolder::~PendingWorkFolder()
{
    if (m_path.isEmpty())
        return;
    QDir(m_path).removeRecursively();
    if (!QFileInfo::exists(m_path))
        ForgetPendingFile(m_path);
}

bool PendingWorkFolder::isValid() const
{
    return !m_path.isEmpty();
}

QString PendingWorkFolder::errorString() const
{
    return m_error;
}

QString PendingWorkFolder::path() const
{
    return m_path;
}

QString PendingWorkFolder::filePath(const QString &name) const
{
    return m_path + u'/' + name;
}

} // namespace orvix::core
