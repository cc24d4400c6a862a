#include "PlayerFolders.h"

#include "core/AdventureAccess.h"
#include "core/BoundedFile.h"
#include "core/Database.h"
#include "core/FileReplace.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <utility>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace orvix::engine {

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// The record of what a copy was made from: a size and a hash, a few dozen bytes.
constexpr qint64 kLargestRecord = 256;
// The list of the file names whose earlier saved games were copied: a name a line.
constexpr qint64 kLargestCopiedList = 1024 * 1024;
// Far more than any saved game holds (as LOAD reads them).
constexpr qint64 kLargestSaveCopied = 64 * 1024 * 1024;
// The characters of a game folder's name its saved-games folder is named with.
constexpr qsizetype kLongestFolderName = 64;

bool modeLetsWrite(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

// A folder of the player's own, made for the owner alone.
bool makeOwnFolder(const QString &folder, QString *error)
{
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
        *error = u"The folder "_s + folder + u" cannot be made."_s;
        return false;
    }
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

// The lock (or the mark beside another player's) this player holds on the
// copy it plays: no other player replaces a copy while this one plays it.
core::AdventureLock &playedCopyLock()
{
    static core::AdventureLock lock;
    return lock;
}

// What the game's file holds, as its size and content hash: a new version
// unzipped over the old differs, whatever its dates.
QByteArray fingerprintOf(const QString &game, QString *error)
{
    QFile file(game);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = game + u" cannot be read: "_s + file.errorString();
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) {
        *error = game + u" cannot be read: "_s + file.errorString();
        return {};
    }
    return "size=" + QByteArray::number(file.size()) + "\nsha256=" + hash.result().toHex() + '\n';
}

// The code of the folder a game is played from: its played copy and its
// saved games are kept under it, so two games of one name stay apart.
QString folderCode(const QFileInfo &game)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(QFile::encodeName(game.absolutePath()), QCryptographicHash::Sha256).toHex().left(16));
}

// "<the game folder's name> (<its code>)": named so that a player finds it,
// coded so that two folders of one name stay apart; a long name is cut
// short, so that the whole stays within what a file system takes.
QString savedGamesFolderName(const QFileInfo &game)
{
    QString name = QFileInfo(game.absolutePath()).fileName();
    if (name.size() > kLongestFolderName) {
        name.truncate(kLongestFolderName);
        if (name.back().isHighSurrogate())
            name.chop(1);
    }
    const QString code = folderCode(game);
    return name.isEmpty() ? code : name + u" ("_s + code + u')';
}

// A saved game copied into `folder` under its own name: made new or not at
// all, whatever stands at the name is kept. False when it could not be
// copied (a copy cut short is removed); true also when the name is taken.
bool copyNew(const QFileInfo &save, const QString &folder)
{
    const QString target = folder + u'/' + save.fileName();
    const QFileInfo there(target);
    if (there.exists() || there.isSymLink())
        return true;
    const std::optional<QByteArray> bytes = core::ReadRegularFileAt(save.absoluteFilePath(), kLargestSaveCopied);
    if (!bytes)
        return false;
    QFile copy(target);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly))
        return false;
    const bool whole = copy.write(*bytes) == bytes->size() && copy.flush();
    copy.close();
    if (whole && copy.error() == QFileDevice::NoError)
        return true;
    copy.remove();
    return false;
}

// The saved games that the player kept in one folder for every game of a
// file name (<data>/Saved Games/<name>, before each game folder had its own)
// are copied once into the game folder's own, so that its LOAD offers them.
// The old folder is left as it was, for another game of that name. The base
// names whose saves were all copied are listed in a hidden file, so that a
// save the player deletes later does not come back; a folder of none, or one
// whose copy failed, is looked at again at the next load.
void copyEarlierSaves(const QString &baseName, const QString &folder)
{
    const QString earlier = PlayerDataFolder() + u"/Saved Games/"_s + baseName;
    const QFileInfo old(earlier);
    if (baseName.isEmpty() || !old.isDir() || old.isSymLink()
        || old.absoluteFilePath() == QFileInfo(folder).absoluteFilePath())
        return;
    const QString record = folder + u"/.earlier saves copied"_s;
    QByteArray copied = core::ReadRegularFileAt(record, kLargestCopiedList).value_or(QByteArray());
    // A name may hold any character but "/": each is listed on one line.
    const QByteArray line = QUrl::toPercentEncoding(baseName);
    if (copied.split('\n').contains(line))
        return;
    bool all = true, any = false;
    for (const QFileInfo &save : QDir(earlier).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
        if (!save.isSymLink() && save.suffix().compare(u"sav"_s, Qt::CaseInsensitive) == 0) {
            any = true;
            all = copyNew(save, folder) && all;
        }
    if (!any || !all)
        return;
    // A list that cannot be written costs a look at the old folder, nothing more.
    copied += line + '\n';
    core::ReplacingFile out(record, core::WriteKind::File, core::LinkRule::Refuse);
    if (out.open(QIODevice::WriteOnly) && out.write(copied) == copied.size())
        out.commit();
}

QByteArray recordedFingerprint(const QString &record)
{
    return core::ReadRegularFileAt(record, kLargestRecord).value_or(QByteArray());
}

// Replaces the copy with the game as it is now and records what it was made
// from. A copy that fails leaves the old copy whole; it is then no longer
// taken for the game's (its record is gone), and the next load copies again.
bool refreshCopy(const QString &game, const QString &copy, const QByteArray &fingerprint, QString *error)
{
    const QString record = copy + u".played-from"_s;
    QFile::remove(record);
    // A journal or log the old copy left would be taken as the new copy's own.
    for (const auto *suffix : {u"-journal", u"-wal", u"-shm"})
        QFile::remove(copy + QString::fromUtf16(suffix));
    // The copy's name must not stand for the adventure this player had open.
    core::DatabaseState &db = core::databaseState();
    const QString open = std::exchange(db.DatabasePath, QString());
    QString reason;
    const bool copied = core::ReplaceWithCopy(game, copy, &reason, core::WriteKind::Adventure);
    db.DatabasePath = open;
    if (!copied) {
        *error = u"The game "_s + game + u" cannot be copied to "_s + copy + u" to be played: "_s + reason;
        return false;
    }
    // The copy takes the game's mode; the upgrade and the corrections write it.
    QFile::setPermissions(copy, kOwnerOnly);
    // A record that cannot be written costs a copy at the next load, nothing more.
    core::ReplacingFile out(record);
    if (out.open(QIODevice::WriteOnly) && out.write(fingerprint) == fingerprint.size())
        out.commit();
    return true;
}

} // namespace

QString PlayerDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Orvix"_s;
}

bool PlayerMayWriteGame(const QString &path)
{
    const QFileInfo file(core::LandingPath(path));
    const QFileInfo folder(file.absolutePath());
    return file.isWritable() && folder.isWritable() && modeLetsWrite(file.absoluteFilePath())
           && modeLetsWrite(folder.absoluteFilePath());
}

QString PlayerGameFolder(const QString &game, QString *error)
{
    const QFileInfo file(core::LandingPath(game));
    const QString folder = PlayerDataFolder() + u"/Saved Games/"_s + savedGamesFolderName(file);
    if (!makeOwnFolder(folder, error))
        return {};
    // Those of the name the player chose: a link's, as an earlier version named the folder.
    copyEarlierSaves(QFileInfo(game).completeBaseName(), folder);
    return folder;
}

QString CopyGameForPlay(const QString &path, QString *error)
{
    const QFileInfo game(core::LandingPath(path));
    // One copy per folder a game is played from: two games of one name stay apart.
    const QString folder = PlayerDataFolder() + u"/Played/"_s + folderCode(game);
    if (!makeOwnFolder(folder, error))
        return {};
    const QString copy = folder + u'/' + game.fileName();
    const QByteArray fingerprint = fingerprintOf(game.absoluteFilePath(), error);
    if (fingerprint.isEmpty())
        return {};
    core::AdventureLock &lock = playedCopyLock();
    const core::HoldResult held = lock.hold(copy);
    // The copy of this very game is played again as it stands, upgraded and
    // corrected already, also while another player plays it.
    if (QFileInfo(copy).isFile() && recordedFingerprint(copy + u".played-from"_s) == fingerprint)
        return copy;
    if (held.other) {
        lock.release();
        *error = u"The game "_s + game.absoluteFilePath() + u" has changed since its copy "_s + copy
                 + u" was made, and the copy is played in "_s + core::HolderText(*held.other)
                 + u". Close it, then load the game again."_s;
        return {};
    }
    if (!refreshCopy(game.absoluteFilePath(), copy, fingerprint, error)) {
        lock.release();
        return {};
    }
    return copy;
}

void LetGoOfPlayedCopy()
{
    playedCopyLock().release();
}

} // namespace orvix::engine
