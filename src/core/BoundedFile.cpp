/*
 * Reads files whole or in part, taking only regular files and holding whole reads to the caller's
 * size limit. A path is opened to a raw handle, the handle is checked with fstat, and a QFile then
 * takes it over, so the checks and the bytes concern the same file even if the path is replaced.
 * Whole reads end in one shared helper that enforces the limit again on the bytes received. The
 * identity filled in by a bounded read can be handed back later to fetch a slice, provided the
 * file still matches it. Failures return nullopt, with a sentence for the user where the caller
 * passed an error string.
 */
#include "BoundedFile.h"

#include "Paths.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString notRegular(const QString &path)
{
    return path + u" is not a regular file."_s;
}

QString tooLarge(const QString &path, qint64 largest)
{
    constexpr qint64 kMegabyte = 1024 * 1024;
    // An exact multiple of 1048576 is shown in MB, so 33554432 gives "32 MB"; any other limit is
    // spelled out in bytes, as rounding would name a limit that is not the real one.
    const QString size = largest % kMegabyte == 0 ? QString::number(largest / kMegabyte) + u" MB"_s
                                                  : QString::number(largest) + u" bytes"_s;
    return path + u" is larger than "_s + size + u"."_s;
}

// The rest of the open regular file `file` (at most `largest` bytes).
std::optional<QByteArray> readOpened(QFile &file, const QString &path, qint64 largest, QString *error)
{
    // Read what the file holds (plus one byte to see it grew); asking for the
    // whole bound at once would make room for it first, megabytes per read.
    const qint64 expected = std::min(file.size(), largest);
    QByteArray bytes = file.read(expected + 1);
    // With a size of 100 and a limit of 1000, the first read asks for 101 bytes. Only if all 101
    // arrive does a second read ask for up to 900 more, so at most 1001 bytes are held, and the
    // 1001st is what proves the limit was passed.
    if (bytes.size() > expected)
        bytes += file.read(largest + 1 - bytes.size());
    if (bytes.size() > largest) {
        setError(error, tooLarge(path, largest));
        return std::nullopt;
    }
    return bytes;
}

} // namespace

QString FileRefusal(const QString &path, qint64 largest)
{
    const QFileInfo info(path);
    // Asked before isFile(), which is also false for a missing file and would give the wrong
    // reason.
    if (!info.exists())
        return path + u" does not exist."_s;
    if (!info.isFile())
        return notRegular(path);
    if (largest >= 0 && info.size() > largest)
        return tooLarge(path, largest);
    return QString();
}

QString OutsideFolderRefusal(const QString &stored)
{
    return stored + u" is outside the adventure's folder."_s;
}

namespace {

FileIdentity IdentityOf(const struct stat &info)
{
    // Seconds are widened to 64 bits before the multiplication; 5 s and 20 ns become 5000000020.
    return {info.st_dev, info.st_ino, qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * 1000000000 + qint64(info.st_mtim.tv_nsec)};
}

// A handle on the regular file at `path` (links followed), opened without
// blocking: -1 with *code (0 for a file that is not regular) otherwise.
int OpenRegular(const QString &path, struct stat &info, int *code)
{
    // Without O_NONBLOCK, opening a pipe for reading would wait for a writer. O_CLOEXEC keeps the
    // handle from programs started meanwhile.
    const int handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0) {
        *code = errno;
        return -1;
    }
    if (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(handle);
        *code = 0;
        return -1;
    }
    return handle;
}

} // namespace

std::optional<QByteArray> ReadBoundedFile(const QString &path, qint64 largest, QString *error, FileIdentity *identity)
{
    const QString refusal = FileRefusal(path, largest);
    if (!refusal.isEmpty()) {
        setError(error, refusal);
        return std::nullopt;
    }
    // The file may have been swapped for something else since it was looked at.
    struct stat info{};
    int code = 0;
    const int handle = OpenRegular(path, info, &code);
    if (handle < 0) {
        setError(error, code == 0 ? notRegular(path) : u"Cannot open "_s + path + u": "_s + qt_error_string(code));
        return std::nullopt;
    }
    QFile file;
    // Once this open succeeds the QFile owns the handle and closes it on every return; until then
    // it must be closed by hand.
    if (!file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        setError(error, u"Cannot open "_s + path + u": "_s + file.errorString());
        return std::nullopt;
    }
    std::optional<QByteArray> bytes = readOpened(file, path, largest, error);
    if (bytes && identity) {
        *identity = IdentityOf(info);
        // What was read is what the identity stands for: a file that grew
        // meanwhile is known by what it holds now.
        if (struct stat after{}; ::fstat(handle, &after) == 0)
            *identity = IdentityOf(after);
        if (identity->size != bytes->size())
            identity->size = -1; // it changed while it was read: no later read matches it
    }
    return bytes;
}

std::optional<QByteArray> ReadSameFile(const QString &path, const FileIdentity &identity, qint64 from, qint64 size)
{
    // Written as a subtraction because from + size could overflow. For an identity of 100 bytes
    // and from = 60, a size of 40 passes and 41 is refused.
    if (identity.size < 0 || from < 0 || size < 0 || from > identity.size || size > identity.size - from)
        return std::nullopt;
    struct stat info{};
    int code = 0;
    const int handle = OpenRegular(path, info, &code);
    if (handle < 0)
        return std::nullopt;
    QFile file;
    if (!file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        return std::nullopt;
    }
    // The identity comes from the opened handle, so a new file under the same path fails on its
    // inode, and a rewritten one on its size or modification time.
    if (!(IdentityOf(info) == identity) || !file.seek(from))
        return std::nullopt;
    QByteArray bytes = file.read(size);
    // A short read counts as a failure: the caller gets exactly `size` bytes or nothing.
    if (bytes.size() != size)
        return std::nullopt;
    return bytes;
}

std::optional<QByteArray> ReadRegularFileAt(const QString &path, qint64 largest, QString *error)
{
    // O_NOFOLLOW concerns only the last part of the path, where a link makes open fail with ELOOP;
    // links among the parent folders are still followed.
    const int handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0) {
        // Saved at once, since building the message may change errno.
        const int code = errno;
        setError(error, code == ELOOP    ? path + u" is a link."_s
                        : code == ENOENT ? path + u" does not exist."_s
                                         : u"Cannot open "_s + path + u": "_s + qt_error_string(code));
        return std::nullopt;
    }
    struct stat info{};
    if (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(handle);
        setError(error, notRegular(path));
        return std::nullopt;
    }
    // Refuses an oversized file before reading any of it; readOpened still catches one that grows
    // after this look.
    if (info.st_size > largest) {
        ::close(handle);
        setError(error, tooLarge(path, largest));
        return std::nullopt;
    }
    QFile file;
    if (!file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        setError(error, u"Cannot open "_s + path + u": "_s + file.errorString());
        return std::nullopt;
    }
    return readOpened(file, path, largest, error);
}

std::optional<QByteArray> ReadFileInFolder(const QString &folder, const QString &stored, qint64 largest,
                                           QString *error)
{
    const QString resolved = ResolveInFolder(folder, stored.trimmed(), error);
    if (resolved.isEmpty())
        return std::nullopt;
    return ReadBoundedFile(resolved, largest, error);
}

} // namespace orvix::core
