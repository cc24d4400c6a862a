#pragma once

#include <QStringList>

#include <functional>
#include <sys/resource.h>

namespace orvix::test {

// Runs `work` in a child process whose files cannot grow past `limit` bytes:
// a write beyond it fails as on a full disk (the signal such a write raises
// is ignored, so the write returns its error), for any user, root too. Gives
// the lines `work` returns (what it found wrong); the calling test fails
// when the child does not end well.
QStringList InChildWithFileLimit(rlim_t limit, const std::function<QStringList()> &work);

} // namespace orvix::test
