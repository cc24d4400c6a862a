#include "EarlierSaves.h"

#include "PlayerFolders.h"

#include "core/BoundedFile.h"
#include "core/FileReplace.h"
#include "core/LockFiles.h"
#include "core/UnnamedFile.h"
#include "core/WorkFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace orvix::engine {

namespace {

// The list of the file names whose earlier saved games were carried: a name a line.
constexpr qint64 kLargestCopiedList = 1024 * 1024;
// Far more than any saved game holds (as LOAD reads them).
constexpr qint64 kLargestSaveCopied = 64 * 1024 * 1024;
// The bytes of a file's name most file systems take.
constexpr qsizetype kLongestName = 255;
// The names tried for a save whose name is taken, "x (from Hut) 2.sav" the second.
constexpr int kNamesTried = 100;

std::function<void(const char *)> &stepHook()
{
    static std::function<void(const char *)> hook;
    return hook;
}

void step(const char *name)
{
    if (stepHook())
        stepHook()(name);
}

// The record, beside the game's played copy, that the earlier saves of its
// name were looked at: the program's own, apart from the player's saves.
QString recordOf(const QString &landing)
{
    return PlayedCopyFolder(landing) + u'/' + QFileInfo(landing).fileName() + u".earlier-saves"_s;
}

// The list an earlier version of this step kept in the saves folder.
QString listIn(const QString &folder)
{
    return folder + u"/.earlier saves copied"_s;
}

bool standsAt(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool listNames(const QString &folder, const QByteArray &line)
{
    const QByteArray listed = core::ReadRegularFileAt(listIn(folder), kLargestCopiedList).value_or(QByteArray());
    return listed.split('\n').contains(line);
}

bool writeRecord(const QString &path, const QByteArray &bytes)
{
    core::ReplacingFile out(path, core::WriteKind::File, core::LinkRule::Refuse);
    if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit())
        return true;
    qWarning("%s cannot be written: %s", qPrintable(QDir::toNativeSeparators(path)), qPrintable(out.errorString()));
    return false;
}

void addToList(const QString &folder, const QByteArray &line)
{
    const QByteArray listed = core::ReadRegularFileAt(listIn(folder), kLargestCopiedList).value_or(QByteArray());
    writeRecord(listIn(folder), listed + line + '\n');
}

// `bytes` written whole to the file `handle`, on the disk, and as long as
// they are: a write the system took in part is a failed write.
bool writeChecked(int handle, const QByteArray &bytes)
{
    const qsizetype half = bytes.size() / 2;
    if (!core::WriteWhole(handle, bytes.left(half)))
        return false;
    step("half");
    struct stat info{};
    if (!core::WriteWhole(handle, bytes.mid(half)) || ::fsync(handle) != 0 || ::fstat(handle, &info) != 0
        || info.st_size != bytes.size())
        return false;
    step("written");
    return true;
}

enum class Made { Whole, Taken, Failed };

// Where the file system makes no file without a name: a work file of the
// program's, recorded as made, then linked to its name (never over a file)
// and removed; a kill leaves only that work file, which the next start removes.
Made makeThroughWorkFile(const QString &target, const QByteArray &bytes)
{
    QString error;
    const QString work = core::ReserveWorkFileFor(target, &error);
    if (work.isEmpty())
        return Made::Failed;
    Made made = Made::Failed;
    const int handle = core::MakePendingFile(work);
    if (handle >= 0) {
        step("made");
        const bool whole = writeChecked(handle, bytes);
        ::close(handle);
        if (whole) {
            const int linked = ::link(QFile::encodeName(work).constData(), QFile::encodeName(target).constData());
            made = linked == 0 ? Made::Whole : errno == EEXIST ? Made::Taken : Made::Failed;
        }
        ::unlink(QFile::encodeName(work).constData());
    }
    core::ForgetPendingFile(work);
    if (made == Made::Whole)
        step("named");
    return made;
}

// A new file at `target` holding `bytes`, whole or not at all: written in
// full while it has no name, then named, never over anything that stands there.
Made makeWhole(const QString &target, const QByteArray &bytes)
{
    const int handle = core::OpenUnnamedFile(QFileInfo(target).absolutePath(), 0600);
    if (handle < 0)
        return core::NoUnnamedFiles(errno) ? makeThroughWorkFile(target, bytes) : Made::Failed;
    step("made");
    Made made = Made::Failed;
    if (writeChecked(handle, bytes))
        made = core::NameUnnamedFile(handle, target) ? Made::Whole : errno == EEXIST ? Made::Taken : Made::Failed;
    ::close(handle);
    if (made == Made::Whole)
        step("named");
    return made;
}

// "x (from Hut).sav", "x (from Hut) 2.sav" for the `nth` name tried; the
// save's own name cut short where the whole would be too long for a file name.
QString nameToTry(const QFileInfo &save, const QString &oldName, int nth)
{
    if (nth == 0)
        return save.fileName();
    const QString suffix = save.suffix();
    const QString tail = u" (from "_s + oldName + u')' + (nth > 1 ? u' ' + QString::number(nth) : QString())
                         + u'.' + suffix;
    QString stem = save.completeBaseName();
    while (!stem.isEmpty() && QFile::encodeName(stem + tail).size() > kLongestName)
        stem.chop(stem.size() >= 2 && stem.at(stem.size() - 1).isLowSurrogate() ? 2 : 1);
    return stem + tail;
}

// Carries one save into `folder`: under its own name, or beside another save
// of that name under a name that says whose folder it came from. The same
// save found there already counts as carried. False when it could not be.
bool carryOne(const QFileInfo &save, const QByteArray &bytes, const QString &oldName, const QString &folder)
{
    for (int nth = 0; nth < kNamesTried; ++nth) {
        const QString target = folder + u'/' + nameToTry(save, oldName, nth);
        if (standsAt(target)) {
            if (core::ReadRegularFileAt(target, kLargestSaveCopied) == bytes)
                return true;
            continue;
        }
        switch (makeWhole(target, bytes)) {
        case Made::Whole:
            return true;
        case Made::Taken:
            --nth; // another program took the name first: that name is looked at again
            continue;
        case Made::Failed:
            return false;
        }
    }
    return false;
}

} // namespace

void SetEarlierSavesStepHook(std::function<void(const char *)> hook)
{
    stepHook() = std::move(hook);
}

void NoteFirstPlayedCopy(const QString &landing)
{
    const QString record = recordOf(landing);
    if (!standsAt(record))
        writeRecord(record, "first played from a copy by this version: no earlier saves are its own\n");
}

QStringList CarryEarlierSaves(const QString &landing, const QString &oldName, const QString &folder)
{
    if (oldName.isEmpty())
        return {};
    const QString record = recordOf(landing);
    const QByteArray line = QUrl::toPercentEncoding(oldName);
    // Each record that stands makes good the other, so that losing one at a
    // time never brings back what the player deleted.
    const bool recorded = standsAt(record), listed = listNames(folder, line);
    if (recorded || listed) {
        if (!listed)
            addToList(folder, line);
        if (!recorded)
            writeRecord(record, "carried before from " + line + '\n');
        return {};
    }
    const QString earlier = PlayerDataFolder() + u"/Saved Games/"_s + oldName;
    const QFileInfo old(earlier);
    // No game of the earlier version's (see NoteFirstPlayedCopy), or nothing kept for it.
    if (!QFileInfo(PlayedCopyFolder(landing) + u'/' + QFileInfo(landing).fileName()).isFile() || !old.isDir()
        || old.isSymLink() || old.absoluteFilePath() == QFileInfo(folder).absoluteFilePath()) {
        addToList(folder, line);
        writeRecord(record, "nothing to carry from " + line + '\n');
        return {};
    }
    QStringList passedOver;
    QByteArray carried = "carried from " + line + '\n';
    bool failed = false;
    for (const QFileInfo &save : QDir(earlier).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (save.isSymLink() || save.suffix().compare(u"sav"_s, Qt::CaseInsensitive) != 0)
            continue;
        QString why;
        const std::optional<QByteArray> bytes = core::ReadRegularFileAt(save.absoluteFilePath(), kLargestSaveCopied, &why);
        if (!bytes) {
            passedOver << QDir::toNativeSeparators(save.absoluteFilePath()) + u": "_s + why;
            carried += "passed over " + QUrl::toPercentEncoding(save.fileName()) + '\n';
        } else if (!carryOne(save, *bytes, oldName, folder)) {
            failed = true; // a full disk: looked at again at the next load
        }
    }
    if (failed)
        return passedOver;
    // Two records, so that neither alone brings back what the player deleted.
    addToList(folder, line);
    step("recorded");
    writeRecord(record, carried);
    return passedOver;
}

} // namespace orvix::engine
