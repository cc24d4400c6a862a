#pragma once

#include <QString>

// The names the programs give their hidden work files, folders and locks,
// read by the start-up sweep and by the messages that name a work file's
// target for the user.
namespace orvix::core {

// A path with its links resolved where it exists, else made absolute and clean.
QString CanonicalOrAbsolute(const QString &path);

// Whether `name` is one the programs give their own hidden work files,
// folders and locks (".Castle.tqx-Ab12Cd.tmp", ".Castle.tqx-new-Ab12Cd",
// ".Castle.tqx-import-Ab12Cd", ".Castle.tqx-upgrade-1f2e3d", ".Castle.tqx.lock",
// ".Castle.tqx.lock-0a1b2c3d", ".orvix-readback-Ab12Cd", ".orvix-replay-Ab12Cd"),
// or a library writes beside such a work file (".Game.zip-Ab12Cd.tmp.Qw12Er").
bool IsOwnWorkName(const QString &name);

// A work folder of no target: a read-back's, or a replay's for the games it saves.
bool IsTargetlessFolderName(const QString &name);

// The file a work name stands beside ("Castle.tqx" for ".Castle.tqx-new-Ab12Cd"
// and the others above); empty for a name of no target (a read-back's, a replay's).
QString TargetOfWorkName(const QString &name);

} // namespace orvix::core
