#pragma once

#include "core/Connection.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace orvix::dbcreate {

using RowValues = QList<QPair<QString, QVariant>>;

// Adds rows to one table of the database being built. Each value is
// converted to its column's declared type first (text "12" into a number,
// "True" into a Boolean), and a value that does not fit raises
// core::OrvixError naming the column. Column names are the program's own;
// a column the table lacks is an error naming table and column.
class RowWriter
{
public:
    RowWriter(core::Connection &connection, const QString &table);
    void add(const RowValues &values);

private:
    core::Connection &m_connection;
    QString m_table;
    // The columns of the last row added, and its statement, prepared once.
    QStringList m_names;
    std::vector<core::ColumnInfo> m_columns;
    std::unique_ptr<core::Connection::Statement> m_statement;
};

} // namespace orvix::dbcreate
