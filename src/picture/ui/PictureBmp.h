#pragma once

#include "picture/PictureBox.h"

#include <QString>

namespace orvix::picture {

// Writes the display as a 24-bit Windows bitmap (256 by 176, rows bottom-up).
// The file is replaced only once the whole image has been written. False,
// with *error, when it cannot be written.
bool SavePictureBmp(const PictureBox &box, const QString &path, QString *error = nullptr);

} // namespace orvix::picture
