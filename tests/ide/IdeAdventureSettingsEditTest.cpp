// Edit on the Adventure Settings view opens the settings editor on the row.

#include "IdeWindowFixture.h"
#include "TestSupport.h"
#include "core/gui/RecordsetTableModel.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Settings.h"
#include "editors/ui/frmOrvAdvSettings.h"
#include "ide/AdventureVerifier.h"
#include "ide/frmOrvIDEMain.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <optional>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

// The row is edited through the menu command, as the author would, and the new name is then
// checked in two places: by SQL in the database and in the grid, which has to be filled again
// after the editor closes.
TEST(IdeAdventureSettingsEdit, EditOnTheSettingsRowOpensTheEditorAndShowsTheTableAgain)
{
    test::rememberProgramFiles();
    ide::frmOrvIDEMain w;
    ASSERT_TRUE(w.Form_Load());
    test::createAdventure(w, test::tempPath(u"Settings.tqx"_s), {u"Orvix"_s, true, false});
    w.action(u"mnuViewAdventure"_s)->trigger();
    w.DataGrid1->selectRow(0);
    QAction *edit = w.action(u"mnuFileEditEntry"_s);
    ASSERT_TRUE(edit->isEnabled());

    int pages = 0;
    // The handler is set before the trigger because the editor is dealt with while the trigger
    // runs. The count read right after it has then already gone from 0 to 6; a 0 there means no
    // editor was shown.
    test::whenShown<editors::frmOrvAdvSettings>(&w, [&pages](editors::frmOrvAdvSettings &editor) {
        pages = editor.TabStrip1->count();
        editor.txtAdventureName->setText(u"Renamed Adventure"_s);
        QTest::mouseClick(editor.findChild<QPushButton *>(u"cmdUpdate_0"_s), Qt::LeftButton);
    });
    edit->trigger();
    EXPECT_EQ(pages, 6);
    EXPECT_EQ(core::AdventureConnection().scalar(u"SELECT advname FROM adventure"_s).toString(),
              u"Renamed Adventure"_s);
    // Set 5 is the settings table, so the window still stands on the view from which Edit was
    // chosen.
    EXPECT_EQ(core::coreState().CurrentSet, 5);
    // The table is shown again with the row as written.
    ASSERT_EQ(w.DataGrid1->model()->rowCount(), 1);
    // The column is found by its field name, so the check does not depend on the order of the
    // grid's columns.
    const QAbstractItemModel *model = w.DataGrid1->model();
    EXPECT_EQ(model->index(0, test::fieldColumn(model, u"advname"_s)).data().toString(), u"Renamed Adventure"_s);
}

// Changing only a colour and pressing Update leaves the default picture as
// the new adventure had it, so the adventure (pictures on) still passes the
// verifier and Run & Test can play it.
TEST(IdeAdventureSettingsEdit, AColourChangeKeepsTheDefaultPictureAndTheVerifierPasses)
{
    // Each type gets its own file and window. A failed ASSERT leaves the whole test, so the types
    // after it are not tried; the trace names the type that failed.
    for (const QString &type : {u"Brenn"_s, u"ORV"_s, u"Orvix"_s}) {
        SCOPED_TRACE(type.toStdString());
        test::rememberProgramFiles();
        ide::frmOrvIDEMain w;
        ASSERT_TRUE(w.Form_Load());
        test::createAdventure(w, test::tempPath(u"Colour"_s + type + u".tqx"_s), {type, true, false});
        core::Connection &db = core::AdventureConnection();
        // The values are read before the edit, so the comparison is with whatever defaults this
        // type was given and no default is written into the test.
        const QVariant key = db.scalar(u"SELECT defpickey FROM Adventure"_s);
        const QVariant location = db.scalar(u"SELECT defpicloc FROM Adventure"_s);
        const QVariant colour = db.scalar(u"SELECT backcolor FROM Adventure"_s);
        w.action(u"mnuViewAdventure"_s)->trigger();
        w.DataGrid1->selectRow(0);
        bool updated = false;
        test::whenShown<editors::frmOrvAdvSettings>(&w, [&updated](editors::frmOrvAdvSettings &editor) {
            // The replaced picker answers at once with a fixed colour, so no colour dialog waits
            // for a user. The colour has to differ from the new adventure's own, or the check for
            // a change below would fail.
            editor.pickColour = [](int, unsigned int) -> std::optional<unsigned int> { return 0x0000C0u; };
            // A widget on a tab page that is not current is hidden and cannot be clicked. The page
            // is found by what it holds, so moving the label to another tab does not break the
            // test.
            for (int page = 0; page < editor.TabStrip1->count(); ++page) {
                if (editor.TabStrip1->widget(page)->isAncestorOf(editor.lblBackColor))
                    editor.TabStrip1->setCurrentIndex(page);
            }
            QTest::mouseClick(editor.lblBackColor, Qt::LeftButton);
            QTest::mouseClick(editor.findChild<QPushButton *>(u"cmdUpdate_0"_s), Qt::LeftButton);
            // An editor still visible right after Update has not accepted the change, and the test
            // then stops at the ASSERT below.
            updated = !editor.isVisible();
        });
        w.action(u"mnuFileEditEntry"_s)->trigger();
        ASSERT_TRUE(updated);
        EXPECT_NE(db.scalar(u"SELECT backcolor FROM Adventure"_s), colour);
        EXPECT_EQ(db.scalar(u"SELECT defpickey FROM Adventure"_s), key);
        EXPECT_EQ(db.scalar(u"SELECT defpicloc FROM Adventure"_s), location);

        // The verifier's state is shared by the whole program, so it is cleared to keep the
        // previous type's results out of this run.
        ide::verifyState() = ide::VerifyState();
        EXPECT_TRUE(core::coreState().UseGraphics);
        QString report;
        EXPECT_TRUE(ide::VerifyAdventure(u"Verifying"_s, [&report](const QString &t, bool) { report += t; }))
            << report.toStdString();
        core::CloseDatabase();
    }
}
