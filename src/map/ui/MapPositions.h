#pragma once

#include "map/MapLayout.h"

#include <QString>

namespace orvix::map {

// Where the author dragged the map's boxes, kept beside the adventure as a
// plain text file ("<adventure> - map.txt", as walkthroughs are):
//
//     Orvix map positions
//     # location, then the left and top of its box
//     12 368 -104
//
// Blank lines and lines starting with "#" are notes. Only the regular file
// at that name is read or written, never through a link.

// "<folder>/<adventure> - map.txt" for the adventure file `adventurePath`.
QString MapPositionsPath(const QString &adventurePath);

// The largest positions file read: far more than 32,768 locations take.
inline constexpr qint64 LargestPositionsFile = 4 * 1024 * 1024;

struct PositionsRead
{
    KeptPositions kept;
    // Why the file was refused, naming it and its line; "" when it was read
    // or there is none. A refused file is left as it was and no position of
    // it is used.
    QString error;
};

// Reads the positions file at `path`; none there reads as no positions.
PositionsRead ReadMapPositions(const QString &path);

// The file's text for `kept`, by location number.
QByteArray MapPositionsText(const KeptPositions &kept);

// Writes `kept` to `path` through the one replace of files (never through a
// link at the name); false and *error when it could not.
bool WriteMapPositions(const QString &path, const KeptPositions &kept, QString *error);

} // namespace orvix::map
