#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include <sys/types.h>

namespace orvix::core {

// Every file the program reads whole is read through here: a regular file
// only (never a pipe, a device or a folder, which could block or never end)
// and no larger than the caller's limit.

// A text or import file: far more than any adventure's source holds.
inline constexpr qint64 LargestTextFile = 64 * 1024 * 1024;
// The longest line a text file may have. No real source comes near it; a
// longer line is damage, and refusing it keeps every reader's work bounded.
inline constexpr qsizetype LongestTextLine = 1024 * 1024;
// A picture: more than an uncompressed 4096 x 2048 picture of 32-bit pixels.
inline constexpr qint64 LargestPictureFile = 32 * 1024 * 1024;

// Why the file at `path` cannot be read, in the words every reader uses:
// "<path> does not exist.", "<path> is not a regular file." (a folder, a pipe,
// a device, or a link to one of them), "<path> is larger than 32 MB." (more
// than `largest` bytes; no limit when `largest` is negative). Empty when it
// can be read.
QString FileRefusal(const QString &path, qint64 largest = -1);

// "<stored> is outside the adventure's folder." for a path that leads out of it.
QString OutsideFolderRefusal(const QString &stored);

// What a regular file was when it was read: the same file read again holds
// the same bytes only while all of it is as it was.
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    qint64 size = -1;
    qint64 modified = 0; // in nanoseconds
    bool operator==(const FileIdentity &) const = default;
};

// The bytes of the file at `path`; nullopt and *error (FileRefusal's reason,
// or "Cannot open <path>: ...") when it cannot be read or breaks the rules above.
// The file is opened without blocking and looked at through its handle, so
// a pipe put in its place after the look is refused, never waited on.
// *identity (when given) is the file that was read.
std::optional<QByteArray> ReadBoundedFile(const QString &path, qint64 largest, QString *error = nullptr,
                                          FileIdentity *identity = nullptr);

// `size` bytes from `from` of the file at `path`, only while it is still the
// regular file `identity` names (opened without blocking, looked at through
// its handle); nullopt when it is gone, changed, or anything else.
std::optional<QByteArray> ReadSameFile(const QString &path, const FileIdentity &identity, qint64 from, qint64 size);

// The same for the regular file standing at `path` itself (`largest` is a
// bound here, never negative): a symbolic link there is refused ("<path> is a
// link."), never followed, and what is read is the very file looked at (opened
// without following a link or blocking, then looked at through its handle),
// so nothing swapped in between is read.
std::optional<QByteArray> ReadRegularFileAt(const QString &path, qint64 largest, QString *error = nullptr);

// The same for a path stored relative to `folder`: a path that leads out of
// the folder (after "..", links and absolute paths are resolved) is refused
// with *error OutsideFolderRefusal(stored).
std::optional<QByteArray> ReadFileInFolder(const QString &folder, const QString &stored, qint64 largest,
                                           QString *error = nullptr);

} // namespace orvix::core
