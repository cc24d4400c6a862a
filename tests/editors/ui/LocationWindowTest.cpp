// The location editor driven with real clicks and key presses: exits typed
// in lower case and added word by word, their checks on leaving the box,
// the target check, the preview's caption and the room picture.

#include "EntryEditorFixture.h"

#include "core/CoreState.h"
#include "core/Markup.h"
#include "core/TableCatalogue.h"
#include "editors/ui/MarkupPreview.h"
#include "editors/ui/frmOrvLocation.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::editors;

namespace {

const QByteArray kBmp = [] {
    // A 1x1 24-bit BMP.
    QByteArray b("BM", 2);
    auto le32 = [&b](quint32 v) {
        for (int i = 0; i < 4; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
    };
    auto le16 = [&b](quint16 v) {
        b.append(char(v & 0xFF));
        b.append(char(v >> 8));
    };
    le32(58);
    le32(0);
    le32(54);
    le32(40);
    le32(1);
    le32(1);
    le16(1);
    le16(24);
    le32(0);
    le32(4);
    le32(0);
    le32(0);
    le32(0);
    le32(0);
    b.append("\x20\x40\x60\x00", 4);
    return b;
}();

class LocationWindow : public test::EntryEditorWindow
{
protected:
    QVariant field(int location, const QString &name)
    {
        return scalar(u"SELECT "_s + name + u" FROM Locations WHERE locnum = ?"_s, {location});
    }
    static void at(int record) { EntryEditorWindow::at(core::Slot::Locations, record); }
};

TEST_F(LocationWindow, ExitsTypedAndAddedAreStoredInBothForms)
{
    at(1);
    frmOrvLocation w;
    open(w);
    EXPECT_EQ(w.windowTitle(), u"Location Table Editor"_s);
    EXPECT_EQ(w.lblLocNum->text(), u"Location #:1"_s);
    EXPECT_EQ(w.preview()->Label2->text(), u"Converted Location Description"_s);
    EXPECT_EQ(w.txtExits->toPlainText(), u"SOUTH 0"_s);

    w.txtExits->setFocus();
    QTest::keyClick(w.txtExits, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w.txtExits, u"n  2 "_s);
    EXPECT_EQ(w.txtExits->toPlainText(), u"N  2 "_s);

    // Word by word: entering the word box starts on its empty entry.
    leaveFor(w.cboExit);
    EXPECT_EQ(w.cboExit->currentIndex(), 0);
    QTest::keyClicks(w.cboExit, u"S"_s);
    EXPECT_EQ(w.cboExit->currentText(), u"S"_s);
    w.cboLoc->setFocus();
    QTest::keyClicks(w.cboLoc, u"0"_s);
    QTest::mouseClick(w.cmdAdd, Qt::LeftButton);
    QTest::qWait(30);
    // Leaving the exits box for the word box compressed them.
    EXPECT_EQ(w.txtExits->toPlainText(), u"N 2 S 0 "_s);

    w.txtExits->setFocus();
    leaveFor(w.txtShortDesc);
    EXPECT_EQ(w.txtExits->toPlainText(), u"N 2 S 0"_s);
    EXPECT_EQ(w.preview()->Label2->text(), u"Converted Location Description"_s);
    QTest::keyClick(w.txtShortDesc, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(w.txtShortDesc, u" Dusty."_s);
    leaveFor(w.txtDEscription);
    EXPECT_EQ(w.preview()->Label2->text(), u"Converted Short Description"_s);

    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    EXPECT_TRUE(w.updated());
    EXPECT_EQ(field(1, u"exits"_s).toString(), u"N 2 S 0"_s);
    EXPECT_EQ(field(1, u"numericexits"_s).toString(), u"2 2 3 0"_s);
    EXPECT_EQ(field(1, u"numexits"_s).toInt(), 4);
    EXPECT_EQ(field(1, u"locshortdesc"_s).toString(), u"The storeroom. Dusty."_s);
}

// In an adventure drawn with its own character sets, the letters typed that
// the sets draw as glyphs are named beside the preview; the letter Œ typed
// into the short description is stored as its tag, never as the line-break mark.
TEST_F(LocationWindow, LettersTheCharacterSetsDrawOtherwiseAreNamedAsTyped)
{
    core::coreState().UseCharSets = true;
    at(1);
    frmOrvLocation w;
    open(w);
    EXPECT_EQ(w.preview()->Label2->text(), u"Converted Location Description"_s);
    const int widest = w.minimumSizeHint().width();
    w.txtShortDesc->setFocus();
    QTest::keyClick(w.txtShortDesc, Qt::Key_End, Qt::ControlModifier);
    // Letters past ASCII arrive as the text of a key event, as a keyboard layout sends them.
    for (const QChar c : u" Caf\u00e9 \u0152uvre."_s)
        QTest::sendKeyEvent(QTest::Click, w.txtShortDesc, Qt::Key_unknown, QString(c), Qt::NoModifier);
    leaveFor(w.txtDEscription);
    const QString caption = w.preview()->Label2->text();
    // é (233) has no glyph in any set; Œ (140) is a block graphic of set 0.
    EXPECT_TRUE(caption.startsWith(u"Converted Short Description - The character sets draw \u00e9 as nothing, "
                                   u"\u0152 as glyph 140"_s))
        << caption.toStdString();
    // Every tag the note suggests is one the editor takes, and every glyph it names has a tag.
    QStringList suggested;
    static const QRegularExpression tag(u"(<#=|glyph )(\\d+)"_s);
    for (auto it = tag.globalMatch(caption); it.hasNext();) {
        const QString number = it.next().captured(2);
        suggested << number;
        QString message;
        EXPECT_TRUE(core::ValidateTag(u"#="_s + number, message)) << number.toStdString() << ' '
                                                                  << message.toStdString();
    }
    EXPECT_EQ(suggested, (QStringList{u"140"_s, u"0"_s, u"15"_s, u"32"_s, u"164"_s}));
    // The note wraps under the preview: the window does not grow past the screen to show it.
    EXPECT_LE(w.minimumSizeHint().width(), widest);
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    EXPECT_TRUE(w.updated());
    EXPECT_EQ(field(1, u"locshortdesc"_s).toString(), u"The storeroom. Caf\u00e9 <#=140>uvre."_s);
    core::coreState().UseCharSets = false;
}

// Enter in the target box ends the exit being built: it is added, and the
// window stays open. A bad target is refused there; Enter elsewhere is Update.
// A short description longer than its row holds is refused naming the box,
// and Update stores nothing.
TEST_F(LocationWindow, AShortDescriptionTooLongIsRefusedNamingItsBox)
{
    at(1);
    const QString before = field(1, u"locshortdesc"_s).toString();
    frmOrvLocation w;
    open(w);
    w.txtShortDesc->setPlainText(u"word "_s.repeated(52));
    test::prompts().expectMessage(u"Short Description: A maximum of 255 characters is allowed.\r\nYou have 260"_s);
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    test::prompts().verifyAllMet();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(field(1, u"locshortdesc"_s).toString(), before);
}

TEST_F(LocationWindow, EnterInTheTargetBoxAddsTheExit)
{
    at(1);
    frmOrvLocation w;
    open(w);
    leaveFor(w.cboExit);
    QTest::keyClicks(w.cboExit, u"N"_s);
    leaveFor(w.cboLoc);
    QTest::keyClicks(w.cboLoc, u"0"_s);
    QTest::keyClick(w.cboLoc, Qt::Key_Return);
    QTest::qWait(30);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.updated());
    EXPECT_EQ(w.txtExits->toPlainText().simplified(), u"SOUTH 0 N 0"_s);

    leaveFor(w.cboExit);
    QTest::keyClicks(w.cboExit, u"E"_s);
    leaveFor(w.cboLoc);
    w.cboLoc->clearEditText();
    QTest::keyClicks(w.cboLoc, u"999"_s);
    test::prompts().allowAnyMessage();
    QTest::keyClick(w.cboLoc, Qt::Key_Return);
    QTest::qWait(30);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.txtExits->toPlainText().simplified(), u"SOUTH 0 N 0"_s) << "a refused target adds nothing";
    ASSERT_FALSE(test::prompts().shown().empty());
    test::prompts().allowAnyMessage(false);

    w.cboLoc->clearEditText();
    w.txtShortDesc->setFocus();
    QTest::keyClick(w.txtShortDesc, Qt::Key_Return);
    EXPECT_TRUE(w.updated());
    EXPECT_EQ(field(1, u"numericexits"_s).toString(), u"3 0 2 0"_s);
}

// "Add to Exits" with a target that is no location says so once, adds
// nothing and keeps the author in the target box; Update stores the exits
// as they were.
TEST_F(LocationWindow, AddToExitsWithARefusedTargetAddsNothing)
{
    at(1);
    frmOrvLocation w;
    open(w);
    leaveFor(w.cboExit);
    QTest::keyClicks(w.cboExit, u"S"_s);
    leaveFor(w.cboLoc);
    QTest::keyClicks(w.cboLoc, u"300"_s);
    test::prompts().expectMessage(u"There is not a location with a number of 300"_s);
    QTest::mouseClick(w.cmdAdd, Qt::LeftButton);
    QTest::qWait(30); // a check the focus change queued would show its box now
    test::prompts().verifyAllMet();
    EXPECT_EQ(w.txtExits->toPlainText(), u"SOUTH 0"_s);
    EXPECT_TRUE(w.cboLoc->hasFocus());

    w.cboLoc->clearEditText();
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(field(1, u"exits"_s).toString(), u"SOUTH 0"_s);
}

// An exit whose word number names no word is shown by its number, and the
// window says so on opening; Update left so keeps the exits as stored.
TEST_F(LocationWindow, AnExitNamingNoWordIsShownAndSaid)
{
    db().execute(u"UPDATE Locations SET exits = '1', numericexits = '200 1', numexits = 2 WHERE locnum = 0"_s);
    at(0);
    frmOrvLocation w;
    test::prompts().expectMessage(u"Combined Exits: the exit to location 1 is word 200, and no verb"_s);
    open(w);
    test::prompts().verifyAllMet();
    EXPECT_EQ(w.txtExits->toPlainText(), u"200 1"_s);
    EXPECT_TRUE(w.txtExits->toolTip().startsWith(u"Combined Exits: the exit to location 1 is word 200"_s));
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(field(0, u"numericexits"_s).toString(), u"200 1"_s);
    EXPECT_EQ(field(0, u"exits"_s).toString(), u"1"_s);
}

TEST_F(LocationWindow, BadExitsAndTargetsAreRefusedOnLeaving)
{
    at(0);
    frmOrvLocation w;
    open(w);
    w.txtExits->setFocus();
    QTest::keyClick(w.txtExits, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(w.txtExits, u" chest 1"_s);
    test::prompts().expectMessage(u"CHEST is not identified as a movement word (value<20)"_s);
    leaveFor(w.txtShortDesc);
    EXPECT_TRUE(w.txtExits->hasFocus());
    expectShown(u"Error"_s, u"CHEST is not identified as a movement word (value<20)"_s);

    QTest::keyClick(w.txtExits, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w.txtExits, u"n 9"_s);
    test::prompts().expectMessage(u"There is not a location with a number of 9 for N"_s);
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    EXPECT_FALSE(w.updated());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.txtExits->hasFocus());
    QTest::keyClick(w.txtExits, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w.txtExits, u"n 1"_s);

    w.cboLoc->setFocus();
    QTest::keyClicks(w.cboLoc, u"x"_s);
    test::prompts().expectMessage(u"TO location must be numeric"_s);
    leaveFor(w.txtShortDesc);
    EXPECT_TRUE(w.cboLoc->hasFocus());

    // Esc leaves without a check and without writing, once the author says so.
    test::prompts().expectMessage(u"Discard your changes?"_s, core::PromptAnswer::Yes);
    QTest::keyClick(w.cboLoc, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.updated());
    EXPECT_EQ(field(0, u"exits"_s).toString(), u"NORTH 1"_s);
}

TEST_F(LocationWindow, APictureInTheFolderIsShownAndStoredByItsPath)
{
    const QString folder = core::databaseState().AdventureFolder;
    const QString picture = test::writeFile(folder + u"/pics/room.bmp"_s, kBmp);
    at(2);
    frmOrvLocation w;
    open(w);
    EXPECT_TRUE(w.Image1->pixmap().isNull());
    test::prompts().expectOpenFile(u"Load Default Picture"_s, picture);
    QTest::mouseClick(w.cmdGetPic, Qt::LeftButton);
    EXPECT_FALSE(w.Image1->pixmap().isNull());
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    EXPECT_TRUE(w.updated());
    EXPECT_EQ(field(2, u"picloc"_s).toString(), u"pics/room.bmp"_s);
    EXPECT_EQ(field(2, u"pickey"_s).toString(), u"Room2"_s);

    // Opened again, the picture shows; with its file gone it is named and kept.
    at(2);
    {
        frmOrvLocation again;
        open(again);
        EXPECT_FALSE(again.Image1->pixmap().isNull());
        QTest::mouseClick(again.cmdExit, Qt::LeftButton);
    }
    QFile::remove(picture);
    at(2);
    frmOrvLocation missing;
    open(missing);
    EXPECT_TRUE(missing.Image1->pixmap().isNull());
    EXPECT_TRUE(missing.Image1->text().contains(u"pics/room.bmp"_s));
    missing.txtDEscription->setFocus();
    QTest::keyClicks(missing.txtDEscription, u" Still here."_s);
    QTest::mouseClick(missing.cmdUpdate, Qt::LeftButton);
    EXPECT_TRUE(missing.updated());
    EXPECT_EQ(field(2, u"picloc"_s).toString(), u"pics/room.bmp"_s);
    EXPECT_EQ(field(2, u"pickey"_s).toString(), u"Room2"_s);

    // Remove Picture is the way to drop it: Update clears the row's picture.
    at(2);
    frmOrvLocation removing;
    open(removing);
    ASSERT_TRUE(removing.cmdClearPic->isEnabled());
    QTest::mouseClick(removing.cmdClearPic, Qt::LeftButton);
    EXPECT_TRUE(removing.Image1->text().isEmpty());
    EXPECT_FALSE(removing.cmdClearPic->isEnabled());
    QTest::mouseClick(removing.cmdUpdate, Qt::LeftButton);
    EXPECT_TRUE(removing.updated());
    EXPECT_EQ(field(2, u"pickey"_s).toString(), QString());
    EXPECT_EQ(field(2, u"picloc"_s).toString().trimmed(), QString());
}

} // namespace
