#pragma once

#include <QString>

#include <optional>

namespace orvix::core {

// Whether the program may work on an adventure file: it must read it and
// write it (and its folder, where the engine keeps its journal and the
// upgrades their work copy), and no other program should be changing it.

// Why the adventure at `path` cannot be opened for work, in the words of
// every open's refusal: FileRefusal's reasons, "<path> cannot be read.",
// "<path> is read-only: ..." or "The folder <folder> is read-only: ...".
// Empty when it can be opened.
QString AdventureFileRefusal(const QString &path);

// The program that holds an adventure's lock.
struct LockOwner
{
    qint64 pid = 0;
    QString host;
    QString program;
};

// The lock kept beside an adventure while a program has it open, as desktop
// editors keep one: a hidden file ".<name>.lock" holding the process number,
// the host and the program. A lock whose process on this host is gone is
// taken over; one of this process is its own.
class AdventureLock
{
public:
    AdventureLock() = default;
    ~AdventureLock();
    AdventureLock(const AdventureLock &) = delete;
    AdventureLock &operator=(const AdventureLock &) = delete;

    static QString lockPath(const QString &adventure);
    // The other running program that holds the adventure's lock, if one does.
    static std::optional<LockOwner> otherOwner(const QString &adventure);

    // Takes the lock of `adventure`, letting go of any other held; false
    // when another running program holds it (or no lock can be written
    // there), and then none is held.
    bool take(const QString &adventure);
    // Removes the lock file, if this holds one.
    void release();
    // The adventure whose lock is held; empty when none.
    const QString &adventure() const { return m_adventure; }

private:
    QString m_adventure;
    QString m_lockFile;
};

// The lock the authoring program holds on its open adventure.
AdventureLock &heldAdventureLock();

// "<path> is open in another program (<program>, process <pid> on <host>)."
QString OpenElsewhereText(const QString &path, const LockOwner &owner);

} // namespace orvix::core
