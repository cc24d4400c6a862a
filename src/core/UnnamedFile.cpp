#include "UnnamedFile.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace orvix::core {

int OpenUnnamedFile(const QString &folder, mode_t mode)
{
    int handle = -1;
    do
        handle = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    while (handle < 0 && errno == EINTR);
    if (handle < 0 && NoUnnamedFiles(errno))
        errno = EOPNOTSUPP;
    return handle;
}

bool NameUnnamedFile(int handle, const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // The handle's own entry in /proc names the file for any user; naming a
    // handle directly (AT_EMPTY_PATH) is for the privileged, and the one way
    // left where /proc is not there.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(handle);
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    const int error = errno;
    if (error != ENOENT || ::access("/proc/self/fd", X_OK) == 0) {
        errno = error;
        return false;
    }
    return ::linkat(handle, "", AT_FDCWD, name.constData(), AT_EMPTY_PATH) == 0;
}

bool NoUnnamedFiles(int error)
{
    // Kernels and file systems without unnamed files answer in one of these.
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

} // namespace orvix::core
