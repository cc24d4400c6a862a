#include "BoundedFile.h"

#include "Paths.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

std::optional<QByteArray> ReadBoundedFile(const QString &path, qint64 largest, QString *error)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        setError(error, u"Cannot open "_s + path + u": No such file or directory"_s);
        return std::nullopt;
    }
    if (!info.isFile()) {
        setError(error, path + u" is not a file."_s);
        return std::nullopt;
    }
    const QString tooLarge = path + u" is larger than "_s + QString::number(largest) + u" bytes."_s;
    if (info.size() > largest) {
        setError(error, tooLarge);
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, u"Cannot open "_s + path + u": "_s + file.errorString());
        return std::nullopt;
    }
    // The file may have been swapped for something else since it was looked at.
    if (file.isSequential()) {
        setError(error, path + u" is not a file."_s);
        return std::nullopt;
    }
    // Read what the file holds (plus one byte to see it grew); asking for the
    // whole bound at once would make room for it first, megabytes per read.
    const qint64 expected = std::min(info.size(), largest);
    QByteArray bytes = file.read(expected + 1);
    if (bytes.size() > expected)
        bytes += file.read(largest + 1 - bytes.size());
    if (bytes.size() > largest) {
        setError(error, tooLarge);
        return std::nullopt;
    }
    return bytes;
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
