// Builds a database of each adventure type from the shipped definitions file
// and its templates, as File > New and the importers do.

#include "TestSupport.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "dbcreate/CreateNewDatabase.h"
#include "engine/Engine.h"
#include "engine/EngineState.h"
#include "support/RecordingHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::core;
using orvix::test::tempPath;

namespace {

class ShippedDefinitions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The definitions file with its templates beside it, as the program finds them.
        QDir().mkpath(tempPath(u"defs"_s));
        const QString definitions = tempPath(u"defs/Orvix.ini"_s);
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(ORVIX_DEFINITIONS_FILE), definitions));
        const QDir templates(QString::fromUtf8(ORVIX_TEMPLATES_FOLDER));
        for (const QString &name : templates.entryList({u"*.tpl"_s}, QDir::Files))
            ASSERT_TRUE(QFile::copy(templates.filePath(name), tempPath(u"defs/"_s + name)));
        coreState().DefinitionsPath = definitions;
        coreState().UseGraphics = true;
        coreState().UseCharSets = true;
        QDir().mkpath(tempPath(u"games"_s));
    }

    void TearDown() override
    {
        CloseDatabase();
        resetDatabaseState();
    }

    QString create(const QString &type, bool importMode)
    {
        coreState().AdventureType = type;
        coreState().AdventureTypeLower = type.toLower();
        const QString path = tempPath(u"games/"_s + type + (importMode ? u"-import.tqx"_s : u".tqx"_s));
        const dbcreate::CreateResult result = dbcreate::CreateNewDatabase(importMode, path);
        EXPECT_EQ(result.status, dbcreate::CreateStatus::Created) << result.message.toStdString();
        return path;
    }

    static QVariant scalar(const QString &sql) { return AdventureConnection().scalar(sql, {}); }
    static int count(const QString &table) { return scalar(u"SELECT count(*) FROM "_s + table).toInt(); }
};

// Rows every new database gets, whatever its type and mode.
const std::map<QString, int> kSystemRows{
    {u"Sounds"_s, 120},  {u"Adventure"_s, 1}, {u"Flags"_s, 1025},    {u"CondActs"_s, 123}, {u"DataBases"_s, 23},
    {u"Package"_s, 0},   {u"ProcDesc"_s, 3},  {u"Header"_s, 1},      {u"System"_s, 1},     {u"Codes"_s, 145},
    {u"Commands"_s, 32}, {u"Characters"_s, 149}, {u"Pictures"_s, 1}, {u"Templates"_s, 2},
};

TEST_F(ShippedDefinitions, BuildsAFilledDatabaseOfEveryType)
{
    struct Expected
    {
        QString type;
        int entries;
        int words;
        QString goEntry;   // the numeric form of one entry, worked out at creation
    };
    const Expected types[] = {
        {u"Brenn"_s, 13, 39, u"224 11"_s},
        {u"ORV"_s, 16, 56, u"231 34 33 233 38 263"_s},
        {u"Orvix"_s, 18, 64, u"231 34 33 233 38 263"_s},
    };
    for (const Expected &expected : types) {
        SCOPED_TRACE(expected.type.toStdString());
        create(expected.type, false);
        for (const auto &[table, rows] : kSystemRows)
            EXPECT_EQ(count(table), rows) << table.toStdString();
        EXPECT_EQ(count(u"Locations"_s), 1);
        EXPECT_EQ(count(u"Messages"_s), 1);
        EXPECT_EQ(count(u"Objects"_s), 1);
        EXPECT_EQ(count(u"SystemMessages"_s), 54);
        EXPECT_EQ(count(u"ProcessTables"_s), expected.entries);
        EXPECT_EQ(count(u"Vocabulary"_s), expected.words);
        EXPECT_EQ(scalar(u"SELECT adventype FROM Adventure"_s).toString(), expected.type);
        EXPECT_EQ(scalar(u"SELECT count(*) FROM ProcessTables WHERE numericcondacts = ''"_s).toInt(), 0);
        EXPECT_EQ(scalar(u"SELECT count(*) FROM ProcessTables WHERE numericcondacts LIKE '%"_s
                         + expected.goEntry + u"'"_s)
                      .toInt(),
                  1);
        EXPECT_EQ(scalar(u"SELECT count(*) FROM Templates WHERE tempname IN ('Char1125', 'Char1500')"_s).toInt(),
                  2);
        // One dictionary row for each column of each table.
        EXPECT_EQ(scalar(u"SELECT count(DISTINCT tablenum) FROM Tables"_s).toInt(), 21);
        EXPECT_EQ(scalar(u"SELECT count(*) FROM Tables WHERE tablenum = 5"_s).toInt(), 43);
        EXPECT_EQ(scalar(u"SELECT count(*) FROM Tables WHERE tablenum = 12"_s).toInt(), 25);
        EXPECT_EQ(scalar(u"SELECT charvals FROM Characters WHERE charkey = 65"_s).toString(),
                  u"56 68 68 124 68 68 68 0"_s);
        CloseDatabase();
    }
}

TEST_F(ShippedDefinitions, ImportModeLeavesTheContentTablesEmpty)
{
    for (const QString &type : {u"Brenn"_s, u"ORV"_s, u"Orvix"_s}) {
        SCOPED_TRACE(type.toStdString());
        create(type, true);
        for (const QString &table : {u"Locations"_s, u"Messages"_s, u"Objects"_s, u"ProcessTables"_s,
                                     u"SystemMessages"_s, u"Vocabulary"_s})
            EXPECT_EQ(count(table), 0) << table.toStdString();
        for (const auto &[table, rows] : kSystemRows)
            EXPECT_EQ(count(table), rows) << table.toStdString();
        CloseDatabase();
    }
}

// The upgrade chain finds what a database has from its dictionary (and, for
// two upgrades, from its rows): a new database has the current layout.
TEST_F(ShippedDefinitions, TheDictionaryShowsEveryUpgradePresent)
{
    // Present when the dictionary holds a row for the condition.
    const QStringList present{
        u"tablenum=5 and fieldname='AdvDesc'"_s,          u"tablenum=14 and fieldname='PkgPackage'"_s,
        u"tablenum=5 and fieldname='AdvContactInfo'"_s,   u"tablenum=15"_s,
        u"tablenum=6 and fieldname='NumericCondActs'"_s,  u"tablenum=1 and fieldname='LocShortDesc'"_s,
        u"tablenum=12 and fieldname='Search'"_s,          u"tablenum=30"_s,
        u"tablenum=12 and fieldname='TableKey'"_s,        u"tablenum=12 and fieldname='See'"_s,
        u"tablenum=30 and fieldname='SysExportVersion'"_s, u"tablenum=31"_s,
        u"tablenum=34"_s,                                 u"tablenum=12 and fieldname='AllowSave'"_s,
        u"tablenum=12 and fieldname='AllowPrPre'"_s,      u"tablenum=10 and fieldname='Brenn'"_s,
        u"tablenum=32 and fieldname='Brenn'"_s,           u"tablenum=5 and fieldname='AdvenType'"_s,
        u"tablenum=5 and fieldname='Graphics'"_s,         u"tablenum=5 and fieldname='Sound'"_s,
        u"tablenum=12 and fieldname='AllowKeyChg'"_s,     u"tablenum=10 and fieldname='PCOrv'"_s,
        u"tablenum=12 and fieldname='AllowImpExp'"_s,     u"tablenum=30 and fieldname='EngVersion'"_s,
        u"tablenum=5 and fieldname='CharSets'"_s,         u"tablenum = 35"_s,
        u"tablenum = 12 and fieldname = 'GridWidth'"_s,   u"tablenum = 11 and fieldname = 'TableType'"_s,
        u"tablenum = 17"_s,                               u"tablenum = 5 and fieldname = 'GraphicsAdded'"_s,
        u"tablenum = 1 and fieldname = 'PicGraphic'"_s,   u"tablenum = 5 and fieldname = 'OldDefPicLoc'"_s,
        u"tablenum = 1 and fieldname = 'OldPicLoc'"_s,    u"tablenum = 5 and fieldname = 'sortcommands'"_s,
        u"tablenum = 31 and fieldname = 'ACETag'"_s,      u"tablenum = 31 and fieldname = 'OrvixTagVal'"_s,
        u"tablenum = 5 and fieldname = 'Source'"_s,       u"tablenum = 9 and fieldname = 'FlgChg'"_s,
        u"tablenum = 30 and fieldname = 'FlagChange'"_s,  u"tablenum = 12 and fieldname = 'AltName'"_s,
        u"tablenum = 12 and fieldname = 'AllowChgSort'"_s,
    };
    // Present while the dictionary holds no row for the condition (an old type or size).
    const QStringList absent{
        u"tablenum=6 and fieldname='CondActs' and fieldtype='advarwchar'"_s,
        u"tablenum=5 and fieldname='Font' and fieldtype='advarwchar'"_s,
        u"tablenum=7 and fieldname = 'smsgmsg' and fieldtype = 'advarwchar'"_s,
        u"tablenum=8 and fieldname = 'word' and fieldsize = 5"_s,
        u"tablenum=4 and fieldname = 'objadject' and fieldsize = 5"_s,
        u"tablenum=6 and fieldname = 'w2' and fieldsize = 5"_s,
    };
    for (const QString &type : {u"Brenn"_s, u"ORV"_s, u"Orvix"_s}) {
        SCOPED_TRACE(type.toStdString());
        create(type, false);
        for (const QString &where : present)
            EXPECT_GT(scalar(u"SELECT count(*) FROM Tables WHERE "_s + where).toInt(), 0) << where.toStdString();
        for (const QString &where : absent)
            EXPECT_EQ(scalar(u"SELECT count(*) FROM Tables WHERE "_s + where).toInt(), 0) << where.toStdString();
        EXPECT_EQ(scalar(u"SELECT count(*) FROM DataBases WHERE dbnum=15"_s).toInt(), 1);
        EXPECT_EQ(scalar(u"SELECT count(*) FROM ProcessTables WHERE numericcondacts=''"_s).toInt(), 0);
        EXPECT_TRUE(AdventureConnection().column(u"Tables"_s, u"GridWidth"_s).has_value());
        CloseDatabase();
    }
}

// The engine takes each starting adventure: its numbering checks pass and the
// parameter counts of table CondActs are those its condacts read.
TEST_F(ShippedDefinitions, TheEngineLoadsEveryType)
{
    for (const QString &type : {u"Brenn"_s, u"ORV"_s, u"Orvix"_s}) {
        SCOPED_TRACE(type.toStdString());
        create(type, false);
        engine::resetEngineState();
        test::RecordingHost host;
        engine::Engine engine{host};
        host.setEngine(&engine);
        EXPECT_TRUE(engine.loadOnly());
        const engine::EngineState &state = engine::engineState();
        EXPECT_EQ(state.flag(37), 6) << "most objects carried, from the adventure row";
        EXPECT_EQ(state.flag(52), 40) << "most weight, from the adventure row";
        CloseDatabase();
    }
}

// Each starting adventure plays from its first turn to QUIT: the usual
// commands answer, and the game ends when the player quits.
TEST_F(ShippedDefinitions, EveryStartingAdventurePlaysToQuit)
{
    const QStringList commands{u"LOOK"_s,  u"INVENTORY"_s,   u"GET LAMP"_s, u"WEAR LAMP"_s, u"INVENTORY"_s,
                               u"REMOVE LAMP"_s, u"DROP LAMP"_s, u"NORTH"_s,   u"QUIT"_s,      u"Y"_s, u"N"_s};
    for (const QString &type : {u"Brenn"_s, u"ORV"_s, u"Orvix"_s}) {
        SCOPED_TRACE(type.toStdString());
        create(type, false);
        engine::resetEngineState();
        test::RecordingHost host;
        engine::Engine engine{host};
        host.setEngine(&engine);
        ASSERT_TRUE(engine.start());
        host.runWaits();
        QString transcript = host.take();
        for (const QString &line : commands) {
            if (engine.gameOver())
                break;
            transcript += u"> "_s + line + u'\n';
            engine.submitLine(line);
            host.runWaits();
            transcript += host.take();
        }
        if (!qEnvironmentVariableIsEmpty("ORVIX_SHOW_TRANSCRIPTS"))
            std::fprintf(stderr, "%s\n", qPrintable(transcript));
        EXPECT_TRUE(transcript.contains(u"head lamp"_s, Qt::CaseInsensitive)) << transcript.toStdString();
        EXPECT_TRUE(engine.gameOver() || host.ended) << transcript.toStdString();
        CloseDatabase();
    }
}

} // namespace
