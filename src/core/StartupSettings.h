#pragma once

#include <QString>

namespace orvix::core {

// The start of both programs. Reads section "Startup" of the settings, finds
// the definitions file (in the IDE) and the help file, searching the start-up
// folders (StartupSearchRoots()) with the Updating window shown when the
// remembered path is missing or wrong, and writes back what it found. Then,
// outside the engine, names the last database ("File"), forgets it when the
// file is gone, empties the status text and the table slots, and for a named
// database fills the slots from its catalogue. The running program's version
// is stamped into the file by the open that follows, after its upgrades.
//
// Set RunMode ("IDE" or "Engine") and ProgramTitle first. Returns false when
// the program must end: the definitions file was found nowhere ("Cannot find
// the Orvix.ini. Aborting!" has been shown); the caller then ends without
// writing any setting, so the remembered database is kept. A help file found
// nowhere is only a warning. Database errors raise OrvixError to the caller.
bool LoadStartupSettings();

// "major.minor.revision" of the running program.
QString ProgramVersionText();

// Writes the running program's version into the open database's System row
// (IDEVersion for the authoring program, EngVersion for the player), only
// when its data dictionary has the version fields and the stored value
// differs. Returns the change as a listing line, or "" when nothing changed.
// Run by the open of the adventure at start-up once its upgrades and
// corrections have passed (inside the upgrade's work copy when one is used),
// so that a file is never written before its upgrade.
QString StampProgramVersion();

// In developer mode, lists a version change (StampProgramVersion's line) in
// the status window titled "Changes to DataBase System Version(s)".
void ShowProgramVersionChange(const QString &change);

} // namespace orvix::core
