// Saved games belong to the place a game is played from: two games of one
// file name unzipped into two folders their player cannot write keep their
// saved games apart, the parts of one adventure kept in one folder still
// load each other's, and the saves an earlier version kept for every game of
// a name are still found.

#include "WindowTestSupport.h"

#include "FileLimit.h"
#include "LockHolder.h"
#include "TestSupport.h"

#include "engine/Engine.h"
#include "engine/ui/PlayerFolders.h"
#include "engine/ui/frmOrvEngMain.h"

#include "core/AdventureAccess.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/FileReplace.h"
#include "dbcreate/CreateNewDatabase.h"
#include "orvix/Version.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

constexpr auto kReadOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
constexpr auto kReadOnlyFolder =
    kReadOnly | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
constexpr auto kWritableFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

class PlayerSavesTest : public test::EngineWindowTest
{
protected:
    void SetUp() override
    {
        EngineWindowTest::SetUp();
        QDir().mkpath(home);
        core::coreState().ProgramTitle = QString::fromLatin1(EngineProgramTitle);
    }

    void TearDown() override
    {
        EngineWindowTest::TearDown();
        for (const QString &folder : made)
            QFile::setPermissions(folder, kWritableFolder);
        core::coreState().ProgramTitle = m_title;
    }

    // A new ORV adventure as File > New Adventure makes it at `path` (its
    // save name its file's name, or `saveName`), closed again.
    QString newAdventure(const QString &path, const QString &saveName = {})
    {
        const QString definitions = test::tempPath(u"defs/Orvix.ini"_s);
        QDir().mkpath(test::tempPath(u"defs"_s));
        EXPECT_TRUE(QFile::exists(definitions) || QFile::copy(QString::fromUtf8(ORVIX_DEFINITIONS_FILE), definitions));
        core::CoreState &cs = core::coreState();
        cs.DefinitionsPath = definitions;
        cs.AdventureType = u"ORV"_s;
        cs.AdventureTypeLower = u"orv"_s;
        cs.UseGraphics = false;
        cs.UseCharSets = false;
        QDir().mkpath(QFileInfo(path).absolutePath());
        const dbcreate::CreateResult result = dbcreate::CreateNewDatabase(false, path);
        EXPECT_TRUE(result.created()) << result.message.toStdString();
        core::CloseDatabase();
        core::resetDatabaseState();
        if (!saveName.isEmpty()) {
            core::Connection c;
            EXPECT_EQ(c.open(path, core::DerivedPassword(path)), core::Connection::OpenStatus::Ok);
            c.execute(u"UPDATE adventure SET savename = ?"_s, {saveName});
        }
        return path;
    }

    // The games and their folder made read-only, as an archive unzipped
    // where the player cannot write leaves them.
    void makeReadOnly(const QStringList &games)
    {
        for (const QString &game : games)
            ASSERT_TRUE(QFile::setPermissions(game, kReadOnly));
        const QString folder = QFileInfo(games.first()).absolutePath();
        ASSERT_TRUE(QFile::setPermissions(folder, kReadOnlyFolder));
        made << folder;
    }

    // The game at `path` loaded in a new player window through File > Load Adventure.
    void play(const QString &path)
    {
        window.reset();
        engine::resetEngineState();
        window = std::make_unique<engine::frmOrvEngMain>();
        window->resize(800, 600);
        window->show();
        test::prompts().expectOpenFile(u"Open an Adventure"_s, path);
        window->MnuFileLoad->trigger();
        test::prompts().verifyAllMet();
        ASSERT_TRUE(window->engine().loaded()) << path;
    }

    // SAVE or LOAD typed, its dialog answered with `file`; the folder the dialog offered.
    QString dialog(const QString &command, const QString &file)
    {
        if (command == u"save"_s)
            test::prompts().expectSaveFile(u"Save as an Orvix Save File"_s, file);
        else
            test::prompts().expectOpenFile(u"Open Existing Orvix Save File"_s, file);
        typeLine(command);
        test::prompts().verifyAllMet();
        return test::prompts().shown().empty() ? QString() : test::prompts().shown().back().proposed;
    }

    // The lock files in the folder of the played copies of the games of `game`'s folder.
    static QStringList locksBeside(const QString &game)
    {
        return QDir(engine::PlayedCopyFolder(core::LandingPath(game)))
            .entryList({u"*.lock*"_s}, QDir::Files | QDir::Hidden | QDir::System);
    }

    bool carriesTheLamp()
    {
        typeLine(u"inven"_s);
        return screenText().section(u"INVEN"_s, -1).contains(u"lamp"_s);
    }

    const QString home = test::tempPath(u"home"_s);
    const test::ScopedEnvironmentVariable homeVariable{"HOME", home.toUtf8()};
    const test::ScopedEnvironmentVariable dataVariable{"XDG_DATA_HOME", (home + u"/.local/share"_s).toUtf8()};
    const QString savedGames = home + u"/.local/share/Orvix/Saved Games"_s;
    QStringList made; // the read-only folders, writable again at the end
    const QString m_title = core::coreState().ProgramTitle;
};

} // namespace

// Two different games both called Hut, in two read-only folders, played by
// one player: each game's SAVE and LOAD offer a folder of its own, so one
// never lists nor replaces the other's "mygame"; each loads its own again.
// A save kept where an earlier version kept every Hut's (Saved Games/Hut)
// is offered to the game that version played, and loads; not to the other.
TEST_F(PlayerSavesTest, TwoGamesOfOneNameKeepTheirSavesApart)
{
    const QString gameA = newAdventure(test::tempPath(u"ro1/Hut.tqx"_s));
    const QString gameB = newAdventure(test::tempPath(u"ro2/Hut.tqx"_s));
    makeReadOnly({gameA});
    makeReadOnly({gameB});
    const test::PermissionsHeld asAnotherUser;
    // Where an earlier version kept the saves of every game called Hut.
    const QString oldFolder = savedGames + u"/Hut"_s;
    ASSERT_TRUE(QDir().mkpath(oldFolder));

    play(gameA);
    const QString oldSave = oldFolder + u"/old.sav"_s;
    const QString folderA = dialog(u"save"_s, oldSave); // carrying nothing
    EXPECT_TRUE(folderA.startsWith(savedGames + u"/ro1 ("_s)) << folderA;
    EXPECT_NE(folderA, oldFolder);
    typeLine(u"get lamp"_s);
    const QString mineA = folderA + u"/mygame.sav"_s;
    EXPECT_EQ(dialog(u"save"_s, mineA), folderA);
    ASSERT_TRUE(QFileInfo(mineA).isFile());
    const QByteArray savedA = readAll(mineA);

    play(gameB);
    const QString folderB = dialog(u"load"_s, QString()); // cancelled
    EXPECT_TRUE(folderB.startsWith(savedGames + u"/ro2 ("_s)) << folderB;
    EXPECT_FALSE(QFileInfo::exists(folderB + u"/mygame.sav"_s)) << "B is offered A's save";
    // No question: nothing of that name stands in B's folder.
    const QString mineB = folderB + u"/mygame.sav"_s;
    EXPECT_EQ(dialog(u"save"_s, mineB), folderB);
    EXPECT_TRUE(QFileInfo(mineB).isFile());
    EXPECT_EQ(readAll(mineA), savedA) << "B's SAVE replaced A's";

    EXPECT_FALSE(QFileInfo::exists(folderB + u"/old.sav"_s)) << "B, never played before, is offered old saves";

    // A played again from the same place finds its own saves. Its first play
    // is taken for the earlier version's, which kept no record of the saves
    // of its name: those are A's to be offered.
    ASSERT_TRUE(QFile::remove(engine::PlayedCopyFolder(core::LandingPath(gameA)) + u"/Hut.tqx.earlier-saves"_s));
    ASSERT_TRUE(QFile::remove(folderA + u"/.earlier saves copied"_s));
    play(gameA);
    EXPECT_EQ(dialog(u"load"_s, mineA), folderA);
    EXPECT_TRUE(carriesTheLamp()) << screenText();
    // The earlier version's save is offered in A's folder, and loads.
    const QString oldCopy = folderA + u"/old.sav"_s;
    ASSERT_TRUE(QFileInfo(oldCopy).isFile());
    EXPECT_EQ(dialog(u"load"_s, oldCopy), folderA);
    EXPECT_FALSE(carriesTheLamp()) << screenText();
    EXPECT_TRUE(QFileInfo(oldSave).isFile()) << "the earlier save stays where it was";
}

// The parts of one adventure kept in one folder share a save name on
// purpose: a game saved in one part is offered to the next and loads there.
TEST_F(PlayerSavesTest, PartsOfOneAdventureInOneFolderLoadEachOthersSaves)
{
    const QString part1 = newAdventure(test::tempPath(u"saga/Part1.tqx"_s), u"Saga"_s);
    const QString part2 = newAdventure(test::tempPath(u"saga/Part2.tqx"_s), u"Saga"_s);
    makeReadOnly({part1, part2});
    const test::PermissionsHeld asAnotherUser;

    play(part1);
    typeLine(u"get lamp"_s);
    const QString folder = dialog(u"save"_s, QString()); // cancelled: only its folder is looked at
    const QString saved = folder + u"/end of part 1.sav"_s;
    EXPECT_EQ(dialog(u"save"_s, saved), folder);
    ASSERT_TRUE(QFileInfo(saved).isFile());

    play(part2);
    EXPECT_FALSE(carriesTheLamp()) << screenText();
    EXPECT_EQ(dialog(u"load"_s, saved), folder) << "the second part offers the first part's saves";
    EXPECT_TRUE(carriesTheLamp()) << screenText();
}

// A player holds the lock of the part it plays, and of no other: loading the
// next part lets go of the last one's, closing the player lets go of all. A
// lock a player that was killed left does not keep the part from being played.
TEST_F(PlayerSavesTest, APlayerHoldsTheLockOfThePartItPlaysOnly)
{
    const QString part1 = newAdventure(test::tempPath(u"saga/Part1.tqx"_s), u"Saga"_s);
    const QString part2 = newAdventure(test::tempPath(u"saga/Part2.tqx"_s), u"Saga"_s);
    makeReadOnly({part1, part2});
    const test::PermissionsHeld asAnotherUser;

    play(part1);
    EXPECT_EQ(locksBeside(part1), QStringList{u".Part1.tqx.lock"_s});
    test::prompts().expectOpenFile(u"Open an Adventure"_s, part2);
    window->MnuFileLoad->trigger();
    ASSERT_TRUE(window->engine().loaded());
    EXPECT_EQ(locksBeside(part1), QStringList{u".Part2.tqx.lock"_s});
    window->close();
    EXPECT_EQ(locksBeside(part1), QStringList());

    const QString copy1 = engine::PlayedCopyFolder(core::LandingPath(part1)) + u"/Part1.tqx"_s;
    {
        test::LockHolder killed(copy1, u"take"_s);
        ASSERT_TRUE(killed.take().startsWith(u"held"_s));
        killed.kill();
    }
    ASSERT_EQ(locksBeside(part1), QStringList{u".Part1.tqx.lock"_s});
    play(part1);
    const core::LockState lock = core::InspectLockFile(core::AdventureLock::lockPath(copy1), false);
    EXPECT_EQ(lock.look, core::LockLook::Live);
    EXPECT_EQ(lock.owner.pid, QCoreApplication::applicationPid());
    window->close();
    EXPECT_EQ(locksBeside(part1), QStringList());
}
