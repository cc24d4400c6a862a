#pragma once

#include "UpgradeLink.h"

#include <vector>

namespace orvix::upgrades {

// Upgrades 21-31: the availability columns of CondActs and Commands, the
// adventure type and its graphics, sound and character-set switches, the long
// system messages (a rebuild), the key-change and import/export permissions,
// PC Orv availability and the program versions of table System.
const std::vector<Upgrade> &UpgradesV21To31();

// The third link of the chain: runs upgrades 21-31 on the open database.
LinkResult UpgradeV21To31();

} // namespace orvix::upgrades
