// A database copied into a new file under another key, checked, then put in
// the place of its target through the one replace.

#include "Connection.h"

#include "FileReplace.h"
#include "WorkFiles.h"

#include <QFile>

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

// Why a copy into `work` failed, in words for the user: the engine's without
// the statement; when the disk refuses more of `work`, what the system says
// of that too (the engine says only "disk I/O error").
QString copyFailureReason(const DatabaseError &e, const QString &work)
{
    const int primary = e.code() & 0xff;
    if (primary == SQLITE_FULL)
        return u"the disk is full"_s;
    // An error inside the export comes back as a plain error with the engine's words.
    const QString engine = e.reason().isEmpty() ? e.message() : e.reason();
    const int handle = ::open(QFile::encodeName(work).constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (handle < 0)
        return engine;
    // The engine writes whole pages: the room left may still take a little. The file goes anyway.
    static const QByteArray block(64 * 1024, '\0');
    bool refused = false;
    int code = 0;
    struct stat info{};
    if (::fstat(handle, &info) == 0) {
        for (int n = 0; n < 16 && !refused; ++n) {
            errno = 0;
            refused = ::pwrite(handle, block.constData(), size_t(block.size()), info.st_size) < 0;
            code = errno;
            info.st_size += block.size();
        }
    }
    ::close(handle);
    return refused ? engine + u" ("_s + qt_error_string(code) + u')' : engine;
}

} // namespace

bool CopyDatabaseWithKey(const QString &source, const QString &sourceKey, const QString &target,
                         const QString &targetKey, QString *error)
{
    auto setError = [&](const QString &text) {
        if (error)
            *error = text;
    };
    Connection from;
    QString openError;
    if (from.open(source, sourceKey, &openError) != Connection::OpenStatus::Ok) {
        setError(openError);
        return false;
    }

    // The copy is made beside the file the target lands on (a link followed), so the final rename cannot
    // cross file systems. Registered before it exists, so that a copy a kill interrupts at any moment does
    // not stay for ever.
    QString reserveError;
    const QString tempPath = ReserveWorkFileFor(target, &reserveError);
    if (tempPath.isEmpty()) {
        setError(u"Cannot write in the folder of "_s + target + u": "_s + reserveError);
        return false;
    }
    struct Forget
    {
        QString path;
        ~Forget() { ForgetPendingFile(path); }
    } forget{tempPath};
    // Made empty here, its identity recorded before its name stands, so a kill
    // at any moment leaves nothing the next start does not know; the engine
    // takes an empty file for a new database.
    if (const int made = MakePendingFile(tempPath); made >= 0) {
        ::close(made);
    } else {
        const QString reason = qt_error_string(errno);
        setError(u"Cannot write in the folder of "_s + target + u": "_s + reason);
        return false;
    }

    try {
        const QVariant version = from.scalar(u"PRAGMA user_version"_s);
        from.execute(u"ATTACH DATABASE ? AS orvix_target KEY ?"_s, {tempPath, targetKey});
        if (!targetKey.isEmpty())
            from.execute(u"PRAGMA orvix_target.kdf_iter = "_s + QString::number(KeyDerivationIterations));
        from.query(u"SELECT sqlcipher_export('orvix_target')"_s);
        from.execute(u"PRAGMA orvix_target.user_version = "_s + QString::number(version.toLongLong()));
        from.execute(u"DETACH DATABASE orvix_target"_s);
    } catch (const DatabaseError &e) {
        from.close();
        const QString reason = copyFailureReason(e, tempPath);
        QFile::remove(tempPath);
        setError(u"Cannot copy "_s + source + u" to "_s + target + u": "_s + reason + u"."_s);
        return false;
    } catch (const OrvixError &e) {
        from.close();
        QFile::remove(tempPath);
        setError(u"Cannot copy "_s + source + u" to "_s + target + u": "_s + e.message());
        return false;
    }
    from.close();

    // Check the copy before it takes the target's place.
    Connection check;
    if (check.open(tempPath, targetKey, &openError) != Connection::OpenStatus::Ok) {
        QFile::remove(tempPath);
        setError(u"Cannot copy "_s + source + u": "_s + openError);
        return false;
    }
    check.close();

    QString replaceError;
    // A copy of the adventure over itself (a new key) is the one write that lands on the open adventure.
    const WriteKind kind = LandingPath(source) == LandingPath(target) ? WriteKind::OpenAdventure : WriteKind::Adventure;
    if (!ReplaceWithWorkFile(tempPath, target, &replaceError, kind)) {
        QFile::remove(tempPath);
        setError(u"Cannot write "_s + target + u": "_s + replaceError + u"."_s);
        return false;
    }
    return true;
}

bool ExportWithKey(const QString &path, const QString &currentKey, const QString &newKey, QString *error)
{
    return CopyDatabaseWithKey(path, currentKey, path, newKey, error);
}

} // namespace orvix::core
