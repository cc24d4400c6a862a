// Edit on a row of the Graphics table opens the picture editor on that picture.

#include "IdeWindowFixture.h"
#include "TestSupport.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "ide/frmOrvIDEMain.h"
#include "picture/ui/frmGraphics.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

TEST(IdePictureEdit, EditOnAGraphicsRowOpensThePictureEditor)
{
    test::rememberProgramFiles();
    ide::frmOrvIDEMain w;
    ASSERT_TRUE(w.Form_Load());
    test::createAdventure(w, test::tempPath(u"Pictures.tqx"_s), {u"Orvix"_s, true, true});
    w.action(u"mnuViewGraphic"_s)->trigger();
    // A row is selected first, because Edit works on the grid's selected row and is checked to be
    // enabled for it.
    w.DataGrid1->selectRow(0);
    QAction *edit = w.action(u"mnuFileEditEntry"_s);
    ASSERT_TRUE(edit->isEnabled());

    QString title;
    // Set up before edit->trigger(), since the editor is driven while that call is still running.
    // The title is copied out, because the editor may be gone afterwards.
    test::whenShown<picture::frmGraphics>(&w, [&title](picture::frmGraphics &editor) {
        title = editor.windowTitle();
        editor.editor().setPacer(nullptr);
        QTest::keyClicks(editor.txtCommand, u"INK 2"_s);
        QTest::mouseClick(editor.cmdUpdate, Qt::LeftButton);
    });
    edit->trigger();
    EXPECT_TRUE(title.startsWith(u"Graphics Editor"_s));
    EXPECT_EQ(core::coreState().CurrentRecord, 0);
    // "INK 2" was typed and "INK 2 END" is stored, so a new expected text here needs the closing
    // END as well.
    EXPECT_EQ(core::AdventureConnection().scalar(u"SELECT drawstring FROM Pictures WHERE locnum=0"_s).toString(),
              u"INK 2 END"_s);
    EXPECT_EQ(core::coreState().CurrentSet, 34);
}
