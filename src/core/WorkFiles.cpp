#include "WorkFiles.h"

#include "FileSearch.h"
#include "Routines.h"
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

const QString kKey = u"WorkFiles/Files"_s;

QSettings settings()
{
    return UserSettings();
}

QString canonicalOrAbsolute(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QStringList registered()
{
    return settings().value(kKey).toStringList();
}

void storeRegistered(const QStringList &list)
{
    QSettings s = settings();
    if (list.isEmpty())
        s.remove(kKey);
    else
        s.setValue(kKey, list);
}

} // namespace

QString WorkFilePatterns()
{
    return u"temp*.*,0,*.tmp,0,!fc_dif,0,fcreport.txt,0,*.log,7,*.orv,7,*.trc,7,*.csv,10,*.db,60,*.ext,60,*.orx,30,*.sav,60,*.scr,90"_s;
}

void RegisterWorkFile(const QString &path)
{
    QStringList list = registered();
    const QString key = canonicalOrAbsolute(path);
    if (!list.contains(key)) {
        list.append(key);
        storeRegistered(list);
    }
}

bool IsRegisteredWorkFile(const QString &path)
{
    return registered().contains(canonicalOrAbsolute(path));
}

QStringList DeleteOldWorkFiles(const QString &folder)
{
    QStringList list = registered();
    QStringList deleted;
    const QString patterns = WorkFilePatterns();
    const int last = CountOccurrences(patterns, u","_s);
    const QDir dir(folder);
    for (int i = 0; i <= last; i += 2) {
        const QString pattern = GetField(i, u","_s, patterns);
        const int limit = GetField(i + 1, u","_s, patterns).toInt();
        const QStringList names = dir.entryList(QDir::Files, QDir::Name);
        for (const QString &name : names) {
            if (!MatchesWildcard(name, pattern))
                continue;
            const QString path = canonicalOrAbsolute(dir.filePath(name));
            if (!list.contains(path) || FileAgeDays(path) <= limit)
                continue;
            if (QFile::remove(path)) {
                deleted.append(name);
                list.removeAll(path);
            }
        }
    }
    // Forget what is gone (deleted by hand, or here).
    QStringList kept;
    for (const QString &path : std::as_const(list)) {
        if (QFileInfo::exists(path))
            kept.append(path);
    }
    storeRegistered(kept);
    return deleted;
}

} // namespace orvix::core
