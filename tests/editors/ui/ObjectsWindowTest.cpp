// The object editor driven with real clicks and key presses: an edit of
// every control stored, the checks on leaving a control and at Update, a
// new object's defaults and the Brenn form.

#include "EntryEditorFixture.h"

#include "core/TableCatalogue.h"
#include "editors/ui/MarkupPreview.h"
#include "editors/ui/frmOrvObjects.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::editors;

namespace {

class ObjectsWindow : public test::EntryEditorWindow
{
protected:
    QVariant field(int object, const QString &name)
    {
        return scalar(u"SELECT "_s + name + u" FROM Objects WHERE objnum = ?"_s, {object});
    }
    static void at(int record) { EntryEditorWindow::at(core::Slot::Objects, record); }
};

TEST_F(ObjectsWindow, AnEditOfEveryControlIsStored)
{
    at(1);
    frmOrvObjects w;
    open(w);
    EXPECT_EQ(w.windowTitle(), u"Objects Table Editor"_s);
    EXPECT_EQ(w.lblObjNum->text(), u"1"_s);
    EXPECT_EQ(w.preview()->Label2->text(), u"Converted Description"_s);
    EXPECT_TRUE(w.optInitiaLloc[0]->isChecked());
    EXPECT_EQ(w.cboInRoom->currentText(), u"2"_s);
    EXPECT_EQ(w.txtWeight->text(), u"1"_s);

    w.txtDEscription->setFocus();
    QTest::keyClick(w.txtDEscription, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(w.txtDEscription, u" Damp."_s);
    QTest::mouseClick(w.optInitiaLloc[3], Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_TRUE(w.optInitiaLloc[3]->isChecked());
    EXPECT_FALSE(w.cboInRoom->isEnabled());
    QTest::mouseClick(w.chkWearRemove, Qt::LeftButton, {}, QPoint(6, 6));
    w.cboObjWord->setFocus();
    QTest::keyClicks(w.cboObjWord, u"BOOK"_s);
    EXPECT_EQ(w.cboObjWord->currentText(), u"BOOK"_s);
    // Entering the weight box selects its text: typing replaces it.
    leaveFor(w.txtWeight);
    QTest::keyClicks(w.txtWeight, u"7"_s);
    EXPECT_EQ(w.txtWeight->text(), u"7"_s);
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    EXPECT_TRUE(w.updated());
    EXPECT_FALSE(w.isVisible());

    EXPECT_EQ(field(1, u"objdesc"_s).toString(), u"A small notebook with a pencil tucked in its spine. Damp."_s);
    EXPECT_EQ(field(1, u"objloc"_s).toInt(), 254);
    EXPECT_EQ(field(1, u"objlocdesc"_s).toString(), u"Carried."_s);
    EXPECT_EQ(field(1, u"objattr"_s).toString(), u"WR"_s);
    EXPECT_EQ(field(1, u"objweight"_s).toInt(), 7);
    EXPECT_EQ(field(1, u"objnoun"_s).toString(), u"BOOK"_s);
}

TEST_F(ObjectsWindow, ChecksRefuseOnLeavingAndAtUpdate)
{
    at(0);
    frmOrvObjects w;
    open(w);
    leaveFor(w.txtWeight);
    QTest::keyClicks(w.txtWeight, u"64"_s);
    test::prompts().expectMessage(u"Weight must be from 0 to 63"_s);
    leaveFor(w.txtDEscription);
    EXPECT_TRUE(w.txtWeight->hasFocus());
    QTest::keyClick(w.txtWeight, Qt::Key_Backspace);
    EXPECT_EQ(w.txtWeight->text(), u"6"_s);

    // Location 0 has an exit: object 0 cannot be a container.
    QTest::mouseClick(w.chkContainer, Qt::LeftButton, {}, QPoint(6, 6));
    test::prompts().expectMessage(u"This Location has exits. A container cannot have exits."_s);
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.updated());
    QTest::mouseClick(w.chkContainer, Qt::LeftButton, {}, QPoint(6, 6));
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    EXPECT_TRUE(w.updated());
    EXPECT_EQ(field(0, u"objweight"_s).toInt(), 6);
    EXPECT_EQ(field(0, u"objattrn"_s).toInt(), 2);
}

// A description longer than the row holds is refused naming the box the
// author typed it in, on leaving the box and at Update, and nothing is
// stored; one of 255 characters, line breaks counted as one, is stored.
TEST_F(ObjectsWindow, ADescriptionTooLongIsRefusedNamingItsBox)
{
    at(1);
    const QString before = field(1, u"objdesc"_s).toString();
    frmOrvObjects w;
    open(w);
    const QString tooLong = u"word "_s.repeated(50) + u"\nabcde"_s;
    w.txtDEscription->setFocus();
    w.txtDEscription->selectAll();
    QTest::keyClicks(w.txtDEscription, tooLong.left(200));
    w.txtDEscription->insertPlainText(tooLong.mid(200));
    test::prompts().expectMessage(u"Description: A maximum of 255 characters is allowed.\r\nYou have 256"_s);
    leaveFor(w.txtWeight);
    test::prompts().verifyAllMet();
    EXPECT_TRUE(w.txtDEscription->hasFocus());
    test::prompts().expectMessage(u"Description: A maximum of 255 characters is allowed.\r\nYou have 256"_s);
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    test::prompts().verifyAllMet();
    for (const auto &shown : test::prompts().shown())
        EXPECT_FALSE(shown.text.contains(u"objdesc"_s, Qt::CaseInsensitive)) << shown.text.toStdString();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.updated());
    EXPECT_EQ(field(1, u"objdesc"_s).toString(), before);
    QTest::keyClick(w.txtDEscription, Qt::Key_Backspace);
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    EXPECT_TRUE(w.updated());
    EXPECT_EQ(field(1, u"objdesc"_s).toString().size(), 255);
}

// An old object whose description an upgrade kept at 256 characters: the
// box shows it whole and, left alone (entered and left too), it is neither
// checked nor written; the weight changes and the description keeps every
// byte, its line break and its character \u0152 included.
TEST_F(ObjectsWindow, AnUntouchedLongDescriptionIsKeptWhenTheWeightChanges)
{
    // Spelled into the statement, so that no write path sees the value.
    db().execute(u"UPDATE Objects SET objdesc = replace(hex(zeroblob(126)), '0', 'w') || char(13) || 'x' || "
                 u"char(338) || ' ' WHERE objnum = 1"_s);
    const QStringList before = test::wholeRow(u"Objects"_s, u"objnum = 1"_s);
    const QString old = field(1, u"objdesc"_s).toString();
    ASSERT_EQ(old.size(), 256);
    at(1);
    frmOrvObjects w;
    open(w);
    w.txtDEscription->setFocus();
    leaveFor(w.txtWeight);
    QTest::keyClicks(w.txtWeight, u"9"_s);
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    test::prompts().verifyAllMet();
    ASSERT_TRUE(w.updated());
    EXPECT_EQ(test::wholeRow(u"Objects"_s, u"objnum = 1"_s), test::withValue(before, u"objweight"_s, u"9"_s));
}

TEST_F(ObjectsWindow, ANewObjectStartsNotCreatedAndCanBePutInARoom)
{
    at(3);
    frmOrvObjects w;
    open(w);
    EXPECT_EQ(w.lblObjNum->text(), u"3"_s);
    EXPECT_TRUE(w.optInitiaLloc[1]->isChecked());
    EXPECT_FALSE(w.cboInRoom->isEnabled());
    EXPECT_EQ(w.cboInRoom->currentIndex(), -1);
    EXPECT_EQ(w.txtWeight->text(), u"1"_s);
    EXPECT_EQ(w.cboObjWord->currentText(), u"_"_s);
    EXPECT_EQ(w.cboAdjective->currentText(), u"BIG"_s);
    QTest::mouseClick(w.optInitiaLloc[0], Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_TRUE(w.cboInRoom->isEnabled());
    // No room chosen yet.
    test::prompts().expectMessage(u"No room specified"_s);
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    EXPECT_FALSE(w.updated());
    w.cboInRoom->setFocus();
    QTest::keyClicks(w.cboInRoom, u"2"_s);
    EXPECT_EQ(w.cboInRoom->currentText(), u"2"_s);
    w.txtDEscription->setFocus();
    QTest::keyClicks(w.txtDEscription, u"A rope."_s);
    QTest::keyClick(w.txtDEscription, Qt::Key_Return); // Enter presses Update
    EXPECT_TRUE(w.updated());
    EXPECT_EQ(field(3, u"objloc"_s).toInt(), 2);
    EXPECT_EQ(field(3, u"objlocdesc"_s).toString(), u"In Room 2."_s);
    EXPECT_EQ(field(3, u"objdesc"_s).toString(), u"A rope."_s);
}

TEST_F(ObjectsWindow, AnObjectWithoutALocationOptionIsReportedAndKept)
{
    db().execute(u"UPDATE Objects SET objloc = 255 WHERE objnum = 2"_s);
    at(2);
    frmOrvObjects w;
    open(w);
    for (QRadioButton *option : w.optInitiaLloc)
        EXPECT_FALSE(option->isChecked());
    test::prompts().expectMessage(u"No Initial Location is set"_s);
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    EXPECT_TRUE(w.updated());
    EXPECT_EQ(field(2, u"objloc"_s).toInt(), 255);
    EXPECT_EQ(field(2, u"objlocdesc"_s).toString(), u"In Room 1."_s);
}

TEST_F(ObjectsWindow, BrennHidesAttributesWeightAndAdjective)
{
    create(u"Brenn"_s);
    at(0);
    frmOrvObjects w;
    open(w);
    EXPECT_FALSE(w.Frame2->isVisible());
    EXPECT_FALSE(w.cboAdjective->isVisible());
    EXPECT_FALSE(w.lblAdjective->isVisible());
    EXPECT_TRUE(w.cboObjWord->isVisible());
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    EXPECT_TRUE(w.updated());
    EXPECT_EQ(field(0, u"objweight"_s).toInt(), 0);
    EXPECT_EQ(field(0, u"objattr"_s).toString(), u"WR"_s);
}

} // namespace
