#pragma once

#include <QString>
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

// Runs `work` in a child process held to files' permissions as an ordinary
// user is, root too (root keeps no power to read or write another user's
// file past its mode), and gives its lines as above.
QStringList InChildHeldToPermissions(const std::function<QStringList()> &work);

// Holds this process's own thread to files' permissions as an ordinary user
// is, root too, for the object's life (see above), where a child process
// cannot serve (windows that live in this process).
class PermissionsHeld
{
public:
    PermissionsHeld();
    ~PermissionsHeld();
    PermissionsHeld(const PermissionsHeld &) = delete;
    PermissionsHeld &operator=(const PermissionsHeld &) = delete;

private:
    bool m_changed = false;
    unsigned m_effective[2] = {0, 0};
};

// A user number no account has: the owner of "another user's" files.
inline constexpr unsigned kAnotherUser = 54321;
// Gives `path` to that user, where this user may (as root).
void ChangeOwnerToAnotherUser(const QString &path);

} // namespace orvix::test
