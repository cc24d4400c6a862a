#pragma once

#include <QString>

namespace orvix::upgrades {

// The upgrade chain that every open of an adventure database runs: it brings
// an older layout forward link by link and ends with the corrections, and
// gives the file its password (once). `path` becomes DatabasePath.
// All or nothing: when an upgrade is missing, the links and the corrections
// run on a work copy beside the file that replaces it only when all have
// passed; otherwise the corrections run in one transaction and the key
// changes last. Raises core::OrvixError on failure, the file then being
// exactly as it was. While another program upgrades the file (see
// core::UpgradeHold) nothing is done and the error says so.
// With `stampVersion` the running program's version is stamped last, inside
// the work copy when one is used (core::StampProgramVersion); the change
// line is returned ("" when nothing changed or nothing was stamped).
QString UpgradeDatabase(const QString &path, bool stampVersion = false);

} // namespace orvix::upgrades
