#include "TestSupport.h"
#include "core/Connection.h"
#include "core/RowChanges.h"

#include <QDir>
#include <QFile>

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;
using namespace orvix::test;

namespace {

// A small adventure-like file: a keyed table of `items` rows, a table of
// notes and a one-row settings table.
QString MakeRows(const QString &name, int items)
{
    QDir().mkpath(tempPath(u"rows"_s));
    const QString path = tempPath(u"rows/"_s + name);
    QFile::remove(path);
    Connection db;
    EXPECT_TRUE(db.create(path, QString()));
    db.execute(u"CREATE TABLE Items (num INTEGER, name TEXT, weight INTEGER)"_s);
    db.execute(u"CREATE TABLE Notes (id INTEGER, text TEXT)"_s);
    db.execute(u"CREATE TABLE Settings (kind TEXT, size INTEGER)"_s);
    Connection::Transaction t(db);
    for (int i = 0; i < items; ++i)
        db.execute(u"INSERT INTO Items VALUES (?, ?, ?)"_s, {i, u"thing "_s + QString::number(i), i % 7});
    for (int i = 0; i < 10; ++i)
        db.execute(u"INSERT INTO Notes VALUES (?, ?)"_s, {i, u"note "_s + QString::number(i)});
    db.execute(u"INSERT INTO Settings VALUES ('Brenn', 32)"_s);
    t.commit();
    return path;
}

// Every table and index of `path` with its rows, in one text.
QStringList Contents(const QString &path)
{
    Connection db;
    EXPECT_EQ(db.open(path, QString()), Connection::OpenStatus::Ok);
    QStringList out;
    for (const auto &r : db.query(u"SELECT type, name, sql FROM sqlite_master ORDER BY name"_s).rows)
        out << r[0].toString() + u' ' + r[1].toString() + u' ' + r[2].toString();
    for (const QString table : {u"Items"_s, u"Notes"_s, u"Settings"_s})
        for (const auto &r : db.query(u"SELECT rowid, * FROM "_s + table + u" ORDER BY rowid"_s).rows) {
            QStringList values;
            for (const QVariant &v : r)
                values << (v.isNull() ? u"NULL"_s : v.toString());
            out << table + u": "_s + values.join(u" | "_s);
        }
    return out;
}

// The changes applied one by one, each by its own plain statement, as a
// reader of the report would apply them by hand: a row added whose number
// is taken gets the highest + 1.
void ApplyByHand(const QString &path, const std::vector<RowChange> &changes)
{
    Connection db;
    ASSERT_EQ(db.open(path, QString()), Connection::OpenStatus::Ok);
    for (const RowChange &c : changes) {
        QStringList where;
        QVariantList keys;
        for (auto it = c.key.cbegin(); it != c.key.cend(); ++it) {
            where << it.key() + u" = ?"_s;
            keys << it.value();
        }
        const QString clause = where.isEmpty() ? QString() : u" WHERE "_s + where.join(u" AND "_s);
        if (c.before.isEmpty()) {
            QVariantMap row = c.key;
            if (db.scalar(u"SELECT count(*) FROM "_s + c.table + clause, keys).toInt() > 0)
                row.first() = db.scalar(u"SELECT max("_s + c.key.firstKey() + u") + 1 FROM "_s + c.table);
            row.insert(c.after);
            QStringList marks(row.size(), u"?"_s);
            db.execute(u"INSERT INTO "_s + c.table + u" ("_s + row.keys().join(u", "_s) + u") VALUES ("_s
                           + marks.join(u", "_s) + u')',
                       row.values());
        } else if (c.after.isEmpty()) {
            db.execute(u"DELETE FROM "_s + c.table + clause, keys);
        } else {
            QStringList sets;
            QVariantList values;
            for (auto it = c.after.cbegin(); it != c.after.cend(); ++it) {
                sets << it.key() + u" = ?"_s;
                values << it.value();
            }
            db.execute(u"UPDATE "_s + c.table + u" SET "_s + sets.join(u", "_s) + clause, values + keys);
        }
    }
}

// `changes` applied together to one table of 40 items and by hand to
// another: the two hold the same; `applied` the rows of the first.
void AppliedAsByHand(const QString &name, const std::vector<RowChange> &changes, QStringList &applied)
{
    const QString together = MakeRows(name + u"-together.db"_s, 40);
    const QString byHand = MakeRows(name + u"-byhand.db"_s, 40);
    {
        Connection db;
        ASSERT_EQ(db.open(together, QString()), Connection::OpenStatus::Ok);
        QString error;
        ASSERT_TRUE(ApplyRowChanges(db, changes, &error)) << error.toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(ApplyByHand(byHand, changes));
    applied = Contents(together);
    EXPECT_EQ(applied, Contents(byHand));
}

// The changes of a cause set applied together equal, table by table, the
// same changes applied one by one: updates (one following another on the
// same row), rows added (one on a number taken) and removed, on several
// tables and the one-row settings; the file keeps its schema.
TEST(RowChanges, ASetAppliedTogetherEqualsItsChangesOneByOne)
{
    const std::vector<RowChange> changes = {
        {u"items"_s, {{u"num"_s, 3}}, {{u"name"_s, u"thing 3"_s}}, {{u"name"_s, u"lantern"_s}}},
        {u"Items"_s, {{u"num"_s, 3}}, {{u"name"_s, u"lantern"_s}}, {{u"name"_s, u"torch"_s}}},
        {u"Items"_s, {{u"num"_s, 9}}, {{u"weight"_s, 2}}, {{u"weight"_s, 5}}},
        {u"Items"_s, {{u"num"_s, 7}}, {{u"name"_s, u"thing 7"_s}, {u"weight"_s, 0}}, {}},
        {u"Items"_s, {{u"num"_s, 50}}, {}, {{u"name"_s, u"rope"_s}, {u"weight"_s, 1}}},
        {u"Items"_s, {{u"num"_s, 5}}, {}, {{u"name"_s, u"second five"_s}, {u"weight"_s, 3}}},
        {u"Items"_s, {{u"num"_s, 12}}, {{u"name"_s, u"thing 12"_s}}, {{u"num"_s, 60}, {u"name"_s, u"moved"_s}}},
        {u"Notes"_s, {{u"id"_s, 2}}, {{u"text"_s, u"note 2"_s}}, {{u"text"_s, u"changed"_s}}},
        {u"Notes"_s, {{u"id"_s, 4}}, {{u"text"_s, u"note 4"_s}}, {}},
        {u"Notes"_s, {{u"id"_s, 11}}, {}, {{u"text"_s, u"added"_s}}},
        {u"Settings"_s, {}, {{u"size"_s, 32}}, {{u"size"_s, 40}, {u"kind"_s, u"ORV"_s}}},
    };
    const QStringList before = Contents(MakeRows(u"before.db"_s, 40));
    QStringList applied;
    ASSERT_NO_FATAL_FAILURE(AppliedAsByHand(u"set"_s, changes, applied));
    EXPECT_NE(applied, before);

    // A change whose row holds something else leaves the whole set unapplied.
    std::vector<RowChange> refused = changes;
    refused.push_back({u"Items"_s, {{u"num"_s, 20}}, {{u"name"_s, u"not this"_s}}, {{u"name"_s, u"x"_s}}});
    const QString untouched = MakeRows(u"refused.db"_s, 40);
    Connection db;
    ASSERT_EQ(db.open(untouched, QString()), Connection::OpenStatus::Ok);
    QString error;
    EXPECT_FALSE(ApplyRowChanges(db, refused, &error));
    EXPECT_FALSE(error.isEmpty());
    db.close();
    EXPECT_EQ(Contents(untouched), before);
}

// Rows added one after another on numbers taken each take the next free
// number as the changes before them left the table: after rows added, after
// the highest removed, and after a number changed to a higher one.
TEST(RowChanges, RowsAddedOnNumbersTakenTakeTheNextFreeOneInTurn)
{
    const auto added = [](int num, const QString &name) {
        return RowChange{u"Items"_s, {{u"num"_s, num}}, {}, {{u"name"_s, name}, {u"weight"_s, 1}}};
    };
    const std::vector<RowChange> changes = {
        added(5, u"a"_s),
        added(6, u"b"_s),
        added(70, u"free"_s),
        added(8, u"c"_s),
        {u"Items"_s, {{u"num"_s, 71}}, {{u"name"_s, u"c"_s}}, {}},
        {u"Items"_s, {{u"num"_s, 70}}, {{u"name"_s, u"free"_s}}, {}},
        added(9, u"d"_s),
        {u"Items"_s, {{u"num"_s, 3}}, {{u"name"_s, u"thing 3"_s}}, {{u"num"_s, 90}}},
        added(10, u"e"_s),
        {u"Notes"_s, {{u"id"_s, 1}}, {}, {{u"text"_s, u"other table"_s}}},
        added(11, u"f"_s),
    };
    QStringList applied;
    ASSERT_NO_FATAL_FAILURE(AppliedAsByHand(u"added"_s, changes, applied));
    // 5 and 6 as 40 and 41, 8 as 71 after 70; 9 as 42 once 71 and 70 are
    // gone; 10 and 11 as 91 and 92 once 3 is 90.
    for (const QString &row : {u"Items: 42 | 41 | b | 1"_s, u"Items: 43 | 42 | d | 1"_s, u"Items: 45 | 92 | f | 1"_s})
        EXPECT_TRUE(applied.contains(row)) << row.toStdString() << "\n" << applied.join(u'\n').toStdString();
}

// The work of a set grows with its changes and its table, not with their
// product: each change finds its row without reading the whole table.
// Counted in the database engine's steps, the same on any machine.
TEST(RowChanges, TheWorkOfASetGrowsLinearly)
{
    const auto steps = [](int rows) {
        const QString path = MakeRows(u"grow"_s + QString::number(rows) + u".db"_s, rows);
        std::vector<RowChange> changes;
        for (int i = 0; i < rows / 10; ++i)
            changes.push_back({u"Items"_s, {{u"num"_s, i * 10}}, {{u"name"_s, u"thing "_s + QString::number(i * 10)}},
                               {{u"name"_s, u"changed"_s}}});
        Connection db;
        EXPECT_EQ(db.open(path, QString()), Connection::OpenStatus::Ok);
        long counted = 0;
        sqlite3_progress_handler(
            db.handle(), 100,
            [](void *count) {
                ++*static_cast<long *>(count);
                return 0;
            },
            &counted);
        QString error;
        EXPECT_TRUE(ApplyRowChanges(db, changes, &error)) << error.toStdString();
        sqlite3_progress_handler(db.handle(), 0, nullptr, nullptr);
        return counted;
    };
    const long small = steps(1000), large = steps(4000);
    ASSERT_GT(small, 0);
    // Four times the rows and changes: about four times the work (sixteen
    // when each change reads the whole table).
    EXPECT_LT(double(large) / double(small), 6.0) << small << " then " << large;
}

} // namespace
