/*
 * Tests the dialog that asks for a new target number for each graphics record in a comma-separated
 * list. The fixture creates a real adventure database, because a typed target is checked against
 * the pictures there. The tests cover the grid of boxes, the checks on leaving a box and on
 * Update, and the result of a cancel.
 */
#include "TestSupport.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "dbcreate/CreateNewDatabase.h"
#include "ide/frmNewLocs.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {
namespace {

// An adventure whose Pictures table holds pictures 0 to 3.
class NewLocsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::coreState().DefinitionsPath = QStringLiteral(ORVIX_DEFINITIONS_FILE);
        core::coreState().AdventureTypeLower = u"brenn"_s;
        QDir().mkpath(tempPath(u"games"_s));
        // A failed creation ends SetUp here and skips the test body, but TearDown still runs.
        ASSERT_TRUE(dbcreate::CreateNewDatabase(true, tempPath(u"games/Pics.tqx"_s)).created());
        core::AdventureConnection().execute(
            u"INSERT INTO Pictures (locnum, picname, loctype, locink, locpaper, drawstring, roompicnum) "_s
            u"VALUES (1, '', 'Picture', 0, 7, 'END', -1), (2, '', 'Picture', 0, 7, 'END', -1), "_s
            u"(3, '', 'Picture', 0, 7, 'END', -1)"_s);
    }
    void TearDown() override
    {
        core::CloseDatabase();
        core::resetDatabaseState();
    }
};

TEST_F(NewLocsWindow, TwelveRecordsOpenThreeRows)
{
    ide::frmNewLocs window(u"0,1,2,3,4,5,6,7,8,9,10,11"_s);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(window.Text1.size(), 12);
    QSet<int> rows;
    // Boxes in one row share a y position, so the distinct values count the rows.
    for (QLineEdit *box : window.Text1)
        rows.insert(box->y());
    EXPECT_EQ(rows.size(), 3);
    EXPECT_EQ(window.Label1.at(11)->text(), u"11"_s);
    EXPECT_EQ(window.Text1.at(11)->text(), u"11"_s);
    EXPECT_EQ(window.windowTitle(), u"Final Locations for UnOrv/UnBrenn Graphics Records"_s);
}

TEST_F(NewLocsWindow, BoxesAreCheckedAndUpdateConfirms)
{
    ide::frmNewLocs window(u"1,2"_s);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A widget reports focus only in the active window, which the hasFocus check below relies on.
    QApplication::setActiveWindow(&window);

    // A target that is no picture is refused when the box is left, and the
    // box keeps the focus.
    QLineEdit *first = window.Text1.at(0);
    first->setFocus();
    // With the old number selected, the typed 9 replaces it instead of being added to it.
    first->selectAll();
    QTest::keyClicks(first, u"9"_s);
    prompts().expectMessage(u"The Location you specified for GoesTo for location 1 is not a valid graphics location"_s);
    QTest::keyClick(first, Qt::Key_Tab);
    // Lets queued events run, so that the focus is checked after it has settled.
    QTest::qWait(20);
    prompts().verifyAllMet();
    EXPECT_TRUE(first->hasFocus());

    // Update names the first box that is wrong and stays open.
    first->setText(u"3"_s);
    // The first box now holds a valid picture, so the check reaches the second, where blanks alone
    // count as empty.
    window.Text1.at(1)->setText(u"  "_s);
    prompts().expectMessage(u"No GoesTo location specified for Location 2"_s);
    QTest::mouseClick(window.cmdUpdate, Qt::LeftButton);
    EXPECT_TRUE(window.isVisible());

    window.Text1.at(1)->setText(u"1"_s);
    QTest::mouseClick(window.cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // Targets come back in box order: location 1 goes to 3, location 2 to 1.
    EXPECT_EQ(window.strNewLocs(), u"3,1"_s);
}

// Closing the window without Update loads nothing.
TEST_F(NewLocsWindow, ClosingWithoutUpdateCancels)
{
    // Queued beforehand because ChooseTargets does not return until its window closes; the timer
    // fires while it waits.
    QTimer::singleShot(0, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<ide::frmNewLocs *>(w))
                window->close();
    });
    EXPECT_FALSE(ide::frmNewLocs::ChooseTargets(u"1,2"_s).has_value());
}

} // namespace
} // namespace orvix::test
