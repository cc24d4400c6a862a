// Upgrades 11 to 20 on databases that lack them, and the table rebuild.

#include "UpgradeTestBase.h"
#include "TestDatabase.h"
#include "core/Palette.h"
#include "repair/CorrectDatabase.h"
#include "upgrades/UpgradesV1To10.h"
#include "upgrades/UpgradesV11To20.h"
#include "upgrades/UpgradesV21To31.h"
#include "upgrades/UpgradesV32To44.h"
#include "upgrades/UpgradesV45To50.h"

#include <QDir>
#include <QFile>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::core;
using namespace orvix::test;

namespace {

// Takes databases that lack some of the upgrades 11 to 20, brings them forward and compares the
// change list, the columns, the rows of the Tables dictionary and the stored data with what is
// expected. A test builds its file with `fixture` or `CreateCurrentDatabase`, alters it while
// closed through `change`, and notes counts and keys with `valueIn` before the link runs.
// `runSecondLink` then upgrades through the program's shared state, and the results are read from
// the adventure connection, which stays open until `CloseDatabase`. Tests that call `open` instead
// go through the whole chain. The definitions file is shared as well, so tests that loop over
// broken versions of it write the original back before each case.
class SecondLink : public UpgradeTest
{
protected:
    // Runs only the second link on the database, as the chain does after the first.
    upgrades::LinkResult runSecondLink(const QString &path)
    {
        // The upgrade call takes no path: it finds its database through shared state, so the path
        // is set and `ReKeyDatabase` called before it. Afterwards the tests read the result
        // through `AdventureConnection()`.
        databaseState().DatabasePath = path;
        ReKeyDatabase(path);
        return upgrades::UpgradeV11To20();
    }

    // Runs statements on the closed database at `path`.
    static void change(const QString &path, const QStringList &statements, const QVariantList &params = {})
    {
        // The connection is local to this call, so a test can prepare the file without touching
        // the adventure connection the link will use.
        Connection c;
        OpenOwn(c, path);
        // A statement gets the parameters when its text holds a "?", and then it gets the whole
        // list. Two statements with placeholders would both be given the same values, and a "?"
        // inside a quoted text counts as well.
        for (const QString &sql : statements)
            c.execute(sql, sql.contains(u'?') ? params : QVariantList{});
    }

    // Reads one value over a connection of its own, so it works before the link has run. Tests use
    // it for the "before" side of a comparison.
    static QVariant valueIn(const QString &path, const QString &sql)
    {
        Connection c;
        OpenOwn(c, path);
        return c.scalar(sql);
    }

    // Gives the first column of the result as texts. A NULL becomes "<null>", so a comparison can
    // tell it from an empty text. The rows keep the order of the query, so a test that compares a
    // list in sequence needs an ORDER BY.
    static QStringList column(const QString &sql, const QVariantList &params = {})
    {
        QStringList values;
        for (const auto &row : AdventureConnection().query(sql, params).rows)
            values << (row.at(0).isNull() ? u"<null>"_s : valueToText(row.at(0)));
        return values;
    }

    // The names come in the order the connection reports the columns, so comparing the whole list
    // checks the position of a column and shows one too many as well as one missing.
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
        // The ASSERT macros leave just this helper when they fail; the calling test runs on, with
        // the failure recorded.
        QFile file(coreState().DefinitionsPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        file.close();
        // A replacement that matches nothing would leave the file intact, and a test for a bad
        // layout would then run on a good one.
        ASSERT_TRUE(text.contains(from)) << from.toStdString();
        // Replaces every occurrence, so `from` has to be long enough to hit just the intended
        // lines.
        text.replace(from, to);
        writeFile(coreState().DefinitionsPath, text);
    }

    // Opens a database that must fail to open; the error names the upgrade.
    static void expectFailingOpen(const QString &path, const QString &upgrade)
    {
        // An open that goes through is recorded with ADD_FAILURE, which does not return, so the
        // checks and the close below still run.
        try {
            open(path);
            ADD_FAILURE() << "the open went through";
        } catch (const OrvixError &e) {
            EXPECT_TRUE(e.message().contains(upgrade)) << e.message().toStdString();
        }
        // The failing path has to take the progress window down too. The close comes after it, so
        // that callers can dump the file and compare it with its state before the open.
        EXPECT_FALSE(windows().updatingVisible);
        CloseDatabase();
    }

    // Taken before the link runs, this is the border between old and new dictionary rows:
    // `fieldsAfter` and `consecutiveAfter` look at the keys above it. On an empty table max() is
    // NULL, which reads as 0.
    static int highestKey(const QString &path) { return valueIn(path, u"SELECT max(TableKey) FROM Tables"_s).toInt(); }
};

// Compares a database that went through all ten upgrades with one created new, line by line and in
// both directions. Known differences are first written into the new database, so that whatever
// remains counts as a failure.
TEST_F(SecondLink, EveryUpgradeFrom11To20ComesBackInOneOpenAsANewDatabaseHasIt)
{
    // The same name in another folder: the adventure's save name comes from it.
    QDir().mkpath(tempPath(u"new"_s));
    const QString fresh = tempPath(u"new/Castle.tqx"_s);
    // `QFile::rename` does not overwrite, so a file left at the target would make the next line
    // fail.
    QFile::remove(fresh);
    ASSERT_TRUE(QFile::rename(CreateCurrentDatabase(), fresh));
    const QString path = fixture({11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
    test::prompts().expectMessage(u"Your Database is being updated to Version 4."_s);

    open(path);
    CloseDatabase();
    ASSERT_FALSE(windows().updatingTexts.isEmpty());
    // Level V20 comes first because nothing below 11 is missing here, so the first link has
    // nothing to announce.
    EXPECT_EQ(windows().updatingTexts.front(), u"Updating Database to Level V20"_s);

    // The Codes table keeps the layout its upgrade has always given it, and
    // the retyped fields keep the sizes the old layout gave them.
    {
        Connection c;
        OpenOwn(c, fresh);
        c.execute(u"UPDATE Tables SET FieldSize = 50 WHERE TableNum = 5 AND FieldName = 'Font'"_s);
        c.execute(u"UPDATE Tables SET FieldSize = 255 WHERE TableNum = 6 AND FieldName IN ('CondActs', 'NumericCondActs')"_s);
        c.execute(u"UPDATE Tables SET FieldSize = 0 WHERE TableNum = 31 AND FieldName IN ('VoiceName', 'FontName')"_s);
        c.execute(u"UPDATE Tables SET FieldType = 'adinteger' WHERE TableNum = 31 AND FieldName = 'FontSize'"_s);
        // So do the columns the later links add to System and Codes (upgrades
        // 30, 44, 45 and 48), and the versions wait for the program's start-up.
        c.execute(u"UPDATE Tables SET FieldSize = 0, FieldType = 'adVarWChar' "
                  "WHERE TableNum = 31 AND FieldName IN ('OrvixTag', 'ACETag')"_s);
        c.execute(u"UPDATE Tables SET FieldType = 'adInteger' WHERE TableNum = 31 AND FieldName = 'OrvixTagParam'"_s);
        c.execute(u"UPDATE Tables SET FieldType = 'adVarWChar' WHERE TableNum = 31 AND FieldName = 'OrvixTagVal'"_s);
        c.execute(u"UPDATE Tables SET FieldType = 'adBoolean' WHERE TableNum = 30 AND FieldName = 'FlagChange'"_s);
        c.execute(u"UPDATE System SET IDEVersion = ' ', EngVersion = ' '"_s);
    }
    // Keys are "table.column" in lower case. Both projections get the same map, so the column
    // types of Codes are treated alike on either side.
    const QHash<QString, QString> codesLayout{{u"codes.codenum"_s, declaredType({AdoType::Integer, 0})},
                                              {u"codes.voicename"_s, declaredType({AdoType::VarWChar, 0})},
                                              {u"codes.fontname"_s, declaredType({AdoType::VarWChar, 0})},
                                              {u"codes.fontsize"_s, declaredType({AdoType::Integer, 0})},
                                              {u"codes.orvixtag"_s, declaredType({AdoType::VarWChar, 0})},
                                              {u"codes.acetag"_s, declaredType({AdoType::VarWChar, 0})},
                                              {u"codes.orvixtagparam"_s, declaredType({AdoType::Integer, 0})}};
    const QStringList upgraded = ProjectDatabase(path, codesLayout);
    const QStringList expected = ProjectDatabase(fresh, codesLayout);
    QStringList onlyUpgraded;
    QStringList onlyNew;
    for (const QString &line : upgraded) {
        if (!expected.contains(line))
            onlyUpgraded << line;
    }
    for (const QString &line : expected) {
        if (!upgraded.contains(line))
            onlyNew << line;
    }
    // `contains` ignores how often a line occurs, so the size is checked too. With a, a, b against
    // a, b both difference lists are empty, but 3 is not 2.
    EXPECT_EQ(upgraded.size(), expected.size());
    EXPECT_TRUE(onlyUpgraded.isEmpty() && onlyNew.isEmpty())
        << "upgraded only:\n" << onlyUpgraded.join(u'\n').toStdString() << "\nnew only:\n"
        << onlyNew.join(u'\n').toStdString();

    // The list collects texts across opens, so it is emptied first. A second open that announces
    // nothing shows that the upgrades are recognised as done.
    windows().updatingTexts.clear();
    open(path);
    EXPECT_TRUE(windows().updatingTexts.isEmpty()) << windows().updatingTexts.join(u", "_s).toStdString();
}



// The dictionary rows (table number, field, type, size) added after `afterKey`, in key order.
QStringList fieldsAfter(int afterKey)
{
    // Each row becomes one text such as "12 TableKey adsmallint 0". The key itself sets the order
    // but is left out, so expected lists do not depend on how many rows the database had before.
    QStringList rows;
    for (const auto &row : AdventureConnection()
                               .query(u"SELECT TableKey, TableNum, FieldName, FieldType, FieldSize FROM Tables "
                                      "WHERE TableKey > ? ORDER BY TableKey"_s,
                                      {afterKey})
                               .rows)
        rows << row.at(1).toString() + u' ' + row.at(2).toString() + u' ' + row.at(3).toString() + u' '
                    + row.at(4).toString();
    return rows;
}

// True when the keys after `afterKey` run on one by one from afterKey + 1.
bool consecutiveAfter(int afterKey)
{
    const QueryResult r =
        AdventureConnection().query(u"SELECT TableKey FROM Tables WHERE TableKey > ? ORDER BY TableKey"_s, {afterKey});
    // `expected` is raised before each comparison. After key 100, the keys 101, 102 pass, while
    // 101, 103 stop at the second row because 102 was due.
    int expected = afterKey;
    for (const auto &row : r.rows) {
        if (row.at(0).toInt() != ++expected)
            return false;
    }
    // No rows at all counts as a failure, so the check cannot pass when the upgrade registered
    // nothing.
    return !r.rows.empty();
}

// Upgrade 12 gives the existing dictionary rows the keys 1 to n in sorted order and then registers
// its own column as row n + 1. The test takes n and the expected order from the closed database
// before the link runs.
TEST_F(SecondLink, Upgrade12NumbersTheDictionaryAndAddsNoLaterColumn)
{
    const QString path = CreateCurrentDatabase();
    // Names in mixed case sort without regard to it; an old row without Search gets "N".
    change(path, {u"INSERT INTO Tables (TableName, TableNum, FieldName, FieldType, FieldSize) "
                  "VALUES ('Locations', 1, 'aaa', 'advarwchar', 5)"_s,
                  u"INSERT INTO Tables (TableName, TableNum, FieldName, FieldType, FieldSize) "
                  "VALUES ('Locations', 1, 'ZZZ', 'advarwchar', 5)"_s});
    // Upgrade 27 belongs to a later link: its column must not come early.
    RemoveUpgrades(path, {12, 27});
    const int rows = valueIn(path, u"SELECT count(*) FROM Tables"_s).toInt();
    // NOCASE matters for the two rows added above: compared by bytes 'ZZZ' comes before 'aaa',
    // since capitals have the lower codes, while without regard to case 'aaa' comes first.
    const QString expectedOrder = [&] {
        Connection c;
        OpenOwn(c, path);
        QStringList names;
        for (const auto &row : c.query(u"SELECT TableNum || '.' || FieldName FROM Tables "
                                       "ORDER BY TableNum, FieldName COLLATE NOCASE"_s).rows)
            names << row.at(0).toString();
        return names.join(u','); }();

    EXPECT_EQ(runSecondLink(path).changeList, u"12 - Redo of Tables to add TableKey\r\n"_s);

    EXPECT_EQ(column(u"SELECT TableNum || '.' || FieldName FROM Tables WHERE TableKey <= ? ORDER BY TableKey"_s,
                     {rows}).join(u','),
              expectedOrder);
    // As many different keys between 1 and n as there were rows means that there is no gap and no
    // key given twice.
    EXPECT_EQ(count(u"SELECT count(DISTINCT TableKey) FROM Tables WHERE TableKey BETWEEN 1 AND ?"_s, {rows}), rows);
    EXPECT_EQ(fieldsAfter(rows), QStringList{u"12 TableKey adsmallint 0"_s});
    // The total is n + 1 because the new row for TableKey must carry the same defaults as the old
    // ones.
    EXPECT_EQ(count(u"SELECT count(*) FROM Tables WHERE Search = 'N' AND Expand = 'N' AND See = 0 AND Export = 0 "
                    "AND AllowAdd = 'N' AND AllowAddBef = 'N' AND AllowDelete = 'N' AND AllowEdit = 'N' "
                    "AND AllowLoad = 'N' AND AllowSave = 'N' AND AllowPrint = 'N' AND AllowPrPre = 'N'"_s),
              rows + 1);
    EXPECT_FALSE(hasColumn(u"Tables"_s, u"AllowKeyChg"_s));
    // SQLite's ADD COLUMN puts a column at the end, so TableKey in first place shows that the
    // table was built anew.
    EXPECT_EQ(columnNames(u"Tables"_s).first(), u"TableKey"_s);
}

// Upgrade 16 changes the type of two text columns. The test takes the bytes of every row before
// and after, and also checks that the dictionary changes in its type but not in its size.
TEST_F(SecondLink, Upgrade16KeepsEveryByteOfTheCondactTexts)
{
    const QString path = CreateCurrentDatabase();
    // A separator, a line break and letters beyond ASCII: a text work file would have broken each.
    const QString text = u"MES 1 | MES 2\r\nDONE \u00e9t\u00e9 \u65e5\u672c"_s;
    change(path, {u"UPDATE ProcessTables SET CondActs = ?, W1 = NULL WHERE rowid = (SELECT min(rowid) FROM ProcessTables)"_s},
           {text});
    RemoveUpgrades(path, {16});
    // hex() compares the stored bytes, free of any conversion on reading, and the rowid ties them
    // to their row. For a NULL field hex() gives an empty text, so the row does not drop out of
    // the list.
    const QString hexBefore = valueIn(path, u"SELECT group_concat(rowid || ':' || hex(CondActs) || ':' || "
                                            "hex(NumericCondActs), ',') FROM ProcessTables"_s).toString();
    const QString sizes = valueIn(path, u"SELECT group_concat(FieldSize) FROM Tables WHERE TableNum = 6 AND "
                                        "FieldName IN ('CondActs', 'NumericCondActs')"_s).toString();

    EXPECT_EQ(runSecondLink(path).changeList,
              u"16 - Change of CondActs & NumericCondActs from advarwchar to adlongvarwchar\r\n"_s);

    EXPECT_EQ(scalar(u"SELECT group_concat(rowid || ':' || hex(CondActs) || ':' || hex(NumericCondActs), ',') "
                     "FROM ProcessTables"_s).toString(),
              hexBefore);
    EXPECT_EQ(scalar(u"SELECT CondActs FROM ProcessTables WHERE rowid = (SELECT min(rowid) FROM ProcessTables)"_s)
                  .toString(),
              text);
    // W1 was set to NULL before the link; afterwards an empty text is expected in its place.
    EXPECT_EQ(scalar(u"SELECT W1 FROM ProcessTables WHERE rowid = (SELECT min(rowid) FROM ProcessTables)"_s),
              QVariant(u""_s));
    EXPECT_EQ(AdventureConnection().column(u"ProcessTables"_s, u"CondActs"_s)->type.type, AdoType::LongVarWChar);
    EXPECT_EQ(column(u"SELECT FieldType FROM Tables WHERE TableNum = 6 AND FieldName IN ('CondActs', 'NumericCondActs')"_s),
              (QStringList{u"adlongvarwchar"_s, u"adlongvarwchar"_s}));
    EXPECT_EQ(scalar(u"SELECT group_concat(FieldSize) FROM Tables WHERE TableNum = 6 AND "
                     "FieldName IN ('CondActs', 'NumericCondActs')"_s).toString(),
              sizes);
}

// Upgrade 18 turns Font into a number. Adventure is expected to hold a single row afterwards, so
// the test adds a second row and checks that the first one survives with its other fields
// unchanged.
TEST_F(SecondLink, Upgrade18MakesTheFontANumberAndKeepsTheRestOfTheFirstRow)
{
    const QString path = fixture({18});
    change(path, {u"INSERT INTO Adventure (AdvName) VALUES ('Second')"_s,
                  u"UPDATE Adventure SET BackColor = 255, DateCreated = '2003-04-05 06:07:08' WHERE rowid = 1"_s});
    // Font is left out because its value is meant to change. The other fields are paired with
    // their column names, so a value that moved into the wrong column shows up.
    auto firstRow = [](Connection &c) {
        QStringList values;
        const QueryResult r = c.query(u"SELECT * FROM Adventure ORDER BY rowid LIMIT 1"_s);
        for (size_t i = 0; i < r.columns.size(); ++i) {
            if (r.columns[i].name.compare(u"Font"_s, Qt::CaseInsensitive) != 0)
                values << r.columns[i].name + u'=' + valueToText(r.rows.front().at(i));
        }
        // Sorted, because the rebuilt table may list its columns in another order than the old
        // one.
        values.sort(Qt::CaseInsensitive);
        return values;
    };
    QStringList before;
    {
        Connection c;
        OpenOwn(c, path);
        before = firstRow(c);
    }

    EXPECT_EQ(runSecondLink(path).changeList, u"18 - Change of Font from advarwchar to adinteger\r\n"_s);

    EXPECT_EQ(firstRow(AdventureConnection()), before);
    EXPECT_EQ(count(u"SELECT count(*) FROM Adventure"_s), 1);
    // typeof() tells a stored number from a text: a Font kept as '0' would read "text 0" here.
    EXPECT_EQ(scalar(u"SELECT typeof(Font) || ' ' || Font FROM Adventure"_s).toString(), u"integer 0"_s);
    // Joining an empty text makes SQLite hand the date over as text, so its stored spelling is
    // compared.
    EXPECT_EQ(scalar(u"SELECT DateCreated || '' FROM Adventure"_s).toString(), u"2003-04-05 06:07:08"_s);
    EXPECT_EQ(scalar(u"SELECT FieldType FROM Tables WHERE TableNum = 5 AND FieldName = 'Font'"_s).toString(),
              u"adinteger"_s);
}

// A section the rebuild cannot use leaves the table and its rows as they
// were, and nothing is left in the adventure's folder.
TEST_F(SecondLink, ARebuildWithABadLayoutChangesNothing)
{
    const QByteArray original = FileBytes(coreState().DefinitionsPath);
    // Three ways to spoil the Adventure layout: its section heading is not found, Font has an
    // unknown type, or the layout names a column Fonts and Font is missing from it.
    const struct
    {
        QByteArray from;
        QByteArray to;
    } cases[] = {
        {"::ORVADVENTUREDB\r\n", "::ORVADVENTURESDB\r\n"},
        {"\r\nFont|adinteger|0|", "\r\nFont|adnumber|0|"},
        {"\r\nFont|adinteger|0|", "\r\nFonts|adinteger|0|"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.to.toStdString());
        // The edit of the previous case is still in the file, so the original goes back before the
        // next database is built. The new edit follows the build, so that it meets just the
        // upgrade.
        writeFile(coreState().DefinitionsPath, original);
        const QString path = fixture({18}, u"Layout.tqx"_s);
        editDefinitions(c.from, c.to);
        const QString before = DumpDatabase(path);
        // Listed after the database is built and with hidden files included, so a work file left
        // by the failed open shows as a difference.
        const QStringList files = QDir(tempPath(u"games"_s)).entryList(QDir::Files | QDir::Hidden);
        expectFailingOpen(path, u"18 - Change of Font"_s);
        EXPECT_EQ(DumpDatabase(path), before);
        EXPECT_EQ(QDir(tempPath(u"games"_s)).entryList(QDir::Files | QDir::Hidden), files);
        QFile::remove(path);
    }
}

// Upgrades 19 and 20 add the permission columns with 'N' in every row, whatever the row allowed
// before. AllowKeyChg is set to 'Y' for one table to show that a permission column of another
// upgrade keeps its values.
TEST_F(SecondLink, Upgrades19And20RefuseEveryPermissionAndRegisterTheirColumns)
{
    const QString path = fixture({19, 20});
    change(path, {u"UPDATE Tables SET AllowKeyChg = 'Y' WHERE TableNum = 1"_s});
    const int highest = highestKey(path);

    EXPECT_EQ(runSecondLink(path).changeList,
              u"19 - Add of AllowAdd, AllowAddBef, AllowDelete, AllowEdit, AllowLoad, & AllowSave to Tables\r\n"
              "20 - Add of AllowPrint & AllowPrPre to Tables\r\n"_s);

    // The rows follow the upgrades: six from 19, then two from 20, with the keys running on across
    // both.
    EXPECT_EQ(fieldsAfter(highest),
              (QStringList{u"12 AllowAdd advarwchar 1"_s, u"12 AllowAddBef advarwchar 1"_s,
                           u"12 AllowDelete advarwchar 1"_s, u"12 AllowEdit advarwchar 1"_s,
                           u"12 AllowLoad advarwchar 1"_s, u"12 AllowSave advarwchar 1"_s,
                           u"12 AllowPrint advarwchar 1"_s, u"12 AllowPrPre advarwchar 1"_s}));
    EXPECT_TRUE(consecutiveAfter(highest));
    // Equal counts mean that no row is left out, the eight new ones included.
    EXPECT_EQ(count(u"SELECT count(*) FROM Tables WHERE AllowAdd = 'N' AND AllowAddBef = 'N' AND AllowDelete = 'N' "
                    "AND AllowEdit = 'N' AND AllowLoad = 'N' AND AllowSave = 'N' AND AllowPrint = 'N' "
                    "AND AllowPrPre = 'N'"_s),
              count(u"SELECT count(*) FROM Tables"_s));
    EXPECT_GT(count(u"SELECT count(*) FROM Tables WHERE AllowKeyChg = 'Y'"_s), 0);
}

// The columns are there but their dictionary rows are not (a rebuild from
// the full layout, or an interrupted run, leaves this): the chain still completes.
TEST_F(SecondLink, ColumnsWithoutTheirDictionaryRowsAreTakenAsTheyAre)
{
    const QString path = CreateCurrentDatabase();
    // See is set to 2 because new rows get 0: if upgrade 13 wrote its default into existing rows,
    // the value would be lost and the count below would fall.
    change(path, {u"DELETE FROM Tables WHERE TableNum = 12 AND FieldName IN ('AllowSave', 'AllowPrPre', 'See', "
                  "'Expand', 'Export')"_s,
                  u"UPDATE Tables SET See = 2 WHERE TableNum = 1"_s});
    const int highest = highestKey(path);

    EXPECT_EQ(runSecondLink(path).highest, 20);

    // The missing rows come back in upgrade order, not in the order they were deleted: Expand,
    // Export and See from 13, AllowSave from 19, AllowPrPre from 20.
    EXPECT_EQ(fieldsAfter(highest),
              (QStringList{u"12 Expand advarwchar 1"_s, u"12 Export adunsignedtinyint 0"_s,
                           u"12 See adunsignedtinyint 0"_s, u"12 AllowSave advarwchar 1"_s,
                           u"12 AllowPrPre advarwchar 1"_s}));
    // Upgrade 13 writes no attribute into rows it finds.
    EXPECT_EQ(count(u"SELECT count(*) FROM Tables WHERE TableNum = 1 AND See = 2"_s),
              count(u"SELECT count(*) FROM Tables WHERE TableNum = 1"_s));
    // The rows that were there are not doubled.
    EXPECT_EQ(count(u"SELECT count(*) FROM Tables WHERE TableNum = 12 AND FieldName IN ('AllowAdd', 'AllowSave')"_s), 2);
}

// Upgrade 13 treats old and new rows differently: the rows it finds keep NULL in the three
// columns, while the three rows it adds for them carry full defaults.
TEST_F(SecondLink, Upgrade13AddsTheAttributeColumnsEmptyInTheRowsItFinds)
{
    const QString path = fixture({13});
    const int rows = valueIn(path, u"SELECT count(*) FROM Tables"_s).toInt();
    const int highest = highestKey(path);

    EXPECT_EQ(runSecondLink(path).changeList, u"13 - Add of Expand, Export, & See to Tables\r\n"_s);

    EXPECT_EQ(AdventureConnection().column(u"Tables"_s, u"Expand"_s)->type.size, 1);
    EXPECT_EQ(AdventureConnection().column(u"Tables"_s, u"See"_s)->type.type, AdoType::UnsignedTinyInt);
    EXPECT_EQ(fieldsAfter(highest), (QStringList{u"12 Expand advarwchar 1"_s, u"12 Export adunsignedtinyint 0"_s,
                                                 u"12 See adunsignedtinyint 0"_s}));
    EXPECT_TRUE(consecutiveAfter(highest));
    // Comparing with the number of rows from before the link covers both sides: each old row is
    // still NULL, and none of the three new rows is.
    EXPECT_EQ(count(u"SELECT count(*) FROM Tables WHERE Expand IS NULL AND Export IS NULL AND See IS NULL"_s), rows);
    EXPECT_EQ(count(u"SELECT count(*) FROM Tables WHERE TableKey > ? AND Search = 'N' AND Expand = 'N' AND See = 0 "
                    "AND Export = 0 AND AllowAdd = 'N' AND AllowPrint = 'N'"_s,
                    {highest}),
              3);
}



// Just upgrade 11 is removed, yet 14 runs as well: without the System table its column
// SysExportVersion is missing too. The two together have to give one System row and one escape
// pass.
TEST_F(SecondLink, Upgrades11And14MakeTheSystemRowAndEscapeTheTextsOnce)
{
    const QString path = CreateCurrentDatabase();
    // The text already holds "&amp;", which shows that the pass does not look for existing
    // escapes: its "&" is escaped again, giving "&amp;amp;". A second pass would be visible as
    // well, turning "&lt;" into "&amp;lt;".
    change(path, {u"UPDATE Messages SET MsgMsg = 'a<b & c>d &amp;' WHERE rowid = (SELECT min(rowid) FROM Messages)"_s});
    RemoveUpgrades(path, {11});
    const int highest = highestKey(path);

    EXPECT_EQ(runSecondLink(path).changeList,
              u"11 - Add of System table\r\n14 - Add of SysExportVersion to System\r\n"_s);

    EXPECT_EQ(columnNames(u"System"_s), (QStringList{u"SystemNum"_s, u"SysIniDate"_s, u"SysExportVersion"_s}));
    // In SQL a NULL part makes the whole joined text NULL, so this one comparison also shows that
    // the three fields are filled and that there is exactly one row.
    EXPECT_EQ(column(u"SELECT SystemNum || '|' || SysIniDate || '|' || SysExportVersion FROM System"_s),
              QStringList{u"0|2000-01-01 00:00:00|4.0.0"_s});
    EXPECT_EQ(fieldsAfter(highest), (QStringList{u"30 SystemNum adsmallint 0"_s, u"30 SysIniDate addate 0"_s,
                                                 u"30 SysExportVersion advarwchar 10"_s}));
    EXPECT_TRUE(consecutiveAfter(highest));
    EXPECT_EQ(scalar(u"SELECT MsgMsg FROM Messages WHERE rowid = (SELECT min(rowid) FROM Messages)"_s).toString(),
              u"a&lt;b &amp; c&gt;d &amp;amp;"_s);

    // The rest of the open (the later links and the corrections) aligns the
    // new System row with the definitions file and leaves the escaped texts as they are.
    upgrades::UpgradeV21To31();
    upgrades::UpgradeV32To44();
    upgrades::UpgradeV45To50();
    repair::CorrectDatabase(path, true);
    EXPECT_EQ(scalar(u"SELECT MsgMsg FROM Messages WHERE rowid = (SELECT min(rowid) FROM Messages)"_s).toString(),
              u"a&lt;b &amp; c&gt;d &amp;amp;"_s);
    // The date that upgrade 11 wrote has been replaced, so the check fails if the corrections skip
    // the new System row.
    EXPECT_EQ(scalar(u"SELECT SysIniDate || '' FROM System"_s).toString(), u"2026-01-02 03:04:05"_s);
}

// The escape pass changes "&", "<" and ">" and nothing else: a character
// Œ in a short description or the author, a text without the three
// characters and an empty field keep every byte, in the rows it rewrites.
TEST_F(SecondLink, Upgrade14EscapesTheThreeCharactersAndCarriesTheRestOfEachRow)
{
    const QString path = CreateCurrentDatabase();
    // Spelled into the statements, so that no write path sees the values.
    change(path, {u"UPDATE Locations SET locdesc = 'a<b', locshortdesc = 'North' || char(338) || 'Hall' "
                  u"WHERE rowid = (SELECT min(rowid) FROM Locations)"_s,
                  u"UPDATE Adventure SET advdesc = 'Tom & Jerry', author = 'Jean ' || char(338) || 'uvre', "
                  u"advcontactinfo = NULL"_s});
    RemoveUpgrades(path, {14});
    // Opens its own connection at each call, so the same function serves before the link runs and
    // afterwards. It fetches the whole row, which brings fields nobody thought of into the
    // comparison.
    const auto rows = [&path](const QString &table) {
        Connection c;
        OpenOwn(c, path);
        return c.query(u"SELECT * FROM "_s + table + u" WHERE rowid = (SELECT min(rowid) FROM "_s + table + u")"_s)
            .rows;
    };
    const auto locationBefore = rows(u"Locations"_s), adventureBefore = rows(u"Adventure"_s);

    EXPECT_EQ(runSecondLink(path).changeList, u"14 - Add of SysExportVersion to System\r\n"_s);

    // Builds the expected row from the old one: `before` is a copy, the field equal to `from` is
    // replaced, and the others must match as they were.
    const auto escaped = [](auto before, const QString &from, const QString &to) {
        bool found = false;
        for (QVariant &value : before.at(0))
            if (value == from) {
                value = to;
                found = true;
            }
        // Without this, a starting text that was never stored would leave the expected row equal
        // to the old one, and an upgrade that did nothing would pass.
        EXPECT_TRUE(found) << from.toStdString();
        return before;
    };
    EXPECT_EQ(rows(u"Locations"_s), escaped(locationBefore, u"a<b"_s, u"a&lt;b"_s));
    EXPECT_EQ(rows(u"Adventure"_s), escaped(adventureBefore, u"Tom & Jerry"_s, u"Tom &amp; Jerry"_s));
}

// Upgrade 14 takes SysExportVersion from the definitions file, and the escape pass depends on
// finding it. Each case rewrites that one line and checks both effects together.
TEST_F(SecondLink, Upgrade14TakesTheExportVersionOfTheFirstBlockOnly)
{
    const QByteArray original = FileBytes(coreState().DefinitionsPath);
    // The cases pin down how the line is read. The name must match exactly, in case and without a
    // blank before "=". The value keeps its blanks and ends at a second "=", so "4.2=x" gives
    // "4.2". A line after the first "::END" is not seen. Without a match no version is stored and
    // the texts stay unescaped.
    const struct
    {
        QByteArray line;      // replaces "ExportVersion=4.0.0"
        const char16_t *stored; // SysExportVersion afterwards
        bool escaped;
    } cases[] = {
        {"ExportVersion= 4.1 ", u" 4.1 ", true},
        {"ExportVersion=4.2=x", u"4.2", true},
        {"ExportVersion=4.3\r\nExportVersion=4.4", u"4.4", true}, // the last wins, one pass
        {"exportversion=4.5", u"old", false},
        {"ExportVersion =4.6", u"old", false},
        {"Tables2=0\r\n::END\r\n::MORE\r\nExportVersion=4.7", u"old", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        writeFile(coreState().DefinitionsPath, original);
        const QString path = CreateCurrentDatabase(u"Version.tqx"_s);
        change(path, {u"UPDATE System SET SysExportVersion = 'old'"_s,
                      u"UPDATE Messages SET MsgMsg = 'a<b' WHERE rowid = (SELECT min(rowid) FROM Messages)"_s});
        RemoveUpgrades(path, {14});
        change(path, {u"ALTER TABLE System ADD COLUMN Other TEXT"_s});
        editDefinitions("ExportVersion=4.0.0", c.line);

        EXPECT_EQ(runSecondLink(path).changeList, u"14 - Add of SysExportVersion to System\r\n"_s);

        const QVariant stored = scalar(u"SELECT SysExportVersion FROM System"_s);
        // NULL is read as "old", so a case without a match passes whether the column is empty or
        // still holds its former value.
        EXPECT_EQ(stored.isNull() ? u"old"_s : stored.toString(), QString::fromUtf16(c.stored));
        EXPECT_EQ(scalar(u"SELECT MsgMsg FROM Messages WHERE rowid = (SELECT min(rowid) FROM Messages)"_s).toString(),
                  c.escaped ? u"a&lt;b"_s : u"a<b"_s);
        CloseDatabase();
        QFile::remove(path);
    }

    // A version longer than the column refuses the whole link.
    writeFile(coreState().DefinitionsPath, original);
    // The version used here has 13 characters, while the layout gives SysExportVersion 10. The
    // open has to fail rather than store a shortened version.
    const QString path = fixture({14}, u"Long.tqx"_s);
    editDefinitions("ExportVersion=4.0.0", "ExportVersion=4.0.0-beta.12");
    const QString before = DumpDatabase(path);
    expectFailingOpen(path, u"14 - Add of SysExportVersion"_s);
    EXPECT_EQ(DumpDatabase(path), before);
}

// Upgrade 15 fills Codes from a section of the definitions file. The expected rows are worked out
// from the same file by separate code, so the test holds when the list of codes changes.
TEST_F(SecondLink, Upgrade15LoadsTheCodesOfTheDefinitionsFile)
{
    const QString path = fixture({15});
    const int highest = highestKey(path);
    // Puts blanks around the fields of one line. In the number they are dropped, so " 2 " becomes
    // 2; in the two names they belong to the value and stay.
    editDefinitions("\r\n2|Electric Grand|Times New Roman|8|", "\r\n 2 | Electric Grand | Times New Roman |8|");

    EXPECT_EQ(runSecondLink(path).changeList, u"15 - Add of Codes Table\r\n"_s);

    // The rows as the section gives them, blanks kept, fields after the fourth left out.
    QStringList expected;
    QFile file(coreState().DefinitionsPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(file.readAll()).split(u"\r\n"_s);
    // Starts on the line after the heading and stops at the next "::END", so sections further down
    // are not read.
    for (qsizetype i = lines.indexOf(u"::ORVCODES"_s) + 1; lines.at(i) != u"::END"_s; ++i) {
        const QStringList f = lines.at(i).split(u'|');
        expected << QString::number(f.at(0).trimmed().toInt()) + u'|' + f.at(1) + u'|' + f.at(2) + u'|' + f.at(3);
    }
    EXPECT_EQ(column(u"SELECT CodeNum || '|' || VoiceName || '|' || FontName || '|' || FontSize FROM Codes "
                     "ORDER BY rowid"_s),
              expected);
    EXPECT_TRUE(expected.contains(u"2| Electric Grand | Times New Roman |8"_s));
    // Four columns and no more: those that later links add to Codes must not appear yet.
    EXPECT_EQ(columnNames(u"Codes"_s), (QStringList{u"CodeNum"_s, u"VoiceName"_s, u"FontName"_s, u"FontSize"_s}));
    EXPECT_EQ(fieldsAfter(highest), (QStringList{u"31 CodeNum adsmallint 0"_s, u"31 VoiceName advarwchar 0"_s,
                                                 u"31 FontName advarwchar 0"_s, u"31 FontSize adinteger 0"_s}));
    EXPECT_TRUE(consecutiveAfter(highest));
}

// An empty section is valid and gives an empty table with its dictionary rows. A section with a
// bad value fails the open and leaves the database as it was.
TEST_F(SecondLink, Upgrade15WithAnEmptyOrBadSection)
{
    const QByteArray original = FileBytes(coreState().DefinitionsPath);
    // 12 is the length of the heading with its line break: two colons, eight letters, CR and LF.
    // The cut therefore starts at the first code and leaves the heading and "::END" in place.
    const qsizetype start = original.indexOf("::ORVCODES\r\n") + 12;
    const qsizetype end = original.indexOf("::END", start);
    QByteArray empty = original;
    empty.remove(start, end - start);
    writeFile(coreState().DefinitionsPath, empty);
    const QString path = fixture({15});
    runSecondLink(path);
    EXPECT_EQ(count(u"SELECT count(*) FROM Codes"_s), 0);
    EXPECT_EQ(count(u"SELECT count(*) FROM Tables WHERE TableNum = 31"_s), 4);
    CloseDatabase();

    // The first two lines have a word where the code or the font size needs a number. In the
    // third, 70000 is a number but too large for CodeNum, a small integer that ends at 32767.
    for (const QByteArray &bad : {QByteArray("x|Grand Piano|Courier New|8|"), QByteArray("0|Grand Piano|Courier New|big|"),
                                  QByteArray("70000|Grand Piano|Courier New|8|")}) {
        SCOPED_TRACE(bad.toStdString());
        writeFile(coreState().DefinitionsPath, original);
        const QString other = fixture({15}, u"BadCodes.tqx"_s);
        editDefinitions("0|Grand Piano|Courier New|8|", bad);
        const QString before = DumpDatabase(other);
        expectFailingOpen(other, u"15 - Add of Codes Table"_s);
        EXPECT_EQ(DumpDatabase(other), before);
        QFile::remove(other);
    }
}

// Upgrade 17 shows a warning, then creates and fills Commands, Characters and Pictures. The last
// gets one row per location, with colours derived from those of the adventure.
TEST_F(SecondLink, Upgrade17WarnsThenAddsThePictureAndGlyphTables)
{
    const QString path = fixture({17});
    const QStringList colours = {u"UPDATE Adventure SET BackColor = 15073280, TextColor = 123456"_s};
    change(path, colours); // a palette colour, and one in no palette
    ASSERT_NE(ColorIndex(15073280, 0), 7);
    const int locations = valueIn(path, u"SELECT count(*) FROM Locations"_s).toInt();
    // With no locations the later comparison of picture rows would be 0 against 0 and prove
    // nothing.
    ASSERT_GT(locations, 0);
    const int highest = highestKey(path);
    // The message has to be announced before the link runs, because the link shows it while it
    // works.
    test::prompts().expectMessage(u"Critical Changes"_s);

    EXPECT_EQ(runSecondLink(path).changeList, u"17 - Add of Commands, Characters, & Picture Tables\r\n"_s);

    // Asserted, not just expected, since front() on an empty list is undefined.
    ASSERT_EQ(test::prompts().shown().size(), 1u);
    EXPECT_EQ(test::prompts().shown().front().title, u"Critical Changes"_s);
    EXPECT_EQ(test::prompts().shown().front().text,
              u"Your Database is being updated to Version 4.\r\n"
              "This version has a Character Editor and Graphics Editor similar to the original ORV.\r\n"
              "It also has implemented more of the ORV character codes for ink & color, like Inverse & Paper.\r\n"
              "If you have imported this DataBase using UnBrenn or DiRodi,\r\n"
              "redo the Decompile and Import\r\n"
              "to get the new functionality."_s);
    EXPECT_EQ(columnNames(u"Commands"_s).size(), 19);
    EXPECT_EQ(AdventureConnection().column(u"Commands"_s, u"Brenn"_s)->type.type, AdoType::Boolean);
    EXPECT_EQ(count(u"SELECT count(*) FROM Commands"_s), 32);
    EXPECT_EQ(count(u"SELECT count(*) FROM Commands WHERE Orvix <> 0 OR Orv <> 0 OR Brenn <> 0"_s), 0);
    EXPECT_EQ(column(u"SELECT CharKey || '|' || CharSetNum || '|' || CharVals FROM Characters WHERE CharKey = 6"_s),
              QStringList{u"6|SET 0000|170 68 170 17 170 68 170 17"_s});
    EXPECT_EQ(column(u"SELECT CharVals FROM Characters WHERE CharKey = 163"_s), QStringList{u"16 16 16 16 16 16 16 16"_s});
    // LocPaper is the palette index of BackColor. TextColor is in no palette, and the ink ends up
    // as 0.
    EXPECT_EQ(count(u"SELECT count(*) FROM Pictures WHERE LocType = 'Subroutine' AND DrawString = 'END' "
                    "AND PicName = '' AND RoomPicNum = -1 AND LocPaper = ? AND LocInk = 0"_s,
                    QVariantList{ColorIndex(15073280, 0)}),
              locations);
    // The pictures are numbered from 0 without gaps: three locations give "0,1,2".
    EXPECT_EQ(scalar(u"SELECT group_concat(LocNum) FROM Pictures"_s).toString(),
              [&] { QStringList n; for (int k = 0; k < locations; ++k) n << QString::number(k); return n.join(u','); }());
    // One dictionary row per layout line, Commands first, with the type as the file writes it.
    const QStringList fields = fieldsAfter(highest);
    // 19 columns of Commands, 6 of Characters and 7 of Pictures make 32 dictionary rows, under the
    // table numbers 32, 33 and 34.
    EXPECT_EQ(fields.size(), 19 + 6 + 7);
    EXPECT_EQ(fields.first(), u"32 CONum adsmallint 0"_s);
    EXPECT_EQ(fields.last(), u"34 RoomPicNum adsmallint 0"_s);
    // 31 is just enough for eight numbers of up to three digits with a blank between them: 24
    // digits and 7 blanks.
    EXPECT_TRUE(fields.contains(u"33 CharVals advarwchar 31"_s));
    EXPECT_TRUE(consecutiveAfter(highest));
}

TEST_F(SecondLink, Upgrade17WithABadLayoutShowsTheWarningAndChangesNothing)
{
    const QByteArray original = FileBytes(coreState().DefinitionsPath);
    // Each pair breaks another part of the file: a heading with a trailing blank, an unknown
    // column type, a letter in a numeric field, and "GG", which is a number in neither decimal nor
    // hex.
    for (const auto &[from, to] : {std::pair{QByteArray("::ORVPICTURESDB"), QByteArray("::ORVPICTURESDB ")},
                                   std::pair{QByteArray("Orvix|adboolean|"), QByteArray("Orvix|adbool|")},
                                   std::pair{QByteArray("::ORVCHARACTERS\r\n0|0|"), QByteArray("::ORVCHARACTERS\r\n0|x|")},
                                   std::pair{QByteArray("|00|00|00|00|00|00|00|00"), QByteArray("|00|00|00|00|00|00|00|GG")}}) {
        SCOPED_TRACE(to.toStdString());
        writeFile(coreState().DefinitionsPath, original);
        const QString path = fixture({17}, u"BadPictures.tqx"_s);
        editDefinitions(from, to);
        const QString before = DumpDatabase(path);
        // The warning comes before the layouts are found to be bad, so it is expected in each case
        // even though the upgrade then fails.
        test::prompts().expectMessage(u"Critical Changes"_s);
        expectFailingOpen(path, u"17 - Add of Commands"_s);
        EXPECT_EQ(DumpDatabase(path), before);
        QFile::remove(path);
    }
}

// A step that fails rolls the second link back as a whole; the next open
// without the fault brings the database forward.
TEST_F(SecondLink, AFailingStepLeavesTheDatabaseAsItWasBeforeTheLink)
{
    std::vector<std::pair<int, upgrades::UpgradePhase>> faults;
    // Collects each step that exists as a pair of upgrade number and phase. The member pointers
    // let one loop ask every upgrade for its schema, data and dictionary step; an empty step is
    // skipped because the observer could never be called for it.
    for (const upgrades::Upgrade &u : upgrades::UpgradesV11To20()) {
        for (const auto &[step, phase] : {std::pair{&upgrades::Upgrade::schema, upgrades::UpgradePhase::Schema},
                                          std::pair{&upgrades::Upgrade::data, upgrades::UpgradePhase::Data},
                                          std::pair{&upgrades::Upgrade::dictionary, upgrades::UpgradePhase::Dictionary}}) {
            if (u.*step)
                faults.emplace_back(u.number, phase);
        }
    }
    // Ten upgrades with three phases could give 30 steps, and three are unused. The number has to
    // be changed when an upgrade gains or loses a step; it also keeps the loop below from running
    // over an empty list.
    ASSERT_EQ(faults.size(), 27u);
    // Whether the warning of upgrade 17 appears depends on where the fault strikes, and the
    // repeated run shows it again, so no fixed number of messages can be expected.
    test::prompts().allowAnyMessage();
    for (const auto &[number, phase] : faults) {
        SCOPED_TRACE(number);
        SCOPED_TRACE(int(phase));
        const QString path = fixture({11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, u"Faulty.tqx"_s);
        const QString before = DumpDatabase(path);
        // Throws at exactly one step and lets the others run. With the fault in upgrade 20, for
        // instance, 11 to 19 have already done their work and must be undone as well.
        upgrades::setUpgradeStepObserver([&](int n, upgrades::UpgradePhase p) {
            if (n == number && p == phase)
                throw OrvixError(u"injected"_s);
        });
        try {
            runSecondLink(path);
            ADD_FAILURE() << "the fault did not reach the caller";
        } catch (const OrvixError &e) {
            // The original error text has to survive inside the message that names the failed
            // upgrade, so both parts are checked.
            EXPECT_TRUE(e.message().contains(u"injected"_s));
            EXPECT_TRUE(e.message().startsWith(u"The upgrade \""_s + QString::number(number) + u" - "_s))
                << e.message().toStdString();
        }
        EXPECT_FALSE(windows().updatingVisible);
        CloseDatabase();
        EXPECT_EQ(DumpDatabase(path), before);

        // The observer has to go before the second run, or it would throw again. It also refers to
        // variables of this loop pass, which end with it.
        upgrades::setUpgradeStepObserver({});
        EXPECT_EQ(runSecondLink(path).highest, 20);
        // A further run finds nothing to do, so the recovery is complete and not just free of
        // errors.
        EXPECT_TRUE(upgrades::UpgradeV11To20().upToDate());
        CloseDatabase();
        QFile::remove(path);
    }
}

// An older dictionary without TableKey takes the first link's rows, then
// gets its keys from the second; the whole open goes through.
TEST_F(SecondLink, ADatabaseBelowLevel12OpensInOneGo)
{
    const QString path = fixture({3, 9, 12, 16, 18});

    open(path);

    // Each link announces the highest upgrade it has to make: 3 and 9 are missing from the first,
    // hence V9, and 12, 16 and 18 from the second, hence V18. Links with nothing to do stay
    // silent, and the corrections come last.
    EXPECT_EQ(windows().updatingTexts,
              (QStringList{u"Updating Database to Level V9"_s, u"Updating Database to Level V18"_s,
                           u"Correcting Database"_s}));
    const int rows = count(u"SELECT count(*) FROM Tables"_s);
    // The rows added by the first link had no key yet, so this checks that they were numbered
    // along with the others, without gaps or repeats.
    EXPECT_EQ(count(u"SELECT count(DISTINCT TableKey) FROM Tables WHERE TableKey BETWEEN 1 AND ?"_s, {rows}), rows);
    // Three names and three rows: a fourth would mean that a field was registered twice.
    EXPECT_EQ(count(u"SELECT count(*) FROM Tables WHERE FieldName IN ('PkgPackage', 'LocShortDesc', 'TableKey')"_s), 3);
    CloseDatabase();
    windows().updatingTexts.clear();
    // On the second open even the corrections announce nothing, so the first one left no work
    // behind.
    open(path);
    EXPECT_TRUE(windows().updatingTexts.isEmpty()) << windows().updatingTexts.join(u", "_s).toStdString();
}

} // namespace
