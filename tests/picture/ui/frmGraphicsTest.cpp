// The editor's window driven by key events, as a user drives it.
#include "EditorFixture.h"
#include "WindowChecks.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "picture/ui/frmGraphics.h"

#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {

namespace {

// Presses a key in the command box after the first span of a fill.
class KeyDuringFill : public picture::FillPacer
{
public:
    // The window is kept by reference and must outlive the fills this pacer is used for.
    KeyDuringFill(picture::frmGraphics &w, Qt::Key key)
        : m_window(w)
        , m_key(key)
    {
    }
    // The fill calls this from inside its own loop, so the key reaches the window while the
    // command that started the fill is still running.
    void spanPainted(const picture::PaintedSpan &, int) override
    {
        if (pressed)
            return;
        // This is set before the key is sent, because keyClick delivers the key before it returns.
        // If handling it led to another span, the check above would stop a second key.
        pressed = true;
        QTest::keyClick(m_window.txtCommand, m_key);
        // Read straight after the key, this shows whether the window closed at once or waited for
        // the fill.
        stillOpenAfterKey = m_window.isVisible();
    }
    bool pressed = false;
    bool stillOpenAfterKey = false;

private:
    picture::frmGraphics &m_window;
    Qt::Key m_key;
};

QString statusLine(picture::frmGraphics &w, int line)
{
    return w.lblStatus->text().split(u'\n').value(line);
}

} // namespace

TEST_F(EditorTest, WindowTakesTypedCommandsAndCursorKeys)
{
    addPicture(5, u"END"_s);
    picture::frmGraphics w(5);
    w.editor().setPacer(nullptr);
    w.show();
    EXPECT_EQ(w.windowTitle(), u"Graphics Editor: Location 5"_s);
    EXPECT_EQ(w.lblLocation->text(), u"Hall"_s);
    QTest::keyClicks(w.txtCommand, u"absmove"_s);
    EXPECT_EQ(w.txtCommand->text(), u"ABSMOVE"_s);
    QTest::keyClick(w.txtCommand, Qt::Key_Return);
    // ABSMOVE typed alone takes its numbers from the cursor, which starts at 0,0, and goes in
    // before the closing END.
    EXPECT_EQ(w.txtResult->toPlainText(), u"ABSMOVE 0 0 END"_s);
    EXPECT_TRUE(w.txtCommand->text().isEmpty());
    EXPECT_EQ(statusLine(w, 3), u"Next Graphics command: END"_s);

    QTest::keyClick(w.txtCommand, Qt::Key_Right, Qt::ShiftModifier);
    // Shift and Right moved X by one cell of 8. The two Up presses together must give 9, so
    // Control and the keypad flag cannot act alike: one press counts as a cell and the other as a
    // single pixel.
    QTest::keyClick(w.txtCommand, Qt::Key_Up, Qt::ShiftModifier | Qt::ControlModifier);
    QTest::keyClick(w.txtCommand, Qt::Key_Up, Qt::ShiftModifier | Qt::KeypadModifier);
    EXPECT_EQ(statusLine(w, 1), u"X: 8   Y: 9   Location: 5 Picture     "_s);

    QTest::keyClicks(w.txtCommand, u"ink 9"_s);
    prompts().expectMessage(u"9 is an invalid color for INK"_s);
    // Key_Enter is the keypad's key and has to work as Return does. A refused line stays in the
    // box to be corrected, where an accepted one is cleared.
    QTest::keyClick(w.txtCommand, Qt::Key_Enter);
    EXPECT_EQ(w.txtCommand->text(), u"INK 9"_s);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(EditorTest, WindowPutsTheAttributesBackOnEveryWayOut)
{
    addPicture(5, u"END"_s);
    // The attributes live in state shared by the whole program, so what a window changes there
    // outlasts it unless it is put back. Ink 4 differs from the 2 typed below, which makes a
    // missed restore visible.
    core::CoreState &cs = core::coreState();
    cs.InkIndex = 4;
    cs.InkColor = core::CoreState().InkColor;
    const int ink = cs.InkIndex;

    // Exit, Escape, and the close box.
    for (int way = 0; way < 3; ++way) {
        // A new window is built for each way out, so each one starts from the shared ink that the
        // way before it had to restore.
        picture::frmGraphics w(5);
        w.show();
        QTest::keyClicks(w.txtCommand, u"INK 2"_s);
        QTest::keyClick(w.txtCommand, Qt::Key_Return);
        // The typed INK reaches the shared state at Enter, long before anything is saved. Without
        // this check the test could pass with an ink that never changed.
        EXPECT_EQ(cs.InkIndex, 2);
        prompts().expectMessage(u"Discard your changes?"_s, core::PromptAnswer::Yes);
        if (way == 0)
            QTest::mouseClick(w.cmdExit, Qt::LeftButton);
        else if (way == 1)
            QTest::keyClick(w.txtCommand, Qt::Key_Escape);
        else
            w.close();
        EXPECT_FALSE(w.isVisible()) << way;
        EXPECT_EQ(cs.InkIndex, ink) << way;
    }
    EXPECT_EQ(field(u"SELECT drawstring FROM Pictures WHERE locnum=5"_s).toString(), u"END"_s);
}

// Typed commands are kept unless the author says to discard them: Exit and
// Esc ask when the drawstring changed since it was opened, and only then.
TEST_F(EditorTest, ExitAndEscapeAskBeforeDiscardingTypedCommands)
{
    addPicture(5, u"END"_s);
    // The row is read again at each call, so the check at the end sees the database as it then
    // stands.
    const auto stored = [] { return field(u"SELECT drawstring FROM Pictures WHERE locnum=5"_s).toString(); };
    for (const bool escape : {false, true}) {
        // Nothing typed: Exit and Esc close without a question.
        picture::frmGraphics w(5);
        w.show();
        if (escape)
            QTest::keyClick(w.txtCommand, Qt::Key_Escape);
        else
            QTest::mouseClick(w.cmdExit, Qt::LeftButton);
        EXPECT_FALSE(w.isVisible()) << escape;
        // shown() lists the prompts of the whole test, so this holds only while nothing before it
        // has asked a question.
        EXPECT_TRUE(prompts().shown().empty()) << escape;
    }
    picture::frmGraphics w(5);
    w.editor().setPacer(nullptr);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    for (const QString &line : {u"ink 2"_s, u"paper 5"_s}) {
        QTest::keyClicks(w.txtCommand, line);
        QTest::keyClick(w.txtCommand, Qt::Key_Return);
    }
    ASSERT_EQ(w.txtResult->toPlainText(), u"INK 2 PAPER 5 END"_s);
    // No, from Exit and from Esc: the editor stays with what was typed.
    prompts().expectMessage(u"Discard your changes?"_s, core::PromptAnswer::No);
    QTest::mouseClick(w.cmdExit, Qt::LeftButton);
    // Checking after each way out ties the question to that way. If Exit failed to ask, its queued
    // answer could otherwise be used up by Escape.
    prompts().verifyAllMet();
    EXPECT_EQ(prompts().shown().back().title, u"Graphics Editor: Location 5"_s);
    EXPECT_TRUE(w.isVisible());
    prompts().expectMessage(u"Discard your changes?"_s, core::PromptAnswer::No);
    QTest::keyClick(w.txtCommand, Qt::Key_Escape);
    prompts().verifyAllMet();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.txtResult->toPlainText(), u"INK 2 PAPER 5 END"_s);
    // Yes discards: the picture is as it was.
    prompts().expectMessage(u"Discard your changes?"_s, core::PromptAnswer::Yes);
    QTest::keyClick(w.txtCommand, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(stored(), u"END"_s);
}

// The page's table names the types that have each drawing command, as the
// adventure's commands table holds them; the window takes a command only in
// those types, typed in the command box or in the drawstring box.
TEST_F(EditorTest, EachTypeTakesOnlyItsOwnDrawingCommands)
{
    const QString table = test::pageSection(QStringLiteral(ORVIX_HELP_PAGES "/picture-editor.html"),
                                         u"<table class=\"drawing-commands\">"_s, u"</table>"_s);
    ASSERT_FALSE(table.isEmpty());
    // The pattern takes the first and third cells of a row. A dot does not match a line break, so
    // the page must keep each row on one line and its tags free of attributes, or the row is
    // passed over.
    static const QRegularExpression row(u"<tr><td>(.*?)</td><td>.*?</td><td>([^<]*)</td></tr>"_s);
    static const QRegularExpression name(u"\\b([A-Z]{3,})\\b"_s);
    QHash<QString, QStringList> typesOf;
    for (auto it = row.globalMatch(table); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString cell = m.captured(1);
        // Words in italics are removed first, so capitals inside them are not taken for command
        // names.
        cell.remove(QRegularExpression(u"<i>.*?</i>"_s));
        // One cell may name several commands, and each of them gets the same list of types.
        for (auto n = name.globalMatch(cell); n.hasNext();)
            typesOf.insert(n.next().captured(1), m.captured(2).split(u", "_s));
    }
    // If the page's layout stopped fitting the patterns, the map would be nearly empty. This stops
    // the test there with a clear cause, before the comparisons.
    ASSERT_GE(typesOf.size(), 16);
    // The page as the commands table holds it.
    for (const auto &r : core::AdventureConnection()
                             .query(u"SELECT coname, orvix, orv, brenn FROM Commands WHERE conum BETWEEN 301 AND 330 "
                                    u"AND coname NOT IN ('START', 'NEXT', 'PREV', 'DELETE', "
                                    u"'DELNEXT', 'GRID', 'CLEAR', 'DEFINK', 'DEFPAPER', 'END', 'REDRAW')"_s)
                             .rows) {
        const QString command = r.at(0).toString();
        QStringList offered;
        // Columns 1 to 3 of the query stand in the same order as the names in the list, hence i -
        // 1. Lists compare in order, so the page has to write its types as Orvix, ORV, Brenn too.
        for (int i = 1; i <= 3; ++i)
            if (r.at(i).toBool())
                offered << QStringList{u"Orvix"_s, u"ORV"_s, u"Brenn"_s}.at(i - 1);
        // A command that the page leaves out gives an empty list, which matches only if no type
        // offers it.
        EXPECT_EQ(typesOf.value(command), offered) << command.toStdString();
    }
    // The fills each type has, typed in the window.
    addPicture(5, u"END"_s);
    const QStringList typed{u"FILL"_s, u"KFILL"_s, u"SHADE 1 2"_s, u"KSHADE 85"_s, u"BSHADE 85"_s};
    for (const QString &type : {u"ORV"_s, u"Brenn"_s, u"Orvix"_s}) {
        // The type is shared state and is set before the window is built, so the window works
        // under it from the start.
        core::coreState().AdventureType = type;
        for (const QString &line : typed) {
            const QString command = line.section(u' ', 0, 0);
            const bool offered = typesOf.value(command).contains(type);
            SCOPED_TRACE((type + u' ' + line).toStdString());
            picture::frmGraphics w(5);
            w.editor().setPacer(nullptr);
            w.show();
            const QString refusal = command + u" is not a valid "_s + type + u" Graphics command"_s;
            if (!offered)
                prompts().expectMessage(refusal);
            QTest::keyClicks(w.txtCommand, line);
            QTest::keyClick(w.txtCommand, Qt::Key_Return);
            prompts().verifyAllMet();
            // After a refusal the box still holds only END, so the text starts with the command
            // just when it was offered. That text then serves as the stored form below, and a
            // refused command gets one built by hand, such as KFILL 1 1 END.
            EXPECT_EQ(w.txtResult->toPlainText().startsWith(command + u' '), offered);
            // The drawstring box takes the command by its stored form alike.
            const QString stored = offered ? w.txtResult->toPlainText()
                                           : command + (command.endsWith(u"FILL"_s) ? u" 1 1 END"_s
                                                                                    : u" 0 1 1 85 END"_s);
            // The form built above carries one shade value, while SHADE is typed with two, so the
            // drawstring box is not tried with it where it is refused.
            if (command == u"SHADE"_s && !offered) {
                w.txtCommand->clear();
                continue;
            }
            // The refusal is queued a second time because the drawstring box has to give its own
            // message for the same command.
            if (!offered)
                prompts().expectMessage(refusal);
            EXPECT_EQ(w.editor().validateDrawstring(stored), offered) << stored.toStdString();
            prompts().verifyAllMet();
            // No discard question is queued for the close below, so the accepted command has to be
            // cleared away first.
            w.editor().CommClear(true);
            w.txtCommand->clear();
            w.close();
        }
    }
}

TEST_F(EditorTest, ClosingTheWindowLeavesNoFocusHandlerBehind)
{
    addPicture(0, u"END"_s);
    const int before = FocusWatchers();
    for (int round = 0; round < 50; ++round) {
        // The window is made with new and handed to FocusWatchersWhenControlsDie at the end of the
        // round, so it does not end with the loop's scope. The count has to be back at its
        // starting value in each round, not just after the last.
        auto *w = new picture::frmGraphics(0);
        w->editor().setPacer(nullptr);
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        QTest::keyClicks(w->txtCommand, u"ink 2"_s);
        QTest::keyClick(w->txtCommand, Qt::Key_Return);
        // Moving the focus out of the command box and back gives the focus handling something to
        // do before the window closes.
        w->txtResult->setFocus();
        w->txtCommand->setFocus();
        prompts().expectMessage(u"Discard your changes?"_s, core::PromptAnswer::Yes);
        if (round % 2)
            QTest::keyClick(w->txtCommand, Qt::Key_Escape);
        else
            QTest::mouseClick(w->cmdExit, Qt::LeftButton);
        ASSERT_FALSE(w->isVisible()) << round;
        ASSERT_EQ(FocusWatchersWhenControlsDie(w), before) << round;
    }
}

TEST_F(EditorTest, EscapeDuringAFillClosesTheWindowOnceTheFillHasEnded)
{
    addPicture(5, u"END"_s);
    core::coreState().InkIndex = 4;
    picture::frmGraphics w(5);
    // The pacer sends Escape after the first span, and the closing may happen only when the FILL
    // typed below has finished.
    KeyDuringFill pacer(w, Qt::Key_Escape);
    w.editor().setPacer(&pacer);
    w.show();
    QTest::keyClicks(w.txtCommand, u"INK 2"_s);
    QTest::keyClick(w.txtCommand, Qt::Key_Return);
    QTest::keyClicks(w.txtCommand, u"FILL"_s);
    // The answer is queued before Return, because the fill, the Escape and the closing all take
    // place inside that one keyClick. The INK 2 typed earlier is what makes Escape ask.
    prompts().expectMessage(u"Discard your changes?"_s, core::PromptAnswer::Yes);
    QTest::keyClick(w.txtCommand, Qt::Key_Return);
    EXPECT_TRUE(pacer.pressed);
    EXPECT_TRUE(pacer.stillOpenAfterKey);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(core::coreState().InkIndex, 4);
    // The fill ran to its end: the whole surface is filled on the mask.
    EXPECT_EQ(w.editor().drawer().Picture2.at(255, 0), w.editor().state().lngMaskInk);
}

TEST_F(EditorTest, EnterDuringAFillIsHeldOff)
{
    addPicture(5, u"END"_s);
    picture::frmGraphics w(5);
    KeyDuringFill pacer(w, Qt::Key_Return);
    w.editor().setPacer(&pacer);
    w.show();
    QTest::keyClicks(w.txtCommand, u"FILL"_s);
    QTest::keyClick(w.txtCommand, Qt::Key_Return);
    EXPECT_TRUE(pacer.pressed);
    // A Return acted on during the fill could have run the command again. One FILL in the text
    // shows that it did not.
    EXPECT_EQ(w.txtResult->toPlainText(), u"FILL 0 0 END"_s);
    EXPECT_TRUE(w.isVisible());
}

// Keys typed while a redraw shows "Drawing..." reach the command box in
// order once it is done, wherever the focus went while the box was off: no
// letter is lost and the blank ticks no check box.
TEST_F(EditorTest, KeysTypedWhileDrawingReachTheCommandBoxAfterIt)
{
    // The stored picture has a fill so that REDRAW paints spans, which is when the pacer below can
    // send keys.
    addPicture(5, u"ABSMOVE 10 10 FILL 10 10 END"_s);
    picture::frmGraphics w(5);
    struct TypeDuringDrawing : picture::FillPacer
    {
        picture::frmGraphics *window = nullptr;
        int spans = 0;
        void spanPainted(const picture::PaintedSpan &, int) override
        {
            // The first span types the letters and the blank at a check box, where a blank would
            // normally toggle it. The second sends Return to the command box, so the held keys
            // come from two controls and must still be joined in order.
            if (++spans == 1)
                QTest::keyClicks(window->chkSaveAsRoomPic, u"ink 2"_s);
            else if (spans == 2)
                QTest::keyClick(window->txtCommand, Qt::Key_Return);
        }
    } pacer;
    pacer.window = &w;
    w.editor().setPacer(&pacer);
    w.show();
    QTest::keyClicks(w.txtCommand, u"REDRAW"_s);
    QTest::keyClick(w.txtCommand, Qt::Key_Return);
    // With fewer than two spans the Return would never have been sent, and the checks below would
    // fail for the wrong reason.
    ASSERT_GE(pacer.spans, 2) << "the redraw's fill painted no spans";
    // The held keys are handed on once the drawing is done.
    QTest::qWaitFor([&w] { return w.editor().drawstringText.contains(u"INK"_s); }, 5000);
    EXPECT_EQ(w.editor().drawstringText.toStdString(), "ABSMOVE 10 10 FILL 10 10 INK 2 END");
    EXPECT_FALSE(w.chkSaveAsRoomPic->isChecked());
    EXPECT_TRUE(w.txtCommand->text().isEmpty());
}

TEST_F(EditorTest, WindowUpdateSavesAndCloses)
{
    addPicture(5, u"END"_s);
    picture::frmGraphics w(5);
    w.editor().setPacer(nullptr);
    w.show();
    // No Enter follows this line. Update has to take the command still standing in the box, or the
    // saved drawstring would be END alone.
    QTest::keyClicks(w.txtCommand, u"INK 2"_s);
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(field(u"SELECT drawstring FROM Pictures WHERE locnum=5"_s).toString(), u"INK 2 END"_s);
}

} // namespace orvix::test

namespace orvix::test {

TEST_F(EditorTest, LeavingTheDrawstringBoxChecksIt)
{
    addPicture(5, u"END"_s);
    picture::frmGraphics w(5);
    w.editor().setPacer(nullptr);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.txtResult->setFocus();
    w.txtResult->selectAll();
    QTest::keyClicks(w.txtResult, u"plot 0 10 end"_s);
    EXPECT_EQ(w.txtResult->toPlainText(), u"PLOT 0 10 END"_s);
    // PLOT needs three numbers and only 0 and 10 are given, so END is read in the place of the
    // third and is not numeric.
    prompts().expectMessage(u"Non-numeric parameter for PLOT command"_s);
    w.txtCommand->setFocus();
    // The focus goes back through events that are still waiting at this point, so they must run
    // before the focus is read.
    QTest::qWait(20);
    EXPECT_EQ(QApplication::focusWidget(), w.txtResult);
    EXPECT_EQ(w.txtResult->toPlainText(), u"PLOT 0 10 END"_s);

    w.txtResult->selectAll();
    QTest::keyClicks(w.txtResult, u"plot 0  10 10 end"_s);
    w.txtCommand->setFocus();
    QTest::qWait(20);
    // The two blanks typed after the 0 become one when the text is accepted.
    EXPECT_EQ(w.txtResult->toPlainText(), u"PLOT 0 10 10 END"_s);
    // The five tokens are PLOT, its three numbers and END.
    EXPECT_EQ(w.editor().state().strDrawTokens.size(), 5);
    EXPECT_TRUE(statusLine(w, 3).endsWith(u"PLOT 0 10 10"_s));
    prompts().verifyAllMet();
}

} // namespace orvix::test

namespace orvix::test {

// Commands typed into the drawstring box are drawn as Enter ends each one,
// and the author goes on typing where they were; the cursor line then
// follows the cursor keys.
TEST_F(EditorTest, TheDrawstringBoxDrawsEachCommandOnEnter)
{
    addPicture(5, u"END"_s);
    picture::frmGraphics w(5);
    w.editor().setPacer(nullptr);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // This is a reference, so the checks below read the canvas as it is at that moment. The helper
    // after it turns y, counted from the bottom, into a row from the top: y 32 is row 143.
    const picture::PictureBox &display = w.editor().drawer().Picture1;
    const auto at = [&display](int x, int y) { return display.at(x, picture::PictureBox::Height - 1 - y); };
    const unsigned int paper = at(200, 100);
    const unsigned int ink = w.editor().state().InkColor;
    // If ink and paper were equal, the pixel checks below could pass with nothing drawn.
    ASSERT_NE(ink, paper);

    w.txtResult->setFocus();
    // Control and Home put the text cursor before END, so what is typed becomes a command ahead of
    // it.
    QTest::keyClick(w.txtResult, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(w.txtResult, u"plot 0 32 32"_s);
    QTest::keyClick(w.txtResult, Qt::Key_Return);
    EXPECT_EQ(w.txtResult->toPlainText(), u"PLOT 0 32 32 END"_s);
    EXPECT_EQ(at(32, 32), ink);
    EXPECT_EQ(QApplication::focusWidget(), w.txtResult);
    // The text cursor is not moved first. LINE landing between PLOT and END shows that Enter left
    // it just after the command it drew.
    QTest::keyClicks(w.txtResult, u"line 0 40 0"_s);
    QTest::keyClick(w.txtResult, Qt::Key_Enter);
    EXPECT_EQ(w.txtResult->toPlainText(), u"PLOT 0 32 32 LINE 0 40 0 END"_s);
    for (const int x : {33, 50, 72})
        EXPECT_EQ(at(x, 32), ink) << x;
    EXPECT_EQ(statusLine(w, 3), u"Next Graphics command: END"_s);
    EXPECT_EQ(statusLine(w, 1).left(18), u"X: 72   Y: 32   Lo"_s);

    // The dotted cursor line runs from the pen to the moved cursor.
    QTest::keyClick(w.txtCommand, Qt::Key_Up, Qt::ShiftModifier);
    // The cursor went up one cell, from y 32 to 40, while the pen stayed at 72,32. The line
    // between them is dotted, so 34 is marked and 35 keeps the paper.
    EXPECT_NE(at(72, 34), paper);
    EXPECT_EQ(at(72, 35), paper);

    // A faulty line is refused as leaving the box refuses it, and stays as typed.
    w.txtResult->setFocus();
    QTest::keyClick(w.txtResult, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(w.txtResult, u"plot 0 x 1"_s);
    prompts().expectMessage(u"Non-numeric parameter for PLOT command"_s);
    QTest::keyClick(w.txtResult, Qt::Key_Return);
    prompts().verifyAllMet();
    // The line was typed at the very start with no blank after it, so it runs into the old PLOT.
    // The refused Return adds neither a blank nor a line break, and the only change to the typing
    // is that its letters are in capitals.
    EXPECT_EQ(w.txtResult->toPlainText(), u"PLOT 0 x 1PLOT 0 32 32 LINE 0 40 0 END"_s.replace(u'x', u'X'));
    EXPECT_EQ(at(50, 32), ink) << "the drawing stays";
}

} // namespace orvix::test
