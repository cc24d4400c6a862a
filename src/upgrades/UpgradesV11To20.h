#pragma once

#include "UpgradeLink.h"

#include <QString>

#include <vector>

namespace orvix::upgrades {

// Upgrades 11-20: the System table and its export version, the dictionary's
// TableKey (a rebuild), its Expand, Export and See columns, the Codes table,
// the long condact texts (a rebuild), the Commands, Characters and Pictures
// tables, the integer font (a rebuild), and the dictionary's permissions.
const std::vector<Upgrade> &UpgradesV11To20();

// The second link of the chain: runs upgrades 11-20 on the open database.
LinkResult UpgradeV11To20();

// The message shown before the picture and glyph tables are added.
QString CriticalChangesText();

} // namespace orvix::upgrades
