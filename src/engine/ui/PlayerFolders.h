#pragma once

#include <QString>
#include <QStringList>

namespace orvix::engine {

// Where the stand-alone player keeps what it writes for a game it may not
// write: a game unzipped into a folder for all users, a shared folder or
// read-only media is never written; it is played from a copy in the
// player's own data folder ($XDG_DATA_HOME/Orvix, by default
// ~/.local/share/Orvix), and its saved games, transcripts and trace logs go
// to a folder of the player's own beside it.

// The player's own data folder: <XDG data>/Orvix.
QString PlayerDataFolder();

// Whether the player may write the game at `path` in place: the process may
// write the file and its folder, and their modes let someone write them (a
// file or folder made read-only is taken as read-only, also by a user the
// system lets write anything).
bool PlayerMayWriteGame(const QString &path);

// The folder of the player's own for a game played from a copy, where its
// saved games go: the game folder's own, as its played copy is,
// <data>/Saved Games/<the game folder's name> (<the code of its path>).
// Two games of one file name in two folders never share it; the games of one
// folder (the parts of one adventure, which may load each other's saves)
// do, and a game played again from the same place finds its saves again.
// The saved games an earlier version kept for every game of the file's name
// (<data>/Saved Games/<the game file's name without its extension>) are
// carried into it once, for a game the earlier version played (see
// EarlierSaves.h); those that cannot be read are named in *passedOver. Made
// (mode 0700) when missing, its mode left as it is when it stands; "" with
// *error when it cannot be.
QString PlayerGameFolder(const QString &game, QString *error, QStringList *passedOver = nullptr);

// The folder of the player's copies of the games of the folder the game at
// `landing` (links followed) lies in: <data>/Played/<the code of its path>.
QString PlayedCopyFolder(const QString &landing);

// The copy of the game at `path` the player plays, in
// <data>/Played/<code of its folder>/ under the game's own file name (its key
// goes with the name), writable by the player alone. A copy made from the
// game as it is now (its size and content hash are recorded beside the copy)
// is played again as it stands, upgraded and corrected already; one made
// from another version is made again (saved games are elsewhere and kept).
// While it is played this player holds the copy's lock, so that no other
// player replaces it: a copy that must be made again while another player
// plays it is refused, naming that player. The copy's path, or "" with
// *error in the program's words when it cannot be had; a copy that fails
// (a full disk) leaves the earlier copy whole. The game is only read.
QString CopyGameForPlay(const QString &path, QString *error);

// Lets go of the lock of the copy played last (a game played in place).
void LetGoOfPlayedCopy();

} // namespace orvix::engine
