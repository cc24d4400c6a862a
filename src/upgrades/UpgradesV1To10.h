#pragma once

#include "UpgradeLink.h"

#include <vector>

namespace orvix::upgrades {

// Upgrades 1-10: the Adventure columns AdvDesc, AdvPicLoc and AdvContactInfo,
// the Package and ProcDesc tables, the reloaded table catalogue, the numeric
// condacts, LocShortDesc, and the dictionary's Search column and own rows.
const std::vector<Upgrade> &UpgradesV1To10();

// The first link of the chain: runs upgrades 1-10 on the open database.
LinkResult UpgradeV1To10();

} // namespace orvix::upgrades
