#include "UpgradeFixtures.h"
#include "UpgradeLayouts.h"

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
    DropTableColumns(connection, table, columns);
}

void RemoveUpgrades(const QString &path, const QList<int> &upgrades)
{
    Connection c;
    OpenOwn(c, path);
    TakeOutUpgrades(c, upgrades);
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
