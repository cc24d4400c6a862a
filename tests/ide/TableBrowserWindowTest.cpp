// The table browser as a user drives it: clicks on every node of the tree,
// a column dragged wider, the table shown again after a command, and a
// damaged adventure opened.

#include "IdeWindowFixture.h"
#include "TestSupport.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Settings.h"
#include "core/graphics/CharacterDrawing.h"
#include "core/gui/RecordsetTableModel.h"
#include "ide/TableViews.h"
#include "text/TextOutput.h"
#include "ide/frmOrvIDEMain.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::tempPath;

namespace {

// Drives a real frmOrvIDEMain by mouse clicks, header drags and menu actions, then compares the
// grid, its caption, the find box and the tree with the state and settings the window leaves
// behind. A test loads the form before it creates or opens an adventure under the temporary
// folder. Choosing a table sets CurrentSet both in core::coreState() and in the "Startup"
// settings; the latter are what LastTable() and a newly started window go by. Column widths take
// another path, into the adventure's own tables rows. Since state and settings outlive a window,
// several tests use more than one window, or write a setting by hand, to play a later start of the
// program.
class TableBrowserWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::rememberProgramFiles();
    }
    // DeveloperMode belongs to the shared state and not to a window, so a test that turned it on
    // would hand it to the next one.
    void TearDown() override { core::coreState().DeveloperMode = false; }

    // File > New Adventure of `type` with pictures and character sets.
    static void newAdventure(ide::frmOrvIDEMain &w, const QString &path, const QString &type)
    {
        test::createAdventure(w, path, {type, true, true});
    }

    static void click(ide::frmOrvIDEMain &w, QTreeWidgetItem *item)
    {
        // visualItemRect() answers in viewport coordinates, so an item scrolled out of sight would
        // put the click outside the viewport. Scrolling to the item also expands its collapsed
        // parents.
        w.TreeView1->scrollToItem(item);
        const QRect rect = w.TreeView1->visualItemRect(item);
        QTest::mouseClick(w.TreeView1->viewport(), Qt::LeftButton, {}, rect.center());
    }

    static int columnOf(const ide::frmOrvIDEMain &w, const QString &field)
    {
        return test::fieldColumn(w.gridModel(), field);
    }

    // The result is in twips, so compare it with a pixel width times TwipsPerPixel(): at 15 twips
    // to a pixel, 340 pixels are stored as 5100. A null value turns into 0 through toInt(), so 0
    // stands for no stored width.
    static int storedWidth(int table, const QString &field)
    {
        return core::AdventureConnection()
            .scalar(u"SELECT gridwidth FROM tables WHERE tablenum = ? AND fieldname = ? COLLATE NOCASE"_s,
                    {table, field})
            .toInt();
    }
};

TEST_F(TableBrowserWindow, EveryNodeShowsItsViewReadOnly)
{
    ide::frmOrvIDEMain w;
    ASSERT_TRUE(w.Form_Load());
    QDir().mkpath(tempPath(u"games"_s));
    newAdventure(w, tempPath(u"games/Every.tqx"_s), u"Orvix"_s);
    // Developer mode adds its tables to the tree and the View menu.
    core::coreState().DeveloperMode = true;
    // The adventure was opened in normal mode, so the window has to be set up again once the flag
    // is on, and a table shown in it after that.
    w.InitializeDB();
    w.LastTable(0, 0, 0);
    EXPECT_TRUE(w.action(u"mnuViewTables"_s)->isVisible());
    w.resize(1100, 700);
    w.show();
    // The clicks below are aimed by item rectangles, which are dependable only once the window is
    // on screen and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    // Names a folder that receives one picture for each node, with the node's tag in the file
    // name. Unset, it reads as an empty string and no picture is saved.
    const QString keep = qEnvironmentVariable("ORVIX_SCREENSHOTS");
    int nodes = 0;
    for (QTreeWidgetItemIterator it(w.TreeView1); *it; ++it) {
        QTreeWidgetItem *item = *it;
        const int tag = item->data(0, Qt::UserRole).toInt();
        SCOPED_TRACE(item->text(0).toStdString());
        click(w, item);
        ++nodes;
        const auto view = ide::ViewOfTag(tag);
        // The view is dereferenced from here on, so a node whose tag has no view must end the test
        // at this point.
        ASSERT_TRUE(view);
        EXPECT_EQ(core::coreState().CurrentSet, view->currentSet);
        EXPECT_EQ(core::GetSetting(u"Startup"_s, u"CurrentSet"_s), QString::number(view->currentSet));
        const int rows = w.gridModel()->rowCount();
        // Only nodes below another one are held to the "name - n records" caption; top-level nodes
        // go unchecked here.
        if (item->parent()) {
            EXPECT_EQ(w.gridCaption(), item->text(0) + u" - "_s + QString::number(rows) + u" records"_s);
        }
        // Read-only, not sortable, and on the first row.
        EXPECT_EQ(w.DataGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
        EXPECT_FALSE(w.DataGrid1->isSortingEnabled());
        // An empty table has no row to be current, so these checks would fail on it without
        // anything being wrong.
        if (rows > 0) {
            EXPECT_EQ(w.DataGrid1->currentIndex().row(), 0);
            EXPECT_FALSE(w.gridModel()->flags(w.DataGrid1->currentIndex()) & Qt::ItemIsEditable);
        }
        // The find box offers the shown table's searchable fields.
        QStringList offered;
        // The field name is kept as the item's data, which is what can be compared with
        // SearchableFields(). That list depends on the process number as well as on the set.
        for (int i = 0; i < w.cboToolBar->count(); ++i)
            offered << w.cboToolBar->itemData(i).toString();
        EXPECT_EQ(offered, ide::SearchableFields(view->currentSet, core::coreState().CurrentESNum));
        if (!keep.isEmpty())
            w.grab().save(keep + u"/TableBrowser-"_s + QString::number(tag) + u".png"_s);
        if (tag == 7) {
            EXPECT_EQ(core::GetSetting(u"Startup"_s, u"CurrentESNum"_s), u"2"_s);
            EXPECT_EQ(w.action(u"mnuFilePrint"_s)->text(), u"&Print Process Record 2 Set"_s);
        }
    }
    EXPECT_EQ(nodes, 23); // every catalogue row of an Orvix adventure with all switches
}

TEST_F(TableBrowserWindow, OnlyDraggedExpandableColumnsKeepTheirWidth)
{
    ide::frmOrvIDEMain w;
    ASSERT_TRUE(w.Form_Load());
    QDir().mkpath(tempPath(u"games"_s));
    newAdventure(w, tempPath(u"games/Drag.tqx"_s), u"ORV"_s);
    w.resize(1100, 700);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.action(u"mnuViewLocs"_s)->trigger();

    const int tpp = core::TwipsPerPixel();
    const int exits = columnOf(w, u"exits"_s);
    const int number = columnOf(w, u"locnum"_s);
    ASSERT_GE(exits, 0);
    ASSERT_GE(number, 0);
    // The first showing stored the computed width as the grid has it.
    EXPECT_EQ(storedWidth(1, u"exits"_s), w.DataGrid1->columnWidth(exits) * tpp);
    EXPECT_EQ(w.gridModel()->headerData(exits, Qt::Horizontal).toString(), u"Exits"_s);

    // A width set by the program is not the user's.
    w.DataGrid1->setColumnWidth(exits, 300);
    EXPECT_NE(storedWidth(1, u"exits"_s), 300 * tpp);

    QHeaderView *header = w.DataGrid1->horizontalHeader();
    // Presses on the last pixel of the section, where the header takes hold of its right edge,
    // then moves and releases there. A section at 100 that is 80 wide is pressed at 179, and a
    // drag by 40 ends at 219.
    auto drag = [&](int column, int by) {
        const int edge = header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
        const int y = header->height() / 2;
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
        QTest::mouseMove(header->viewport(), QPoint(edge + by, y));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + by, y));
    };
    const int before = w.DataGrid1->columnWidth(exits);
    drag(exits, 40);
    const int after = w.DataGrid1->columnWidth(exits);
    // Asks only for a wider column, not for exactly 40 pixels more; the stored value is then
    // checked against the width the header really settled on.
    EXPECT_GT(after, before);
    EXPECT_EQ(storedWidth(1, u"exits"_s), after * tpp);
    drag(number, 30);
    // The user dragged this column too, but it is not an expandable one, so nothing may be stored
    // for it.
    EXPECT_EQ(storedWidth(1, u"locnum"_s), 0);

    // Shown again, the dragged width comes back.
    w.action(u"mnuViewVoc"_s)->trigger();
    w.action(u"mnuViewLocs"_s)->trigger();
    EXPECT_EQ(w.DataGrid1->columnWidth(exits), after);
}

TEST_F(TableBrowserWindow, LastTableShowsTheTableAgainOnTheRow)
{
    core::coreState().DeveloperMode = false;
    ide::frmOrvIDEMain w;
    ASSERT_TRUE(w.Form_Load());
    QDir().mkpath(tempPath(u"games"_s));
    newAdventure(w, tempPath(u"games/Again.tqx"_s), u"ORV"_s);

    // The table shown comes back, in ordinary use too, with its find box filled.
    w.action(u"mnuViewEvents"_s)->trigger();
    const core::RecordsetPtr rows = w.gridModel()->recordset();
    // With more than two rows, the second and the last are different rows, so the checks below can
    // tell which key was followed.
    ASSERT_GT(rows->RecordCount(), 2);
    const int key = rows->fieldIndex(u"canum"_s);
    const int last = rows->valueAt(rows->RecordCount() - 1, key).toInt();
    // The second argument is looked for first and the third is the fallback: 30000 is no key here,
    // so the last row becomes current. When both keys exist, as in the next call, the first of
    // them wins.
    w.LastTable(1, 30000, last);
    EXPECT_EQ(core::coreState().CurrentSet, 6);
    EXPECT_EQ(w.gridCaption().left(9), u"Process 0"_s);
    EXPECT_EQ(w.DataGrid1->currentIndex().row(), rows->RecordCount() - 1);
    EXPECT_GT(w.cboToolBar->count(), 0);
    const int second = w.gridModel()->recordset()->valueAt(1, key).toInt();
    w.LastTable(1, second, last);
    EXPECT_EQ(w.DataGrid1->currentIndex().row(), 1);
    // Neither key there: no current row.
    w.LastTable(1, 30000, 30001);
    EXPECT_FALSE(w.DataGrid1->currentIndex().isValid());
    w.LastTable(0, 0, 0);
    EXPECT_EQ(w.DataGrid1->currentIndex().row(), 0);

    // A remembered process number past 3 shows "Process 3 and above"; none shows Vocabulary.
    core::SaveSetting(u"Startup"_s, u"CurrentESNum"_s, u"7"_s);
    // The number comes from the settings: 7 is brought down to 3, and the 3 is written back, so
    // the next reading finds a number that has a view.
    w.LastTable(0, 0, 0);
    EXPECT_EQ(w.gridCaption().left(19), u"Process 3 and above"_s);
    EXPECT_EQ(core::GetSetting(u"Startup"_s, u"CurrentESNum"_s), u"3"_s);
    core::SaveSetting(u"Startup"_s, u"CurrentSet"_s, u"0"_s);
    w.LastTable(0, 0, 0);
    EXPECT_EQ(core::coreState().CurrentSet, 8);
    EXPECT_EQ(core::GetSetting(u"Startup"_s, u"CurrentSet"_s), u"8"_s);
    EXPECT_EQ(w.action(u"mnuFileEditEntry"_s)->text(), u"&Edit Vocabulary "_s);
}

TEST_F(TableBrowserWindow, ADamagedAdventureOpens)
{
    const QString path = tempPath(u"games/Damaged.tqx"_s);
    QDir().mkpath(tempPath(u"games"_s));
    {
        // This window goes out of scope before the damaged file is opened, so the second window
        // has to build everything from the file.
        ide::frmOrvIDEMain w;
        ASSERT_TRUE(w.Form_Load());
        newAdventure(w, path, u"Orvix"_s);
        core::Connection &c = core::AdventureConnection();
        // The sort order holds a field name followed by a second statement. Only "objnum" may be
        // taken from it, and the objects table must still exist at the end.
        c.execute(u"UPDATE adventure SET AdvenType = 'Quill', sortobjects = 'objnum; DROP TABLE objects'"_s);
        // The row hangs under the parent key '99_' and has the key '40_' itself; the message
        // expected on opening names it by its own key.
        c.execute(u"INSERT INTO databases (dbnum, dbname, dbtreename, dbtreeparent, dbtreekey, dbtreeiconkey, "
                  "dbtreesort, tabletype) VALUES (2, 'Messages', 'Lost', '99_', '40_', 'ABC', 9, 'KJZ')"_s);
        w.action(u"mnuFileCloseAdv"_s)->trigger();
        EXPECT_FALSE(w.action(u"mnuFileCloseAdv"_s)->isEnabled());
        EXPECT_FALSE(w.button(u"TabSort"_s)->isEnabled());
    }
    // Set 4 is the objects table, so the first table shown on opening is the one whose sort order
    // was damaged.
    core::SaveSetting(u"Startup"_s, u"CurrentSet"_s, u"4"_s);
    ide::frmOrvIDEMain w;
    ASSERT_TRUE(w.Form_Load());
    // The answers are queued before the action is triggered, because the prompts come up while
    // trigger() is still running.
    test::prompts()
        .expectOpenFile(u"Open Existing Orvix Database"_s, path)
        .expectMessage(u"The table catalogue has rows the tree cannot show (a parent missing or a key used twice): 40_"_s);
    w.action(u"mnuFileLoadAdv"_s)->trigger();
    ASSERT_EQ(core::databaseState().DatabasePath, path);
    ASSERT_GT(w.TreeView1->topLevelItemCount(), 0);
    // One bad catalogue row must not cost the others their place in the tree.
    EXPECT_GT(w.TreeView1->topLevelItem(0)->childCount(), 10);
    EXPECT_EQ(core::databaseState().ObjectsOrder, u"objnum"_s);
    EXPECT_EQ(core::coreState().CurrentSet, 4);
    EXPECT_GT(w.gridModel()->rowCount(), 0);
    EXPECT_TRUE(core::AdventureConnection().hasTable(u"objects"_s));
}

TEST_F(TableBrowserWindow, InitializeDBSetsThePrintWidthFromTheSettings)
{
    ide::frmOrvIDEMain w;
    ASSERT_TRUE(w.Form_Load());
    QDir().mkpath(tempPath(u"games"_s));
    newAdventure(w, tempPath(u"games/Width.tqx"_s), u"ORV"_s);
    core::Connection &c = core::AdventureConnection();
    const QVariant size8 = c.scalar(u"SELECT min(codenum) FROM codes WHERE fontsize = 8"_s);
    // min() over no rows gives NULL, so this stops the test when no code has font size 8.
    ASSERT_FALSE(size8.isNull());
    // Fixed by hand so that the expected width does not depend on the screen the test runs on.
    text::outputState().TwipsPerPixelX = 15;
    for (const bool charSets : {true, false}) {
        c.execute(u"UPDATE adventure SET defprintwidth = 32, FontSize = ?, CharSets = ?"_s, {size8, charSets});
        // The row was changed behind the window's back, so the settings have to be read again.
        // With character sets a width of 32 becomes 3552; without them it stays 32.
        w.InitializeDB();
        EXPECT_EQ(core::coreState().UseCharSets, charSets);
        EXPECT_EQ(text::outputState().PrintWidth, charSets ? 3552 : 32);
    }
}

} // namespace

// A table only developer mode shows, remembered from a run in that mode, is
// not shown when the adventure is opened in normal mode: the first table the
// tree shows is.
TEST_F(TableBrowserWindow, ATableOfAnotherModeIsNotShownAgain)
{
    const QString path = tempPath(u"games/Modes.tqx"_s);
    {
        ide::frmOrvIDEMain w;
        ASSERT_TRUE(w.Form_Load());
        newAdventure(w, path, u"ORV"_s);
        core::coreState().DeveloperMode = true;
        w.InitializeDB();
        w.action(u"mnuViewCommands"_s)->trigger();
        ASSERT_EQ(core::coreState().CurrentSet, 32);
        EXPECT_TRUE(w.gridCaption().startsWith(u"Graphics Commands"_s)) << w.gridCaption().toStdString();
        // The connection is shared and not the window's own, so it is closed here for the next
        // window to open the file afresh.
        core::CloseDatabase();
    }
    // The program starts again in normal mode with the adventure it had open.
    core::coreState().DeveloperMode = false;
    // With this setting Form_Load() opens the adventure by itself, which is why no file prompt is
    // expected below.
    core::SaveSetting(u"Startup"_s, u"File"_s, path);
    {
        ide::frmOrvIDEMain w;
        ASSERT_TRUE(w.Form_Load());
        ASSERT_GT(w.TreeView1->topLevelItemCount(), 0);
        // The expected table is taken from the first node of the tree, so the test does not rest
        // on a fixed set number.
        const auto first = ide::ViewOfTag(w.TreeView1->topLevelItem(0)->data(0, Qt::UserRole).toInt());
        ASSERT_TRUE(first);
        EXPECT_EQ(core::coreState().CurrentSet, first->currentSet);
        EXPECT_FALSE(w.gridCaption().startsWith(u"Graphics Commands"_s)) << w.gridCaption().toStdString();
        // The table shown instead also replaces the remembered 32, so a further start does not
        // meet the hidden table again.
        EXPECT_EQ(core::GetSetting(u"Startup"_s, u"CurrentSet"_s), QString::number(first->currentSet));
        // A table the mode shows comes back as it was left.
        w.action(u"mnuViewObjects"_s)->trigger();
        core::CloseDatabase();
    }
    // A third start: set 4, remembered from the menu choice above, is available in normal mode and
    // so must be shown again.
    ide::frmOrvIDEMain w;
    ASSERT_TRUE(w.Form_Load());
    EXPECT_EQ(core::coreState().CurrentSet, 4);
    EXPECT_TRUE(w.gridCaption().startsWith(u"Objects"_s)) << w.gridCaption().toStdString();
}
