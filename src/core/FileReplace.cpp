#include "FileReplace.h"

#include "AdventureAccess.h"
#include "BoundedFile.h"
#include "Database.h"
#include "PromptService.h"
#include "WorkFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

// The system follows no more links than this either.
constexpr int kMostLinks = 40;

// `name` in `folder`, the folder with its own links resolved where it exists.
QString inFolder(const QString &folder, const QString &name)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return QDir::cleanPath((canonical.isEmpty() ? folder : canonical) + u'/' + name);
}

QString systemError(int code)
{
    return qt_error_string(code);
}

bool sameFile(const QString &a, const QString &b)
{
    struct stat first{}, second{};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0
           && ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev
           && first.st_ino == second.st_ino;
}

bool adventureName(const QString &path)
{
    return QFileInfo(path).suffix().compare(u"tqx"_s, Qt::CaseInsensitive) == 0;
}

// The open adventure `landing` is, by any of its names; empty when none.
QString openAdventureAt(const QString &landing)
{
    // The adventure's path while a work copy stands in for it (an upgrade)
    // is the one its lock was taken for.
    for (const QString &open : {databaseState().DatabasePath, heldAdventureLock().adventure()}) {
        if (!open.isEmpty() && (LandingPath(open) == landing || sameFile(open, landing)))
            return open;
    }
    return QString();
}

// Why a write of `kind` may not land on `landing` (reached through `path`),
// the file always named: "it is the open adventure", "it leads to the open
// adventure <landing>" (a link), "it is the open adventure <path> under
// another name" (a hard link).
QString adventureRefusal(const QString &path, const QString &landing, WriteKind kind)
{
    if (kind == WriteKind::OpenAdventure)
        return QString();
    const QString open = openAdventureAt(landing);
    QString what;
    if (!open.isEmpty())
        what = u"the open adventure"_s;
    else if (kind == WriteKind::File && (adventureName(landing) || adventureName(path)))
        what = u"an Orvix adventure"_s;
    if (what.isEmpty())
        return QString();
    struct stat given{};
    if (::lstat(QFile::encodeName(path).constData(), &given) == 0 && S_ISLNK(given.st_mode))
        return u"it leads to "_s + what + u' ' + QDir::toNativeSeparators(landing);
    if (!open.isEmpty() && LandingPath(open) != landing)
        return u"it is the open adventure "_s + QDir::toNativeSeparators(open) + u" under another name"_s;
    return u"it is "_s + what;
}

// Why a write may not replace `landing` (reached through `path`) because
// another running program holds it, the holder named: its lock or a mark
// beside it, or a hold on the file through any of its names, or an upgrade
// (whose work copy is to take the file's place). Its handle would be left
// on a deleted file, and every change it makes after lost.
QString holderRefusal(const QString &path, const QString &landing, WriteKind kind)
{
    struct stat status{};
    if (::stat(QFile::encodeName(landing).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return QString();
    QString what;
    // This program's own upgrade is the one write that replaces the file under it.
    if (kind != WriteKind::OpenAdventure && BeingUpgraded(landing))
        what = u"being upgraded by another program"_s;
    else if (const std::optional<LockOwner> other = AdventureLock::otherOwner(landing))
        what = u"open in "_s + HolderText(*other);
    if (what.isEmpty())
        return QString();
    struct stat given{};
    if (::lstat(QFile::encodeName(path).constData(), &given) == 0 && S_ISLNK(given.st_mode))
        return u"it leads to "_s + QDir::toNativeSeparators(landing) + u", which is "_s + what;
    return u"it is "_s + what;
}

} // namespace

QString LandingPath(const QString &path)
{
    const QFileInfo start(path);
    QString current = inFolder(start.absolutePath(), start.fileName());
    for (int step = 0; step < kMostLinks; ++step) {
        const QByteArray encoded = QFile::encodeName(current);
        struct stat info{};
        if (::lstat(encoded.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current;
        QByteArray target(qsizetype(PATH_MAX), '\0');
        const ssize_t length = ::readlink(encoded.constData(), target.data(), size_t(target.size()));
        if (length <= 0 || length >= target.size())
            return current;
        target.truncate(length);
        const QString next = QFile::decodeName(target);
        const QFileInfo nextInfo(QDir::isAbsolutePath(next) ? next
                                                            : QFileInfo(current).absolutePath() + u'/' + next);
        current = inFolder(nextInfo.absolutePath(), nextInfo.fileName());
    }
    return current;
}

bool IsOpenAdventure(const QString &path)
{
    return !openAdventureAt(LandingPath(path)).isEmpty();
}

std::optional<QString> LinkTargetAt(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat info{};
    if (::lstat(encoded.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
        return std::nullopt;
    QByteArray target(qsizetype(PATH_MAX), '\0');
    const ssize_t length = ::readlink(encoded.constData(), target.data(), size_t(target.size()));
    target.truncate(length > 0 && length < target.size() ? length : 0);
    return QFile::decodeName(target);
}

namespace {

// The file a write to `path` lands on under `links`: under Refuse the name
// itself (its folder resolved), so a link put there after the look is
// replaced by the rename, never written through.
QString WrittenPath(const QString &path, LinkRule links)
{
    if (links == LinkRule::Follow)
        return LandingPath(path);
    const QFileInfo start(path);
    return inFolder(start.absolutePath(), start.fileName());
}

} // namespace

QString LandingRefusal(const QString &path, WriteKind kind, LinkRule links)
{
    if (links == LinkRule::Refuse) {
        if (const std::optional<QString> target = LinkTargetAt(path))
            return u"it is a link to "_s + QDir::toNativeSeparators(*target);
    }
    const QString landing = WrittenPath(path, links);
    if (const QString refusal = adventureRefusal(path, landing, kind); !refusal.isEmpty())
        return refusal;
    if (const QString refusal = holderRefusal(path, landing, kind); !refusal.isEmpty())
        return refusal;
    const QFileInfo info(landing);
    if (info.isDir())
        return u"it is a folder"_s;
    struct stat status{};
    if (::lstat(QFile::encodeName(landing).constData(), &status) == 0 && !S_ISREG(status.st_mode))
        return u"it is not a regular file"_s;
    if (!QFileInfo(info.absolutePath()).isDir())
        return u"the folder "_s + QDir::toNativeSeparators(info.absolutePath()) + u" does not exist"_s;
    return QString();
}

namespace {

// Whether a file stands where `path` lands, and whether it is read-only (by
// its mode, which binds even those the system lets write it, or to this user).
bool landingExists(const QString &path, bool *readOnly)
{
    const QString landing = LandingPath(path);
    struct stat status{};
    if (::lstat(QFile::encodeName(landing).constData(), &status) != 0)
        return false;
    *readOnly = (status.st_mode & 0222) == 0 || ::access(QFile::encodeName(landing).constData(), W_OK) != 0;
    return true;
}

// Whether the file `path` lands on is held by another running program: then
// said, naming the holder, before any question about replacing it.
bool refusedAsHeld(const QString &path)
{
    const QString refusal = holderRefusal(path, LandingPath(path), WriteKind::File);
    if (refusal.isEmpty())
        return false;
    prompts().message(u"Cannot write "_s + path + u": "_s + refusal + u'.', u"Error"_s);
    return true;
}

} // namespace

bool AskToReplace(const QString &path, const QString &title)
{
    bool readOnly = false;
    if (!landingExists(path, &readOnly))
        return true;
    if (refusedAsHeld(path))
        return false;
    return AskYesNo(NamedWithLanding(path)
                        + (readOnly ? u" already exists and is read-only. Do you want to replace it?"_s
                                    : u" already exists. Do you want to replace it?"_s),
                    title);
}

bool AskToAppendIfReadOnly(const QString &path, const QString &title)
{
    bool readOnly = false;
    if (!landingExists(path, &readOnly) || !readOnly)
        return true;
    if (refusedAsHeld(path))
        return false;
    return AskYesNo(NamedWithLanding(path) + u" already exists and is read-only. Do you want to add to it?"_s, title);
}

QString NamedWithLanding(const QString &path)
{
    struct stat given{};
    if (::lstat(QFile::encodeName(path).constData(), &given) != 0 || !S_ISLNK(given.st_mode))
        return path;
    return path + u" (a link to "_s + QDir::toNativeSeparators(LandingPath(path)) + u')';
}

namespace {

// The work files reserved here and not yet put in place: a writer handed one
// writes straight into it, not into a work file of its own beside it.
struct ReservedWorkFiles
{
    QMutex mutex;
    QSet<QString> paths;
};

ReservedWorkFiles &reservedWorkFiles()
{
    static ReservedWorkFiles reserved;
    return reserved;
}

void forgetReserved(const QString &work)
{
    ReservedWorkFiles &reserved = reservedWorkFiles();
    const QMutexLocker guard(&reserved.mutex);
    reserved.paths.remove(QDir::cleanPath(QFileInfo(work).absoluteFilePath()));
}

// Whether `path` is a work file reserved here at which nothing stands yet.
bool reservedAndFree(const QString &path)
{
    ReservedWorkFiles &reserved = reservedWorkFiles();
    {
        const QMutexLocker guard(&reserved.mutex);
        if (!reserved.paths.contains(QDir::cleanPath(QFileInfo(path).absoluteFilePath())))
            return false;
    }
    struct stat status{};
    return ::lstat(QFile::encodeName(path).constData(), &status) != 0 && errno == ENOENT;
}

} // namespace

QString ReserveWorkFileFor(const QString &target, QString *error)
{
    const QFileInfo landing(LandingPath(target));
    const QString work =
        ReservePendingFile(landing.absolutePath() + u"/."_s + landing.fileName() + u"-XXXXXX.tmp"_s, error);
    if (!work.isEmpty()) {
        ReservedWorkFiles &reserved = reservedWorkFiles();
        const QMutexLocker guard(&reserved.mutex);
        reserved.paths.insert(QDir::cleanPath(QFileInfo(work).absoluteFilePath()));
    }
    return work;
}

bool ReplaceWithWorkFile(const QString &work, const QString &target, QString *error, WriteKind kind,
                         LinkRule links)
{
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QString landing = WrittenPath(target, links);
    if (const QString refusal = LandingRefusal(target, kind, links); !refusal.isEmpty())
        return fail(refusal);
    const QByteArray workName = QFile::encodeName(work);
    const int handle = ::open(workName.constData(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return fail(systemError(errno));
    struct stat old{};
    bool ok = true;
    int code = 0;
    // Under Refuse a link put at the name since the look gives nothing of its file.
    const int looked = links == LinkRule::Follow ? ::stat(QFile::encodeName(landing).constData(), &old)
                                                 : ::lstat(QFile::encodeName(landing).constData(), &old);
    if (looked == 0 && (links == LinkRule::Follow || S_ISREG(old.st_mode))) {
        if (::fchmod(handle, old.st_mode & 07777) != 0) {
            ok = false;
            code = errno;
        }
        // The group only where the user may give it; the owner is whoever replaces the file.
        (void)::fchown(handle, uid_t(-1), old.st_gid);
    }
    if (ok && ::fsync(handle) != 0) {
        ok = false;
        code = errno;
    }
    ::close(handle);
    if (ok && std::rename(workName.constData(), QFile::encodeName(landing).constData()) != 0) {
        ok = false;
        code = errno;
    }
    if (!ok)
        return fail(systemError(code));
    ForgetPendingFile(work);
    forgetReserved(work);
    // The rename is on the disk only once the folder is.
    const int folder = ::open(QFile::encodeName(QFileInfo(landing).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
    }
    return true;
}

bool ReplaceWithCopy(const QString &from, const QString &target, QString *error, WriteKind kind)
{
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return fail(source.errorString());
    ReplacingFile copy(target, kind);
    if (!copy.open(QIODevice::WriteOnly))
        return fail(copy.errorString());
    // What an old file does not give it, the copy takes from its source.
    copy.setPermissions(source.permissions());
    QByteArray chunk;
    while (!source.atEnd()) {
        chunk = source.read(1 << 20);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            return fail(source.errorString());
        if (copy.write(chunk) != chunk.size())
            return fail(copy.errorString());
    }
    if (!copy.commit())
        return fail(copy.errorString());
    return true;
}

bool AppendToFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QByteArray present;
    ReplacingFile out(path);
    // Refused before anything is read: the file may be an adventure, or a pipe.
    if (!out.open(QIODevice::WriteOnly)) {
        if (error)
            *error = out.errorString();
        return false;
    }
    // What stands there is read where a link leads, and within the bounds of a text file.
    const QString landing = LandingPath(path);
    if (QFileInfo::exists(landing)) {
        const std::optional<QByteArray> old = ReadBoundedFile(landing, LargestTextFile, error);
        if (!old)
            return false;
        present = *old;
    }
    if (out.write(present) != present.size() || out.write(bytes) != bytes.size() || !out.commit()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    return true;
}

ReplacingFile::ReplacingFile(const QString &target, WriteKind kind, LinkRule links)
    : m_target(target), m_kind(kind), m_links(links)
{
}

ReplacingFile::~ReplacingFile()
{
    drop();
}

bool ReplacingFile::open(OpenMode mode)
{
    if (isOpen() || !(mode & WriteOnly) || (mode & (ReadOnly | Append))) {
        setErrorString(u"A replaced file is opened for writing only."_s);
        return false;
    }
    m_cancelled = false;
    m_writeFailure.clear();
    if (const QString refusal = LandingRefusal(m_target, m_kind, m_links); !refusal.isEmpty()) {
        setErrorString(refusal);
        return false;
    }
    QString error;
    // A work file reserved for a replace of its own is written as it is: a
    // failure then names it once, and leaves no work file of a work file.
    m_direct = reservedAndFree(m_target);
    m_work = m_direct ? m_target : ReserveWorkFileFor(m_target, &error);
    if (m_work.isEmpty()) {
        setErrorString(error);
        return false;
    }
    setFileName(m_work);
    // Nothing may stand at the reserved name: a link put there is not
    // followed. What the file is goes on the list before its name stands, so
    // a kill at any moment leaves nothing the next start does not know.
    const int handle = MakePendingFile(m_work);
    if (handle < 0 || !QFile::open(handle, mode, AutoCloseHandle)) {
        const QString reason = handle < 0 ? systemError(errno) : QFile::errorString();
        drop();
        setErrorString(reason);
        return false;
    }
    return true;
}

void FailWritesPastSizeLimit()
{
    // A write past the limit raises this signal, whose default ends the process.
    std::signal(SIGXFSZ, SIG_IGN);
}

QString WriteFailureReason(int handle, int code)
{
    if (code == 0) {
        struct stat info{};
        if (::fstat(handle, &info) == 0 && ::pwrite(handle, "", 1, info.st_size) < 0)
            code = errno;
    }
    return code != 0 ? systemError(code) : u"only part of it was written"_s;
}

qint64 ReplacingFile::writeData(const char *data, qint64 length)
{
    errno = 0;
    const qint64 written = QFile::writeData(data, length);
    // A write the disk took only in part comes back as a short count with no
    // error set: it is remembered, so that commit() refuses the file whatever
    // the writer made of the count.
    if (written != length && m_writeFailure.isEmpty())
        m_writeFailure = WriteFailureReason(handle(), errno);
    if (!m_writeFailure.isEmpty())
        setErrorString(m_writeFailure);
    return written;
}

// flush(), a failure's reason (the system's) left in errorString().
bool ReplacingFile::flushSaying()
{
    errno = 0;
    if (flush() && error() == NoError)
        return true;
    setErrorString(WriteFailureReason(handle(), errno));
    return false;
}

bool ReplacingFile::commit()
{
    if (!isOpen() || m_work.isEmpty())
        return false;
    const bool flushed = m_writeFailure.isEmpty() && flushSaying();
    const bool written = flushed && !m_cancelled && error() == NoError;
    const QString writeError = m_cancelled                  ? u"the writing was cancelled"_s
                               : !m_writeFailure.isEmpty() ? m_writeFailure
                                                           : QFile::errorString();
    QFile::close();
    if (!written) {
        drop();
        setErrorString(writeError);
        return false;
    }
    QString replaceError;
    if (m_direct) {
        // Put in place by whoever reserved it.
        m_work.clear();
        setFileName(m_target);
        return true;
    }
    if (!ReplaceWithWorkFile(m_work, m_target, &replaceError, m_kind, m_links)) {
        drop();
        setErrorString(replaceError);
        return false;
    }
    m_work.clear();
    setFileName(m_target);
    return true;
}

QString ReplacingFile::fileName() const
{
    return !m_work.isEmpty() ? m_work : m_target;
}

void ReplacingFile::cancelWriting()
{
    if (isOpen())
        m_cancelled = true;
}

void ReplacingFile::drop()
{
    if (isOpen())
        QFile::close();
    if (m_work.isEmpty())
        return;
    QFile::remove(m_work);
    ForgetPendingFile(m_work);
    if (m_direct)
        forgetReserved(m_work);
    m_work.clear();
    setFileName(m_target);
}

} // namespace orvix::core
