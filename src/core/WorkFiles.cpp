#include "WorkFiles.h"

#include "FileSearch.h"
#include "Routines.h"
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QSettings>

#include <cerrno>
#include <csignal>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

const QString kKey = u"WorkFiles/Files"_s;
const QString kPendingKey = u"WorkFiles/Pending"_s;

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

// "pid|path" of each registered pending file.
QString pendingEntry(const QString &path)
{
    // The folder exists before and after the file does: the entry stays the same.
    const QFileInfo info(path);
    return QString::number(QCoreApplication::applicationPid()) + u'|' + canonicalOrAbsolute(info.absolutePath())
           + u'/' + info.fileName();
}

bool processRuns(qint64 pid)
{
    if (pid <= 0)
        return false;
    if (pid == QCoreApplication::applicationPid())
        return true;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

void storePending(const QStringList &list)
{
    QSettings s = settings();
    if (list.isEmpty())
        s.remove(kPendingKey);
    else
        s.setValue(kPendingKey, list);
}

} // namespace

void RegisterPendingFile(const QString &path)
{
    QStringList list = settings().value(kPendingKey).toStringList();
    const QString entry = pendingEntry(path);
    if (!list.contains(entry)) {
        list.append(entry);
        storePending(list);
    }
}

void ForgetPendingFile(const QString &path)
{
    QStringList list = settings().value(kPendingKey).toStringList();
    if (list.removeAll(pendingEntry(path)) > 0)
        storePending(list);
}

QStringList RemoveStalePendingFiles(const QString &folder)
{
    const QString inFolder = folder.isEmpty() ? QString() : canonicalOrAbsolute(folder);
    const QStringList list = settings().value(kPendingKey).toStringList();
    QStringList kept;
    QStringList removed;
    for (const QString &entry : list) {
        const qsizetype bar = entry.indexOf(u'|');
        const QString path = bar < 0 ? QString() : entry.mid(bar + 1);
        const QFileInfo info(path);
        if (path.isEmpty()) // not an entry of ours: dropped
            continue;
        if ((!inFolder.isEmpty() && canonicalOrAbsolute(info.absolutePath()) != inFolder)
            || processRuns(entry.left(bar).toLongLong())) {
            kept.append(entry);
            continue;
        }
        // Only hidden files are ever registered; anything else is left alone.
        bool gone = true;
        if (info.fileName().startsWith(u'.')) {
            for (const QString &suffix : {u""_s, u"-journal"_s, u"-wal"_s, u"-shm"_s}) {
                const QString file = path + suffix;
                if (!QFileInfo(file).isFile())
                    continue;
                if (QFile::remove(file))
                    removed.append(file);
                else
                    gone = false;
            }
        }
        if (!gone)
            kept.append(entry);
    }
    if (kept != list)
        storePending(kept);
    return removed;
}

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
