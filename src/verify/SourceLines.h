#pragma once

// Where each row an import stores came from: the reader notes the line of
// the file that gave a row, a column of it or an item of that column (one
// condact of an entry, one exit of a location), so that what a check finds
// in the row is named at that line, quoted as written.

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace orvix::core {
class TextLineStream;
}

namespace orvix::verify {

struct SourceLine
{
    // The file's name where a read spans files (a linked source); empty
    // for the one file a reader reads.
    QString file;
    int number = 0; // 1 for the first
    QString text;   // as written
    // False when the file no longer holds the line as it was read (gone,
    // changed, or something else in its place): it is named, not quoted.
    bool quotable = true;
};

class SourceLines
{
public:
    // The file the lines noted next stand in, kept for their text; `name`
    // names it in a message where a read spans files (empty: the one file).
    void readFrom(std::shared_ptr<core::TextLineStream> file, const QString &name = {});
    // Once every file has been read through: their bytes are let go, and a
    // line quoted is read again from its file (a line of a file changed
    // since is quoted as nothing rather than as another text).
    void readLinesAgainFromFiles();
    // That file, for a note made once another is read (-1 before any).
    int currentFile() const { return int(m_files.size()) - 1; }

    // A row is known by its table (any case) and its key: the number in the
    // column TableKey names. `column` is in lower case; empty for the row
    // as a whole. `item` (0 first) is one condact or exit of the column, -1
    // the column as a whole. `line` is the line's number in the file read
    // from (or from `file`, a currentFile() of before); several lines of one
    // cell (the lines of a text) are all kept.
    void note(const QString &table, qint64 key, const QString &column, int item, int line, int file = -1);
    void noteRow(const QString &table, qint64 key, int line, int file = -1) { note(table, key, {}, -1, line, file); }
    // Columns of `table` one line gives together (an object's definition):
    // noted once under `group`, which a look-up of any of them takes where
    // the column has no line of its own.
    void shareLines(const QString &table, const QStringList &columns, const QString &group);

    // The line that stands for what is found at that cell of the row: the
    // item's own, else of the column's lines the first that holds `written`
    // (letter case and blanks aside), else the column's first, else the
    // row's. None when the reader noted none (a row the import added).
    std::optional<SourceLine> lineOf(const QString &table, qint64 key, const QString &column, int item,
                                     const QString &written) const;

private:
    // Tables and columns by a number each: a read notes a cell for every
    // row and condact, and a number hashes without a copy of the name.
    struct Cell
    {
        int table = 0, column = 0;
        qint64 key = 0;
        bool operator==(const Cell &) const = default;
    };
    friend size_t qHash(const Cell &cell, size_t base) noexcept
    {
        return qHashMulti(base, cell.table, cell.column, cell.key);
    }
    struct Noted
    {
        int file = 0, number = 0, item = -1;
        int next = -1; // the next line of the same cell
    };
    struct File
    {
        std::shared_ptr<core::TextLineStream> stream;
        QString name;
    };
    int tableId(const QString &table);
    int columnId(const QString &column);
    // The first line noted for the cell, or null.
    const Noted *first(int table, int column, qint64 key) const;
    const Noted *after(const Noted &n) const { return n.next < 0 ? nullptr : &m_lines[size_t(n.next)]; }
    SourceLine lineOf(const Noted &n) const;

    // The first and the last line of a cell; null when none was noted.
    const std::pair<int, int> *span(const Cell &cell) const;
    // The same, made ({-1, -1}) when none was noted: in the column's list
    // where its key falls within reach, else with the rest.
    std::pair<int, int> &spanToNote(const Cell &cell);

    std::vector<File> m_files;
    QHash<QString, int> m_tables;      // as callers spell them -> id
    QHash<QString, int> m_lowerTables; // in lower case -> id
    QHash<QString, int> m_columns;
    // The group a column's lines are noted under: [table][column] -> group's
    // column, -1 for none.
    std::vector<std::vector<int>> m_shared;
    // The first and the last line of each cell (but m_lastCell's). Rows are
    // keyed by small numbers that come in order: a column's cells stand in
    // a list indexed by key, [table][column], as far as the keys are dense;
    // a key far beyond them goes to the table of the rest.
    struct Dense
    {
        std::vector<std::pair<int, int>> spans;
    };
    std::vector<std::vector<Dense>> m_dense;
    QHash<Cell, std::pair<int, int>> m_cells;
    std::vector<Noted> m_lines;
    // The cell noted last: the condacts of an entry, the lines of a text
    // come one after the other and find it without a look-up.
    Cell m_lastCell;
    int m_lastLine = -1;
};

// A line of the file as every refusal and finding quotes it: in double
// quotes, as written (its TABs kept), with only its printable characters,
// since a control from a damaged file would spoil the message; cut as
// core::QuotedStart cuts a quote.
QString QuotedLine(const QString &written);

// `problem` with the line it stands on quoted after it: `problem: "line"`.
// The problem alone where the line is blank or the problem quotes it so
// already: no line is quoted twice.
QString QuotingLine(const QString &problem, const QString &written);

// The column that keys a table's rows for SourceLines ("locnum" for
// Locations), or empty for a table whose rows no reader names.
QString TableKey(const QString &table);

} // namespace orvix::verify
