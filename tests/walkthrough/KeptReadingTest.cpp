// A replay that takes the adventure as read before a change and reads again
// only the tables the change made must play what a fresh load of the changed
// adventure plays.

#include "TestSupport.h"
#include "support/TinyAdventures.h"

#include "core/Connection.h"
#include "core/Database.h"
#include "core/RowChanges.h"
#include "engine/AdventureLoader.h"
#include "walkthrough/Replay.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::tempPath;

namespace {

// What a replay gave: its refusal, or each turn's answer.
struct Played
{
    // Set when the replay refused to play. One case below expects a refusal, so it is compared
    // like any other result.
    QString error;
    // One answer per turn, the opening before the first command included, so a walkthrough of 13
    // commands gives 14.
    QStringList answers;
    // Both fields count: two refusals are equal when they give the same text, and a refusal
    // differs from a play that went through.
    bool operator==(const Played &) const = default;
};

// GoogleTest finds this through the namespace of Played, so it has to stay beside that type. A
// failed comparison then shows the answers instead of raw bytes.
void PrintTo(const Played &p, std::ostream *os)
{
    *os << (p.error.isEmpty() ? p.answers.join(u" | "_s) : p.error).toStdString();
}

// Replays on the connection the caller already holds open, so the play sees rows changed in a
// transaction that is still open there. With a null `reading` the adventure is loaded afresh;
// otherwise `reading` supplies the tables not named as changed.
Played Play(const walkthrough::Walkthrough &walk, const QString &path, std::unique_ptr<core::Connection> &db,
            const engine::KeptReading *reading)
{
    walkthrough::ReplayOptions options;
    options.anyType = true;
    options.anyAdventure = true;
    options.database = &db;
    options.reading = reading;
    const walkthrough::ReplayOutcome out = walkthrough::Replay(walk, path, options);
    Played played{out.error, {}};
    for (const walkthrough::Turn &t : out.turns)
        played.answers << t.present;
    return played;
}

// Which maps are filled tells the kind of change: an empty `before` adds a row, an empty `after`
// removes one, and with both filled the values go from one to the other.
core::RowChange Change(const QString &table, const QVariantMap &key, const QVariantMap &before,
                       const QVariantMap &after)
{
    return {table, key, before, after};
}

// The changes of a case are applied together in one transaction and replayed once.
struct Case
{
    const char *what;
    std::vector<core::RowChange> changes;
};

} // namespace

// Each case is played twice after its change, once loaded afresh and once from the reading made
// before the change, and the two must agree. The fresh play is the measure, so no expected answers
// are written out here.
TEST(KeptReading, ReplayAfterEachKindOfChangePlaysAsAFreshLoadOfTheChangedCopy)
{
    test::AdventureFixture f = test::TinyOrvAdventure();
    f.setting(u"advname"_s, u"Tiny"_s);
    QString error;
    const QString path = f.write(tempPath(u"Tiny.tqx"_s), &error);
    ASSERT_FALSE(path.isEmpty()) << error.toStdString();
    core::CloseDatabase();
    // The commands have to meet what each case changes, or the check in the loop that the change
    // shows in play fails. A new case may need a command of its own here.
    const QString walkPath = test::writeFile(
        tempPath(u"Tiny - all.walk"_s),
        "LIGHT LAMP\nGET LAMP\nI\nOPEN BOX\nY\nEXAMINE RED BALL\nN\nGET ALL\nI\nS\nE\nLOOK\nW\n");
    const walkthrough::ReadResult read = walkthrough::ReadWalkthrough(walkPath);
    ASSERT_TRUE(read.walk) << read.error.toStdString();

    auto db = std::make_unique<core::Connection>();
    ASSERT_EQ(db->open(path, core::DerivedPassword(path), &error), core::Connection::OpenStatus::Ok)
        << error.toStdString();
    // Read once, before any change, and used for all the cases, so it must still hold the original
    // rows after each replay.
    engine::KeptReading kept;
    ASSERT_TRUE(kept.read(*db).ok);
    const Played unchanged = Play(*read.walk, path, db, nullptr);
    ASSERT_TRUE(unchanged.error.isEmpty()) << unchanged.error.toStdString();
    // The entry is found by its readable condacts, while the cases change `numericcondacts`, which
    // is what plays. The columns are used by position below: 0 is `canum`, 4 is `numericcondacts`.
    const auto entry = db->query(u"SELECT canum, estype, w1num, w2num, numericcondacts FROM processtables "
                                  "WHERE condacts = 'PRESENT 0 MES 1 DONE'"_s)
                           .rows.at(0);
    const int lightLamp = entry[0].toInt();
    const QString otherMessage = f.numericCondacts(u"PRESENT 0 MES 2 DONE"_s);
    // An entry for LIGHT LAMP tried before the adventure's own.
    const QVariantMap before = {{u"estype"_s, entry[1]}, {u"w1num"_s, entry[2]}, {u"w2num"_s, entry[3]},
                                {u"numcas"_s, 5}, {u"condacts"_s, u"PRESENT 0 MES 2 DONE"_s},
                                {u"numericcondacts"_s, otherMessage}};
    // The map called `before` is the new row, named for its place ahead of the adventure's own
    // entry. It is passed as the values after the change, and the empty map marks the row as
    // added.
    const core::RowChange added = Change(u"ProcessTables"_s, {{u"canum"_s, -1}}, {}, before);
    // SQLite normally gives a new row the highest rowid plus one. If the last is 40, removing it
    // and adding another gives 40 again, so neither the count of rows nor the last rowid shows
    // that change.
    const int last = db->scalar(u"SELECT canum FROM processtables ORDER BY rowid DESC LIMIT 1"_s).toInt();

    // The values before a removal name just one column; it is the empty last map that makes it a
    // removal.
    const Case cases[] = {
        {"a process entry removed",
         {Change(u"ProcessTables"_s, {{u"canum"_s, lightLamp}}, {{u"estype"_s, 0}}, {})}},
        {"a process entry added", {added}},
        {"a process entry's condacts",
         {Change(u"ProcessTables"_s, {{u"canum"_s, lightLamp}}, {{u"numericcondacts"_s, entry[4]}},
                 {{u"numericcondacts"_s, otherMessage}})}},
        {"a process entry moved to another table",
         {Change(u"ProcessTables"_s, {{u"canum"_s, lightLamp}}, {{u"estype"_s, 0}}, {{u"estype"_s, 7}})}},
        {"the last entry removed and one added in its row",
         {Change(u"ProcessTables"_s, {{u"canum"_s, last}}, {{u"estype"_s, 0}}, {}), added}},
        {"a word spelt otherwise",
         {Change(u"Vocabulary"_s, {{u"word"_s, u"LAMP"_s}, {u"voctypen"_s, 2}}, {{u"word"_s, u"LAMP"_s}},
                 {{u"word"_s, u"TORCH"_s}})}},
        {"a message's text",
         {Change(u"Messages"_s, {{u"msgnum"_s, 1}}, {{u"msgmsg"_s, u"The lamp glows brightly."_s}},
                 {{u"msgmsg"_s, u"The lamp flickers."_s}})}},
        {"a system message's text",
         {Change(u"SystemMessages"_s, {{u"smsgnum"_s, 30}}, {{u"smsgmsg"_s, u"Y"_s}}, {{u"smsgmsg"_s, u"J"_s}})}},
        {"a location's text",
         {Change(u"Locations"_s, {{u"locnum"_s, 0}},
                 {{u"locdesc"_s, u"You are in a hall. A door leads north, a passage east."_s}},
                 {{u"locdesc"_s, u"You are in a vast hall."_s}})}},
        {"an object's row",
         {Change(u"Objects"_s, {{u"objnum"_s, 0}}, {{u"objloc"_s, 0}}, {{u"objloc"_s, 2}})}},
        {"the adventure's type",
         {Change(u"Adventure"_s, {}, {{u"adventype"_s, u"ORV"_s}}, {{u"adventype"_s, u"Brenn"_s}})}},
        {"the adventure's settings",
         {Change(u"Adventure"_s, {}, {{u"maxobj"_s, 4}}, {{u"maxobj"_s, 1}})}},
        {"a condact's row",
         {Change(u"CondActs"_s, {{u"caname"_s, u"MES"_s}}, {{u"canumparam"_s, 1}}, {{u"canumparam"_s, 2}})}},
        {"a flag's row removed (the adventure cannot be played)",
         {Change(u"Flags"_s, {{u"flgnum"_s, 500}}, {{u"flgnum"_s, 500}}, {})}},
        {"rows of several tables",
         {Change(u"Messages"_s, {{u"msgnum"_s, 1}}, {{u"msgmsg"_s, u"The lamp glows brightly."_s}},
                 {{u"msgmsg"_s, u"The lamp flickers."_s}}),
          Change(u"Objects"_s, {{u"objnum"_s, 3}}, {{u"objloc"_s, 0}}, {{u"objloc"_s, 254}})}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Nothing commits this, so the rows go back at the end of each pass and the next case
        // starts from the original adventure. It needs a name: an unnamed temporary would end on
        // this very line.
        const core::Connection::Transaction undone(*db);
        ASSERT_TRUE(core::ApplyRowChanges(*db, c.changes, &error)) << error.toStdString();
        const Played fresh = Play(*read.walk, path, db, nullptr);
        EXPECT_NE(fresh, unchanged); // the change shows in play
        // The names are passed in capitals and may repeat: the case that removes the last entry
        // and adds one gives PROCESSTABLES twice.
        QStringList tables;
        for (const core::RowChange &change : c.changes)
            tables << change.table.toUpper();
        // Replaces the list set before rather than adding to it, which the empty list further down
        // relies on.
        kept.setChanged(tables);
        EXPECT_EQ(Play(*read.walk, path, db, &kept), fresh);
        // Taken whole as read, the changed copy would play the old game.
        kept.setChanged({});
        // This also shows that the replay just before did not put the tables it read again into
        // `kept`.
        EXPECT_EQ(Play(*read.walk, path, db, &kept), unchanged);
    }
    // Each change was undone: the copy plays as it did, its reading with it.
    EXPECT_EQ(Play(*read.walk, path, db, nullptr), unchanged);
    EXPECT_EQ(Play(*read.walk, path, db, &kept), unchanged);
}

// No table is named as changed here. The number of letters that count in a word is reason enough
// to read the vocabulary again, as the words kept were read under the adventure's own rule.
TEST(KeptReading, ReplayWithTheWordsOfAnotherRuleReadsTheWordsAgain)
{
    test::AdventureFixture f = test::TinyOrvAdventure();
    QString error;
    const QString path = f.write(tempPath(u"Tiny.tqx"_s), &error);
    ASSERT_FALSE(path.isEmpty()) << error.toStdString();
    core::CloseDatabase();
    // EXAMI is stored: by four letters EXAM is typed in full.
    const QString walkPath = test::writeFile(tempPath(u"Tiny - words.walk"_s), "N\nEXAM RED BALL\n");
    const walkthrough::ReadResult read = walkthrough::ReadWalkthrough(walkPath);
    ASSERT_TRUE(read.walk) << read.error.toStdString();
    auto db = std::make_unique<core::Connection>();
    ASSERT_EQ(db->open(path, core::DerivedPassword(path), &error), core::Connection::OpenStatus::Ok);
    engine::KeptReading kept;
    ASSERT_TRUE(kept.read(*db).ok);
    // Gives the answer to the last command, EXAM RED BALL, or an empty string when there are no
    // turns. Zero letters leaves the adventure's own rule in force.
    const auto play = [&](int letters, const engine::KeptReading *reading) {
        walkthrough::ReplayOptions options;
        options.anyType = options.anyAdventure = true;
        options.database = &db;
        options.reading = reading;
        options.wordLetters = letters;
        const walkthrough::ReplayOutcome out = walkthrough::Replay(*read.walk, path, options);
        return out.turns.empty() ? QString() : out.turns.back().present;
    };
    const QString byFive = play(0, nullptr), byFour = play(4, nullptr);
    // If both rules gave the same answer, the checks below could not tell which words were used.
    ASSERT_NE(byFive, byFour);
    EXPECT_EQ(play(4, &kept), byFour);
    // Played after the four-letter replay on purpose: that one must not have left its words in
    // `kept`.
    EXPECT_EQ(play(0, &kept), byFive);
}

// A reading of the adventure made with another adventure's entries, neither
// read again, plays as the adventure with the other's ProcessTables rows in
// its own table, before and after a change of another table; entries whose
// condacts the adventure lacks are refused.
TEST(KeptReading, WithAnotherAdventuresEntriesPlaysAsTheCopyHoldingTheirRows)
{
    test::AdventureFixture f = test::TinyOrvAdventure();
    QString error;
    const QString path = f.write(tempPath(u"Tiny.tqx"_s), &error);
    ASSERT_FALSE(path.isEmpty()) << error.toStdString();
    const QString otherPath = tempPath(u"Other.tqx"_s);
    core::CloseDatabase();
    // The password is derived from the path, so the copy is written under the one that belongs to
    // its new name, which the `open` below derives again.
    ASSERT_TRUE(core::CopyDatabaseWithKey(path, core::DerivedPassword(path), otherPath,
                                          core::DerivedPassword(otherPath), &error))
        << error.toStdString();
    const QString walkPath = test::writeFile(tempPath(u"Tiny - lamp.walk"_s), "LIGHT LAMP\nGET LAMP\nI\n");
    const walkthrough::ReadResult read = walkthrough::ReadWalkthrough(walkPath);
    ASSERT_TRUE(read.walk) << read.error.toStdString();
    auto db = std::make_unique<core::Connection>();
    core::Connection other;
    ASSERT_EQ(db->open(path, core::DerivedPassword(path), &error), core::Connection::OpenStatus::Ok);
    ASSERT_EQ(other.open(otherPath, core::DerivedPassword(otherPath), &error), core::Connection::OpenStatus::Ok);
    // The other adventure's LIGHT LAMP shows another message, and its own
    // texts differ, which its entries must not bring along.
    other.execute(u"UPDATE processtables SET numericcondacts = ? WHERE condacts = 'PRESENT 0 MES 1 DONE'"_s,
                  {f.numericCondacts(u"PRESENT 0 MES 2 DONE"_s)});
    other.execute(u"UPDATE messages SET msgmsg = 'Not this one.' WHERE msgnum = 2"_s);
    // `made` takes its entries from `others` and everything else from `own`.
    engine::KeptReading own, others, made;
    ASSERT_TRUE(own.read(*db).ok);
    ASSERT_TRUE(others.read(other).ok);
    ASSERT_TRUE(made.keepWithEntriesOf(own, others));
    const Played unchanged = Play(*read.walk, path, db, nullptr);

    // Declared after `db`, so it ends and rolls back while the connection is still there.
    const core::Connection::Transaction undone(*db);
    db->execute(u"DELETE FROM processtables"_s);
    QStringList names;
    // Naming the columns in both statements keeps each value with its column. The placeholders are
    // one plus the rest: three columns give (?, ?, ?).
    for (const core::ColumnInfo &c : db->columns(u"processtables"_s))
        names << core::QuoteIdentifier(c.name);
    db->copyRowsFrom(other, u"SELECT "_s + names.join(u", "_s) + u" FROM processtables"_s,
                     u"INSERT INTO processtables ("_s + names.join(u", "_s) + u") VALUES (?"_s
                         + u", ?"_s.repeated(names.size() - 1) + u')');
    const Played withRows = Play(*read.walk, path, db, nullptr);
    ASSERT_NE(withRows, unchanged);
    // The entries in the database have just been replaced, yet nothing is named as changed: `made`
    // must already hold the same ones.
    made.setChanged({});
    EXPECT_EQ(Play(*read.walk, path, db, &made), withRows);
    // Message 2 is the one the other adventure's LIGHT LAMP entry shows, so this change is heard
    // in the play.
    db->execute(u"UPDATE messages SET msgmsg = 'Bright now.' WHERE msgnum = 2"_s);
    made.setChanged({u"Messages"_s});
    // New message texts leave the kept entries valid. A change of condact rows does not, since
    // entries refer to condacts by the numbers in those rows.
    EXPECT_FALSE(made.readsEntriesAfter({u"Messages"_s}));
    EXPECT_TRUE(made.readsEntriesAfter({u"CondActs"_s}));
    EXPECT_EQ(Play(*read.walk, path, db, &made), Play(*read.walk, path, db, nullptr));

    // An entry running a condact the adventure has no row for (SHOUT, a
    // MES of the other adventure's own).
    other.execute(u"CREATE TEMP TABLE shout AS SELECT * FROM condacts WHERE caname = 'MES'"_s);
    // Copying the MES row and changing its number and name leaves SHOUT with the same parameters
    // as MES.
    other.execute(u"UPDATE shout SET canum = 9999, caname = 'SHOUT'"_s);
    other.execute(u"INSERT INTO condacts SELECT * FROM shout"_s);
    // The numbers stand in the order of the words PRESENT 0 MES 2 DONE, so index 2 is the condact
    // MES and index 3 its message. Only the condact is replaced.
    QStringList shouted = f.numericCondacts(u"PRESENT 0 MES 2 DONE"_s).split(u' ');
    shouted[2] = u"9999"_s;
    // The earlier update left the `condacts` text as it was, so the same condition still finds the
    // LIGHT LAMP entry.
    other.execute(u"UPDATE processtables SET numericcondacts = ? WHERE condacts = 'PRESENT 0 MES 1 DONE'"_s,
                  {shouted.join(u' ')});
    engine::KeptReading shouting;
    // This reading succeeds because the other adventure has a row for 9999; it is `own` that lacks
    // one.
    ASSERT_TRUE(shouting.read(other).ok);
    EXPECT_FALSE(made.keepWithEntriesOf(own, shouting));
    // `made` held a good reading until now. A refused call leaves it empty rather than with the
    // earlier one, so the result has to be checked before it is used again.
    EXPECT_FALSE(made.isKept());
}
