#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace orvix::core {

// The small files that say which process holds something: the lock beside an
// adventure, the marks beside it and the lock of the work lists. Anyone who
// may write to a folder may put a pipe, a device or a link at such a name, so
// each is opened only when it is a regular file, following no link and never
// waiting (opening a pipe for reading waits for a writer that never comes).
// A holder keeps its lock file locked (flock) while it lives, as earlier
// versions did: a file no process has locked is one a holder left behind.

// A program that holds a lock. `pid` is 0 when the lock names none (it is
// held, but its text cannot be read).
struct LockOwner
{
    qint64 pid = 0;
    QString host;
    QString program;
};

// `path` opened with `flags` (O_RDONLY, O_WRONLY or O_RDWR) when a regular
// file stands there; -1 otherwise, and *notAFile set when something that is
// no regular file stands there (a pipe, a device, a folder, a link).
int OpenRegularFile(const QString &path, int flags, bool *notAFile = nullptr);

// Whether the process `pid` has ended, also when its parent has not yet
// collected it (it then keeps its number for a while, and holds nothing).
// A process of another user that runs has not.
bool ProcessEnded(qint64 pid);

// Writes all of `bytes` to the open file `handle`; false with errno set when
// the file takes no more (a write cut short by a full disk is tried again,
// and then says why).
bool WriteWhole(int handle, const QByteArray &bytes);

// What stands at a lock's name.
enum class LockLook {
    Absent,
    NotAFile,   // a folder, a pipe, a device or a link: no lock of ours
    Unreadable, // a regular file whose text is no lock (damaged, or being written)
    CannotRead, // a regular file this user may not read (another user's): error says why
    Live,       // its holder runs
    Stale,      // its holder has ended, or the host was started again since
};

struct LockState
{
    LockLook look = LockLook::Absent;
    LockOwner owner;
    qint64 ageMs = 0;
    int error = 0; // why it cannot be read (an errno), for CannotRead
};

// Looks at the lock file `path` without waiting. With `programsOnly`, a lock
// naming a process that runs another program than ours counts as stale (its
// number was given to another process since).
LockState InspectLockFile(const QString &path, bool programsOnly = true);

// Whether `state` is a lock no running program holds: its holder has ended,
// or its text has stayed unreadable longer than writing it takes.
bool LeftOverLock(const LockState &state);

// Removes the lock file `path` when it is left over (see above) and no
// process has it locked, as long as the file is still the one looked at;
// true when it went.
bool RemoveLeftOverLock(const QString &path, bool programsOnly = true);

// Removes the lock file `path` when no process has it locked and it has
// stood longer than writing one takes, whatever its text names (a process
// on another host, a process that runs but never took it): for a lock whose
// every holder keeps it locked while it lives. True when it went.
bool RemoveUnlockedLock(const QString &path);

// A lock file taken in one step: made new (never over anything that stands
// there), holding this process's number, program, host and the host's and
// boot's ids, and locked while held. Removed when let go.
class LockFile
{
public:
    enum class Result { Taken, Held, NotAFile, CannotWrite };

    explicit LockFile(const QString &path);
    // One whose file `make` makes new at the path (a handle, or -1 with errno
    // EEXIST when something stands there): a maker that records what it
    // made, so that only that file is ever removed as a left-over mark.
    LockFile(const QString &path, std::function<int(const QString &)> make);
    ~LockFile();
    LockFile(const LockFile &) = delete;
    LockFile &operator=(const LockFile &) = delete;

    // One attempt: Held when a lock file of another stands there, NotAFile
    // when something else does, CannotWrite when the file cannot be made or
    // written (errorCode() says why: a full disk, a folder the user may not write).
    Result tryLock();
    int errorCode() const { return m_error; }
    void unlock();
    bool isLocked() const { return m_handle >= 0; }
    const QString &fileName() const { return m_path; }

private:
    QString m_path;
    std::function<int(const QString &)> m_make;
    int m_handle = -1;
    int m_error = 0;
};

// The running program of ours (of this user, other than this process) that
// holds the byte `byte` of the file `path` locked through a handle of its
// own: a holder found through any name of the file, a hard link too, whose
// lock file stands beside another name. None when none can be seen.
std::optional<LockOwner> ProgramHoldingByte(const QString &path, qint64 byte);

// "another program (<program>, process <pid> on <host>)", the host only when
// it is not this one; "another program" when the lock names no process.
QString HolderText(const LockOwner &owner);

// "<path> is not a regular file" in the words of every lock's refusal.
QString NotARegularFileText(const QString &path);
// "<path> cannot be read (<reason>)" for a lock `state` says is CannotRead.
QString CannotReadLockText(const QString &path, const LockState &state);

} // namespace orvix::core
