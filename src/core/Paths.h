#pragma once

#include <QString>

namespace orvix::core {

// Paths the adventure stores are relative to its folder and written with "/";
// older files may use "\". A stored path never leads out of the folder.

// "pics\room1.bmp" -> "pics/room1.bmp".
QString NormalizeStoredPath(const QString &stored);
// The absolute, clean path of `stored` under `folder`, or "" with *error set
// when it leads outside the folder (after resolving ".." and links).
QString ResolveInFolder(const QString &folder, const QString &stored, QString *error = nullptr);
// The path of `absolute` relative to `folder`, with "/"; "" when it lies outside.
QString RelativeToFolder(const QString &folder, const QString &absolute);

} // namespace orvix::core
