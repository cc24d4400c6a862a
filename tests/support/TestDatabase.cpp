/*
 * Builds database files for tests from tables described in code, and points the program's shared
 * database state at one of them. Creating a file does not select it: a test that wants the program
 * to use it calls UseDatabase() with the same path, from which both derive the same password.
 */
#include "TestDatabase.h"

#include "core/Database.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;

namespace orvix::test {

QString CreateTestDatabase(const QString &path, const std::vector<TestTable> &tables, bool plain)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    Connection c;
    QString error;
    // A plain database is created with a null password. On failure the path is still returned, so
    // the test runs on with the failure recorded.
    if (!c.create(path, plain ? QString() : DerivedPassword(path), &error)) {
        ADD_FAILURE() << error.toStdString();
        return path;
    }
    // One transaction spans all tables and rows; nothing is committed until the end.
    Connection::Transaction tx(c);
    for (const TestTable &t : tables) {
        c.createTable(t.name, t.columns);
        QStringList names;
        QStringList marks;
        for (const ColumnDef &col : t.columns) {
            names << QuoteIdentifier(col.name);
            marks << u"?"_s;
        }
        for (const QVariantList &row : t.rows) {
            QVariantList values;
            // A row may be shorter than its table: with three columns and two values, the third
            // gets an empty QVariant, put through the same coercion. Values beyond the last column
            // are ignored.
            for (size_t i = 0; i < t.columns.size(); ++i)
                values << coerceForColumn(i < size_t(row.size()) ? row.at(qsizetype(i)) : QVariant(),
                                          t.columns[i].type, t.columns[i].name);
            c.execute(u"INSERT INTO "_s + QuoteIdentifier(t.name) + u" ("_s + names.join(u", "_s) + u") VALUES ("_s
                          + marks.join(u", "_s) + u')',
                      values);
        }
    }
    tx.commit();
    return path;
}

// Only Text carries a size; the other shorthands pass 0.
ColumnDef SmallInt(const QString &name) { return {name, {AdoType::SmallInt, 0}}; }
ColumnDef Integer(const QString &name) { return {name, {AdoType::Integer, 0}}; }
ColumnDef Text(const QString &name, int size) { return {name, {AdoType::VarWChar, size}}; }
ColumnDef Memo(const QString &name) { return {name, {AdoType::LongVarWChar, 0}}; }
ColumnDef Boolean(const QString &name) { return {name, {AdoType::Boolean, 0}}; }
ColumnDef Binary(const QString &name) { return {name, {AdoType::LongVarBinary, 0}}; }
ColumnDef DateTime(const QString &name) { return {name, {AdoType::Date, 0}}; }
ColumnDef Double(const QString &name) { return {name, {AdoType::Double, 0}}; }
ColumnDef TinyInt(const QString &name) { return {name, {AdoType::UnsignedTinyInt, 0}}; }

// Changes state shared by the whole process and neither opens nor checks the file.
void UseDatabase(const QString &path)
{
    databaseState().DatabasePath = path;
    databaseState().DatabasePassword = DerivedPassword(path);
}

} // namespace orvix::test
