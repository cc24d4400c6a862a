/*
 * Matches names against wildcards, looks a file up by name in a folder tree, and hands out
 * directory listings one name per call. A listing call with a pattern gathers the entries, sorts
 * them and keeps them in coreState() with a position; a later call with "NoDir" moves that
 * position on, and an empty string marks the end. The flat listing and the tree keep separate
 * state, so they can be read in turns, but a new pattern discards the earlier listing of its own
 * kind. The recursive walks pass over symbolic links and stop below MaxSearchDepth.
 */
#include "FileSearch.h"

#include "CoreState.h"
#include "Error.h"
#include "Routines.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

// Deeper than any folder the searches are meant for; a guard against mounts
// that lead back into themselves.
constexpr int MaxSearchDepth = 40;

// One bracketed set at `p` (just after "["): advances p past "]"; nullopt when
// the set is not closed (the "[" is then an ordinary character).
std::optional<bool> matchSet(const QString &pattern, qsizetype &p, QChar c)
{
    // Works on a copy of p, so an unclosed set leaves the caller's position alone.
    qsizetype i = p;
    bool negate = false;
    if (i < pattern.size() && pattern.at(i) == u'!') {
        negate = true;
        ++i;
    }
    bool found = false;
    bool first = true;
    // A "]" directly after "[" or "[!" is a member, not the end: "[]a]" matches "]" or "a".
    while (i < pattern.size() && (pattern.at(i) != u']' || first)) {
        const QChar lo = pattern.at(i);
        // A "-" just before the closing "]" stands for itself, as in "[a-]". A range written
        // backwards, such as "z-a", matches nothing.
        if (i + 2 < pattern.size() && pattern.at(i + 1) == u'-' && pattern.at(i + 2) != u']') {
            const QChar hi = pattern.at(i + 2);
            if (c >= lo && c <= hi)
                found = true;
            i += 3;
        } else {
            if (c == lo)
                found = true;
            ++i;
        }
        first = false;
    }
    if (i >= pattern.size())
        return std::nullopt;
    p = i + 1;
    return found != negate;
}

bool matchFrom(const QString &name, qsizetype n, const QString &pattern, qsizetype p)
{
    while (p < pattern.size()) {
        const QChar pc = pattern.at(p);
        if (pc == u'*') {
            while (p < pattern.size() && pattern.at(p) == u'*')
                ++p;
            if (p == pattern.size())
                return true;
            // Tries the rest of the pattern from each position left, the end of the name included,
            // so a star may stand for nothing. For "ab.t" and "a*.t", the rest ".t" fails at k = 1
            // and matches at k = 2.
            for (qsizetype k = n; k <= name.size(); ++k) {
                if (matchFrom(name, k, pattern, p))
                    return true;
            }
            return false;
        }
        if (n >= name.size())
            return false;
        const QChar c = name.at(n);
        if (pc == u'?') {
            ++p;
        } else if (pc == u'#') {
            if (!c.isDigit())
                return false;
            ++p;
        } else if (pc == u'[') {
            qsizetype q = p + 1;
            const std::optional<bool> in = matchSet(pattern, q, c);
            // With no closing "]" only the "[" is consumed; the characters after it are read as
            // pattern again, so "a[#" matches "a[1".
            if (!in) {
                if (c != pc)
                    return false;
                ++p;
            } else {
                if (!*in)
                    return false;
                p = q;
            }
        } else {
            if (c != pc)
                return false;
            ++p;
        }
        ++n;
    }
    // The name must be used up too: "ab" does not match "abc".
    return n == name.size();
}

// Regular files are listed whatever the bits; 2, 4 and 16 only add to them. 18 (16 + 2) adds
// folders and hidden entries; a hidden folder needs both bits.
QDir::Filters listFilters(int attributes)
{
    QDir::Filters filters = QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks;
    if (attributes & 2)
        filters |= QDir::Hidden;
    if (attributes & 4)
        filters |= QDir::System;
    if (attributes & 16)
        filters |= QDir::Dirs;
    return filters;
}

QStringList subfolders(const QDir &dir)
{
    return dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden, QDir::Name);
}

DirEntry makeEntry(const QFileInfo &info, bool fullPaths)
{
    DirEntry e;
    e.name = fullPaths ? info.absoluteFilePath() : info.fileName();
    // In a tree listing the base name is the full path, so sorting by name there orders by folder
    // first.
    e.baseName = fullPaths ? info.absoluteFilePath() : info.completeBaseName();
    e.extension = info.suffix();
    e.modified = info.lastModified();
    e.size = info.size();
    return e;
}

QVariant sortValue(const DirEntry &e, int key)
{
    switch (key % 4) {
    case 0: return e.modified;
    case 1: return e.extension;
    case 2: return e.baseName;
    default: return e.size;
    }
}

void sortEntries(std::vector<DirEntry> &entries, int sortKey)
{
    // Any other key leaves the entries in the order they were gathered.
    if (sortKey < 0 || sortKey > 7)
        return;
    static constexpr int kinds[4] = {3, 2, 2, 1};
    const int kind = kinds[sortKey % 4];
    const bool descending = sortKey >= 4;
    // CompareDirEntries answers "greater than" while the sort wants "comes before", hence b is
    // passed ahead of a. Key 3 sorts by size ascending, key 7 (3 + 4) by size descending.
    std::stable_sort(entries.begin(), entries.end(), [&](const DirEntry &a, const DirEntry &b) {
        return CompareDirEntries(sortValue(b, sortKey), sortValue(a, sortKey), kind, descending);
    });
}

QString nextName(DirListing &list, bool advance)
{
    if (advance)
        ++list.next;
    if (list.next < 0 || list.next >= int(list.entries.size()))
        return QString();
    return list.entries.at(size_t(list.next)).name;
}

// Depth first: a folder's own files are checked before its subfolders, and the first match ends
// the search. `name` is compared whole, without wildcards.
QString findIn(const QString &name, const QString &folder, int depth)
{
    const QFileInfo info(folder);
    if (info.fileName() == u"System Volume Information"_s || !info.isDir() || info.isSymLink()
        || depth > MaxSearchDepth)
        return QString();
    const QDir dir(folder);
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    for (const QString &file : files) {
        if (file.compare(name, Qt::CaseInsensitive) == 0)
            return QDir::cleanPath(dir.absoluteFilePath(file));
    }
    for (const QString &sub : subfolders(dir)) {
        // Keep windows painted during a long search, but run no commands in it.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const QString found = findIn(name, dir.absoluteFilePath(sub), depth + 1);
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

// Subfolders come first, so deeper files precede the folder's own. Hidden folders are entered, but
// hidden files are not collected, unlike in findIn.
void collect(const QString &folder, const QString &namePattern, QStringList &list, int depth)
{
    if (depth > MaxSearchDepth)
        return;
    const QDir dir(folder);
    for (const QString &sub : subfolders(dir))
        collect(dir.absoluteFilePath(sub), namePattern, list, depth + 1);
    const QStringList files = dir.entryList(QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QString &file : files) {
        if (MatchesWildcard(file, namePattern))
            list.append(QDir::cleanPath(dir.absoluteFilePath(file)));
    }
}

} // namespace

// Both sides are lowered, so case is ignored inside sets too: "[A-C]" matches "b".
bool MatchesWildcard(const QString &name, const QString &pattern)
{
    return matchFrom(name.toLower(), 0, pattern.toLower(), 0);
}

QStringList StartupSearchRoots()
{
    // Configured roots replace the built-in ones entirely; they are not added to them.
    if (!coreState().SearchRoots.isEmpty())
        return coreState().SearchRoots;
    const QString program = QCoreApplication::applicationDirPath();
    return {program, QDir::cleanPath(program + u"/../share/orvix"_s), u"/usr/local/share/orvix"_s,
            u"/usr/share/orvix"_s, QDir::currentPath()};
}

QString FindFileEverywhere(const QString &name, const QString &folder)
{
    coreState().SearchFileName = name;
    return FindFileInFolder(name, folder);
}

QString FindFileInFolder(const QString &name, const QString &folder)
{
    return findIn(name, folder, 0);
}

QString GetDirectoryList(const QString &pattern, int sortKey, int attributes)
{
    DirListing &list = coreState().DirList;
    if (pattern == u"NoDir"_s)
        return nextName(list, true);
    const QFileInfo info(pattern);
    // The last path component is the wildcard, the rest the folder; "*.txt" alone lists the
    // current folder. A pattern ending in "/" leaves an empty wildcard, which matches no entry.
    const QString namePattern = info.fileName();
    const QDir dir(info.path());
    list = DirListing{};
    const QFileInfoList found = dir.entryInfoList(listFilters(attributes), QDir::Unsorted);
    for (const QFileInfo &file : found) {
        if (MatchesWildcard(file.fileName(), namePattern))
            list.entries.push_back(makeEntry(file, false));
    }
    sortEntries(list.entries, sortKey);
    return nextName(list, false);
}

QString GetDirectoryTree(const QString &pattern, int sortKey)
{
    DirListing &list = coreState().DirTree;
    if (pattern == u"NoDir"_s)
        return nextName(list, true);
    const QFileInfo info(pattern);
    QStringList paths;
    list = DirListing{};
    // A missing folder gives an empty listing, so the first call already returns an empty string.
    if (QFileInfo(info.path()).isDir())
        CollectMatchingFiles(info.path(), info.fileName(), paths);
    for (const QString &path : paths)
        list.entries.push_back(makeEntry(QFileInfo(path), true));
    sortEntries(list.entries, sortKey);
    return nextName(list, false);
}

void CollectMatchingFiles(const QString &folder, const QString &namePattern, QStringList &list)
{
    collect(folder, namePattern, list, 0);
}

bool CompareDirEntries(const QVariant &a, const QVariant &b, int kind, bool descending)
{
    // Descending order puts b after a; swapping keeps the order strict, so
    // equal keys never trade places.
    const QVariant &x = descending ? b : a;
    const QVariant &y = descending ? a : b;
    if (kind == 2)
        return x.toString().compare(y.toString(), Qt::CaseInsensitive) > 0;
    // Values that are not both dates fall through to the comparison below.
    if (kind == 3 && x.metaType().id() == QMetaType::QDateTime && y.metaType().id() == QMetaType::QDateTime)
        return x.toDateTime() > y.toDateTime();
    bool okX = false;
    bool okY = false;
    const double nx = x.toDouble(&okX);
    const double ny = y.toDouble(&okY);
    // Numbers are compared by value, so 10 is greater than 9; as text "9" would be the greater.
    // Text is used when either side does not convert.
    return okX && okY ? nx > ny : x.toString() > y.toString();
}

// An existing file gets a name cut from its own; otherwise one is made up at random, so two calls
// for the same missing path can differ.
QString DosFileName(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists())
        return CollapseText(info.completeBaseName()).left(8) + u'.' + info.suffix();
    // The extension is taken from the file name only, so a dotted folder name
    // cannot put a "/" into the short name.
    const QString fileName = info.fileName();
    // Everything after the first dot is kept here ("a.tar.gz" gives "tar.gz"), while an existing
    // file keeps only its last suffix.
    const qsizetype dot = fileName.indexOf(u'.');
    const QString rest = dot < 0 ? QString() : fileName.mid(dot + 1);
    // The bound keeps the number within five hex digits; padded, 0x2AF gives "rad002AF", eight
    // characters.
    const quint32 number = QRandomGenerator::global()->bounded(0x100000u);
    return u"rad"_s + QString::number(number, 16).rightJustified(5, u'0').toUpper() + u'.' + rest;
}

int FileAgeDays(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw OrvixError(u"File not found: "_s + path);
    // Counts calendar days, not spans of 24 hours: a file changed just before midnight is one day
    // old just after it. A date in the future gives a negative age.
    return int(info.lastModified().date().daysTo(QDate::currentDate()));
}

} // namespace orvix::core
