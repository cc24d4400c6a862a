#pragma once

#include "CharSetFile.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace orvix::editors {

// Moving character sets between the open adventure (table Characters) and
// *.chr files. The window asks for the sets and the file; these do the work.
// Database errors come back as error texts; nothing raises.

// The sets of the adventure for saving: "1 - My Set", one per set (from the
// rows of character 32), in set order.
QStringList SaveSetItems(QString *error = nullptr);
// The set number an item names: its text before the first "-".
std::optional<int> ItemSetNumber(const QString &item);

// The rows a set contributes to a file: every row of the set, except that
// set 0 gives only its shades (0-15) and user-defined graphics (144 up). The
// name is the first row's; a set with no such rows keeps `fallbackName`.
SavedSet ReadSetForSave(int set, const QString &fallbackName = QString());

// Writes the sets named by `items` (in that order) to `path`, replacing the
// file only when the whole text was written. False with *error otherwise;
// the file is then as it was.
bool SaveCharacterSets(const QString &path, const QStringList &items, QString *error);

// The items of a file's sets for the load list ("SET0002 - My Set 2").
// nullopt with *error when the file is no character-set file or is cut short.
std::optional<QStringList> LoadSetItems(const QString &path, QString *error);

// What a load found and did.
struct LoadOutcome
{
    bool ok = false;
    QString error; // why nothing was loaded, for a message titled "Error"
    int rowsChanged = 0;
};

// Whether character `charnum` of set `charset` belongs to the program: set
// 0's font and block graphics (32-143), which neither the glyph editor nor a
// load changes.
bool ProgramOwnsCharacter(int charset, int charnum);

// Loads the set `item` of the file at `path` into set `targetSet`. The whole
// set is read and checked first (nine fields per line, whole numbers 0-255,
// every character present in the target set, the ENDSET there; set 0 takes
// only a set named "Default", and none of the characters the program owns,
// the line of the first named), then the rows are written in one transaction:
// on any refusal or failure the database is left as it was.
LoadOutcome LoadCharacterSetInto(const QString &path, const QString &item, int targetSet);

// The message of a successful load.
QString LoadedMessage(const QString &item, int targetSet);

} // namespace orvix::editors
