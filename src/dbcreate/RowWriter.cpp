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
    QStringList columns;
    QStringList marks;
    QVariantList params;
    for (const auto &[name, value] : values) {
        const auto column = m_connection.column(m_table, name);
        if (!column)
            throw core::OrvixError(u"The table "_s + m_table + u" has no field "_s + name
                                   + u": its layout section must declare it."_s);
        columns.append(core::QuoteIdentifier(column->name));
        marks.append(u"?"_s);
        params.append(core::coerceForColumn(value, column->type, column->name));
    }
    m_connection.execute(u"INSERT INTO "_s + core::QuoteIdentifier(m_table) + u" ("_s + columns.join(u", "_s)
                             + u") VALUES ("_s + marks.join(u", "_s) + u')',
                         params);
}

} // namespace orvix::dbcreate
