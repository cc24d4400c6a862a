#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace orvix::packaging {

// What to archive: names relative to `root` (or full paths inside it), each
// stored under its path relative to `root` with "/" between folders, deflated
// at `level`. No password, no comment.
struct ZipJob
{
    QString root;
    QString archivePath;
    QStringList names;
    int level = 9;
    // Called now and then while the archive is written (to repaint windows).
    std::function<void()> progress;
};

// 0 on success, else a code of the zip error table; `detail` names the file
// or the reason in the program's words.
struct ZipResult
{
    int code = 0;
    QString detail;
    bool ok() const { return code == 0; }
};

// Writes the archive. It is built in a work file beside the target that
// replaces the target only when complete, so a failure leaves no partial
// archive and an older archive of that name as it was. Every name is checked
// first: a file that is missing or unreadable gives 18, a name that leaves
// `root` gives 16, a target folder that cannot be written gives 15, no names 12.
ZipResult ZipFiles(const ZipJob &job);

// The archive entry name of `name` (relative to `root`, "/" separators), or
// "" when it names no file inside `root`. `name` may use "\" or "/".
QString ZipEntryName(const QString &root, const QString &name);

// "Zip Error code " + code + ": " + the code's text ("" for a code without one).
QString ZipErrorMessage(int code);
// Shows ZipErrorMessage (with the detail on a line of its own) titled "Error".
void ShowZipError(int code, const QString &detail = QString());

} // namespace orvix::packaging
