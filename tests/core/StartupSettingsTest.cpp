/*
 * Exercises program start: finding the definitions and help files, taking up the last database
 * and, as a separate later step, stamping the program version into it. Each test builds folders
 * and settings first, then sets the run mode and search roots in the shared core state, and only
 * then loads. Results are read from that state, the settings, the recorded progress texts and the
 * prompts. The run mode decides which missing files are reported and whether the last database is
 * taken up, and the program title decides which version field is stamped.
 */
#include "TestDatabase.h"
#include "TestSupport.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/FileSearch.h"
#include "core/Settings.h"
#include "core/SharedWindows.h"
#include "core/StartupSettings.h"
#include "orvix/Version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;
using namespace orvix::test;

namespace {

const QString Startup = u"Startup"_s;

// A program folder with the shipped files, and the test's search folders:
// that folder, then the current one.
QString programFolder(bool withDefinitions = true, bool withHelp = true)
{
    // The flags only leave out writing a file; they do not remove one that an earlier call put
    // there. `QFile::copy` does not overwrite, so a repeated call keeps the existing definitions.
    const QString folder = tempPath(u"program"_s);
    QDir().mkpath(folder);
    if (withDefinitions)
        QFile::copy(dataPath(u"Orvix.ini"_s), folder + u"/Orvix.ini"_s);
    if (withHelp)
        writeFile(folder + u"/Orvix.chm"_s, "help");
    QDir().mkpath(tempPath(u"work"_s));
    // The current folder is kept apart from the program folder, so a path in the result tells
    // which of the two roots supplied the file.
    QDir::setCurrent(tempPath(u"work"_s));
    coreState().SearchRoots = {folder, QDir::currentPath()};
    // Authoring mode is the default here. A test for the engine must set its mode after this call,
    // or it is overwritten.
    coreState().RunMode = u"IDE"_s;
    return folder;
}

TEST(StartupSettings, EmptySettingsFindBothFilesInTheProgramFolder)
{
    const QString folder = programFolder();
    auto &windows = headlessSharedWindows();
    // The window keeps collecting texts, so it is emptied to compare those of this load alone.
    windows.updatingTexts.clear();

    ASSERT_TRUE(LoadStartupSettings());
    EXPECT_EQ(coreState().DefinitionsPath, folder + u"/Orvix.ini"_s);
    EXPECT_EQ(coreState().HelpFilePath, folder + u"/Orvix.chm"_s);
    // Paths found by the search are written back, which lets a later start use them directly.
    EXPECT_EQ(GetSetting(Startup, u"DefaultName"_s), folder + u"/Orvix.ini"_s);
    EXPECT_EQ(GetSetting(Startup, u"HelpName"_s), folder + u"/Orvix.chm"_s);
    EXPECT_EQ(windows.updatingTexts, (QStringList{u"Searching for Orvix.ini"_s, u"Searching for Orvix.chm"_s}));
    EXPECT_FALSE(windows.updatingVisible);
    // No last file is stored, so no database is taken up and slot 1 keeps its empty name.
    EXPECT_TRUE(databaseState().DatabasePath.isEmpty());
    EXPECT_TRUE(TableSlots(1).TableName.isEmpty());
}

TEST(StartupSettings, AStoredPathThatExistsIsUsedWithoutSearch)
{
    programFolder();
    // Lies outside both search roots, so only the stored path can lead here. The copy in the
    // program folder would win if a search ran after all.
    const QString stored = writeFile(tempPath(u"elsewhere/Orvix.ini"_s), "ANSI\r\n");
    SaveSetting(Startup, u"DefaultName"_s, stored);
    headlessSharedWindows().updatingTexts.clear();

    ASSERT_TRUE(LoadStartupSettings());
    EXPECT_EQ(coreState().DefinitionsPath, stored);
    EXPECT_EQ(headlessSharedWindows().updatingTexts, QStringList{u"Searching for Orvix.chm"_s});
}

TEST(StartupSettings, DefinitionsFoundNowhereAbortsAndKeepsTheSettings)
{
    programFolder(false, true);
    // A stored path that no longer exists leads to a search, which finds nothing either.
    SaveSetting(Startup, u"DefaultName"_s, tempPath(u"gone/Orvix.ini"_s));
    // This database does exist. An empty database path after the load therefore shows that the
    // start stopped before taking it up, not that the file was missing.
    const QString last = writeFile(tempPath(u"Castle.tqx"_s), "x");
    SaveSetting(Startup, u"File"_s, last);

    orvix::test::prompts().expectMessage(u"Cannot find the Orvix.ini. Aborting!"_s);
    EXPECT_FALSE(LoadStartupSettings());
    ASSERT_EQ(orvix::test::prompts().shown().size(), 1u);
    EXPECT_EQ(orvix::test::prompts().shown().front().title, u"Error"_s);
    // The failed search must not blank the stored path: it works again once the file is back.
    EXPECT_EQ(GetSetting(Startup, u"DefaultName"_s), tempPath(u"gone/Orvix.ini"_s));
    EXPECT_EQ(GetSetting(Startup, u"File"_s), last);
    EXPECT_TRUE(databaseState().DatabasePath.isEmpty());
}

// The authoring program warns of a missing help file and goes on; the
// player, which a packaged game ships without it, starts without a word.
TEST(StartupSettings, AMissingHelpFileIsAWarningOnlyAndOnlyForTheAuthor)
{
    for (const QString &mode : {u"IDE"_s, u"Engine"_s}) {
        SCOPED_TRACE(mode.toStdString());
        programFolder(true, false);
        coreState().RunMode = mode;
        SaveSetting(Startup, u"HelpName"_s, tempPath(u"gone/Orvix.chm"_s));
        // The record of prompts runs on through both passes, so each is counted from its own
        // start: the first goes from 0 to 1, the second stays at 1.
        const size_t before = orvix::test::prompts().shown().size();
        if (mode == u"IDE"_s)
            orvix::test::prompts().expectMessage(u"Cannot find the Orvix.chm. Help will not be available."_s);
        EXPECT_TRUE(LoadStartupSettings());
        // Confirms that the queued warning was really used before the next pass begins.
        orvix::test::prompts().verifyAllMet();
        const auto &shown = orvix::test::prompts().shown();
        ASSERT_EQ(shown.size(), before + (mode == u"IDE"_s ? 1u : 0u));
        if (mode == u"IDE"_s) {
            EXPECT_EQ(shown.back().title, u"Warning"_s);
        }
        EXPECT_EQ(GetSetting(Startup, u"HelpName"_s), tempPath(u"gone/Orvix.chm"_s));
    }
}

// The player finds the definitions where the authoring program does (an
// older adventure needs them for its upgrade); without them it still starts.
TEST(StartupSettings, TheEngineSearchesAsTheAuthorDoesAndKeepsItsDatabase)
{
    const QString folder = programFolder();
    coreState().RunMode = u"Engine"_s;
    // The file exists, and the authoring program would take it up. The engine must leave the
    // database path as it was, here empty.
    SaveSetting(Startup, u"File"_s, writeFile(tempPath(u"Other.tqx"_s), "x"));
    databaseState().DatabasePath.clear();
    headlessSharedWindows().updatingTexts.clear();

    ASSERT_TRUE(LoadStartupSettings());
    EXPECT_EQ(coreState().DefinitionsPath, folder + u"/Orvix.ini"_s);
    EXPECT_EQ(GetSetting(Startup, u"DefaultName"_s), folder + u"/Orvix.ini"_s);
    EXPECT_EQ(coreState().HelpFilePath, folder + u"/Orvix.chm"_s);
    EXPECT_EQ(headlessSharedWindows().updatingTexts,
              (QStringList{u"Searching for Orvix.ini"_s, u"Searching for Orvix.chm"_s}));
    EXPECT_TRUE(databaseState().DatabasePath.isEmpty());

    // The first load stored the path it found, so the file, the setting and the path in the core
    // state all have to go before the second load can show a start without definitions.
    QFile::remove(folder + u"/Orvix.ini"_s);
    SaveSetting(Startup, u"DefaultName"_s, QString());
    coreState().DefinitionsPath.clear();
    const size_t shown = orvix::test::prompts().shown().size();
    ASSERT_TRUE(LoadStartupSettings());
    // In engine mode the missing definitions neither abort the start nor raise a prompt.
    EXPECT_EQ(orvix::test::prompts().shown().size(), shown);
    EXPECT_TRUE(coreState().DefinitionsPath.isEmpty());
}

TEST(StartupSettings, ADeletedLastDatabaseIsForgottenForThisRun)
{
    programFolder();
    SaveSetting(Startup, u"File"_s, tempPath(u"deleted.tqx"_s));
    ASSERT_TRUE(LoadStartupSettings());
    EXPECT_TRUE(databaseState().DatabasePath.isEmpty());
    // Only the state of this run drops the missing file; the setting stays, so the file is used
    // again if it returns.
    EXPECT_EQ(GetSetting(Startup, u"File"_s), tempPath(u"deleted.tqx"_s));
}

TEST(StartupSettings, TheCurrentFolderIsLookedAtButNotSearchedThrough)
{
    programFolder(false, false);
    coreState().SearchRoots = {QDir::currentPath()};
    // One level below the only root: a search that went down into subfolders would find it, and
    // the first load would succeed.
    writeFile(QDir::currentPath() + u"/deeper/Orvix.ini"_s, "ANSI\r\n");
    // Present so that the second load, in authoring mode, has no missing help file to warn about.
    writeFile(QDir::currentPath() + u"/Orvix.chm"_s, "help");
    orvix::test::prompts().expectMessage(u"Cannot find the Orvix.ini. Aborting!"_s);
    EXPECT_FALSE(LoadStartupSettings());

    writeFile(QDir::currentPath() + u"/Orvix.ini"_s, "ANSI\r\n");
    EXPECT_TRUE(LoadStartupSettings());
    EXPECT_EQ(coreState().DefinitionsPath, QDir::currentPath() + u"/Orvix.ini"_s);
}

TEST(StartupSettings, StandardSearchFolders)
{
    const QString program = QCoreApplication::applicationDirPath();
    // The order is part of the result: the program's folder, the share folder next to it, the
    // system folders and the current folder last. A program in /opt/orvix/bin gives
    // /opt/orvix/share/orvix as the second.
    EXPECT_EQ(StartupSearchRoots(),
              (QStringList{program, QDir::cleanPath(program + u"/../share/orvix"_s), u"/usr/local/share/orvix"_s,
                           u"/usr/share/orvix"_s, QDir::currentPath()}));
}

// Builds a small adventure file and returns its path. The `system` table has both version columns
// in either case; `withVersionFields` only decides whether the `tables` dictionary lists
// EngVersion under table number 30.
QString adventure(const QString &name, bool withVersionFields, const QString &ideVersion)
{
    std::vector<QVariantList> dictionary = {{1, 1, u"locnum"_s}};
    if (withVersionFields)
        dictionary.push_back({2, 30, u"EngVersion"_s});
    return CreateTestDatabase(tempPath(name),
        {
            {u"tables"_s, {Integer(u"TableKey"_s), SmallInt(u"TableNum"_s), Text(u"FieldName"_s)}, dictionary},
            {u"system"_s, {Text(u"IDEVersion"_s, 20), Text(u"EngVersion"_s, 20), Boolean(u"FlagChange"_s)},
             {{ideVersion, u" "_s, false}}},
            {u"databases"_s,
             {SmallInt(u"dbnum"_s), Text(u"DBName"_s), Text(u"dbtreename"_s), SmallInt(u"dbtreesort"_s)},
             {{1, u"Locations"_s, u"Locations"_s, 10}}},
        });
}

QString systemValue(const QString &field)
{
    // Opens table 30 anew for each read, so that a value stamped between two calls is seen.
    OpenTable(30, u"def"_s);
    return SlotRecordset(30).text(field);
}

TEST(StartupSettings, TheVersionIsStampedOnlyWhenItDiffersAndTheFieldsExist)
{
    programFolder();
    coreState().ProgramTitle = QString::fromLatin1(orvix::IdeProgramTitle);
    const QString version = ProgramVersionText();
    EXPECT_EQ(version, QString::fromLatin1(orvix::VersionText));

    const QString path = adventure(u"Castle.tqx"_s, true, u"0.0.1"_s);
    SaveSetting(Startup, u"File"_s, path);
    ASSERT_TRUE(LoadStartupSettings());
    EXPECT_EQ(databaseState().DatabasePath, path);
    // The name comes from the `databases` row whose number is 1, which shows that the file was
    // opened and read and not merely noted.
    EXPECT_EQ(TableSlots(1).TableName, u"Locations"_s);
    // The open that follows stamps, after the file's upgrades: not the start-up itself.
    EXPECT_EQ(systemValue(u"ideversion"_s), u"0.0.1"_s);
    // The stamp returns its change as text and, under the authoring title, touches IDEVersion
    // alone; EngVersion keeps its single blank.
    EXPECT_EQ(StampProgramVersion(), u"IDEVersion changed from 0.0.1 to "_s + version);
    EXPECT_EQ(systemValue(u"ideversion"_s), version);
    EXPECT_EQ(systemValue(u"engversion"_s), u" "_s);
    EXPECT_EQ(StampProgramVersion(), QString()); // already equal: nothing written

    coreState().ProgramTitle = QString::fromLatin1(orvix::EngineProgramTitle);
    // The old value is one blank, which the message spells as the word "space" so that it can be
    // read.
    EXPECT_EQ(StampProgramVersion(), u"EngVersion changed from space to "_s + version);
    EXPECT_EQ(systemValue(u"engversion"_s), version);
    // A title that is neither of the two known ones selects no field, so nothing is stamped.
    coreState().ProgramTitle = u"something else"_s;
    EXPECT_EQ(StampProgramVersion(), QString());

    coreState().ProgramTitle = QString::fromLatin1(orvix::IdeProgramTitle);
    const QString older = adventure(u"Older.tqx"_s, false, u"0.0.1"_s);
    // Castle.tqx is still open from the reads above; it is closed so that the following load and
    // reads work on Older.tqx.
    CloseDatabase();
    SaveSetting(Startup, u"File"_s, older);
    ASSERT_TRUE(LoadStartupSettings());
    // The column exists in this file too, but its dictionary lacks the EngVersion entry, and that
    // is enough to leave even IDEVersion unstamped.
    EXPECT_EQ(StampProgramVersion(), QString());
    EXPECT_EQ(systemValue(u"ideversion"_s), u"0.0.1"_s);
}

TEST(StartupSettings, DeveloperModeUsesItsOwnKeysAndListsTheVersionChange)
{
    programFolder();
    coreState().DeveloperMode = true;
    coreState().ProgramTitle = QString::fromLatin1(orvix::IdeProgramTitle);
    // Developer mode puts the major version before the key names: a major version of 3 would give
    // V3File. The paths found are stored under such keys too, and the plain DefaultName stays
    // empty.
    const QString prefix = u"V"_s + QString::number(orvix::VersionMajor);
    SaveSetting(Startup, prefix + u"File"_s, adventure(u"Dev.tqx"_s, true, u"0.0.1"_s));
    auto &windows = headlessSharedWindows();
    windows.statusShown.clear();

    ASSERT_TRUE(LoadStartupSettings());
    EXPECT_FALSE(GetSetting(Startup, prefix + u"DefaultName"_s).isEmpty());
    EXPECT_TRUE(GetSetting(Startup, u"DefaultName"_s).isEmpty());
    ShowProgramVersionChange(StampProgramVersion());
    ShowProgramVersionChange(StampProgramVersion()); // nothing changed: nothing shown
    // Two calls but one window: the second stamp finds equal versions and returns an empty text,
    // which is not shown.
    ASSERT_EQ(windows.statusShown.size(), 1u);
    EXPECT_EQ(windows.statusShown.front().title, u"Changes to DataBase System Version(s)"_s);
    EXPECT_EQ(windows.statusShown.front().text, u"IDEVersion changed from 0.0.1 to "_s + ProgramVersionText());
}

} // namespace
