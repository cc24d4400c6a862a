#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace orvix::engine {

// The saved games an earlier version kept in one folder for every game of a
// file name (<data>/Saved Games/<name>), carried into the folder of the
// player's own for a game played from a copy (see PlayerFolders.h).
//
// Whose they were no file says, so they go only to a game that could have
// made them: one the earlier version played from a copy (that copy, under
// <data>/Played/, stood before this version first looked at the game). A
// game first played by this version gets none. They are carried once: a
// record beside the played copy, and the list in the saves folder that an
// earlier version of this step kept, each say so, and a save the player
// deletes later stays gone while either stands.
//
// Each save is carried whole or not at all: written in full to a file with
// no name, its count checked, then named; it never replaces a file. One
// whose name is taken in the saves folder by another save (the parts of one
// adventure, each of which had a folder of its own) is kept beside it as
// "<name> (from <the old folder's name>).sav". The old folder is left as it
// was.

// What carrying the saves of `oldName` for the game at `landing` (its file as
// it lands, links followed) into `folder` came to: the saves that cannot be
// read, each named with why, in the player's words. They are passed over and
// stay where they are.
QStringList CarryEarlierSaves(const QString &landing, const QString &oldName, const QString &folder);

// Records that the game at `landing` is played by this version for the first
// time, from a copy made now: the earlier saves of its name are not its own.
void NoteFirstPlayedCopy(const QString &landing);

// For the tests: called at each step of a carry ("made", "half", "written",
// "named", "recorded") so that a test may end the process at a chosen one.
void SetEarlierSavesStepHook(std::function<void(const char *step)> hook);

} // namespace orvix::engine
