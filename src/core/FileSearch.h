#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace orvix::core {

// Finding files by name and listing folders, sorted, one name per call.
// Nothing here follows a symbolic link, so a link loop cannot trap a search,
// and no search leaves the folders it is given.

// True when `name` matches `pattern` without regard to case. The pattern
// knows "*" (any run of characters), "?" (one character), "#" (one digit),
// "[abc]" / "[a-z]" (one character of the set) and "[!abc]" (one outside it).
bool MatchesWildcard(const QString &name, const QString &pattern);

// The folders the start-up search looks in, in order: the program's folder,
// ../share/orvix beside it, /usr/local/share/orvix, /usr/share/orvix and the
// current folder. CoreState::SearchRoots replaces them when it is not empty.
QStringList StartupSearchRoots();

// Stores `name` in SearchFileName and looks for a file of that name (any
// case) in `folder` and the folders below it. The full path, or "".
QString FindFileEverywhere(const QString &name, const QString &folder);
// The full path of the file in `folder` or any folder below it, or "":
// the folder's own files before its subfolders, depth first. The name is
// compared without case; the path keeps the case stored on disk.
QString FindFileInFolder(const QString &name, const QString &folder);

// Sort keys of the directory lists: 0 date (oldest first), 1 extension,
// 2 base name (full path for the tree list), 3 size; 4-7 the same descending;
// any other key keeps the order of the listing.
//
// With a pattern (a path whose last part may hold wildcards, relative to the
// current folder), fills the list and returns its first name, or ""; with the
// pattern "NoDir", returns the next name of the list, and "" after the last.
// `attributes` 0 lists ordinary files only; 2 adds hidden files, 16 folders.
// Names carry no folder.
QString GetDirectoryList(const QString &pattern, int sortKey, int attributes = 0);
// As GetDirectoryList over the pattern's folder and every folder below it,
// returning full paths; "NoDir" continues its own list.
QString GetDirectoryTree(const QString &pattern, int sortKey);
// Appends the full path of every file below `folder` (subfolders first) whose
// name matches `namePattern`.
void CollectMatchingFiles(const QString &folder, const QString &namePattern, QStringList &list);
// True when `a` must come after `b`: kind 1 compares values (numbers as
// numbers), 2 texts without case, 3 dates; inverted when `descending`.
bool CompareDirEntries(const QVariant &a, const QVariant &b, int kind, bool descending);

// A short file name for the decompilers: for an existing file its base name
// without blanks and unusual characters cut to 8 characters, ".", and its
// extension; otherwise a fresh temporary name with the given path's extension.
QString DosFileName(const QString &path);
// Calendar days from the file's last change to today; raises OrvixError for a
// missing file.
int FileAgeDays(const QString &path);

} // namespace orvix::core
