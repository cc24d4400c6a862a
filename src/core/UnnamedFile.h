#pragma once

#include <QString>

#include <sys/types.h>

namespace orvix::core {

// A file made in a folder before it has a name there: what it is can be
// known (and recorded) before anything stands at its name, and a process
// ended before naming it leaves nothing behind.

// A new file without a name in `folder`, open for writing, with `mode` (the
// umask applied, as for any file made): it goes when the handle is closed
// unless named first. -1 with errno when it cannot be made; EOPNOTSUPP when
// the folder's file system makes no such files (the caller then makes a
// named file as before).
int OpenUnnamedFile(const QString &folder, mode_t mode);

// Gives the unnamed file `handle` (from OpenUnnamedFile) the name `path` in
// its folder, never over anything that stands there (a file, a folder, a
// link): false with errno (EEXIST) when it cannot.
bool NameUnnamedFile(int handle, const QString &path);

// Whether an OpenUnnamedFile failure with `error` means only that the file
// system makes no unnamed files.
bool NoUnnamedFiles(int error);

} // namespace orvix::core
