/*
 * Inserts rows into one table through a prepared INSERT that is kept from one call to the next. A
 * row naming the same columns in the same order as the row before it only has its values converted
 * and bound to that statement; any other row has its columns looked up and a new statement built.
 * The connection is held by reference, so it must outlive the writer.
 */
#include "RowWriter.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace orvix::dbcreate {

RowWriter::RowWriter(core::Connection &connection, const QString &table)
    : m_connection(connection), m_table(table)
{
}

void RowWriter::add(const RowValues &values)
{
    // The builder adds thousands of rows naming the same columns: their
    // columns and the statement are worked out for the first of them only.
    bool same = m_names.size() == values.size();
    for (qsizetype i = 0; same && i < values.size(); ++i)
        same = m_names.at(i) == values.at(i).first;
    QVariantList params;
    params.reserve(values.size());
    if (same) {
        for (qsizetype i = 0; i < values.size(); ++i) {
            const core::ColumnInfo &column = m_columns[size_t(i)];
            params.append(core::coerceForColumn(values.at(i).second, column.type, column.name));
        }
        m_statement->run(params);
        return;
    }

    // The names are cleared here and filled again only after the new row has run. If a lookup, a
    // conversion or the insert throws in between, no names are left to match a half-built state.
    m_names.clear();
    m_statement.reset();
    std::vector<core::ColumnInfo> found;
    QStringList columns;
    QStringList marks;
    for (const auto &[name, value] : values) {
        const auto column = m_connection.column(m_table, name);
        if (!column)
            throw core::OrvixError(u"The table "_s + m_table + u" has no field "_s + name
                                   + u": its layout section must declare it."_s);
        columns.append(core::QuoteIdentifier(column->name));
        marks.append(u"?"_s);
        params.append(core::coerceForColumn(value, column->type, column->name));
        found.push_back(*column);
    }
    const QString sql = u"INSERT INTO "_s + core::QuoteIdentifier(m_table) + u" ("_s + columns.join(u", "_s)
                        + u") VALUES ("_s + marks.join(u", "_s) + u')';
    m_statement = std::make_unique<core::Connection::Statement>(m_connection, sql);
    m_statement->run(params);
    m_columns = std::move(found);
    for (const auto &value : values)
        m_names.append(value.first);
}

} // namespace orvix::dbcreate
