#pragma once

#include <QFont>
#include <QString>

namespace orvix::core {

// The installed font family that stands in for a font an adventure names by
// its Windows name: the font itself when it is installed, else an installed
// font of the same kind (fixed-width for "Courier New", sans for "Arial" and
// "Ariel", serif for "Times New Roman", ...), the kind checked with the font
// Qt actually draws; sans for names of no known kind.
QString InstalledFontFamily(const QString &windowsName);

// A font of that family at `pointSize` (10 when not above 0).
QFont ScreenFont(const QString &windowsName, int pointSize, bool bold = false);

} // namespace orvix::core
