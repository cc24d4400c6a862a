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

std::optional<QByteArray> ReadBoundedFile(const QString &path, qint64 largest, QString *error)
{
    const QString refusal = FileRefusal(path, largest);
    if (!refusal.isEmpty()) {
        setError(error, refusal);
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, u"Cannot open "_s + path + u": "_s + file.errorString());
        return std::nullopt;
    }
    // The file may have been swapped for something else since it was looked at.
    if (file.isSequential()) {
        setError(error, notRegular(path));
        return std::nullopt;
    }
    return readOpened(file, path, largest, error);
}

std::optional<QByteArray> ReadRegularFileAt(const QString &path, qint64 largest, QString *error)
{
    const int handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0) {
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
