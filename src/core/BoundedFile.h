#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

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

// The bytes of the file at `path`; nullopt and *error ("Cannot open <path>:
// ...", "<path> is not a file.", "<path> is larger than N bytes.") when it
// cannot be read or breaks the rules above.
std::optional<QByteArray> ReadBoundedFile(const QString &path, qint64 largest, QString *error = nullptr);

// The same for a path stored relative to `folder`: a path that leads out of
// the folder (after "..", links and absolute paths are resolved) is refused
// with *error "The file <stored> is not in the adventure's folder."
std::optional<QByteArray> ReadFileInFolder(const QString &folder, const QString &stored, qint64 largest,
                                           QString *error = nullptr);

} // namespace orvix::core
