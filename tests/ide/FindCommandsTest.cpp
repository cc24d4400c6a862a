// Edit > Find over the shown rows, and Change Sort Sequence.

#include "IdeWindowFixture.h"
#include "TestSupport.h"
#include "core/AdoTypes.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Settings.h"
#include "core/gui/RecordsetTableModel.h"
#include "ide/AdventureFiles.h"
#include "ide/FindCommands.h"
#include "ide/frmOrvIDEMain.h"
#include "printing/ui/frmTempSize.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::tempPath;

namespace {

// The tests check Find at two levels and then the sort order. Table-driven cases first call
// FindInRows directly on a small recordset, with no window. The window tests then open a new
// adventure in SetUp and trigger the menu actions or a key press, reading the result back from the
// grid's current row and selection. The sort test drives the modal choice from a timer, then
// compares the order held in memory, the one in the Adventure table and the rows of the grid.
core::RecordsetPtr sampleRows()
{
    using core::AdoType;
    // The cases name these rows by position, counted from 0, so a row added or moved shifts their
    // expected numbers. Row 3 has a null description, which a search must pass over, and object 12
    // stands at row 4, so a number found can't be mistaken for a row index.
    return core::Recordset::fromRows(
        {{u"objnum"_s, AdoType::SmallInt}, {u"objdesc"_s, AdoType::VarWChar}, {u"objcrt"_s, AdoType::Boolean}},
        {{0, u"an oil lamp"_s, true},
         {1, u"the chest"_s, false},
         {2, u"Lamp's glass"_s, false},
         {3, QVariant(), false},
         {12, u"a LAMP"_s, false},
         {13, u"50% off"_s, false},
         {14, u"_"_s, false}});
}

TEST(FindInRows, RefusalsMatchesAndTheWrapRound)
{
    // A field must be in this list to be searched: objweight is not, and is refused with the same
    // message as an empty field.
    const QStringList fields = {u"objdesc"_s, u"objnum"_s, u"objcrt"_s};
    struct Case
    {
        const char *why;
        QString field;
        QString text;
        int current;
        // A refusal gives -1 and the title "Error"; a search that finds nothing gives the current
        // row back with a message and no title. The search starts after the current row and comes
        // to that row last: "lamp" from row 4 passes 5 and 6 and ends at 0, while "chest" from row
        // 1 goes all the way round to 1.
        int row;
        QString message;
        QString title;
    };
    const Case cases[] = {
        {"nothing typed", u"objdesc"_s, {}, 1, -1, u"Nothing to find"_s, u"Error"_s},
        {"no field", {}, u"lamp"_s, 1, -1, u"No Field to find 'lamp' in"_s, u"Error"_s},
        {"field not in the find box's list", u"objweight"_s, u"lamp"_s, 1, -1, u"No Field to find 'lamp' in"_s,
         u"Error"_s},
        {"not numeric", u"objnum"_s, u"12a"_s, 1, -1, u"The value for objnum is not numeric"_s, u"Error"_s},
        {"percent is literal", u"objdesc"_s, u"50%"_s, 1, 5, {}, {}},
        {"the null word", u"objdesc"_s, u"_"_s, 1, 6, {}, {}},
        {"underscore is literal", u"objdesc"_s, u"a_lamp"_s, 1, 1, u"a_lamp not found"_s, {}},
        {"wild card star", u"objdesc"_s, u"la*"_s, 1, -1, u"Wild cards are not necessary in la*"_s, u"Error"_s},
        {"boolean field", u"objcrt"_s, u"1"_s, 1, -1, u"objcrt cannot be searched"_s, u"Error"_s},
        {"anywhere, any case", u"objdesc"_s, u"lamp"_s, 0, 2, {}, {}},
        {"next match", u"objdesc"_s, u"lamp"_s, 2, 4, {}, {}},
        {"wraps round once", u"objdesc"_s, u"lamp"_s, 4, 0, {}, {}},
        {"only match is the current row", u"objdesc"_s, u"chest"_s, 1, 1, {}, {}},
        {"a quote is literal", u"objdesc"_s, u"lamp's"_s, 0, 2, {}, {}},
        {"number", u"objnum"_s, u"12"_s, 0, 4, {}, {}},
        {"not found stays", u"objdesc"_s, u"sword"_s, 3, 3, u"sword not found"_s, {}},
    };
    const core::RecordsetPtr rows = sampleRows();
    for (const Case &c : cases) {
        const ide::FindOutcome out = ide::FindInRows(*rows, fields, c.field, c.text, c.current, 4);
        EXPECT_EQ(out.row, c.row) << c.why;
        EXPECT_EQ(out.message, c.message) << c.why;
        EXPECT_EQ(out.title, c.title) << c.why;
    }
    // The same missing field that gives a message with 4 as the last argument gives none with 5.
    EXPECT_EQ(ide::FindInRows(*rows, fields, {}, u"x"_s, 0, 5).message, QString()) << "settings: no message";
    // With no rows there is no current one, so the search starts from -1 and must still end in the
    // ordinary "not found" message.
    const core::RecordsetPtr empty =
        core::Recordset::fromRows({{u"objdesc"_s, core::AdoType::VarWChar}}, {});
    EXPECT_EQ(ide::FindInRows(*empty, fields, u"objdesc"_s, u"x"_s, -1, 4).message, u"x not found"_s);
}

class FindWindow : public test::IdeWindowFixture
{
protected:
    void SetUp() override
    {
        path = tempPath(u"games/Find.tqx"_s);
        // A fatal assertion inside a helper only leaves that helper, so the macro is what stops
        // SetUp here.
        ASSERT_NO_FATAL_FAILURE(newAdventure(path, {u"Orvix"_s}));
    }

    QString path;
};

TEST_F(FindWindow, FindMovesTheGridAndReportsThroughThePrompts)
{
    w.action(u"mnuViewVoc"_s)->trigger();
    ASSERT_GT(w.cboToolBar->count(), 0);
    // The box offers each field under its grid column's caption.
    const QHeaderView *header = w.DataGrid1->horizontalHeader();
    for (int i = 0; i < w.cboToolBar->count(); ++i) {
        const int column = w.gridModel()->recordset()->fieldIndex(w.cboToolBar->itemData(i).toString());
        // Stops the test before a negative column is used to read a caption.
        ASSERT_GE(column, 0);
        EXPECT_EQ(w.cboToolBar->itemText(i), header->model()->headerData(column, Qt::Horizontal).toString());
    }
    // MatchFixedString ignores case, so the spelling of the field name in the item data does not
    // matter. A field that is not there gives -1, which the next check catches.
    w.cboToolBar->setCurrentIndex(w.cboToolBar->findData(u"word"_s, Qt::UserRole, Qt::MatchFixedString));
    ASSERT_GE(w.cboToolBar->currentIndex(), 0);
    w.txtToolBar->setText(u"O'Brien"_s);
    // Expected before the trigger, since the message comes up while the action runs.
    test::prompts().expectMessage(u"O'Brien not found"_s);
    w.action(u"MnuEditFind"_s)->trigger();

    const core::RecordsetPtr rs = w.gridModel()->recordset();
    const int word = rs->fieldIndex(u"word"_s);
    QString target;
    // Takes the last suitable word and never row 0. It is put in lower case, so finding it again
    // also depends on a search that ignores case.
    for (int r = rs->RecordCount() - 1; r > 0 && target.isEmpty(); --r) {
        const QString t = rs->valueAt(r, word).toString();
        if (t.size() > 2 && t.at(0).isLetter() && !t.contains(u'_'))
            target = t.toLower();
    }
    // Ctrl+F, as the author presses it: the held Ctrl must not toggle the found row off.
    ASSERT_TRUE(test::showActive(w));
    w.txtToolBar->setText(target);
    w.txtToolBar->setFocus();
    // Sent to the window, not to the find box, so the key has to reach the action through its
    // shortcut.
    QTest::keyClick(w.windowHandle(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(w.DataGrid1->currentIndex().isValid());
    const int found = w.DataGrid1->currentIndex().row();
    EXPECT_TRUE(rs->valueAt(found, word).toString().contains(target, Qt::CaseInsensitive));
    // The found row is the one selected, and only it.
    EXPECT_TRUE(w.DataGrid1->selectionModel()->isRowSelected(found));
    EXPECT_EQ(w.DataGrid1->selectionModel()->selectedRows().size(), 1);
}

// The null word "_" stands in many rows; typed in the find box it is found
// as it stands, with no message.
TEST_F(FindWindow, TheNullWordCanBeFound)
{
    w.action(u"mnuViewObjects"_s)->trigger();
    const int field = w.cboToolBar->findData(u"objadject"_s, Qt::UserRole, Qt::MatchFixedString);
    ASSERT_GE(field, 0);
    w.cboToolBar->setCurrentIndex(field);
    w.txtToolBar->setText(u"_"_s);
    w.action(u"MnuEditFind"_s)->trigger();
    test::prompts().verifyAllMet();
    const core::RecordsetPtr rs = w.gridModel()->recordset();
    ASSERT_TRUE(w.DataGrid1->currentIndex().isValid());
    // Many rows hold "_", so the value of the row found is checked and not its number.
    EXPECT_EQ(rs->valueAt(w.DataGrid1->currentIndex().row(), rs->fieldIndex(u"objadject"_s)).toString(), u"_"_s);
}

TEST_F(FindWindow, SortSequenceIsKeptInTheAdventure)
{
    w.action(u"mnuViewVoc"_s)->trigger();
    ASSERT_EQ(core::coreState().CurrentSet, 8);
    // The user picks "by Word then VocTypeN" and continues.
    QTimer::singleShot(0, [] {
        // Queued before the trigger, because the dialog holds the action up until it is closed;
        // the call runs once events are processed again.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *d = qobject_cast<printing::frmTempSize *>(top)) {
                // The option must be chosen before the dialog is continued; index 1 is the second
                // one.
                d->optSize[1]->click();
                d->Command1_Click();
            }
        }
    });
    w.action(u"mnuEditSort"_s)->trigger();
    EXPECT_EQ(core::databaseState().VocabularyOrder, u"Word, VocTypeN"_s);
    EXPECT_EQ(core::AdventureConnection().scalar(u"SELECT sortvocabulary FROM Adventure"_s).toString(),
              u"Word, VocTypeN"_s);
    // The grid lists the words alphabetically, and so does the reopened file.
    auto alphabetical = [this] {
        const core::RecordsetPtr rs = w.gridModel()->recordset();
        const int word = rs->fieldIndex(u"word"_s);
        for (int r = 1; r < rs->RecordCount(); ++r) {
            // A pair fails only when it is out of order both with and without regard to case. "B"
            // before "a" passes, as the plain comparison puts capitals first; "b" before "a"
            // fails.
            if (QString::compare(rs->valueAt(r - 1, word).toString(), rs->valueAt(r, word).toString(),
                                 Qt::CaseInsensitive) > 0 &&
                rs->valueAt(r - 1, word).toString() > rs->valueAt(r, word).toString())
                return false;
        }
        return true;
    };
    EXPECT_TRUE(alphabetical());
    // A different order is put in memory, so the check after reopening can pass only if the
    // settings were read from the file.
    core::databaseState().VocabularyOrder = u"voctypen, vocnum, word"_s;
    w.action(u"mnuFileCloseAdv"_s)->trigger();
    ASSERT_TRUE(ide::OpenAdventure(path).ok);
    ide::ReadAdventureSettings();
    EXPECT_EQ(core::databaseState().VocabularyOrder, u"Word, VocTypeN"_s);
    // Both must be refused: the first has the vocabulary's set number but more than column names,
    // the second a plain column name for set 2.
    EXPECT_FALSE(ide::StoreSortOrder(8, u"Word; DROP TABLE Vocabulary"_s));
    EXPECT_FALSE(ide::StoreSortOrder(2, u"msgnum"_s));
}

} // namespace
