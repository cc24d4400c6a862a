/*
 * Recognises the hidden work names by pattern and works back from one to the file it was made for.
 * IsOwnWorkName decides first, and TargetOfWorkName then peels off one layer of dot and suffix.
 * DeletedWorkFolderHolding climbs the folders above a path, WorkFolderTarget turns the one found
 * into its target, and NamedForUser joins both ways. The suffix forms stand in two patterns here,
 * which must change together.
 */
#include "WorkFileNames.h"

#include "WorkFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

QString CanonicalOrAbsolute(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath is empty for a missing file, so links in its folder then stay unresolved.
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool IsOwnWorkName(const QString &name)
{
    static const QRegularExpression own(
        uR"(^\..+(-[A-Za-z0-9]{6}\.tmp(\.[A-Za-z0-9]{6})?|-(new|import)-[A-Za-z0-9]{6}|-upgrade-[0-9a-f]{1,8}|\.lock(-[0-9a-f]{8})?)$)"_s
        uR"(|^\.orvix-(readback|replay)-[A-Za-z0-9]{6}$)"_s);
    return own.match(name).hasMatch();
}

bool IsTargetlessFolderName(const QString &name)
{
    return name.startsWith(u".orvix-readback-"_s) || name.startsWith(u".orvix-replay-"_s);
}

QString TargetOfWorkName(const QString &name)
{
    static const QRegularExpression suffix(
        uR"((-[A-Za-z0-9]{6}\.tmp(\.[A-Za-z0-9]{6})?|-(new|import)-[A-Za-z0-9]{6}|-upgrade-[0-9a-f]{1,8}|\.lock(-[0-9a-f]{8})?)$)"_s);
    // Without this check "Castle.tqx.lock" would lose its first letter, and ".orvix-replay-Ab12Cd"
    // would give a target that is none.
    if (!IsOwnWorkName(name) || IsTargetlessFolderName(name))
        return QString();
    QString target = name.mid(1);
    target.remove(suffix);
    return target;
}

QString DeletedWorkFolderHolding(const QString &path)
{
    // Looked at by name: what lies in such a folder goes with it, registered or not.
    QString folder = QFileInfo(CanonicalOrAbsolute(path)).absolutePath();
    // Starts at the folder holding `path`, never `path` itself, and returns the innermost match;
    // the root, its own parent, ends the climb.
    for (;;) {
        const QFileInfo info(folder);
        const QString name = info.fileName();
        if (IsOwnWorkName(name) && (name.contains(u"-import-"_s) || IsTargetlessFolderName(name)))
            return folder;
        const QString parent = info.absolutePath();
        if (name.isEmpty() || parent == folder)
            return QString();
        folder = parent;
    }
}

QString WorkFolderTarget(const QString &path)
{
    const QString folder = DeletedWorkFolderHolding(path);
    const QString target = folder.isEmpty() ? QString() : TargetOfWorkName(QFileInfo(folder).fileName());
    // "/g/.Castle.tqx-import-Ab12Cd/a.tqx" gives "/g/Castle.tqx"; a read-back's folder gives an
    // empty string.
    return target.isEmpty() ? QString() : QFileInfo(folder).absolutePath() + u'/' + target;
}

QString NamedForUser(const QString &path)
{
    const QString folderTarget = WorkFolderTarget(path);
    const QFileInfo info(folderTarget.isEmpty() ? path : folderTarget);
    QString name = info.fileName();
    // A work file of a work file names the file the outer one was made for.
    for (int depth = 0; depth < 4; ++depth) {
        // "..Castle.tqx-new-Ab12Cd-Qw12Er.tmp" becomes ".Castle.tqx-new-Ab12Cd", then
        // "Castle.tqx".
        const QString target = TargetOfWorkName(name);
        if (target.isEmpty())
            break;
        name = target;
    }
    // A path that needed no translation goes back as given, so a relative one stays relative.
    if (folderTarget.isEmpty() && name == info.fileName())
        return path;
    return info.absolutePath() + u'/' + name;
}

QString DiscardedImportNote(const QString &target, bool targetExisted)
{
    if (!targetExisted)
        return u"Deleting bad database"_s;
    return u"Deleting bad database: the new database was removed; the existing adventure "_s + target
           + u" is unchanged."_s;
}

} // namespace orvix::core
