#pragma once

#include "UpgradeLink.h"

#include <vector>

namespace orvix::upgrades {

// Upgrades 45-50: the tag parameter and value of Codes, the adventure's
// source, the flag-change switches of Flags and System, the dictionary's
// batch-export kind and name, and its sort permission.
const std::vector<Upgrade> &UpgradesV45To50();

// The last link of the chain: runs upgrades 45-50 on the open database.
// The corrections follow it (UpgradeDatabase).
LinkResult UpgradeV45To50();

} // namespace orvix::upgrades
