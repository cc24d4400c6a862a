#pragma once

#include <QString>

namespace orvix::core {

// What the adventure-type dialog (frmSetup) proposes and the author chooses.
struct AdventureTypeChoice
{
    QString type = QStringLiteral("Orvix");
    bool graphics = true;
    bool charsets = true;
};

// The dialog's proposal. With a database open: its Adventure row's type and
// switches; a row marked `unbrenned` proposes "Brenn" and loses the mark at
// once (the row is written); "Unknwn" becomes "Orvix"; "Orvix" always comes
// with pictures and character sets. With none open: Orvix, both switches on.
// Database errors raise core::OrvixError.
AdventureTypeChoice LoadAdventureTypeChoice();

// The option of a stored type: 0 Orvix, 1 ORV, 2 Brenn; -1 for any other.
int AdventureTypeOption(const QString &type);
QString AdventureTypeOfOption(int index);

// The dialog's explanation, lines separated by CR LF.
QString AdventureTypeExplanation();

// Execute: AdventureType, AdventureTypeLower, UseGraphics and UseCharSets.
void StoreAdventureTypeChoice(const AdventureTypeChoice &choice);

} // namespace orvix::core
