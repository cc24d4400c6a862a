#pragma once

#include <QString>

namespace orvix::upgrades {

// The upgrade chain that every open of an adventure database runs: it gives
// the file its password (once), brings an older layout forward link by link,
// each link in one transaction, and ends with the corrections. `path` becomes
// DatabasePath. Raises core::OrvixError on failure; a failing link leaves the
// database as it was before that link.
void UpgradeDatabase(const QString &path);

} // namespace orvix::upgrades
