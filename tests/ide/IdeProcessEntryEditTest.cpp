// A double-click on a process entry opens the process-entry editor on it;
// Add opens it on the next free entry, whose storing raises that number.

#include "IdeWindowFixture.h"
#include "TestSupport.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/gui/RecordsetTableModel.h"
#include "editors/ui/frmOrvCondAct.h"
#include "ide/frmOrvIDEMain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

// Types as a user would, with the old text selected and deleted first, so the new text replaces
// it. Key events are used instead of setPlainText, so the editor's key handling runs too.
void retype(QPlainTextEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

} // namespace

TEST(IdeProcessEntryEdit, DoubleClickEditsTheEntryAndAddTakesTheNextNumber)
{
    test::rememberProgramFiles();
    ide::frmOrvIDEMain w;
    ASSERT_TRUE(w.Form_Load());
    test::createAdventure(w, test::tempPath(u"Entries.tqx"_s), {u"ORV"_s, false, false});
    w.show();
    w.action(u"mnuViewEvents"_s)->trigger();

    const QAbstractItemModel *model = w.DataGrid1->model();
    auto column = [model](const QString &name) { return test::fieldColumn(model, name); };
    // The row is looked up by its word, so the test does not depend on the grid's order. The loop
    // stops at the first HELP, and -1 left over means that there was none.
    int helpRow = -1;
    for (int r = 0; r < model->rowCount() && helpRow < 0; ++r)
        if (model->index(r, column(u"w1"_s)).data().toString() == u"HELP"_s)
            helpRow = r;
    ASSERT_GE(helpRow, 0);
    const int help = model->index(helpRow, column(u"canum"_s)).data().toInt();

    // These values are copied out while the editor is open, because it may no longer exist once
    // the double-click returns.
    QString shownKey;
    int rowsBehind = 0;
    test::whenShown<editors::frmOrvCondAct>(&w, [&](editors::frmOrvCondAct &editor) {
        shownKey = editor.lblRecKey->text();
        rowsBehind = w.DataGrid1->model()->rowCount();
        retype(editor.txtAllCAs, u"message 1 done"_s);
        QTest::mouseClick(editor.cmdUpdate, Qt::LeftButton);
    });
    // visualRect gives viewport coordinates, so the clicks go to the viewport and not to the table
    // widget. A plain click comes before the double-click, as with a real mouse.
    const QRect cell = w.DataGrid1->visualRect(model->index(helpRow, column(u"condacts"_s)));
    QTest::mouseClick(w.DataGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(w.DataGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(shownKey, u"Record Key: "_s + QString::number(help));
    // The grid behind the editor kept its rows while the database was closed.
    EXPECT_EQ(rowsBehind, model->rowCount());
    EXPECT_GT(rowsBehind, 0);
    // The keyboard is back with the authoring window (Ctrl+R etc. work at once).
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w, 1000));
    core::Connection &db = core::AdventureConnection();
    // The text was typed in small letters and must be stored in capitals.
    EXPECT_EQ(db.scalar(u"SELECT condacts FROM processtables WHERE canum=?"_s, {help}).toString(),
              u"MESSAGE 1 DONE"_s);
    // The view is shown again on the edited entry.
    const QModelIndex current = w.DataGrid1->currentIndex();
    ASSERT_TRUE(current.isValid());
    EXPECT_EQ(w.DataGrid1->model()->index(current.row(), column(u"condacts"_s)).data().toString(),
              u"MESSAGE 1 DONE"_s);

    // Read before Add is chosen: the new entry must take this number, and storing it must raise
    // the counter by exactly one.
    const int next = w.NextCaNum;
    test::whenShown<editors::frmOrvCondAct>(&w, [](editors::frmOrvCondAct &editor) {
        editor.cboWord1->setCurrentIndex(editor.cboWord1->findText(u"SCORE"_s));
        retype(editor.txtAllCAs, u"SCORE DONE"_s);
        QTest::mouseClick(editor.cmdUpdate, Qt::LeftButton);
    });
    QAction *add = w.action(u"mnufileAddEntry"_s);
    ASSERT_NE(add, nullptr);
    add->trigger();
    EXPECT_EQ(w.NextCaNum, next + 1);
    EXPECT_EQ(db.scalar(u"SELECT w1 FROM processtables WHERE canum=?"_s, {next}).toString(), u"SCORE"_s);
    // The new entry belongs to the process table of the view that was shown when Add was chosen,
    // here table 0.
    EXPECT_EQ(db.scalar(u"SELECT estype FROM processtables WHERE canum=?"_s, {next}).toInt(), 0);

    // An empty "Process 3 and above" view: Add starts table 3 once confirmed.
    db.execute(u"DELETE FROM processtables WHERE estype>2"_s);
    // Descriptions go as well as entries. If the one for table 3 were left, the count of 1 at the
    // end would not prove that Add had created it.
    db.execute(u"DELETE FROM procdesc WHERE pmsgnum>2"_s);
    w.action(u"mnuViewProcess3"_s)->trigger();
    ASSERT_EQ(w.DataGrid1->model()->rowCount(), 0);
    QString shownType;
    bool typeEnabled = false;
    // No entry exists to take the table number from, so the editor must propose 3 itself and leave
    // the field open for a higher one.
    test::whenShown<editors::frmOrvCondAct>(&w, [&](editors::frmOrvCondAct &editor) {
        shownType = editor.txtType->text();
        typeEnabled = editor.txtType->isEnabled();
        editor.cboWord1->setCurrentIndex(editor.cboWord1->findText(u"SCORE"_s));
        retype(editor.txtAllCAs, u"SCORE DONE"_s);
        QTest::mouseClick(editor.cmdUpdate, Qt::LeftButton);
    });
    // The confirmation is answered Yes. It is queued before Add, because the question comes up
    // while trigger() is still running.
    test::prompts().expectMessage(u"Confirm Creation of Process table 3"_s, core::PromptAnswer::Yes);
    // Read again, as the Add before this one has raised the counter.
    const int third = w.NextCaNum;
    add->trigger();
    EXPECT_EQ(shownType, u"3"_s);
    EXPECT_TRUE(typeEnabled);
    EXPECT_EQ(db.scalar(u"SELECT estype FROM processtables WHERE canum=?"_s, {third}).toInt(), 3);
    // Confirming creates both parts: the entry under table 3 and one description row for the
    // table. The view then shows that single entry.
    EXPECT_EQ(db.scalar(u"SELECT count(*) FROM procdesc WHERE pmsgnum=3"_s).toInt(), 1);
    EXPECT_EQ(w.DataGrid1->model()->rowCount(), 1);
}
