// The glyph editor driven as the author drives it: mouse clicks on the
// squares, commands typed into the command box, Update and Exit.

#include "CharSetFixture.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Palette.h"
#include "core/PromptService.h"
#include "core/graphics/CharacterDrawing.h"
#include "editors/ui/frmCharEditor.h"
#include "text/TextOutput.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::editors;
using core::SpectrumColor;

namespace {

QRgb rgb(int index)
{
    return core::ToQColor(SpectrumColor(index)).rgb();
}

QRgb squareRgb(const frmCharEditor &w, int i)
{
    return w.lblSquare[size_t(i)]->palette().color(QPalette::Window).rgb();
}

QString stored(int key)
{
    return core::AdventureConnection().scalar(u"SELECT charvals FROM characters WHERE charkey=?"_s, {key}).toString();
}

class CharEditorWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::CreateCharSetAdventure();
        core::AdventureConnection().execute(
            u"UPDATE characters SET charvals='24 0 0 0 0 0 0 0' WHERE charkey=1065"_s);
        // The program's own colours before the editor opens: red ink on yellow.
        text::INK(2);
        text::PAPER(6);
        core::coreState().CurrentRecord = 1065;
        core::CloseDatabase();
    }
    void TearDown() override
    {
        core::CloseDatabase();
        core::resetDatabaseState();
    }

    // Opens the window shown and active, as the modal show leaves it.
    void open(frmCharEditor &w)
    {
        ASSERT_TRUE(w.Form_Load());
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.txtCommand->setFocus();
    }
    static void type(frmCharEditor &w, const QString &text)
    {
        QTest::keyClicks(w.txtCommand, text);
        QTest::keyClick(w.txtCommand, Qt::Key_Return);
    }
    static void expectColoursOfTheProgram()
    {
        const core::CoreState &s = core::coreState();
        EXPECT_EQ(s.InkIndex, 2);
        EXPECT_EQ(s.InkColor, SpectrumColor(2));
        EXPECT_EQ(s.PaperIndex, 6);
        EXPECT_EQ(s.PaperColor, SpectrumColor(6));
    }
};

} // namespace

TEST_F(CharEditorWindow, OpensOnTheGlyphWithItsPreviewsInBlackAndWhite)
{
    frmCharEditor w;
    open(w);
    EXPECT_EQ(w.windowTitle(), u"Character Editor Set 1 Character 65"_s);
    EXPECT_EQ(core::coreState().InkIndex, 0);
    EXPECT_EQ(core::coreState().PaperIndex, 7);
    for (int c = 0; c < 8; ++c) {
        const QRgb expected = (c == 3 || c == 4) ? rgb(0) : rgb(c % 2 == 0 ? 15 : 14);
        EXPECT_EQ(squareRgb(w, c), expected) << c;
    }
    EXPECT_EQ(squareRgb(w, 8), rgb(14));
    EXPECT_EQ(squareRgb(w, 9), rgb(15));
    // 64 copies, edge to edge, from the box's top left: normal and inverse.
    const QImage &normal = w.preview(0);
    const QImage &inverse = w.preview(1);
    EXPECT_EQ(normal.size(), QSize(68, 68));
    for (int x : {3, 4, 11, 60}) {
        EXPECT_EQ(normal.pixel(x, 0), rgb(0)) << x;
        EXPECT_EQ(inverse.pixel(x, 0), rgb(7)) << x;
    }
    for (QPoint p : {QPoint(0, 0), QPoint(5, 0), QPoint(3, 1), QPoint(59, 63)}) {
        EXPECT_EQ(normal.pixel(p), rgb(7)) << p.x() << "," << p.y();
        EXPECT_EQ(inverse.pixel(p), rgb(0)) << p.x() << "," << p.y();
    }
    EXPECT_EQ(normal.pixel(66, 10), rgb(0)) << "the box's own colour beyond the glyphs";
}

TEST_F(CharEditorWindow, ClicksToggleAndTheRedrawCommandRepaintsThePreviews)
{
    frmCharEditor w;
    open(w);
    QTest::mouseClick(w.lblSquare[0], Qt::LeftButton);
    EXPECT_EQ(squareRgb(w, 0), rgb(0));
    QTest::mouseClick(w.lblSquare[1], Qt::LeftButton);
    QTest::mouseClick(w.lblSquare[1], Qt::LeftButton);
    EXPECT_EQ(squareRgb(w, 1), rgb(14)) << "its own checkerboard colour, not the paper";
    QTest::mouseClick(w.lblSquare[2], Qt::RightButton);
    EXPECT_EQ(squareRgb(w, 2), rgb(15)) << "only the left button toggles";
    EXPECT_EQ(w.preview(0).pixel(0, 0), rgb(7)) << "the previews wait for the redraw";

    type(w, u"r"_s);
    EXPECT_TRUE(w.txtCommand->text().isEmpty());
    EXPECT_EQ(w.editing().strCharVals(), u"152 0 0 0 0 0 0 0"_s);
    EXPECT_EQ(w.preview(0).pixel(0, 0), rgb(0));
    EXPECT_EQ(w.preview(1).pixel(8, 0), rgb(7));
    EXPECT_EQ(squareRgb(w, 0), rgb(0));
    EXPECT_TRUE(w.isVisible()) << "Enter in the box does not press Update";
}

TEST_F(CharEditorWindow, AnUnknownCommandKeepsTheFocusAndTheWindowOpen)
{
    frmCharEditor w;
    open(w);
    test::prompts().expectMessage(u"Invalid command X"_s);
    type(w, u"x"_s);
    EXPECT_EQ(w.txtCommand->text(), u"X"_s);
    EXPECT_TRUE(w.txtCommand->hasFocus());
    // Update checks the box too; Exit offers to leave without the command, and No stays.
    test::prompts()
        .expectMessage(u"Invalid command X: discard it and leave?"_s, core::PromptAnswer::No)
        .expectMessage(u"Invalid command X"_s);
    QTest::mouseClick(w.cmdExit, Qt::LeftButton);
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    EXPECT_TRUE(w.isVisible());
    test::prompts().verifyAllMet();
    EXPECT_EQ(test::prompts().shown().back().title, u"Error"_s);

    // Leaving the box with Tab checks it too; the focus comes back. Help
    // takes no part in the check.
    test::prompts().expectMessage(u"Invalid command X"_s);
    QTest::keyClick(w.txtCommand, Qt::Key_Tab);
    QTest::qWait(20);
    EXPECT_TRUE(w.txtCommand->hasFocus());
    test::prompts().verifyAllMet();
    w.cmdHelp->setFocus();
    QTest::qWait(20);
    EXPECT_TRUE(w.cmdHelp->hasFocus());

    // A quote mark is only ever a word that names no command.
    w.txtCommand->clear();
    test::prompts().expectMessage(u"Invalid command X'OR'1'='1"_s);
    type(w, u"x'or'1'='1"_s);
    w.txtCommand->clear();
    QTest::mouseClick(w.cmdExit, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
}

// A refused command never holds the window: Exit offers to discard it (Yes
// closes), and Esc's Yes to "Discard your changes?" closes. A character no
// command holds is refused as it is typed, and one that reached the box
// otherwise makes the whole text no command, never a shorter one.
TEST_F(CharEditorWindow, ARefusedCommandNeverHoldsTheWindow)
{
    const struct
    {
        const char *name;
        bool changed, escape;
        const char16_t *asked;
    } cases[] = {
        {"Exit", false, false, u"Invalid command X: discard it and leave?"},
        {"Exit after a click", true, false, u"Invalid command X: discard it and your changes and leave?"},
        {"Esc after a click", true, true, u"Discard your changes?"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        frmCharEditor w;
        open(w);
        if (c.changed)
            QTest::mouseClick(w.lblSquare[10], Qt::LeftButton);
        w.txtCommand->setText(u"X"_s);
        w.txtCommand->setFocus();
        test::prompts().expectMessage(QString::fromUtf16(c.asked), core::PromptAnswer::Yes);
        if (c.escape)
            QTest::keyClick(&w, Qt::Key_Escape);
        else
            QTest::mouseClick(w.cmdExit, Qt::LeftButton);
        test::prompts().verifyAllMet();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(stored(1065), u"24 0 0 0 0 0 0 0"_s);
    }

    frmCharEditor w;
    open(w);
    QTest::keyClicks(w.txtCommand, u"x"_s);
    test::prompts().expectMessage(u"The Command box takes only the letters A to Z, digits and ASCII signs: "_s
                                  u"\"\u00e9\" cannot be typed there."_s);
    QTest::sendKeyEvent(QTest::Click, w.txtCommand, Qt::Key_unknown, u"\u00e9"_s, Qt::NoModifier);
    test::prompts().verifyAllMet();
    EXPECT_EQ(w.txtCommand->text(), u"X"_s);
    // Pasted, a character makes the text no command (not C), named with its box.
    const struct
    {
        QString pasted;
        QString refusal;
    } pasted[] = {
        {u"C\u00e9"_s, u"The Command box takes only the letters A to Z, digits and ASCII signs: \"\u00e9\" cannot "
                       u"be typed there."_s},
        {u"C\nR"_s, u"Command: The text holds a line break, and this field takes one line"_s},
        {u"C\u0007"_s, u"Command: The text holds the control character 0x07"_s},
    };
    for (const auto &p : pasted) {
        w.txtCommand->setText(p.pasted);
        test::prompts().expectMessage(p.refusal);
        QTest::keyClick(w.txtCommand, Qt::Key_Return);
        test::prompts().verifyAllMet();
        EXPECT_EQ(w.txtCommand->text(), p.pasted);
        EXPECT_FALSE(w.editing().blnChanged()) << "C ran";
    }
    w.txtCommand->clear();
    QTest::mouseClick(w.cmdExit, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(CharEditorWindow, ClearThenUpdateStoresZerosAndPutsTheColoursBack)
{
    frmCharEditor w;
    open(w);
    type(w, u"c"_s);
    EXPECT_EQ(squareRgb(w, 3), rgb(7));
    EXPECT_EQ(w.preview(0).pixel(3, 0), rgb(0)) << "the previews keep the old glyph";
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(stored(1065), u"0 0 0 0 0 0 0 0"_s);
    expectColoursOfTheProgram();
}

TEST_F(CharEditorWindow, ExitAndEscapeWriteNothing)
{
    for (bool escape : {false, true}) {
        frmCharEditor w;
        open(w);
        QTest::mouseClick(w.lblSquare[10], Qt::LeftButton);
        // Esc asks before the clicked square is dropped; Exit drops it.
        if (escape) {
            test::prompts().expectMessage(u"Discard your changes?"_s, core::PromptAnswer::Yes);
            QTest::keyClick(&w, Qt::Key_Escape);
            test::prompts().verifyAllMet();
        } else
            QTest::mouseClick(w.cmdExit, Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(stored(1065), u"24 0 0 0 0 0 0 0"_s);
        expectColoursOfTheProgram();
    }
    // Update with nothing changed writes nothing either.
    core::AdventureConnection().execute(u"UPDATE characters SET charvals='24 0 0 0 0 0 0 0 ' WHERE charkey=1065"_s);
    frmCharEditor w;
    open(w);
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(stored(1065), u"24 0 0 0 0 0 0 0 "_s);
    expectColoursOfTheProgram();
}

// The page says what Exit and Esc do, and they do it: Esc asks only when a
// square was changed, and No keeps the editor with the change.
TEST_F(CharEditorWindow, TheHelpSaysWhatExitAndEscDo)
{
    QFile file(QStringLiteral(ORVIX_HELP_PAGES "/glyph-editor.html"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(file.readAll()).simplified();
    for (const QString &said :
         {u"<b>Exit</b> leaves it as it was."_s,
          u"Esc (or the window's close button) leaves it as it was too, but when squares were changed it first "
          u"asks \"Discard your changes?\": No keeps the editor open with the changes."_s})
        EXPECT_TRUE(page.contains(said)) << said.toStdString();
    EXPECT_FALSE(page.contains(u"<b>Exit</b> (or Esc) leaves it as it was"_s));
    {
        frmCharEditor w;
        open(w);
        QTest::keyClick(&w, Qt::Key_Escape); // nothing changed: nothing asked
        EXPECT_FALSE(w.isVisible());
    }
    frmCharEditor w;
    open(w);
    QTest::mouseClick(w.lblSquare[10], Qt::LeftButton);
    test::prompts().expectMessage(u"Discard your changes?"_s, core::PromptAnswer::No);
    QTest::keyClick(&w, Qt::Key_Escape);
    test::prompts().verifyAllMet();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.editing().blnChanged());
    QTest::mouseClick(w.cmdExit, Qt::LeftButton); // Exit asks nothing
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(stored(1065), u"24 0 0 0 0 0 0 0"_s);
}

TEST_F(CharEditorWindow, ADamagedGlyphIsShownAndSaid)
{
    core::AdventureConnection().execute(u"UPDATE characters SET charvals='24 36' WHERE charkey=1065"_s);
    frmCharEditor w;
    test::prompts().expectMessage(u"is not eight values from 0 to 255"_s);
    open(w);
    EXPECT_EQ(w.editing().strCharVals(), u"24 36 0 0 0 0 0 0"_s);
    core::coreState().CurrentRecord = 4065;
    frmCharEditor missing;
    test::prompts().expectMessage(u"There is no character with the key 4065"_s);
    EXPECT_FALSE(missing.Form_Load());
}
