#include "UpgradeFixtures.h"

#include "TestSupport.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "dbcreate/CreateNewDatabase.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;

namespace orvix::test {

QString UseShippedDefinitions()
{
    QDir().mkpath(tempPath(u"defs"_s));
    const QString definitions = tempPath(u"defs/Orvix.ini"_s);
    QFile::remove(definitions);
    EXPECT_TRUE(QFile::copy(QString::fromUtf8(ORVIX_DEFINITIONS_FILE), definitions));
    const QDir templates(QString::fromUtf8(ORVIX_TEMPLATES_FOLDER));
    for (const QString &name : templates.entryList({u"*.tpl"_s}, QDir::Files))
        QFile::copy(templates.filePath(name), tempPath(u"defs/"_s + name));
    coreState().DefinitionsPath = definitions;
    return definitions;
}

QString CreateCurrentDatabase(const QString &name, const QString &type)
{
    coreState().AdventureType = type;
    coreState().AdventureTypeLower = type.toLower();
    coreState().UseGraphics = true;
    coreState().UseCharSets = true;
    QDir().mkpath(tempPath(u"games"_s));
    const QString path = tempPath(u"games/"_s + name);
    // The builder aligns the new database with its definitions file; in
    // developer mode that step's change list would be shown, which a fixture
    // has no use for.
    const bool developer = coreState().DeveloperMode;
    coreState().DeveloperMode = false;
    const dbcreate::CreateResult result = dbcreate::CreateNewDatabase(false, path);
    coreState().DeveloperMode = developer;
    coreState().UpgradeMarker.clear(); // the builder's own step is no upgrade of the fixture's
    EXPECT_EQ(result.status, dbcreate::CreateStatus::Created) << result.message.toStdString();
    CloseDatabase();
    return path;
}

void OpenOwn(Connection &connection, const QString &path)
{
    QString error;
    const auto status = connection.open(path, DerivedPassword(path), &error);
    ASSERT_EQ(status, Connection::OpenStatus::Ok) << error.toStdString();
}

void DropColumns(Connection &connection, const QString &table, const QStringList &columns)
{
    std::vector<ColumnDef> kept;
    for (const ColumnInfo &column : connection.columns(table)) {
        bool drop = false;
        for (const QString &name : columns)
            drop = drop || column.name.compare(name, Qt::CaseInsensitive) == 0;
        if (!drop)
            kept.push_back(ColumnDef{column.name, column.type});
    }
    connection.rebuildTable(table, kept);
}

namespace {

void forgetFields(Connection &c, int tableNum, const QStringList &fields)
{
    for (const QString &field : fields)
        c.execute(u"DELETE FROM Tables WHERE TableNum = ? AND FieldName = ?"_s, {tableNum, field});
}

void forgetTable(Connection &c, const QString &table, int tableNum)
{
    if (c.hasTable(table))
        c.dropTable(table);
    c.execute(u"DELETE FROM Tables WHERE TableNum = ?"_s, {tableNum});
}

// Drops the columns (where the table and they are still there) and their dictionary rows.
void forgetColumns(Connection &c, const QString &table, int tableNum, const QStringList &columns)
{
    if (c.hasTable(table))
        DropColumns(c, table, columns);
    forgetFields(c, tableNum, columns);
}

// Gives columns their older declared type and the dictionary rows the older type name or size.
void olderColumns(Connection &c, const QString &table, int tableNum, const QStringList &columns,
                  const ColumnType &type)
{
    std::vector<ColumnDef> defs;
    for (const ColumnInfo &column : c.columns(table)) {
        bool older = false;
        for (const QString &name : columns)
            older = older || column.name.compare(name, Qt::CaseInsensitive) == 0;
        defs.push_back(ColumnDef{column.name, older ? type : column.type});
    }
    c.rebuildTable(table, defs);
    for (const QString &name : columns) {
        c.execute(u"UPDATE Tables SET FieldType = ?, FieldSize = ? WHERE TableNum = ? AND FieldName = ?"_s,
                  {adoTypeName(type.type), type.type == AdoType::VarWChar ? type.size : 0, tableNum, name});
    }
}

void removeUpgrade(Connection &c, int n)
{
    const ColumnType shortText{AdoType::VarWChar, DefaultTextSize};
    const ColumnType word{AdoType::VarWChar, 5};
    switch (n) {
    case 1: forgetColumns(c, u"Adventure"_s, 5, {u"AdvDesc"_s, u"AdvPicLoc"_s}); break;
    case 2: forgetTable(c, u"Package"_s, 14); break;
    case 3: forgetColumns(c, u"Package"_s, 14, {u"PkgPackage"_s}); break;
    case 4: forgetColumns(c, u"Adventure"_s, 5, {u"AdvContactInfo"_s}); break;
    case 5: forgetTable(c, u"ProcDesc"_s, 15); break;
    case 6: c.execute(u"DELETE FROM DataBases WHERE DbNum = 15"_s); break;
    case 7: forgetColumns(c, u"ProcessTables"_s, 6, {u"NumericCondActs"_s}); break;
    case 8:
        if (!c.column(u"ProcessTables"_s, u"NumericCondActs"_s))
            break; // without upgrade 7 there is nothing to correct
        c.execute(u"UPDATE ProcessTables SET NumericCondActs = '' WHERE rowid = "
                  "(SELECT min(rowid) FROM ProcessTables WHERE CondActs <> '')"_s);
        break;
    case 9: forgetColumns(c, u"Locations"_s, 1, {u"LocShortDesc"_s}); break;
    case 10:
        DropColumns(c, u"Tables"_s, {u"Search"_s});
        c.execute(u"DELETE FROM Tables WHERE TableNum = 12"_s);
        break;
    case 11: forgetTable(c, u"System"_s, 30); break;
    case 12: forgetColumns(c, u"Tables"_s, 12, {u"TableKey"_s}); break;
    case 13: forgetColumns(c, u"Tables"_s, 12, {u"Expand"_s, u"Export"_s, u"See"_s}); break;
    case 14: forgetColumns(c, u"System"_s, 30, {u"SysExportVersion"_s}); break;
    case 15: forgetTable(c, u"Codes"_s, 31); break;
    case 16:
        olderColumns(c, u"ProcessTables"_s, 6, {u"CondActs"_s, u"NumericCondActs"_s}, shortText);
        break;
    case 17:
        forgetTable(c, u"Commands"_s, 32);
        forgetTable(c, u"Characters"_s, 33);
        forgetTable(c, u"Pictures"_s, 34);
        break;
    case 18:
        // The font was a name then.
        olderColumns(c, u"Adventure"_s, 5, {u"Font"_s}, ColumnType{AdoType::VarWChar, 50});
        c.execute(u"UPDATE Adventure SET Font = 'Courier New'"_s);
        break;
    case 19:
        forgetColumns(c, u"Tables"_s, 12,
                      {u"AllowAdd"_s, u"AllowAddBef"_s, u"AllowDelete"_s, u"AllowEdit"_s, u"AllowLoad"_s,
                       u"AllowSave"_s});
        break;
    case 20: forgetColumns(c, u"Tables"_s, 12, {u"AllowPrint"_s, u"AllowPrPre"_s}); break;
    case 21: forgetColumns(c, u"CondActs"_s, 10, {u"Orvix"_s, u"Orv"_s, u"Brenn"_s}); break;
    case 22: forgetColumns(c, u"Commands"_s, 32, {u"Orvix"_s, u"Orv"_s, u"Brenn"_s}); break;
    case 23: forgetColumns(c, u"Adventure"_s, 5, {u"AdvenType"_s}); break;
    case 24: forgetColumns(c, u"Adventure"_s, 5, {u"Graphics"_s}); break;
    case 25: forgetColumns(c, u"Adventure"_s, 5, {u"Sound"_s}); break;
    case 26: olderColumns(c, u"SystemMessages"_s, 7, {u"SMsgMsg"_s}, shortText); break;
    case 27: forgetColumns(c, u"Tables"_s, 12, {u"AllowKeyChg"_s}); break;
    case 28: forgetColumns(c, u"CondActs"_s, 10, {u"PCOrv"_s}); break;
    case 29: forgetColumns(c, u"Tables"_s, 12, {u"AllowImpExp"_s}); break;
    case 30: forgetColumns(c, u"System"_s, 30, {u"IDEVersion"_s, u"EngVersion"_s}); break;
    case 31: forgetColumns(c, u"Adventure"_s, 5, {u"CharSets"_s}); break;
    case 32: olderColumns(c, u"Vocabulary"_s, 8, {u"Word"_s}, word); break;
    case 33: olderColumns(c, u"Objects"_s, 4, {u"ObjNoun"_s, u"ObjAdject"_s}, word); break;
    case 34: olderColumns(c, u"ProcessTables"_s, 6, {u"W1"_s, u"W2"_s}, word); break;
    case 35: forgetTable(c, u"Templates"_s, 35); break;
    case 36: forgetColumns(c, u"Tables"_s, 12, {u"AllowExp"_s, u"GridWidth"_s}); break;
    case 37: forgetColumns(c, u"DataBases"_s, 11, {u"TableType"_s}); break;
    case 38: forgetTable(c, u"Header"_s, 17); break;
    case 39:
        forgetColumns(c, u"Adventure"_s, 5,
                      {u"AdvPicGraphic"_s, u"DefPicGraphic"_s, u"GraphicsInDB"_s, u"GraphicsAdded"_s});
        break;
    case 40: forgetColumns(c, u"Locations"_s, 1, {u"PicGraphic"_s}); break;
    case 41: forgetColumns(c, u"Adventure"_s, 5, {u"OldAdvPicLoc"_s, u"OldDefPicLoc"_s}); break;
    case 42: forgetColumns(c, u"Locations"_s, 1, {u"OldPicLoc"_s}); break;
    case 43:
        forgetColumns(c, u"Adventure"_s, 5,
                      {u"SortObjects"_s, u"SortVocabulary"_s, u"SortTables"_s, u"SortCondActs"_s,
                       u"SortCommands"_s});
        break;
    case 44: forgetColumns(c, u"Codes"_s, 31, {u"OrvixTag"_s, u"ACETag"_s}); break;
    case 45: forgetColumns(c, u"Codes"_s, 31, {u"OrvixTagParam"_s, u"OrvixTagVal"_s}); break;
    case 46: forgetColumns(c, u"Adventure"_s, 5, {u"Source"_s}); break;
    case 47: forgetColumns(c, u"Flags"_s, 9, {u"FlgChg"_s}); break;
    case 48: forgetColumns(c, u"System"_s, 30, {u"FlagChange"_s}); break;
    case 49: forgetColumns(c, u"Tables"_s, 12, {u"TqbExp"_s, u"AltName"_s}); break;
    case 50: forgetColumns(c, u"Tables"_s, 12, {u"AllowChgSort"_s}); break;
    default: ADD_FAILURE() << "There is no upgrade " << n;
    }
}

} // namespace

void RemoveUpgrades(const QString &path, const QList<int> &upgrades)
{
    Connection c;
    OpenOwn(c, path);
    Connection::Transaction tx(c);
    for (int n : upgrades)
        removeUpgrade(c, n);
    tx.commit();
}

QString DumpDatabase(const QString &path)
{
    Connection c;
    OpenOwn(c, path);
    QString dump;
    const QueryResult schema = c.query(u"SELECT type, name, sql FROM sqlite_master ORDER BY rowid"_s);
    for (const auto &row : schema.rows) {
        dump += row.at(0).toString() + u' ' + row.at(1).toString() + u": "_s + row.at(2).toString() + u'\n';
        if (row.at(0).toString() != u"table"_s)
            continue;
        const QueryResult rows = c.query(u"SELECT rowid, * FROM "_s + QuoteIdentifier(row.at(1).toString())
                                         + u" ORDER BY rowid"_s);
        for (const auto &values : rows.rows) {
            QStringList texts;
            for (const QVariant &v : values)
                texts << (v.isNull() ? u"<null>"_s : u"["_s + valueToText(v) + u"]"_s);
            dump += texts.join(u'|') + u'\n';
        }
    }
    return dump;
}

// The tables whose rows are the adventure's own, which a new database takes
// from the definitions file's starting adventure and an upgraded one keeps.
const QStringList &ContentTables()
{
    static const QStringList tables = {u"Locations"_s, u"Messages"_s,   u"Sounds"_s,     u"Objects"_s,
                                    u"ProcessTables"_s, u"SystemMessages"_s, u"Vocabulary"_s, u"Flags"_s,
                                    u"Pictures"_s};
    return tables;
}

// Schema and rows of a database outside the content tables: per table its
// columns (name and type) and its rows projected on the columns in name order,
// sorted, the dictionary's keys left out (the two are numbered differently).
QStringList ProjectDatabase(const QString &path, const QHash<QString, QString> &typeExceptions)
{
    Connection c;
    OpenOwn(c, path);
    QStringList lines;
    QStringList tables = c.tableNames();
    tables.sort(Qt::CaseInsensitive);
    for (const QString &table : tables) {
        if (ContentTables().contains(table, Qt::CaseInsensitive))
            continue;
        QStringList names;
        QStringList schema;
        for (const ColumnInfo &col : c.columns(table)) {
            const QString key = table.toLower() + u'.' + col.name.toLower();
            const QString type = typeExceptions.value(key, declaredType(col.type));
            schema << table.toLower() + u": "_s + col.name.toLower() + u' ' + type;
            // The keys are numbered differently; GridWidth is upgrade 36's, which
            // gives the rows that this link adds their 0 when it adds the column.
            if (key != u"tables.tablekey"_s && key != u"tables.gridwidth"_s)
                names << QuoteIdentifier(col.name);
        }
        schema.sort();
        lines << schema;
        std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        QStringList rows;
        for (const auto &row : c.query(u"SELECT "_s + names.join(u", "_s) + u" FROM "_s + QuoteIdentifier(table)).rows) {
            QStringList values;
            for (const QVariant &v : row)
                values << (v.isNull() ? u"<null>"_s : u"["_s + valueToText(v) + u"]"_s);
            rows << table.toLower() + u" row: "_s + values.join(u'|');
        }
        rows.sort();
        lines << rows;
    }
    return lines;
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace orvix::test
