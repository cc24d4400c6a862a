// The message, flag and vocabulary editors reached from the authoring window
// as the author reaches them: a double-click or Edit on the grid, Add on the
// vocabulary; typing into the editor and Update; the grid then shows the row.

#include "IdeWindowFixture.h"
#include "TestSupport.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/AdventureAccess.h"
#include "core/PromptService.h"
#include "core/gui/ProgramStartup.h"
#include "core/gui/RecordsetTableModel.h"
#include "editors/ui/frmBothMessages.h"
#include "editors/ui/frmFlags.h"
#include "editors/ui/frmOrvVocabulary.h"
#include "ide/frmOrvIDEMain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::tempPath;

namespace {

// In the database a line break inside a text is this one character, not a newline.
const QString kMark = QString(QChar(core::StoredNewlineMark));

// Every test gets a new adventure of its own and an active window, since typed keys and focus
// depend on the window being active. The tests queue a handler with whenShown first and then give
// the command that opens the editor.
class IdeEntryEditors : public test::IdeWindowFixture
{
protected:
    void SetUp() override
    {
        // A failed ASSERT inside newAdventure returns from that function alone; the macro carries
        // the failure on, so that SetUp stops too.
        ASSERT_NO_FATAL_FAILURE(newAdventure(tempPath(u"games/Editors.tqx"_s), {u"Orvix"_s, false, false}));
        ASSERT_TRUE(test::showActive(w));
    }
    // Replaces the whole text of the box by two lines typed key by key. Ctrl+Return makes the
    // break between them, so "a" and "b" are stored as a, the newline mark, b.
    static void retype(QPlainTextEdit *box, const QString &first, const QString &second)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, first);
        QTest::keyClick(box, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(box, second);
    }
};

TEST_F(IdeEntryEditors, ADoubleClickedMessageIsEditedAndShownAtOnce)
{
    w.action(u"mnuViewMess"_s)->trigger();
    standOn(u"msgnum"_s, 1);
    bool shown = false;
    whenShown<editors::frmBothMessages>([&shown](editors::frmBothMessages &e) {
        shown = true;
        EXPECT_EQ(e.lblMsgNo->text(), u"1"_s);
        retype(e.txtDEscription, u"It's locked,"_s, u"isn't it?"_s);
        QTest::mouseClick(e.cmdUpdate, Qt::LeftButton);
    });
    doubleClickCurrent();
    EXPECT_TRUE(shown);
    EXPECT_EQ(gridValue(u"msgnum"_s).toInt(), 1);
    // The apostrophes have to come through the SQL update as typed, and the break has to be stored
    // as the single mark.
    EXPECT_EQ(gridValue(u"msgmsg"_s).toString(), u"It's locked,"_s + kMark + u"isn't it?"_s);
}

TEST_F(IdeEntryEditors, AFlagIsEditedFromEdit)
{
    w.action(u"mnuViewFlag"_s)->trigger();
    // This changes the row behind the window's back, so the view is chosen again below to have the
    // grid read it afresh before the editor opens on it.
    core::AdventureConnection().execute(u"UPDATE flags SET flgmod=2, flguse='Unknown' WHERE flgnum=40"_s);
    w.action(u"mnuViewFlag"_s)->trigger();
    standOn(u"flgnum"_s, 40);
    whenShown<editors::frmFlags>([](editors::frmFlags &e) {
        e.txtDEscription->setFocus();
        e.txtDEscription->selectAll();
        QTest::keyClicks(e.txtDEscription, u"Rope tied"_s);
        e.cboFlgUse->setFocus();
        QTest::keyClicks(e.cboFlgUse, u"Flag"_s);
        QTest::mouseClick(e.cmdUpdate, Qt::LeftButton);
    });
    w.action(u"mnuFileEditEntry"_s)->trigger();
    EXPECT_EQ(gridValue(u"flgnum"_s).toInt(), 40);
    EXPECT_EQ(gridValue(u"flgdesc"_s).toString(), u"Rope tied"_s);
    EXPECT_EQ(gridValue(u"flguse"_s).toString(), u"Flag"_s);
}

TEST_F(IdeEntryEditors, AddOnVocabularyAddsOneWordAtTheNextIndex)
{
    w.action(u"mnuViewVoc"_s)->trigger();
    // The index is copied before Add moves it on. If it is 12, the word has to be stored under 12
    // and the window's next index has to become 13.
    const int next = w.NextVocIndex;
    whenShown<editors::frmOrvVocabulary>([](editors::frmOrvVocabulary &e) {
        e.txtWord->setFocus();
        // These are 30 small letters, the alphabet and four more; all 30 have to be stored, in
        // capitals.
        QTest::keyClicks(e.txtWord, u"abcdefghijklmnopqrstuvwxyzabcd"_s);
        QRadioButton *noun = e.optType[2];
        // The click goes to the left edge at half height, where the button's circle is. The middle
        // of a wide radio button can lie beyond its caption, where a click does not choose it.
        QTest::mouseClick(noun, Qt::LeftButton, {}, QPoint(6, noun->height() / 2));
        QTest::mouseClick(e.cmdUpdate, Qt::LeftButton);
    });
    w.action(u"mnufileAddEntry"_s)->trigger();
    EXPECT_EQ(w.NextVocIndex, next + 1);
    EXPECT_EQ(core::AdventureConnection()
                  .scalar(u"SELECT word FROM vocabulary WHERE vocindex=?"_s, {next})
                  .toString(),
              u"ABCDEFGHIJKLMNOPQRSTUVWXYZABCD"_s);
    // Exit adds nothing and leaves the next index.
    whenShown<editors::frmOrvVocabulary>([](editors::frmOrvVocabulary &e) { e.cmdExit->click(); });
    w.action(u"mnufileAddEntry"_s)->trigger();
    EXPECT_EQ(w.NextVocIndex, next + 1);
}

// The session ending the program (a SIGTERM at logout) while an editor holds
// typing no one stored: the program ends without a question no one could
// answer, the typing is not stored (nor any part of it), and the adventure is
// closed and its lock let go, not left for the next start.
TEST_F(IdeEntryEditors, ATerminationSignalEndsTheProgramAndLetsGoOfTheAdventure)
{
    const QString path = core::databaseState().DatabasePath;
    const QString lock = core::AdventureLock::lockPath(path);
    ASSERT_TRUE(QFile::exists(lock));
    // The handler has to be in place before the signal is raised, as an unhandled SIGTERM would
    // end the test process itself.
    core::QuitOnTerminationSignals([this] { core::CloseWindowsForSessionEnd(&w); });
    w.action(u"mnuViewMess"_s)->trigger();
    standOn(u"msgnum"_s, 1);
    // The stored text is kept so that the end of the test can show that neither typed line reached
    // the table.
    const QString stored = gridValue(u"msgmsg"_s).toString();
    bool typed = false;
    whenShown<editors::frmBothMessages>([&typed](editors::frmBothMessages &e) {
        retype(e.txtDEscription, u"Half of"_s, u"a change"_s);
        typed = true;
        ::raise(SIGTERM);
    });
    bool timedOut = false;
    // The double-click waits for the event loop started below, because a quit asked for while no
    // loop is running has no effect.
    QTimer::singleShot(0, &w, [this] { doubleClickCurrent(); });
    QTimer::singleShot(20000, [&timedOut] {
        timedOut = true;
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    // Signal handlers and the session-ending flag belong to the whole process, so both are put
    // back for the tests that follow.
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        ::signal(signal, SIG_DFL);
    core::SetSessionEnding(false);

    EXPECT_TRUE(typed);
    EXPECT_FALSE(timedOut);
    EXPECT_FALSE(w.isVisible());
    test::prompts().verifyAllMet();
    const auto &connection = core::databaseState().AdventureConnection;
    // No connection at all and a closed one both count as let go; the pointer is tested first so
    // that a null one is not followed.
    EXPECT_FALSE(connection && connection->isOpen());
    EXPECT_FALSE(QFile::exists(lock));
    // This read comes last because it needs a working connection again. Done earlier, it could
    // open the adventure once more and spoil the two checks above.
    EXPECT_EQ(core::AdventureConnection().scalar(u"SELECT msgmsg FROM messages WHERE msgnum=1"_s).toString(), stored);
}

} // namespace
