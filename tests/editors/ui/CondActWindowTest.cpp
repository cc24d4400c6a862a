// The process-entry editor driven as the author drives it: typing into the
// lists and the text, Tab, clicks on Add and Update, Esc; then what the
// database holds, and a line played on each adventure type after an edit.

#include "EntryEditorFixture.h"

#include "support/PlayHarness.h"
#include "editors/ui/frmOrvCondAct.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::editors;

namespace {

class CondActWindow : public test::EntryEditorWindow
{
protected:
    void SetUp() override
    {
        text::resetOutputState();
        create(u"ORV"_s);
    }
    // Opens entry `record` of table `esNum` as the authoring window does.
    void at(int record, int esNum)
    {
        core::coreState().CurrentRecord = record;
        core::coreState().CurrentESNum = esNum;
        core::CloseDatabase();
    }
    int nextEntry() { return scalar(u"SELECT max(canum) + 1 FROM processtables"_s).toInt(); }
    int entryOf(const QString &verb, int table = 0)
    {
        return scalar(u"SELECT canum FROM processtables WHERE w1=? AND estype=? ORDER BY canum LIMIT 1"_s,
                      {verb, table})
            .toInt();
    }
    QVariant field(int canum, const QString &name)
    {
        return scalar(u"SELECT "_s + name + u" FROM processtables WHERE canum=?"_s, {canum});
    }
    // Types into an editable list and leaves it with Tab; the check then runs.
    static void typeAndTab(QComboBox *box, const QString &text)
    {
        box->setFocus();
        box->lineEdit()->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
        QTest::qWait(10);
    }
    static void retype(QPlainTextEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
};

TEST_F(CondActWindow, AnEditBuiltFromTheListsWritesOnlyTheCondactFields)
{
    const int help = entryOf(u"HELP"_s);
    // Words the editor would never write show whether it wrote them.
    db().execute(u"UPDATE processtables SET w2='ZZZZ', w2num=77 WHERE canum=?"_s, {help});
    at(help, 0);
    ProcessEntryContext context{nextEntry(), false, 0};
    const int next = context.NextCaNum;
    frmOrvCondAct w(context);
    open(w);
    EXPECT_EQ(w.windowTitle(), u"Process Table Editor"_s);
    EXPECT_EQ(w.lblRecKey->text(), u"Record Key: "_s + QString::number(help));
    EXPECT_EQ(w.txtAllCAs->toPlainText(), u"MESSAGE 0 DONE"_s);
    EXPECT_EQ(w.cboWord1->currentText(), u"HELP"_s);
    EXPECT_FALSE(w.cboWord1->isEnabled());
    EXPECT_FALSE(w.cboWord2->isEnabled());
    EXPECT_FALSE(w.txtType->isEnabled());
    EXPECT_EQ(w.cboCA->itemText(0), QString());

    typeAndTab(w.cboCA, u"PLACE"_s);
    EXPECT_EQ(w.lblParam1->text(), u"Object"_s);
    EXPECT_EQ(w.lblParam2->text(), u"Location"_s);
    EXPECT_EQ(w.cboParam1->count(), 3);
    EXPECT_EQ(w.cboParam2->itemText(w.cboParam2->count() - 1), u"WORN"_s);
    typeAndTab(w.cboParam1, u"1"_s);
    typeAndTab(w.cboParam2, u"CARRIED"_s);
    QTest::mouseClick(w.cmdAdd, Qt::LeftButton);
    QTest::qWait(10);
    EXPECT_EQ(w.txtAllCAs->toPlainText(), u"MESSAGE 0 DONE PLACE 1 CARRIED "_s);
    EXPECT_EQ(w.cboCA->currentText(), QString());
    EXPECT_EQ(w.lblParam1->text(), u"Param1"_s);
    // A condact without parameters: Tab leads on to Add, Space presses it.
    typeAndTab(w.cboCA, u"DONE"_s);
    EXPECT_TRUE(w.cmdAdd->hasFocus());
    QTest::keyClick(w.cmdAdd, Qt::Key_Space);
    EXPECT_EQ(w.txtAllCAs->toPlainText(), u"MESSAGE 0 DONE PLACE 1 254 DONE "_s);
    EXPECT_TRUE(test::prompts().shown().empty());

    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.updated());
    EXPECT_EQ(field(help, u"condacts"_s).toString(), u"MESSAGE 0 DONE PLACE 1 254 DONE"_s);
    EXPECT_EQ(field(help, u"numericcondacts"_s).toString(), u"250 0 265 208 1 254 265"_s);
    EXPECT_EQ(field(help, u"numcas"_s).toInt(), 7);
    EXPECT_EQ(field(help, u"w1"_s).toString(), u"HELP"_s);
    EXPECT_EQ(field(help, u"w2"_s).toString(), u"ZZZZ"_s);
    EXPECT_EQ(field(help, u"w2num"_s).toInt(), 77);
    EXPECT_EQ(context.NextCaNum, next);
}

TEST_F(CondActWindow, ANewTableIsConfirmedAndGetsItsDescription)
{
    for (int table : {5, 6})
        db().execute(u"INSERT INTO processtables (canum, estype, w1, w2, w1num, w2num, numcas, condacts, "
                     "numericcondacts) VALUES (?, ?, '_', '_', 255, 255, 1, 'DONE', '265')"_s,
                     {nextEntry(), table});
    db().execute(u"INSERT INTO procdesc (pmsgnum, pmsgmsg) VALUES (5, 'Five')"_s);
    const int n = nextEntry();
    at(n, 5);
    ProcessEntryContext context{n, false, 0};
    frmOrvCondAct w(context);
    open(w);
    ASSERT_TRUE(w.txtType->isEnabled());
    EXPECT_EQ(w.txtType->text(), u"5"_s);
    EXPECT_EQ(w.cboWord1->currentText(), u"*"_s);

    // Letters never reach the number box; the editing keys do.
    w.txtType->setFocus();
    w.txtType->selectAll();
    QTest::keyClicks(w.txtType, u"x8"_s);
    EXPECT_EQ(w.txtType->text(), u"8"_s);
    test::prompts().expectMessage(u"The new Process Table number must be 7"_s);
    QTest::keyClick(w.txtType, Qt::Key_Tab);
    QTest::qWait(10);
    test::prompts().verifyAllMet();
    EXPECT_TRUE(w.txtType->hasFocus());
    QTest::keyClick(w.txtType, Qt::Key_Backspace);
    QTest::keyClicks(w.txtType, u"7"_s);
    test::prompts().expectMessage(u"Confirm Creation of Process table 7"_s, core::PromptAnswer::Yes);
    QTest::keyClick(w.txtType, Qt::Key_Tab);
    QTest::qWait(10);
    test::prompts().verifyAllMet();
    EXPECT_EQ(test::prompts().shown().back().title, u"Confirm"_s);

    test::prompts().expectMessage(u"Cannot have a record with no Condition/Actions"_s);
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    test::prompts().verifyAllMet();
    EXPECT_TRUE(w.isVisible());

    // Typed letters become capitals; the confirmed table is not asked again.
    retype(w.txtAllCAs, u"message  1 done"_s);
    EXPECT_EQ(w.txtAllCAs->toPlainText(), u"MESSAGE  1 DONE"_s);
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(field(n, u"estype"_s).toInt(), 7);
    EXPECT_EQ(field(n, u"w1"_s).toString(), u"*"_s);
    EXPECT_EQ(field(n, u"w1num"_s).toInt(), 1);
    EXPECT_EQ(field(n, u"condacts"_s).toString(), u"MESSAGE 1 DONE"_s);
    EXPECT_EQ(field(n, u"numericcondacts"_s).toString(), u"250 1 265"_s);
    EXPECT_EQ(field(n, u"numcas"_s).toInt(), 3);
    EXPECT_EQ(scalar(u"SELECT pmsgmsg FROM procdesc WHERE pmsgnum=7"_s).toString(), u" "_s);
    EXPECT_EQ(context.NextCaNum, n + 1);
}

TEST_F(CondActWindow, ANewEntryNeedsAVerbAndANounFromTheLists)
{
    const int n = nextEntry();
    const int before = scalar(u"SELECT count(*) FROM processtables"_s).toInt();
    at(n, 2);
    ProcessEntryContext context{n, false, 0};
    frmOrvCondAct w(context);
    open(w);
    // Entries of the engine's tables stay there.
    EXPECT_FALSE(w.txtType->isEnabled());
    w.cboWord1->setFocus();
    w.cboWord1->lineEdit()->selectAll();
    QTest::keyClicks(w.cboWord1, u"NOSUCH"_s);
    retype(w.txtAllCAs, u"DONE"_s);
    test::prompts().expectMessage(u"Choose the Verb and the Noun"_s);
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    test::prompts().verifyAllMet();
    EXPECT_TRUE(w.isVisible());
    // A bad condact text is refused on Update as well.
    w.cboWord1->setCurrentIndex(w.cboWord1->findText(u"GET"_s));
    retype(w.txtAllCAs, u"PLACE 1"_s);
    test::prompts().expectMessage(u"No parameter where there should be one"_s);
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    test::prompts().verifyAllMet();
    // Esc drops the new entry, once the author says so.
    test::prompts().expectMessage(u"Discard your changes?"_s, core::PromptAnswer::Yes);
    QTest::keyClick(w.txtAllCAs, Qt::Key_Escape);
    QTest::qWait(10);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(scalar(u"SELECT count(*) FROM processtables"_s).toInt(), before);
    EXPECT_EQ(context.NextCaNum, n);
}

TEST_F(CondActWindow, AddBeforeShowsTheFollowingEntrysWordsDisabled)
{
    const int get = entryOf(u"EXAMI"_s);
    const int n = nextEntry();
    at(n, 0);
    ProcessEntryContext context{n, true, get};
    frmOrvCondAct w(context);
    open(w);
    EXPECT_EQ(w.cboWord1->currentText(), u"EXAMI"_s);
    EXPECT_EQ(w.cboWord2->currentText(), u"CHEST"_s);
    EXPECT_FALSE(w.cboWord1->isEnabled());
    EXPECT_FALSE(w.cboWord2->isEnabled());
    retype(w.txtAllCAs, u"MESSAGE 7 DONE"_s);
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(field(n, u"w1"_s).toString(), u"EXAMI"_s);
    EXPECT_EQ(field(n, u"w2"_s).toString(), u"CHEST"_s);
    EXPECT_EQ(field(n, u"w2num"_s).toInt(), field(get, u"w2num"_s).toInt());
}

TEST_F(CondActWindow, InkShowsTheSwatchesAndRefusalsKeepTheFocus)
{
    at(entryOf(u"HELP"_s), 0);
    ProcessEntryContext context{nextEntry(), false, 0};
    frmOrvCondAct w(context);
    open(w);
    for (QLabel *swatch : w.Label7)
        EXPECT_FALSE(swatch->isVisible());
    typeAndTab(w.cboCA, u"INK"_s);
    EXPECT_EQ(w.lblParam1->text(), u"Value"_s);
    EXPECT_EQ(w.cboParam1->count(), 16);
    EXPECT_FALSE(w.cboParam2->isEnabled());
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(w.Label7[size_t(i)]->isVisible());
        EXPECT_EQ(w.Label7[size_t(i)]->text(), QString::number(i));
    }
    test::prompts().expectMessage(u"Condition/Action 3, INK 16: Invalid Value for that Condition/Action"_s);
    typeAndTab(w.cboParam1, u"16"_s);
    test::prompts().verifyAllMet();
    EXPECT_TRUE(w.cboParam1->hasFocus());
    typeAndTab(w.cboParam1, u"15"_s);
    // Back in the condact box the labels read as at first.
    w.cboCA->setFocus();
    QTest::qWait(10);
    EXPECT_EQ(w.lblParam1->text(), u"Param1"_s);
    test::prompts().expectMessage(u"Invalid Condition/Action"_s);
    typeAndTab(w.cboCA, u"NOSUCH"_s);
    test::prompts().verifyAllMet();
    EXPECT_TRUE(w.cboCA->hasFocus());
    EXPECT_EQ(test::prompts().shown().back().title, u"Error"_s);
    // A condact still standing in its box holds Update back.
    typeAndTab(w.cboCA, u"PAPER"_s);
    test::prompts().expectMessage(u"No parameters for a Condition/Action which must have parameter"_s);
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    test::prompts().verifyAllMet();
    EXPECT_TRUE(w.isVisible());
}

// A refusal names the condact and its place; Add refuses what Update would.
TEST_F(CondActWindow, RefusalsNameTheCondactAndAddRefusesWhatUpdateWould)
{
    const int help = entryOf(u"HELP"_s);
    const QString before = field(help, u"condacts"_s).toString();
    at(help, 0);
    ProcessEntryContext context{nextEntry(), false, 0};
    frmOrvCondAct w(context);
    open(w);
    retype(w.txtAllCAs, u"PRESENT 0 ZERO 1 AT 256 DONE"_s);
    test::prompts().expectMessage(u"Condition/Action 3, AT 256: Invalid number for parameter 1"_s);
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    test::prompts().verifyAllMet();
    EXPECT_TRUE(w.isVisible());

    retype(w.txtAllCAs, u"DONE"_s);
    // A number typed into its list and never left: Add checks it all the same.
    typeAndTab(w.cboCA, u"MESSAGE"_s);
    w.cboParam1->setFocus();
    QTest::keyClicks(w.cboParam1, u"300"_s);
    test::prompts().expectMessage(u"Condition/Action 2, MESSAGE 300: Invalid number for parameter 1"_s);
    QTest::mouseClick(w.cmdAdd, Qt::LeftButton);
    test::prompts().verifyAllMet();
    EXPECT_EQ(w.txtAllCAs->toPlainText(), u"DONE"_s);
    EXPECT_EQ(w.cboCA->currentText(), u"MESSAGE"_s) << "the refused condact stays to be mended";
    // A parameter left out is refused at Add as well.
    w.cboParam1->setEditText(QString());
    test::prompts().expectMessage(u"Condition/Action 2, MESSAGE: No parameter"_s);
    QTest::mouseClick(w.cmdAdd, Qt::LeftButton);
    test::prompts().verifyAllMet();
    EXPECT_EQ(w.txtAllCAs->toPlainText(), u"DONE"_s);

    w.cboParam1->setEditText(u"1"_s);
    QTest::mouseClick(w.cmdAdd, Qt::LeftButton);
    EXPECT_EQ(w.txtAllCAs->toPlainText(), u"DONE MESSAGE 1 "_s);

    // Update, Add and leaving the list name the same refusal alike, at the
    // place the condact takes.
    const QString isat = u"Condition/Action 3, ISAT 0 300: Invalid number for parameter 2"_s;
    retype(w.txtAllCAs, u"DONE MESSAGE 1 ISAT 0 300"_s);
    test::prompts().expectMessage(isat);
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    test::prompts().verifyAllMet();
    retype(w.txtAllCAs, u"DONE MESSAGE 1"_s);
    typeAndTab(w.cboCA, u"ISAT"_s);
    typeAndTab(w.cboParam1, u"0"_s);
    w.cboParam2->setFocus();
    QTest::keyClicks(w.cboParam2, u"300"_s);
    test::prompts().expectMessage(isat);
    QTest::mouseClick(w.cmdAdd, Qt::LeftButton);
    test::prompts().verifyAllMet();
    test::prompts().expectMessage(isat);
    typeAndTab(w.cboParam2, u"300"_s);
    test::prompts().verifyAllMet();
    EXPECT_EQ(w.txtAllCAs->toPlainText(), u"DONE MESSAGE 1"_s);
    test::prompts().expectMessage(u"Discard your changes?"_s, core::PromptAnswer::Yes);
    QTest::keyClick(w.txtAllCAs, Qt::Key_Escape);
    test::prompts().verifyAllMet();
    EXPECT_EQ(field(help, u"condacts"_s).toString(), before);
}

// A BEL (or another control character) pasted into the text or into a list
// is refused naming its box, never dropped as a blank; the entry stays as
// stored. An Update with the text left as read writes nothing.
TEST_F(CondActWindow, APastedControlCharacterIsRefusedNamingItsBox)
{
    const int help = entryOf(u"HELP"_s);
    const QStringList before = test::wholeRow(u"processtables"_s, u"canum = "_s + QString::number(help));
    at(help, 0);
    ProcessEntryContext context{nextEntry(), false, 0};
    frmOrvCondAct w(context);
    open(w);
    const QString text = w.txtAllCAs->toPlainText();
    w.txtAllCAs->setFocus();
    w.txtAllCAs->moveCursor(QTextCursor::End);
    w.txtAllCAs->insertPlainText(u"\u0007"_s);
    const QString refusal = u"The text holds the control character 0x07"_s;
    test::prompts().expectMessage(u"Combined Condition/Actions: "_s + refusal);
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    test::prompts().verifyAllMet();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.txtAllCAs->toPlainText(), text + u"\u0007"_s);

    retype(w.txtAllCAs, text);
    typeAndTab(w.cboCA, u"MESSAGE"_s);
    ASSERT_EQ(w.lblParam1->text(), u"Message"_s);
    w.cboParam1->setFocus();
    w.cboParam1->lineEdit()->insert(u"1\u0007"_s);
    test::prompts().expectMessage(u"Message: "_s + refusal);
    QTest::mouseClick(w.cmdAdd, Qt::LeftButton);
    test::prompts().verifyAllMet();
    EXPECT_EQ(w.txtAllCAs->toPlainText(), text);
    w.cboCA->setEditText(QString());
    w.cboParam1->setEditText(QString());
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(test::wholeRow(u"processtables"_s, u"canum = "_s + QString::number(help)), before);
}

// Past the tables only the four places (252-255) stand for something: a
// location or object number past the last, or a system message past the
// last, is refused by Update and by Add, naming the condact and its place.
TEST_F(CondActWindow, NumbersPastTheTablesAreRefusedByUpdateAndAdd)
{
    for (const QString &type : {u"ORV"_s, u"Orvix"_s}) {
        SCOPED_TRACE(type.toStdString());
        if (type != u"ORV"_s)
            create(type);
        const int help = entryOf(u"HELP"_s);
        const QString before = field(help, u"condacts"_s).toString();
        const QString locationPast = QString::number(scalar(u"SELECT max(locnum) + 1 FROM locations"_s).toInt());
        const QString systemPast = QString::number(scalar(u"SELECT max(smsgnum) + 1 FROM systemmessages"_s).toInt());
        at(help, 0);
        ProcessEntryContext context{nextEntry(), false, 0};
        frmOrvCondAct w(context);
        open(w);
        const struct
        {
            QString text, refusal;
        } updates[] = {
            {u"PRESENT 0 MES 0 PLACE 0 300 DONE"_s, u"Condition/Action 3, PLACE 0 300: Invalid number for parameter 2"_s},
            {u"ISAT 0 256"_s, u"Condition/Action 1, ISAT 0 256: Invalid number for parameter 2"_s},
            {u"ISNOTAT 0 "_s + locationPast, u"Condition/Action 1, ISNOTAT 0 "_s + locationPast
                                                  + u": Invalid number for parameter 2"_s},
            {u"DOALL 32767"_s, u"Condition/Action 1, DOALL 32767: Invalid number for parameter 1"_s},
            {u"MESSAGE 0 SYSMESS 400 DONE"_s, u"Condition/Action 2, SYSMESS 400: Invalid number for parameter 1"_s},
            {u"SYSMESS "_s + systemPast, u"Condition/Action 1, SYSMESS "_s + systemPast
                                             + u": Invalid number for parameter 1"_s},
            {u"PROMPT 999"_s, u"Condition/Action 1, PROMPT 999: Invalid number for parameter 1"_s},
        };
        for (const auto &u : updates) {
            retype(w.txtAllCAs, u.text);
            test::prompts().expectMessage(u.refusal);
            QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
            test::prompts().verifyAllMet();
            EXPECT_TRUE(w.isVisible()) << u.text.toStdString();
        }
        // Add refuses the same numbers (typed, never left); the places themselves pass.
        const QString condact = type == u"ORV"_s ? u"PUTO"_s : u"LISTAT"_s;
        const QString number = type == u"ORV"_s ? u"300"_s : u"256"_s;
        retype(w.txtAllCAs, u"DONE"_s);
        typeAndTab(w.cboCA, condact);
        w.cboParam1->setFocus();
        w.cboParam1->lineEdit()->selectAll();
        QTest::keyClicks(w.cboParam1, number);
        test::prompts().expectMessage(u"Condition/Action 2, "_s + condact + u' ' + number
                                      + u": Invalid number for parameter 1"_s);
        QTest::mouseClick(w.cmdAdd, Qt::LeftButton);
        test::prompts().verifyAllMet();
        EXPECT_EQ(w.txtAllCAs->toPlainText(), u"DONE"_s);
        w.cboParam1->setEditText(u"255"_s);
        QTest::mouseClick(w.cmdAdd, Qt::LeftButton);
        EXPECT_EQ(w.txtAllCAs->toPlainText(), u"DONE "_s + condact + u" 255 "_s);
        test::prompts().expectMessage(u"Discard your changes?"_s, core::PromptAnswer::Yes);
        QTest::keyClick(w.txtAllCAs, Qt::Key_Escape);
        test::prompts().verifyAllMet();
        EXPECT_EQ(field(help, u"condacts"_s).toString(), before);
    }
}

// An entry of each adventure type edited in the window, then played.
TEST_F(CondActWindow, AnEditedEntryPlaysAsEditedOnEveryType)
{
    for (const QString &type : {u"ORV"_s, u"Brenn"_s, u"Orvix"_s}) {
        SCOPED_TRACE(type.toStdString());
        // The ORV adventure is there already.
        if (type != u"ORV"_s)
            create(type);
        const QString path = core::databaseState().DatabasePath;
        const int help = entryOf(u"HELP"_s);
        const QString expected = scalar(u"SELECT msgmsg FROM messages WHERE msgnum=1"_s).toString();
        const QString before = scalar(u"SELECT msgmsg FROM messages WHERE msgnum=0"_s).toString();
        ASSERT_FALSE(expected.isEmpty());
        at(help, 0);
        ProcessEntryContext context{nextEntry(), false, 0};
        {
            frmOrvCondAct w(context);
            open(w);
            retype(w.txtAllCAs, u"message 1 done"_s);
            QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
            ASSERT_TRUE(w.updated());
        }
        core::CloseDatabase();
        test::PlayHarness harness;
        QString error;
        ASSERT_TRUE(harness.startFile(path, &error)) << error.toStdString();
        harness.output();
        const QString shown = harness.type(u"HELP"_s).simplified();
        const QString firstWords = expected.section(u' ', 0, 2);
        EXPECT_TRUE(shown.contains(firstWords)) << shown.toStdString();
        EXPECT_FALSE(shown.contains(before.section(u' ', 0, 4))) << shown.toStdString();
        core::CloseDatabase();
    }
}

} // namespace
