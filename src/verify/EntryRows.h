#pragma once

// The process entries as the checks that walk them all read them: each
// entry's numbers, and each of its columns as text. A whole adventure's
// entries are kept in one block of text and a table of where each column
// stands in it, so that a walk over them reads memory in order however
// many there are.

#include <QString>
#include <QStringView>

#include <array>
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

    QStringView text(EntryColumn c) const { return texts[c]; }
    QString string(EntryColumn c) const { return texts[c].toString(); }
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
        qsizetype start = 0; // its first column's text in m_text
        int table = 0;
        int verbNumber = 0, nounNumber = 0;
        bool hasVerbNumber = false, hasNounNumber = false;
        std::array<int, EntryColumnCount> lengths{}; // -1 where the column is null
    };
    std::vector<Stored> m_entries;
    QString m_text;
};

// The entries one at a time from the adventure, none held after `entry`
// returns: for a check whose adventure keeps nothing beside it.
void ForEachEntry(core::Connection &db, const std::function<void(const EntryView &entry)> &entry);

} // namespace orvix::verify
