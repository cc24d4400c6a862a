/*
 * Works the authoring window through its menu commands, with the answers to the questions they ask
 * queued before each command is given. The results are read from the window's title, menus, tree
 * and recent-files list, and from the settings and database state. Those last two outlive a
 * window, so a restart is played by closing one window, resetting the database state and loading
 * another. The cases cover starting, creating, opening, copying and closing adventures, operations
 * that are declined or fail, and when the key-change tool is offered.
 */
#include "TestSupport.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Palette.h"
#include "core/Settings.h"
#include "text/TextOutput.h"
#include "core/SharedWindows.h"
#include "ide/AdventureFiles.h"
#include "ide/frmOrvIDEMain.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::tempPath;

namespace {

// A file that cannot be opened reads as empty bytes, so a comparison with known content fails the
// check instead of stopping the test.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The shipped definitions and help files, as the settings name them.
void rememberProgramFiles()
{
    core::SaveSetting(u"Startup"_s, u"DefaultName"_s, QString::fromUtf8(ORVIX_SOURCE_DIR "/data/Orvix.ini"));
    core::SaveSetting(u"Startup"_s, u"HelpName"_s, QString::fromUtf8(ORVIX_BUILT_HELP_FILE));
}

// Answers the question for the adventure type in place of a dialog. The answer is called later,
// after this function has returned, so it holds its own copy of the type. It stays in force until
// the next call replaces it.
void chooseType(const QString &type)
{
    core::headlessSharedWindows().onChooseAdventureType = [type] {
        core::coreState().AdventureType = type;
        core::coreState().AdventureTypeLower = type.toLower();
        core::coreState().UseGraphics = true;
        core::coreState().UseCharSets = true;
    };
}

// Asks about the menu's title on the bar. QMenu::isVisible would tell whether the menu is dropped
// down, and the title's action can be asked even while the window itself has never been shown.
bool menuShown(const ide::frmOrvIDEMain &w, const QString &name)
{
    return w.menu(name)->menuAction()->isVisible();
}

// File > New Adventure through the window, answering its questions.
void newAdventure(ide::frmOrvIDEMain &w, const QString &path, const QString &type)
{
    // The type, the file name and the closing message have to be set up before the trigger, since
    // the command asks for them while it runs. For games/Castle.tqx the message is "Castle.tqx
    // DataBase Created".
    chooseType(type);
    test::prompts()
        .expectNewFile(u"Create an Orvix Database"_s, path)
        .expectMessage(QFileInfo(path).fileName() + u" DataBase Created"_s);
    w.action(u"mnuFileNewAdv"_s)->trigger();
}

// The paths of the program files are saved before a test builds its window, because Form_Load
// needs the definitions and fails without them. A test that wants them missing overwrites the
// setting afterwards.
class IdeWindow : public ::testing::Test
{
protected:
    void SetUp() override { rememberProgramFiles(); }
};

TEST_F(IdeWindow, FirstStartHasNoAdventureAndRemembersNoneAtExit)
{
    // The remembered file does not exist, so the start has to come up with nothing open instead of
    // failing.
    core::SaveSetting(u"Startup"_s, u"File"_s, tempPath(u"Gone.tqx"_s));
    {
        ide::frmOrvIDEMain w;
        ASSERT_TRUE(w.Form_Load());
        EXPECT_EQ(w.windowTitle(), u"Orvix IDE"_s);
        EXPECT_FALSE(menuShown(w, u"mnuEdit"_s));
        EXPECT_FALSE(menuShown(w, u"mnuView"_s));
        EXPECT_FALSE(w.action(u"mnuFileCloseAdv"_s)->isEnabled());
        EXPECT_FALSE(w.button(u"Run"_s)->isEnabled());
        EXPECT_TRUE(w.mruActions().isEmpty());
        w.close();
    }
    // "unset" would come back if the entry were missing, so this shows that the entry is there and
    // that the exit has emptied it.
    EXPECT_EQ(core::GetSetting(u"Startup"_s, u"File"_s, u"unset"_s), QString());
}

TEST_F(IdeWindow, MissingDefinitionsEndTheProgramAndKeepTheLastAdventure)
{
    core::SaveSetting(u"Startup"_s, u"DefaultName"_s, tempPath(u"nowhere/Orvix.ini"_s));
    core::SaveSetting(u"Startup"_s, u"File"_s, u"/games/Castle.tqx"_s);
    // A wrong file name in the settings is not enough, as the definitions are also looked for in
    // the search roots. Those are pointed at a folder that does not have them either.
    core::coreState().SearchRoots = {tempPath(u"empty"_s)};
    test::prompts().expectMessage(u"Cannot find the Orvix.ini. Aborting!"_s);
    {
        ide::frmOrvIDEMain w;
        EXPECT_FALSE(w.Form_Load());
        w.close();
    }
    // Unlike the exit in the test above, the exit after a failed start must not clear the
    // remembered adventure, or one missing program file would cost the author that entry.
    EXPECT_EQ(core::GetSetting(u"Startup"_s, u"File"_s), u"/games/Castle.tqx"_s);
}

TEST_F(IdeWindow, NewAdventureOpensItWithItsSettingsShown)
{
    ide::frmOrvIDEMain w;
    ASSERT_TRUE(w.Form_Load());
    const QString path = tempPath(u"games/Castle.tqx"_s);
    // The folder is made first, because creating a database file does not make the folder it goes
    // into.
    QDir().mkpath(tempPath(u"games"_s));
    newAdventure(w, path, u"Brenn"_s);

    EXPECT_EQ(w.windowTitle(), u"Orvix IDE - "_s + path);
    // Creating an adventure moves the current folder of the whole process to the adventure's own
    // folder, here games.
    EXPECT_EQ(QDir::currentPath(), QFileInfo(path).absolutePath());
    EXPECT_TRUE(menuShown(w, u"mnuEdit"_s));
    EXPECT_TRUE(menuShown(w, u"mnuView"_s));
    EXPECT_TRUE(w.action(u"mnuFileSave"_s)->isEnabled());
    EXPECT_FALSE(w.action(u"mnuViewProcess2"_s)->isEnabled()); // Brenn has no process 2
    EXPECT_EQ(w.mruList().entries(), QStringList{path});
    EXPECT_EQ(core::GetSetting(u"Startup"_s, u"File"_s), path);
    EXPECT_EQ(core::GetSetting(u"Startup"_s, u"CurrentSet"_s), u"5"_s);
    ASSERT_GT(w.TreeView1->topLevelItemCount(), 0);
    EXPECT_GT(w.TreeView1->topLevelItem(0)->childCount(), 3);
    // The adventure table has a single row; the caption keeps the plural for it.
    EXPECT_TRUE(w.gridCaption().endsWith(u" - 1 records"_s)) << w.gridCaption().toStdString();

    w.resize(1000, 600);
    w.show();
    const QImage shot = w.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    // The picture is kept if the variable names a folder, which has to exist already because
    // saving an image does not create it.
    const QString keep = qEnvironmentVariable("ORVIX_SCREENSHOTS");
    if (!keep.isEmpty())
        shot.save(keep + u"/frmOrvIDEMain.png"_s);

    // The adventure's colours and print width are the current text settings.
    core::OpenTable(5, u"*"_s);
    // The table stores colour values while the program's state holds palette indexes, so the
    // expected numbers go through the same conversion before they are compared.
    EXPECT_EQ(core::coreState().PaperIndex, core::ColorIndex(core::SlotRecordset(5).value(u"BackColor"_s).toUInt(), 0));
    EXPECT_EQ(core::coreState().InkIndex, core::ColorIndex(core::SlotRecordset(5).value(u"TextColor"_s).toUInt(), 1));
    EXPECT_EQ(text::outputState().AdventurePrintWidth, core::SlotRecordset(5).intValue(u"defprintwidth"_s));
    EXPECT_EQ(core::SlotRecordset(5).text(u"Source"_s), u"New"_s);
    EXPECT_EQ(core::SlotRecordset(5).text(u"AdvenType"_s), u"Brenn"_s);
    // A slot has to be opened before its recordset is read, 30 here as 5 above.
    core::OpenTable(30, u"*"_s);
    EXPECT_TRUE(core::SlotRecordset(30).boolValue(u"flagchange"_s));
}

TEST_F(IdeWindow, DeclinedOverwriteLeavesEverything)
{
    ide::frmOrvIDEMain w;
    ASSERT_TRUE(w.Form_Load());
    const QString first = tempPath(u"First.tqx"_s);
    newAdventure(w, first, u"ORV"_s);
    // The file holds plain text and no database, so even a partly done overwrite would show as
    // changed bytes.
    const QString other = orvix::test::writeFile(tempPath(u"Other.tqx"_s), "keep me");

    chooseType(u"Orvix"_s);
    test::prompts()
        .expectNewFile(u"Create an Orvix Database"_s, other)
        .expectMessage(u"All information in "_s, core::PromptAnswer::No);
    w.action(u"mnuFileNewAdv"_s)->trigger();
    EXPECT_EQ(fileBytes(other), QByteArray("keep me"));
    // The question about the overwrite has to be settled before the open adventure is given up, so
    // that No leaves the first one open.
    EXPECT_EQ(core::databaseState().DatabasePath, first);
    EXPECT_EQ(w.windowTitle(), u"Orvix IDE - "_s + first);
}

TEST_F(IdeWindow, OpenCancelSaveAsAndClose)
{
    ide::frmOrvIDEMain w;
    ASSERT_TRUE(w.Form_Load());
    const QString source = tempPath(u"Castle.tqx"_s);
    newAdventure(w, source, u"ORV"_s);

    // Cancelling the dialog changes nothing.
    test::prompts().expectOpenFile(u"Open Existing Orvix Database"_s, QString());
    w.action(u"mnuFileLoadAdv"_s)->trigger();
    EXPECT_EQ(core::databaseState().DatabasePath, source);

    // Save as: the open file itself is refused; an existing file is asked about.
    test::prompts().expectSaveFile(u"Save as an Orvix Database"_s, source).expectMessage(u"cannot be saved over itself"_s);
    w.action(u"mnuFileSave"_s)->trigger();
    const QString taken = orvix::test::writeFile(tempPath(u"Taken.tqx"_s), "mine");
    test::prompts()
        .expectSaveFile(u"Save as an Orvix Database"_s, taken)
        .expectMessage(u"already exists"_s, core::PromptAnswer::No);
    w.action(u"mnuFileSave"_s)->trigger();
    EXPECT_EQ(fileBytes(taken), QByteArray("mine"));

    const QString copy = tempPath(u"Copy.tqx"_s);
    test::prompts().expectSaveFile(u"Save as an Orvix Database"_s, copy);
    w.action(u"mnuFileSave"_s)->trigger();
    EXPECT_EQ(w.windowTitle(), u"Orvix IDE - "_s + copy);
    // Saving under a new name makes the copy the open adventure, as the title shows, but the
    // recent files and the remembered file still name the source.
    EXPECT_EQ(w.mruList().entries(), QStringList{source});
    EXPECT_EQ(core::GetSetting(u"Startup"_s, u"File"_s), source);
    // A connection of the test's own opens the copy with the password derived for the copy's path,
    // which shows that the copy can be opened apart from the window that made it.
    core::Connection check;
    EXPECT_EQ(check.open(copy, core::DerivedPassword(copy)), core::Connection::OpenStatus::Ok);
    check.close();

    // Opening the source again.
    test::prompts().expectOpenFile(u"Open Existing Orvix Database"_s, source);
    w.action(u"mnuFileLoadAdv"_s)->trigger();
    EXPECT_EQ(w.windowTitle(), u"Orvix IDE - "_s + source);

    w.action(u"mnuFileCloseAdv"_s)->trigger();
    EXPECT_EQ(w.windowTitle(), u"Orvix IDE"_s);
    EXPECT_EQ(w.TreeView1->topLevelItemCount(), 0);
    EXPECT_FALSE(menuShown(w, u"mnuEdit"_s));
    EXPECT_EQ(core::GetSetting(u"Startup"_s, u"File"_s, u"unset"_s), QString());
    w.close();
    // Closing the adventure empties the remembered file but not the recent files. Their settings
    // count from 0, while the menu counts from 1.
    EXPECT_EQ(core::GetSetting(u"MRUFiles"_s, u"0"_s), source);
}

TEST_F(IdeWindow, RestartReopensTheRememberedAdventureAtTheTopOfTheList)
{
    const QString a = tempPath(u"A.tqx"_s);
    {
        ide::frmOrvIDEMain w;
        ASSERT_TRUE(w.Form_Load());
        newAdventure(w, a, u"Orvix"_s);
        w.close();
    }
    // The list is rewritten after the first window has closed, since a window stores its own list.
    // With B at 0 and A at 1, reopening A has to move it up, giving A, B.
    core::SaveSetting(u"MRUFiles"_s, u"0"_s, u"/old/B.tqx"_s);
    core::SaveSetting(u"MRUFiles"_s, u"1"_s, a);
    // Without this the second window would find the state the first one left and would not start
    // like a new run of the program.
    core::resetDatabaseState();
    ide::frmOrvIDEMain w;
    ASSERT_TRUE(w.Form_Load());
    EXPECT_EQ(w.windowTitle(), u"Orvix IDE - "_s + a);
    EXPECT_EQ(w.mruList().entries(), (QStringList{a, u"/old/B.tqx"_s}));
    EXPECT_TRUE(w.action(u"mnuViewProcess2"_s)->isEnabled());
    // A listed file that is gone is reported; the open adventure stays, and
    // the entry stays where it was unless the user has it removed.
    test::prompts().expectMessage(u"cannot be found"_s, core::PromptAnswer::No);
    // Entry 1 is B, which does not exist. The same entry is chosen twice: No keeps it in the list,
    // and Yes takes it out.
    w.mruActions().at(1)->trigger();
    EXPECT_EQ(core::databaseState().DatabasePath, a);
    EXPECT_EQ(w.mruList().entries(), (QStringList{a, u"/old/B.tqx"_s}));
    test::prompts().expectMessage(u"Remove it from the list?"_s, core::PromptAnswer::Yes);
    w.mruActions().at(1)->trigger();
    EXPECT_EQ(core::databaseState().DatabasePath, a);
    EXPECT_EQ(w.mruList().entries(), QStringList{a});
    ASSERT_EQ(w.mruActions().size(), 1);
    EXPECT_EQ(w.mruActions().at(0)->text(), u"&1 "_s + a);
    w.close();
    // The list is now one entry long, so the stored second entry has to be gone as well, or B
    // would come back at the next start.
    EXPECT_EQ(core::GetSetting(u"MRUFiles"_s, u"1"_s), QString());
}

// The recent files are numbered 1-9, and the number chooses one while the
// File menu is open.
TEST_F(IdeWindow, RecentFilesAreNumberedAndChosenByTheirNumber)
{
    // The ampersand is there on purpose, because in a menu text it marks an access key.
    const QString a = tempPath(u"A & B.tqx"_s);
    const QString b = tempPath(u"Second.tqx"_s);
    {
        ide::frmOrvIDEMain w;
        ASSERT_TRUE(w.Form_Load());
        newAdventure(w, a, u"Orvix"_s);
        newAdventure(w, b, u"ORV"_s);
        w.close();
    }
    core::resetDatabaseState();
    ide::frmOrvIDEMain w;
    ASSERT_TRUE(w.Form_Load());
    w.show();
    w.activateWindow();
    // Alt+F reaches the menu bar only when the window is active, so the test waits for that before
    // it sends keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_EQ(w.mruActions().size(), 2);
    EXPECT_EQ(w.mruActions().at(0)->text(), u"&1 "_s + b);
    // A doubled ampersand is shown as one, so the file name "A & B.tqx" has to be written "A &&
    // B.tqx", while the one before the number stays single and makes 2 the access key.
    EXPECT_EQ(w.mruActions().at(1)->text(), u"&2 "_s + QString(a).replace(u"&"_s, u"&&"_s));
    EXPECT_EQ(core::databaseState().DatabasePath, b);
    QMenu *file = w.menu(u"mnuFile"_s);
    QTest::keyClick(&w, Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([file] { return file->isVisible(); }, 1000));
    // The key goes to the open menu and not to the window, as an open menu is what takes the keys.
    // The newest file is first, so 2 is the adventure created first.
    QTest::keyClick(file, Qt::Key_2);
    ASSERT_TRUE(QTest::qWaitFor([a] { return core::databaseState().DatabasePath == a; }, 1000));
    // Choosing an entry moves it to the front: B, A becomes A, B.
    EXPECT_EQ(w.mruList().entries(), (QStringList{a, b}));
    w.close();
}

TEST_F(IdeWindow, AnOpenThatFailsLeavesNoAdventureOpen)
{
    ide::frmOrvIDEMain w;
    ASSERT_TRUE(w.Form_Load());
    const QString bad = orvix::test::writeFile(tempPath(u"Broken.tqx"_s), "not a database at all");
    test::prompts().expectOpenFile(u"Open Existing Orvix Database"_s, bad).expectMessage(u"not an Orvix adventure"_s);
    w.action(u"mnuFileLoadAdv"_s)->trigger();
    EXPECT_TRUE(core::databaseState().DatabasePath.isEmpty());
    EXPECT_EQ(w.windowTitle(), u"Orvix IDE"_s);
    // The failed open must leave the file as it was, since it may be something else of the user's.
    EXPECT_EQ(fileBytes(bad), QByteArray("not a database at all"));
}

TEST_F(IdeWindow, DuplicateKeysOfferKeyChange)
{
    ide::frmOrvIDEMain w;
    ASSERT_TRUE(w.Form_Load());
    const QString path = tempPath(u"Twice.tqx"_s);
    newAdventure(w, path, u"ORV"_s);
    EXPECT_FALSE(w.action(u"mnuUToolKeyChg"_s)->isVisible());
    // A new adventure already has a location 0, so this row repeats its key.
    core::AdventureConnection().execute(u"INSERT INTO Locations (locnum, locdesc) VALUES (0, 'Another room')"_s);

    // Opening it again runs the corrections, which find the repeated key.
    test::prompts().expectOpenFile(u"Open Existing Orvix Database"_s, path);
    w.action(u"mnuFileLoadAdv"_s)->trigger();
    EXPECT_TRUE(core::coreState().DuplicateKeysFound);
    EXPECT_TRUE(w.action(u"mnuUToolKeyChg"_s)->isVisible());
    ASSERT_TRUE(w.action(u"mnuUToolKeyChg"_s)->isEnabled());

    bool closedWhileRunning = false;
    w.KeyChangeTool = [&] { closedWhileRunning = !core::databaseState().AdventureConnection->isOpen(); };
    w.action(u"mnuUToolKeyChg"_s)->trigger();
    EXPECT_TRUE(closedWhileRunning);
    EXPECT_TRUE(core::databaseState().AdventureConnection->isOpen()); // the table is shown again
}

// A location numbered as a place (an older file, an import of an earlier
// version): Verify says to renumber it with Key Change, which is offered
// for it though no key repeats.
TEST_F(IdeWindow, ALocationNumberedAsAPlaceOffersKeyChange)
{
    ide::frmOrvIDEMain w;
    ASSERT_TRUE(w.Form_Load());
    const QString path = tempPath(u"Place.tqx"_s);
    newAdventure(w, path, u"ORV"_s);
    // 253 is the number an object's location has when the object is worn, so a location numbered
    // 253 could not be told from that place.
    core::AdventureConnection().execute(u"INSERT INTO Locations (locnum, locdesc) VALUES (253, 'A loft')"_s);
    test::prompts().expectOpenFile(u"Open Existing Orvix Database"_s, path);
    // What the opening says about the file is not the subject here, so any message is let through
    // for this one command and the strict setting is put back right after it.
    test::prompts().allowAnyMessage();
    w.action(u"mnuFileLoadAdv"_s)->trigger();
    test::prompts().allowAnyMessage(false);
    // This shows that the command is offered for the location's number alone, without a repeated
    // key.
    EXPECT_FALSE(core::coreState().DuplicateKeysFound);
    EXPECT_TRUE(w.action(u"mnuUToolKeyChg"_s)->isVisible());
    EXPECT_TRUE(w.action(u"mnuUToolKeyChg"_s)->isEnabled());
}

} // namespace
