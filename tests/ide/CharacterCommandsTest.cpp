// The glyph editor and the character-set file window reached from the
// authoring window's Edit menu on the Characters view.

#include "IdeWindowFixture.h"
#include "TestSupport.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/gui/RecordsetTableModel.h"
#include "editors/ui/frmCharEditor.h"
#include "editors/ui/frmLoadSaveSets.h"
#include "ide/CharacterCommands.h"
#include "ide/frmOrvIDEMain.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::tempPath;

namespace {

// Runs the edit, save and load commands for characters against a newly created adventure, starting
// with the character table in the grid (CurrentSet 33). A test puts the grid on a row with
// standOn, scripts the answers to the prompts, queues a zero-delay timer for the modal window it
// expects, and then runs the command. The order matters, because the command blocks until its
// prompts and windows are answered. Afterwards the database is read through stored and the grid is
// checked to be back on the same row.
class CharacterCommands : public test::IdeWindowFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure inside newAdventure returns from that helper alone; the wrapper makes
        // SetUp stop as well.
        ASSERT_NO_FATAL_FAILURE(newAdventure(tempPath(u"games/Glyphs.tqx"_s), {u"Orvix"_s, true, true}));
        w.action(u"mnuViewCharacter"_s)->trigger();
        ASSERT_EQ(core::coreState().CurrentSet, 33);
    }

    // Puts the grid on the row of character `charnum` of set 0.
    void standOn(int charnum)
    {
        // The search goes by charnum and stops at the first match, so the result depends on the
        // row order of the recordset.
        const core::RecordsetPtr rs = w.gridModel()->recordset();
        ASSERT_TRUE(rs);
        const int num = rs->fieldIndex(u"charnum"_s);
        for (int row = 0; row < rs->RecordCount(); ++row) {
            if (rs->valueAt(row, num).toInt() == charnum) {
                w.DataGrid1->selectRow(row);
                // The tests later read the row from currentIndex, so the current cell is set
                // explicitly and not left to the selection.
                w.DataGrid1->setCurrentIndex(w.gridModel()->index(row, 0));
                return;
            }
        }
        FAIL() << "no character " << charnum;
    }
    static QString stored(int key)
    {
        // The lookup is by charkey, while standOn takes a charnum. The tests pass the same number
        // to both for set 0, such as 144.
        return core::AdventureConnection()
            .scalar(u"SELECT charvals FROM characters WHERE charkey=?"_s, {key})
            .toString();
    }
};

} // namespace

TEST_F(CharacterCommands, EditRefusesTheFontOfSetZeroAndOpensTheEditorOnItsGraphics)
{
    standOn(65);
    // The expectation has to be in place before the command runs, since the message comes up
    // inside that call.
    test::prompts().expectMessage(u"Character 65 cannot be edited"_s);
    ide::RunCharacterCommand(w, u"mnuFileEditEntry"_s);
    EXPECT_EQ(test::prompts().shown().back().title, u"Error"_s);

    // Read before the edit, so that the comparison after Update can show that the stored pattern
    // changed.
    const QString before = stored(144);
    standOn(144);
    QString caption;
    // The timer can fire only once an event loop runs, which here is the editor's own modal loop
    // inside trigger(). That is why activeModalWidget finds the editor.
    QTimer::singleShot(0, [&caption] {
        auto *editor = qobject_cast<editors::frmCharEditor *>(QApplication::activeModalWidget());
        ASSERT_TRUE(editor);
        caption = editor->windowTitle();
        // One click on the first square is enough to make the pattern differ from the stored one;
        // Update then writes it.
        QTest::mouseClick(editor->lblSquare[0], Qt::LeftButton);
        QTest::mouseClick(editor->cmdUpdate, Qt::LeftButton);
    });
    // Goes through the menu action instead of calling RunCharacterCommand, so the menu's
    // connection to the command is tested too.
    w.action(u"mnuFileEditEntry"_s)->trigger();
    EXPECT_EQ(caption, u"Character Editor Set 0 Character 144"_s);
    EXPECT_NE(stored(144), before);
    // The table is shown again, on the edited row.
    EXPECT_EQ(core::coreState().CurrentSet, 33);
    EXPECT_EQ(w.gridModel()->recordset()->valueAt(w.DataGrid1->currentIndex().row(),
                                                  w.gridModel()->recordset()->fieldIndex(u"charkey"_s)),
              144);

    // In set 0, 143 is refused while 144 was edited above, and 15 is allowed. The same 65 that set
    // 0 refuses is allowed in set 1, so the answer depends on both set and number.
    EXPECT_TRUE(ide::CharacterEditRefusal(0, 143).endsWith(u"cannot be edited"_s));
    EXPECT_TRUE(ide::CharacterEditRefusal(0, 15).isEmpty());
    EXPECT_TRUE(ide::CharacterEditRefusal(1, 65).isEmpty());
}

TEST_F(CharacterCommands, SaveAndLoadGoThroughTheFileWindow)
{
    const QString file = tempPath(u"games/Shades.chr"_s);
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<editors::frmLoadSaveSets *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowTitle(), u"Save Character Set(s)"_s);
        dialog->lstSet->item(0)->setSelected(true);
        QTest::mouseClick(dialog->cmdSaveLoad, Qt::LeftButton);
    });
    // Clicking the button in the window leads to this file prompt, so its answer is scripted
    // before the command starts.
    test::prompts().expectSaveFile(u"Save as a Character Set File"_s, file);
    standOn(150);
    ide::RunCharacterCommand(w, u"mnuFileSaveEntry"_s);
    // Fatal on failure, because the load further down reads this file.
    ASSERT_TRUE(QFileInfo::exists(file));
    // The grid is back on its row.
    EXPECT_EQ(w.gridModel()->recordset()->valueAt(w.DataGrid1->currentIndex().row(),
                                                  w.gridModel()->recordset()->fieldIndex(u"charkey"_s)),
              150);

    // Answering No ends the load at the confirmation, so neither a file choice nor a timer is set
    // up for this call.
    test::prompts().expectMessage(u"Confirm Load into Set 0"_s, core::PromptAnswer::No);
    ide::RunCharacterCommand(w, u"mnuFileLoadEntry"_s);

    // Gives character 150 a known pattern that differs from the saved one. If the load did
    // nothing, this string would still be there at the end.
    core::AdventureConnection().execute(u"UPDATE characters SET charvals='1 1 1 1 1 1 1 1' WHERE charkey=150"_s);
    // A single-shot timer fires once, so the load window needs its own.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<editors::frmLoadSaveSets *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->lstSet->item(0)->setSelected(true);
        QTest::mouseClick(dialog->cmdSaveLoad, Qt::LeftButton);
    });
    // Scripted in the order the load asks: the confirmation, the file, then the report of the set
    // taken from it.
    test::prompts()
        .expectMessage(u"Confirm Load into Set 0"_s, core::PromptAnswer::Yes)
        .expectOpenFile(u"Load Character Set"_s, file)
        .expectMessage(u"SET0000 - Default Loaded into Character Set 0"_s);
    ide::RunCharacterCommand(w, u"mnuFileLoadEntry"_s);
    EXPECT_NE(stored(150), u"1 1 1 1 1 1 1 1"_s);

    // Edit and Load on other tables are not these commands.
    core::coreState().CurrentSet = 1;
    EXPECT_FALSE(ide::RunCharacterCommand(w, u"mnuFileEditEntry"_s));
    EXPECT_FALSE(ide::RunCharacterCommand(w, u"mnuFileLoadEntry"_s));
}

// Load with a file that is no character-set file, or no file chosen: the
// refusal is all the author sees, and the grid stays on their row.
TEST_F(CharacterCommands, ARefusedOrCancelledLoadReturnsToTheGrid)
{
    const QString notes = test::writeFile(tempPath(u"games/notes.chr"_s), "Hello\r\n");
    // The empty string plays the part of a file prompt that was cancelled.
    for (const QString &choice : {notes, QString()}) {
        SCOPED_TRACE(choice.toStdString());
        QString opened;
        // A window that opens anyway is recorded and closed, so the test goes on.
        QTimer::singleShot(0, [&opened] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                opened = modal->windowTitle();
                modal->close();
            }
        });
        test::prompts()
            .expectMessage(u"Confirm Load into Set 0"_s, core::PromptAnswer::Yes)
            .expectOpenFile(u"Load Character Set"_s, choice);
        // Only the wrong file brings a message; a cancelled choice ends silently.
        if (!choice.isEmpty())
            test::prompts().expectMessage(u"notes.chr is not a Character Set File"_s);
        standOn(150);
        ide::RunCharacterCommand(w, u"mnuFileLoadEntry"_s);
        test::prompts().verifyAllMet();
        // When no window opens, nothing has run the event loop yet. The wait lets the timer fire
        // while opened, which it holds by reference, still exists.
        QTest::qWait(10);
        EXPECT_TRUE(opened.isEmpty()) << "opened " << opened.toStdString();
        EXPECT_EQ(core::coreState().CurrentSet, 33);
        EXPECT_EQ(w.gridModel()->recordset()->valueAt(w.DataGrid1->currentIndex().row(),
                                                      w.gridModel()->recordset()->fieldIndex(u"charkey"_s)),
                  150);
    }
}
