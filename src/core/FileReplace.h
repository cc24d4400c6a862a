#pragma once

#include <QFile>
#include <QString>

#include <optional>

namespace orvix::core {

// Every file the programs replace is replaced here, so that it stays what it
// was: a work file is written beside the file the write lands on, takes that
// file's mode (and group, where the user may), is flushed to the disk and
// renamed over it in one step. A symbolic link stays a link; the file it names
// gets the new content (unless the writer refuses links, LinkRule::Refuse). A kill at any moment leaves the old file or the whole
// new one, and the work file is one the next start removes.

// The file a write to `path` lands on: every symbolic link on the way (a link
// to a link too) followed to the file it names, also when that file does not
// exist yet. Absolute and clean. A loop of links, or a chain too long to
// follow, ends at the last link reached (a write to it then fails).
QString LandingPath(const QString &path);

// What a write makes, which says where it may land. No write lands on the
// open adventure (by any of its names: a link, a hard link), and only the
// writers of adventures land on an adventure file ("*.tqx") at all.
enum class WriteKind {
    File,          // any file that is not an adventure
    Adventure,     // an adventure other than the open one (Save As, New Adventure, an import)
    OpenAdventure, // the open adventure itself, written whole again (an upgrade, a key change)
};

// Whether a write may go through a symbolic link standing at the target's own
// name. A file the author keeps beside the adventure (a walkthrough) is written
// only as the regular file at its name: a link there may lead anywhere (into
// someone else's folder, to a system file) when the folder came from elsewhere.
enum class LinkRule {
    Follow, // the link stays a link; the file it names gets the new content
    Refuse, // refused ("it is a link to <target>"); the rename lands on the name itself
};

// Whether the file `path` lands on is the adventure the program has open.
bool IsOpenAdventure(const QString &path);

// Why the file at `path` cannot be replaced, in the user's words, or "" when
// it can: "it is a folder", "it is not a regular file" (a pipe, a device),
// "the folder <folder> does not exist", "<file> is the open adventure",
// "<file> is an Orvix adventure" (the file named is the one the write lands on),
// "it is open in another program (<program>, process <pid>)", "it is being
// upgraded by another program": no write, of any kind, replaces a file
// another running program holds. Looks at the file the write lands on; under
// LinkRule::Refuse a link at `path` is refused first, naming where it leads.
QString LandingRefusal(const QString &path, WriteKind kind = WriteKind::File, LinkRule links = LinkRule::Follow);

// Where the symbolic link standing at `path` leads, as the link says it;
// nothing when no link stands there (the folders on the way may be links).
std::optional<QString> LinkTargetAt(const QString &path);

// `path` as the user gave it, and when it is a link, the file it lands on:
// "mygame.sav (a link to /games/Castle.tqx)".
QString NamedWithLanding(const QString &path);

// Whether the file `path` lands on may be replaced after the user agreed:
// true at once when nothing stands there; otherwise asks, naming the file the
// write lands on (and the link it was reached through), and that it is
// read-only when it is. A file another running program holds is not asked
// about: false, once a box has said so, naming the holder.
bool AskToReplace(const QString &path, const QString &title);

// Whether the file `path` lands on may be added to: true at once when nothing
// stands there or it may be written; a read-only one is asked about in the
// words of the question above.
bool AskToAppendIfReadOnly(const QString &path, const QString &title);

// A hidden work file beside the file `target` lands on (".<name>-XXXXXX.tmp"),
// registered as pending before it exists; "" and *error when the folder takes
// no file. The caller removes and forgets it (ForgetPendingFile) when it does
// not hand it to ReplaceWithWorkFile.
QString ReserveWorkFileFor(const QString &target, QString *error);

// Puts the finished work file `work` (beside the landing file, see above) in
// the place of the file `target` lands on: the old file's mode and group, a
// flush to the disk, one rename. A target that did not exist keeps the work
// file's own mode. False and *error (the reason, in the system's words) when
// it could not; the target is then as it was and the work file left to the
// caller. On success the work file is forgotten as pending.
bool ReplaceWithWorkFile(const QString &work, const QString &target, QString *error,
                         WriteKind kind = WriteKind::File, LinkRule links = LinkRule::Follow);

// Puts a copy of the file `from` in the place of the file `target` lands on,
// in the way above. A new file takes the mode of the one copied (a program
// copied stays a program). False and *error when it could not; the target is
// then as it was and no work file is left.
bool ReplaceWithCopy(const QString &from, const QString &target, QString *error,
                     WriteKind kind = WriteKind::File);

// Adds `bytes` at the end of the file `path` lands on (making it when none
// stands there): the old content and the new are written to a work file
// that then replaces the file, in the way above, so a failure leaves the
// file as it was. The same refusals as a replace.
bool AppendToFile(const QString &path, const QByteArray &bytes, QString *error);

// Makes a write past the user's file-size limit (ulimit -f) fail as a write,
// with the system's reason ("File too large"), as on a full disk, instead of
// ending the program and all the author had not saved. Both programs call it
// at their start.
void FailWritesPastSizeLimit();

// Why a write to the open file `handle` failed, in the system's words: the
// error of the write (`code`, 0 when it is gone), or else the answer to a
// byte written at the file's end (the file is thrown away anyway). A file
// device reports a write the disk cut short as "Unknown error".
QString WriteFailureReason(int handle, int code);

// A file written in place of `target` in the way above, used as a QSaveFile
// is: open(), write, commit(). Until commit() the target is as it was; a file
// that was not committed (a failed write, cancelWriting(), an early end)
// leaves nothing behind. fileName() is the work file's while it is open. A
// target that is a work file ReserveWorkFileFor gave, not yet made, is
// written directly: it is itself to replace a file once it is whole.
class ReplacingFile : public QFile
{
public:
    explicit ReplacingFile(const QString &target, WriteKind kind = WriteKind::File,
                           LinkRule links = LinkRule::Follow);
    ~ReplacingFile() override;
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    // Write-only opens; a target that is a folder or not a regular file, and
    // a folder that takes no work file, fail with errorString() saying why.
    bool open(OpenMode mode) override;
    // Puts the written file in place; false (errorString()) when any write
    // failed or was cut short (the disk took only part of it: a full disk, a
    // file-size limit), its count read or not, or the file could not take the
    // target's place.
    bool commit();
    // Throws away what was written; commit() then fails.
    void cancelWriting();

    const QString &targetPath() const { return m_target; }
    // The work file's while it is open (its handle was made before its name), else the target's.
    QString fileName() const override;

protected:
    // A failed write says why (a full disk, a file too large), not "Unknown error".
    qint64 writeData(const char *data, qint64 length) override;

private:
    bool flushSaying();

    void drop();

    QString m_target;
    WriteKind m_kind;
    LinkRule m_links;
    QString m_work;
    QString m_writeFailure; // why the first write that failed or was cut short did
    bool m_cancelled = false;
    bool m_direct = false; // the target is a work file reserved for a replace: written as it is
};

} // namespace orvix::core
