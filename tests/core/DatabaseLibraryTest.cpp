#include "TestSupport.h"
#include "core/Connection.h"
#include "core/DatabaseLibrary.h"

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
