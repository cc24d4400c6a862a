/*
 * Drives the two key change windows through their widgets and handlers and reads the outcome back
 * from the database. The selection window checks its boxes, looks for the rows and opens the grid
 * window modally, so what a test does in the grid has to be queued before the click that opens it.
 * Finish writes the edited keys and Exit drops them; after either one the adventure database is
 * closed.
 */
#include "RepairTestBase.h"

#include "repair/ui/KeyChangeTool.h"
#include "repair/ui/frmKeyChange.h"
#include "repair/ui/frmKeySelect.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;
using orvix::repair::frmKeyChange;
using orvix::repair::frmKeySelect;

namespace orvix::test {

namespace {

void addLocations()
{
    // The cave becomes row 0 of the grid and the yard row 1.
    Sql(u"INSERT INTO locations (locnum, locdesc, locshortdesc) VALUES (5, 'The troll''s cave', 'Cave'), "
        u"(5, 'A yard', 'Yard')"_s);
}

// Saves a picture of the window when ORVIX_SCREENSHOT_DIR names a folder.
void screenshot(QWidget &w, const QString &name)
{
    const QString folder = qEnvironmentVariable("ORVIX_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    // Showing the window and handling its events lets the layout settle before the picture is
    // taken. The window stays shown afterwards.
    w.show();
    QApplication::processEvents();
    w.grab().save(folder + u'/' + name + u".png"_s);
}

// Runs `act` on the Key Change window once it is shown modally.
void whenKeyChangeShows(const std::function<void(frmKeyChange &)> &act)
{
    // Call this before the code that opens the window. The timer fires inside the modal window's
    // own event loop, after this function has returned, which is why act is captured by copy.
    // Handling events any earlier would run it too soon and record a failure.
    QTimer::singleShot(0, [act] {
        auto *w = qobject_cast<frmKeyChange *>(QApplication::activeModalWidget());
        if (!w) {
            ADD_FAILURE() << "the Key Change window is not shown";
            return;
        }
        act(*w);
    });
}

bool databaseClosed()
{
    const auto &c = core::databaseState().AdventureConnection;
    // Having no connection at all counts as closed too.
    return !c || !c->isOpen();
}

} // namespace

TEST_F(RepairTest, SelectionWindowShowsTheBoxesOfTheChosenTable)
{
    frmKeySelect w;
    EXPECT_EQ(w.windowTitle(), u"Correct Table Key: Select"_s);
    EXPECT_EQ(w.cboTable->count(), 9);
    EXPECT_EQ(w.cboTable->currentIndex(), -1);
    // The window is not shown here, so isVisible would be false for every child. isVisibleTo tells
    // whether the label would appear along with the window.
    EXPECT_FALSE(w.Label2->isVisibleTo(&w));
    EXPECT_TRUE(w.txtKey->isVisibleTo(&w));
    EXPECT_FALSE(w.txtProcess->isVisibleTo(&w));

    prompts().expectMessage(u"Must make a Table Selection"_s);
    EXPECT_FALSE(w.cboTable_Validate());

    w.cboTable->setCurrentText(u"ProcessTables"_s);
    // True lets the focus leave the box. The same call swaps the key box for the process and word
    // boxes.
    EXPECT_TRUE(w.cboTable_Validate());
    EXPECT_FALSE(w.txtKey->isVisibleTo(&w));
    // The casts give the list one common element type, without which the loop does not compile.
    for (QWidget *shown : {static_cast<QWidget *>(w.Label3), static_cast<QWidget *>(w.Label4),
                           static_cast<QWidget *>(w.Label5), static_cast<QWidget *>(w.txtProcess),
                           static_cast<QWidget *>(w.txtWord1), static_cast<QWidget *>(w.txtWord2)})
        EXPECT_TRUE(shown->isVisibleTo(&w)) << shown->objectName().toStdString();
    w.txtProcess->setText(u"1"_s);
    w.txtWord1->setText(u"get"_s);
    EXPECT_TRUE(w.txtWord1_Validate());
    EXPECT_EQ(w.txtWord1->text(), u"GET"_s);
    w.txtWord2->setText(u"LAMP"_s);
    screenshot(w, u"frmKeySelect-process"_s);

    // Back in the table box: the key box again, without its label until a table is chosen.
    w.cboTable_GotFocus();
    EXPECT_TRUE(w.txtKey->isVisibleTo(&w));
    EXPECT_FALSE(w.txtProcess->isVisibleTo(&w));
    EXPECT_FALSE(w.Label2->isVisibleTo(&w));
    w.cboTable->setCurrentText(u"Locations"_s);
    EXPECT_TRUE(w.cboTable_Validate());
    EXPECT_TRUE(w.Label2->isVisibleTo(&w));
    screenshot(w, u"frmKeySelect-key"_s);
}

TEST_F(RepairTest, ProcessRefusesMissingInputAndEndsWhenNothingIsFound)
{
    {
        frmKeySelect w;
        w.cboTable->setCurrentText(u"Locations"_s);
        prompts().expectMessage(u"No key specified"_s);
        w.ProcessButton_Click();
        w.txtKey->setText(u"12a"_s);
        prompts().expectMessage(u"Key is not numeric"_s);
        w.ProcessButton_Click();
        EXPECT_EQ(w.result(), QDialog::Rejected);
        w.txtKey->setText(u"7"_s);
        prompts().expectMessage(u"There are no records with locnum=7"_s);
        // The window is shown first so that the check after the click proves it was closed; a
        // window never shown is not visible either.
        w.show();
        w.ProcessButton_Click();
        EXPECT_FALSE(w.isVisible());
    }
    frmKeySelect w;
    w.cboTable->setCurrentText(u"ProcessTables"_s);
    w.txtProcess->setText(u"1"_s);
    // The word handlers are not called here, yet the search and its message use upper case, so the
    // button has to convert the words itself.
    w.txtWord1->setText(u"get"_s);
    w.txtWord2->setText(u"lamp"_s);
    prompts().expectMessage(u"There are no records with estype=1 and w1 = 'GET' and w2 = 'LAMP'"_s);
    w.ProcessButton_Click();
}

TEST_F(RepairTest, LeavingABoxForAnotherChecksItButLeavingForExitDoesNot)
{
    frmKeySelect w;
    w.show();
    w.activateWindow();
    // Focus events reach the boxes only in an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.cboTable->setCurrentText(u"Locations"_s);
    w.txtKey->setFocus();
    QApplication::processEvents();
    // The key box is empty, but no message is expected on the way to Exit.
    w.ExitButton->setFocus();
    QApplication::processEvents();
    w.txtKey->setFocus();
    QApplication::processEvents();
    prompts().expectMessage(u"No key specified"_s);
    w.ProcessButton->setFocus(Qt::TabFocusReason);
    // The wait lets pending events run, so the focus is checked after the refusal has put it back.
    QTest::qWait(20);
    EXPECT_TRUE(w.txtKey->hasFocus());
}

TEST_F(RepairTest, FinishMovesTheChangedRowAndClosesTheDatabase)
{
    addLocations();
    whenKeyChangeShows([](frmKeyChange &w) {
        EXPECT_EQ(w.windowTitle(), u"Change incorrect key and Finish"_s);
        EXPECT_FALSE(w.Label1->isVisibleTo(&w));
        QAbstractItemModel *model = w.DataGrid1->model();
        ASSERT_EQ(model->rowCount(), 2);
        EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), u"locnum"_s);
        // Column 0 is the key, as the header check confirms, so this moves the yard from 5 to 9.
        EXPECT_TRUE(model->setData(model->index(1, 0), 9));
        screenshot(w, u"frmKeyChange"_s);
        w.cmdFinish->click();
    });
    frmKeySelect w;
    w.cboTable->setCurrentText(u"Locations"_s);
    w.txtKey->setText(u"5"_s);
    w.ProcessButton_Click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_TRUE(databaseClosed());
    EXPECT_EQ(DbValue(u"SELECT locdesc FROM locations WHERE locnum=5"_s), u"The troll's cave"_s);
    EXPECT_EQ(DbValue(u"SELECT locdesc FROM locations WHERE locnum=9"_s), u"A yard"_s);
}

TEST_F(RepairTest, ExitAfterEditingWritesNothing)
{
    addLocations();
    // Two modal windows open one inside the other. This timer fires in the selection window, and
    // the action for the grid is queued from there, just before the click that opens it.
    QTimer::singleShot(0, [] {
        auto *select = qobject_cast<frmKeySelect *>(QApplication::activeModalWidget());
        ASSERT_TRUE(select);
        select->cboTable->setCurrentText(u"Locations"_s);
        select->txtKey->setText(u"5"_s);
        whenKeyChangeShows([](frmKeyChange &w) {
            QAbstractItemModel *model = w.DataGrid1->model();
            model->setData(model->index(0, 0), 8);
            model->setData(model->index(1, 0), 9);
            w.cmdExit->click();
        });
        select->ProcessButton->click();
    });
    // Returns only after both windows have closed, so the checks below see the final state.
    repair::RunKeyChangeTool();
    EXPECT_TRUE(databaseClosed());
    EXPECT_EQ(DbCount(u"SELECT count(*) FROM locations WHERE locnum=5"_s), 2);
    EXPECT_EQ(DbCount(u"SELECT count(*) FROM locations WHERE locnum=8 or locnum=9"_s), 0);
}

// A refused key keeps the author in the grid on its row, and nothing is written.
TEST_F(RepairTest, ARefusedKeyKeepsTheAuthorInTheGrid)
{
    Sql(u"INSERT INTO processtables (canum, estype, w1, w2, condacts) VALUES (40, 2, 'GET', 'LAMP', 'A'), "
        u"(40, 2, 'GET', 'LAMP', 'B')"_s);
    addLocations();
    struct Case
    {
        repair::KeySelection selection;
        int newKey;
        QString message;
        QString left; // the rows still at the old key
    };
    // Entry number 1 is already taken in the test database. The text for 254 is just the beginning
    // of the full refusal, which goes on to name the places.
    const Case cases[] = {
        {{u"ProcessTables"_s, {}, u"2"_s, u"GET"_s, u"LAMP"_s}, 1, u"The value 1 is already used"_s,
         u"SELECT count(*) FROM processtables WHERE canum=40"_s},
        {{u"Locations"_s, u"5"_s, {}, {}, {}}, 254, u"No location can have a key of 254: 252 to 255 stand for places"_s,
         u"SELECT count(*) FROM locations WHERE locnum=5"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selection.table.toStdString());
        // Keeps this refusal from counting as a third try, which would bring up the list of unused
        // numbers as well.
        repair::CaNumTries() = 0;
        const core::RecordsetPtr rows = repair::FindKeyRows(c.selection);
        ASSERT_TRUE(rows);
        frmKeyChange w(*rows, c.selection.table);
        EXPECT_EQ(w.Label1->isVisibleTo(&w), c.selection.table == u"ProcessTables"_s);
        // The edit is left in the grid without a separate update; Finish has to pick it up from
        // there.
        w.DataGrid1->model()->setData(w.DataGrid1->model()->index(1, 0), c.newKey);
        prompts().expectMessage(c.message);
        w.show();
        w.cmdFinish->click();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.DataGrid1->currentIndex().row(), 1);
        screenshot(w, u"frmKeyChange-"_s + c.selection.table);
        EXPECT_EQ(DbCount(c.left), 2);
        prompts().verifyAllMet();
    }
}

} // namespace orvix::test
