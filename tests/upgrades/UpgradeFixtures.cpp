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
    const dbcreate::CreateResult result = dbcreate::CreateNewDatabase(false, path);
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

void removeUpgrade(Connection &c, int n)
{
    switch (n) {
    case 1:
        DropColumns(c, u"Adventure"_s, {u"AdvDesc"_s, u"AdvPicLoc"_s});
        forgetFields(c, 5, {u"AdvDesc"_s, u"AdvPicLoc"_s});
        break;
    case 2:
        if (c.hasTable(u"Package"_s))
            c.dropTable(u"Package"_s);
        c.execute(u"DELETE FROM Tables WHERE TableNum = 14"_s);
        break;
    case 3:
        if (c.hasTable(u"Package"_s))
            DropColumns(c, u"Package"_s, {u"PkgPackage"_s});
        forgetFields(c, 14, {u"PkgPackage"_s});
        break;
    case 4:
        DropColumns(c, u"Adventure"_s, {u"AdvContactInfo"_s});
        forgetFields(c, 5, {u"AdvContactInfo"_s});
        break;
    case 5:
        c.dropTable(u"ProcDesc"_s);
        c.execute(u"DELETE FROM Tables WHERE TableNum = 15"_s);
        break;
    case 6:
        c.execute(u"DELETE FROM DataBases WHERE DbNum = 15"_s);
        break;
    case 7:
        DropColumns(c, u"ProcessTables"_s, {u"NumericCondActs"_s});
        forgetFields(c, 6, {u"NumericCondActs"_s});
        break;
    case 8:
        if (!c.column(u"ProcessTables"_s, u"NumericCondActs"_s))
            break; // without upgrade 7 there is nothing to correct
        c.execute(u"UPDATE ProcessTables SET NumericCondActs = '' WHERE rowid = "
                  "(SELECT min(rowid) FROM ProcessTables WHERE CondActs <> '')"_s);
        break;
    case 9:
        DropColumns(c, u"Locations"_s, {u"LocShortDesc"_s});
        forgetFields(c, 1, {u"LocShortDesc"_s});
        break;
    case 10:
        DropColumns(c, u"Tables"_s, {u"Search"_s});
        c.execute(u"DELETE FROM Tables WHERE TableNum = 12"_s);
        break;
    default:
        ADD_FAILURE() << "The fixture kit cannot take out upgrade " << n << " yet";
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

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace orvix::test
