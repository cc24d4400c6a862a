#pragma once

#include "PackageList.h"

#include <QString>

#include <functional>

namespace orvix::packaging {

// What the Package button reads from the window.
struct PackageChoices
{
    QString readMeText;
    bool includeEngine = false;
    bool lookAtReadMe = false;
    // Shows the written ReadMe and returns when the user has closed it.
    std::function<void(const QString &path)> showReadMe;
    // Called while the archive is written (to repaint windows).
    std::function<void()> progress;
};

enum class BuildOutcome {
    Stopped,  // refused or cancelled before the archive (message shown, if any): the window stays
    Finished, // the archiver ran; its outcome has been shown: the window closes
};

// The Package button: checks the ReadMe text, stores the engine choice,
// writes the ReadMe into the adventure folder, shows it when asked, asks for
// the archive's name (a name that is the database or a file of the package
// is refused; an existing archive is replaced only after asking, and only
// when the new one is complete), writes the archive and shows the outcome.
// `archivePath`, when given, receives the chosen path.
BuildOutcome BuildPackage(PackageSession &session, const PackageChoices &choices, QString *archivePath = nullptr);

// The names the archive holds the package's rows by (the stored name where
// a row names no file inside the adventure folder).
QStringList ArchiveNames(const PackageSession &session, const std::vector<PackageRow> &rows);

} // namespace orvix::packaging
