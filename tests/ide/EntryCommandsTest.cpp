// Edit > Add, Add Before, Delete, Edit and Load on the authoring window's grid.

#include "IdeWindowFixture.h"
#include "TestSupport.h"
#include "core/Connection.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Settings.h"
#include "core/SharedWindows.h"
#include "core/gui/RecordsetTableModel.h"
#include "ide/EntryCommands.h"
#include "ide/frmOrvIDEMain.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::tempPath;
using core::PromptAnswer;

namespace {

// Drives the entry commands through the authoring window's own menu actions and then reads the
// adventure database to see what they did. A test opens a view, queues the prompts it expects
// together with their answers, and calls run(). Functions put into ide::entryEditors() take the
// place of the editor dialogs: they note coreState().CurrentRecord or write the row that a saved
// dialog would write. Prompts have to be queued before the command, because they are answered
// while it runs. Every test starts on a new Orvix adventure, and the replaced editors are put back
// when it ends.
class EntryCommands : public test::IdeWindowFixture
{
protected:
    void SetUp() override
    {
        // A fatal assertion inside a helper only returns from that helper, so this macro is what
        // makes SetUp stop when the adventure cannot be created.
        ASSERT_NO_FATAL_FAILURE(newAdventure(tempPath(u"games/Entries.tqx"_s), {u"Orvix"_s, false, true}));
        saved = ide::entryEditors();
    }
    void TearDown() override
    {
        // The editors set by the tests capture local variables of the test body by reference.
        // Those variables are gone by now, so the registry gets its earlier contents back before
        // the window is torn down.
        ide::entryEditors() = saved;
        IdeWindowFixture::TearDown();
    }
    static core::Connection &db() { return core::AdventureConnection(); }
    // Reads any single number, not just counts: tests also use it for min, max and plain columns.
    // QVariant::toInt gives 0 for a value it cannot convert, so a 0 may also mean NULL.
    static int count(const QString &sql, const QVariantList &params = {})
    {
        return db().scalar(sql, params).toInt();
    }
    // Uses the grid's current row directly as the row number in the recordset, so it needs a valid
    // current index and a recordset in the same order as the grid.
    int currentInt(const QString &field)
    {
        const core::RecordsetPtr rs = w.gridModel()->recordset();
        return rs->valueAt(w.DataGrid1->currentIndex().row(), rs->fieldIndex(field)).toInt();
    }
    // Needs at least one prompt to have been shown, as back() on an empty list is undefined.
    QString lastTitle() const { return test::prompts().shown().back().title; }
    // Runs a command as its menu entry does, whether or not the shown table enables it.
    void run(const char16_t *command)
    {
        QAction *a = w.action(QString::fromUtf16(command));
        // QAction::trigger() does nothing on a disabled action. Calling RunEntryCommand directly
        // lets a test reach the refusal that the command itself makes.
        if (a->isEnabled())
            a->trigger();
        else
            ide::RunEntryCommand(w, QString::fromUtf16(command));
    }
    // Takes the index one above the highest in use and returns it, so that a test can find this
    // exact row again even when other words have the same text or number.
    int addWord(const QString &word, int number, int type)
    {
        const int index = count(u"SELECT max(vocindex)+1 FROM Vocabulary"_s);
        db().execute(u"INSERT INTO Vocabulary (vocindex, word, vocnum, voctypen) VALUES (?,?,?,?)"_s,
                     {index, word, number, type});
        return index;
    }
    // The arguments pair each word with its number, while the columns list both words first and
    // then both numbers; keep the two orders apart when adding a field. A word slot left open is
    // passed as "_" with number 255.
    void addEntry(int canum, int es, const QString &w1, int w1num, const QString &w2, int w2num,
                  const QString &condacts)
    {
        db().execute(u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, condacts) "
                     "VALUES (?,?,?,?,?,?,?)"_s,
                     {canum, es, w1, w2, w1num, w2num, condacts});
    }

    QHash<QString, ide::EntryEditor> saved;
};

TEST_F(EntryCommands, AddKeepsToTheLimitsOfTheType)
{
    int opened = -1;
    // Saves the new location as the real editor would, under the number the command chose. It
    // writes to Locations alone.
    ide::entryEditors()[u"frmOrvLocation"_s] = [&opened](QWidget *) {
        opened = core::coreState().CurrentRecord;
        db().execute(u"INSERT INTO Locations (locnum) VALUES (?)"_s, {opened});
    };
    // 252 to 255 stand for places: the next location after 251 is 256 where
    // the type holds it, else no more can be added.
    const QString placesEnd = u"You have reached the maximum of 255 locations\r\nNo more locations can be added: "
                              u"252 to 255 stand for places (252 not created, 253 worn, 254 carried, 255 here), "
                              u"so 251 is the last location "_s;
    struct Case
    {
        const char16_t *type;
        int highest;
        int opened;      // -1: refused
        QString message; // the refusal
    };
    // The limit goes by the highest number in use, not by how many rows there are. With 999
    // present the table holds only 252 rows above 0, yet Add is refused. After 251 an Orvix
    // adventure goes on at 256, while ORV and Brenn end there.
    const Case cases[] = {
        {u"Orvix", 251, 256, {}},
        {u"Orvix", 999, -1, u"You have reached the maximum of 999 locations"_s},
        {u"ORV", 250, 251, {}},
        {u"ORV", 251, -1, placesEnd + u"an ORV adventure can have."_s},
        {u"Brenn", 251, -1, placesEnd + u"a Brenn adventure can have."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.type).toStdString() + " " + std::to_string(c.highest));
        core::coreState().AdventureType = QString::fromUtf16(c.type);
        {
            // Rebuilds the table in one transaction, so that up to 252 inserts are committed once
            // instead of one by one. Location 0 is kept. For a highest of 999 the rows are 1 to
            // 251 and then 999 alone.
            core::Connection::Transaction t(db());
            db().execute(u"DELETE FROM Locations WHERE locnum>0"_s);
            for (int n = 1; n <= std::min(c.highest, 251); ++n)
                db().execute(u"INSERT INTO Locations (locnum) VALUES (?)"_s, {n});
            if (c.highest > 251)
                db().execute(u"INSERT INTO Locations (locnum) VALUES (?)"_s, {c.highest});
            t.commit();
        }
        // Back to -1 for each case, so that a number left by the case before cannot pass for an
        // opened editor.
        opened = -1;
        run(u"mnuViewLocs");
        if (!c.message.isEmpty())
            test::prompts().expectMessage(c.message);
        run(u"mnufileAddEntry");
        // Checked inside the loop so that a refusal that never came is reported under the case it
        // belongs to.
        test::prompts().verifyAllMet();
        EXPECT_EQ(opened, c.opened);
        if (c.opened < 0)
            EXPECT_EQ(lastTitle(), u"Error"_s);
    }
    // Pictures is not cleared between the cases, so the row made for location 256 in the first
    // case is still there after Locations has been rebuilt.
    EXPECT_EQ(count(u"SELECT count(*) FROM Pictures WHERE locnum=256 AND drawstring='END'"_s), 1);
    EXPECT_EQ(count(u"SELECT count(*) FROM Locations WHERE locnum BETWEEN 252 AND 255"_s), 0);

    core::coreState().AdventureType = u"ORV"_s;
    // Messages 0-255 in ORV: refused; a gap never hands out a key in use.
    db().execute(u"DELETE FROM Messages"_s);
    // The maximum named in the refusal is the highest number, not the row count: 0 to 255 makes
    // 256 messages.
    for (int i = 0; i <= 255; ++i)
        db().execute(u"INSERT INTO Messages (msgnum) VALUES (?)"_s, {i});
    run(u"mnuViewMess");
    test::prompts().expectMessage(u"You have reached the maximum of 255 messages"_s);
    run(u"mnufileAddEntry");
    core::coreState().AdventureType = u"Orvix"_s;
    // Leaves messages 0 to 4 and 6 to 9. That is nine rows, so numbering by row count would hand
    // out 9, which is taken. One above the highest gives 10.
    db().execute(u"DELETE FROM Messages WHERE msgnum=5 OR msgnum>9"_s);
    ide::entryEditors()[u"frmBothMessages"_s] = [&opened](QWidget *) { opened = core::coreState().CurrentRecord; };
    run(u"mnuViewMess");
    run(u"mnufileAddEntry");
    EXPECT_EQ(opened, 10);
}

// Add (Ctrl+N) and Add Before (Ctrl+B) are offered on the tables they work
// on, and on no other: the process descriptions have no Add.
TEST_F(EntryCommands, AddIsOfferedOnlyWhereItAdds)
{
    // Only the process view has Add Before, since its entries are the ones that stand in an order
    // the author can insert into.
    const struct
    {
        const char16_t *view;
        bool add, addBefore;
    } views[] = {
        {u"mnuViewProcDesc", false, false}, {u"mnuViewMess", true, false}, {u"mnuViewLocs", true, false},
        {u"mnuViewFlag", true, false},      {u"mnuViewProcess3", true, true},
    };
    QAction *add = w.action(u"mnufileAddEntry"_s);
    QAction *addBefore = w.action(u"mnuFileAddEntryBefore"_s);
    EXPECT_EQ(add->shortcut(), QKeySequence(u"Ctrl+N"_s));
    for (const auto &v : views) {
        SCOPED_TRACE(QString::fromUtf16(v.view).toStdString());
        run(v.view);
        EXPECT_EQ(add->isEnabled(), v.add);
        EXPECT_EQ(addBefore->isEnabled(), v.addBefore);
    }
}

TEST_F(EntryCommands, AddOnAnEmptyProcessViewChoosesTheProcess)
{
    int process = -1;
    ide::entryEditors()[u"frmOrvCondAct"_s] = [&process](QWidget *) { process = core::coreState().CurrentESNum; };
    // Keeps only the entries of process 2 and drops the descriptions above 2, so that both views
    // opened below are empty and no process from 3 up exists.
    db().execute(u"DELETE FROM ProcessTables WHERE estype<>2"_s);
    db().execute(u"DELETE FROM ProcDesc WHERE pmsgnum>2"_s);
    // Process 3 and above: the first table above the engine's own.
    run(u"mnuViewProcess3");
    // Without this check the process could have come from an entry in the grid, and the test would
    // not show how an empty view chooses one.
    ASSERT_EQ(w.gridModel()->rowCount(), 0);
    run(u"mnufileAddEntry");
    EXPECT_EQ(process, 3);
    // An empty Process 0 view adds to process 2.
    run(u"mnuViewEvents");
    ASSERT_EQ(w.gridModel()->rowCount(), 0);
    run(u"mnufileAddEntry");
    EXPECT_EQ(process, 2);
}

TEST_F(EntryCommands, FlagsComeInTwentyFivesBelowTheEnginesOwn)
{
    run(u"mnuViewFlag");
    // Makes 255 the highest flag below 1000, so the next block is 256 to 280, which is 25 flags.
    db().execute(u"DELETE FROM Flags WHERE flgnum>255 AND flgnum<1000"_s);
    // The flags from 1000 up must still be there, or the test would not show that the numbering
    // passes over them: one above the highest of all would lie beyond 1000.
    ASSERT_GT(count(u"SELECT count(*) FROM Flags WHERE flgnum>=1000"_s), 0);
    // Answered No first, to show that nothing is written before the answer and that the same range
    // is offered again.
    test::prompts().expectMessage(u"Confirm add of flags 256 to 280"_s, PromptAnswer::No);
    run(u"mnufileAddEntry");
    EXPECT_EQ(count(u"SELECT count(*) FROM Flags WHERE flgnum BETWEEN 256 AND 280"_s), 0);
    test::prompts().expectMessage(u"Confirm add of flags 256 to 280"_s, PromptAnswer::Yes);
    run(u"mnufileAddEntry");
    EXPECT_EQ(count(u"SELECT count(*) FROM Flags WHERE flgnum BETWEEN 256 AND 280 AND flgtype='User' AND "
                    "flguse='Unknown' AND flgmod=2"_s),
              25);

    core::coreState().AdventureType = u"ORV"_s;
    test::prompts().expectMessage(u"Extended flags cannot be used in an ORV type Adventure"_s);
    run(u"mnufileAddEntry");
}

// The flags table holds the flags of every type; the view shows those the
// adventure's type has, so no flag past its range is opened for editing.
TEST_F(EntryCommands, TheFlagsViewShowsTheTypesFlagsAlone)
{
    // The row counts below rest on a full table from 0 to 1024. Brenn shows 0 to 32, which is 33
    // rows. ORV shows 0 to 255 and 1000 to 1024, 256 + 25 = 281. Orvix shows all 1025.
    ASSERT_EQ(count(u"SELECT count(*) FROM Flags WHERE flgnum BETWEEN 0 AND 1024"_s), 1025);
    struct Case
    {
        const char16_t *type;
        int shown;
        int highestBelowTheEngines;
        bool enginesOwn;
    };
    for (const Case &c : {Case{u"Brenn", 33, 32, false}, Case{u"ORV", 281, 255, true},
                          Case{u"Orvix", 1025, 999, true}}) {
        SCOPED_TRACE(QString::fromUtf16(c.type).toStdString());
        core::coreState().AdventureType = QString::fromUtf16(c.type);
        run(u"mnuViewFlag");
        const core::RecordsetPtr rs = w.gridModel()->recordset();
        ASSERT_EQ(w.gridModel()->rowCount(), c.shown);
        // A row count alone could be right with the wrong flags shown, so the highest flag below
        // 1000 and the presence of flags from 1000 up are checked as well.
        int highestBelow = -1;
        bool engines = false;
        for (int row = 0; row < w.gridModel()->rowCount(); ++row) {
            const int flag = rs->valueAt(row, rs->fieldIndex(u"flgnum"_s)).toInt();
            if (flag < 1000)
                highestBelow = std::max(highestBelow, flag);
            engines = engines || flag >= 1000;
        }
        EXPECT_EQ(highestBelow, c.highestBelowTheEngines);
        EXPECT_EQ(engines, c.enginesOwn);
    }
}

TEST_F(EntryCommands, ACharacterSetIsACopyOfSetZeroUnderATypedName)
{
    run(u"mnuViewCharacter");
    // The number the next set should get. It is worked out before the command, because the closing
    // message names it.
    const int s = count(u"SELECT max(charset) FROM Characters WHERE charnum=32"_s) + 1;
    // The first name has 27 characters, over the limit of 20. One command therefore asks twice: it
    // reports the bad name, asks again, and goes on with the second answer.
    test::prompts()
        .expectInput(u"Enter a name for your Set:"_s, u"A name that is far too long"_s)
        .expectMessage(u"Set name cannot be blank or more than 20 characters"_s)
        .expectInput(u"Enter a name for your Set:"_s, u"Runes"_s)
        .expectMessage(u"Character Set "_s + QString::number(s) + u" added."_s);
    run(u"mnufileAddEntry");
    // A set covers the codes 32 to 127, 96 rows, and a key is the set times 1000 plus the code.
    // Set 1, for example, has keys 1032 to 1127.
    EXPECT_EQ(count(u"SELECT count(*) FROM Characters WHERE charset=? AND charsetname='Runes'"_s, {s}), 96);
    EXPECT_EQ(count(u"SELECT min(charkey) FROM Characters WHERE charset=?"_s, {s}), s * 1000 + 32);
    EXPECT_EQ(count(u"SELECT max(charkey) FROM Characters WHERE charset=?"_s, {s}), s * 1000 + 127);
    // Pairs each character with the one of the same code in set 0. All 96 must match, so a row
    // that was missed or altered lowers the count.
    EXPECT_EQ(count(u"SELECT count(*) FROM Characters a JOIN Characters b ON a.charnum=b.charnum AND b.charset=0 "
                    "WHERE a.charset=? AND a.charvals=b.charvals"_s,
                    {s}),
              96);
    // Cancel ends the command.
    test::prompts().expectInput(u"Enter a name for your Set:"_s, std::nullopt);
    run(u"mnufileAddEntry");
    EXPECT_EQ(count(u"SELECT count(*) FROM Characters WHERE charset=?"_s, {s + 1}), 0);
    // Set 32 is the last whose keys (set times 1000 and the code) fit their column.
    db().execute(u"INSERT INTO Characters (charkey, charnum, charset, charsetnum, charsetname, charvals) "
                 "VALUES (32032, 32, 32, 'SET 0032', 'Last', '0 0 0 0 0 0 0 0')"_s);
    // The single row added above, for code 32, is enough to make 32 the highest set. Set 33 would
    // start at key 33032.
    test::prompts().expectMessage(u"There is a limit of 32 character sets"_s);
    run(u"mnufileAddEntry");
    EXPECT_EQ(count(u"SELECT count(*) FROM Characters WHERE charset=33"_s), 0);
}

// A pasted line feed, TAB, BEL, the letter \u0152 or a letter Windows-1252
// lacks in a set's name is refused at the box, naming it, and the box asks
// again: no set file could hold the name.
TEST_F(EntryCommands, ASetNameTheBoxCannotHoldIsRefusedNamingTheBox)
{
    run(u"mnuViewCharacter");
    const int s = count(u"SELECT max(charset) FROM Characters WHERE charnum=32"_s) + 1;
    const struct
    {
        QString typed;
        const char16_t *refusal;
    } pasted[] = {
        {u"Ru\nnes"_s, u"Set Name: The text holds a line break, and this field takes one line"},
        {u"Ru\tnes"_s, u"Set Name: The text holds a TAB, and this field takes no tags"},
        {u"Ru\u0007nes"_s, u"Set Name: The text holds the control character 0x07, which no text may hold."},
        {u"Ru\u0152nes"_s, u"Set Name: The letter \u0152 cannot be kept in this field"},
        // A set file would hold it as "?".
        {u"\u0141\u00F3d\u017A"_s, u"Set Name: The text holds the letter \u0141, which no character-set file can "
                                  u"hold: its code page (Windows-1252) lacks it."},
    };
    // Queues five rounds of question and refusal for a single command, which keeps asking until it
    // gets the valid name queued after the loop.
    for (const auto &p : pasted)
        test::prompts()
            .expectInput(u"Enter a name for your Set:"_s, p.typed)
            .expectMessage(QString::fromUtf16(p.refusal));
    test::prompts()
        .expectInput(u"Enter a name for your Set:"_s, u"Runes"_s)
        .expectMessage(u"Character Set "_s + QString::number(s) + u" added."_s);
    run(u"mnufileAddEntry");
    test::prompts().verifyAllMet();
    EXPECT_EQ(count(u"SELECT count(*) FROM Characters WHERE charset=? AND charsetname='Runes'"_s, {s}), 96);
    // None of the refused names may have left a set behind, so the only new set is the one called
    // Runes.
    EXPECT_EQ(count(u"SELECT count(*) FROM Characters WHERE charset>?"_s, {s}), 0);
}

TEST_F(EntryCommands, AddBeforeMovesTheGroupBehindTheNewEntry)
{
    // Clears the numbers used here and everything from 100 up, so that the renumbered entries
    // cannot meet a key already in use.
    db().execute(u"DELETE FROM ProcessTables WHERE canum IN (40, 45, 47, 50) OR canum>=100"_s);
    addEntry(40, 0, u"GET"_s, 120, u"_"_s, 255, u"DONE"_s);
    addEntry(45, 0, u"GET"_s, 120, u"_"_s, 255, u"DONE"_s);
    addEntry(47, 0, u"GET"_s, 120, u"_"_s, 255, u"DONE"_s);
    addEntry(50, 0, u"DROP"_s, 121, u"_"_s, 255, u"DONE"_s);
    run(u"mnuViewEvents");
    // Set after the view is opened, so that this value is the one the command starts from.
    w.NextCaNum = 100;
    standOn(u"canum"_s, 40);
    // Acts as a saved dialog: it inserts the entry under the number given and moves NextCaNum past
    // it. The state it checks is what tells the editor that the entry goes before number 40.
    ide::entryEditors()[u"frmOrvCondAct"_s] = [this](QWidget *) {
        EXPECT_TRUE(ide::entryState().blnAddBefore);
        EXPECT_EQ(ide::entryState().intSaveCaNum, 40);
        addEntry(core::coreState().CurrentRecord, 0, u"GET"_s, 120, u"_"_s, 255, u"NEW"_s);
        w.NextCaNum = core::coreState().CurrentRecord + 1;
    };
    run(u"mnuFileAddEntryBefore");
    const auto numbers = db().query(u"SELECT canum FROM ProcessTables WHERE w1num=120 ORDER BY canum"_s);
    QList<int> got;
    for (const auto &r : numbers.rows)
        got << r.at(0).toInt();
    // The new entry takes 100. The old 40, 45 and 47 share its words, so they follow as 101, 102
    // and 103 in their former order, and 104 is the next free number.
    EXPECT_EQ(got, (QList<int>{100, 101, 102, 103}));
    EXPECT_EQ(w.NextCaNum, 104);
    // The grid stays on the entry the command was started from, which was 40 and is now 101. Entry
    // 50 has another verb and keeps its number.
    EXPECT_EQ(currentInt(u"canum"_s), 101);
    EXPECT_EQ(count(u"SELECT canum FROM ProcessTables WHERE w1num=121"_s), 50);

    // An editor closed without saving renumbers nothing.
    ide::entryEditors()[u"frmOrvCondAct"_s] = [](QWidget *) {};
    run(u"mnuFileAddEntryBefore");
    EXPECT_EQ(count(u"SELECT count(*) FROM ProcessTables WHERE canum BETWEEN 100 AND 103"_s), 4);
    EXPECT_EQ(currentInt(u"canum"_s), 101);
}

TEST_F(EntryCommands, ProcessEntriesAreNumberedUpToTheColumnsLimit)
{
    db().execute(u"DELETE FROM ProcessTables WHERE canum IN (40, 45)"_s);
    addEntry(40, 0, u"GET"_s, 120, u"_"_s, 255, u"DONE"_s);
    addEntry(45, 0, u"GET"_s, 120, u"_"_s, 255, u"DONE"_s);
    int opened = -1;
    // Only notes the number and saves nothing, so the group is still 40 and 45 in every case.
    ide::entryEditors()[u"frmOrvCondAct"_s] = [&opened](QWidget *) { opened = core::coreState().CurrentRecord; };
    run(u"mnuViewEvents");
    struct Case
    {
        const char16_t *command;
        int next;
        bool refused;
    };
    // Add numbers one entry; Add Before also the two of the group it goes before.
    const Case cases[] = {
        {u"mnufileAddEntry", 32767, false},
        {u"mnufileAddEntry", 32768, true},
        {u"mnuFileAddEntryBefore", 32765, false},
        {u"mnuFileAddEntryBefore", 32766, true},
    };
    for (const Case &c : cases) {
        // Set again for each case, so that Add Before has the same group to work on whatever the
        // last command left current.
        standOn(u"canum"_s, 40);
        w.NextCaNum = c.next;
        opened = -1;
        if (c.refused)
            test::prompts().expectMessage(u"You have reached the maximum of 32767 process entries"_s);
        run(c.command);
        EXPECT_EQ(opened, c.refused ? -1 : c.next) << QString::fromUtf16(c.command).toStdString() << " " << c.next;
    }
}

TEST_F(EntryCommands, DeletingTheLastNounCleansUpWhatUsesIt)
{
    const int lamp = addWord(u"LAMP"_s, 60, 2);
    addWord(u"S"_s, 77, 0);
    // One use of the noun in each place the deletion has to reach. Entry 9001 has it as first word
    // and 9002 as second, there in small letters but with number 60. In 9003 it is the whole
    // condact text, and 9004 has more text after it, so that entry stays.
    db().execute(u"INSERT INTO Objects (objnum, objnoun, objnumnoun) VALUES (900, 'LAMP', 60)"_s);
    addEntry(9001, 0, u"LAMP"_s, 60, u"_"_s, 255, u"DONE"_s);
    addEntry(9002, 0, u"GET"_s, 20, u"lamp"_s, 60, u"DONE"_s);
    addEntry(9003, 0, u"GET"_s, 20, u"_"_s, 255, u"noun2 LAMP"_s);
    addEntry(9004, 0, u"GET"_s, 20, u"_"_s, 255, u"NOUN2 LAMP AT 3"_s);
    // Exits are pairs of word and destination, numericexits holds the same pairs with the word's
    // number, and numexits counts the items, so three exits give 6. In location 400 the S carries
    // number 3 although the word S was added as 77, which shows that movements are found by their
    // text.
    db().execute(u"INSERT INTO Locations (locnum, exits, numericexits, numexits) VALUES "
                 "(400, 'N 5  S 7 E 9', '2 5 3 7 4 9', 6), (401, 'LAMP 3 s 4', '60 3 77 4', 4)"_s);
    run(u"mnuViewVoc");

    // The reserved word is refused.
    standOn(u"word"_s, u"*"_s);
    test::prompts().expectMessage(u"Sorry, but you cannot delete word *"_s);
    run(u"mnuFileDeleteEntry");
    EXPECT_EQ(lastTitle(), u"Error"_s);

    // Found by its index, which is unique, and not by its text.
    standOn(u"vocindex"_s, lamp);
    test::prompts()
        .expectMessage(u"Are you sure you want to delete word LAMP?"_s, PromptAnswer::Yes)
        .expectMessage(u"There are no more records with this word number. "_s)
        .expectMessage(u"1 Object record(s) had an object word set to _\r\n"
                       "3 Event/Status Table records were deleted.\r\n"
                       "1 Movements were deleted in the Locations Table."_s);
    run(u"mnuFileDeleteEntry");
    // The object itself stays; only its noun is set back to "_" with number 255, the pair that
    // stands for no word.
    EXPECT_EQ(count(u"SELECT count(*) FROM Objects WHERE objnum=900 AND objnoun='_' AND objnumnoun=255"_s), 1);
    EXPECT_EQ(count(u"SELECT count(*) FROM ProcessTables WHERE canum BETWEEN 9001 AND 9004"_s), 1)
        << "only a whole-text condact match goes";
    EXPECT_EQ(db().scalar(u"SELECT exits FROM Locations WHERE locnum=401"_s).toString(), u"s 4"_s);

    // The verb S: its movement goes, one in another letter case stays.
    run(u"mnuViewVoc");
    standOn(u"word"_s, u"S"_s);
    test::prompts()
        .expectMessage(u"Are you sure you want to delete word S?"_s, PromptAnswer::Yes)
        .expectMessage(u"There are no more records"_s)
        .expectMessage(u"1 Movements were deleted in the Locations Table."_s);
    run(u"mnuFileDeleteEntry");
    // All three columns must change together: the pair goes from both lists and numexits drops
    // from 6 to 4. The double space in the old text is gone as well, since the list is written
    // anew.
    const auto loc = db().query(u"SELECT exits, numericexits, numexits FROM Locations WHERE locnum=400"_s);
    EXPECT_EQ(loc.rows.front().at(0).toString(), u"N 5 E 9"_s);
    EXPECT_EQ(loc.rows.front().at(1).toString(), u"2 5 4 9"_s);
    EXPECT_EQ(loc.rows.front().at(2).toInt(), 4);
    EXPECT_EQ(db().scalar(u"SELECT exits FROM Locations WHERE locnum=401"_s).toString(), u"s 4"_s);
}

TEST_F(EntryCommands, AWordWithAQuoteAndAFailedCascadeLeaveNoHarm)
{
    // The apostrophe would end a quoted SQL string early if the word were pasted into a statement,
    // so this word shows that the deletion copes with it. Entry 9102 does not use the word and
    // must survive.
    const int quote = addWord(u"O'HARA"_s, 61, 2);
    addEntry(9101, 0, u"O'HARA"_s, 61, u"_"_s, 255, u"DONE"_s);
    addEntry(9102, 0, u"GET"_s, 20, u"_"_s, 255, u"DONE"_s);
    EXPECT_TRUE(ide::DeleteWord(quote).lastOfItsNumber)
        << db().scalar(u"SELECT w1 FROM ProcessTables WHERE canum=9101"_s).toString().toStdString();
    EXPECT_EQ(count(u"SELECT count(*) FROM ProcessTables WHERE canum IN (9101, 9102)"_s), 1);

    // A cascade that fails at its last step leaves every table as it was.
    const int lamp = addWord(u"TORCHX"_s, 60, 2);
    db().execute(u"INSERT INTO Objects (objnum, objnoun, objnumnoun) VALUES (900, 'TORCHX', 60)"_s);
    addEntry(9201, 0, u"TORCHX"_s, 60, u"_"_s, 255, u"DONE"_s);
    db().execute(u"INSERT INTO Locations (locnum, exits, numericexits, numexits) VALUES (400, 'TORCHX 5', '60 5', 2)"_s);
    // In SQLite, ABORT undoes only the statement that failed and keeps the earlier changes of the
    // transaction. If the object, the entry and the word are all unchanged afterwards, DeleteWord
    // must have rolled back the whole deletion.
    db().execute(u"CREATE TRIGGER stop BEFORE UPDATE ON Locations BEGIN SELECT RAISE(ABORT, 'disk full'); END"_s);
    EXPECT_THROW(ide::DeleteWord(lamp), core::OrvixError);
    EXPECT_EQ(count(u"SELECT count(*) FROM Vocabulary WHERE word='TORCHX'"_s), 1);
    EXPECT_EQ(count(u"SELECT objnumnoun FROM Objects WHERE objnum=900"_s), 60);
    EXPECT_EQ(count(u"SELECT count(*) FROM ProcessTables WHERE canum=9201"_s), 1);
    // While the trigger exists, every update of a Locations row fails.
    db().execute(u"DROP TRIGGER stop"_s);
}

TEST_F(EntryCommands, DeletingAProcessEntryAsksAndKeepsTheNumbers)
{
    addEntry(9301, 0, u"GET"_s, 20, u"LAMP"_s, 60, u"GET 3"_s);
    run(u"mnuViewEvents");
    // Read after the view is open and compared after the deletion: removing an entry must not
    // lower the next number, or a number already used could be given out again.
    const int next = w.NextCaNum;
    standOn(u"canum"_s, 9301);
    test::prompts().expectMessage(u"Are you sure you want to delete 9301 GET LAMP GET 3"_s, PromptAnswer::No);
    run(u"mnuFileDeleteEntry");
    EXPECT_EQ(count(u"SELECT count(*) FROM ProcessTables WHERE canum=9301"_s), 1);
    // Shorter than the text expected above for the same question, so an expectation needs to give
    // only part of the message.
    test::prompts().expectMessage(u"Are you sure you want to delete 9301"_s, PromptAnswer::Yes);
    run(u"mnuFileDeleteEntry");
    EXPECT_EQ(count(u"SELECT count(*) FROM ProcessTables WHERE canum=9301"_s), 0);
    EXPECT_EQ(w.NextCaNum, next);
    // A row must still be current after the deleted one has gone, so that the next command has an
    // entry to work on.
    EXPECT_TRUE(w.DataGrid1->currentIndex().isValid());
}

TEST_F(EntryCommands, EditRefusesInTheProgramsWordsAndDoubleClickEdits)
{
    run(u"mnuViewVoc");
    standOn(u"word"_s, u"*"_s);
    test::prompts().expectMessage(u"Vocabulary cannot be edited"_s);
    run(u"mnuFileEditEntry");
    EXPECT_EQ(lastTitle(), u"Error"_s);

    run(u"mnuViewFlag");
    db().execute(u"UPDATE Flags SET flgmod=0 WHERE flgnum=33"_s);
    // Opened again after the update, so that the rows in the grid carry the new flgmod.
    run(u"mnuViewFlag");
    standOn(u"flgnum"_s, 33);
    test::prompts().expectMessage(u"That Flag cannot be edited"_s);
    run(u"mnuFileEditEntry");
    EXPECT_EQ(lastTitle(), u"Flag Information"_s);

    w.ShowView(15, -1);
    // Processes up to 2 are the engine's own and their descriptions are fixed; the same command
    // opens the editor for process 3 further down.
    standOn(u"pmsgnum"_s, 2);
    test::prompts().expectMessage(u"That Process table Description cannot be edited"_s);
    run(u"mnuFileEditEntry");
    EXPECT_EQ(lastTitle(), u"Process Description Information"_s);

    // Adds the description of process 3 only if there is none, so the test works whichever way the
    // new adventure starts out.
    db().execute(u"INSERT INTO ProcDesc (pmsgnum) SELECT 3 WHERE NOT EXISTS (SELECT 1 FROM ProcDesc WHERE pmsgnum=3)"_s);
    int edited = -1;
    // This editor serves both process descriptions and messages, so the same variable first gets 3
    // here and then 2 from the double click on message 2.
    ide::entryEditors()[u"frmBothMessages"_s] = [&edited](QWidget *) { edited = core::coreState().CurrentRecord; };
    w.ShowView(15, -1);
    standOn(u"pmsgnum"_s, 3);
    run(u"mnuFileEditEntry");
    EXPECT_EQ(edited, 3);

    // The cell's position is needed for the clicks, so the window is shown and its pending events
    // are handled before the rectangle is read.
    w.show();
    run(u"mnuViewMess");
    standOn(u"msgnum"_s, 2);
    QCoreApplication::processEvents();
    const QRect cell = w.DataGrid1->visualRect(w.DataGrid1->currentIndex());
    // visualRect gives viewport coordinates, and an item view takes its mouse events there, so the
    // clicks go to the viewport and not to the grid itself.
    QTest::mousePress(w.DataGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseRelease(w.DataGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(w.DataGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(edited, 2);

    w.ShowView(10, -1);
    test::prompts().expectMessage(u" cannot be edited"_s);
    run(u"mnuFileEditEntry");
    EXPECT_EQ(lastTitle(), u"Error"_s);
}

TEST_F(EntryCommands, PicturesGoIntoTheDatabaseAndOutWithTheSwitch)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    // Saved in the folder that holds the adventure file, where the bare name room0.png is looked
    // up.
    ASSERT_TRUE(image.save(tempPath(u"games/room0.png"_s)));
    const int first = count(u"SELECT min(locnum) FROM Locations"_s);
    // Clears every picture name first, so that just two locations name one: the first, which can
    // be stored, and 700, which cannot.
    db().execute(u"UPDATE Locations SET picloc='', oldpicloc=''"_s);
    db().execute(u"UPDATE Locations SET picloc='room0.png' WHERE locnum=?"_s, {first});
    db().execute(u"INSERT INTO Locations (locnum, picloc, oldpicloc) VALUES (700, '../../outside.png', '')"_s);
    bool inDb = true;
    // Writes the switch and sets graphicsadded to its opposite, as if the pictures had not yet
    // followed. Turning it on gives graphicsindb 1 and graphicsadded 0, and the command has to
    // store the pictures and set graphicsadded to 1. Turning it off is the reverse.
    ide::entryEditors()[u"frmOrvAdvSettings"_s] = [&inDb](QWidget *) {
        db().execute(u"UPDATE Adventure SET graphicsindb=?, graphics=1, graphicsadded=?"_s, {inDb, !inDb});
    };
    run(u"mnuViewAdventure");
    test::prompts().expectMessage(u"Some pictures could not be stored:"_s);
    run(u"mnuFileEditEntry");
    EXPECT_TRUE(core::coreState().UseGraphics);
    EXPECT_EQ(count(u"SELECT graphicsadded FROM Adventure"_s), 1);
    // A length above 10 tells real image data from an empty or cleared column.
    EXPECT_GT(count(u"SELECT length(picgraphic) FROM Locations WHERE locnum=?"_s, {first}), 10);
    EXPECT_EQ(db().scalar(u"SELECT oldpicloc FROM Locations WHERE locnum=?"_s, {first}).toString(), u"room0.png"_s);
    EXPECT_LT(count(u"SELECT ifnull(length(picgraphic),0) FROM Locations WHERE locnum=700"_s), 10)
        << "a path outside the adventure's folder is never read";

    // The editor captured this variable by reference, so changing it here is enough to make the
    // second run turn the switch off.
    inDb = false;
    run(u"mnuViewAdventure");
    run(u"mnuFileEditEntry");
    EXPECT_EQ(count(u"SELECT graphicsadded FROM Adventure"_s), 0);
    EXPECT_LT(count(u"SELECT ifnull(length(picgraphic),0) FROM Locations WHERE locnum=?"_s, {first}), 10);
}

} // namespace
