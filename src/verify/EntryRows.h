#pragma once

// The process entries as the checks that walk them all read them: each
// entry's numbers, and each of its columns as text. A whole adventure's
// entries are kept as text in blocks, in the order they are read, with a
// table of where each entry stands, so that a walk over them reads memory
// in order however many there are.

#include <QString>
#include <QStringView>

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace orvix::core {
class Connection;
}

namespace orvix::verify {

// The columns of an entry, in the order the checks read them.
enum EntryColumn : size_t {
    EntryRowid, EntryNumber, EntryTable, EntryVerb, EntryNoun, EntryCondActs, EntryNumeric, EntryVerbNumber,
    EntryNounNumber
};
constexpr size_t EntryColumnCount = 9;

// The statement that reads the entries, their columns in EntryColumn's
// order and the tables' order (process, verb and noun numbers, entry number).
const QString &EntriesSql();

// One entry as a check reads it. Each column's text is null where the
// column is; the views last as long as what gave the entry.
struct EntryView
{
    qint64 rowid = 0;
    int table = 0;
    std::optional<int> verbNumber, nounNumber;
    std::array<QStringView, EntryColumnCount> texts;
    // The string a column's text is, where the entry came with one: a copy
    // kept past the entry shares it rather than copying the text.
    std::array<const QString *, EntryColumnCount> strings{};

    QStringView text(EntryColumn c) const { return texts[c]; }
    QString string(EntryColumn c) const { return strings[c] ? *strings[c] : texts[c].toString(); }
};

// Every entry of an adventure, read once and kept.
class EntryRows
{
public:
    explicit EntryRows(core::Connection &db);

    size_t size() const { return m_entries.size(); }
    EntryView operator[](size_t at) const;

private:
    struct Stored
    {
        qint64 rowid = 0;
        int block = 0, offset = 0; // where its first column's text stands
        int table = 0;
        std::optional<int> verbNumber, nounNumber;
        std::array<int, EntryColumnCount> lengths{}; // -1 where the column is null
    };
    // Both kept in blocks under the size the C library maps apart: the
    // entries take the memory the checks before them freed in the heap,
    // rather than fresh pages on top of it.
    std::deque<Stored> m_entries;
    std::vector<QString> m_blocks;
};

// The entries one at a time from the adventure, none held after `entry`
// returns: for a check whose adventure keeps nothing beside it.
void ForEachEntry(core::Connection &db, const std::function<void(const EntryView &entry)> &entry);

} // namespace orvix::verify
