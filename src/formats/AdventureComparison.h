#pragma once

// Two adventures compared table by table: an export's file read back into a
// scratch adventure against the adventure that wrote it. Every difference
// is named, grouped by its kind ("texts lose their <ht> tag") with the
// items it touches ("Message 3").

#include <QString>
#include <QStringList>

#include <vector>

namespace orvix::core {
class Connection;
}

namespace orvix::formats {

struct DifferenceGroup
{
    QString kind;      // "texts lose their <ht> tag"
    QStringList items; // "Message 3", in the order they were found
};

class AdventureDifferences
{
public:
    void add(const QString &kind, const QString &item);
    bool isEmpty() const { return m_groups.empty(); }
    const std::vector<DifferenceGroup> &groups() const { return m_groups; }
    // The group of `kind`, or null.
    const DifferenceGroup *group(const QString &kind) const;
    // Every item of every group whose kind contains `part`.
    QStringList itemsOfKind(const QString &part) const;
    // How many items all groups name together.
    int itemCount() const;
    // One line per group: its count, its kind and its items, every one of
    // them, or the first `shown` and "…" ("12 texts lose their <ht> tag:
    // Message 3, Message 9, …").
    QStringList lines(int shown = -1) const;

private:
    std::vector<DifferenceGroup> m_groups;
};

// What a file format has no place for: a whole table (`column` empty) or
// one column, and what its items are called in a report ("location short
// descriptions"). Its differences are named as not carried by the format.
struct NotCarried
{
    QString table; // as the catalogue names it, any case
    QString column;
    QString what;
};

// The format a comparison reads back: its name in reports ("the Orv
// extract") and what it cannot carry. `carriedSettings` lists the columns
// of the Adventure row it carries (lower case); empty: all of them.
struct ComparisonScope
{
    QString formatName;
    std::vector<NotCarried> notCarried;
    QStringList carriedSettings;
};

// The differences of `read` from `written`: the vocabulary (word, number
// and type), the messages, system messages, location and object texts, the
// exits (numeric form), the objects' words, start places, weights and
// attributes, the process entries (numeric form, by process and words),
// every column of the Adventure row and every other table of the catalogue
// row by row (pictures, glyphs, flags, process-table names, short
// descriptions and the rest). A raw line break in a text and the stored
// newline mark count as the same. Raises core::DatabaseError when a table
// cannot be read.
AdventureDifferences CompareAdventures(core::Connection &written, core::Connection &read,
                                       const ComparisonScope &scope = {});

} // namespace orvix::formats
