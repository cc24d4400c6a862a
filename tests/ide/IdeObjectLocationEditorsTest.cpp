// The object and location editors reached from the authoring window as the
// author reaches them: a double-click on the grid, Add on the locations;
// changing the controls and Update; the grid then shows the row.

#include "TestSupport.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Settings.h"
#include "core/SharedWindows.h"
#include "core/gui/RecordsetTableModel.h"
#include "editors/ui/frmOrvLocation.h"
#include "editors/ui/frmOrvObjects.h"
#include "ide/frmOrvIDEMain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::tempPath;

namespace {

class IdeObjectLocationEditors : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::SaveSetting(u"Startup"_s, u"DefaultName"_s, QString::fromUtf8(ORVIX_SOURCE_DIR "/data/Orvix.ini"));
        core::SaveSetting(u"Startup"_s, u"HelpName"_s, QString::fromUtf8(ORVIX_BUILT_HELP_FILE));
        core::headlessSharedWindows().onChooseAdventureType = [] {
            core::coreState().AdventureType = u"Orvix"_s;
            core::coreState().AdventureTypeLower = u"orvix"_s;
            core::coreState().UseGraphics = false;
            core::coreState().UseCharSets = false;
        };
        ASSERT_TRUE(w.Form_Load());
        const QString path = tempPath(u"games/Places.tqx"_s);
        QDir().mkpath(tempPath(u"games"_s));
        test::prompts()
            .expectNewFile(u"Create a Orvix Database"_s, path)
            .expectMessage(u"Places.tqx DataBase Created"_s);
        w.action(u"mnuFileNewAdv"_s)->trigger();
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    void TearDown() override { core::CloseDatabase(); }

    // Runs `act` on the editor of type E once it shows (it is modal, so the
    // command that opens it returns only when it has closed).
    template <class E>
    void whenShown(std::function<void(E &)> act)
    {
        auto *poll = new QTimer(&w);
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (auto *editor = qobject_cast<E *>(top); editor && editor->isVisible()) {
                    poll->stop();
                    poll->deleteLater();
                    editor->activateWindow();
                    EXPECT_TRUE(QTest::qWaitForWindowActive(editor));
                    act(*editor);
                    return;
                }
            }
        });
        poll->start();
    }
    void standOn(const QString &field, const QVariant &value)
    {
        const core::RecordsetPtr rs = w.gridModel()->recordset();
        ASSERT_TRUE(rs);
        const int index = rs->fieldIndex(field);
        for (int row = 0; row < rs->RecordCount(); ++row) {
            if (rs->valueAt(row, index) == value) {
                w.DataGrid1->setCurrentIndex(w.gridModel()->index(row, 0));
                return;
            }
        }
        FAIL() << "no row " << field.toStdString();
    }
    QVariant gridValue(const QString &field)
    {
        const core::RecordsetPtr rs = w.gridModel()->recordset();
        return rs->valueAt(w.DataGrid1->currentIndex().row(), rs->fieldIndex(field));
    }
    void doubleClickCurrent()
    {
        QCoreApplication::processEvents();
        const QRect cell = w.DataGrid1->visualRect(w.DataGrid1->currentIndex());
        QTest::mousePress(w.DataGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseRelease(w.DataGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(w.DataGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    }

    ide::frmOrvIDEMain w;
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
        QTest::mouseClick(worn, Qt::LeftButton, {}, QPoint(6, worn->height() / 2));
        QTest::mouseClick(e.cmdUpdate, Qt::LeftButton);
    });
    doubleClickCurrent();
    EXPECT_TRUE(shown);
    EXPECT_EQ(gridValue(u"objnum"_s).toInt(), 1);
    EXPECT_EQ(gridValue(u"objloc"_s).toInt(), 253);
    EXPECT_EQ(gridValue(u"objlocdesc"_s).toString(), u"Worn."_s);
}

TEST_F(IdeObjectLocationEditors, AnAddedLocationWithATypedExitIsShown)
{
    w.action(u"mnuViewLocs"_s)->trigger();
    const int count = w.gridModel()->recordset()->RecordCount();
    whenShown<editors::frmOrvLocation>([](editors::frmOrvLocation &e) {
        EXPECT_EQ(e.lblLocNum->text(), u"Location #:3"_s);
        e.txtDEscription->setFocus();
        QTest::keyClicks(e.txtDEscription, u"A cellar."_s);
        e.txtExits->setFocus();
        QTest::keyClicks(e.txtExits, u"s  0 "_s);
        QTest::mouseClick(e.cmdUpdate, Qt::LeftButton);
    });
    w.action(u"mnufileAddEntry"_s)->trigger();
    const core::RecordsetPtr rs = w.gridModel()->recordset();
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), count + 1);
    standOn(u"locnum"_s, 3);
    EXPECT_EQ(gridValue(u"exits"_s).toString(), u"S 0"_s);
    EXPECT_EQ(gridValue(u"numexits"_s).toInt(), 2);
    EXPECT_EQ(gridValue(u"locdesc"_s).toString(), u"A cellar."_s);
}

} // namespace
