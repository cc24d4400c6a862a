#pragma once

// Two adventures compared table by table: an export's file read back into a
// scratch adventure against the adventure that wrote it. Every difference
// is named, grouped by its kind ("texts lose their <ht> tag") with the
// items it touches ("Message 3").

#include "core/RowChanges.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

namespace orvix::core {
class Connection;
}

namespace orvix::formats {

struct DifferenceGroup
{
    QString kind;      // "texts lose their <ht> tag"
    QStringList items; // "Message 3", in the order they were found
    // What the format cannot carry, not a change of what it carries.
    bool notCarried = false;
    // The items as changes of the written adventure's rows, with the values
    // written and read back: applied to a copy of the adventure, they give
    // the read-back's rows. A difference of no row the game plays from (a
    // text beside a number the engine reads) has none.
    std::vector<core::RowChange> changes;
};

// A group as one line of a report: its count, its kind and its items, every
// one of them, or the first `shown` and "…" ("12 texts lose their <ht> tag:
// Message 3, Message 9, …").
QString GroupLine(const DifferenceGroup &group, int shown = -1);

class AdventureDifferences
{
public:
    void add(const QString &kind, const QString &item, std::vector<core::RowChange> changes = {});
    // An item of what the file's format cannot carry.
    void addNotCarried(const QString &kind, const QString &item, std::vector<core::RowChange> changes = {});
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
    // The lines of the changes alone, or of what the format cannot carry alone.
    QStringList lines(bool notCarried, int shown) const;
    // Drops `item` from every group that names it by a change of `column`
    // of the row `key` finds in `table`, with those changes; a group left
    // empty goes. True when a group named it.
    bool removeItem(const QString &item, const QString &table, const QVariantMap &key, const QString &column);

private:
    void addTo(const QString &kind, const QString &item, bool notCarried, std::vector<core::RowChange> &&changes);

    std::vector<DifferenceGroup> m_groups;
};

// A row of a table as a rule sees it: the value of a column by its name.
using RowValues = std::function<QVariant(const QString &column)>;

// What a file format has no place for: a whole table (`column` empty) or
// one column, of every row or of the rows `rows` picks, and what its items
// are called in a report ("location short descriptions"). Its differences
// are named as not carried by the format.
struct NotCarried
{
    QString table; // as the catalogue names it, any case
    QString column;
    QString what;
    std::function<bool(const RowValues &)> rows; // empty: every row
};

// The format a comparison reads back: its name in reports ("the Orv
// extract") and what it cannot carry. `carriedTables` lists the tables it
// writes (lower case); every other table of the catalogue is not carried
// (empty: all are written). `carriedSettings` lists the columns of the
// Adventure row it carries (lower case); empty: all of them.
// `rebuiltTexts`: the texts beside word numbers (of NumberedTextKinds) the
// format writes as the numbers alone, which the reading rebuilds.
struct ComparisonScope
{
    QString formatName;
    std::vector<NotCarried> notCarried;
    QStringList carriedTables;
    QStringList carriedSettings;
    QStringList rebuiltTexts;
    // The order its writer writes the vocabulary in (an ORDER BY of table
    // Vocabulary): of the words of one number and type that read back as one
    // shorter word, the file holds the first written. Empty: "voctypen,
    // vocnum, word", the vocabulary view's own.
    QString wordOrder;
};

// The texts that stand beside numbers, as the comparison names them: the
// entries' words and condact texts, the exit words, the objects' nouns,
// adjectives, places and attributes, the words' type names.
const QStringList &NumberedTextKinds();

// The differences of `read` from `written`: the vocabulary (word, number
// and type), the messages, system messages, location and object texts, the
// exits (numeric form), the objects' words, start places, weights and
// attributes, the process entries (numeric form, by process and words), the
// texts of the words the entries, exits and objects name by number,
// every column of the Adventure row and every other table of the catalogue
// row by row (pictures, glyphs, flags, process-table names, short
// descriptions and the rest). A raw line break in a text and the stored
// newline mark count as the same. Raises core::DatabaseError when a table
// cannot be read.
AdventureDifferences CompareAdventures(core::Connection &written, core::Connection &read,
                                       const ComparisonScope &scope = {});

} // namespace orvix::formats
