#include "PlayerFolders.h"

#include "EarlierSaves.h"

#include "core/AdventureAccess.h"
#include "core/BoundedFile.h"
#include "core/Database.h"
#include "core/FileReplace.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <utility>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace orvix::engine {

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// The record of what a copy was made from: a size and a hash, a few dozen bytes.
constexpr qint64 kLargestRecord = 256;
// The characters of a game folder's name its saved-games folder is named with.
constexpr qsizetype kLongestFolderName = 64;

bool modeLetsWrite(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

// A folder of the player's own, made for the owner alone; one that stands
// keeps the mode the player gave it.
bool makeOwnFolder(const QString &folder, QString *error)
{
    const QByteArray name = QFile::encodeName(folder);
    if (!QFileInfo(folder).isDir() && QDir().mkpath(QFileInfo(folder).absolutePath())
        && ::mkdir(name.constData(), 0700) == 0)
        ::chmod(name.constData(), 0700); // whatever the umask left
    if (!QFileInfo(folder).isDir()) {
        *error = u"The folder "_s + folder + u" cannot be made."_s;
        return false;
    }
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

QString PlayedCopyFolder(const QString &landing)
{
    return PlayerDataFolder() + u"/Played/"_s + folderCode(QFileInfo(landing));
}

QString PlayerGameFolder(const QString &game, QString *error, QStringList *passedOver)
{
    const QFileInfo file(core::LandingPath(game));
    const QString folder = PlayerDataFolder() + u"/Saved Games/"_s + savedGamesFolderName(file);
    if (!makeOwnFolder(folder, error))
        return {};
    // Those of the name the player chose: a link's, as an earlier version named the folder.
    const QStringList unread = CarryEarlierSaves(file.absoluteFilePath(), QFileInfo(game).completeBaseName(), folder);
    if (passedOver)
        *passedOver = unread;
    return folder;
}

QString CopyGameForPlay(const QString &path, QString *error)
{
    const QFileInfo game(core::LandingPath(path));
    // One copy per folder a game is played from: two games of one name stay apart.
    const QString folder = PlayedCopyFolder(game.absoluteFilePath());
    if (!makeOwnFolder(folder, error))
        return {};
    const QString copy = folder + u'/' + game.fileName();
    // A game no earlier version played from a copy made none of the earlier saves of its name.
    if (!QFileInfo(copy).exists() && !QFileInfo(copy).isSymLink())
        NoteFirstPlayedCopy(game.absoluteFilePath());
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
