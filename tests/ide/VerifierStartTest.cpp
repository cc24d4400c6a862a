// When the verifier's check starts: as soon as its window is on the screen,
// once, and never in a window that is not shown.

#include "IdeWindowFixture.h"
#include "TestSupport.h"
#include "core/CoreState.h"
#include "ide/AdventureVerifier.h"
#include "ide/RunAndTest.h"
#include "ide/frmVerify.h"

#include <QAction>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::tempPath;

namespace {

class VerifierStart : public test::IdeWindowFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(newAdventure(tempPath(u"games/Start.tqx"_s), {u"Orvix"_s, false, false}));
        ide::verifyState() = ide::VerifyState();
        core::coreState().UseGraphics = false;
    }
    void TearDown() override
    {
        ide::runTestHooks() = ide::RunTestHooks();
        IdeWindowFixture::TearDown();
    }
};

// File > Verify: nobody calls the check; the window starts it at its first
// paint, well before the second an idle timer waited, and only then.
TEST_F(VerifierStart, FileVerifyChecksAsSoonAsItsWindowIsPainted)
{
    QElapsedTimer clock;
    qint64 begunMs = -1;
    bool timerArmedAfter = true;
    ide::runTestHooks().onVerifierShown = [&](QWidget &window) {
        auto &v = static_cast<ide::frmVerify &>(window);
        auto *poll = new QTimer(&v);
        QObject::connect(poll, &QTimer::timeout, &v, [&, poll] {
            if (begunMs < 0 && !v.statusText().isEmpty())
                begunMs = clock.elapsed();
            if (v.cmdOK->isEnabled() && v.statusText().endsWith(u"No Errors Found\r\n"_s)) {
                poll->stop();
                // Later paints start nothing.
                v.repaint();
                QCoreApplication::processEvents();
                timerArmedAfter = v.Timer1->isActive();
                v.cmdOK->click();
            } else if (clock.elapsed() > 10000) {
                poll->stop();
                v.close();
            }
        });
        poll->start(5);
    };
    clock.start();
    w.action(u"mnuFileVerify"_s)->trigger();
    ASSERT_GE(begunMs, 0) << "the check never started";
    // Half the second: a one-second timer may fire up to 5% early.
    EXPECT_LT(begunMs, 500);
    EXPECT_FALSE(timerArmedAfter);
    EXPECT_TRUE(ide::verifyState().VerifyPassed);
}

// A window never shown checks nothing of its own accord; one whose check was
// started directly (as an export's caller may) does not start it again when
// it paints.
TEST_F(VerifierStart, OnlyAShownWindowStartsItsCheckAndNotAfterADirectStart)
{
    {
        ide::frmVerify unshown;
        EXPECT_FALSE(unshown.Timer1->isActive());
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 50)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_TRUE(unshown.statusText().isEmpty());
    }

    ide::frmVerify v;
    v.Timer1_Timer();
    ASSERT_TRUE(v.statusText().endsWith(u"No Errors Found\r\n"_s)) << v.statusText().toStdString();
    v.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&v));
    v.repaint();
    QCoreApplication::processEvents();
    EXPECT_FALSE(v.Timer1->isActive());
    v.close();
}

} // namespace
