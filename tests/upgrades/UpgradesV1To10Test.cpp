// Upgrades 1 to 10 on databases that lack them.

#include "UpgradeTestBase.h"
#include "TestDatabase.h"
#include "upgrades/UpgradesV1To10.h"

#include <QFile>
#include <QHash>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::core;
using namespace orvix::test;

namespace {

// Runs upgrades 1 to 10 on databases that have had some of them taken out, and checks the change
// list, the data and the rows added to the dictionary table Tables. A test builds its database
// with fixture, or with CreateCurrentDatabase and RemoveUpgrades, alters the closed file through
// change, and then lets runFirstLink re-key and upgrade it. The checks afterwards read through the
// adventure connection. Tests of a failing upgrade go through open instead, and compare a dump of
// the closed database from before with one from after.
class FirstLink : public UpgradeTest
{
protected:
    // Runs only the first link on the database, as the chain does after the re-key.
    upgrades::LinkResult runFirstLink(const QString &path)
    {
        // UpgradeV1To10 takes no argument, so the path has to be in the shared state, and the file
        // re-keyed, before it is called.
        databaseState().DatabasePath = path;
        ReKeyDatabase(path);
        return upgrades::UpgradeV1To10();
    }

    // Runs statements on the closed database at `path`.
    static void change(const QString &path, const QStringList &statements)
    {
        // The connection is local to this call, so it is gone before a test goes on to run the
        // link on the same file.
        Connection c;
        OpenOwn(c, path);
        for (const QString &sql : statements)
            c.execute(sql);
    }

    // Gives the first column of each row. Null becomes "<null>", so that a test can tell a field
    // that was never filled from one holding an empty text.
    static QStringList column(const QString &sql, const QVariantList &params = {})
    {
        QStringList values;
        for (const auto &row : AdventureConnection().query(sql, params).rows)
            values << (row.at(0).isNull() ? u"<null>"_s : row.at(0).toString());
        return values;
    }

    // Keeps the order the connection reports, so a comparison with a fixed list checks the
    // position of the columns as well as their names.
    static QStringList columnNames(const QString &table)
    {
        QStringList names;
        for (const ColumnInfo &c : AdventureConnection().columns(table))
            names << c.name;
        return names;
    }

    // The definitions file with one text replaced.
    static void editDefinitions(const QByteArray &from, const QByteArray &to)
    {
        // A failed ASSERT leaves only this helper: the test is marked as failed but carries on.
        // Checking that the old text is there keeps an edit that matches nothing from passing
        // unnoticed.
        QFile file(coreState().DefinitionsPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        file.close();
        ASSERT_TRUE(text.contains(from));
        text.replace(from, to);
        writeFile(coreState().DefinitionsPath, text);
    }
};

// The second Adventure row shows which rows are filled: the first gets empty texts in the new
// columns, while the added one keeps Null.
TEST_F(FirstLink, Upgrades1And4GiveTheFirstAdventureRowEmptyTexts)
{
    const QString path = fixture({1, 4});
    change(path, {u"INSERT INTO Adventure (AdvName) VALUES ('Second')"_s});
    // Read before the upgrade, so that dictionaryRowsAfter returns just the new rows. With a
    // highest key of 200 they must be 201, 202 and 203.
    const int highest = [&] {
        Connection c;
        OpenOwn(c, path);
        return c.scalar(u"SELECT max(TableKey) FROM Tables"_s).toInt();
    }();

    const upgrades::LinkResult result = runFirstLink(path);

    // One run covers both missing upgrades, in number order, with each line of the list closed by
    // CR LF.
    EXPECT_EQ(result.changeList,
              u"1 - Add of AdvDesc & AdvPicLoc to Adventure\r\n4 - Add of AdvContactInfo to Adventure\r\n"_s);
    EXPECT_EQ(column(u"SELECT AdvDesc FROM Adventure ORDER BY rowid"_s), (QStringList{u""_s, u"<null>"_s}));
    EXPECT_EQ(column(u"SELECT AdvPicLoc FROM Adventure ORDER BY rowid"_s), (QStringList{u""_s, u"<null>"_s}));
    EXPECT_EQ(column(u"SELECT AdvContactInfo FROM Adventure ORDER BY rowid"_s),
              (QStringList{u""_s, u"<null>"_s}));
    EXPECT_EQ(dictionaryRowsAfter(highest),
              (QStringList{QString::number(highest + 1) + u" 5 AdvDesc adlongvarwchar 0"_s,
                           QString::number(highest + 2) + u" 5 AdvPicLoc advarwchar 0"_s,
                           QString::number(highest + 3) + u" 5 AdvContactInfo adlongvarwchar 0"_s}));
}

// With no row to fill, the column and its dictionary row must still be added, or the upgrade would
// look missing at the next open.
TEST_F(FirstLink, AnAdventureTableWithoutRowsStillGetsTheColumns)
{
    const QString path = fixture({4});
    change(path, {u"DELETE FROM Adventure"_s});
    EXPECT_EQ(runFirstLink(path).highest, 4);
    EXPECT_TRUE(hasColumn(u"Adventure"_s, u"AdvContactInfo"_s));
    EXPECT_EQ(count(u"SELECT count(*) FROM Tables WHERE TableNum = 5 AND FieldName = 'AdvContactInfo'"_s), 1);
}

// Only upgrade 2 is taken out, yet 3 is reported as well: without the Package table there is no
// PkgPackage column either.
TEST_F(FirstLink, Upgrades2And3MakeAnEmptyPackageTable)
{
    const QString path = fixture({2});
    const int highest = [&] {
        Connection c;
        OpenOwn(c, path);
        return c.scalar(u"SELECT max(TableKey) FROM Tables"_s).toInt();
    }();

    const upgrades::LinkResult result = runFirstLink(path);

    EXPECT_EQ(result.changeList, u"2 - Add of Package Table\r\n3 - Add of PkgPackage to Package\r\n"_s);
    EXPECT_EQ(columnNames(u"Package"_s),
              (QStringList{u"PkgInclude"_s, u"PkgType"_s, u"PkgName"_s, u"PkgPackage"_s}));
    EXPECT_EQ(count(u"SELECT count(*) FROM Package"_s), 0);
    EXPECT_EQ(dictionaryRowsAfter(highest),
              (QStringList{QString::number(highest + 1) + u" 14 PkgInclude advarwchar 1"_s,
                           QString::number(highest + 2) + u" 14 PkgType advarwchar 7"_s,
                           QString::number(highest + 3) + u" 14 PkgName adlongvarwchar 0"_s,
                           QString::number(highest + 4) + u" 14 PkgPackage advarwchar 12"_s}));
}

// Rows that were in the table before upgrade 3 must survive it, with an empty text as their
// package.
TEST_F(FirstLink, Upgrade3PutsExistingPackageRowsInNoPackage)
{
    const QString path = CreateCurrentDatabase();
    change(path, {u"INSERT INTO Package (PkgInclude, PkgType, PkgName, PkgPackage) VALUES ('X', 'DB', 'a.tqx', 'Main')"_s,
                  u"INSERT INTO Package (PkgInclude, PkgType, PkgName, PkgPackage) VALUES ('', 'File', 'b.txt', 'Main')"_s});
    // Taking out upgrade 3 loses the 'Main' stored above, so the upgrade has nothing to restore it
    // from.
    RemoveUpgrades(path, {3});

    EXPECT_EQ(runFirstLink(path).changeList, u"3 - Add of PkgPackage to Package\r\n"_s);

    // In SQL a Null operand makes the whole concatenation Null. The trailing slash with nothing
    // after it therefore proves that PkgPackage is an empty text; a Null would show as "<null>".
    EXPECT_EQ(column(u"SELECT PkgInclude || '/' || PkgType || '/' || PkgName || '/' || PkgPackage FROM Package "
                     "ORDER BY rowid"_s),
              (QStringList{u"X/DB/a.tqx/"_s, u"/File/b.txt/"_s}));
}

TEST_F(FirstLink, Upgrade5DescribesEveryProcessTableUpToTheHighest)
{
    const QString path = fixture({5});
    // The highest number goes into the first row and a lower one into the last. Taking the last
    // row for the highest would stop the descriptions at 3 instead of 7.
    change(path, {u"UPDATE ProcessTables SET estype = 7 WHERE rowid = (SELECT min(rowid) FROM ProcessTables)"_s,
                  u"UPDATE ProcessTables SET estype = 3 WHERE rowid = (SELECT max(rowid) FROM ProcessTables)"_s});

    runFirstLink(path);

    // Numbers 0 to 2 have fixed texts; from 3 up to the highest table, 7, each number gets a
    // single space.
    EXPECT_EQ(column(u"SELECT PMsgNum || ':' || PMsgMsg FROM ProcDesc ORDER BY rowid"_s),
              (QStringList{u"0:THE PROCESS TABLE"_s, u"1:Done after a DESC"_s, u"2:The computer does its thing."_s,
                           u"3: "_s, u"4: "_s, u"5: "_s, u"6: "_s, u"7: "_s}));
    EXPECT_EQ(column(u"SELECT FieldName || ' ' || FieldType FROM Tables WHERE TableNum = 15 ORDER BY TableKey"_s),
              (QStringList{u"PMsgNum adsmallint"_s, u"PMsgMsg advarwchar"_s}));
}

TEST_F(FirstLink, Upgrade5WithoutHigherProcessTablesWritesTheThreeFixedRows)
{
    const QString path = fixture({5});
    // No process table is above 2 after this, so nothing is left to describe beyond the fixed rows
    // 0, 1 and 2.
    change(path, {u"UPDATE ProcessTables SET estype = 1 WHERE estype > 2"_s});
    runFirstLink(path);
    EXPECT_EQ(count(u"SELECT count(*) FROM ProcDesc"_s), 3);
}

TEST_F(FirstLink, Upgrade6ReloadsTheCatalogueFromTheDefinitionsFile)
{
    const QString path = CreateCurrentDatabase();
    // Joins nine columns into one text per row, so one comparison covers the whole catalogue. A
    // Null in any of them would turn its row into "<null>".
    const QString catalogue = u"SELECT dbnum || '|' || DBName || '|' || dbtreename || '|' || dbtreeiconkey || '|' "
                              "|| dbtreesort || '|' || dbtreeparent || '|' || dbtreekey || '|' || dbtreeiconname "
                              "|| '|' || TableType FROM DataBases ORDER BY rowid"_s;
    // The expected rows come from the untouched current database, read before the catalogue is
    // damaged below.
    UseDatabase(path);
    const QStringList expected = column(catalogue);
    CloseDatabase();
    // Leaving only row 1 is enough for upgrade 6 to count as missing. The changed name shows that
    // the remaining row is replaced too, and not just the deleted ones added.
    change(path, {u"DELETE FROM DataBases WHERE dbnum <> 1"_s, u"UPDATE DataBases SET DBName = 'Old'"_s});

    EXPECT_EQ(runFirstLink(path).changeList,
              u"6 - Recreate of DataBases Table with different variables \r\n"_s);
    EXPECT_EQ(column(catalogue), expected);
    EXPECT_EQ(coreState().DefDelimiter, u"|"_s);
}

// A catalogue section that is missing, or whose table number is out of range or not a number, must
// stop the open and leave the database as it was.
TEST_F(FirstLink, Upgrade6WithABadSectionLeavesTheCatalogueAsItWas)
{
    struct Case
    {
        QByteArray from;
        QByteArray to;
    };
    const Case cases[] = {
        {"::ORVDATABASE\r\n", "::ORVDATABASES\r\n"},              // no section
        {"::ORVDATABASE\r\n/5\r\n", "::ORVDATABASE\r\n/50\r\n"}, // no such table slot
        {"::ORVDATABASE\r\n/5\r\n", "::ORVDATABASE\r\nfive\r\n"},
    };
    // Latin-1 maps each byte to one character and back, so the file can be written again byte for
    // byte.
    const QString original = QString::fromLatin1(FileBytes(coreState().DefinitionsPath));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.to.toStdString());
        // Each case needs the unedited file. After the first case the header reads
        // "::ORVDATABASES", and the text the second case looks for would not be found.
        writeFile(coreState().DefinitionsPath, original.toLatin1());
        const QString path = fixture({6}, u"Catalogue.tqx"_s);
        editDefinitions(c.from, c.to);
        // Taken after the fixture is built and before the open, so any difference later can only
        // come from the failed upgrade.
        const QString before = DumpDatabase(path);
        try {
            open(path);
            ADD_FAILURE() << "the open went through";
        } catch (const OrvixError &e) {
            EXPECT_TRUE(e.message().contains(u"6 - Recreate of DataBases"_s)) << e.message().toStdString();
        }
        CloseDatabase();
        EXPECT_EQ(DumpDatabase(path), before);
        QFile::remove(path);
    }
}

// Takes the numeric forms of a current database as the expected values, removes the column and
// lets upgrade 7 work them out again.
TEST_F(FirstLink, Upgrade7FillsTheNumericFormsWithTheOpenedAdventuresWordLength)
{
    const QString path = CreateCurrentDatabase();
    QHash<qint64, QString> expected;
    {
        Connection c;
        OpenOwn(c, path);
        for (const auto &row : c.query(u"SELECT rowid, NumericCondActs FROM ProcessTables"_s).rows)
            expected.insert(row.at(0).toLongLong(), row.at(1).toString());
        // A Null condact text counts as an empty one.
        c.execute(u"UPDATE ProcessTables SET CondActs = NULL, NumericCondActs = '' "
                  "WHERE rowid = (SELECT min(rowid) FROM ProcessTables)"_s);
        // Replaces the value read above for the first row, whose condacts were just set to Null. A
        // null QString compares equal to an empty one, so either form passes.
        expected[c.scalar(u"SELECT min(rowid) FROM ProcessTables"_s).toLongLong()] = QString();
    }
    // Without this check an empty ProcessTables would let the loop below pass without comparing
    // anything.
    ASSERT_GT(expected.size(), 5);
    RemoveUpgrades(path, {7});
    // A type left in the shared state must neither disturb the forms compared below nor be changed
    // by the link.
    coreState().AdventureType = u"Brenn"_s; // the adventure open before this one

    EXPECT_EQ(runFirstLink(path).changeList, u"7 - Add of NumericCondActs to ProcessTables\r\n"_s);

    EXPECT_EQ(coreState().AdventureType, u"Brenn"_s);
    for (const auto &row : AdventureConnection().query(u"SELECT rowid, NumericCondActs FROM ProcessTables"_s).rows)
        EXPECT_EQ(row.at(1).toString(), expected.value(row.at(0).toLongLong())) << row.at(0).toLongLong();
    EXPECT_EQ(count(u"SELECT count(*) FROM Tables WHERE TableNum = 6 AND FieldName = 'NumericCondActs' "
                    "AND FieldType = 'advarwchar' AND FieldSize = 0"_s),
              1);

    // The entry without condacts is no reason to run upgrade 8 at the next open.
    CloseDatabase();
    // Cleared so that the check two lines on sees only what the second run announces.
    windows().updatingTexts.clear();
    EXPECT_TRUE(runFirstLink(path).upToDate());
    EXPECT_TRUE(windows().updatingTexts.isEmpty());
}

TEST_F(FirstLink, Upgrade7WithAnUnknownCondactFailsAndChangesNothing)
{
    const QString path = CreateCurrentDatabase();
    // The unknown condact is in the row with the highest rowid, so forms already worked out for
    // other rows must not stay in the database either.
    change(path, {u"UPDATE ProcessTables SET CondActs = 'NOSUCHACT 5' WHERE rowid = (SELECT max(rowid) FROM ProcessTables)"_s});
    RemoveUpgrades(path, {7});
    const QString before = DumpDatabase(path);
    try {
        open(path);
        ADD_FAILURE() << "the open went through";
    } catch (const OrvixError &e) {
        // The message has to name the condact and mention the entry, so that the user can find the
        // text to correct.
        EXPECT_TRUE(e.message().contains(u"NOSUCHACT"_s)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(u"entry"_s)) << e.message().toStdString();
    }
    CloseDatabase();
    EXPECT_EQ(DumpDatabase(path), before);
}

TEST_F(FirstLink, Upgrade8RecomputesEmptiedNumericForms)
{
    const QString path = CreateCurrentDatabase();
    QString expected;
    {
        Connection c;
        OpenOwn(c, path);
        // The first entry that has condacts is the sample, because one without them has an empty
        // form whether or not it was recomputed.
        expected = c.scalar(u"SELECT NumericCondActs FROM ProcessTables WHERE rowid = "
                            "(SELECT min(rowid) FROM ProcessTables WHERE CondActs <> '')"_s)
                       .toString();
    }
    ASSERT_FALSE(expected.isEmpty());
    RemoveUpgrades(path, {8});

    EXPECT_EQ(runFirstLink(path).changeList, u"8 - Correction of NumericCondActs\r\n"_s);
    EXPECT_EQ(scalar(u"SELECT NumericCondActs FROM ProcessTables WHERE rowid = "
                     "(SELECT min(rowid) FROM ProcessTables WHERE CondActs <> '')"_s)
                  .toString(),
              expected);
    // No entry with condacts may be left without its form. A Null CondActs is not counted, as
    // comparing Null with '' is not true in SQL.
    EXPECT_EQ(count(u"SELECT count(*) FROM ProcessTables WHERE NumericCondActs = '' AND CondActs <> ''"_s), 0);
}

TEST_F(FirstLink, Upgrade9GivesEveryLocationAnEmptyShortDescription)
{
    const QString path = fixture({9});
    runFirstLink(path);
    // Makes sure there are locations at all, since the count of wrong ones on the next line would
    // also be 0 for an empty table.
    EXPECT_GT(count(u"SELECT count(*) FROM Locations"_s), 0);
    EXPECT_EQ(count(u"SELECT count(*) FROM Locations WHERE LocShortDesc IS NULL OR LocShortDesc <> ''"_s), 0);
    EXPECT_EQ(count(u"SELECT count(*) FROM Tables WHERE TableNum = 1 AND FieldName = 'LocShortDesc'"_s), 1);

    // The second database has no locations, which shows that the column and its dictionary row do
    // not depend on there being data.
    const QString empty = fixture({9}, u"Empty.tqx"_s);
    change(empty, {u"DELETE FROM Locations"_s});
    runFirstLink(empty);
    EXPECT_TRUE(hasColumn(u"Locations"_s, u"LocShortDesc"_s));
    EXPECT_EQ(count(u"SELECT count(*) FROM Tables WHERE TableNum = 1 AND FieldName = 'LocShortDesc'"_s), 1);
}

TEST_F(FirstLink, Upgrade10RegistersTheDictionarysOwnColumns)
{
    const QString path = fixture({10});
    {
        Connection c;
        OpenOwn(c, path);
        // A column a later upgrade adds: its row would make that upgrade look present.
        DropColumns(c, u"Tables"_s, {u"AllowChgSort"_s});
    }
    // Counted before the upgrade, to separate the rows that were there from those that upgrade 10
    // adds.
    const int oldRows = [&] {
        Connection c;
        OpenOwn(c, path);
        return c.scalar(u"SELECT count(*) FROM Tables"_s).toInt();
    }();

    EXPECT_EQ(runFirstLink(path).changeList, u"10 - Add of Search to Tables\r\n"_s);

    // Read after the upgrade, so it includes Search itself. The dictionary must describe just the
    // columns the table has now, which is why the dropped AllowChgSort must have no row.
    const int columns = int(AdventureConnection().columns(u"Tables"_s).size());
    EXPECT_EQ(count(u"SELECT count(*) FROM Tables WHERE TableNum = 12"_s), columns);
    EXPECT_EQ(count(u"SELECT count(*) FROM Tables WHERE TableNum = 12 AND FieldName = 'AllowChgSort'"_s), 0);
    EXPECT_EQ(count(u"SELECT count(*) FROM Tables WHERE TableNum = 12 AND Search = 'N' AND TableName = 'Tables'"_s),
              columns);
    // Rows from before the upgrade keep Null in Search; only the new ones for table 12 get 'N'.
    EXPECT_EQ(count(u"SELECT count(*) FROM Tables WHERE Search IS NULL"_s), oldRows);
    EXPECT_EQ(scalar(u"SELECT FieldType || ' ' || FieldSize FROM Tables WHERE TableNum = 12 AND FieldName = 'TableName'"_s)
                  .toString(),
              u"advarwchar 30"_s);
    // The keys follow on, one per row.
    EXPECT_EQ(count(u"SELECT max(TableKey) - min(TableKey) + 1 FROM Tables WHERE TableNum = 12"_s), columns);
}

// Takes out the whole link and uses open, so the upgrades build on each other's results within one
// run.
TEST_F(FirstLink, EveryUpgradeTakenOutComesBackInOneOpen)
{
    const QString path = fixture({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    open(path);
    ASSERT_FALSE(windows().updatingTexts.isEmpty());
    EXPECT_EQ(windows().updatingTexts.front(), u"Updating Database to Level V10"_s);
    // Each condition looks for a dictionary row that belongs to one of the upgrades, so a failure
    // message shows which one did not come back.
    for (const char16_t *where : {u"tablenum=5 and fieldname='AdvDesc'", u"tablenum=14 and fieldname='PkgPackage'",
                                  u"tablenum=5 and fieldname='AdvContactInfo'", u"tablenum=15",
                                  u"tablenum=6 and fieldname='NumericCondActs'",
                                  u"tablenum=1 and fieldname='LocShortDesc'", u"tablenum=12 and fieldname='Search'"})
        EXPECT_EQ(count(u"SELECT count(*) FROM Tables WHERE "_s + QString::fromUtf16(where)) > 0, true)
            << QString::fromUtf16(where).toStdString();
    // Upgrade 6 leaves its mark in the catalogue and not in the dictionary, so it is checked
    // separately.
    EXPECT_EQ(count(u"SELECT count(*) FROM DataBases WHERE dbnum = 15"_s), 1);
    CloseDatabase();
    windows().updatingTexts.clear();
    open(path);
    EXPECT_TRUE(windows().updatingTexts.isEmpty()) << windows().updatingTexts.join(u", "_s).toStdString();
}

} // namespace
