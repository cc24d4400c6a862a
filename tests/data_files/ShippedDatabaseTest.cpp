// Builds a database of each adventure type from the shipped definitions file
// and its templates, as File > New and the importers do.

#include "TestSupport.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "dbcreate/CreateNewDatabase.h"
#include "engine/Engine.h"
#include "engine/EngineState.h"
#include "support/RecordingHost.h"
#include "ScriptedPromptService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <set>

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
    {u"Commands"_s, 32}, {u"Characters"_s, 149}, {u"Templates"_s, 2},
};

TEST_F(ShippedDefinitions, BuildsAFilledDatabaseOfEveryType)
{
    struct Expected
    {
        QString type;
        int entries;
        int words;
        int messages;
        QString goEntry;   // the numeric form of one entry, worked out at creation
    };
    const Expected types[] = {
        {u"Brenn"_s, 31, 47, 11, u"224 11"_s},
        {u"ORV"_s, 24, 64, 10, u"118 33 14 233 38 263"_s},
        {u"Orvix"_s, 26, 72, 10, u"118 33 14 233 38 263"_s},
    };
    for (const Expected &expected : types) {
        SCOPED_TRACE(expected.type.toStdString());
        create(expected.type, false);
        for (const auto &[table, rows] : kSystemRows)
            EXPECT_EQ(count(table), rows) << table.toStdString();
        // Two rooms and the inside of the chest; the lamp, the notebook and the chest.
        EXPECT_EQ(count(u"Locations"_s), 3);
        // A picture for each location, as Add Location gives a new one; the first is the subroutine 0.
        EXPECT_EQ(scalar(u"SELECT group_concat(locnum || ' ' || loctype || ' ' || drawstring, ', ') FROM "
                         "(SELECT * FROM Pictures ORDER BY locnum)"_s)
                      .toString(),
                  u"0 Subroutine END, 1 Subroutine END, 2 Subroutine END"_s);
        EXPECT_EQ(count(u"Messages"_s), expected.messages);
        EXPECT_EQ(count(u"Objects"_s), 3);
        EXPECT_EQ(scalar(u"SELECT numericexits FROM Locations WHERE locnum = 0"_s).toString(), u"2 1"_s);
        EXPECT_EQ(scalar(u"SELECT objattrn FROM Objects WHERE objnum = 2"_s).toInt(), 1);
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
        EXPECT_EQ(count(u"Pictures"_s), 1) << "only the subroutine 0: an import brings its own pictures";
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

// Every starting adventure answers whatever its own tables offer: the test
// walks every exit of every location it can reach (both as the direction
// alone and, under the newer rules, as GO and the direction), handles every
// object it finds, takes the contents out of a container and puts them back,
// saves and loads. Each command must get an answer besides the prompt. The
// script is worked out from the database, so it follows the file as it grows.
TEST_F(ShippedDefinitions, EveryExitAndObjectOfTheStartingAdventuresAnswers)
{
    for (const QString &type : {u"Brenn"_s, u"ORV"_s, u"Orvix"_s}) {
        SCOPED_TRACE(type.toStdString());
        create(type, false);
        const bool brenn = type == u"Brenn"_s;
        // The texts that make up the prompt, which is no answer.
        QStringList prompt;
        for (int n : {2, 3, 4, 5, 33, 34})
            prompt << scalar(u"SELECT smsgmsg FROM SystemMessages WHERE smsgnum = "_s + QString::number(n))
                          .toString()
                          .replace(u"&gt;"_s, u">"_s)
                          .replace(u"&sp;"_s, u" "_s);
        auto word = [](int number) {
            return AdventureConnection()
                .scalar(u"SELECT word FROM Vocabulary WHERE vocnum = ? AND voctypen IN (0, 2) ORDER BY vocindex"_s,
                        {number})
                .toString();
        };
        auto message = [](int number) {
            return AdventureConnection()
                .scalar(u"SELECT msgmsg FROM Messages WHERE msgnum = ?"_s, {number})
                .toString();
        };
        const QString verbGet = word(20), verbDrop = word(21), verbPut = word(33), verbExamine = word(34);
        QStringList nouns;
        std::vector<int> containers;
        for (int o = 0; o < count(u"Objects"_s); ++o) {
            nouns << scalar(u"SELECT objnoun FROM Objects WHERE objnum = "_s + QString::number(o)).toString();
            if (scalar(u"SELECT objattrn FROM Objects WHERE objnum = "_s + QString::number(o)).toInt() & 1)
                containers.push_back(o);
        }
        std::map<int, std::vector<std::pair<int, int>>> exits; // location: (word number, destination)
        for (int l = 0; l < count(u"Locations"_s); ++l) {
            const QStringList numbers = scalar(u"SELECT numericexits FROM Locations WHERE locnum = "_s
                                               + QString::number(l))
                                            .toString()
                                            .split(u' ', Qt::SkipEmptyParts);
            for (qsizetype i = 0; i + 1 < numbers.size(); i += 2)
                exits[l].emplace_back(numbers[i].toInt(), numbers[i + 1].toInt());
        }

        engine::resetEngineState();
        test::RecordingHost host;
        engine::Engine engine{host};
        host.setEngine(&engine);
        ASSERT_TRUE(engine.start());
        host.runWaits();
        QString transcript = host.take();
        const engine::EngineState &state = engine::engineState();
        auto play = [&](const QString &line) {
            engine.submitLine(line);
            host.runWaits();
            const QString answer = host.take();
            transcript += u"> "_s + line + u'\n' + answer;
            QString rest = answer;
            for (const QString &p : prompt)
                rest.remove(p);
            EXPECT_FALSE(rest.trimmed().isEmpty()) << "no answer to " << line.toStdString() << "\n"
                                                   << transcript.toStdString();
            return answer;
        };
        auto here = [&] { return int(state.flag(38)); };

        // Objects: whatever lies here is examined, taken and dropped; the
        // contents of a container here are taken out and put back.
        auto handleObjects = [&] {
            for (int o = 0; o < int(nouns.size()); ++o) {
                if (state.object(o, engine::ObjLocation) != here())
                    continue;
                play(verbExamine + u' ' + nouns[o]);
                play(verbGet + u' ' + nouns[o]);
                play(verbDrop + u' ' + nouns[o]);
                if (std::find(containers.begin(), containers.end(), o) == containers.end())
                    continue;
                for (int inside = 0; inside < int(nouns.size()); ++inside) {
                    if (state.object(inside, engine::ObjLocation) != o)
                        continue;
                    play(verbGet + u' ' + nouns[inside]);
                    EXPECT_EQ(state.object(inside, engine::ObjLocation), 254) << "taken out of the container";
                    play(verbExamine + u' ' + nouns[o]);
                    const QString into = word(12).isEmpty() ? QString() : word(12) + u' ';
                    play(verbPut + u' ' + nouns[inside] + u' ' + into + nouns[o]);
                    EXPECT_EQ(state.object(inside, engine::ObjLocation), o) << "put back into the container";
                }
            }
        };
        // Every exit, then back the way the player came.
        std::set<int> visited;
        std::function<void(int)> explore = [&](int from) {
            visited.insert(from);
            handleObjects();
            for (const auto &[direction, to] : exits[from]) {
                const QString way = brenn ? word(direction) : word(32) + u' ' + word(direction);
                play(way);
                ASSERT_EQ(here(), to) << way.toStdString();
                if (!visited.count(to))
                    explore(to);
                const auto back = std::find_if(exits[to].begin(), exits[to].end(),
                                               [from](const auto &e) { return e.second == from; });
                ASSERT_NE(back, exits[to].end()) << "no way back from " << to << " to " << from;
                play(word(back->first));
                ASSERT_EQ(here(), from);
            }
        };
        explore(here());
        EXPECT_GE(visited.size(), 2u) << "the player can move";
        EXPECT_FALSE(containers.empty());

        // A blocked exit and an unknown word are told apart.
        std::set<int> open;
        for (const auto &e : exits[here()])
            open.insert(e.first);
        int blocked = 2;
        while (open.count(blocked))
            ++blocked;
        const QString noWay = play(word(blocked));
        EXPECT_TRUE(noWay.contains(message(1))) << noWay.toStdString();
        if (!brenn) {
            const QString goNoWay = play(word(32) + u' ' + word(blocked));
            EXPECT_TRUE(goNoWay.contains(message(1))) << goNoWay.toStdString();
            play(word(32));
        }
        const QString unknown = play(u"XYZZY"_s);
        EXPECT_FALSE(unknown.contains(message(1))) << unknown.toStdString();

        // SAVE confirms, LOAD comes back; a cancelled SAVE says so.
        const QString saved = tempPath(u"games/"_s + type + u".sav"_s);
        test::prompts().expectSaveFile(u"Save"_s, saved);
        EXPECT_TRUE(play(word(26)).contains(message(2)));
        EXPECT_TRUE(QFile::exists(saved));
        test::prompts().expectSaveFile(u"Save"_s, QString());
        EXPECT_TRUE(play(word(26)).contains(message(3)));
        test::prompts().expectOpenFile(u"Open"_s, saved);
        play(word(27));

        if (!qEnvironmentVariableIsEmpty("ORVIX_SHOW_TRANSCRIPTS"))
            std::fprintf(stderr, "%s\n", qPrintable(transcript));
        CloseDatabase();
    }
}

} // namespace

namespace {

// What the player reads after each line typed in a starting adventure, the
// prompt left out.
class StartingPlay
{
public:
    StartingPlay() : engine(host) { host.setEngine(&engine); }
    bool start()
    {
        engine::resetEngineState();
        const bool started = engine.start();
        host.runWaits();
        transcript = host.take();
        return started;
    }
    QString play(const QString &line)
    {
        engine.submitLine(line);
        host.runWaits();
        const QString answer = host.take();
        transcript += u"> "_s + line + u'\n' + answer;
        return answer;
    }
    test::RecordingHost host;
    engine::Engine engine;
    QString transcript;
};

} // namespace

// The starting adventures tell the player what each SAVE and LOAD did: a
// LOAD is never confirmed as a save, a LOAD of a game saved where the turn
// count stood when the LOAD was typed ends without a failure message, a
// cancel says nothing was saved or loaded, and QUIT answered no goes on
// without one.
TEST_F(ShippedDefinitions, TheStartingAdventuresSayWhatSaveAndLoadDid)
{
    for (const QString &type : {u"Brenn"_s, u"ORV"_s, u"Orvix"_s}) {
        SCOPED_TRACE(type.toStdString());
        create(type, false);
        auto text = [](const QString &table, const QString &key, int number) {
            const QString column = table == u"Messages"_s ? u"msgmsg"_s : u"smsgmsg"_s;
            return AdventureConnection()
                .scalar(u"SELECT "_s + column + u" FROM "_s + table + u" WHERE "_s + key + u" = ?"_s, {number})
                .toString();
        };
        const QString saved = text(u"Messages"_s, u"msgnum"_s, 2);
        const QString notSaved = text(u"Messages"_s, u"msgnum"_s, 3);
        const int lastMessage = scalar(u"SELECT max(msgnum) FROM Messages"_s).toInt();
        const QString loading = text(u"Messages"_s, u"msgnum"_s, lastMessage - 1);
        const QString notLoaded = text(u"Messages"_s, u"msgnum"_s, lastMessage);
        // The failure messages up to their first full stop (the stored texts end their line).
        const QString notUnderstood = text(u"SystemMessages"_s, u"smsgnum"_s, 6).section(u'.', 0, 0);
        const QString cannot = text(u"SystemMessages"_s, u"smsgnum"_s, 7).section(u'.', 0, 0);
        ASSERT_FALSE(notUnderstood.isEmpty() || cannot.isEmpty());
        EXPECT_EQ(saved, u"This is the point of your saved game: LOAD brings you back to it."_s);
        EXPECT_EQ(notLoaded, u"Nothing was loaded."_s);

        StartingPlay p;
        ASSERT_TRUE(p.start());
        const QString file = tempPath(u"games/"_s + type + u"-game.sav"_s);
        auto noFailure = [&](const QString &answer) {
            return !answer.contains(notUnderstood) && !answer.contains(cannot);
        };
        // NORTH, SOUTH, SAVE, LOAD: the game loaded stands at the turn the LOAD was typed at.
        p.play(u"NORTH"_s);
        p.play(u"SOUTH"_s);
        test::prompts().expectSaveFile(u"Save"_s, file);
        p.play(u"SAVE"_s);
        test::prompts().expectOpenFile(u"Open"_s, file);
        const QString again = p.play(u"LOAD"_s);
        EXPECT_TRUE(again.contains(u"workshop"_s) && noFailure(again)) << p.transcript.toStdString();
        p.play(u"N"_s);
        test::prompts().expectSaveFile(u"Save"_s, file);
        test::prompts().expectMessage(u"already exists"_s, core::PromptAnswer::Yes);
        const QString save = p.play(u"SAVE"_s);
        EXPECT_TRUE(save.contains(saved) && noFailure(save)) << p.transcript.toStdString();
        p.play(u"S"_s);
        test::prompts().expectOpenFile(u"Open"_s, file);
        const QString load = p.play(u"LOAD"_s);
        EXPECT_TRUE(load.contains(loading) && load.contains(u"storeroom"_s) && noFailure(load))
            << p.transcript.toStdString();
        EXPECT_FALSE(load.contains(u"Your game is saved"_s)) << p.transcript.toStdString();
        test::prompts().expectOpenFile(u"Open"_s, QString());
        const QString cancelledLoad = p.play(u"LOAD"_s);
        EXPECT_TRUE(cancelledLoad.contains(notLoaded) && noFailure(cancelledLoad)) << p.transcript.toStdString();
        test::prompts().expectSaveFile(u"Save"_s, QString());
        const QString cancelledSave = p.play(u"SAVE"_s);
        EXPECT_TRUE(cancelledSave.contains(notSaved) && noFailure(cancelledSave)) << p.transcript.toStdString();
        p.play(u"QUIT"_s);
        const QString playOn = p.play(u"N"_s);
        EXPECT_TRUE(noFailure(playOn) && !p.engine.gameOver()) << p.transcript.toStdString();
        test::prompts().verifyAllMet();
        if (!qEnvironmentVariableIsEmpty("ORVIX_SHOW_TRANSCRIPTS"))
            std::fprintf(stderr, "%s\n", qPrintable(p.transcript));
        CloseDatabase();
    }
}
