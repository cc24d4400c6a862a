/*
 * Drives the modal size dialog with simulated clicks and key presses, and checks the text that
 * AskTempSize returns for a mode. Because that call returns only after the dialog has closed,
 * answerOf queues the user's part beforehand and the dialog's own event loop runs it.
 */
#include "TestSupport.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "printing/ui/frmTempSize.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::printing;

namespace {

// Shows the dialog modally for `mode` and acts on it once it is up.
QString answerOf(const QString &mode, const std::function<void(frmTempSize &)> &act)
{
    // A zero timer waits for an event loop, here the one inside AskTempSize. Queued after that
    // call instead, the action would come too late, as nothing would be left to close the dialog.
    QTimer::singleShot(0, [act] {
        auto *dialog = qobject_cast<frmTempSize *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
    });
    return AskTempSize(mode);
}

void pressContinue(frmTempSize &d)
{
    QTest::mouseClick(d.Command1, Qt::LeftButton);
}

TEST(frmTempSize, ContinueAnswersTheSelectedOption)
{
    EXPECT_EQ(answerOf(u"Temp"_s, pressContinue), u"Char1125"_s);
    EXPECT_EQ(answerOf(u"Temp"_s,
                       [](frmTempSize &d) {
                           EXPECT_EQ(d.windowTitle(), u"Keypad Size"_s);
                           QTest::mouseClick(d.optSize[2], Qt::LeftButton);
                           pressContinue(d);
                       }),
              QString());
    EXPECT_EQ(answerOf(u"Export"_s, pressContinue), u"Current"_s);
    EXPECT_EQ(answerOf(u"Export"_s,
                       [](frmTempSize &d) {
                           EXPECT_EQ(d.Frame1->title(), u"Records to Select"_s);
                           QTest::keyClick(d.optSize[2], Qt::Key_Space);
                           QTest::mouseClick(d.optSize[1], Qt::LeftButton);
                           pressContinue(d);
                       }),
              u"Selected"_s);
}

TEST(frmTempSize, ClosingAnswersAsContinueWould)
{
    core::coreState().CurrentSet = 8;
    core::databaseState().VocabularyOrder = u"Word"_s;
    EXPECT_EQ(answerOf(u"Sort"_s,
                       [](frmTempSize &d) {
                           EXPECT_TRUE(d.optSize[1]->isChecked());
                           EXPECT_FALSE(d.optSize[2]->isVisible());
                           // No button is pressed: closing the window has to give the answer that
                           // Continue gives while optSize[1] is checked.
                           d.close();
                       }),
              u"Word, VocTypeN"_s);
    // The vocabulary order is shared state, so it is put back before other tests read it.
    core::resetDatabaseState();
}

} // namespace
