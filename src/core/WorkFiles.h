#pragma once

#include <QString>
#include <QStringList>

namespace orvix::core {

// The programs delete no file but the work files they made themselves: the
// hidden files and folders below, under the names they give them, each
// recorded on the lists (WorkLists.h) by the program that made it. Files the
// user keeps (saved games, logs, exports) are never swept, whatever their age.

// Hidden files that a build or a copy writes beside an adventure before they
// take its place (".Castle.tqx-new-*", ".Castle-*.tmp"). Each is registered,
// with the process writing it, before it is made and forgotten when it has
// taken its place or been removed; what a crash leaves that was recorded as
// made (see below) is removed at the next start of the program or the next
// build into its folder.
void RegisterPendingFile(const QString &path);
// Records, once the file or folder is made, what makes it that one (its
// device and inode): only what still is the one made is ever removed for it;
// an entry without it is only forgotten.
void RecordPendingFile(const QString &path);
// Makes the file `path` new, open for writing, as a create that never goes
// over what stands there (errno EEXIST); when `path` is registered (see
// above), its identity is recorded before its name stands in the folder: a kill at any moment leaves
// no file, or one the next start knows for the program's. The handle, or -1
// with errno. (Where the file system makes no unnamed files, it is named
// first and recorded at once: a kill between the two leaves it.)
int MakePendingFile(const QString &path);
// Records for the registered work file `path`, before anything stands
// there, the identity of the file at `madeAt`: one the program made that a
// library is to rename onto `path` (libzip's own work file onto ours). A kill
// just after that rename leaves a file the next start knows for the program's.
void RecordPendingFileAs(const QString &path, const QString &madeAt);
// What RecordPendingFile records of the file or folder at `path`
// ("#device:inode@made"); empty when nothing stands there.
QString FileIdentity(const QString &path);
void ForgetPendingFile(const QString &path);
// Whether what stands at `path` is a file a program of the user's recorded
// as made there (by any process): an entry names it with the identity that
// stands there now. A file of the same name the user made is not.
bool RecordedAsMade(const QString &path);
// A registered hidden folder (an import's ".Castle.tqx-import-*") goes whole.

// A hidden file name from `templatePath`, its last "XXXXXX" made letters and
// digits (".Castle-XXXXXX.tmp"), registered as pending before anything stands
// there, for a file that the caller (or a library) creates itself: the folder
// is tried by making and removing the file. Empty, with *error and nothing
// registered, when the folder takes no file. The caller forgets it
// (ForgetPendingFile) when it is done.
QString ReservePendingFile(const QString &templatePath, QString *error);
// The same for a file the caller makes itself with MakePendingFile, which
// puts it on the list, with what it made, before its name stands: until
// then nothing stands at the name, and the list is not written for it.
QString ReservePendingName(const QString &templatePath, QString *error);

// Files that a library writes beside `path` under names it makes itself,
// `path` + "." + six letters or digits (libzip's "Game.zip.Ab12Cd"), are
// registered by `path` for the time the library may write them. Only such
// files changed since the registration are ever removed for it.
void RegisterPendingTempFiles(const QString &path);
// Records the identity of each such file made since the registration of
// `path` and standing now (RecordPendingFile), once: what a kill leaves of it
// then goes at the next start even where the file it was written for never
// came to be. Gives the files newly recorded.
QStringList RecordPendingTempFiles(const QString &path);
// Forgets the registration, and the library's files recorded for it, each
// removed first if it still stands as it was made.
void ForgetPendingTempFiles(const QString &path);

// Removes, in `folder` (every folder when empty), the registered hidden files
// and folders and the libraries' temporary files of processes that no longer
// run, with the database's journal files beside them, and forgets them: only
// those named as the programs name their own, standing beside the file they
// were made for (or beside `writing`, the file the caller is about to write
// there), and still the ones they made. Returns the paths removed.
QStringList RemoveStalePendingFiles(const QString &folder = QString(), const QString &writing = QString());

// The hidden work folder of the program's that holds `path` (an import's
// ".Castle.tqx-import-Ab12Cd", a read-back's), which goes when that work ends;
// empty when `path` lies in none. Nothing the user keeps belongs there.
QString DeletedWorkFolderHolding(const QString &path);
// The file that such a work folder holding `path` is made for ("/games/Castle.tqx"
// for "/games/.Castle.tqx-import-Ab12Cd/Castle.tqx"); empty when none holds it.
QString WorkFolderTarget(const QString &path);

// The file the user chose that the work file or folder at `path` is made
// for ("/games/Castle.tqx" for "/games/.Castle.tqx-import-Ab12Cd/.Castle.tqx-new-Cd34Ef"
// and for "/games/.Castle.tqx-Ab12Cd.tmp"): what a message names. `path`
// itself when it is no work file of the program's.
QString NamedForUser(const QString &path);

// The status line of an import that failed and was discarded: "Deleting bad
// database", and when an adventure stood at `target`, that it is unchanged.
QString DiscardedImportNote(const QString &target, bool targetExisted);

// A hidden work folder made from `templatePath` (".Castle.tqx-import-XXXXXX"),
// registered as pending from before it is made while it exists, and removed
// with all it holds when the object ends.
class PendingWorkFolder
{
public:
    explicit PendingWorkFolder(const QString &templatePath);
    ~PendingWorkFolder();
    PendingWorkFolder(const PendingWorkFolder &) = delete;
    PendingWorkFolder &operator=(const PendingWorkFolder &) = delete;

    bool isValid() const;
    QString errorString() const;
    QString path() const;
    QString filePath(const QString &name) const;

private:
    QString m_path;
    QString m_error;
};

} // namespace orvix::core
