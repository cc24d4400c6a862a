#pragma once

#include <QString>

namespace orvix::ide {

// What the File commands of the authoring window do with adventure files,
// apart from the window itself. Each leaves the shared state consistent: an
// adventure open (DatabasePath names it, its folder is current) or none.

struct FileResult
{
    bool ok = false;
    bool declined = false; // the user said No to a question; nothing changed
    QString error;         // in the program's words; empty when ok or declined
};

// Makes the open adventure's folder the current folder.
void MakeAdventureFolderCurrent();

// File > Open Adventure after the dialog: refuses a file that cannot be read
// or written, naming it, and asks first when another program has it open;
// either leaves the open adventure as it was (at start-up none is open).
// Then closes the open database, names the
// chosen one, makes its folder current, runs the upgrade chain (which ends in
// the corrections) and remembers it as "Startup/File". On failure no
// adventure is open and "File" is left as it was. The open of the last
// adventure at start-up (`atStartUp`) also stamps the program's version into
// it, as the last step of the upgrade.
FileResult OpenAdventure(const QString &path, bool atStartUp = false);

// File > New Adventure after the dialog and the adventure-type choice: builds
// the database, remembers it, shows the table of the adventure settings next
// ("CurrentSet" 5), marks its source "New" and its flag notice as seen.
FileResult NewAdventure(const QString &path);

// File > Save as after the dialog: copies the open database to `target` under
// the target's own password and goes on with the copy. The open file itself
// cannot be the target; an existing file is replaced only after "File Exists"
// is answered Yes. The copy is made from the closed database, so it is whole.
FileResult SaveAdventureAs(const QString &target);

// Keeps the lock beside the open adventure (DatabasePath), so that another
// program opening it is told; lets go of any other. Another running program's
// lock is left as it is. Called after every open, new adventure and import.
void HoldAdventureLock();

// File > Close Adventure: closes the database, forgets it and writes "File" empty.
void CloseAdventure();

// The adventure's type, switches and the five sort orders from its row, into
// the shared state (the reading part of ActivateMenus).
void ReadAdventureSettings();

// "<name> DataBase Created".
QString CreatedMessage(const QString &path);

// A database name as typed: ".tqx" added when it has no extension.
QString WithDatabaseSuffix(const QString &path);

} // namespace orvix::ide
