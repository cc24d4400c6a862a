// The entry-editor frame through the message editor, driven with real key
// presses and clicks: adding, editing, the changed mark, the mark-up check
// on leaving the text and at Update, Esc, Enter and Ctrl+Enter.

#include "EntryEditorFixture.h"
#include "WindowChecks.h"

#include "core/HelpContexts.h"
#include "core/TableCatalogue.h"
#include "core/gui/HelpWindow.h"
#include "editors/ui/MarkupPreview.h"
#include "editors/ui/frmBothMessages.h"
#include "engine/ui/RichTextScreen.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::editors;

namespace {

// Drives the message editor window against a test database and compares what the window shows with
// what the tables then hold. A test picks the table and record with at(), builds the window, opens
// it, types or clicks, and reads the row back through SQL. Record and slot are set before the
// window is constructed, so at() is called again for a second window. Expected prompts are queued
// with expectMessage() before the action that raises them. The prompt list and the core state are
// shared by the program, not owned by a window.
const QString kMark = QString(QChar(core::StoredNewlineMark));

// Adds the queries for the messages table to the shared fixture. The number from nextMessage() has
// no row yet, so opening the editor on it starts an add, while a number already in the table
// starts an edit.
class MessagesWindow : public test::EntryEditorWindow
{
protected:
    int nextMessage() { return scalar(u"SELECT max(msgnum) + 1 FROM messages"_s).toInt(); }
    QVariant message(int n) { return scalar(u"SELECT msgmsg FROM messages WHERE msgnum=?"_s, {n}); }
    int messageCount() { return scalar(u"SELECT count(*) FROM messages"_s).toInt(); }
    // Types `text` at the end of the message, as the author would.
    static void typeAtEnd(frmBothMessages &w, const QString &text)
    {
        // The key presses need the focus, and Ctrl+End puts the caret after the last character, so
        // the typing extends the stored text wherever the caret stood on opening.
        w.txtDEscription->setFocus();
        QTest::keyClick(w.txtDEscription, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(w.txtDEscription, text);
    }
};

// A message of two lines is one row: the line break is held as kMark in the stored text and turned
// back into a newline for both the box and the preview. Ctrl+Enter only breaks the line, so the
// window must still be visible before the plain Enter.
TEST_F(MessagesWindow, AddTwoLinesStoresTheMarkAndShowsThemAgain)
{
    const int n = nextMessage();
    const int before = messageCount();
    at(core::Slot::Messages, n);
    {
        // The inner scope destroys the first editor before the second opens on the same number, so
        // what the second shows can come only from the database.
        frmBothMessages w;
        open(w);
        EXPECT_EQ(w.windowTitle(), u"Messages Editor"_s);
        EXPECT_EQ(w.Label1->text(), u"Message #:"_s);
        EXPECT_EQ(w.lblMsgNo->text(), QString::number(n));
        EXPECT_EQ(w.Label5->text(), u"Use CTRL/Enter for Line Feed"_s);
        ASSERT_NE(w.preview(), nullptr);
        EXPECT_EQ(w.preview()->Label2->text(), u"Converted Message"_s);
        EXPECT_TRUE(w.txtDEscription->toPlainText().isEmpty());
        w.txtDEscription->setFocus();
        QTest::keyClicks(w.txtDEscription, u"You can't go"_s);
        QTest::keyClick(w.txtDEscription, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(w.txtDEscription, u"that way."_s);
        EXPECT_TRUE(w.isVisible());
        // Enter presses Update.
        QTest::keyClick(w.txtDEscription, Qt::Key_Return);
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(w.updated());
    }
    EXPECT_EQ(messageCount(), before + 1);
    EXPECT_EQ(message(n).toString(), u"You can't go"_s + kMark + u"that way."_s);

    at(core::Slot::Messages, n);
    frmBothMessages again;
    open(again);
    EXPECT_EQ(again.txtDEscription->toPlainText(), u"You can't go\nthat way."_s);
    EXPECT_EQ(again.preview()->shownText(), u"You can't go\nthat way."_s);
}

// An untouched new entry must leave no blank row, whichever button closes it. The first pass
// clicks Exit and the second Update; both can use the same n, as neither adds a row.
TEST_F(MessagesWindow, AddThenExitOrUpdateWithoutTypingAddsNoRow)
{
    const int n = nextMessage();
    const int before = messageCount();
    for (const bool update : {false, true}) {
        at(core::Slot::Messages, n);
        frmBothMessages w;
        open(w);
        QTest::mouseClick(update ? w.cmdUpdate : w.cmdExit, Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
        EXPECT_FALSE(w.updated());
        EXPECT_EQ(messageCount(), before);
    }
}

// A gap makes the row count equal the last number. With messages 0 to 5, last is 5, and deleting 4
// leaves five rows. Code that took the count for the next free number would treat message 5 as
// new, so the existing row has to be found by its number.
TEST_F(MessagesWindow, EditWithoutChangeDoesNotRewriteEvenWithAGap)
{
    // Messages 0..k with one missing: the last is numbered as the count.
    const int last = nextMessage() - 1;
    db().execute(u"DELETE FROM messages WHERE msgnum=?"_s, {last - 1});
    db().execute(u"UPDATE messages SET msgmsg=? WHERE msgnum=?"_s, {u"Line one"_s + kMark + u"two"_s, last});
    // Holds only if the numbering started at 0 and had no other gap; otherwise the case under test
    // would not arise.
    ASSERT_EQ(messageCount(), last);
    // Started after the test's own UPDATE, so that the zero expected below concerns the editor
    // alone.
    countUpdates(u"messages"_s);
    at(core::Slot::Messages, last);
    frmBothMessages w;
    open(w);
    EXPECT_EQ(w.txtDEscription->toPlainText(), u"Line one\ntwo"_s);
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(rewrites(), 0);
    EXPECT_EQ(message(last).toString(), u"Line one"_s + kMark + u"two"_s);
}

// Emptying an existing message is a change and is written, unlike a new message left blank, which
// adds no row.
TEST_F(MessagesWindow, DeletingTheWholeTextStoresItEmpty)
{
    at(core::Slot::Messages, 0);
    frmBothMessages w;
    open(w);
    w.txtDEscription->setFocus();
    w.txtDEscription->selectAll();
    QTest::keyClick(w.txtDEscription, Qt::Key_Delete);
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    EXPECT_TRUE(w.updated());
    EXPECT_EQ(message(0).toString(), QString());
}

TEST_F(MessagesWindow, ProcessDescriptionsRefuseTagsAndShowNoPreview)
{
    const int n = scalar(u"SELECT max(pmsgnum) + 1 FROM procdesc"_s).toInt();
    at(core::Slot::ProcDesc, n);
    frmBothMessages w;
    open(w);
    EXPECT_EQ(w.windowTitle(), u"Process Table Descriptions Editor"_s);
    EXPECT_EQ(w.Label1->text(), u"Process Table #:"_s);
    EXPECT_EQ(w.preview(), nullptr);
    w.txtDEscription->setFocus();
    QTest::keyClicks(w.txtDEscription, u"Red <ink=2>alert"_s);
    // The expected text is only a part of the prompt; the full wording is compared afterwards by
    // expectShown(). It names word 2 because "Red" is the first word and the tag begins the
    // second.
    test::prompts().expectMessage(u"Tags not allowed in this Description"_s);
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    expectShown(QString(), u"Text: Word: 2 Tags not allowed in this Description"_s);
    EXPECT_TRUE(w.isVisible());
    // Selecting all makes the typing replace the refused text. The entity then passes, since it is
    // no tag, and is stored as typed, not converted.
    w.txtDEscription->selectAll();
    QTest::keyClicks(w.txtDEscription, u"A &lt; B"_s);
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(scalar(u"SELECT pmsgmsg FROM procdesc WHERE pmsgnum=?"_s, {n}).toString(), u"A &lt; B"_s);
}

// Pasted into the text: a TAB is the tab tag where the text takes tags and
// refused where it takes none; a BEL is refused at Update naming it, and
// nothing refused is stored.
TEST_F(MessagesWindow, APastedTabIsItsTagOrRefusedAndAPastedBellIsRefusedAtUpdate)
{
    // Each mode pairs a slot with the queries for its own table, and tags says whether its text
    // takes tags. Of the four combinations with the pasted texts, only the TAB in a message is
    // stored.
    const struct
    {
        int slot;
        const char16_t *select, *next;
        bool tags;
    } modes[] = {
        {core::Slot::Messages, u"SELECT msgmsg FROM messages WHERE msgnum=?", u"SELECT max(msgnum) + 1 FROM messages",
         true},
        {core::Slot::ProcDesc, u"SELECT pmsgmsg FROM procdesc WHERE pmsgnum=?",
         u"SELECT max(pmsgnum) + 1 FROM procdesc", false},
    };
    for (const auto &m : modes) {
        for (const QString &pasted : {u"Name\tScore"_s, u"Ring\u0007 the bell"_s}) {
            SCOPED_TRACE(QString::number(m.slot).toStdString() + " " + pasted.toStdString());
            const bool tab = pasted.contains(u'\t');
            // Read afresh on each pass, because an accepted text adds a row: after the TAB is
            // stored as message n, the next pass has to start at n + 1.
            const int n = scalar(QString::fromUtf16(m.next)).toInt();
            at(m.slot, n);
            frmBothMessages w;
            open(w);
            w.txtDEscription->setFocus();
            // Inserted directly, as a paste would be; a pressed Tab key would move the focus
            // instead of entering the character.
            w.txtDEscription->insertPlainText(pasted);
            const bool taken = tab && m.tags;
            if (!taken)
                test::prompts().expectMessage(tab ? u"Text: The text holds a TAB, and this field takes no tags"_s
                                                  : u"Text: The text holds the control character 0x07"_s);
            QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
            // Checked inside the loop, so a prompt that never came is reported under its own mode
            // and text.
            test::prompts().verifyAllMet();
            EXPECT_EQ(w.isVisible(), !taken);
            const QVariant stored = scalar(QString::fromUtf16(m.select), {n});
            if (taken)
                EXPECT_EQ(stored.toString(), u"Name<tab>Score"_s);
            else
                EXPECT_TRUE(stored.isNull());
        }
    }
}

TEST_F(MessagesWindow, LeavingABadTextKeepsTheFocusAndEscClosesWithoutTheCheck)
{
    at(core::Slot::SystemMessages, 0);
    frmBothMessages w;
    open(w);
    EXPECT_EQ(w.windowTitle(), u"System Messages Editor"_s);
    // Owned by the window as its child, so it needs no delete.
    auto *other = new QLineEdit(&w); // a second control to move the focus to
    other->show();
    w.txtDEscription->setFocus();
    w.txtDEscription->selectAll();
    QTest::keyClicks(w.txtDEscription, u"<nosuchtag>"_s);
    test::prompts().expectMessage(u"Text: Word: 1"_s);
    other->setFocus();
    // Runs the event loop briefly, so that whatever the focus change posted is done before prompts
    // and focus are examined.
    QTest::qWait(20);
    // Exactly one prompt: handing the focus back to the text must not set off a second check.
    EXPECT_EQ(test::prompts().shown().size(), 1u);
    EXPECT_TRUE(w.txtDEscription->hasFocus());
    // Esc asks before dropping the typing, then closes without the mark-up
    // message and writes nothing.
    const QString stored = scalar(u"SELECT smsgmsg FROM systemmessages WHERE smsgnum=0"_s).toString();
    test::prompts().expectMessage(u"Discard your changes?"_s, core::PromptAnswer::Yes);
    QTest::keyClick(w.txtDEscription, Qt::Key_Escape);
    QTest::qWait(20);
    EXPECT_FALSE(w.isVisible());
    // The count includes the earlier refusal, so Esc added only the question. The text still holds
    // the unknown tag, and a mark-up check on closing would have made it three.
    EXPECT_EQ(test::prompts().shown().size(), 2u);
    EXPECT_EQ(scalar(u"SELECT smsgmsg FROM systemmessages WHERE smsgnum=0"_s).toString(), stored);
}

// The window's close button (Alt+F4) asks before typing is dropped; with
// nothing changed it closes at once.
TEST_F(MessagesWindow, TheCloseButtonAsksBeforeDroppingTyping)
{
    const QString before = message(1).toString();
    at(core::Slot::Messages, 1);
    {
        frmBothMessages w;
        open(w);
        w.close();
        EXPECT_FALSE(w.isVisible()) << "nothing typed: no question";
    }
    EXPECT_TRUE(test::prompts().shown().empty());

    at(core::Slot::Messages, 1);
    frmBothMessages w;
    open(w);
    typeAtEnd(w, u" More."_s);
    test::prompts().expectMessage(u"Discard your changes?"_s, core::PromptAnswer::No);
    // QWidget::close() returns false when the window declines to close, which is how the answer No
    // shows up here.
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.txtDEscription->toPlainText().endsWith(u" More."_s));
    EXPECT_EQ(test::prompts().shown().back().title, u"Messages Editor"_s);
    // Kept open, the editor still stores what was typed.
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    EXPECT_TRUE(w.updated());
    EXPECT_EQ(message(1).toString(), before + u" More."_s);

    at(core::Slot::Messages, 1);
    frmBothMessages again;
    open(again);
    typeAtEnd(again, u" Gone."_s);
    test::prompts().expectMessage(u"Discard your changes?"_s, core::PromptAnswer::Yes);
    EXPECT_TRUE(again.close());
    EXPECT_FALSE(again.isVisible());
    // The row keeps " More." from the earlier Update and gains no " Gone.", so answering Yes
    // dropped only the second editor's typing.
    EXPECT_EQ(message(1).toString(), before + u" More."_s);
}

// Closed and destroyed, an editor leaves no handler of the program's focus
// changes behind, however it was closed.
TEST_F(MessagesWindow, ClosedEditorsLeaveNoFocusHandlerBehind)
{
    // Taken before any editor exists; each round must come back to this number, so even one
    // handler left per window would show.
    const int before = test::FocusWatchers();
    for (int round = 0; round < 3; ++round) {
        at(core::Slot::Messages, 1);
        auto *w = new frmBothMessages;
        open(*w);
        auto *other = new QLineEdit(w);
        other->show();
        // Moves the focus out of the text and back, so the editor has really handled focus changes
        // before it is closed. The text stays untouched, so no round meets the discard question.
        w->txtDEscription->setFocus();
        other->setFocus();
        w->txtDEscription->setFocus();
        QTest::qWait(20);
        if (round == 0)
            QTest::mouseClick(w->cmdExit, Qt::LeftButton);
        else if (round == 1)
            QTest::keyClick(w->txtDEscription, Qt::Key_Escape);
        else
            QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
        ASSERT_FALSE(w->isVisible()) << round;
        EXPECT_EQ(test::FocusWatchersWhenControlsDie(w), before) << round;
    }
}

TEST_F(MessagesWindow, AFailedStoreSaysWhyAndKeepsTheRow)
{
    at(core::Slot::Messages, 1);
    const QString stored = message(1).toString();
    frmBothMessages w;
    open(w);
    w.txtDEscription->setFocus();
    w.txtDEscription->selectAll();
    QTest::keyClicks(w.txtDEscription, u"New text"_s);
    // RAISE(ABORT) makes the editor's UPDATE fail and undoes it, with "refused" as the error text.
    // That word must reach the prompt, so the author learns the cause and not just that saving
    // failed.
    db().execute(u"CREATE TRIGGER refuse BEFORE UPDATE ON messages BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    test::prompts().expectMessage(u"The entry could not be saved"_s);
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(test::prompts().shown().back().title, u"Error"_s);
    EXPECT_TRUE(test::prompts().shown().back().text.contains(u"refused"_s));
    EXPECT_EQ(message(1).toString(), stored);
    // Once the cause is gone, Update stores the text.
    db().execute(u"DROP TRIGGER refuse"_s);
    // The same window is used without retyping: a failed store must leave both the text and its
    // changed state in place.
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(message(1).toString(), u"New text"_s);
}

TEST_F(MessagesWindow, ALockedFileSaysWhyAndKeepsTheRow)
{
    at(core::Slot::Messages, 2);
    const QString stored = message(2).toString();
    frmBothMessages w;
    open(w);
    w.txtDEscription->setFocus();
    w.txtDEscription->selectAll();
    QTest::keyClicks(w.txtDEscription, u"Locked out"_s);
    // Another program holds the file.
    core::Connection other;
    const core::DatabaseState &state = core::databaseState();
    // The second connection needs the same password as the program's: the one in the database
    // state or, when that is empty, the one derived from the path.
    ASSERT_EQ(other.open(state.DatabasePath, state.DatabasePassword.isEmpty()
                                                 ? core::DerivedPassword(state.DatabasePath)
                                                 : state.DatabasePassword),
              core::Connection::OpenStatus::Ok);
    // SQLite lets no other connection write until this transaction ends, so the editor's store
    // fails as locked.
    other.execute(u"BEGIN EXCLUSIVE"_s);
    test::prompts().expectMessage(u"The entry could not be saved"_s);
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(test::prompts().shown().back().title, u"Error"_s);
    EXPECT_TRUE(test::prompts().shown().back().text.contains(u"locked"_s));
    // Released before the row is read back, since an exclusive lock can keep out readers too.
    // Nothing was written under it, so the rollback changes no data.
    other.execute(u"ROLLBACK"_s);
    other.close();
    EXPECT_EQ(message(2).toString(), stored);
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(message(2).toString(), u"Locked out"_s);
}

TEST_F(MessagesWindow, HelpOpensTheProgramsOwnHelpFile)
{
    core::coreState().HelpFilePath = QString::fromUtf8(ORVIX_BUILT_HELP_FILE);
    // A file of that name beside the adventure is never the one opened.
    test::writeFile(QDir(core::databaseState().AdventureFolder).filePath(u"Orvix.chm"_s), "not a help file");
    at(core::Slot::Messages, 0);
    frmBothMessages w;
    open(w);
    QTest::mouseClick(w.cmdHelp, Qt::LeftButton);
    // Reached while the help is still open, so the click must return without waiting for the help
    // window to close.
    core::HelpWindow *help = core::OpenHelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->shownPage(), u"messages.html"_s);
    EXPECT_TRUE(w.isVisible());
    help->close();
}

TEST_F(MessagesWindow, ATagPassesInAMessageAndIsDrawnInItsColour)
{
    at(core::Slot::Messages, 0);
    frmBothMessages w;
    open(w);
    // The colours are read from RichTextBox1 below, so the test needs the rich text preview and
    // not the character set one.
    ASSERT_FALSE(w.preview()->usesCharSets());
    w.txtDEscription->setFocus();
    w.txtDEscription->selectAll();
    QTest::keyClicks(w.txtDEscription, u"Plain <ink=2>red"_s);
    QTest::keyClick(w.txtDEscription, Qt::Key_Tab); // onto Update: the check runs and draws
    QTest::qWait(20);
    EXPECT_TRUE(w.cmdUpdate->hasFocus());
    EXPECT_TRUE(test::prompts().shown().empty());
    EXPECT_EQ(w.preview()->shownText(), u"Plain red"_s);
    QTextCursor cursor(w.preview()->RichTextBox1->document());
    // QTextCursor::charFormat() gives the format of the character before the position. In "Plain
    // red", position 1 reads the "P" and position 8 the "e" of "red", one on each side of the tag.
    cursor.setPosition(1);
    const QColor plain = cursor.charFormat().foreground().color();
    cursor.setPosition(8);
    EXPECT_NE(cursor.charFormat().foreground().color(), plain);
}

} // namespace

#include "core/graphics/GlyphStore.h"
#include "engine/ui/CharSetScreen.h"

namespace {

TEST_F(MessagesWindow, TheCharacterSetPreviewBreaksLinesAtThePrintWidth)
{
    // The print width, the flag and the loaded character set must all be in place before the
    // window is built, as the assertion on usesCharSets() right after opening depends on them.
    db().execute(u"UPDATE adventure SET charsets=1, defprintwidth=40"_s);
    core::coreState().UseCharSets = true;
    core::CharacterHost().load();
    core::LoadCharacterSet();
    at(core::Slot::Messages, 0);
    frmBothMessages w;
    open(w);
    ASSERT_TRUE(w.preview()->usesCharSets());
    // A value unlike the adventure's 40, so that drawing with the preview's width and failing to
    // put the old one back would be noticed.
    text::outputState().PrintWidth = 1234;
    const core::TextAttributes before = core::textAttributes();
    // Without its tag the text is 55 characters, more than the 40 allowed, so at least one line
    // break is needed and the pen must have moved down. The tag also changes the ink, which the
    // comparison with the attributes saved before relies on.
    w.preview()->draw(u"one <ink=2>two three four five six seven eight nine ten eleven"_s);
    EXPECT_GT(w.preview()->txtStatus->penY(), 0);
    // The program's own text state is as it was.
    EXPECT_EQ(text::outputState().PrintWidth, 1234);
    EXPECT_EQ(text::outputState().Surface, nullptr);
    EXPECT_EQ(core::textAttributes().InkColor, before.InkColor);
    // The limit is 40 columns, each GlyphSize plus TwipsPerPixelX wide.
    EXPECT_LE(w.preview()->txtStatus->penX(), 40 * (text::outputState().TwipsPerPixelX + core::coreState().GlyphSize));
    // The flag and the character host outlive the window, so they are reset for the tests that
    // follow.
    core::coreState().UseCharSets = false;
    core::ResetCharacterHost();
}

} // namespace
