#include "SourceLines.h"

#include "core/Error.h"
#include "core/LineReader.h"
#include "core/Routines.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::verify {

namespace {

// Upper case with its blanks squeezed, as a condact written "  message  256" is "MESSAGE 256".
QString comparable(const QString &text)
{
    return core::CompressText(text).trimmed().toUpper();
}

} // namespace

QString QuotedLine(const QString &written)
{
    QString printable;
    for (const QChar c : written)
        if ((c.isPrint() && c != QChar::ReplacementCharacter) || c == u'\t')
            printable += c;
    return u'"' + core::QuotedStart(printable) + u'"';
}

QString QuotingLine(const QString &problem, const QString &written)
{
    if (written.trimmed().isEmpty())
        return problem;
    const QString quoted = QuotedLine(written);
    return problem.contains(quoted) ? problem : problem + u": "_s + quoted;
}

void SourceLines::readFrom(std::shared_ptr<core::TextLineStream> file, const QString &name)
{
    // About a note a line, and one more for a column derived from another:
    // room made once, not copied again as a long file's notes come. (Room
    // never noted is never touched, so it takes no memory.)
    if (file)
        m_lines.reserve(m_lines.size() + size_t(file->lineCount()) * 3 / 2);
    m_files.push_back({std::move(file), name});
}

void SourceLines::readLinesAgainFromFiles()
{
    for (File &f : m_files)
        if (f.stream)
            f.stream->readLinesAgainFromFile();
}

int SourceLines::tableId(const QString &table)
{
    if (const auto it = m_tables.constFind(table); it != m_tables.cend())
        return *it;
    const QString lower = table.toLower();
    auto id = m_lowerTables.constFind(lower);
    if (id == m_lowerTables.cend())
        id = m_lowerTables.insert(lower, int(m_lowerTables.size()));
    m_tables.insert(table, *id);
    return *id;
}

int SourceLines::columnId(const QString &column)
{
    if (const auto it = m_columns.constFind(column); it != m_columns.cend())
        return *it;
    return *m_columns.insert(column, int(m_columns.size()));
}

void SourceLines::shareLines(const QString &table, const QStringList &columns, const QString &group)
{
    const int t = tableId(table), g = columnId(group);
    if (size_t(t) >= m_shared.size())
        m_shared.resize(size_t(t) + 1);
    for (const QString &column : columns) {
        const int c = columnId(column);
        std::vector<int> &groups = m_shared[size_t(t)];
        if (size_t(c) >= groups.size())
            groups.resize(size_t(c) + 1, -1);
        groups[size_t(c)] = g;
    }
}

namespace {

// A column's list reaches no further than this many keys beyond the lines
// noted so far: the lists grow with the file read, and a damaged file's one
// huge key never makes a long one.
constexpr qint64 kDenseSlack = 4096;

} // namespace

std::pair<int, int> &SourceLines::spanToNote(const Cell &cell)
{
    if (const std::pair<int, int> *found = std::as_const(*this).span(cell))
        return *const_cast<std::pair<int, int> *>(found);
    if (cell.key >= 0) {
        if (size_t(cell.table) >= m_dense.size())
            m_dense.resize(size_t(cell.table) + 1);
        std::vector<Dense> &columns = m_dense[size_t(cell.table)];
        if (size_t(cell.column) >= columns.size())
            columns.resize(size_t(cell.column) + 1);
        std::vector<std::pair<int, int>> &spans = columns[size_t(cell.column)].spans;
        if (cell.key < qint64(spans.size()))
            return spans[size_t(cell.key)];
        if (cell.key < qint64(m_lines.size()) + kDenseSlack) {
            spans.resize(size_t(cell.key) + 1, {-1, -1});
            return spans.back();
        }
    }
    return *m_cells.insert(cell, {-1, -1});
}

const std::pair<int, int> *SourceLines::span(const Cell &cell) const
{
    if (cell.key >= 0 && size_t(cell.table) < m_dense.size()) {
        const std::vector<Dense> &columns = m_dense[size_t(cell.table)];
        if (size_t(cell.column) < columns.size() && cell.key < qint64(columns[size_t(cell.column)].spans.size())) {
            const std::pair<int, int> &s = columns[size_t(cell.column)].spans[size_t(cell.key)];
            if (s.first >= 0)
                return &s;
        }
    }
    const auto it = m_cells.constFind(cell);
    return it == m_cells.cend() ? nullptr : &*it;
}

void SourceLines::note(const QString &table, qint64 key, const QString &column, int item, int line, int file)
{
    const int at = int(m_lines.size());
    m_lines.push_back({file >= 0 ? file : currentFile(), line, item, -1});
    const Cell cell{tableId(table), columnId(column), key};
    if (m_lastLine >= 0 && cell == m_lastCell) {
        m_lines[size_t(m_lastLine)].next = at;
        m_lastLine = at;
        return;
    }
    // The cell before keeps its last line for a later line of its own.
    if (m_lastLine >= 0)
        spanToNote(m_lastCell).second = m_lastLine;
    std::pair<int, int> &s = spanToNote(cell);
    if (s.first < 0) {
        s = {at, at};
    } else {
        m_lines[size_t(s.second)].next = at;
        s.second = at;
    }
    m_lastCell = cell;
    m_lastLine = at;
}

const SourceLines::Noted *SourceLines::first(int table, int column, qint64 key) const
{
    const std::pair<int, int> *s = span(Cell{table, column, key});
    return s ? &m_lines[size_t(s->first)] : nullptr;
}

SourceLine SourceLines::lineOf(const Noted &n) const
{
    if (n.file < 0 || size_t(n.file) >= m_files.size())
        return {QString(), n.number, QString(), false};
    const File &f = m_files[size_t(n.file)];
    const std::optional<QString> text = f.stream ? f.stream->lineAsRead(n.number) : std::nullopt;
    return {f.name, n.number, text.value_or(QString()), text.has_value()};
}

std::optional<SourceLine> SourceLines::lineOf(const QString &table, qint64 key, const QString &column, int item,
                                              const QString &written) const
{
    const int t = m_lowerTables.value(table.toLower(), -1);
    if (t < 0)
        return std::nullopt;
    const int c = column.isEmpty() ? -1 : m_columns.value(column, -1);
    const Noted *n = c >= 0 ? first(t, c, key) : nullptr;
    if (!n && c >= 0 && size_t(t) < m_shared.size() && size_t(c) < m_shared[size_t(t)].size()
        && m_shared[size_t(t)][size_t(c)] >= 0)
        n = first(t, m_shared[size_t(t)][size_t(c)], key);
    if (n) {
        for (const Noted *l = n; item >= 0 && l; l = after(*l))
            if (l->item == item)
                return lineOf(*l);
        const QString wanted = comparable(written);
        for (const Noted *l = n; !wanted.isEmpty() && l; l = after(*l))
            if (comparable(lineOf(*l).text).contains(wanted))
                return lineOf(*l);
        return lineOf(*n);
    }
    const int row = m_columns.value(QString(), -1);
    if (const Noted *n = row >= 0 ? first(t, row, key) : nullptr)
        return lineOf(*n);
    return std::nullopt;
}

QString TableKey(const QString &table)
{
    static const QHash<QString, QString> keys{
        {u"locations"_s, u"locnum"_s},       {u"messages"_s, u"msgnum"_s},   {u"systemmessages"_s, u"smsgnum"_s},
        {u"objects"_s, u"objnum"_s},         {u"vocabulary"_s, u"vocindex"_s}, {u"processtables"_s, u"canum"_s},
        {u"pictures"_s, u"locnum"_s},        {u"flags"_s, u"flgnum"_s},      {u"procdesc"_s, u"pmsgnum"_s},
        {u"characters"_s, u"charkey"_s},
    };
    return keys.value(table.toLower());
}

} // namespace orvix::verify
