#pragma once

#include "PackageList.h"

#include <QString>
#include <QStringList>

namespace orvix::packaging {

// The ReadMe of a package: the adventure's name, version, author,
// description and contact text, the notes on the engine, on subfolders and
// on support, the author's own text, and the list of the files (the names
// the archive holds them by). Every line, the last one included, ends with
// CR LF; texts are wrapped at 70 columns.
QString BuildReadMe(const AdventureFields &adventure, bool subDirs, const QString &userText,
                    const QStringList &fileNames);

// Writes the text as Windows-1252 into `path` through a work file, so a
// failed write leaves an older ReadMe whole. False with *error on failure.
bool WriteReadMe(const QString &path, const QString &text, QString *error = nullptr);

} // namespace orvix::packaging
