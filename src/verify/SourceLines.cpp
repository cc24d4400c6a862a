#include "SourceLines.h"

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

void SourceLines::readFrom(std::shared_ptr<const core::TextLineStream> file, const QString &name)
{
    m_files.push_back({std::move(file), name});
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
        m_cells[m_lastCell].second = m_lastLine;
    auto it = m_cells.find(cell);
    if (it == m_cells.end()) {
        m_cells.insert(cell, {at, at});
    } else {
        m_lines[size_t(it->second)].next = at;
        it->second = at;
    }
    m_lastCell = cell;
    m_lastLine = at;
}

const SourceLines::Noted *SourceLines::first(int table, int column, qint64 key) const
{
    const auto it = m_cells.constFind(Cell{table, column, key});
    return it == m_cells.cend() ? nullptr : &m_lines[size_t(it->first)];
}

SourceLine SourceLines::lineOf(const Noted &n) const
{
    if (n.file < 0 || size_t(n.file) >= m_files.size())
        return {QString(), n.number, QString()};
    const File &f = m_files[size_t(n.file)];
    return {f.name, n.number, f.stream ? f.stream->lineAt(n.number) : QString()};
}

std::optional<SourceLine> SourceLines::lineOf(const QString &table, qint64 key, const QString &column, int item,
                                              const QString &written) const
{
    const int t = m_lowerTables.value(table.toLower(), -1);
    if (t < 0)
        return std::nullopt;
    const int c = m_columns.value(column, -1);
    if (const Noted *n = c >= 0 && !column.isEmpty() ? first(t, c, key) : nullptr) {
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
    };
    return keys.value(table.toLower());
}

} // namespace orvix::verify
