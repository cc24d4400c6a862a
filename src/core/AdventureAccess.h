#pragma once

#include "LockFiles.h"

#include <QString>

#include <memory>
#include <optional>

namespace orvix::core {

// Whether the program may work on an adventure file: it must read it and
// write it (and its folder, where the engine keeps its journal and the
// upgrades their work copy), and no other program should be changing it.

// Why the adventure at `path` cannot be opened for work, in the words of
// every open's refusal: FileRefusal's reasons, "<path> cannot be read.",
// "<path> is read-only: ..." or "The folder <folder> is read-only: ...", the
// folder of the file a link leads to (where the work files go). Empty when it
// can be opened.
QString AdventureFileRefusal(const QString &path);

// The file an adventure path leads to, links and ".." resolved: every path to
// one file gives the same text, also for a file not yet written.
QString CanonicalAdventurePath(const QString &path);

// What holding an adventure found: the other program that has it open, if
// one has, and why no lock could be kept, if none could (then this program
// is not seen by the next).
struct HoldResult
{
    std::optional<LockOwner> other;
    QString problem;
};

// The lock kept beside an adventure while a program has it open, as desktop
// editors keep one: a hidden file ".<name>.lock" beside the adventure's real
// file, holding the process number, the program and the host. It is created
// in one step (so two programs never both take it) and held by the process
// for as long as it has the adventure open, which lets a lock whose process
// is gone be told apart and taken over. A program that opens the adventure
// while another holds the lock leaves a mark of its own beside it
// (".<name>.lock-<id>"), so every program that has the adventure open is seen
// by the next one that opens it.
class AdventureLock
{
public:
    AdventureLock();
    ~AdventureLock();
    AdventureLock(AdventureLock &&other) noexcept;
    // Lets go of what this holds, then holds what `other` held.
    AdventureLock &operator=(AdventureLock &&other) noexcept;

    static QString lockPath(const QString &adventure);
    // Another running program that has the adventure open, if one does: the
    // lock's holder, or one that opened it beside the holder. Marks left by
    // programs that have ended are cleared on the way.
    static std::optional<LockOwner> otherOwner(const QString &adventure);

    // Takes the lock of `adventure` in one step, letting go of any other held;
    // false when another running program holds it or no lock can be written
    // there (problem() says why), and then none is held.
    bool take(const QString &adventure);
    // Takes the lock, or when another program holds it, leaves this program's
    // mark beside it. Either way the other program found is returned, for the
    // caller to ask about; release() when the user declines.
    HoldResult hold(const QString &adventure);
    // Lets go of the lock or mark this holds.
    void release();
    // The adventure (its canonical path) whose lock or mark is held; empty when none.
    const QString &adventure() const { return m_adventure; }
    // Whether the lock itself is held (not only a mark beside another's).
    bool holdsLock() const { return m_lock != nullptr; }
    // Why the last take() or hold() kept no lock; empty when it did or another holds it.
    const QString &problem() const { return m_problem; }

    // A byte of an adventure file held by this process (see AdventureLock.cpp).
    struct HeldKey
    {
        quint64 dev;
        quint64 ino;
        qint64 byte;
    };

private:
    bool join(const QString &canonical);
    bool takeLockFile(LockFile &lock, const QString &canonical);
    bool holdTaken(std::unique_ptr<LockFile> lock, const QString &canonical);

    QString m_adventure;
    QString m_problem;
    std::unique_ptr<LockFile> m_lock;
    std::unique_ptr<LockFile> m_mark;
    std::optional<HeldKey> m_byte;
};

// The lock the authoring program holds on its open adventure.
AdventureLock &heldAdventureLock();

// Held by a program while it upgrades an adventure (or gives it a new key):
// the work copy it makes replaces the file, so another program must neither
// open the file meanwhile nor upgrade it at the same time. It is a lock on a
// byte of the file itself, found through any name of the file and gone when
// its process ends.
class UpgradeHold
{
public:
    // Takes it at once, without waiting, on the file `adventure` names.
    explicit UpgradeHold(const QString &adventure);
    ~UpgradeHold();
    UpgradeHold(const UpgradeHold &) = delete;
    UpgradeHold &operator=(const UpgradeHold &) = delete;
    // Whether another program holds it: this one must not upgrade the file.
    bool refused() const { return m_refused; }

private:
    int m_handle = -1;
    bool m_refused = false;
};

// Whether a program holds the upgrade of the file `adventure` names (this
// program's own hold counts too: it is asked before this program upgrades).
bool BeingUpgraded(const QString &adventure);

// "<path> is being upgraded by another program. Open it again when the upgrade is done."
QString BeingUpgradedText(const QString &path);

// "<path> is open in another program (<program>, process <pid> on <host>)."
QString OpenElsewhereText(const QString &path, const LockOwner &owner);

} // namespace orvix::core
