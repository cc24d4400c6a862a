/*
 * Checks the diagnostics commands twice: straight through DiagnosticsCommands, and through the
 * keys, labels and message boxes of frmDebug. A test first calls load(), which writes a small
 * adventure to a temporary file and loads it into a real Engine; the commands or the window are
 * made after that, since they show a starting flag at once. The flags and objects live in the
 * shared engineState(), which the tests both prepare and read back. In a list of commands, each
 * one works on the flag or object that the earlier ones left selected.
 */
#include "WindowTestSupport.h"

#include "TestDatabase.h"
#include "TestSupport.h"
#include "support/RecordingHost.h"

#include "engine/Engine.h"
#include "engine/EngineState.h"
#include "engine/ui/DiagnosticsCommands.h"
#include "engine/ui/frmDebug.h"

#include "adventure/SystemNumbers.h"
#include "core/Database.h"

#include <QCoreApplication>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::engine;
using Outcome = DiagnosticsCommands::Outcome;

namespace {

class DiagnosticsTest : public ::testing::Test
{
protected:
    // Can be called several times in one test, once for each game type, and each call starts from
    // a fresh state. A failed ASSERT leaves only this function, not the test that called it.
    void load(const QString &type)
    {
        resetEngineState();
        test::AdventureFixture f = test::WindowAdventure(type);
        // With these two the game has objects 0 to 2, so 7 is a number no object has. The hat
        // starts at place 1 and the box at place 0.
        f.object(1, u"A hat."_s, 1).object(2, u"A box."_s, 0);
        QString error;
        const QString path = f.write(test::tempPath(u"diag.tqx"_s), &error);
        ASSERT_FALSE(path.isEmpty()) << error.toStdString();
        // On a second call the database of the former game is still open, so it is closed before
        // the new one is taken into use.
        core::CloseDatabase();
        test::UseDatabase(path);
        host.setEngine(&engine);
        ASSERT_TRUE(engine.loadOnly());
    }
    // Runs even after a failed ASSERT, so no test leaves its database open for the next.
    void TearDown() override { core::CloseDatabase(); }

    struct Step
    {
        const char16_t *command;
        Outcome outcome;
        const char16_t *shown; // the result label after it, or the error message
    };
    // Runs the steps in order on one object, so a step's expected text depends on those before it.
    // The checks are EXPECTs: a wrong step is reported with its command and the rest still run.
    void run(DiagnosticsCommands &commands, std::initializer_list<Step> steps)
    {
        for (const Step &s : steps) {
            const QString command = QString::fromUtf16(s.command);
            EXPECT_EQ(commands.run(command), s.outcome) << command.toStdString();
            // An error leaves its text in message(), apart from the result label. Help and Close
            // are compared with the label, which must still show the last selection.
            const QString shown = s.outcome == Outcome::Error ? commands.message() : commands.resultText();
            EXPECT_EQ(shown, QString::fromUtf16(s.shown)) << command.toStdString();
        }
    }

    // Must stay above the engine, which is built with a reference to it; members are made in the
    // order they are declared.
    test::RecordingHost host;
    Engine engine{host};
};

TEST_F(DiagnosticsTest, FlagViewCommands)
{
    load(u"ORV"_s);
    // Set before the commands are made, so that the first label shows a value really read from the
    // state and not a mere zero.
    engineState().setFlag(38, 1);
    DiagnosticsCommands commands(engine);
    EXPECT_EQ(commands.resultText(), u"Flag 38 = 1"_s);
    // A refused command changes neither selection nor value: after the failed "=1" and "X", flag
    // 1004 is still shown with the 255 that S gave it. In " = 9 = 4" the first number counts, so
    // flag 12 becomes 9. Flag 38 takes only the number of a place, so 0 is accepted while 2 and -1
    // are refused.
    run(commands, {
        {u"12", Outcome::Done, u"Flag 12 = 0"},
        {u"F12", Outcome::Done, u"Flag 38 = 1"}, // F selects flag 38, whatever follows
        {u"12", Outcome::Done, u"Flag 12 = 0"},
        {u"SAVE", Outcome::Done, u"Flag 12 = 255"}, // only the S counts
        {u"c", Outcome::Done, u"Flag 12 = 0"},
        {u"=7", Outcome::Done, u"Flag 12 = 7"},
        {u" = 9 = 4", Outcome::Done, u"Flag 12 = 9"},
        {u"=", Outcome::Error, u"no number after the ="},
        {u"=abc", Outcome::Error, u"Value after the = is not numeric"},
        {u"=2.5", Outcome::Error, u"Value after the = is not numeric"},
        {u"=99999", Outcome::Error, u"Value after the = is not numeric"},
        {u"1025", Outcome::Error, u"Invalid value for a Flag #: 1025"},
        {u"12X", Outcome::Error, u"Invalid value for a Flag #: 12X"},
        {u"38", Outcome::Done, u"Flag 38 = 1"},
        {u"=2", Outcome::Error, u"Invalid location for Flag 38: 2"},
        {u"=-1", Outcome::Error, u"Invalid location for Flag 38: -1"},
        {u"=0", Outcome::Done, u"Flag 38 = 0"},
        {u"1004", Outcome::Done, u"Flag 1004 = 0"},
        {u"=1", Outcome::Error, u"Flags 1004 & 1005 can only be SET or CLEAR"},
        {u"S", Outcome::Done, u"Flag 1004 = 255"},
        {u"X", Outcome::Error, u"Invalid option"},
        {u"HELP", Outcome::Help, u"Flag 1004 = 255"},
        {u"", Outcome::Close, u"Flag 1004 = 255"},
    });
    // The second argument picks a history slot. The steps left flag 12 itself at 9, so a 0 in slot
    // 1 shows that they wrote to the current value alone.
    EXPECT_EQ(engineState().flag(12, 1), 0) << "the history slots are never touched";
}

// The help says which flag F starts at in each type and what the engine
// keeps there; the player's location is flag 38 in every type.
TEST_F(DiagnosticsTest, TheHelpSaysWhatTheFirstFlagHolds)
{
    // Only the list item about F is searched, so a flag named elsewhere on the page cannot satisfy
    // the checks.
    const QString item =
        test::pageSection(QStringLiteral(ORVIX_HELP_PAGES "/diagnostics.html"), u"<li><b>F</b>"_s, u"</li>"_s);
    ASSERT_FALSE(item.isEmpty());
    static const QRegularExpression location(u"flag ([0-9]+) \\(the player's location"_s);
    // Every number the item gives for the player's location must be right. If it gives none, this
    // loop checks nothing, and the search for the full phrase below has to catch that.
    for (auto it = location.globalMatch(item); it.hasNext();)
        EXPECT_EQ(it.next().captured(1).toInt(), int(adventure::Flag::Location)) << item.toStdString();
    for (const QString &type : {u"ORV"_s, u"Brenn"_s}) {
        SCOPED_TRACE(type.toStdString());
        load(type);
        DiagnosticsCommands commands(engine);
        static const QRegularExpression shown(u"^Flag ([0-9]+) = "_s);
        // The first flag is taken from the label of freshly made commands, not written here, so
        // the page is compared with what the program does.
        const auto m = shown.match(commands.resultText());
        ASSERT_TRUE(m.hasMatch()) << commands.resultText().toStdString();
        const int first = m.captured(1).toInt();
        // For ORV the first flag is 38, so the item must contain "flag 38 (the player's location".
        // A first flag that is neither of these two leaves the text empty and stops the test, as
        // there would be nothing to look for.
        const QString holds = first == adventure::Flag::Location         ? u"the player's location"_s
                              : first == adventure::Flag::ObjectsCarried ? u"the number of objects carried"_s
                                                                          : QString();
        ASSERT_FALSE(holds.isEmpty()) << first;
        EXPECT_TRUE(item.contains(u"flag "_s + QString::number(first) + u" ("_s + holds)) << item.toStdString();
    }
}

TEST_F(DiagnosticsTest, ObjectViewCommands)
{
    load(u"ORV"_s);
    // O without a number selects the object that flag 51 names. With 1 there, the first step must
    // show the hat, not object 0.
    engineState().setFlag(51, 1);
    DiagnosticsCommands commands(engine);
    // Object 2 is moved by each accepted value in turn, from 0 to 252, 254, 253 and then 1. The
    // last F leaves the object view for flag 38, which none of these moves touched.
    run(commands, {
        {u"O", Outcome::Done, u"Object 1 Location = 1"}, // the object of flag 51
        {u"S", Outcome::Error, u"S(et) cannot be used on Objects"},
        {u"C", Outcome::Error, u"C(lear) cannot be used on Objects"},
        {u"0", Outcome::Done, u"Object 0 Location = 0"}, // object 0 is an object like any other
        {u"7", Outcome::Error, u"Invalid value for an Object #:7"},
        {u"2", Outcome::Done, u"Object 2 Location = 0"},
        // A place that is no location is refused, not turned into "not created".
        {u"=5", Outcome::Error, u"Invalid location for Object 2: 5"},
        {u"=999", Outcome::Error, u"Invalid location for Object 2: 999"},
        {u"=-1", Outcome::Error, u"Invalid location for Object 2: -1"},
        {u"=251", Outcome::Error, u"Invalid location for Object 2: 251"},
        {u"=252", Outcome::Done, u"Object 2 Location = 252"},
        {u"=254", Outcome::Done, u"Object 2 Location = 254"},
        {u"=253", Outcome::Done, u"Object 2 Location = 253"},
        {u"=1", Outcome::Done, u"Object 2 Location = 1"},
        {u"=255", Outcome::Error, u"An object cannot be put at location 255"},
        {u"F", Outcome::Done, u"Flag 38 = 0"},
    });
}

TEST_F(DiagnosticsTest, BrennAdventuresStartOnFlagOneAndProtectTheirFlags)
{
    load(u"Brenn"_s);
    DiagnosticsCommands commands(engine);
    EXPECT_EQ(commands.resultText(), u"Flag 1 = "_s + QString::number(engineState().flag(1)));
    // Flag 40 refuses both S and a number, while flag 37, which holds 4 after loading, can be set.
    // F goes back to flag 1 here, not to 38 as in an ORV game.
    run(commands, {
        {u"40", Outcome::Done, u"Flag 40 = 0"},
        {u"S", Outcome::Error, u"Cannot change that flag in Brenn"},
        {u"=3", Outcome::Error, u"Cannot change that flag in Brenn"},
        {u"37", Outcome::Done, u"Flag 37 = 4"},
        {u"S", Outcome::Done, u"Flag 37 = 255"},
        {u"1005", Outcome::Done, u"Flag 1005 = 0"},
        {u"S", Outcome::Done, u"Flag 1005 = 255"},
        {u"30", Outcome::Done, u"Flag 30 = 0"},
        {u"=6", Outcome::Done, u"Flag 30 = 6"},
        {u"F", Outcome::Done, u"Flag 1 = 0"},
    });
}

// A time-out timer that only records its state.
struct FakeTimer : TimeoutTimerControl
{
    // Starts as running, so that a test can see the command line stop it.
    bool running = true;
    int restarts = 0;
    bool timeoutRunning() const override { return running; }
    void setTimeoutRunning(bool on) override
    {
        restarts += on ? 1 : 0;
        running = on;
    }
};

// Sends the event straight to the widget, because real focus depends on the desktop and on which
// window is active. sendEvent returns only after the event is handled, so the event may live on
// the stack.
void focus(QWidget *widget, QEvent::Type type)
{
    QFocusEvent event(type);
    QCoreApplication::sendEvent(widget, &event);
}

// The window picks only the flags the adventure's type holds: in an ORV game
// a flag between 255 and the engine's own is refused and stays as it was;
// an Orvix game holds every flag up to 1024.
TEST_F(DiagnosticsTest, AFlagTheTypeDoesNotHoldIsRefusedInTheWindow)
{
    struct Case
    {
        const char16_t *type;
        int flag;
        bool held;
    };
    // The numbers lie on both sides of each border: 255 and 1000 are held, 256 and 999 just miss.
    // Flag 500 is tried in both types, since only the type decides there.
    const Case cases[] = {
        {u"ORV", 255, true}, {u"ORV", 256, false}, {u"ORV", 500, false},
        {u"ORV", 999, false}, {u"ORV", 1000, true}, {u"Orvix", 500, true},
    };
    for (const Case &c : cases) {
        const QString type = QString::fromUtf16(c.type);
        const QString flag = QString::number(c.flag);
        SCOPED_TRACE((type + u' ' + flag).toStdString());
        load(type);
        FakeTimer timer;
        frmDebug window(engine, &timer);
        window.show();
        // The message appears while the Return key is being handled, so it must be announced
        // before the keys are sent.
        if (!c.held)
            test::prompts().expectMessage(u"Invalid value for a Flag #: "_s + flag);
        QTest::keyClicks(window.txtInput, flag);
        QTest::keyClick(window.txtInput, Qt::Key_Return);
        test::prompts().verifyAllMet();
        // S is sent only when the flag was accepted. After a refusal flag 38 is still selected,
        // and S would change that one.
        if (c.held) {
            QTest::keyClicks(window.txtInput, u"S"_s);
            QTest::keyClick(window.txtInput, Qt::Key_Return);
        }
        EXPECT_EQ(window.lblResult->text(), c.held ? u"Flag "_s + flag + u" = 255"_s : u"Flag 38 = 0"_s);
        // The label alone could hide a write to the refused flag, so the state is read as well.
        EXPECT_EQ(engineState().flag(c.flag), c.held ? 255 : 0);
        window.close();
    }
}

TEST_F(DiagnosticsTest, WindowShowsErrorsAsWrittenAndHoldsTheTimeOutBack)
{
    load(u"ORV"_s);
    FakeTimer timer;
    frmDebug window(engine, &timer);
    window.show();
    EXPECT_EQ(window.windowTitle(), u"Diagnostics"_s);
    EXPECT_EQ(window.lblResult->text(), u"Flag 38 = 0"_s);
    // A line above the command line names the commands, as the help page words them.
    ASSERT_NE(window.lblHint, nullptr);
    EXPECT_TRUE(window.lblHint->isVisible());
    QFile page(QStringLiteral(ORVIX_HELP_PAGES "/diagnostics.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(page.readAll()).contains(window.lblHint->text()));
    // An empty hint would pass the check above, since every text contains the empty one; these
    // pieces rule that out.
    for (const char16_t *command : {u"F ", u"O ", u"S ", u"C ", u"=n", u"H ", u"empty line"})
        EXPECT_TRUE(window.lblHint->text().contains(QString::fromUtf16(command)));

    focus(window.txtInput, QEvent::FocusIn);
    EXPECT_FALSE(timer.running) << "the command line holds the time-out back";

    // Typed in small letters to show the change to capitals. The command then selects flag 38, as
    // F ignores the number after it.
    QTest::keyClicks(window.txtInput, u"f12"_s);
    EXPECT_EQ(window.txtInput->text(), u"F12"_s) << "letters become capitals";
    QTest::keyClick(window.txtInput, Qt::Key_Return);
    EXPECT_EQ(window.lblResult->text(), u"Flag 38 = 0"_s);
    EXPECT_TRUE(window.txtInput->text().isEmpty());

    test::prompts().expectMessage(u"Invalid value for a Flag #: 5000"_s);
    QTest::keyClicks(window.txtInput, u"5000"_s);
    QTest::keyClick(window.txtInput, Qt::Key_Return);
    EXPECT_EQ(test::prompts().shown().back().title, u"Error"_s);
    EXPECT_EQ(test::prompts().shown().back().text, u"Invalid value for a Flag #: 5000"_s);
    EXPECT_EQ(window.lblResult->text(), u"Flag 38 = 0"_s) << "not refreshed after an error";

    focus(window.txtInput, QEvent::FocusOut);
    EXPECT_TRUE(timer.running) << "the time-out runs while the focus is elsewhere";
    focus(window.txtInput, QEvent::FocusIn);
    EXPECT_FALSE(timer.running);

    // Object 0 is picked like any other; a place that is no location is refused.
    for (const QString &command : {u"O"_s, u"0"_s}) {
        // O comes first, so that the 0 after it is read as an object number and not as flag 0.
        QTest::keyClicks(window.txtInput, command);
        QTest::keyClick(window.txtInput, Qt::Key_Return);
    }
    EXPECT_EQ(window.lblResult->text(), u"Object 0 Location = 0"_s);
    test::prompts().expectMessage(u"Invalid location for Object 0: 999"_s);
    QTest::keyClicks(window.txtInput, u"=999"_s);
    QTest::keyClick(window.txtInput, Qt::Key_Return);
    test::prompts().verifyAllMet();
    EXPECT_EQ(window.lblResult->text(), u"Object 0 Location = 0"_s);
    // Reads the place from the state, since an unchanged label does not prove that the object
    // stayed.
    EXPECT_EQ(engineState().object(0, ObjLocation), 0);

    // This works only because the line was emptied after the refused command too; otherwise Return
    // would send "=999" again.
    QTest::keyClick(window.txtInput, Qt::Key_Return); // the empty command closes
    // The test sent no FocusOut after the last FocusIn, so closing the window must itself let the
    // time-out run again.
    EXPECT_TRUE(timer.running);
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

} // namespace
