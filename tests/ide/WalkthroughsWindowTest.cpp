// Tools > Walkthroughs driven as an author drives it: a game recorded in
// Run & Test replays clean, a changed message makes exactly its turn differ,
// Accept makes it clean again, and a walkthrough written by hand is replayed
// and recorded.

#include "IdeWindowFixture.h"
#include "TestSupport.h"

#include "core/Database.h"
#include "engine/Engine.h"
#include "engine/ui/RichTextScreen.h"
#include "engine/ui/frmOrvEngMain.h"
#include "ide/RunAndTest.h"
#include "ide/frmVerify.h"
#include "ide/frmWalkthroughs.h"
#include "walkthrough/Walkthrough.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::tempPath;

namespace {

class Walkthroughs : public test::IdeWindowFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(newAdventure(tempPath(u"games/Walk.tqx"_s), {u"ORV"_s, false, false}));
        core::AdventureConnection().execute(u"UPDATE Adventure SET unbrenned = 0"_s);
        ide::runTestHooks().onVerifierShown = [](QWidget &window) {
            static_cast<ide::frmVerify &>(window).Timer1_Timer(); // passes, and closes itself
        };
    }
    void TearDown() override
    {
        ide::runTestHooks() = ide::RunTestHooks();
        IdeWindowFixture::TearDown();
    }

    // Run & Test: types `lines` into the game and saves it as walkthrough `name`.
    void recordInRunAndTest(const QStringList &lines, const QString &name)
    {
        bool saved = false;
        ide::runTestHooks().onEngineShown = [&](engine::frmOrvEngMain &eng) {
            ASSERT_TRUE(QTest::qWaitFor([&eng] { return eng.engine().loaded(); }, 5000));
            ASSERT_TRUE(eng.mnuFileSaveWalk->isVisible());
            for (const QString &line : lines) {
                QTest::keyClicks(eng.RichTextBox1, line);
                QTest::keyClick(eng.RichTextBox1, Qt::Key_Return);
            }
            test::prompts().expectInput(u"walkthrough"_s, name).expectMessage(u"is saved as"_s);
            eng.mnuFileSaveWalk->trigger();
            saved = true;
            eng.close();
        };
        w.action(u"mnuFileRunTest"_s)->trigger();
        ASSERT_TRUE(saved);
    }

    // Tools > Walkthroughs: Replay, then `check` on the window, which is then closed.
    void replayInWindow(const std::function<void(ide::frmWalkthroughs &)> &check)
    {
        bool shown = false;
        whenShown<ide::frmWalkthroughs>([&](ide::frmWalkthroughs &walks) {
            QTest::mouseClick(walks.cmdReplay, Qt::LeftButton);
            EXPECT_FALSE(walks.replaying());
            check(walks);
            shown = true;
            QTest::mouseClick(walks.cmdClose, Qt::LeftButton);
        });
        w.action(u"mnuUToolWalks"_s)->trigger();
        EXPECT_TRUE(shown);
        // The adventure is open again for the author.
        EXPECT_FALSE(core::databaseState().DatabasePath.isEmpty());
    }

    static QString listed(ide::frmWalkthroughs &walks, int row) { return walks.lstWalks->item(row)->text(); }
};

TEST_F(Walkthroughs, RecordedInRunAndTestReplaysCleanUntilAMessageChangesThenAcceptMendsIt)
{
    ASSERT_NO_FATAL_FAILURE(recordInRunAndTest({u"LOOK"_s, u"ZQXJK"_s, u"INVENTORY"_s}, u"first"_s));
    const QString file = tempPath(u"games/Walk - first.walk"_s);
    ASSERT_TRUE(QFile::exists(file));
    const walkthrough::ReadResult read = walkthrough::ReadWalkthrough(file);
    ASSERT_TRUE(read.walk) << read.error.toStdString();
    EXPECT_EQ(read.walk->type, u"ORV"_s);
    ASSERT_EQ(read.walk->steps.size(), 3u);
    EXPECT_EQ(read.walk->steps[1].input, u"ZQXJK"_s);

    replayInWindow([](ide::frmWalkthroughs &walks) {
        EXPECT_EQ(listed(walks, 0), u"first - plays as recorded"_s);
        EXPECT_EQ(walks.grdTurns->rowCount(), 0);
        EXPECT_FALSE(walks.cmdAccept->isEnabled());
    });

    // The answer to a word the game does not know, changed: only turn 2 shows it.
    core::AdventureConnection().execute(u"UPDATE SystemMessages SET smsgmsg = 'Say that again?' WHERE smsgnum = 6"_s);
    replayInWindow([](ide::frmWalkthroughs &walks) {
        EXPECT_EQ(listed(walks, 0), u"first - 1 turn differs: 2"_s);
        ASSERT_EQ(walks.grdTurns->rowCount(), 1);
        EXPECT_EQ(walks.grdTurns->item(0, 2)->text(), u"> ZQXJK"_s);
        EXPECT_TRUE(walks.grdTurns->item(0, 4)->text().contains(u"Say that again?"_s));
        EXPECT_FALSE(walks.grdTurns->item(0, 3)->text().contains(u"Say that again?"_s));
        ASSERT_TRUE(walks.cmdAccept->isEnabled());
        QTest::mouseClick(walks.cmdAccept, Qt::LeftButton);
        EXPECT_EQ(walks.grdTurns->rowCount(), 0);
    });
    replayInWindow([](ide::frmWalkthroughs &walks) { EXPECT_EQ(listed(walks, 0), u"first - plays as recorded"_s); });
}

TEST_F(Walkthroughs, WrittenByHandIsReplayedAndRecorded)
{
    const QByteArray byHand = "# a look round\nLOOK\nINVENTORY\n";
    const QString file = test::writeFile(tempPath(u"games/Walk - by hand.walk"_s), byHand);
    replayInWindow([&](ide::frmWalkthroughs &walks) {
        EXPECT_EQ(listed(walks, 0), u"by hand - 3 turns have no recorded answer"_s);
        EXPECT_EQ(walks.grdTurns->rowCount(), 3);
        EXPECT_EQ(walks.grdTurns->item(1, 1)->text(), u"2"_s); // its line in the file
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), byHand) << "a replay writes nothing";
        f.close();
        QTest::mouseClick(walks.cmdAccept, Qt::LeftButton);
    });
    const walkthrough::ReadResult read = walkthrough::ReadWalkthrough(file);
    ASSERT_TRUE(read.walk);
    EXPECT_FALSE(read.walk->handWritten);
    EXPECT_EQ(read.walk->title.isEmpty(), false);
    replayInWindow([](ide::frmWalkthroughs &walks) { EXPECT_EQ(listed(walks, 0), u"by hand - plays as recorded"_s); });

    // Print to PDF writes the results.
    whenShown<ide::frmWalkthroughs>([](ide::frmWalkthroughs &walks) {
        const QString pdf = tempPath(u"walks.pdf"_s);
        test::prompts().expectSaveFile(u"Print to PDF"_s, pdf);
        QTest::mouseClick(walks.cmdPrint, Qt::LeftButton);
        EXPECT_TRUE(QFile::exists(pdf));
        QTest::mouseClick(walks.cmdClose, Qt::LeftButton);
    });
    w.action(u"mnuUToolWalks"_s)->trigger();
}

} // namespace
