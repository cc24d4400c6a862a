#pragma once

#include <QString>

namespace orvix::upgrades {

// The upgrade chain that every open of an adventure database runs: it brings
// an older layout forward and ends with the corrections. Raises
// core::OrvixError on failure.
void UpgradeDatabase(const QString &path);

} // namespace orvix::upgrades
