/*
 * Checks the text export that appends sections of an adventure's tables to a file, the append
 * underneath it, and the report of last record keys. makeFixture writes a small database, makes it
 * the current adventure and fills the shared table slots; the export and report calls are handed
 * no connection, so their tests run it first. exportTo then builds a section from a request, turns
 * it into bytes and appends them, and the file is compared with a golden file or with text spelled
 * out here. The two append failure tests need no database: they run the append in a child process
 * under a file size limit or folder permissions, and bring the outcome back as a list of findings
 * that is empty on success.
 */
#include "FileLimit.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "core/FileReplace.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "ide/BatchExport.h"
#include "ide/ToolCommands.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;
using orvix::ide::TqbExportRequest;

namespace {

// The one-character string that stands for a line break inside stored text. It is the character
// the fixture's UPDATE spells as char(338), so the two must stay the same.
const QString M = QString(QChar(core::StoredNewlineMark));

// A file that cannot be opened gives the same empty result as an empty one, so a caller that needs
// the file to exist has to check for that itself.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Dictionary row: key, table, table name, field, export (key field), kind, name.
QVariantList dict(int key, int table, const QString &tableName, const QString &field, int exp, int kind,
                  const QString &alt)
{
    // The values go in by position and must keep the order of the columns declared for the Tables
    // table in makeFixture.
    return {key, table, tableName, field, exp, kind, alt};
}

// A small adventure whose dictionary gives every export kind; the rows are
// listed out of kind order, and two kind-2 fields of Locations come by key,
// not by name.
QString makeFixture()
{
    // About 130 characters without a newline mark, so the golden comparison also fixes how a long
    // unbroken text is written.
    const QString para = u"The walls are lined with shelves of old books and the air smells of dust, "
                         u"leather and a little candle smoke from the night before."_s;
    const QString draw = u"PAPER 7 INK 0 PLOT 10 10 LINE 20 20 LINE 30 0 FILL 12 12 PLOT 100 100 "
                         u"LINE 50 50 LINE 0 30 SHADE 40 40 8"_s;
    // Rows are also stored out of number order (location 1 before 0, picture 2 before 1), and
    // location 0 has nulls where location 1 has text, which keeps null and empty values both in
    // play. By key, pickey (2) comes before numexits (3), while by name it would be the other way
    // round. The fields secret and future, of kinds 0 and 7, hold x and y, so a change in whether
    // they are exported shows in the output. The accented letter and the euro sign exercise the
    // step from text to bytes.
    const std::vector<TestTable> tables = {
        {u"Tables"_s,
         {SmallInt(u"TableKey"_s), SmallInt(u"TableNum"_s), Text(u"TableName"_s), Text(u"FieldName"_s),
          TinyInt(u"Export"_s), TinyInt(u"TqbExp"_s), Text(u"AltName"_s)},
         {dict(6, 1, u"Locations"_s, u"exits"_s, 0, 4, u"Exits"_s),
          dict(1, 1, u"Locations"_s, u"locnum"_s, 1, 1, u"Location"_s),
          dict(5, 1, u"Locations"_s, u"locshortdesc"_s, 0, 3, u"ShortDescription"_s),
          dict(3, 1, u"Locations"_s, u"numexits"_s, 0, 2, u"NumExits"_s),
          dict(2, 1, u"Locations"_s, u"pickey"_s, 0, 2, u"PictureKey"_s),
          dict(4, 1, u"Locations"_s, u"locdesc"_s, 0, 3, u"Description"_s),
          dict(7, 1, u"Locations"_s, u"secret"_s, 0, 0, u"Secret"_s),
          dict(8, 1, u"Locations"_s, u"future"_s, 0, 7, u"Future"_s),
          dict(10, 6, u"ProcessTables"_s, u"canum"_s, 1, 1, u"Entry"_s),
          dict(11, 6, u"ProcessTables"_s, u"estype"_s, 0, 1, u"Process"_s),
          dict(12, 6, u"ProcessTables"_s, u"condacts"_s, 0, 5, u"CondActs"_s),
          dict(20, 34, u"Pictures"_s, u"locnum"_s, 1, 1, u"Location"_s),
          dict(21, 34, u"Pictures"_s, u"drawstring"_s, 0, 6, u"DrawString"_s),
          dict(30, 8, u"Vocabulary"_s, u"vocnum"_s, 0, 1, u"Number"_s),
          dict(31, 8, u"Vocabulary"_s, u"word"_s, 0, 2, u"Word"_s),
          dict(32, 8, u"Vocabulary"_s, u"vocindex"_s, 1, 0, u""_s),
          dict(40, 9, u"Flags"_s, u"flgnum"_s, 1, 1, u"Flag"_s),
          dict(41, 9, u"Flags"_s, u"flgtype"_s, 0, 2, u"Type"_s),
          dict(50, 15, u"ProcDesc"_s, u"pmsgnum"_s, 1, 1, u"Process"_s),
          dict(51, 15, u"ProcDesc"_s, u"pmsg"_s, 0, 3, u"Description"_s),
          dict(60, 5, u"Adventure"_s, u"advname"_s, 0, 2, u"Name"_s),
          dict(70, 2, u"Messages"_s, u"msgnum"_s, 1, 1, u"Message"_s)}},
        {u"Locations"_s,
         {SmallInt(u"locnum"_s), Text(u"pickey"_s), SmallInt(u"numexits"_s), Memo(u"locdesc"_s),
          Memo(u"locshortdesc"_s), Memo(u"exits"_s), Text(u"secret"_s), Text(u"future"_s)},
         {{1, u""_s, 10, u"A small caf\u00e9 \u20ac5."_s + M + para, u""_s, u""_s, u"x"_s, u"y"_s},
          {0, QVariant(), 0, QVariant(), u"Hall"_s, u""_s, u"x"_s, u"y"_s}}},
        {u"ProcessTables"_s,
         {SmallInt(u"estype"_s), SmallInt(u"w1num"_s), SmallInt(u"w2num"_s), SmallInt(u"canum"_s),
          Memo(u"condacts"_s)},
         {{0, 1, 1, 1, u"DONE"_s},     {3, 2, 1, 2, u"AT 5 MESSAGE 3 DONE"_s}, {3, 1, 1, 3, u"OK"_s},
          {4, 1, 1, 4, u"DESC"_s},     {5, 1, 1, 5, u"END"_s},                 {6, 1, 1, 6, u"SAVE"_s},
          {7, 1, 1, 7, u"LOAD"_s}}},
        {u"Pictures"_s, {SmallInt(u"locnum"_s), Memo(u"drawstring"_s)}, {{2, draw}, {1, u""_s}}},
        {u"Vocabulary"_s,
         {SmallInt(u"vocindex"_s), SmallInt(u"vocnum"_s), Text(u"word"_s), Text(u"voctype"_s),
          SmallInt(u"voctypen"_s)},
         {{1, 2, u"NORTH"_s, u"Verb"_s, 0}, {2, 3, u"TAKE"_s, u"Verb"_s, 0}, {3, 7, u"DROP"_s, u"Verb"_s, 0},
          {4, 1, u"*"_s, u"Reserved"_s, 7}, {5, 5, u"LAMP"_s, u"Noun"_s, 2}}},
        {u"Flags"_s, {SmallInt(u"flgnum"_s), Text(u"flgtype"_s)},
         {{0, u"System"_s}, {64, u"User"_s}, {65, u"user"_s}}},
        {u"ProcDesc"_s, {SmallInt(u"pmsgnum"_s), Memo(u"pmsg"_s)},
         {{1, u"Status"_s}, {3, u"Third"_s}, {4, u""_s}}},
        {u"Adventure"_s, {Text(u"advname"_s)}, {{u"Golden Test"_s}}},
        {u"Messages"_s, {SmallInt(u"msgnum"_s)}, {}},
    };
    // The database has to be made current before the UPDATE, which goes through the adventure
    // connection.
    const QString path = CreateTestDatabase(tempPath(u"Export.tqx"_s), tables);
    UseDatabase(path);
    // A key and exits holding the mark, as a file an older program wrote
    // may: the program stores it there no more (a value it binds passes the
    // letter rule), so the values are spelled out in the statement.
    core::AdventureConnection().execute(
        u"UPDATE Locations SET pickey = 'pic' || char(338) || 'one', exits = 'NORTH 2 SOUTH 3 EAST 4 WEST 5 UP 6 "
        u"DOWN 7 NORTHEAST 8 NORTHWEST 9 SOUTHEAST 10' || char(338) || 'SOUTHWEST 11' WHERE locnum = 1"_s);
    // The slot numbers repeat the table numbers of the dictionary rows above, and a request names
    // its table by them. A table added to the fixture needs the same number in both places. Slot
    // 12 is the dictionary itself, which has no rows describing it.
    const std::pair<int, const char16_t *> names[] = {{1, u"Locations"},     {2, u"Messages"},  {5, u"Adventure"},
                                                     {6, u"ProcessTables"}, {8, u"Vocabulary"}, {9, u"Flags"},
                                                     {12, u"Tables"},       {15, u"ProcDesc"}, {34, u"Pictures"}};
    for (const auto &[slot, name] : names)
        core::TableSlots(slot).TableName = QString::fromUtf16(name);
    return path;
}

// The table and condition are pasted into the statement unbound, so pass fixed text only, with
// quotes where SQL wants them, and a condition that matches a single row.
qint64 rowIdOf(const QString &table, const QString &where)
{
    return core::AdventureConnection()
        .scalar(u"SELECT rowid FROM "_s + table + u" WHERE "_s + where)
        .toLongLong();
}

// Sections pile up in the file over repeated calls, so the order of calls is part of the expected
// result. A failed assertion here leaves only this helper; the calling test goes on and fails at
// the end.
void exportTo(const QString &file, const TqbExportRequest &request)
{
    QString error;
    ASSERT_TRUE(core::AppendToFile(file, ide::TqbBytes(ide::BuildTqbSection(request)), &error))
        << error.toStdString();
}

TEST(BatchExport, EveryKindMatchesTheGoldenFileByteForByte)
{
    makeFixture();
    const QString file = tempPath(u"out.tqb"_s);
    exportTo(file, {1, 0, u"All"_s, {}, {}});
    // The fixture holds processes 0 and 3 to 7; this list names 3, 4, 5 and 7, leaving 0 and 6
    // unlisted.
    exportTo(file, {6, 3, u"All"_s, {}, {3, 4, 5, 7}});
    exportTo(file, {34, 0, u"All"_s, {}, {}});
    exportTo(file, {8, 0, u"All"_s, {}, {}});
    exportTo(file, {9, 0, u"All"_s, {}, {}});
    exportTo(file, {15, 0, u"All"_s, {}, {}});
    exportTo(file, {5, 0, u"Current"_s, {}, {}});
    const QByteArray golden = fileBytes(dataPath(u"kinds.tqb"_s));
    // Stops here when the golden file is missing, as fileBytes would hand back empty bytes without
    // saying so.
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(fileBytes(file), golden);
}

TEST(BatchExport, CurrentAndSelectedWriteTheRowsNamedByRowId)
{
    makeFixture();
    const QString file = tempPath(u"rows.tqb"_s);
    // Seen on the view of processes 3 and above while process 3 is shown:
    // the entries of 7 and 4 in the order they were selected.
    const qint64 seven = rowIdOf(u"ProcessTables"_s, u"estype = 7"_s);
    const qint64 four = rowIdOf(u"ProcessTables"_s, u"estype = 4"_s);
    // Neither row belongs to process 3, yet both are expected below, 7 before 4: the row ids
    // decide, not the process shown.
    exportTo(file, {6, 3, u"Selected"_s, {seven, four}, {}});
    // A reserved word named by id is left out; an empty selection gives an empty section.
    const qint64 reserved = rowIdOf(u"Vocabulary"_s, u"voctypen = 7"_s);
    const qint64 lamp = rowIdOf(u"Vocabulary"_s, u"word = 'LAMP'"_s);
    exportTo(file, {8, 0, u"Selected"_s, {reserved, lamp}, {}});
    exportTo(file, {2, 0, u"Selected"_s, {}, {}});
    // LAMP is written with its number and word but not its vocindex, a field of kind 0.
    EXPECT_EQ(fileBytes(file), QByteArray("/PRO\r\nEntry=7\r\nProcess=7\r\nCondActs=LOAD\r\nENDCONDACTS\r\nENDRECORD\r\n"
                                          "Entry=4\r\nProcess=4\r\nCondActs=DESC\r\nENDCONDACTS\r\nENDRECORD\r\n"
                                          "/END\r\n\r\n"
                                          "/VOC\r\nNumber=5\r\nWord=LAMP\r\nENDRECORD\r\n/END\r\n\r\n"
                                          "/MSG\r\n/END\r\n\r\n"));
}

// A disk that fills while the file is written: said why, the file as it was.
TEST(BatchExport, AnAppendThatFillsTheDiskLeavesTheFileAsItWas)
{
    const QString full = writeFile(tempPath(u"full/old.tqb"_s), QByteArray(1000, 'x'));
    // The old 1000 bytes fit under the limit of 2048, but 1000 + 4096 = 5096 do not, so the write
    // fails partway. The outcome is returned as text because an expectation failing in the child
    // would not reach this process.
    const QStringList findings = InChildWithFileLimit(2048, [&] {
        QString error;
        if (core::AppendToFile(full, QByteArray(4096, 'y'), &error))
            return QStringList{u"appended"_s};
        return error.contains(u"File too large"_s) ? QStringList() : QStringList{u"error: "_s + error};
    });
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
    EXPECT_EQ(fileBytes(full), QByteArray(1000, 'x'));
    // Hidden files are listed too, so a partly written work file left beside the old one would
    // fail the test.
    EXPECT_EQ(QDir(tempPath(u"full"_s)).entryList(QDir::Files | QDir::Hidden), QStringList{u"old.tqb"_s});
}

TEST(BatchExport, AFailedAppendLeavesTheFileAsItWas)
{
    const QString folder = tempPath(u"locked"_s);
    const QString file = writeFile(folder + u"/old.tqb"_s, "/MSG\r\n/END\r\n\r\n");
    // Only the folder loses its write permission. The file keeps its own, so a plain write into it
    // would succeed; the refusal expected here depends on the append needing to write in the
    // folder.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Held to the folder's permissions as an ordinary user is, root too.
    const QStringList findings = InChildHeldToPermissions([&] {
        QString error;
        if (core::AppendToFile(file, "/LOC\r\n", &error))
            return QStringList{u"appended"_s};
        return error.isEmpty() ? QStringList{u"no reason given"_s} : QStringList();
    });
    // Given back before the checks, so the folder can be cleaned up whatever they find.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
    EXPECT_EQ(fileBytes(file), QByteArray("/MSG\r\n/END\r\n\r\n"));
}

TEST(LastRecords, ListsHighestKeysAndFreeNumbers)
{
    makeFixture();
    // Clears process 0 so that the entries inserted next are its only ones. Over all processes
    // canum then runs 0 to 7 and 11, which leaves 8, 9 and 10 as the gap to report.
    core::AdventureConnection().execute(u"DELETE FROM ProcessTables WHERE estype = 0"_s);
    core::AdventureConnection().execute(
        u"INSERT INTO ProcessTables (estype, w1num, w2num, canum, condacts) VALUES (0,1,1,0,''),(0,1,1,1,''),"
        u"(0,1,1,11,'')"_s);
    // A key row naming a table the file lacks is skipped, as is an empty table (Messages).
    core::AdventureConnection().execute(
        u"INSERT INTO Tables VALUES (80, 7, 'Missing', 'smsgnum', 1, 0, ''), (81, 4, 'Objects; DROP', 'x', 1, 0, '')"_s);
    const QString report = ide::LastRecordsReport();
    // Tables come in slot order, so Pictures (34) is last although its dictionary key is 20.
    // Adventure has no key field marked and gets no line. Verbs 2, 3 and 7 leave 4 to 6 free, and
    // the one noun, 5, leaves 2 to 4; number 1, held by the reserved word, is listed under
    // neither. Gaps in Flags (0, 64, 65) and ProcDesc (1, 3, 4) are not reported.
    EXPECT_EQ(report, u"Listing of Last Record Key for Database Tables of Adventure: Golden Test\r\n\r\n"
                      u"Locations: 1\r\n"
                      u"ProcessTables: 11\r\n"
                      u"     Missing canum:8, 9, 10 \r\n"
                      u"Vocabulary: 5\r\n"
                      u"     Last Verb: 7\r\n"
                      u"     Missing Verb: 4, 5, 6 \r\n"
                      u"     Last Noun: 5\r\n"
                      u"     Missing Noun: 2, 3, 4 \r\n"
                      u"Flags: 65\r\n"
                      u"ProcDesc: 4\r\n"
                      u"Pictures: 2\r\n"_s);
}

} // namespace
