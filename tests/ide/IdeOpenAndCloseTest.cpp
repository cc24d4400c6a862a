// The authoring window as a user drives it: creating, opening, re-opening and
// closing adventures, with the grid's cells, the window state and the
// messages checked after each step.

#include "IdeWindowFixture.h"
#include "TestSupport.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Settings.h"
#include "core/SharedWindows.h"
#include "core/gui/HelpWindow.h"
#include "core/gui/ProgramStartup.h"
#include "core/gui/RecordsetTableModel.h"
#include "core/gui/WidgetPromptService.h"
#include "ide/IdeMenus.h"
#include "core/gui/WidgetSharedWindows.h"
#include "ide/frmOrvIDEMain.h"
#include "ide/frmSrcImport.h"
#include "ide/frmWalkthroughs.h"
#include "core/gui/frmSetup.h"
#include "core/StartupSettings.h"
#include "orvix/Version.h"
#include "upgrades/UpgradeLink.h"
#include "UpgradeLayouts.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <string_view>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::rememberProgramFiles;
using orvix::test::tempPath;
using orvix::test::whenModalShown;

namespace {

// Queues the adventure type that the next creation takes, with both switches of the choice off. It
// has to run before the menu command that asks for the type.
void chooseType(const QString &type)
{
    test::chooseAdventureType({type, false, false});
}

// Everything the creation will ask is queued first, because trigger() runs the whole command
// before it returns. `typed` is the name entered in the file dialog and `created` the file that
// must result. They differ when the program adds the extension, and the message is expected to
// carry only the file name of `created`, without its folder.
void newAdventure(ide::frmOrvIDEMain &w, const QString &typed, const QString &created)
{
    chooseType(u"ORV"_s);
    test::prompts()
        .expectNewFile(u"Create an Orvix Database"_s, typed)
        .expectMessage(QFileInfo(created).fileName() + u" DataBase Created"_s);
    w.action(u"mnuFileNewAdv"_s)->trigger();
}

// The grid's texts of one column, by its field's name.
QStringList gridColumn(const ide::frmOrvIDEMain &w, const QString &field)
{
    // Reads through the view's own model, so the texts are the ones the grid has to show, not a
    // fresh query.
    const QAbstractItemModel *m = w.DataGrid1->model();
    const int column = test::fieldColumn(m, field);
    QStringList texts;
    // A field the model does not have gives an empty list, so a comparison with real texts fails
    // cleanly instead of asking the model for column -1.
    if (column < 0)
        return texts;
    for (int r = 0; r < m->rowCount(); ++r)
        texts << m->data(m->index(r, column)).toString();
    return texts;
}

// The comparison side for gridColumn: the first column of each row the query gives, as text. It
// uses the program's shared connection, so an adventure has to be open, and the query should
// select the wanted field first.
QStringList databaseColumn(const QString &sql)
{
    QStringList texts;
    const auto rows = core::AdventureConnection().query(sql);
    for (const auto &row : rows.rows)
        texts << core::valueToText(row.at(0));
    return texts;
}

// Takes its list by value, so the caller's copy keeps its order. Rows from the grid and from a
// query without ORDER BY need not come in the same order, so both sides go through this before
// they are compared.
QStringList sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

// The fixture calls rememberProgramFiles() before each test body, so the tests below do not repeat
// it and can change settings and open adventures straight away.
class IdeOpenAndClose : public ::testing::Test
{
protected:
    void SetUp() override { rememberProgramFiles(); }
};

TEST_F(IdeOpenAndClose, NewAdventureTakesATypedNameAndAddsTheExtension)
{
    ide::frmOrvIDEMain w;
    ASSERT_TRUE(w.Form_Load());
    // The typed name has no extension: "Castle" is entered and "Castle.tqx" must be the file on
    // disk, the path in the database state and the end of the caption.
    const QString typed = tempPath(u"Castle"_s);
    const QString created = typed + u".tqx"_s;
    newAdventure(w, typed, created); // no question about replacing: the file is new
    EXPECT_TRUE(QFileInfo::exists(created));
    EXPECT_EQ(core::databaseState().DatabasePath, created);
    EXPECT_EQ(w.windowTitle(), u"Orvix IDE - "_s + created);
    // Exactly one row is expected, holding the type that newAdventure queued. This shows that the
    // choice reached the new file and that the grid was filled from it.
    EXPECT_EQ(gridColumn(w, u"AdvenType"_s), QStringList{u"ORV"_s});
}

TEST_F(IdeOpenAndClose, TheNewFileDialogAcceptsANameThatIsNotThereYet)
{
    // The real widget prompts are used here in place of the queued answers, since the behaviour of
    // the file dialog itself is what is tested.
    core::WidgetPromptService widgets;
    const QString folder = tempPath(u"games"_s);
    QDir().mkpath(folder);
    const QString existing = test::writeFile(folder + u"/Old.tqx"_s, "old");
    // One name that does not exist and one that does: the first must not be refused as missing,
    // and the second must not raise a question about replacing.
    for (const QString &name : {u"Brand New"_s, u"Old.tqx"_s}) {
        // The handler is set up before newFile is called, because newFile blocks in the dialog's
        // own event loop and nothing after it runs until the dialog is closed.
        whenModalShown([name](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            ASSERT_NE(dialog, nullptr);
            auto *edit = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
            ASSERT_NE(edit, nullptr);
            edit->clear();
            // Real key presses go into the dialog's name field, and Return accepts it, so the
            // dialog's own checks of the name run as they do for a user.
            QTest::keyClicks(edit, name);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        const QString chosen = widgets.newFile(u"Create an Orvix Database"_s, u"Orvix Database|*.tqx"_s, folder);
        EXPECT_EQ(chosen, folder + u'/' + name);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr); // no question of the dialog's own
    }
    // The file was written with the three bytes "old". A size of 3 shows that picking its name
    // neither emptied nor replaced it.
    EXPECT_EQ(QFile(existing).size(), 3);
}

TEST_F(IdeOpenAndClose, ClosingTheTypeDialogCancelsNewAdventure)
{
    ide::frmOrvIDEMain w;
    ASSERT_TRUE(w.Form_Load());
    const QString first = tempPath(u"First.tqx"_s);
    // An adventure is open before the cancelled attempt, so that the checks at the end can tell
    // "left as it was" from "nothing was ever open".
    newAdventure(w, first, first);

    // The real dialog, closed with its close box.
    core::InstallSharedWindows();
    // Closing the window with close() gives no answer to the type question, unlike the queued
    // choice the other tests use.
    whenModalShown([](QWidget *modal) {
        ASSERT_NE(qobject_cast<core::frmSetup *>(modal), nullptr);
        modal->close();
    });
    const QString second = tempPath(u"Second.tqx"_s);
    // A file name is supplied as well, so a missing name cannot be the reason that no second file
    // appears.
    test::prompts().expectNewFile(u"Create an Orvix Database"_s, second);
    w.action(u"mnuFileNewAdv"_s)->trigger();
    // Takes the real windows out again before the checks, so that they do not stay in place for
    // whatever runs next.
    core::setSharedWindows(nullptr);

    // A cancelled creation must leave no trace: no second file, and the path, the caption and the
    // adventure type still those of the first one.
    EXPECT_FALSE(QFileInfo::exists(second));
    EXPECT_EQ(core::databaseState().DatabasePath, first);
    EXPECT_EQ(w.windowTitle(), u"Orvix IDE - "_s + first);
    EXPECT_EQ(core::coreState().AdventureType, u"ORV"_s);
}

// One view to restore and how to check it. `set` and `esNum` are saved as the view last shown,
// `field` is the grid column to read, and `sql` must select that same column with the view's own
// filter. `name` serves only the failure trace.
struct ViewCase
{
    const char *name;
    int set;
    int esNum;
    QString field;
    QString sql;
};

// Every way of opening an adventure, with every view last shown, ends with
// the grid's cells filled from the database.
TEST_F(IdeOpenAndClose, TheGridIsFilledAfterEveryKindOfOpen)
{
    const QString path = tempPath(u"Filled.tqx"_s);
    {
        // The window lives in a block of its own, so it is closed and destroyed before the passes
        // below open the file again.
        ide::frmOrvIDEMain w;
        ASSERT_TRUE(w.Form_Load());
        newAdventure(w, path, path);
        w.close();
    }
    // The saved numbers and the query have to describe the same rows: set 6 with number 0 goes
    // with "estype = 0", for example. A new entry here also needs at least one row in a freshly
    // created adventure, since an empty result stops the test.
    const ViewCase views[] = {
        {"Vocabulary", 8, 0, u"word"_s, u"SELECT word FROM vocabulary"_s},
        {"Process 0", 6, 0, u"canum"_s, u"SELECT canum FROM ProcessTables WHERE estype = 0"_s},
        {"Adventure", 5, 0, u"AdvenType"_s, u"SELECT AdvenType FROM adventure"_s},
        {"Locations", 1, 0, u"locnum"_s, u"SELECT locnum FROM locations"_s},
    };
    enum class Path { Open, Recent, StartUp };
    for (const ViewCase &view : views) {
        // Four views by three ways of opening make twelve passes, each with a new window and a
        // reset database state.
        for (Path how : {Path::Open, Path::Recent, Path::StartUp}) {
            // The number in the trace is the enumerator's position: "Vocabulary by path 2" is the
            // vocabulary view opened at start-up.
            SCOPED_TRACE(std::string(view.name) + " by path " + std::to_string(int(how)));
            core::resetDatabaseState();
            // Only the StartUp pass names the file to open at start-up. The other two name none,
            // so the open has to come from the menu command and not from Form_Load.
            core::SaveSetting(u"Startup"_s, u"File"_s, how == Path::StartUp ? path : QString());
            core::SaveSetting(u"MRUFiles"_s, u"0"_s, path);
            core::SaveSetting(u"Startup"_s, u"CurrentSet"_s, QString::number(view.set));
            core::SaveSetting(u"Startup"_s, u"CurrentESNum"_s, QString::number(view.esNum));
            // Built after the settings are saved, because Form_Load works from them: the start-up
            // file, the recent files and the last view.
            ide::frmOrvIDEMain w;
            ASSERT_TRUE(w.Form_Load());
            if (how == Path::Open) {
                test::prompts().expectOpenFile(u"Open Existing Orvix Database"_s, path);
                w.action(u"mnuFileLoadAdv"_s)->trigger();
            } else if (how == Path::Recent) {
                ASSERT_FALSE(w.mruActions().isEmpty());
                // The path was saved as recent file 0, so the first recent-file action is the one
                // that opens it.
                w.mruActions().at(0)->trigger();
            }
            ASSERT_EQ(core::databaseState().DatabasePath, path);
            const QStringList expected = databaseColumn(view.sql);
            // Without this check an empty grid would match an empty query and the pass would prove
            // nothing.
            ASSERT_FALSE(expected.isEmpty());
            const QStringList shown = gridColumn(w, view.field);
            EXPECT_EQ(sorted(shown), sorted(expected));
            // The right number of rows is not enough: a grid can have its rows and still show
            // blank cells.
            EXPECT_FALSE(shown.first().isEmpty());
            EXPECT_GT(w.cboToolBar->count(), 0); // the find box offers the table's fields
            // The caption ends with the count taken from the database, so 12 rows must read " - 12
            // records".
            EXPECT_TRUE(w.gridCaption().endsWith(u" - "_s + QString::number(expected.size()) + u" records"_s))
                << w.gridCaption().toStdString();
            // Steps that reopen the table slots later leave the grid's rows alone.
            w.InitializeDB();
            EXPECT_EQ(gridColumn(w, view.field), shown);
            w.close();
        }
    }
}

// Two windows are compared: one that never had an adventure, and one that created, viewed and
// closed one. What the first shows is the standard, so no list of expected menu states has to be
// kept here.
TEST_F(IdeOpenAndClose, CloseAdventurePutsTheWindowBackAsAtStartUp)
{
    // The state is a list of texts, one for each entry, so a failed comparison prints the entries
    // that differ.
    struct State
    {
        QStringList items;
        bool operator==(const State &) const = default;
    };
    // Each text ends in two digits, visible then enabled: "10" is an entry that is shown but
    // greyed. Menu definitions for which the window has no action are skipped. Both passes read
    // the same definitions, so the lists line up.
    auto stateOf = [](const ide::frmOrvIDEMain &w) {
        State s;
        for (const ide::MenuEntryDef &def : ide::IdeMenuEntries()) {
            if (const QAction *a = w.action(def.name))
                s.items << def.name + u' ' + a->text() + u' ' + QString::number(a->isVisible())
                               + QString::number(a->isEnabled());
        }
        for (const ide::ToolButtonDef &def : ide::IdeToolButtons()) {
            const QAction *b = w.button(def.key);
            s.items << def.key + u' ' + b->toolTip() + u' ' + QString::number(b->isVisible())
                           + QString::number(b->isEnabled());
        }
        // The find box and the grid are part of the state too: the number of fields offered, the
        // text typed, the row count and the caption.
        s.items << u"find in: "_s + QString::number(w.cboToolBar->count()) + u" "_s + w.txtToolBar->text();
        s.items << u"grid: "_s + QString::number(w.DataGrid1->model()->rowCount()) + u" "_s + w.gridCaption();
        return s;
    };

    ide::frmOrvIDEMain fresh;
    ASSERT_TRUE(fresh.Form_Load());
    // Taken before any adventure is created, while the database state shared by the windows is
    // still untouched.
    const State atStartUp = stateOf(fresh);

    ide::frmOrvIDEMain w;
    ASSERT_TRUE(w.Form_Load());
    const QString path = tempPath(u"Closing.tqx"_s);
    newAdventure(w, path, path);
    w.action(u"mnuViewVoc"_s)->trigger();
    // These two checks make sure that the open adventure did change the window. Without a changed
    // Print text and a filled find box, the comparison after closing could pass with nothing put
    // back.
    ASSERT_NE(w.action(u"mnuFilePrint"_s)->text(), u"&Print"_s);
    ASSERT_GT(w.cboToolBar->count(), 0);
    // Text left in the find box is part of what closing has to clear, since stateOf includes it.
    w.txtToolBar->setText(u"lamp"_s);
    w.action(u"mnuFileCloseAdv"_s)->trigger();

    const State afterClose = stateOf(w);
    EXPECT_EQ(afterClose.items, atStartUp.items);
    EXPECT_EQ(w.action(u"mnuFilePrint"_s)->text(), u"&Print"_s);
    EXPECT_FALSE(w.button(u"Edit"_s)->isEnabled());
}

TEST_F(IdeOpenAndClose, ExitEndsTheProgramWithTheHelpWindowOpen)
{
    // Allocated with new, so the window is still there to be deleted after the event loop has
    // ended, whatever Exit did to its visibility.
    auto *w = new ide::frmOrvIDEMain;
    ASSERT_TRUE(w->Form_Load());
    w->show();
    // The help window is a second top-level window. If it stayed open, it could keep the event
    // loop running after the main window is gone.
    w->action(u"mnuHelpDoc"_s)->trigger();
    ASSERT_NE(core::OpenHelpWindow(), nullptr);
    ASSERT_TRUE(core::OpenHelpWindow()->isVisible());

    // The event loop of the program must end with File > Exit; the watchdog
    // ends it with another code when it does not.
    QTimer::singleShot(0, w, [w] { w->action(u"mnuFileExit"_s)->trigger(); });
    // After five seconds the loop is ended with code 7, which fails the check for 0 below instead
    // of hanging the test run. Its context is not the window, so the timer does not depend on the
    // window staying alive.
    QTimer::singleShot(5000, test::testScope(), [] { QCoreApplication::exit(7); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    // Either outcome is accepted: the help window may be gone altogether or only hidden.
    EXPECT_TRUE(core::OpenHelpWindow() == nullptr || !core::OpenHelpWindow()->isVisible());
    delete w;
}

// File > Exit's Ctrl+X ends the program from the tree and the grid; in the
// find box it cuts text, as in any text field.
TEST_F(IdeOpenAndClose, CtrlXExitsFromTheTreeAndTheGrid)
{
    for (const char *place : {"tree", "grid", "find box"}) {
        SCOPED_TRACE(place);
        ide::frmOrvIDEMain w;
        ASSERT_TRUE(w.Form_Load());
        const QString path = tempPath(u"CtrlX.tqx"_s);
        // All three passes use the same path. The file of the pass before is removed, so
        // newAdventure always meets a new file and needs no answer about replacing.
        QFile::remove(path);
        newAdventure(w, path, path);
        w.show();
        w.activateWindow();
        // Keyboard focus and shortcuts work only in an active window, so the test waits for the
        // window system before it sets the focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        // The places are compared as string views, because == on two char pointers would compare
        // addresses and not the text.
        QWidget *focus = place == std::string_view("tree")   ? static_cast<QWidget *>(w.TreeView1)
                         : place == std::string_view("grid") ? static_cast<QWidget *>(w.DataGrid1)
                                                             : static_cast<QWidget *>(w.txtToolBar);
        focus->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return focus->hasFocus(); }, 1000));
        // The find box gets selected text in all three passes. From the tree or the grid it must
        // still read "lamp" after the window has closed; from the find box itself it must be cut
        // to nothing while the window stays open.
        w.txtToolBar->setText(u"lamp"_s);
        w.txtToolBar->selectAll();
        QTest::keyClick(focus, Qt::Key_X, Qt::ControlModifier);
        // Lets anything the key press has posted run before the window is looked at.
        QCoreApplication::processEvents();
        const bool findBox = focus == w.txtToolBar;
        EXPECT_EQ(w.isVisible(), findBox);
        EXPECT_EQ(w.txtToolBar->text(), findBox ? QString() : u"lamp"_s);
        // In the find-box pass the window was not exited, so its adventure is still open. Closing
        // the database here gives each pass the same start.
        core::CloseDatabase();
    }
}

TEST_F(IdeOpenAndClose, MessagesShowMenuNamesAsTheMenuReadsThem)
{
    // A single & only marks the shortcut letter and is dropped, while && stands for a real
    // ampersand. In "Save &&&Quit&" the first two give "&", the third marks the Q, and the last
    // has no letter after it and disappears, which leaves "Save &Quit".
    EXPECT_EQ(ide::MenuTextPlain(u"&Run && Test Adventure"_s), u"Run & Test Adventure"_s);
    EXPECT_EQ(ide::MenuTextPlain(u"P&RintPreview"_s), u"PRintPreview"_s);
    EXPECT_EQ(ide::MenuTextPlain(u"Save &&&Quit&"_s), u"Save &Quit"_s);

    ide::frmOrvIDEMain w;
    ASSERT_TRUE(w.Form_Load());
    const QString path = tempPath(u"Menus.tqx"_s);
    newAdventure(w, path, path);
    EXPECT_EQ(w.action(u"mnuFileRunTest"_s)->text(), u"&Run && Test Adventure"_s);
    // Every menu command is built now, so no message names one as missing;
    // the plain form above is what such a message would show.
    EXPECT_EQ(ide::MenuTextPlain(w.action(u"mnuFileRunTest"_s)->text()), u"Run & Test Adventure"_s);
}

TEST_F(IdeOpenAndClose, TheCaptionIsExactlyTheWindowsOwn)
{
    // The desktop appends the application's display name to every caption
    // that does not end with it; the program sets none, and keeps its name
    // for untitled message boxes only.
    const QString name = QGuiApplication::applicationDisplayName();
    EXPECT_TRUE(core::StartProgram(u"orvix ide"_s, u"Orvix IDE"_s));
    // Set after StartProgram, so that the messages of the steps below reach the test's queue
    // whichever prompt service the start-up put in place.
    core::setPromptService(&test::prompts());
    // The program's name is kept in its own place and must not be handed to Qt as the display
    // name, which would then be added to captions.
    EXPECT_EQ(core::ProgramDisplayName(), u"Orvix IDE"_s);
    EXPECT_NE(QGuiApplication::applicationDisplayName(), u"Orvix IDE"_s);

    ide::frmOrvIDEMain w;
    ASSERT_TRUE(w.Form_Load());
    const QString path = tempPath(u"Caption.tqx"_s);
    newAdventure(w, path, path);
    EXPECT_EQ(w.windowTitle(), u"Orvix IDE - "_s + path);
}

// A folder named "<b>Games": the export window names its target as
// written, and every label of the windows that name it shows plain text.
TEST_F(IdeOpenAndClose, LabelsShowTheAuthorsNamesAsWritten)
{
    EXPECT_TRUE(core::StartProgram(u"orvix ide"_s, u"Orvix IDE"_s));
    core::setPromptService(&test::prompts());
    ide::frmOrvIDEMain w;
    ASSERT_TRUE(w.Form_Load());
    const QString folder = tempPath(u"<b>Games"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    // The path holds both a tag and an entity. Read as rich text, "<b>" would vanish and "&lt;"
    // would turn into "<", so either change would show in a label.
    const QString path = folder + u"/A &lt; B.tqx"_s;
    newAdventure(w, path, path);
    w.show();
    ide::frmSrcImport exportWindow(ide::SourceMode::Export, &w);
    // The first option is chosen before Browse, as the title of the save dialog expected below
    // belongs to that choice.
    exportWindow.optOption[0]->click();
    test::prompts().expectSaveFile(u"Save as an UnORV Extract"_s, folder + u"/A &lt; B"_s);
    exportWindow.cmdBrowse->click();
    ide::frmWalkthroughs walkthroughs(path, &w);
    exportWindow.show();
    walkthroughs.show();
    // Labels are collected from the three windows after both extra windows are shown, so texts set
    // while showing are covered too.
    const auto labels = w.findChildren<QLabel *>() + exportWindow.findChildren<QLabel *>()
                        + walkthroughs.findChildren<QLabel *>();
    ASSERT_FALSE(labels.isEmpty());
    bool named = false;
    for (const QLabel *label : labels) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString() << ": "
                                                      << label->text().toStdString();
        // The name given to the save dialog has no extension, while the label must end in ".orx".
        // The flag makes sure that at least one label really carries the awkward name, because the
        // format check alone would pass on labels that never show it.
        named = named || label->text().endsWith(u"<b>Games/A &lt; B.orx"_s);
    }
    EXPECT_TRUE(named) << "no label names the adventure";
}

TEST_F(IdeOpenAndClose, FilesThatAreNotAdventuresAreRefusedOnceAndLeftAlone)
{
    ide::frmOrvIDEMain w;
    ASSERT_TRUE(w.Form_Load());
    const QString good = tempPath(u"Good.tqx"_s);
    newAdventure(w, good, good);
    // Closed before it is copied, so the copy is taken from a file the program no longer has open.
    w.action(u"mnuFileCloseAdv"_s)->trigger();

    const QString empty = test::writeFile(tempPath(u"Empty.tqx"_s), QByteArray());
    const QString renamed = tempPath(u"Renamed.tqx"_s);
    // The password of an adventure is derived from its path, as DerivedPassword in a later test
    // shows, so an exact copy under another name has the right contents but does not open.
    ASSERT_TRUE(QFile::copy(good, renamed));
    // The bytes are kept from before the refused open, to prove at the end that the attempt wrote
    // nothing.
    const QByteArray renamedBytes = [&] {
        QFile f(renamed);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    struct Case
    {
        QString path;
        QString message;
    };
    // The two files fail for different reasons and need different words: one holds no data at all,
    // the other is a whole adventure under a name that does not fit.
    for (const Case &c : {Case{empty, u"is not an Orvix adventure"_s},
                          Case{renamed, u"Tried opening DB three times with no results"_s}}) {
        SCOPED_TRACE(c.path.toStdString());
        core::resetDatabaseState(); // as after a fresh start: no password known yet
        // The count before the open is kept because the list of shown prompts grows over the whole
        // test. A growth of exactly 2 rules out a second message about the same file.
        const size_t before = test::prompts().shown().size();
        test::prompts().expectOpenFile(u"Open Existing Orvix Database"_s, c.path).expectMessage(c.message);
        w.action(u"mnuFileLoadAdv"_s)->trigger();
        test::prompts().verifyAllMet();
        EXPECT_EQ(test::prompts().shown().size(), before + 2); // the dialog and one message
        EXPECT_TRUE(core::databaseState().DatabasePath.isEmpty());
        EXPECT_EQ(w.windowTitle(), u"Orvix IDE"_s);
        // The database engine's own error text must not reach the user, in this message or in an
        // earlier one.
        for (const auto &shown : test::prompts().shown())
            EXPECT_FALSE(shown.text.contains(u"no such table"_s)) << shown.text.toStdString();
        if (c.path == renamed) { // how to open it after all
            EXPECT_TRUE(test::prompts().shown().back().text.endsWith(
                u"renamed outside Orvix does not open under its new name. Give it back its old name, open it, "
                u"and save it under the new name with File > Save As."_s))
                << test::prompts().shown().back().text.toStdString();
        }
    }
    // Opening an empty file as a database could fill it with a new one, so its size must still be
    // 0.
    EXPECT_EQ(QFile(empty).size(), 0);
    QFile f(renamed);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), renamedBytes);
}

// A file that cannot be opened gives an empty array, the same as an empty file does.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The last adventure reopened at start-up is written only by its upgrade: an
// open stopped as the upgrade starts leaves an older file byte for byte as it
// was, and an open that runs to its end stamps the version into the upgraded file.
TEST_F(IdeOpenAndClose, TheStartUpOpenWritesAnOlderFileOnlyThroughItsUpgrade)
{
    const QString path = tempPath(u"Older.tqx"_s);
    {
        ide::frmOrvIDEMain w;
        ASSERT_TRUE(w.Form_Load());
        newAdventure(w, path, path);
        w.action(u"mnuFileCloseAdv"_s)->trigger();
    }
    {
        // A connection of the test's own, used while the program has the file closed. It ends with
        // its block, so all changes are in the file before its bytes are read.
        core::Connection c;
        ASSERT_EQ(c.open(path, core::DerivedPassword(path)), core::Connection::OpenStatus::Ok);
        // Makes the new file an old one: upgrades 49 and 50 are taken out and the version stamp is
        // blanked, so the next open has work to do.
        test::TakeOutUpgrades(c, {49, 50});
        c.execute(u"UPDATE System SET IDEVersion = ' '"_s);
    }
    // Read after the file was made older, as this is the state a stopped upgrade has to leave
    // behind.
    const QByteArray before = fileBytes(path);
    core::SaveSetting(u"Startup"_s, u"File"_s, path);
    const QString title = core::coreState().ProgramTitle;
    core::coreState().ProgramTitle = QString::fromLatin1(IdeProgramTitle);
    // The program title and the step observer are global. The destructor puts them back even when
    // an ASSERT leaves the test early, so the throwing observer cannot reach a later test.
    struct Restore
    {
        QString title;
        ~Restore()
        {
            upgrades::setUpgradeStepObserver({});
            core::coreState().ProgramTitle = title;
        }
    } restore{title};

    // The observer throws at the first step it is told about, which stops the open just as the
    // upgrade begins. The text of the error is also the message expected from the program.
    upgrades::setUpgradeStepObserver(
        [](int, upgrades::UpgradePhase) { throw core::OrvixError(u"Stopped as the upgrade starts"_s); });
    core::resetDatabaseState();
    test::prompts().expectMessage(u"Stopped as the upgrade starts"_s);
    {
        ide::frmOrvIDEMain w;
        // A failed open does not fail the start-up: Form_Load still succeeds, and the window
        // stands without an adventure.
        ASSERT_TRUE(w.Form_Load());
        EXPECT_TRUE(core::databaseState().DatabasePath.isEmpty());
    }
    test::prompts().verifyAllMet();
    // Compared inside EXPECT_TRUE, so a failure prints the sentence and not the bytes of both
    // files.
    EXPECT_TRUE(fileBytes(path) == before) << "the file was written before its upgrade ran";

    // The same file is opened again with no observer, so this time the upgrade runs to its end.
    upgrades::setUpgradeStepObserver({});
    core::resetDatabaseState();
    ide::frmOrvIDEMain w;
    ASSERT_TRUE(w.Form_Load());
    ASSERT_EQ(core::databaseState().DatabasePath, path);
    EXPECT_EQ(databaseColumn(u"SELECT IDEVersion FROM System"_s), QStringList{core::ProgramVersionText()});
    // Exactly one row: 0 would mean that the upgrade was skipped, and 2 that it was applied twice.
    EXPECT_EQ(databaseColumn(u"SELECT count(*) FROM Tables WHERE fieldname = 'AllowChgSort'"_s),
              QStringList{u"1"_s});
}

TEST_F(IdeOpenAndClose, AFailingCorrectionIsNamedInTheProgramsWords)
{
    ide::frmOrvIDEMain w;
    ASSERT_TRUE(w.Form_Load());
    const QString path = tempPath(u"Damaged.tqx"_s);
    newAdventure(w, path, path);
    // The table is dropped while the adventure is open, and the file is then closed, so the damage
    // is first met when the file is opened again.
    core::AdventureConnection().execute(u"DROP TABLE condacts"_s);
    w.action(u"mnuFileCloseAdv"_s)->trigger();

    test::prompts().expectOpenFile(u"Open Existing Orvix Database"_s, path).expectMessage(u"Orvix could not"_s);
    w.action(u"mnuFileLoadAdv"_s)->trigger();
    test::prompts().verifyAllMet();
    const QString shown = test::prompts().shown().back().text;
    // The internal "V-" labels must stay out of the message, which has to tell the author about
    // the backup copy instead.
    EXPECT_FALSE(shown.contains(u"V-"_s)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(u"backup copy"_s)) << shown.toStdString();
    EXPECT_TRUE(core::databaseState().DatabasePath.isEmpty());
}

} // namespace
