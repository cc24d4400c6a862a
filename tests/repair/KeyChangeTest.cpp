/*
 * Tests how duplicate keys are found and how a key change session mends them, on a real test
 * database. A selection is checked, FindKeyRows fetches its rows, and a KeyChangeSession is opened
 * on them. The tests edit those rows with moveTo, setValue and update, which leaves the table as
 * it was; doUpdate then writes the moves and returns how many succeeded. Refusals appear as
 * prompts, so each one has to be expected before the call that raises it. The outcome is read back
 * with separate SQL.
 */
#include "RepairTestBase.h"

#include "repair/KeyChange.h"

#include "adventure/TypeRanges.h"
#include "core/Article.h"
#include "core/CoreState.h"
#include "core/PromptService.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {

namespace {

const QString kHeading = u"Below is a listing of table(s) with Duplicate keys\r\n\r\n"
                         u"They may be corrected by using the Menu item Tools > Key Change\r\n\r\n"_s;

void addLocation(int key, const QString &description, const QByteArray &picture = {})
{
    // Without a picture the column holds the number 1, with one it holds the bytes, so a move can
    // be tested on binary data too. The table accepts the same locnum twice, which the tests
    // depend on.
    Sql(u"INSERT INTO locations (locnum, numexits, locshortdesc, locdesc, picgraphic, oldpicloc) "
        u"VALUES (?, 2, 'Short', ?, ?, 'pics/old.bmp')"_s,
        {key, description, picture.isEmpty() ? QVariant(1) : QVariant(picture)});
}

void addEntry(int canum, int process, const QString &w1, const QString &w2, const QString &condActs)
{
    Sql(u"INSERT INTO processtables (canum, estype, w1, w2, w1num, w2num, condacts) VALUES (?, ?, ?, ?, 5, 6, ?)"_s,
        {canum, process, w1, w2, condActs});
}

// Every column of the rows with that key, the row id left out.
std::vector<std::vector<QVariant>> rowsOf(const QString &table, const QString &key, int value)
{
    // Row order is insertion order, so index 0 is the row added first and results can be compared
    // by position. Table and column names cannot be bound as parameters and are joined in as text;
    // only the value is bound.
    return core::AdventureConnection()
        .query(u"SELECT * FROM "_s + table + u" WHERE "_s + key + u" = ? ORDER BY rowid"_s, {value})
        .rows;
}

repair::KeyChangeSession open(const repair::KeySelection &selection)
{
    // The matching rows must already be in the table, because FindKeyRows gives null when it finds
    // none. EXPECT_TRUE reports that but does not stop the helper; ASSERT_TRUE cannot be used in a
    // function that returns a value.
    const core::RecordsetPtr rows = repair::FindKeyRows(selection);
    EXPECT_TRUE(rows);
    return repair::KeyChangeSession(*rows, selection.table);
}

} // namespace

TEST_F(RepairTest, DuplicateKeysAreListedPerTable)
{
    addLocation(5, u"One"_s);
    addLocation(5, u"Two"_s);
    // This pair repeats its key as well, but the expected text does not mention it: a repeated
    // location key of -1 is not reported.
    addLocation(-1, u"Minus"_s);
    addLocation(-1, u"Minus"_s);
    Sql(u"INSERT INTO characters (charkey, charset, charnum, charvals) VALUES (33000, 33, 0, '0'), (33000, 33, 0, '1')"_s);
    // The duplicate in Characters is still listed when its key may not be changed; the notice then
    // ends with the sentence about unsupported tables.
    Sql(u"UPDATE tables SET allowkeychg='N' WHERE tablenum=33"_s);
    // The two entries share number 12 but belong to processes 1 and 3. The notice calls this only
    // a possible duplicate and prints both entries, process 3 first.
    addEntry(12, 1, u"GET"_s, u"LAMP"_s, u"GET 1 DONE"_s);
    addEntry(12, 3, u"DROP"_s, u"LAMP"_s, u"DROP 1 DONE"_s);

    EXPECT_EQ(run().due, QStringList{u"V-26"_s});
    EXPECT_TRUE(core::coreState().DuplicateKeysFound);
    ASSERT_EQ(host.statuses.size(), 1u);
    EXPECT_EQ(host.statuses[0].title, u"Duplicate Key Errors"_s);
    EXPECT_EQ(host.statuses[0].text,
              kHeading + u"Locations: Key 5\r\n\r\n"
                         u"Possibly ProcessTables: Key - 12\r\nProcess 3 DROP LAMP DROP 1 DONE\r\nor\r\n"
                         u"Process 1 GET LAMP GET 1 DONE\r\nYOU WILL HAVE TO CHANGE AT LEAST ONE OF THE \r\n"
                         u"DUPLICATE KEYS OR IT WILL KEEP COMING UP AS AN ERROR!!!\r\n\r\n"
                         u"Characters: Key 33000\r\n\r\n"
                         u"\r\nAt least one of the tables shown above is not currently supported\r\nin Key Change."_s);

    // A third location 5 gives a second entry; once repaired, nothing is listed
    // although Key Change stays offered.
    addLocation(5, u"Three"_s);
    // Each run appends its notice, so the list is emptied to make index 0 the notice of the next
    // run.
    host.statuses.clear();
    run();
    EXPECT_EQ(host.statuses.at(0).text.count(u"Locations: Key 5"_s), 2);
    Sql(u"DELETE FROM locations WHERE locnum=5 or locnum=-1"_s);
    Sql(u"DELETE FROM characters WHERE charkey=33000"_s);
    Sql(u"DELETE FROM processtables WHERE canum=12"_s);
    host.statuses.clear();
    ApplyDamage(Damage::OlderDefinitions); // the run reaches 26 again
    run();
    EXPECT_TRUE(host.statuses.empty());
    EXPECT_TRUE(core::coreState().DuplicateKeysFound);
}

TEST(KeySelectionTest, RefusesWhatTheBoxesMustNotHold)
{
    struct Case { repair::KeySelection selection; const char16_t *message; };
    // The values are table, key, process, word 1 and word 2, and an empty message means the
    // selection is accepted. Blank is not the same as empty: two spaces as a key are not numeric,
    // but two spaces as a word pass. The key -7 is fine for finding rows, although a location
    // could not be moved to it. For ProcessTables the key box is not looked at.
    const Case cases[] = {
        {{u""_s, u"5"_s, {}, {}, {}}, u"Must make a Table Selection"},
        {{u"Locations"_s, u""_s, {}, {}, {}}, u"No key specified"},
        {{u"Locations"_s, u"12a"_s, {}, {}, {}}, u"Key is not numeric"},
        {{u"Locations"_s, u"1e3"_s, {}, {}, {}}, u"Key is not numeric"},
        {{u"Locations"_s, u"  "_s, {}, {}, {}}, u"Key is not numeric"},
        {{u"Locations"_s, u"-7"_s, {}, {}, {}}, u""},
        {{u"Characters"_s, u"33000"_s, {}, {}, {}}, u""},
        {{u"ProcessTables"_s, u""_s, u""_s, u"GET"_s, u"LAMP"_s}, u"No process Number specified"},
        {{u"ProcessTables"_s, u""_s, u"x"_s, u"GET"_s, u"LAMP"_s}, u"Process Number is not numeric"},
        {{u"ProcessTables"_s, u""_s, u"1"_s, u""_s, u"LAMP"_s}, u"Word 1 is not specified"},
        {{u"ProcessTables"_s, u""_s, u"1"_s, u"GET"_s, u""_s}, u"Word 2 is not specified"},
        {{u"ProcessTables"_s, u""_s, u"1"_s, u"  "_s, u"LAMP"_s}, u""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(repair::CheckSelection(c.selection), QString::fromUtf16(c.message)) << c.selection.key.toStdString();
    // The key column follows from the table, whose name is matched here in lower case too. Numbers
    // stand bare in the text and words are quoted.
    EXPECT_EQ(repair::SelectionText({u"locations"_s, u"7"_s, {}, {}, {}}), u"locnum=7"_s);
    EXPECT_EQ(repair::SelectionText({u"ProcessTables"_s, {}, u"1"_s, u"GET"_s, u"LAMP"_s}),
              u"estype=1 and w1 = 'GET' and w2 = 'LAMP'"_s);
}

TEST_F(RepairTest, KeyChangeOffersTheTablesTheDictionaryAllows)
{
    // The comparison covers the order of the names as well as the names themselves.
    EXPECT_EQ(repair::KeyChangeTableNames(),
              (QStringList{u"Locations"_s, u"Messages"_s, u"Objects"_s, u"ProcessTables"_s, u"SystemMessages"_s,
                           u"Flags"_s, u"ProcDesc"_s, u"Characters"_s, u"Pictures"_s}));
    // No location 7 exists here. The result is null and not an empty recordset, so a caller has to
    // test it before use.
    EXPECT_FALSE(repair::FindKeyRows({u"Locations"_s, u"7"_s, {}, {}, {}}));
}

TEST_F(RepairTest, MovedRowKeepsEveryColumnAndOnlyItLeavesTheKey)
{
    // In the second pass the pictures are the only difference between the two rows. A move that
    // found its row by key and description could then take the wrong one.
    for (const bool sameText : {false, true}) {
        SCOPED_TRACE(sameText ? "same descriptions" : "different descriptions");
        Sql(u"DELETE FROM locations WHERE locnum=5 or locnum=9"_s);
        addLocation(5, u"The troll's cave"_s, "first picture");
        addLocation(5, sameText ? u"The troll's cave"_s : u"O'Brien's yard"_s, "second picture");
        const auto before = rowsOf(u"locations"_s, u"locnum"_s, 5);

        repair::KeyChangeSession session = open({u"Locations"_s, u"5"_s, {}, {}, {}});
        ASSERT_EQ(session.rows().RecordCount(), 2);
        // Positions count from 0, so this is the row added second, the one with the second
        // picture.
        session.rows().moveTo(1);
        session.rows().setValue(u"locnum"_s, 9);
        session.rows().update();
        EXPECT_EQ(session.doUpdate(), 1);

        const auto five = rowsOf(u"locations"_s, u"locnum"_s, 5);
        const auto nine = rowsOf(u"locations"_s, u"locnum"_s, 9);
        ASSERT_EQ(five.size(), 1u);
        ASSERT_EQ(nine.size(), 1u);
        EXPECT_EQ(five[0], before[0]);
        auto expected = before[1];
        // Index 0 is locnum, the first column of the table. Every other column must come through
        // unchanged, the picture bytes included.
        expected[0] = 9;
        EXPECT_EQ(nine[0], expected);
    }
}

// A moved row is carried as it is: the character Œ in a short description
// and in a noun (an upgrade keeps such a noun), and a description an upgrade
// kept longer than its column (256 characters for 255) move byte for byte,
// so the duplicate key the open lists can be mended.
TEST_F(RepairTest, AMovedRowKeepsWhatAnUpgradeKeptAsStored)
{
    // In the last case hex(zeroblob(128)) gives 256 zeros, two digits for each byte, and replace
    // turns them into 256 letters w, one more than the column's 255.
    const struct
    {
        const char16_t *table, *key, *rows;
    } cases[] = {
        {u"locations", u"locnum",
         u"(locnum, numexits, locshortdesc, locdesc) VALUES (5, 0, 'Hall', 'One'), "
         u"(5, 0, char(338) || 'uvre', 'Two' || char(338) || 'Three')"},
        {u"objects", u"objnum", u"(objnum, objdesc, objnoun) VALUES (5, 'A', 'LAMP'), (5, 'B', char(338) || 'UF')"},
        {u"objects", u"objnum",
         u"(objnum, objdesc, objnoun) VALUES (5, 'A', 'LAMP'), "
         u"(5, replace(hex(zeroblob(128)), '0', 'w'), 'LAMP')"},
    };
    for (const auto &c : cases) {
        const QString table = QString::fromUtf16(c.table), key = QString::fromUtf16(c.key);
        SCOPED_TRACE(table.toStdString());
        // Two of the cases use objects, so the row that the earlier one moved to 9 has to go
        // before the later one counts the rows there.
        Sql(u"DELETE FROM "_s + table + u" WHERE "_s + key + u" IN (5, 9)"_s);
        // Spelled into the statement, so that no write path sees the value.
        Sql(u"INSERT INTO "_s + table + u' ' + QString::fromUtf16(c.rows));
        const auto before = rowsOf(table, key, 5);
        ASSERT_EQ(before.size(), 2u);

        repair::KeyChangeSession session = open({table, u"5"_s, {}, {}, {}});
        session.rows().moveTo(1);
        session.rows().setValue(key, 9);
        session.rows().update();
        EXPECT_EQ(session.doUpdate(), 1);

        const auto nine = rowsOf(table, key, 9);
        ASSERT_EQ(nine.size(), 1u);
        auto expected = before[1];
        const auto &columns = core::AdventureConnection().columns(table);
        // The position of the key differs by table, so it is looked up by name. Index i fits both
        // lists because SELECT * returns the columns in table order.
        for (size_t i = 0; i < columns.size(); ++i)
            if (columns[i].name.compare(key, Qt::CaseInsensitive) == 0)
                expected[i] = 9;
        EXPECT_EQ(nine[0], expected);
        const std::vector<std::vector<QVariant>> stays{before[0]};
        EXPECT_EQ(rowsOf(table, key, 5), stays);
    }
}

TEST_F(RepairTest, KeyInUseIsRefusedWhileOtherRowsMove)
{
    Sql(u"INSERT INTO objects (objnum, objdesc) VALUES (7, 'A'), (7, 'B'), (7, 'C')"_s);
    repair::KeyChangeSession session = open({u"Objects"_s, u"7"_s, {}, {}, {}});
    session.rows().moveTo(1);
    // Object 1 is already in the test database, so this row will be refused.
    session.rows().setValue(u"objnum"_s, 1);
    // Going to another row keeps the edit made on the one before, so a single update after the
    // last edit covers both.
    session.rows().moveTo(2);
    session.rows().setValue(u"objnum"_s, 8);
    session.rows().update();
    prompts().expectMessage(u"Already a record with a key of 1"_s);
    // The refusal of one row does not stop the others: B stays at 7 beside A, C goes to 8, and
    // only C is counted.
    EXPECT_EQ(session.doUpdate(), 1);
    EXPECT_EQ(DbValue(u"SELECT objdesc FROM objects WHERE objnum=8"_s), u"C"_s);
    EXPECT_EQ(DbCount(u"SELECT count(*) FROM objects WHERE objnum=7"_s), 2);
}

// The numbers 252 to 255 stand for places: no location is moved onto one,
// whatever the adventure's type; the numbers around them move as before.
TEST_F(RepairTest, ALocationIsNeverMovedOntoAPlacesNumber)
{
    const QString type = orvix::core::coreState().AdventureType;
    // The upper limit depends on the adventure's type, so the expected results below are worked
    // out from it and not written as fixed numbers.
    const int highest = orvix::adventure::HighestLocation(type);
    for (const int key : {-1, 251, 252, 253, 254, 255, 256, highest, highest + 1}) {
        SCOPED_TRACE(key);
        // Clears what the previous key left behind, both the row still at 5 and the one that may
        // have moved above 250.
        Sql(u"DELETE FROM locations WHERE locnum=5 or locnum>250"_s);
        addLocation(5, u"The troll's cave"_s);
        addLocation(5, u"A yard"_s);
        const auto before = rowsOf(u"locations"_s, u"locnum"_s, 5);
        repair::KeyChangeSession session = open({u"Locations"_s, u"5"_s, {}, {}, {}});
        session.rows().moveTo(1);
        session.rows().setValue(u"locnum"_s, key);
        session.rows().update();
        const bool outside = key < 0 || key > highest;
        const bool place = outside || (key >= 252 && key <= 255);
        if (place) {
            // The range is tested before the places. Key 253 gets the text about places only if
            // the type allows locations that high; highest + 1 and -1 get the text about the
            // range.
            const QString refusal = u"No location can have a key of "_s + QString::number(key)
                                    + (outside ? u": "_s + orvix::core::WithArticle(type) + u" adventure has locations 0 to "_s
                                                     + QString::number(highest)
                                               : u": 252 to 255 stand for places (252 not created, 253 worn, 254 carried, "
                                                 u"255 here)"_s)
                                    + u". Give it another key."_s;
            prompts().expectMessage(refusal); // the check before Finish
            prompts().expectMessage(refusal); // the move itself, had the check been passed over
        }
        // The check returns the position of the refused row, here 1, or -1 when every changed key
        // is acceptable. It writes nothing, and doUpdate makes the same test again on its own.
        EXPECT_EQ(session.checkChangedKeys(), place ? 1 : -1);
        EXPECT_EQ(session.doUpdate(), place ? 0 : 1);
        EXPECT_EQ(DbCount(u"SELECT count(*) FROM locations WHERE locnum=? AND locdesc='A yard'"_s, {key}),
                  place ? 0 : 1);
        if (place)
            EXPECT_EQ(rowsOf(u"locations"_s, u"locnum"_s, 5), before);
        else
            EXPECT_EQ(rowsOf(u"locations"_s, u"locnum"_s, 5).size(), 1u);
        // Checked for each key, so that a message that failed to appear is reported under the key
        // it belongs to.
        prompts().verifyAllMet();
    }
    // A picture is no location: its number 252 moves.
    Sql(u"INSERT INTO pictures (locnum, drawstring) VALUES (9, 'END'), (9, 'CLS END')"_s);
    // Pictures are also keyed by a column called locnum, so the refusal has to go by the table and
    // not by the column name.
    repair::KeyChangeSession pictures = open({u"Pictures"_s, u"9"_s, {}, {}, {}});
    pictures.rows().moveTo(1);
    pictures.rows().setValue(u"locnum"_s, 252);
    pictures.rows().update();
    EXPECT_EQ(pictures.checkChangedKeys(), -1);
    EXPECT_EQ(pictures.doUpdate(), 1);
}

TEST_F(RepairTest, FailureInTheMiddleOfAMoveLeavesTheDatabaseAsItWas)
{
    Sql(u"INSERT INTO messages (msgnum, msgmsg) VALUES (30, 'A'), (30, 'B'), (30, 'C')"_s);
    repair::KeyChangeSession session = open({u"Messages"_s, u"30"_s, {}, {}, {}});
    session.rows().moveTo(1);
    session.rows().setValue(u"msgnum"_s, 31);
    session.rows().moveTo(2);
    session.rows().setValue(u"msgnum"_s, 32);
    session.rows().update();
    // A move inserts the row under its new key, which is what fires the trigger. Key 31 passes and
    // 32 aborts, so the failure comes after one row has been written. Only undoing that first move
    // as well brings the count at 30 back to three.
    Sql(u"CREATE TRIGGER refuse BEFORE INSERT ON messages WHEN NEW.msgnum = 32 BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    EXPECT_THROW(session.doUpdate(), core::OrvixError);
    EXPECT_EQ(DbCount(u"SELECT count(*) FROM messages WHERE msgnum=30"_s), 3);
    EXPECT_EQ(DbCount(u"SELECT count(*) FROM messages WHERE msgnum=31"_s), 0);
}

TEST_F(RepairTest, ProcessEntryNumbersMustBeFreeInEveryProcess)
{
    // The list of unused numbers checked below depends on every entry in the table, so the test
    // starts from an empty one.
    Sql(u"DELETE FROM processtables"_s);
    for (int canum : {1, 2, 4, 5})
        addEntry(canum, 0, u"*"_s, u"*"_s, u"DESC"_s);
    addEntry(40, 2, u"GET"_s, u"LAMP"_s, u"GET 1 DONE"_s);
    addEntry(40, 2, u"GET"_s, u"LAMP"_s, u"GET 2 DONE"_s);
    // The count of tries lives outside the session, so tries left by an earlier test would bring
    // the list up too soon.
    repair::CaNumTries() = 0;

    repair::KeyChangeSession session = open({u"ProcessTables"_s, {}, u"2"_s, u"GET"_s, u"LAMP"_s});
    EXPECT_FALSE(session.explanation().isEmpty());
    session.rows().moveTo(1);
    // Number 4 belongs to an entry of process 0 while this one is in process 2; it is refused all
    // the same.
    session.rows().setValue(u"canum"_s, 4);
    session.rows().update();
    for (int attempt = 1; attempt <= 3; ++attempt)
        prompts().expectMessage(u"The value 4 is already used"_s);
    // Each failed check shows the message, adds one to the tries and returns the row's position.
    // The third one also brings up the list.
    EXPECT_EQ(session.checkChangedCaNums(), 1);
    EXPECT_EQ(session.checkChangedCaNums(), 1);
    EXPECT_TRUE(host.statuses.empty());
    EXPECT_EQ(session.checkChangedCaNums(), 1);
    ASSERT_EQ(host.statuses.size(), 1u);
    EXPECT_EQ(host.statuses[0].title, u"UnUsed CaNums"_s);
    // With 1, 2, 4 and 5 taken, the gaps are 0 and 3. The list ends there, although 6 to 39 are
    // free too.
    EXPECT_EQ(host.statuses[0].text,
              u"You have made 3 tries to find an unused CaNum.  Below are a list of UnUsed CaNums.\r\n"
              u"Keep in mind that most duplicate keys are caused by the first key on a view being overwritten. "
              u"A record's correct key should be low.\r\n\r\n0, 3"_s);

    // Both entries given the same free number: the first moves, the second is refused.
    session.rows().moveTo(0);
    session.rows().setValue(u"canum"_s, 3);
    session.rows().moveTo(1);
    session.rows().setValue(u"canum"_s, 3);
    session.rows().update();
    // The check compares with the numbers stored in the table, where 3 is still free, so both rows
    // pass. The clash shows only in doUpdate, once the first row has taken 3.
    EXPECT_EQ(session.checkChangedCaNums(), -1);
    prompts().expectMessage(u"Already a record with a key of 3"_s);
    EXPECT_EQ(session.doUpdate(), 1);
    EXPECT_EQ(DbValue(u"SELECT condacts FROM processtables WHERE canum=3"_s), u"GET 1 DONE"_s);
    EXPECT_EQ(DbValue(u"SELECT condacts FROM processtables WHERE canum=40"_s), u"GET 2 DONE"_s);
}

} // namespace orvix::test
