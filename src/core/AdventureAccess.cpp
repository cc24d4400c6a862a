#include "AdventureAccess.h"

#include "BoundedFile.h"
#include "FileReplace.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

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
    // The work files go beside the file itself: a link's own folder holds none of them.
    const QFileInfo landing(LandingPath(path));
    const QString folder = landing.absolutePath();
    // Asked as the writes are made: with the process's effective ids and powers.
    if (::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return u"The folder "_s + folder + u" is read-only: the work files of "_s + landing.fileName()
               + u" cannot be kept beside it."_s;
    return {};
}

QString OpenElsewhereText(const QString &path, const LockOwner &owner)
{
    return path + u" is open in "_s + HolderText(owner) + u'.';
}

QString BeingUpgradedText(const QString &path)
{
    return path + u" is being upgraded by another program. Open it again when the upgrade is done."_s;
}

} // namespace orvix::core
