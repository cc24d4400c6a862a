#include "AdventureAccess.h"

#include "BoundedFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

// A lock file is three short lines; anything longer is no lock of ours.
constexpr qint64 kLargestLockFile = 4096;

QString thisHost()
{
    return QSysInfo::machineHostName();
}

std::optional<LockOwner> readOwner(const QString &lockFile)
{
    if (!QFileInfo::exists(lockFile))
        return std::nullopt;
    const std::optional<QByteArray> bytes = ReadBoundedFile(lockFile, kLargestLockFile);
    if (!bytes)
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(*bytes).split(u'\n');
    bool ok = false;
    LockOwner owner;
    owner.pid = lines.value(0).toLongLong(&ok);
    if (!ok || owner.pid <= 0)
        return std::nullopt;
    owner.host = lines.value(1);
    owner.program = lines.value(2);
    return owner;
}

// A process on another host cannot be looked at: its lock stands.
bool running(const LockOwner &owner)
{
    if (owner.host != thisHost())
        return true;
    if (owner.pid > 0x7fffffff)
        return false;
    return ::kill(pid_t(owner.pid), 0) == 0 || errno == EPERM;
}

bool ownLock(const LockOwner &owner)
{
    return owner.pid == QCoreApplication::applicationPid() && owner.host == thisHost();
}

} // namespace

QString AdventureFileRefusal(const QString &path)
{
    if (QString refusal = FileRefusal(path); !refusal.isEmpty())
        return refusal;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return path + u" cannot be read: "_s + file.errorString() + u'.';
    file.close();
    // Opening for writing changes nothing in the file; it only asks whether it may be written.
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return path + u" is read-only: changes cannot be stored in it. Make it writable, or open a copy of it."_s;
    file.close();
    const QString folder = QFileInfo(path).absolutePath();
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        return u"The folder "_s + folder + u" is read-only: the work files of "_s + QFileInfo(path).fileName()
               + u" cannot be kept beside it."_s;
    return {};
}

AdventureLock::~AdventureLock()
{
    release();
}

QString AdventureLock::lockPath(const QString &adventure)
{
    const QFileInfo file(adventure);
    return file.absolutePath() + u"/."_s + file.fileName() + u".lock"_s;
}

std::optional<LockOwner> AdventureLock::otherOwner(const QString &adventure)
{
    const std::optional<LockOwner> owner = readOwner(lockPath(adventure));
    if (!owner || ownLock(*owner) || !running(*owner))
        return std::nullopt;
    return owner;
}

bool AdventureLock::take(const QString &adventure)
{
    release();
    if (otherOwner(adventure))
        return false;
    const QString lockFile = lockPath(adventure);
    // What is there is this process's own or a gone process's: taken over.
    QFile::remove(lockFile);
    QFile file(lockFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QByteArray text =
        (QString::number(QCoreApplication::applicationPid()) + u'\n' + thisHost() + u'\n' + program + u'\n').toUtf8();
    if (file.write(text) != text.size()) {
        file.close();
        QFile::remove(lockFile);
        return false;
    }
    m_adventure = QFileInfo(adventure).absoluteFilePath();
    m_lockFile = lockFile;
    return true;
}

void AdventureLock::release()
{
    if (m_lockFile.isEmpty())
        return;
    // Only a lock that is still this process's own is removed.
    if (const std::optional<LockOwner> owner = readOwner(m_lockFile); owner && ownLock(*owner))
        QFile::remove(m_lockFile);
    m_lockFile.clear();
    m_adventure.clear();
}

AdventureLock &heldAdventureLock()
{
    static AdventureLock lock;
    return lock;
}

QString OpenElsewhereText(const QString &path, const LockOwner &owner)
{
    QString who = (owner.program.isEmpty() ? QString() : owner.program + u", "_s) + u"process "_s
                  + QString::number(owner.pid);
    if (owner.host != thisHost())
        who += u" on "_s + owner.host;
    return path + u" is open in another program ("_s + who + u")."_s;
}

} // namespace orvix::core
