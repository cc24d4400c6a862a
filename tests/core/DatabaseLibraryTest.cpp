#include "TestSupport.h"
#include "core/Connection.h"
#include "core/DatabaseLibrary.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(DatabaseLibrary, IsSqlCipher)
{
    QString error;
    EXPECT_TRUE(orvix::core::CheckDatabaseLibrary(&error)) << error.toStdString();
}

// A statement prepared once runs for many rows, binds as execute() does, and
// stays usable after a refused row.
TEST(DatabaseLibrary, PreparedStatementRunsForManyRows)
{
    using namespace Qt::Literals::StringLiterals;
    using orvix::core::Connection;
    const QString path = orvix::test::tempPath(u"statement.tqx"_s);
    Connection c;
    ASSERT_TRUE(c.create(path, u"key"_s));
    c.execute(u"CREATE TABLE t (n INTEGER UNIQUE, s TEXT)"_s);
    Connection::Statement insert(c, u"INSERT INTO t (n, s) VALUES (?, ?)"_s);
    insert.run({1, u"one"_s});
    insert.run({2, QVariant()});
    EXPECT_THROW(insert.run({3}), orvix::core::DatabaseError);
    EXPECT_THROW(insert.run({1, u"again"_s}), orvix::core::DatabaseError);
    insert.run({3, u"three"_s});
    EXPECT_EQ(c.scalar(u"SELECT group_concat(n || ':' || ifnull(s, '-'), ' ') FROM t"_s).toString(),
              u"1:one 2:- 3:three"_s);
    EXPECT_THROW(Connection::Statement(c, u"INSERT INTO nowhere VALUES (?)"_s), orvix::core::DatabaseError);
}

// A statement given the wrong number of values is refused with the number it takes.
TEST(DatabaseLibrary, WrongNumberOfValuesIsRefusedWithTheCount)
{
    using namespace Qt::Literals::StringLiterals;
    using orvix::core::Connection;
    Connection c;
    ASSERT_TRUE(c.create(orvix::test::tempPath(u"count.tqx"_s), u"key"_s));
    c.execute(u"CREATE TABLE t (n INTEGER, s TEXT)"_s);
    try {
        c.execute(u"INSERT INTO t (n, s) VALUES (?, ?)"_s, {1});
        FAIL() << "a statement short of a value ran";
    } catch (const orvix::core::DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(u"takes 2 values, not 1"_s)) << e.message().toStdString();
    }
    EXPECT_EQ(c.scalar(u"SELECT count(*) FROM t"_s).toInt(), 0);
}

// execute() keeps its row writes prepared: each run binds its own values, a
// refused run leaves the next one sound, a changed or dropped table is seen,
// statements beyond those kept are prepared again, and close() lets go of all.
TEST(DatabaseLibrary, RowWritesKeptPreparedRunAsFreshOnes)
{
    using namespace Qt::Literals::StringLiterals;
    using orvix::core::Connection;
    using orvix::core::DatabaseError;
    const QString path = orvix::test::tempPath(u"kept.tqx"_s);
    Connection c;
    ASSERT_TRUE(c.create(path, u"key"_s));
    c.execute(u"CREATE TABLE t (n INTEGER UNIQUE, s TEXT)"_s);
    const QString insert = u"INSERT INTO t (n, s) VALUES (?, ?)"_s;
    EXPECT_EQ(c.execute(insert, {1, u"one"_s}), 1);
    EXPECT_THROW(c.execute(insert, {1, u"again"_s}), DatabaseError);
    EXPECT_THROW(c.execute(insert, {2}), DatabaseError);
    EXPECT_EQ(c.execute(insert, {2, QVariant()}), 1);
    c.execute(u"ALTER TABLE t ADD COLUMN x INTEGER"_s);
    EXPECT_EQ(c.execute(u"INSERT INTO t (n, s, x) VALUES (?, ?, ?)"_s, {3, u"three"_s, 9}), 1);
    EXPECT_EQ(c.execute(insert, {4, u"four"_s}), 1);
    // More statements than are kept, then the first again.
    for (int n = 1; n <= 40; ++n)
        c.execute(u"UPDATE t SET x = ? WHERE n = %1 AND %2 = %2"_s.arg(n % 4 + 1).arg(n), {n});
    EXPECT_EQ(c.execute(u"UPDATE t SET x = ? WHERE n = 1"_s, {100}), 1);
    EXPECT_EQ(c.execute(insert, {5, u"five"_s}), 1);
    EXPECT_EQ(c.scalar(u"SELECT group_concat(n || ':' || ifnull(s, '-') || ':' || ifnull(x, '-'), ' ') FROM t"_s)
                  .toString(),
              u"1:one:100 2:-:37 3:three:38 4:four:39 5:five:-"_s);
    {
        Connection::Transaction t(c);
        EXPECT_EQ(c.execute(insert, {6, u"six"_s}), 1);
    } // rolled back
    EXPECT_EQ(c.scalar(u"SELECT count(*) FROM t"_s).toInt(), 5);
    c.execute(u"DROP TABLE t"_s);
    EXPECT_THROW(c.execute(insert, {7, u"seven"_s}), DatabaseError);
    c.execute(u"CREATE TABLE t (n INTEGER, s TEXT)"_s);
    EXPECT_EQ(c.execute(insert, {8, u"eight"_s}), 1);
    c.close();
    // Nothing kept holds the file: it opens again with its rows, and goes.
    Connection again;
    ASSERT_EQ(again.open(path, u"key"_s), Connection::OpenStatus::Ok);
    EXPECT_EQ(again.scalar(u"SELECT s FROM t WHERE n = 8"_s).toString(), u"eight"_s);
    again.close();
    EXPECT_TRUE(QFile::remove(path));
}

// Rows taken from another file keep each value as it is stored (types,
// NULL, a blob, letters beyond ASCII); a statement that does not take the
// selected columns, or a row the target refuses, fails and names it.
TEST(DatabaseLibrary, RowsCopiedFromAnotherFileKeepTheirStoredValues)
{
    using namespace Qt::Literals::StringLiterals;
    using orvix::core::Connection;
    Connection from, to;
    ASSERT_TRUE(from.create(orvix::test::tempPath(u"from.tqx"_s), u"one key"_s));
    ASSERT_TRUE(to.create(orvix::test::tempPath(u"to.tqx"_s), u"another key"_s));
    from.execute(u"CREATE TABLE t (n, s, b)"_s);
    from.execute(u"INSERT INTO t VALUES (1, 'Straße å', x'00ff'), (2.5, NULL, '12'), ('7', '', NULL)"_s);
    to.execute(u"CREATE TABLE u (n, s, b, PRIMARY KEY (n))"_s);
    EXPECT_EQ(to.copyRowsFrom(from, u"SELECT n, s, b FROM t ORDER BY rowid"_s, u"INSERT INTO u VALUES (?, ?, ?)"_s), 3);
    const QString typed = u"SELECT group_concat(typeof(n) || ':' || quote(n) || ':' || typeof(s) || ':' || "
                          u"ifnull(s, '-') || ':' || quote(b), ' ') FROM %1 ORDER BY rowid"_s;
    EXPECT_EQ(to.scalar(typed.arg(u"u"_s)).toString(), from.scalar(typed.arg(u"t"_s)).toString());
    EXPECT_THROW(to.copyRowsFrom(from, u"SELECT n, s FROM t"_s, u"INSERT INTO u VALUES (?, ?, ?)"_s),
                 orvix::core::DatabaseError);
    try {
        to.copyRowsFrom(from, u"SELECT n, s, b FROM t"_s, u"INSERT INTO u VALUES (?, ?, ?)"_s);
        FAIL() << "a row on a key already taken was written";
    } catch (const orvix::core::DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(u"INSERT INTO u"_s)) << e.message().toStdString();
    }
    EXPECT_EQ(to.scalar(u"SELECT count(*) FROM u"_s).toInt(), 3);
}
