#pragma once

// Where each row an import stores came from: the reader notes the line of
// the file that gave a row, a column of it or an item of that column (one
// condact of an entry, one exit of a location), so that what a check finds
// in the row is named at that line.

#include <QHash>
#include <QList>
#include <QString>

namespace orvix::verify {

struct SourceLine
{
    // The file's name where a read spans files (a linked source); empty
    // for the one file a reader reads.
    QString file;
    int number = 0; // 1 for the first
    QString text;   // as written
};

class SourceLines
{
public:
    // A row is known by its table (any case) and its key: the number in the
    // column TableKey names. `column` is in lower case; empty for the row
    // as a whole. `item` (0 first) is one condact or exit of the column, -1
    // the column as a whole. Several lines of one part (the lines of a
    // text) are all kept, in the order noted.
    void note(const QString &table, qint64 key, const QString &column, int item, const SourceLine &line);
    void noteRow(const QString &table, qint64 key, const SourceLine &line) { note(table, key, {}, -1, line); }

    // The line that stands for what is found at that part of the row: the
    // item's own, else of the column's lines the first that holds `written`
    // (letter case and blanks aside), else the column's first, else the
    // row's. Null when the reader noted none (a row the import added).
    const SourceLine *lineOf(const QString &table, qint64 key, const QString &column, int item,
                             const QString &written) const;
    bool isEmpty() const { return m_lines.isEmpty(); }

private:
    struct Part
    {
        QString table, column;
        qint64 key = 0;
        int item = -1;
        bool operator==(const Part &) const = default;
    };
    friend size_t qHash(const Part &part, size_t seed) noexcept
    {
        return qHashMulti(seed, part.table, part.column, part.key, part.item);
    }
    QHash<Part, QList<SourceLine>> m_lines;
};

// The column that keys a table's rows for SourceLines ("locnum" for
// Locations), or empty for a table whose rows no reader names.
QString TableKey(const QString &table);

} // namespace orvix::verify
