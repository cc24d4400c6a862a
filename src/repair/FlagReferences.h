#pragma once

#include <QString>
#include <QStringList>

// The scan for process entries that still name flags 256 to 275, which were
// the engine's own flags before they moved to 1000-1019.
namespace orvix::repair {

// True when the System row's FlagChange is not set and some process entry
// names a flag 256-275 as a flag parameter. Reads only.
bool HasHighFlagReferences();
// One listing line per process entry that names such a flag, in the order of
// the process-table view.
QStringList HighFlagReferenceLines();
// Shows the status window "Version 6 Flag Change" with the notice and the listing
// through the shared windows; returns when the
// author has closed it. Its Cancel sets FlagChange, which ends the notices.
void ListHighFlagReferences();

} // namespace orvix::repair
