// Upgrades 11 to 20 on databases that lack them, and the table rebuild.

#include "UpgradeTestBase.h"
#include "TestDatabase.h"
#include "repair/CorrectDatabase.h"
#include "upgrades/UpgradesV1To10.h"
#include "upgrades/UpgradesV11To20.h"

#include <QDir>
#include <QFile>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::core;
using namespace orvix::test;

namespace {

class SecondLink : public UpgradeTest
{
protected:
    // Runs only the second link on the database, as the chain does after the first.
    upgrades::LinkResult runSecondLink(const QString &path)
    {
        databaseState().DatabasePath = path;
        ReKeyDatabase(path);
        return upgrades::UpgradeV11To20();
    }

    // Runs statements on the closed database at `path`.
    static void change(const QString &path, const QStringList &statements, const QVariantList &params = {})
    {
        Connection c;
        OpenOwn(c, path);
        for (const QString &sql : statements)
            c.execute(sql, sql.contains(u'?') ? params : QVariantList{});
    }

    static QVariant valueIn(const QString &path, const QString &sql)
    {
        Connection c;
        OpenOwn(c, path);
        return c.scalar(sql);
    }

    static QStringList column(const QString &sql, const QVariantList &params = {})
    {
        QStringList values;
        for (const auto &row : AdventureConnection().query(sql, params).rows)
            values << (row.at(0).isNull() ? u"<null>"_s : valueToText(row.at(0)));
        return values;
    }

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
        QFile file(coreState().DefinitionsPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        file.close();
        ASSERT_TRUE(text.contains(from)) << from.toStdString();
        text.replace(from, to);
        writeFile(coreState().DefinitionsPath, text);
    }

    // Opens a database that must fail to open; the error names the upgrade.
    static void expectFailingOpen(const QString &path, const QString &upgrade)
    {
        try {
            open(path);
            ADD_FAILURE() << "the open went through";
        } catch (const OrvixError &e) {
            EXPECT_TRUE(e.message().contains(upgrade)) << e.message().toStdString();
        }
        EXPECT_FALSE(windows().updatingVisible);
        CloseDatabase();
    }

    static int highestKey(const QString &path) { return valueIn(path, u"SELECT max(TableKey) FROM Tables"_s).toInt(); }
};

// The tables whose rows are the adventure's own, which a new database takes
// from the definitions file's starting adventure and an upgraded one keeps.
const QStringList kContentTables = {u"Locations"_s, u"Messages"_s,   u"Sounds"_s,     u"Objects"_s,
                                    u"ProcessTables"_s, u"SystemMessages"_s, u"Vocabulary"_s, u"Flags"_s,
                                    u"Pictures"_s};

// Schema and rows of a database outside the content tables: per table its
// columns (name and type) and its rows projected on the columns in name order,
// sorted, the dictionary's keys left out (the two are numbered differently).
QStringList projection(const QString &path, const QHash<QString, QString> &typeExceptions = {})
{
    Connection c;
    OpenOwn(c, path);
    QStringList lines;
    QStringList tables = c.tableNames();
    tables.sort(Qt::CaseInsensitive);
    for (const QString &table : tables) {
        if (kContentTables.contains(table, Qt::CaseInsensitive))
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

// What only the later links add to tables 30 and 31 (upgrades 30, 44, 45 and
// 48), copied from the new database at `from` into the upgraded one: until
// those links exist, this stands in for them, so that the corrections that
// end every open find the columns they read.
void putBackLaterColumns(const QString &from, const QString &to)
{
    Connection source;
    OpenOwn(source, from);
    Connection target;
    OpenOwn(target, to);
    const struct
    {
        QString table;
        int number;
        QString key;
        QStringList columns;
    } later[] = {
        {u"System"_s, 30, u"SystemNum"_s, {u"IDEVersion"_s, u"EngVersion"_s, u"FlagChange"_s}},
        {u"Codes"_s, 31, u"CodeNum"_s, {u"OrvixTag"_s, u"ACETag"_s, u"OrvixTagParam"_s, u"OrvixTagVal"_s}},
    };
    for (const auto &t : later) {
        for (const QString &name : t.columns) {
            target.addColumn(t.table, ColumnDef{name, source.column(t.table, name)->type});
            for (const auto &row : source.query(u"SELECT "_s + t.key + u", "_s + name + u" FROM "_s + t.table).rows)
                target.execute(u"UPDATE "_s + t.table + u" SET "_s + name + u" = ? WHERE "_s + t.key + u" = ?"_s,
                               {row.at(1), row.at(0)});
            const core::QueryResult dictionary = source.query(u"SELECT * FROM Tables WHERE TableNum = ? AND FieldName = ?"_s,
                                                              {t.number, name});
            ASSERT_EQ(dictionary.rows.size(), 1u);
            QStringList columns;
            QStringList marks;
            QVariantList values;
            for (size_t i = 0; i < dictionary.columns.size(); ++i) {
                columns << QuoteIdentifier(dictionary.columns[i].name);
                marks << u"?"_s;
                values << dictionary.rows.front().at(i);
            }
            target.execute(u"INSERT INTO Tables ("_s + columns.join(u", "_s) + u") VALUES ("_s + marks.join(u", "_s) + u")"_s,
                           values);
        }
    }
    target.execute(u"UPDATE Tables SET TableKey = (SELECT max(TableKey) FROM Tables) + rowid WHERE TableKey > 999"_s);
}

TEST_F(SecondLink, EveryUpgradeFrom11To20ComesBackInOneOpenAsANewDatabaseHasIt)
{
    // The same name in another folder: the adventure's save name comes from it.
    QDir().mkpath(tempPath(u"new"_s));
    const QString fresh = tempPath(u"new/Castle.tqx"_s);
    QFile::remove(fresh);
    ASSERT_TRUE(QFile::rename(CreateCurrentDatabase(), fresh));
    const QString path = fixture({11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
    test::prompts().expectMessage(u"Your Database is being updated to Version 4."_s);

    databaseState().DatabasePath = path;
    ReKeyDatabase(path);
    EXPECT_TRUE(upgrades::UpgradeV1To10().upToDate());
    EXPECT_EQ(upgrades::UpgradeV11To20().highest, 20);
    CloseDatabase();
    ASSERT_FALSE(windows().updatingTexts.isEmpty());
    EXPECT_EQ(windows().updatingTexts.front(), u"Updating Database to Level V20"_s);
    putBackLaterColumns(fresh, path);
    repair::CorrectDatabase(path, true);
    CloseDatabase();

    // The Codes table keeps the layout its upgrade has always given it, and
    // the retyped fields keep the sizes the old layout gave them.
    {
        Connection c;
        OpenOwn(c, fresh);
        c.execute(u"UPDATE Tables SET FieldSize = 50 WHERE TableNum = 5 AND FieldName = 'Font'"_s);
        c.execute(u"UPDATE Tables SET FieldSize = 255 WHERE TableNum = 6 AND FieldName IN ('CondActs', 'NumericCondActs')"_s);
        c.execute(u"UPDATE Tables SET FieldSize = 0 WHERE TableNum = 31 AND FieldName IN ('VoiceName', 'FontName')"_s);
        c.execute(u"UPDATE Tables SET FieldType = 'adinteger' WHERE TableNum = 31 AND FieldName = 'FontSize'"_s);
    }
    const QHash<QString, QString> codesLayout{{u"codes.codenum"_s, declaredType({AdoType::Integer, 0})},
                                              {u"codes.voicename"_s, declaredType({AdoType::VarWChar, 0})},
                                              {u"codes.fontname"_s, declaredType({AdoType::VarWChar, 0})},
                                              {u"codes.fontsize"_s, declaredType({AdoType::Integer, 0})}};
    const QStringList upgraded = projection(path, codesLayout);
    const QStringList expected = projection(fresh, codesLayout);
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
    EXPECT_TRUE(onlyUpgraded.isEmpty() && onlyNew.isEmpty())
        << "upgraded only:\n" << onlyUpgraded.join(u'\n').toStdString() << "\nnew only:\n"
        << onlyNew.join(u'\n').toStdString();

    windows().updatingTexts.clear();
    open(path);
    EXPECT_TRUE(windows().updatingTexts.isEmpty()) << windows().updatingTexts.join(u", "_s).toStdString();
}

} // namespace
