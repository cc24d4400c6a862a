#pragma once

#include "Recordset.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace orvix::core {

// Pictures kept inside the database: a picture field with the file's bytes, a
// name field with its path relative to the adventure folder, and a companion
// field "old" + name field recording what the picture field was filled from.
// Picture files must lie in the adventure's folder (or below it) and be
// whole pictures (BMP, JPEG, GIF or PNG); anything else raises OrvixError.

// Reads `file` into the current row's picture field and saves the row.
void StoreFieldPicture(Recordset &rs, const QString &pictureField, const QString &file, const QString &nameField);

// The bytes of the picture to show: from the picture field when fromDatabase,
// else from the file at `path`. nullopt when `path` is blank (the row has no picture).
std::optional<QByteArray> LoadFieldPictureBytes(const Recordset &rs, const QString &pictureField,
                                                bool fromDatabase, const QString &path);

// Marks the stored picture stale: companion " ", picture field 1; saves the row.
void ClearFieldPicture(Recordset &rs, const QString &pictureField, const QString &companionField);

// True when the bytes are a whole BMP, JPEG, GIF or PNG file: its headers'
// sizes, chunks, segments or blocks all lie in the bytes, up to the end the
// format marks. A cut file is no picture: a decoder would show memory it did
// not fill in its missing part.
bool IsWholePicture(const QByteArray &bytes);

} // namespace orvix::core
