#pragma once

#include <QString>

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

// The folder of the player's own for a game played from a copy:
// <data>/Saved Games/<the game file's name without its extension>.
// Made (mode 0700) when missing; "" with *error when it cannot be.
QString PlayerGameFolder(const QString &game, QString *error);

// Copies the game at `path` into <data>/Played/<code of its folder>/, under
// its own file name (its key goes with the name), writable by the player
// alone, replacing the copy of an earlier play. The copy's path, or "" with
// *error in the program's words when it cannot be made; the game is only read.
QString CopyGameForPlay(const QString &path, QString *error);

} // namespace orvix::engine
