#pragma once

#include <QString>
#include <QStringList>

namespace orvix::ide {

// The recent-files list of the File menu: at most seven database paths,
// newest first, kept in settings section "MRUFiles" as values "0" to "6".
class MruList
{
public:
    static constexpr int MaxEntries = 7;

    const QStringList &entries() const { return m_entries; }
    // Index of the entry that names the same file as `item`, or -1. Paths
    // equal without regard to case match, unless both files exist and are
    // different files (on a case-sensitive file system); paths that lead
    // to the same existing file match however they are written.
    int FindMRUItem(const QString &item) const;
    // Puts `item` at the top: moves it there when listed (taking the new
    // spelling), else inserts it (the oldest falls out of a full list).
    void AddMRUItem(const QString &item);
    void MoveMRUItemToTop(const QString &item, int index);
    void InsertMRUItem(const QString &item);
    void RemoveMRUItem(int index);

    // Reads "0", "1", ... up to the first empty value.
    void LoadMRUList();
    // Writes the entries as "0" to "n" and an empty value after them.
    void SaveMRUList() const;

private:
    QStringList m_entries;
};

// The File menu's caption of entry `index` (0 the newest): its number 1-9,
// which is also its key while the menu is open, then the path. A path's "&"
// shows as itself.
QString MruCaption(int index, const QString &path);

} // namespace orvix::ide
