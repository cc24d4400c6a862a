/*
 * Tests the numbered table slots: OpenTable builds a select for a slot from its table, conditions
 * and order, runs it and leaves the rows in that slot's recordset. Each test first names a fresh
 * database file with UseDatabase, since the slots and databaseState() are shared and every
 * OpenTable on a slot replaces what it held. The later tests cover the captions filled from the
 * databases table and what survives CloseDatabase.
 */
#include "TestDatabase.h"
#include "TestSupport.h"
#include "core/Database.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;
using namespace orvix::test;

namespace {

// Message 2 is stored before message 1, so a test that reads "one" first knows the statement
// sorted the rows.
QString makeAdventure()
{
    return CreateTestDatabase(tempPath(u"Castle.tqx"_s),
        {
            {u"messages"_s, {SmallInt(u"MsgNum"_s), Memo(u"MsgText"_s)}, {{2, u"two"_s}, {1, u"one"_s}}},
            {u"adventure"_s, {Text(u"AdvName"_s), Boolean(u"Graphics"_s)}, {{u"Castle"_s, true}}},
            {u"flags"_s, {SmallInt(u"FlgNum"_s), Text(u"FlgType"_s, 10)}, {{0, u"System"_s}, {5, u"User"_s}}},
            {u"characters"_s, {Integer(u"CharKey"_s), SmallInt(u"CharSet"_s), SmallInt(u"CharNum"_s)},
             {{32, 0, 32}, {33000, 33, 0}}},
            {u"tables"_s, {Integer(u"TableKey"_s), SmallInt(u"TableNum"_s), Text(u"FieldName"_s)},
             {{1, 30, u"EngVersion"_s}, {2, 1, u"locnum"_s}, {3, 1, u"LocDesc"_s}, {4, 1, u"Alpha"_s}}},
            {u"databases"_s,
             {SmallInt(u"dbnum"_s), Text(u"DBName"_s), Text(u"dbtreename"_s), SmallInt(u"dbtreesort"_s)},
             {{6, u"ProcessTables"_s, u"Process 1"_s, 61},
              {6, u"ProcessTables"_s, u"Process 0"_s, 60},
              {1, u"Locations"_s, u"Locations"_s, 10},
              {3, u"Beeps"_s, u"Beeps"_s, 30},
              {12, u"Tables"_s, u"Dictionary"_s, 120}}},
        });
}

TEST(OpenTable, BuildsTheStatements)
{
    UseDatabase(makeAdventure());
    OpenTable(2, u"*"_s);
    // The double space is expected: the table name is followed by a space, and the where and order
    // parts each begin with one.
    EXPECT_EQ(TableSlots(2).Statement, u"Select * from messages  order by msgnum"_s);
    EXPECT_EQ(SlotRecordset(2).value(u"msgtext"_s).toString(), u"one"_s);

    OpenTable(5, u"def"_s);
    EXPECT_EQ(TableSlots(5).Statement, u"Select * from adventure "_s);
    OpenTable(5, u"default"_s);
    EXPECT_EQ(TableSlots(5).SelectPart, u"Select *"_s);

    OpenTable(9, u"*"_s, u"flgnum>=0"_s, u"flgnum desc"_s);
    EXPECT_EQ(TableSlots(9).Statement, u"Select * from flags  where flgnum>=0 order by flgnum desc"_s);
    EXPECT_EQ(SlotRecordset(9).intValue(u"FlgNum"_s), 5);

    // Here the select text brings its own from clause, and the slot's table is not added a second
    // time.
    OpenTable(22, u"* from characters"_s, u"charset=0 and charnum=32"_s);
    EXPECT_EQ(TableSlots(22).Statement, u"Select * from characters  where charset=0 and charnum=32"_s);
    EXPECT_EQ(TableSlots(22).TableName, u"characters"_s);
    EXPECT_EQ(SlotRecordset(22).RecordCount(), 1);

    // "DEF" is not the shorthand: it goes into the statement as written.
    EXPECT_THROW(OpenTable(2, u"DEF"_s), OrvixError);
    // The slot keeps the parts of the failed statement: they are stored before it runs.
    EXPECT_EQ(TableSlots(2).SelectPart, u"Select DEF"_s);

    for (int slot : {13, 20, 26, 27, 29})
        EXPECT_NO_THROW(OpenTable(slot, u"*"_s)) << slot;
    EXPECT_THROW(OpenTable(0, u"*"_s), OrvixError);
    EXPECT_THROW(OpenTable(36, u"*"_s), OrvixError);
}

TEST(OpenTable, SortOrdersFollowTheSharedVariables)
{
    UseDatabase(makeAdventure());
    // Must be set before OpenTable, which reads it when no order is passed. Keys run from 1 to 4,
    // so descending order puts 4 first.
    databaseState().TablesOrder = u"tablekey desc"_s;
    OpenTable(12, u"*"_s);
    EXPECT_EQ(TableSlots(12).OrderPart, u" order by tablekey desc"_s);
    EXPECT_EQ(SlotRecordset(12).intValue(u"TableKey"_s), 4);
    // Text compares and sorts without regard to case.
    OpenTable(12, u"*"_s, u"tablenum=1"_s, u"fieldname"_s);
    QStringList names;
    for (Recordset &rs = SlotRecordset(12); !rs.eof(); rs.moveNext())
        names << rs.text(u"FieldName"_s);
    EXPECT_EQ(names, (QStringList{u"Alpha"_s, u"LocDesc"_s, u"locnum"_s}));
    // Only key 1 has tablenum 30, so an exact-case comparison with the stored EngVersion would
    // give 0 rows.
    OpenTable(12, u"*"_s, u"tablenum=30 and fieldname='engversion'"_s);
    EXPECT_EQ(SlotRecordset(12).RecordCount(), 1);
}

TEST(OpenTable, BoundValuesTravelUnchanged)
{
    UseDatabase(CreateTestDatabase(tempPath(u"Words.tqx"_s),
        {{u"vocabulary"_s, {SmallInt(u"VocNum"_s), Text(u"Word"_s, 30)},
          {{10, u"O'BRIEN"_s}, {11, u"50%"_s}, {12, u"500"_s}, {13, u"OBRIEN"_s}}}}));
    // Taken as a pattern, 50% would also match 500 and give two rows; a dropped quote would find
    // OBRIEN instead.
    for (const QString &word : {u"O'BRIEN"_s, u"50%"_s}) {
        OpenTable(8, u"*"_s, u"word = ?"_s, u"vocnum"_s, {word});
        ASSERT_EQ(SlotRecordset(8).RecordCount(), 1) << word.toStdString();
        EXPECT_EQ(SlotRecordset(8).text(u"word"_s), word);
    }
    // Pasted between quotes, this text would make the condition true for all four rows; bound, it
    // is one string that no word equals.
    OpenTable(8, u"*"_s, u"word = ?"_s, u"vocnum"_s, {u"x' or '1'='1"_s});
    EXPECT_EQ(SlotRecordset(8).RecordCount(), 0);
}

TEST(FillTableSlots, CopiesTheCatalogue)
{
    UseDatabase(makeAdventure());
    FillTableSlots();
    // Two rows have dbnum 6; the slot ends up with the one of lower dbtreesort, 60, though it is
    // stored second.
    EXPECT_EQ(TableSlots(6).TreeCaption, u"Process 0"_s);
    EXPECT_EQ(TableSlots(6).TreeOrder, 60);
    EXPECT_EQ(TableSlots(16).TreeCaption, u"Process 0"_s);
    EXPECT_EQ(TableSlots(21).TableName, u"Locations"_s);
    EXPECT_EQ(TableSlots(19).TreeCaption, u"Dictionary"_s);
    // The catalogue row for 3 says Beeps in both columns, so these two values are not taken from
    // it.
    EXPECT_EQ(TableSlots(3).TableName, u"Sounds"_s);
    EXPECT_EQ(TableSlots(3).TreeCaption, u"Tones used in Beep"_s);
}

TEST(CloseDatabase, DiscardsPendingEditsAndKeepsDetachedCopies)
{
    UseDatabase(makeAdventure());
    OpenTable(2, u"*"_s);
    Recordset &rs = SlotRecordset(2);
    rs.setValue(u"MsgText"_s, u"changed"_s);
    // Taken while the edit is pending, yet the copy shows the stored "one" below.
    auto copy = rs.detachedCopy();
    CloseDatabase();
    EXPECT_FALSE(SlotRecordsetPtr(2)->isOpen());
    EXPECT_EQ(copy->RecordCount(), 2);
    EXPECT_EQ(copy->text(u"MsgText"_s), u"one"_s);
    copy->setValue(u"MsgText"_s, u"in memory"_s);
    copy->update();
    EXPECT_EQ(copy->text(u"MsgText"_s), u"in memory"_s);

    // The path outlives the close, so OpenTable works without another UseDatabase. Reading "one"
    // shows that neither the dropped edit nor the copy's update reached the file.
    OpenTable(2, u"*"_s);
    EXPECT_EQ(SlotRecordset(2).text(u"MsgText"_s), u"one"_s);

    // With no database named, nothing happens.
    databaseState().DatabasePath.clear();
    bool called = false;
    databaseState().BeforeClose = [&] { called = true; };
    CloseDatabase();
    EXPECT_FALSE(called);
}

} // namespace
