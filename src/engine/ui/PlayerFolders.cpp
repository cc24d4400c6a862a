#include "PlayerFolders.h"

#include "core/FileReplace.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace orvix::engine {

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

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
    const QString folder = PlayerDataFolder() + u"/Saved Games/"_s + QFileInfo(game).completeBaseName();
    return makeOwnFolder(folder, error) ? folder : QString();
}

QString CopyGameForPlay(const QString &path, QString *error)
{
    const QFileInfo game(core::LandingPath(path));
    // One copy per folder a game is played from: two games of one name stay apart.
    const QByteArray code =
        QCryptographicHash::hash(QFile::encodeName(game.absolutePath()), QCryptographicHash::Sha256).toHex().left(16);
    const QString folder = PlayerDataFolder() + u"/Played/"_s + QString::fromLatin1(code);
    if (!makeOwnFolder(folder, error))
        return {};
    const QString copy = folder + u'/' + game.fileName();
    // A journal an earlier play left would be taken as the new copy's own.
    QFile::remove(copy + u"-journal"_s);
    QString reason;
    if (!core::ReplaceWithCopy(game.absoluteFilePath(), copy, &reason, core::WriteKind::Adventure)) {
        *error = u"The game "_s + game.absoluteFilePath() + u" cannot be copied to "_s + copy
                 + u" to be played: "_s + reason;
        return {};
    }
    // The copy takes the game's mode; the upgrade and the corrections write it.
    QFile::setPermissions(copy, kOwnerOnly);
    return copy;
}

} // namespace orvix::engine
