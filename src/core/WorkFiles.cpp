#include "WorkFiles.h"

#include "FileSearch.h"
#include "Routines.h"
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <QSettings>

#include <cerrno>
#include <csignal>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

const QString kKey = u"WorkFiles/Files"_s;
const QString kPendingKey = u"WorkFiles/Pending"_s;
const QString kTempsKey = u"WorkFiles/PendingTemps"_s;
// A file's time may lag the clock that stamps its registration a little.
constexpr qint64 kClockSlackMs = 2000;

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

namespace {

// Removes a registered hidden file with its journals, or a hidden folder
// whole; false when something stays.
bool removeStaleEntry(const QString &path, QStringList &removed)
{
    const QFileInfo info(path);
    // Only hidden files and folders are ever registered; anything else is left alone.
    if (!info.fileName().startsWith(u'.'))
        return true;
    if (info.isDir() && !info.isSymLink()) {
        if (!QDir(path).removeRecursively())
            return false;
        removed.append(path);
        return true;
    }
    bool gone = true;
    for (const QString &suffix : {u""_s, u"-journal"_s, u"-wal"_s, u"-shm"_s}) {
        const QString file = path + suffix;
        if (!QFileInfo(file).isFile())
            continue;
        if (QFile::remove(file))
            removed.append(file);
        else
            gone = false;
    }
    return gone;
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
bool removeStaleTemps(const QString &path, qint64 since, QStringList &removed)
{
    const QFileInfo target(path);
    const QDir dir(target.absolutePath());
    bool gone = true;
    for (const QFileInfo &file : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (!isTempNameOf(file.fileName(), target.fileName())
            || file.lastModified().toMSecsSinceEpoch() < since - kClockSlackMs)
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
QStringList removeStale(const QString &key, const QString &inFolder, PathOf pathOf, Remove remove)
{
    const QStringList list = settings().value(key).toStringList();
    QStringList kept;
    QStringList removed;
    for (const QString &entry : list) {
        const qsizetype bar = entry.indexOf(u'|');
        const QString rest = bar < 0 ? QString() : entry.mid(bar + 1);
        const QString path = pathOf(rest);
        if (path.isEmpty()) // not an entry of ours: dropped
            continue;
        if ((!inFolder.isEmpty() && canonicalOrAbsolute(QFileInfo(path).absolutePath()) != inFolder)
            || processRuns(entry.left(bar).toLongLong())) {
            kept.append(entry);
            continue;
        }
        if (!remove(rest, removed))
            kept.append(entry);
    }
    if (kept != list) {
        QSettings s = settings();
        if (kept.isEmpty())
            s.remove(key);
        else
            s.setValue(key, kept);
    }
    return removed;
}

QString tempEntryPath(const QString &path)
{
    const QFileInfo info(path);
    return canonicalOrAbsolute(info.absolutePath()) + u'/' + info.fileName();
}

} // namespace

void RegisterPendingTempFiles(const QString &path)
{
    QSettings s = settings();
    QStringList list = s.value(kTempsKey).toStringList();
    list.append(QString::number(QCoreApplication::applicationPid()) + u'|'
                + QString::number(QDateTime::currentMSecsSinceEpoch()) + u'|' + tempEntryPath(path));
    s.setValue(kTempsKey, list);
}

void ForgetPendingTempFiles(const QString &path)
{
    const QString mine = QString::number(QCoreApplication::applicationPid()) + u'|';
    const QString tail = u'|' + tempEntryPath(path);
    QStringList list = settings().value(kTempsKey).toStringList();
    const qsizetype before = list.size();
    list.removeIf([&](const QString &e) { return e.startsWith(mine) && e.endsWith(tail); });
    if (list.size() == before)
        return;
    QSettings s = settings();
    if (list.isEmpty())
        s.remove(kTempsKey);
    else
        s.setValue(kTempsKey, list);
}

QStringList RemoveStalePendingFiles(const QString &folder)
{
    const QString inFolder = folder.isEmpty() ? QString() : canonicalOrAbsolute(folder);
    QStringList removed = removeStale(
        kPendingKey, inFolder, [](const QString &rest) { return rest; }, removeStaleEntry);
    // A temporary-files entry holds the time of its registration, then the path.
    removed += removeStale(
        kTempsKey, inFolder,
        [](const QString &rest) {
            const qsizetype bar = rest.indexOf(u'|');
            return bar < 0 ? QString() : rest.mid(bar + 1);
        },
        [](const QString &rest, QStringList &out) {
            const qsizetype bar = rest.indexOf(u'|');
            return removeStaleTemps(rest.mid(bar + 1), rest.left(bar).toLongLong(), out);
        });
    return removed;
}

PendingWorkFolder::PendingWorkFolder(const QString &templatePath)
    : m_dir(std::make_unique<QTemporaryDir>(templatePath))
{
    if (m_dir->isValid())
        RegisterPendingFile(m_dir->path());
}

PendingWorkFolder::~PendingWorkFolder()
{
    if (!m_dir->isValid())
        return;
    const QString path = m_dir->path();
    m_dir.reset(); // removes the folder and what it holds
    if (!QFileInfo::exists(path))
        ForgetPendingFile(path);
}

bool PendingWorkFolder::isValid() const
{
    return m_dir->isValid();
}

QString PendingWorkFolder::errorString() const
{
    return m_dir->errorString();
}

QString PendingWorkFolder::path() const
{
    return m_dir->path();
}

QString PendingWorkFolder::filePath(const QString &name) const
{
    return m_dir->filePath(name);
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

QString DiscardedImportNote(const QString &target, bool targetExisted)
{
    if (!targetExisted)
        return u"Deleting bad database"_s;
    return u"Deleting bad database: the new database was removed; the existing adventure "_s + target
           + u" is unchanged."_s;
}

} // namespace orvix::core
