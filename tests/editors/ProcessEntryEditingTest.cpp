// The process-entry editor's lists, condact text and number rules on new
// adventures of each type, questions answered through the scripted prompts.

#include "EditingFixture.h"
#include "TestSupport.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "editors/ProcessEntryEditing.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::editors;

namespace {

// Checks the process-entry editor's list building, condact conversion, table-number rules and
// field writing against literal results. Tests that read the database call create first, because
// db and the editor functions work on whichever adventure is open, and TearDown closes it. The
// helpers insert rows by plain SQL, so the data does not depend on the functions under test. An
// expected prompt has to be queued before the call that raises it, and verifyAllMet then shows
// that none was left over.
class ProcessEntryEditing : public ::testing::Test
{
protected:
    void TearDown() override { test::closeAdventure(); }
    // The type is part of the file name, so a test that makes two adventures gets two files, such
    // as BrennEntries.tqx and ORVEntries.tqx.
    static void create(const QString &type) { test::makeAdventure(type, test::tempPath(type + u"Entries.tqx"_s)); }
    static core::Connection &db() { return core::AdventureConnection(); }
    static void addLocations(int upTo)
    {
        // A new adventure already has locations 0 to 2, so numbering goes on from 3;
        // addLocations(12) leaves 13 locations, 0 to 12.
        for (int i = 3; i <= upTo; ++i)
            db().execute(u"INSERT INTO Locations (locnum, numexits, exits, locshortdesc, locdesc) "
                         "VALUES (?, 0, '', '', '')"_s,
                         {i});
    }
    // Adds one row to the given table, which is what makes that table number exist for the number
    // rules.
    static void addEntry(int table, const QString &condacts)
    {
        // On an empty ProcessTables max gives NULL, which toInt turns into 0, so the first row
        // still gets a valid number.
        const int canum = db().scalar(u"SELECT max(canum) + 1 FROM ProcessTables"_s).toInt();
        db().execute(u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, numcas, condacts, "
                     "numericcondacts) VALUES (?, ?, '_', '_', 255, 255, 1, ?, '')"_s,
                     {canum, table, condacts});
    }
};

TEST_F(ProcessEntryEditing, ListsAreInTextOrder)
{
    // Numbers compare as text, so 10 and 100 come before 2. It is not plain character-code order
    // either: the underscore has a higher code than the digits but must precede them.
    QStringList words = {u"2"_s, u"b"_s, u"10"_s, u"A"_s, u"_"_s, u"1"_s, u"*"_s, u"100"_s, u"20"_s, u"0"_s};
    SortInTextOrder(words);
    EXPECT_EQ(words, (QStringList{u"*"_s, u"_"_s, u"0"_s, u"1"_s, u"10"_s, u"100"_s, u"2"_s, u"20"_s, u"A"_s,
                                  u"b"_s}));

    create(u"Orvix"_s);
    addLocations(12);
    // A location parameter of maximum 255 adds the object-location numbers and their words.
    const ParameterList place = SetupComboBox(1, 255, 208);
    EXPECT_EQ(place.caption, u"Location"_s);
    // The 13 locations, the numbers 252 to 255 and four words make 21 entries, sorted together as
    // text, which is why 252 follows 2 and precedes 3.
    EXPECT_EQ(place.entries,
              (QStringList{u"0"_s, u"1"_s, u"10"_s, u"11"_s, u"12"_s, u"2"_s, u"252"_s, u"253"_s, u"254"_s,
                           u"255"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s, u"CARRIED"_s,
                           u"HERE"_s, u"NOTCR"_s, u"WORN"_s}));
    // With a maximum of -1 the special numbers and words stay out and only the 13 real locations
    // remain.
    EXPECT_EQ(SetupComboBox(1, -1, 101).entries.size(), 13);
    // The first argument picks the kind of list: the same code 208 that gave locations for 1 gives
    // objects for 4.
    EXPECT_EQ(SetupComboBox(4, -1, 208).entries, (QStringList{u"0"_s, u"1"_s, u"2"_s}));
    EXPECT_EQ(SetupComboBox(4, -1, 208).caption, u"Object"_s);

    // Flags: every number to the highest, never the engine's trace flag.
    const ParameterList flags = SetupComboBox(9, -1, 224);
    EXPECT_EQ(flags.caption, u"Flag"_s);
    // Both neighbours of 1004 are checked below, so the flag is a gap inside the list and not its
    // end.
    EXPECT_FALSE(flags.entries.contains(u"1004"_s));
    EXPECT_TRUE(flags.entries.contains(u"1003"_s));
    EXPECT_TRUE(flags.entries.contains(u"1005"_s));
    // A maximum of 10 is inclusive: 0 to 10 makes 11 entries.
    EXPECT_EQ(SetupComboBox(9, 10, 224).entries.size(), 11);

    const ParameterList ink = SetupComboBox(10, 15, 254);
    EXPECT_EQ(ink.caption, u"Value"_s);
    // Plain values are sorted as text too, so 10 and 11 follow 1.
    EXPECT_EQ(ink.entries.mid(0, 4), (QStringList{u"0"_s, u"1"_s, u"10"_s, u"11"_s}));
    EXPECT_EQ(ink.entries.size(), 16);

    // Word parameters by the condact's code; any other code leaves the caption.
    db().execute(u"INSERT INTO Vocabulary (vocindex, vocnum, word, voctype, voctypen) VALUES "
                 "(900, 40, 'RED', 'Adjective', 3), (901, 41, 'BLUE', 'Adjective', 3)"_s);
    const ParameterList adjectives = SetupComboBox(8, 255, 121);
    EXPECT_EQ(adjectives.caption, u"Adject"_s);
    // BIG and SMALL come with the new adventure. RED was inserted before BLUE, so the result shows
    // sorting and not row order.
    EXPECT_EQ(adjectives.entries, (QStringList{u"BIG"_s, u"BLUE"_s, u"RED"_s, u"SMALL"_s}));
    EXPECT_EQ(SetupComboBox(8, 255, 124).caption, u"Noun"_s);
    EXPECT_FALSE(SetupComboBox(8, 255, 200).caption.has_value());
    // A kind and code with no list give neither caption nor entries, rather than an error.
    EXPECT_FALSE(SetupComboBox(3, 255, 200).caption.has_value());
    EXPECT_TRUE(SetupComboBox(3, 255, 200).entries.isEmpty());

    const QStringList names = CondActNameList();
    ASSERT_FALSE(names.isEmpty());
    // The blank first entry stands outside the sorted part, so the order check below starts at the
    // second name.
    EXPECT_EQ(names.first(), QString());
    EXPECT_TRUE(names.contains(u"PLACE"_s));
    EXPECT_TRUE(names.contains(u"AGAIN"_s));
    QStringList sorted = names.mid(1);
    SortInTextOrder(sorted);
    EXPECT_EQ(sorted, names.mid(1));
}

TEST_F(ProcessEntryEditing, ListsFollowTheAdventureType)
{
    create(u"Brenn"_s);
    // Brenn flags stop at 32 whatever the table holds; AGAIN is not a Brenn condact.
    EXPECT_EQ(SetupComboBox(9, 0, 224).entries.size(), 33);
    EXPECT_FALSE(CondActNameList().contains(u"AGAIN"_s));
    EXPECT_FALSE(AvailableCondAct(u"AGAIN"_s).has_value());
    // The lookup ignores case, as the lower-case name is found. The assertion guards the
    // dereference that follows.
    ASSERT_TRUE(AvailableCondAct(u"place"_s).has_value());
    EXPECT_EQ(AvailableCondAct(u"place"_s)->parameterCount, 2);
    // Every word goes into both lists.
    const ProcessEntryWords brenn = ProcessEntryWordLists();
    ASSERT_EQ(brenn.verbs.size(), brenn.nouns.size());
    EXPECT_EQ(brenn.verbs.front().word, u"_"_s);
    // The Brenn connection is closed before the next adventure is made, so the ORV lists cannot be
    // read through it.
    core::CloseDatabase();

    create(u"ORV"_s);
    const ProcessEntryWords orv = ProcessEntryWordLists();
    // Compares words exactly, case included, so the lists must hold them in upper case.
    const auto has = [](const std::vector<WordItem> &list, const QString &word) {
        return std::any_of(list.begin(), list.end(), [&](const WordItem &w) { return w.word == word; });
    };
    // Movement nouns (below 20) are verbs as well; other nouns are not.
    EXPECT_TRUE(has(orv.verbs, u"NORTH"_s));
    EXPECT_TRUE(has(orv.nouns, u"NORTH"_s));
    EXPECT_TRUE(has(orv.verbs, u"GET"_s));
    EXPECT_FALSE(has(orv.nouns, u"GET"_s));
    EXPECT_FALSE(has(orv.verbs, u"LAMP"_s));
    EXPECT_TRUE(has(orv.nouns, u"LAMP"_s));
    EXPECT_EQ(orv.verbs.front().word, u"*"_s);
    EXPECT_EQ(orv.nouns.front().word, u"*"_s);
    // Checks each neighbouring pair with the editor's own comparison; equal words may stand side
    // by side.
    for (size_t i = 1; i < orv.nouns.size(); ++i)
        EXPECT_FALSE(TextOrderLess(orv.nouns[i].word, orv.nouns[i - 1].word));

    // The entry of a word is found by the first of its rows the list holds.
    const int lamp = WordItemIndex(orv.nouns, u"lamp"_s);
    // A miss returns -1, which the cast to size_t below would turn into a huge index, so the test
    // stops here first.
    ASSERT_GE(lamp, 0);
    EXPECT_EQ(orv.nouns[size_t(lamp)].word, u"LAMP"_s);
    EXPECT_EQ(WordItemIndex(orv.verbs, u"LAMP"_s), -1);
    // An apostrophe in the word gives the ordinary not-found result.
    EXPECT_EQ(WordItemIndex(orv.verbs, u"NO'SUCH"_s), -1);
    // A synonym is stored as the first word of its number and type.
    const auto stored = StoredWordOf(orv.nouns[size_t(WordItemIndex(orv.nouns, u"NORTH"_s))].vocIndex);
    ASSERT_TRUE(stored.has_value());
    // NORTH shares number 2 with N, and N is the word that gets stored.
    EXPECT_EQ(stored->vocNum, 2);
    EXPECT_EQ(stored->word, u"N"_s);
    EXPECT_FALSE(StoredWordOf(-5).has_value());
}

TEST_F(ProcessEntryEditing, AddingACondactTurnsEarlierLocationWordsIntoNumbers)
{
    create(u"ORV"_s);
    // The condact just added keeps its location word; the next call is what replaces CARRIED with
    // 254. Each part ends in a blank, so further text can be appended directly.
    QString text = AddCondActLine(QString(), u"PLACE"_s, u"3"_s, u"CARRIED"_s);
    EXPECT_EQ(text, u"PLACE 3 CARRIED "_s);
    text = AddCondActLine(text, u"MESSAGE"_s, u"2"_s, QString());
    EXPECT_EQ(text, u"PLACE 3 254 MESSAGE 2 "_s);
    // Empty parameters add no extra blanks.
    text = AddCondActLine(text, u"DONE"_s, QString(), QString());
    EXPECT_EQ(text, u"PLACE 3 254 MESSAGE 2 DONE "_s);

    // Update's form: normalised, upper case, location words as numbers.
    QString message;
    const auto fields = ProcessEntryFieldsOf(u"  place 1\t  carried   done "_s, message);
    ASSERT_TRUE(fields.has_value()) << message.toStdString();
    EXPECT_EQ(fields->condActs, u"PLACE 1 254 DONE"_s);
    EXPECT_EQ(fields->numericCondActs, u"208 1 254 265"_s);
    // The count covers every item of the text, parameters included: two condacts with two
    // parameters give 4.
    EXPECT_EQ(fields->numCAs, 4);
    // Blank text is a valid entry with nothing in it, unlike a failed conversion, which returns no
    // value.
    const auto empty = ProcessEntryFieldsOf(u"   "_s, message);
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->numCAs, 0);
    EXPECT_TRUE(empty->condActs.isEmpty());
    // Text that cannot be turned into numbers is never stored half converted.
    message.clear();
    EXPECT_FALSE(ProcessEntryFieldsOf(u"PLACE 1"_s, message).has_value());
    EXPECT_FALSE(message.isEmpty());
}

TEST_F(ProcessEntryEditing, ProcessTableNumberRules)
{
    create(u"ORV"_s);
    // Tables 5 and 6 both get an entry but only 5 a description, which covers both cases of an
    // existing table and makes 7 the next number.
    addEntry(5, u"DONE"_s);
    addEntry(6, u"DONE"_s);
    db().execute(u"INSERT INTO ProcDesc (PMsgNum, PMsgMsg) VALUES (5, 'Five')"_s);
    test::ScriptedPromptService &prompts = test::prompts();

    EXPECT_EQ(NextProcessTableNumber(5), 7);
    // An existing table, with or without its description, is accepted at once.
    EXPECT_TRUE(ProcessTableNumberAccepted(u"5"_s, 5));
    EXPECT_TRUE(ProcessTableNumberAccepted(u"6"_s, 5));
    EXPECT_TRUE(ProcessTableNumberAccepted(u"0"_s, 5));

    // The same number is asked about twice. The second question appears because a Yes alone does
    // not create the table.
    prompts.expectMessage(u"Confirm Creation of Process table 7"_s, core::PromptAnswer::Yes);
    EXPECT_TRUE(ProcessTableNumberAccepted(u"7"_s, 5));
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(prompts.shown().back().title, u"Confirm"_s);
    prompts.expectMessage(u"Confirm Creation of Process table 7"_s, core::PromptAnswer::No);
    EXPECT_FALSE(ProcessTableNumberAccepted(u"7"_s, 5));

    // 8 would leave a gap after 6, so it is refused without offering to create it.
    prompts.expectMessage(u"The new Process Table number must be 7"_s);
    EXPECT_FALSE(ProcessTableNumberAccepted(u"8"_s, 5));
    EXPECT_EQ(prompts.shown().back().title, u"Error"_s);
    // Signs, blanks, a decimal point, a quote and a number above 32767 all count as not numeric.
    for (const QString &bad : {u""_s, u"x"_s, u"-7"_s, u"+7"_s, u"7 "_s, u"7.0"_s, u"99999"_s, u"'7"_s}) {
        prompts.expectMessage(u"Process Table # is not numeric"_s);
        EXPECT_FALSE(ProcessTableNumberAccepted(bad, 5)) << bad.toStdString();
    }
    prompts.verifyAllMet();
    // Leading zeros are accepted, and 32767 is the last valid number.
    EXPECT_EQ(ProcessTableNumber(u"007"_s), 7);
    EXPECT_EQ(ProcessTableNumber(u"32767"_s), 32767);
    EXPECT_FALSE(ProcessTableNumber(u"32768"_s).has_value());

    // The description row of a new table: one blank, added once.
    AddProcessDescriptionIfMissing(7);
    AddProcessDescriptionIfMissing(7);
    EXPECT_EQ(db().scalar(u"SELECT count(*) FROM ProcDesc WHERE pmsgnum=7"_s).toInt(), 1);
    EXPECT_EQ(db().scalar(u"SELECT pmsgmsg FROM ProcDesc WHERE pmsgnum=7"_s).toString(), u" "_s);
    // A table that already has a description keeps its text.
    AddProcessDescriptionIfMissing(5);
    EXPECT_EQ(db().scalar(u"SELECT pmsgmsg FROM ProcDesc WHERE pmsgnum=5"_s).toString(), u"Five"_s);
}

TEST_F(ProcessEntryEditing, NextTableNumberAndBrennRefusal)
{
    create(u"Brenn"_s);
    // Brenn has tables 0 and 1: an entry opened from table 3 on makes 3 next.
    EXPECT_EQ(NextProcessTableNumber(3), 3);
    EXPECT_EQ(NextProcessTableNumber(1), 2);
    test::prompts().expectMessage(u"You cannot change the Process Table number when using the Brenn"_s);
    // Brenn refuses even 3, which is both the entry's own table and the next number.
    EXPECT_FALSE(ProcessTableNumberAccepted(u"3"_s, 3));
    test::prompts().verifyAllMet();
    db().execute(u"DELETE FROM ProcessTables"_s);
    // With no entries left the next number is still 3, even from table 0.
    EXPECT_EQ(NextProcessTableNumber(0), 3);
}

TEST_F(ProcessEntryEditing, UpdateWritesOnlyTheCondactFieldsOfAnExistingEntry)
{
    const ProcessEntryFields fields{u"DONE"_s, u"265"_s, 1};
    QStringList written;
    // Stands in for the database writer and keeps only the field names, in the order written, so
    // this test needs no adventure.
    const auto record = [&written](const QString &field, const QVariant &) { written.append(field); };
    // The leading false marks an existing entry: its table and words are passed in but not
    // written.
    WriteProcessEntry({false, 7, {20, u"GET"_s}, {50, u"LAMP"_s}, fields}, record);
    EXPECT_EQ(written, (QStringList{u"CondActs"_s, u"NumericCondActs"_s, u"NumCAs"_s}));
    written.clear();
    // For a new entry the table, word numbers and words are written before the condact fields.
    WriteProcessEntry({true, 7, {20, u"GET"_s}, {50, u"LAMP"_s}, fields}, record);
    EXPECT_EQ(written, (QStringList{u"EsType"_s, u"W1Num"_s, u"W2Num"_s, u"W1"_s, u"W2"_s, u"CondActs"_s,
                                    u"NumericCondActs"_s, u"NumCAs"_s}));
}

} // namespace
