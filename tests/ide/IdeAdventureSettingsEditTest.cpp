// Edit on the Adventure Settings view opens the settings editor on the row.

#include "IdeWindowFixture.h"
#include "TestSupport.h"
#include "core/gui/RecordsetTableModel.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Settings.h"
#include "editors/ui/frmOrvAdvSettings.h"
#include "ide/frmOrvIDEMain.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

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
    test::whenShown<editors::frmOrvAdvSettings>(&w, [&pages](editors::frmOrvAdvSettings &editor) {
        pages = editor.TabStrip1->count();
        editor.txtAdventureName->setText(u"Renamed Adventure"_s);
        QTest::mouseClick(editor.findChild<QPushButton *>(u"cmdUpdate_0"_s), Qt::LeftButton);
    });
    edit->trigger();
    EXPECT_EQ(pages, 6);
    EXPECT_EQ(core::AdventureConnection().scalar(u"SELECT advname FROM adventure"_s).toString(),
              u"Renamed Adventure"_s);
    EXPECT_EQ(core::coreState().CurrentSet, 5);
    // The table is shown again with the row as written.
    ASSERT_EQ(w.DataGrid1->model()->rowCount(), 1);
    const QAbstractItemModel *model = w.DataGrid1->model();
    EXPECT_EQ(model->index(0, test::fieldColumn(model, u"advname"_s)).data().toString(), u"Renamed Adventure"_s);
}
