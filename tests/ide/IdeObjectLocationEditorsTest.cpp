// The object and location editors reached from the authoring window as the
// author reaches them: a double-click on the grid, Add on the locations;
// changing the controls and Update; the grid then shows the row.

#include "IdeWindowFixture.h"
#include "TestSupport.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/gui/RecordsetTableModel.h"
#include "editors/ui/frmOrvLocation.h"
#include "editors/ui/frmOrvObjects.h"
#include "ide/frmOrvIDEMain.h"
#include "ide/frmPackage.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::tempPath;

namespace {

// Every test starts from a new adventure in a file of its own, so the numbers the tests rely on,
// object 1 and next location 3, hold whatever the other tests did. The window is made active
// because the editors are typed into.
class IdeObjectLocationEditors : public test::IdeWindowFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(newAdventure(tempPath(u"games/Places.tqx"_s), {u"Orvix"_s, false, false}));
        ASSERT_TRUE(test::showActive(w));
    }
};

TEST_F(IdeObjectLocationEditors, ADoubleClickedObjectIsEditedAndShownAtOnce)
{
    w.action(u"mnuViewObjects"_s)->trigger();
    standOn(u"objnum"_s, 1);
    bool shown = false;
    whenShown<editors::frmOrvObjects>([&shown](editors::frmOrvObjects &e) {
        shown = true;
        EXPECT_EQ(e.lblObjNum->text(), u"1"_s);
        QRadioButton *worn = e.optInitiaLloc[2];
        // The click is aimed at the button's circle on the left, since the middle of a wide radio
        // button may not react.
        QTest::mouseClick(worn, Qt::LeftButton, {}, QPoint(6, worn->height() / 2));
        QTest::mouseClick(e.cmdUpdate, Qt::LeftButton);
    });
    doubleClickCurrent();
    EXPECT_TRUE(shown);
    EXPECT_EQ(gridValue(u"objnum"_s).toInt(), 1);
    // The option is stored as a location number: worn is 253, and the grid shows the text for it
    // in a field of its own.
    EXPECT_EQ(gridValue(u"objloc"_s).toInt(), 253);
    EXPECT_EQ(gridValue(u"objlocdesc"_s).toString(), u"Worn."_s);
}

TEST_F(IdeObjectLocationEditors, AnAddedLocationWithATypedExitIsShown)
{
    w.action(u"mnuViewLocs"_s)->trigger();
    // The count is taken before Add, so that exactly one new row can be shown below.
    const int count = w.gridModel()->recordset()->RecordCount();
    whenShown<editors::frmOrvLocation>([](editors::frmOrvLocation &e) {
        EXPECT_EQ(e.lblLocNum->text(), u"Location #:3"_s);
        e.txtDEscription->setFocus();
        QTest::keyClicks(e.txtDEscription, u"A cellar."_s);
        e.txtExits->setFocus();
        // The small letter and the extra blanks are meant to be tidied: "s  0 " is stored as "S
        // 0". The count stored with it is 2, for the two parts S and 0, though they make one exit.
        QTest::keyClicks(e.txtExits, u"s  0 "_s);
        QTest::mouseClick(e.cmdUpdate, Qt::LeftButton);
    });
    w.action(u"mnufileAddEntry"_s)->trigger();
    // The recordset is asked for again after Add, as the grid may have been given a new one when
    // the table was shown again.
    const core::RecordsetPtr rs = w.gridModel()->recordset();
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), count + 1);
    standOn(u"locnum"_s, 3);
    EXPECT_EQ(gridValue(u"exits"_s).toString(), u"S 0"_s);
    EXPECT_EQ(gridValue(u"numexits"_s).toInt(), 2);
    EXPECT_EQ(gridValue(u"locdesc"_s).toString(), u"A cellar."_s);
}

// The location editor stores a single blank as the picture of a location
// without one; the package must not take that for a file to pack.
TEST_F(IdeObjectLocationEditors, AnAdventureWithALocationTheEditorWroteIsPackaged)
{
    w.action(u"mnuViewLocs"_s)->trigger();
    whenShown<editors::frmOrvLocation>([](editors::frmOrvLocation &e) {
        e.txtDEscription->setFocus();
        QTest::keyClicks(e.txtDEscription, u"A cellar."_s);
        QTest::mouseClick(e.cmdUpdate, Qt::LeftButton);
    });
    w.action(u"mnufileAddEntry"_s)->trigger();

    const QString archive = tempPath(u"games/Places.zip"_s);
    bool packaged = false;
    // The answers are queued inside the handler, right before the click that asks for them: first
    // the archive's name, then the message that it was written.
    whenShown<ide::frmPackage>([&](ide::frmPackage &p) {
        test::prompts()
            .expectSaveFile(u"Save Name for Package Zip File"_s, archive)
            .expectMessage(u"has been ZIPped into "_s + archive);
        QTest::mouseClick(p.cmdPackage, Qt::LeftButton);
        packaged = true;
        // The window may still be open after the packing. Closing it here lets the menu command
        // come to its end.
        if (p.isVisible())
            p.close();
    });
    w.action(u"mnuFilePackage"_s)->trigger();
    EXPECT_TRUE(packaged);
    // The message alone does not prove the packing, so the archive has to be on the disk too.
    EXPECT_TRUE(QFile::exists(archive));
}

} // namespace
