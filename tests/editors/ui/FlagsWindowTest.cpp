// The flag editor driven as the author drives it: what FlgMod lets change,
// the type and use checks with their exact messages, line breaks by Enter,
// and Update without a change.

#include "EntryEditorFixture.h"

#include "editors/FlagEntry.h"
#include "editors/ui/frmFlags.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::editors;

namespace {

const QString kMark = QString(QChar(core::StoredNewlineMark));
// The key of the one row the window tests work on. The statement in
// RefusalsNameTheBoxAndAnUntouchedDescriptionIsKept spells 200 as a literal, so a new value here
// must be changed there too.
constexpr int kFlag = 200;

// Each window test writes its row with setFlag, opens frmFlags on it, edits through the widgets
// and reads the result with field. Going back to the table shows what was really stored, where the
// widgets would show what was typed.
class FlagsWindow : public test::EntryEditorWindow
{
protected:
    // The default description is a QVariant holding an empty QString. A plain QVariant() carries
    // no value at all, which the Enter test passes on purpose.
    void setFlag(int mod, const QString &type, const QString &use, const QVariant &desc = QString())
    {
        // Deleting first lets a test call this repeatedly, as the loops do, without two rows
        // sharing the number.
        db().execute(u"DELETE FROM flags WHERE flgnum=?"_s, {kFlag});
        db().execute(u"INSERT INTO flags (flgnum, flgtype, flguse, flgmod, flgdesc) VALUES (?,?,?,?,?)"_s,
                     {kFlag, type, use, mod, desc});
        core::coreState().CurrentRecord = kFlag;
        // Closed after the row is written, so the window opened next does not go on with a
        // connection from before the write.
        core::CloseDatabase();
    }
    QVariant field(const QString &name)
    {
        // A column name cannot be bound as a parameter, so it is joined into the text; pass
        // literal column names here.
        return scalar(u"SELECT "_s + name + u" FROM flags WHERE flgnum=?"_s, {kFlag});
    }
    static void chooseUse(frmFlags &w, const QString &use)
    {
        w.cboFlgUse->setFocus();
        // Typing the first letters selects the entry, as the author does it.
        QTest::keyClicks(w.cboFlgUse, use);
        // A failed ASSERT returns from this helper alone; the calling test runs on and fails again
        // at its own checks.
        ASSERT_EQ(w.cboFlgUse->currentText(), use);
    }
};

TEST_F(FlagsWindow, FlgModDecidesWhatMayChange)
{
    struct Case
    {
        int mod;
        bool description;
        bool use;
    };
    // The rights do not grow with the number: 1 frees the description, 2 frees description and
    // use, and 3 locks both again as 0 does. A check such as "mod >= 1" would fail on the last
    // case.
    for (const Case &c : {Case{0, false, false}, Case{1, true, false}, Case{2, true, true}, Case{3, false, false}}) {
        setFlag(c.mod, u"User"_s, u"Counter"_s);
        frmFlags w;
        open(w);
        EXPECT_EQ(w.windowTitle(), u"Flag Descriptions Editor"_s);
        EXPECT_EQ(w.lblFlgNum->text(), QString::number(kFlag));
        EXPECT_EQ(w.txtDEscription->isEnabled(), c.description) << c.mod;
        EXPECT_EQ(w.cboFlgUse->isEnabled(), c.use) << c.mod;
        // The type stays locked in all four cases, even for FlgMod 2.
        EXPECT_FALSE(w.cboFlgType->isEnabled());
        EXPECT_EQ(w.cboFlgType->currentText(), u"User"_s);
        EXPECT_EQ(w.cboFlgUse->currentText(), u"Counter"_s);
        w.cmdExit_Click();
    }
}

TEST_F(FlagsWindow, EnterStartsANewLineAndTheDescriptionIsStoredWithTheMark)
{
    setFlag(1, u"User"_s, u"Counter"_s, QVariant());
    frmFlags w;
    open(w);
    EXPECT_TRUE(w.txtDEscription->toPlainText().isEmpty()); // a description without a value
    w.txtDEscription->setFocus();
    QTest::keyClicks(w.txtDEscription, u"Turns left"_s);
    QTest::keyClick(w.txtDEscription, Qt::Key_Return);
    // The apostrophe would end a quoted SQL literal if the text were joined into the statement, so
    // this also proves that the text arrives unchanged.
    QTest::keyClicks(w.txtDEscription, u"in the maze's &amp; cave"_s);
    EXPECT_TRUE(w.isVisible());
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(field(u"flgdesc"_s).toString(), u"Turns left"_s + kMark + u"in the maze's &amp; cave"_s);
    EXPECT_EQ(field(u"flguse"_s).toString(), u"Counter"_s);
    EXPECT_EQ(field(u"flgtype"_s).toString(), u"User"_s);

    // A second window reads the row afresh, which proves the way back: the stored mark becomes a
    // newline again.
    frmFlags again;
    open(again);
    EXPECT_EQ(again.txtDEscription->toPlainText(), u"Turns left\nin the maze's &amp; cave"_s);
}

// A description longer than its row holds is refused naming the box, and
// Update stores nothing.
TEST_F(FlagsWindow, ADescriptionTooLongIsRefusedNamingItsBox)
{
    setFlag(1, u"User"_s, u"Counter"_s, u"Kept."_s);
    frmFlags w;
    open(w);
    // "word " is 5 characters, and 52 of them make 260, five over the limit; the trailing space
    // counts.
    w.txtDEscription->setPlainText(u"word "_s.repeated(52));
    // Expectations are queued before the click, because the box is answered while the click is
    // still being handled.
    test::prompts().expectMessage(u"Description: A maximum of 255 characters is allowed.\r\nYou have 260"_s);
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    test::prompts().verifyAllMet();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(field(u"flgdesc"_s).toString(), u"Kept."_s);
}

// The letter \u0152 (whose character is the stored line-break mark) and a
// pasted control character are refused naming the box; a description an
// older program stored past its column, left alone, never stops an Update
// of the use and keeps every byte.
TEST_F(FlagsWindow, RefusalsNameTheBoxAndAnUntouchedDescriptionIsKept)
{
    const struct
    {
        QString typed, refusal;
    } cases[] = {
        {u"\u0152uvre"_s, u"Description: The letter \u0152 cannot be kept in this field"_s},
        {u"Bell\u0007"_s, u"Description: The text holds the control character 0x07"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.refusal.toStdString());
        setFlag(1, u"User"_s, u"Counter"_s, u"Kept."_s);
        frmFlags w;
        open(w);
        w.txtDEscription->setFocus();
        w.txtDEscription->selectAll();
        // Inserting over the selection replaces "Kept.", so the refused text is all the box holds.
        w.txtDEscription->insertPlainText(c.typed);
        test::prompts().expectMessage(c.refusal);
        QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
        test::prompts().verifyAllMet();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(field(u"flgdesc"_s).toString(), u"Kept."_s);
        w.cmdExit_Click();
    }
    setFlag(2, u"User"_s, u"Counter"_s);
    // Spelled into the statement, so that no write path sees the value.
    db().execute(u"UPDATE flags SET flgdesc = replace(hex(zeroblob(130)), '0', 'w') WHERE flgnum = 200"_s);
    const QString old = field(u"flgdesc"_s).toString();
    ASSERT_EQ(old.size(), 260);
    core::CloseDatabase();
    frmFlags w;
    open(w);
    // Changing the use gives Update something to store while the description box stays untouched,
    // so its length must not be checked.
    chooseUse(w, u"Flag"_s);
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    test::prompts().verifyAllMet();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(field(u"flguse"_s).toString(), u"Flag"_s);
    EXPECT_EQ(field(u"flgdesc"_s).toString(), old);
}

TEST_F(FlagsWindow, UnknownUseIsRefusedUntilAnotherIsChosen)
{
    // As the authoring window adds them: User, Unknown, FlgMod 2, no description.
    setFlag(2, u"User"_s, u"Unknown"_s);
    frmFlags w;
    open(w);
    EXPECT_EQ(w.cboFlgUse->currentText(), u"Unknown"_s);
    w.txtDEscription->setFocus();
    QTest::keyClicks(w.txtDEscription, u"Lamp lit"_s);
    test::prompts().expectMessage(u"Cannot use Unknown as a Usage"_s);
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    expectShown(QString(), u"Cannot use Unknown as a Usage"_s);
    EXPECT_TRUE(w.isVisible());
    // The refused use must hold back the whole row, including the valid description typed beside
    // it.
    EXPECT_EQ(field(u"flgdesc"_s).toString(), QString());
    chooseUse(w, u"Flag"_s);
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(field(u"flguse"_s).toString(), u"Flag"_s);
    EXPECT_EQ(field(u"flgdesc"_s).toString(), u"Lamp lit"_s);
}

TEST_F(FlagsWindow, AStoredTypeOrUseOutsideTheListsIsRefusedAfterAChange)
{
    // The lists are matched by exact case: "user" is not "User", so no entry is selected and the
    // index is -1.
    setFlag(2, u"user"_s, u"Counter"_s);
    {
        frmFlags w;
        open(w);
        EXPECT_EQ(w.cboFlgType->currentIndex(), -1);
        w.txtDEscription->setFocus();
        // One typed letter makes the row count as changed; without it Update would close the
        // window before any check.
        QTest::keyClicks(w.txtDEscription, u"x"_s);
        test::prompts().expectMessage(u"Must choose a value for Type"_s);
        QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
        expectShown(u"Error"_s, u"Must choose a value for Type"_s);
        EXPECT_TRUE(w.isVisible());
        w.cmdExit_Click();
    }
    setFlag(2, u"User"_s, u"counter"_s);
    frmFlags w;
    open(w);
    EXPECT_EQ(w.cboFlgUse->currentIndex(), -1);
    w.txtDEscription->setFocus();
    QTest::keyClicks(w.txtDEscription, u"x"_s);
    test::prompts().expectMessage(u"Must choose a Value for Use"_s);
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    expectShown(u"Error"_s, u"Must choose a Value for Use"_s);
    EXPECT_EQ(field(u"flgdesc"_s).toString(), QString());
}

TEST_F(FlagsWindow, ATagIsRefusedAndUpdateWithoutAChangeWritesNothing)
{
    setFlag(1, u"System"_s, u"Unknown"_s, u"Old"_s);
    countUpdates(u"flags"_s);
    core::CloseDatabase();
    {
        // Unchanged: no check runs (the Unknown use included) and nothing is written.
        frmFlags w;
        open(w);
        QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
        // Counting writes catches an Update that stores the same values again, which comparing the
        // fields would miss.
        EXPECT_EQ(rewrites(), 0);
    }
    // A valid use this time, so that the tag is the one thing left to refuse.
    setFlag(2, u"System"_s, u"Counter"_s, u"Old"_s);
    frmFlags w;
    open(w);
    w.txtDEscription->setFocus();
    w.txtDEscription->selectAll();
    QTest::keyClicks(w.txtDEscription, u"<ink=2>red"_s);
    test::prompts().expectMessage(u"Tags not allowed in this Description"_s);
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    // expectMessage is met by a part of the text, while this compares the whole, with the box's
    // name and the position of the word holding the tag.
    expectShown(QString(), u"Description: Word: 1 Tags not allowed in this Description"_s);
    EXPECT_EQ(field(u"flgdesc"_s).toString(), u"Old"_s);
}

TEST(FlagEntry, ChecksInOrder)
{
    EXPECT_EQ(FlagUseList().size(), 8);
    // Unknown has a valid list index and is refused by its text; a missing choice is refused by
    // the index -1.
    EXPECT_EQ(FlagUseRefusal(u"Unknown"_s, 6)->text, u"Cannot use Unknown as a Usage"_s);
    EXPECT_EQ(FlagUseRefusal(u""_s, -1)->text, u"Must choose a Value for Use"_s);
    EXPECT_FALSE(FlagUseRefusal(u"Flag"_s, 2));
    EXPECT_EQ(FlagTypeRefusal(-1)->title, u"Error"_s);
    EXPECT_FALSE(FlagTypeRefusal(0));
}

} // namespace
