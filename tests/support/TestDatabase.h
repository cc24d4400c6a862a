#pragma once

#include "core/Connection.h"

#include <QString>
#include <QVariantList>

#include <vector>

namespace orvix::test {

struct TestTable
{
    QString name;
    std::vector<core::ColumnDef> columns;
    std::vector<QVariantList> rows;
};

// Creates a database file keyed with its derived password (or plain when
// `plain`), with the given tables and rows. Returns its path.
QString CreateTestDatabase(const QString &path, const std::vector<TestTable> &tables, bool plain = false);

// Column shorthands.
core::ColumnDef SmallInt(const QString &name);
core::ColumnDef Integer(const QString &name);
core::ColumnDef Text(const QString &name, int size = 50);
core::ColumnDef Memo(const QString &name);
core::ColumnDef Boolean(const QString &name);
core::ColumnDef Binary(const QString &name);
core::ColumnDef DateTime(const QString &name);
core::ColumnDef Double(const QString &name);
core::ColumnDef TinyInt(const QString &name);

// Names DatabasePath (with the derived password as the one to try first).
void UseDatabase(const QString &path);

} // namespace orvix::test
