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
    // Index of the entry equal to `item` without regard to case, or -1.
    int FindMRUItem(const QString &item) const;
    // Puts `item` at the top: moves it there when listed (taking the new
    // spelling), else inserts it (the oldest falls out of a full list).
    void AddMRUItem(const QString &item);
    void MoveMRUItemToTop(const QString &item, int index);
    void InsertMRUItem(const QString &item);

    // Reads "0", "1", ... up to the first empty value.
    void LoadMRUList();
    // Writes the entries as "0" to "n"; later values are left alone.
    void SaveMRUList() const;

private:
    QStringList m_entries;
};

} // namespace orvix::ide
