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
    // One line per group: its count, its kind and its first `shown` items
    // ("12 texts lose their <ht> tag: Message 3, Message 9, …").
    QStringList lines(int shown = 5) const;

private:
    std::vector<DifferenceGroup> m_groups;
};

// The differences of `read` from `written`: the vocabulary (word, number
// and type), the messages, system messages, location and object texts, the
// exits (numeric form), the objects' words, start places, weights and
// attributes, the process entries (numeric form, by process and words) and
// the settings of the Adventure row that change how the game plays or
// shows. A raw line break in a text and the stored newline mark count as the
// same. Raises core::DatabaseError when a table cannot be read.
AdventureDifferences CompareAdventures(core::Connection &written, core::Connection &read);

} // namespace orvix::formats
