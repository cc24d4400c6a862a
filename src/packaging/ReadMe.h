#pragma once

#include "PackageList.h"

#include <QString>
#include <QStringList>

namespace orvix::packaging {

// The ReadMe of a package: the adventure's name, version, author,
// description and contact text, the notes on the engine, on subfolders and
// on support, the author's own text, and the list of the files (the names
// the archive holds them by). `engineName` is the name the archive holds the
// player by, empty when the package has none: only then does the ReadMe say
// that the game needs the engine installed; with it, the ReadMe names what
// the player needs on the player's machine and the command that installs it
// (PlayerNeeds.h). The adventure's stored texts are written as they read
// (the line-break mark a line end, the Oe tag the letter); the author's own
// text as typed. Every line, the last one included, ends with
// CR LF; texts are wrapped at 70 columns.
QString BuildReadMe(const AdventureFields &adventure, bool subDirs, const QString &userText,
                    const QStringList &fileNames, const QString &engineName = QString());

// The letters of `text` the ReadMe's code page (Windows-1252) lacks, each
// once, in the order they first stand.
QString LettersOutsideReadMeCodePage(const QString &text);

// The ReadMe box's check of its letters: true (refused) when the text holds
// letters the code page lacks, once a box has named them; false when it holds none.
bool ReadMeLettersRefused(const QString &text);

// Writes the text as Windows-1252 into `path` through a work file, so a
// failed write leaves an older ReadMe whole. False with *error on failure,
// also for a text with a letter the code page lacks (none is written as "?").
bool WriteReadMe(const QString &path, const QString &text, QString *error = nullptr);

} // namespace orvix::packaging
