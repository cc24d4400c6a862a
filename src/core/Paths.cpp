/*
 * Converts between the paths an adventure stores and absolute paths, refusing those that leave its
 * folder. Both directions first bring folder and file to their real form with realOrClean, since
 * isInside compares plain text and a link or ".." would mislead it.
 */
#include "Paths.h"

#include "BoundedFile.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

QString realOrClean(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    // A file that does not exist yet: resolve its folder, keep its name.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (!folder.isEmpty())
        return folder + u'/' + info.fileName();
    return QDir::cleanPath(info.absoluteFilePath());
}

bool isInside(const QString &folder, const QString &path)
{
    // The slash is part of the test, so /games/one does not hold /games/one2; a root folder
    // already ends with one.
    return path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

} // namespace

QString NormalizeStoredPath(const QString &stored)
{
    QString out = stored.trimmed();
    out.replace(u'\\', u'/');
    return out;
}

QString ResolveInFolder(const QString &folder, const QString &stored, QString *error)
{
    const QString base = realOrClean(folder);
    const QString normal = NormalizeStoredPath(stored);
    const QString joined = QDir::isAbsolutePath(normal) ? normal : base + u'/' + normal;
    const QString resolved = realOrClean(QDir::cleanPath(joined));
    if (!isInside(base, resolved)) {
        if (error)
            *error = OutsideFolderRefusal(stored);
        return QString();
    }
    return resolved;
}

QString RelativeToFolder(const QString &folder, const QString &absolute)
{
    const QString base = realOrClean(folder);
    const QString path = realOrClean(absolute);
    // The folder itself counts as inside but has no relative path to store, so it gives an empty
    // result too.
    if (!isInside(base, path) || path == base)
        return QString();
    return QDir(base).relativeFilePath(path);
}

} // namespace orvix::core
