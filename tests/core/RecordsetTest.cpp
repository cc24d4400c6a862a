/*
 * Tests the recordset and the connection beneath it against real encrypted files. The fixture
 * makes a small locations table and opens it in slot 1; tests then move, edit and delete through
 * rs() and compare the result with what a second connection reads from disk. Typed conversion is
 * checked on both write paths, recordset edits and bound statement parameters. The Schema tests
 * work on the connection directly: column lists, table rebuilds, transactions and declared types.
 */
#include "TestDatabase.h"
#include "TestSupport.h"
#include "core/Database.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;
using namespace orvix::test;

namespace {

class RecordsetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The rows fill just the first three of eight columns. The rest stay null, which the null
        // check on Short and the conversion tests build on.
        path = CreateTestDatabase(tempPath(u"Castle.tqx"_s),
            {{u"locations"_s,
              {SmallInt(u"LocNum"_s), Memo(u"LocDesc"_s), Boolean(u"Dark"_s), Text(u"Short"_s, 5),
               TinyInt(u"Pic"_s), DateTime(u"Seen"_s), Double(u"Weight"_s), Integer(u"Big"_s)},
              {{1, u"Hall"_s, false}, {2, u"Cellar"_s, true}, {3, u"Tower"_s, false}, {4, u"Gate"_s, false}}}});
        UseDatabase(path);
        OpenTable(1, u"*"_s);
    }

    // Looks the slot up at each call, so no reference is kept across an OpenTable.
    Recordset &rs() { return SlotRecordset(1); }

    // What another connection sees in the file.
    QStringList onDisk()
    {
        // A separate connection sees committed data only, so a change still pending in the
        // recordset would not show up here.
        Connection other;
        EXPECT_EQ(other.open(path, DerivedPassword(path)), Connection::OpenStatus::Ok);
        QStringList out;
        for (const auto &row : other.query(u"SELECT locnum, locdesc FROM locations ORDER BY locnum"_s).rows)
            out << row[0].toString() + u'=' + row[1].toString();
        return out;
    }

    // Kept so that onDisk() can open the same file and derive its password again.
    QString path;
};

TEST_F(RecordsetTest, FieldsByNameAndIndex)
{
    EXPECT_EQ(rs().RecordCount(), 4);
    EXPECT_EQ(rs().fieldCount(), 8);
    EXPECT_EQ(rs().field(0).name, u"LocNum"_s);
    EXPECT_EQ(rs().field(0).type, AdoType::SmallInt);
    EXPECT_EQ(rs().field(1).type, AdoType::LongVarWChar);
    EXPECT_EQ(rs().field(2).type, AdoType::Boolean);
    EXPECT_EQ(rs().field(3).type, AdoType::VarWChar);
    EXPECT_EQ(rs().field(3).definedSize, 5);
    // These four are compared as plain numbers, so the enum has to keep the ADO values: 17 for an
    // unsigned byte, 7 for a date, 5 for a double and 3 for a long integer.
    EXPECT_EQ(int(rs().field(4).type), 17);
    EXPECT_EQ(int(rs().field(5).type), 7);
    EXPECT_EQ(int(rs().field(6).type), 5);
    EXPECT_EQ(int(rs().field(7).type), 3);
    EXPECT_EQ(rs().value(u"LOCDESC"_s).toString(), u"Hall"_s);
    // SQLite has no Boolean storage class, so the recordset has to turn the stored value into a
    // real bool from the declared type.
    EXPECT_EQ(rs().value(2).typeId(), QMetaType::Bool);
    EXPECT_TRUE(rs().value(u"Short"_s).isNull());
    EXPECT_THROW(rs().value(u"nosuch"_s), OrvixError);
}

TEST_F(RecordsetTest, ValuesAreConvertedToTheColumnType)
{
    // The bad cases leave `read` empty, since setValue must throw before there is anything to read
    // back.
    struct Case
    {
        const char16_t *field;
        QVariant written;
        QVariant read;
    };
    const Case good[] = {
        {u"Dark", u"True"_s, true},  {u"Dark", u"-1"_s, true},   {u"Dark", u"False"_s, false},
        {u"Dark", u"0"_s, false},    {u"Dark", -1, true},        {u"LocNum", u"12"_s, 12},
        {u"LocNum", -32768, -32768}, {u"Pic", 255, 255},         {u"Big", 40000, 40000},
        {u"Weight", u"2.5"_s, 2.5},  {u"Short", u"abcde"_s, u"abcde"_s},
        {u"Seen", u"2009-03-05 14:07:09"_s, QDateTime(QDate(2009, 3, 5), QTime(14, 7, 9))},
    };
    // All cases write to the first row, and LocNum itself becomes 12 and then -32768. The later
    // updates still have to work on a row whose number has changed.
    for (const Case &c : good) {
        const QString name = QString::fromUtf16(c.field);
        rs().setValue(name, c.written);
        rs().update();
        EXPECT_EQ(rs().value(name), c.read) << name.toStdString() << " " << c.written.toString().toStdString();
    }
    // Each value breaks one limit: 40000 is above the 16-bit maximum of 32767, 256 and -1 lie
    // outside a byte, and "abcdef" has six characters for a column of five.
    const Case bad[] = {
        {u"LocNum", u"abc"_s, {}}, {u"LocNum", 40000, {}}, {u"Pic", 256, {}},     {u"Pic", -1, {}},
        {u"Dark", u"maybe"_s, {}}, {u"Short", u"abcdef"_s, {}}, {u"Seen", u"someday"_s, {}},
    };
    for (const Case &c : bad)
        EXPECT_THROW(rs().setValue(QString::fromUtf16(c.field), c.written), OrvixError) << c.written.toString().toStdString();
    // A refused value must not start an edit; otherwise the next move would try to write a row
    // nobody changed.
    EXPECT_EQ(rs().editMode(), Recordset::EditMode::None);
}

// Every write path converts as the recordset does: values bound straight into
// a column through Connection::execute too.
TEST_F(RecordsetTest, StatementsConvertBoundValuesAsTheRecordsetDoes)
{
    Connection &db = AdventureConnection();
    // The column text goes straight into the SQL, so it can also be an expression: typeof(locnum)
    // returns the storage class that SQLite really used.
    const auto read = [&](const QString &column, int locnum) {
        return db.scalar(u"SELECT "_s + column + u" FROM locations WHERE locnum = ?"_s, {locnum});
    };
    // The text "7" must be stored as an integer and the number 12 as text. The date is read day
    // first, so 5/3/2009 is 5 March.
    db.execute(u"INSERT INTO locations (locnum, dark, short, seen) VALUES (?, ?, ?, ?)"_s,
               {u"7"_s, u"True"_s, 12, u"5/3/2009"_s});
    EXPECT_EQ(read(u"dark"_s, 7), true);
    EXPECT_EQ(read(u"typeof(locnum)"_s, 7), u"integer"_s);
    EXPECT_EQ(read(u"short"_s, 7), u"12"_s);
    EXPECT_EQ(read(u"seen"_s, 7), QDateTime(QDate(2009, 3, 5), QTime(0, 0)));

    // The question marks inside the string literal and the comment are not parameters. Counting
    // them would shift the values and pair "x" or 7 with the wrong column.
    db.execute(u"UPDATE \"locations\" SET Dark = :dark, LocDesc = '?' || :desc /* ? */ WHERE locnum = :n"_s,
               {u"False"_s, u"x"_s, 7});
    EXPECT_EQ(read(u"dark"_s, 7), false);
    // Numbered parameters go by their number and not by their place: dark takes the second value,
    // "-1", and weight takes the first, "2.5".
    db.execute(u"UPDATE locations SET dark=?2, weight=?1 WHERE locnum=?3"_s, {u"2.5"_s, u"-1"_s, 7});
    EXPECT_EQ(read(u"dark"_s, 7), true);
    EXPECT_EQ(read(u"typeof(weight)"_s, 7), u"real"_s);

    // With no column list the values pair with the table's columns in declared order, and an empty
    // QVariant is stored as null without conversion.
    db.execute(u"INSERT INTO locations VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
               {8, u"Yard"_s, u"true"_s, QVariant(), u"255"_s, QVariant(), QVariant(), u"40000"_s});
    EXPECT_EQ(read(u"dark"_s, 8), true);
    EXPECT_EQ(read(u"typeof(pic)"_s, 8), u"integer"_s);

    const struct
    {
        const char16_t *sql;
        QVariantList params;
    } refused[] = {
        {u"UPDATE locations SET locnum = ? WHERE locnum = 7", {u"abc"_s}},
        {u"UPDATE locations SET locnum = ? WHERE locnum = 7", {40000}},
        {u"UPDATE locations SET dark = ? WHERE locnum = 7", {u"maybe"_s}},
        {u"UPDATE locations SET short = ? WHERE locnum = 7", {u"abcdef"_s}},
        {u"INSERT INTO locations (locnum, pic) VALUES (9, ?)", {256}},
    };
    for (const auto &r : refused)
        EXPECT_THROW(db.execute(QString::fromUtf16(r.sql), r.params), OrvixError) << QString::fromUtf16(r.sql).toStdString();
    // The refused INSERT left no row behind, so the conversion failed before anything was written.
    EXPECT_EQ(db.scalar(u"SELECT count(*) FROM locations WHERE locnum = 9"_s).toInt(), 0);
}

TEST_F(RecordsetTest, ChangesAreWrittenAtOnce)
{
    rs().moveNext();
    rs().setValue(u"LocDesc"_s, u"Wine cellar"_s);
    rs().update();
    rs().addNew();
    EXPECT_EQ(rs().editMode(), Recordset::EditMode::Add);
    rs().setValue(u"LocNum"_s, 9);
    rs().setValue(u"LocDesc"_s, u"It's 100% dark"_s);
    rs().update();
    // After update() the new row is the current one, so it can be read without searching for it.
    EXPECT_EQ(rs().intValue(u"LocNum"_s), 9);
    EXPECT_FALSE(rs().boolValue(u"Dark"_s));
    EXPECT_EQ(rs().RecordCount(), 5);
    EXPECT_EQ(onDisk(), (QStringList{u"1=Hall"_s, u"2=Wine cellar"_s, u"3=Tower"_s, u"4=Gate"_s,
                                     u"9=It's 100% dark"_s}));
    // A new row's Boolean reads False from the file too.
    OpenTable(21, u"*"_s, u"locnum=9"_s);
    EXPECT_EQ(SlotRecordset(21).value(u"Dark"_s), QVariant(false));

    // Moving off an edited row writes it; cancelUpdate forgets an edit.
    rs().moveFirst();
    // No update() follows this edit; the moveNext below is what writes it. The next edit is
    // cancelled and must leave the stored text alone.
    rs().setValue(u"LocDesc"_s, u"Great hall"_s);
    rs().moveNext();
    rs().setValue(u"LocDesc"_s, u"never"_s);
    rs().cancelUpdate();
    EXPECT_EQ(rs().text(u"LocDesc"_s), u"Wine cellar"_s);
    EXPECT_EQ(onDisk().first(), u"1=Great hall"_s);
}

TEST_F(RecordsetTest, DeleteThenMoveNextContinues)
{
    QStringList kept;
    // Rows 2, 3 and 4 are deleted one after another. If deleteCurrent stepped on to row 3 by
    // itself, moveNext would pass over it and Tower would survive.
    for (rs().moveFirst(); !rs().eof(); rs().moveNext()) {
        if (rs().intValue(u"LocNum"_s) % 2 == 0 || rs().intValue(u"LocNum"_s) == 3)
            rs().deleteCurrent();
    }
    for (rs().moveFirst(); !rs().eof(); rs().moveNext())
        kept << rs().text(u"LocDesc"_s);
    EXPECT_EQ(kept, QStringList{u"Hall"_s});
    EXPECT_EQ(onDisk(), QStringList{u"1=Hall"_s});
    EXPECT_EQ(rs().RecordCount(), 1);
}

TEST_F(RecordsetTest, MovesBookmarksAndFind)
{
    rs().moveLast();
    EXPECT_EQ(rs().intValue(u"LocNum"_s), 4);
    rs().movePrevious();
    EXPECT_EQ(rs().intValue(u"LocNum"_s), 3);
    const auto mark = rs().bookmark();
    rs().moveFirst();
    // Moving back from the first row leaves no current row; a bookmark must still lead back from
    // there.
    rs().movePrevious();
    EXPECT_TRUE(rs().bof());
    EXPECT_TRUE(rs().setBookmark(mark));
    EXPECT_EQ(rs().intValue(u"LocNum"_s), 3);

    rs().moveFirst();
    EXPECT_TRUE(rs().find([](const Recordset &r) { return r.boolValue(u"Dark"_s); }));
    EXPECT_EQ(rs().intValue(u"LocNum"_s), 2);
    // Row 2 is the only dark one. Once past it the search runs to the end and stays at eof,
    // without wrapping round to the start.
    rs().moveNext();
    EXPECT_FALSE(rs().find([](const Recordset &r) { return r.boolValue(u"Dark"_s); }));
    EXPECT_TRUE(rs().eof());

    rs().moveFirst();
    // A bookmark belongs to its row and not to a position, so it is refused after the delete even
    // though other rows remain.
    const auto gone = rs().bookmark();
    rs().deleteCurrent();
    EXPECT_FALSE(rs().setBookmark(gone));
}

TEST_F(RecordsetTest, ReadOnlyResultsRefuseChanges)
{
    // The second argument may be a full select list with its own FROM. The computed column n
    // belongs to no table column, so there is nowhere to write a change.
    OpenTable(23, u"count(*) as n from locations"_s);
    EXPECT_EQ(SlotRecordset(23).value(u"n"_s).toInt(), 4);
    EXPECT_THROW(SlotRecordset(23).setValue(u"n"_s, 5), OrvixError);
    // fromRows builds a recordset from values in memory, with no table behind it; field names are
    // still matched without regard to case.
    const auto listing = Recordset::fromRows({{u"TABLE_NAME"_s, AdoType::VarWChar, 64, {}, {}}}, {{u"locations"_s}});
    EXPECT_EQ(listing->text(u"table_name"_s), u"locations"_s);
}

TEST(Schema, TablesColumnsAndRebuild)
{
    const QString path = CreateTestDatabase(tempPath(u"Schema.tqx"_s),
        {{u"objects"_s, {SmallInt(u"ObjNum"_s), Text(u"ObjWord"_s, 5)}, {{1, u"LAMP"_s}, {2, u"SWORD"_s}}}});
    UseDatabase(path);
    Connection &c = AdventureConnection();
    EXPECT_TRUE(c.hasTable(u"OBJECTS"_s));
    EXPECT_EQ(c.tableNames(), QStringList{u"objects"_s});
    c.addColumn(u"objects"_s, Boolean(u"Wearable"_s));
    ASSERT_EQ(c.columns(u"objects"_s).size(), 3u);
    EXPECT_EQ(c.column(u"objects"_s, u"wearable"_s)->type.type, AdoType::Boolean);

    const qint64 rowIdBefore = c.scalar(u"SELECT rowid FROM objects WHERE objnum=2"_s).toLongLong();
    // The rebuild widens ObjWord, drops Wearable and adds ObjDesc, so the count is three again.
    // Columns with the same name keep their data and each row its rowid, which the last check uses
    // to find SWORD.
    c.rebuildTable(u"objects"_s, {SmallInt(u"ObjNum"_s), Text(u"ObjWord"_s, 30), Memo(u"ObjDesc"_s)});
    const auto cols = c.columns(u"objects"_s);
    ASSERT_EQ(cols.size(), 3u);
    EXPECT_EQ(cols[1].type.size, 30);
    EXPECT_EQ(c.scalar(u"SELECT objword FROM objects WHERE rowid=?"_s, {rowIdBefore}).toString(), u"SWORD"_s);

    // A failure inside a transaction leaves everything as it was.
    {
        // Leaving the block without a commit rolls back, table creation included. The connection
        // must then also report `extra` as missing.
        Connection::Transaction tx(c);
        c.execute(u"DELETE FROM objects"_s);
        c.createTable(u"extra"_s, {SmallInt(u"x"_s)});
    }
    EXPECT_EQ(c.scalar(u"SELECT count(*) FROM objects"_s).toInt(), 2);
    EXPECT_FALSE(c.hasTable(u"extra"_s));

    // SQL cannot bind a table or column name as a parameter, so names with blanks, semicolons or
    // quotes are refused.
    EXPECT_THROW(c.createTable(u"bad name; drop"_s, {SmallInt(u"x"_s)}), OrvixError);
    EXPECT_THROW(c.addColumn(u"objects"_s, SmallInt(u"x\"y"_s)), OrvixError);
}

// The columns read of a table are kept; a new table is read afresh even when
// it was asked for (and found missing) before it was made.
TEST(Schema, ANewTableIsReadAfreshAndTheOthersKept)
{
    const QString path = CreateTestDatabase(tempPath(u"Fresh.tqx"_s), {{u"objects"_s, {SmallInt(u"ObjNum"_s)}, {}}});
    UseDatabase(path);
    Connection &c = AdventureConnection();
    EXPECT_EQ(c.columns(u"objects"_s).size(), 1u);
    // Asked for as "Later", created as "later" and read as "LATER": the empty answer kept here
    // must give way whatever the case of the name.
    EXPECT_TRUE(c.columns(u"Later"_s).empty());
    c.createTable(u"later"_s, {SmallInt(u"a"_s), Text(u"b"_s, 5)});
    EXPECT_EQ(c.columns(u"LATER"_s).size(), 2u);
    EXPECT_EQ(c.columns(u"objects"_s).size(), 1u);
}

TEST(Schema, DeclaredTypesReadBack)
{
    for (AdoType t : {AdoType::SmallInt, AdoType::Integer, AdoType::Double, AdoType::Date, AdoType::Boolean,
                      AdoType::UnsignedTinyInt, AdoType::VarWChar, AdoType::LongVarWChar, AdoType::LongVarBinary}) {
        // Only VarWChar carries a size here; for the other types 0 has to come back as 0.
        const ColumnType declared{t, t == AdoType::VarWChar ? 30 : 0};
        const ColumnType back = columnTypeFromDeclared(declaredType(declared));
        EXPECT_EQ(back.type, t) << adoTypeName(t).toStdString();
        EXPECT_EQ(back.size, declared.size);
        EXPECT_EQ(adoTypeFromName(adoTypeName(t).toUpper()), t);
    }
    // A text column declared without a size takes the default on reading, so a size of 0 does not
    // survive the round trip.
    EXPECT_EQ(columnTypeFromDeclared(declaredType({AdoType::VarWChar, 0})).size, DefaultTextSize);
    EXPECT_EQ(adoTypeFromName(u"adcurrency"_s), AdoType::Empty);
}

} // namespace
