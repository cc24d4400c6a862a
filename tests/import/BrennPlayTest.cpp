#include "ImportTestSupport.h"

#include "support/PlayHarness.h"

#include "core/Database.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {
namespace {

class BrennPlay : public ImportTest
{
protected:
    // Starts the imported game in `harness`, past its first turn's waits.
    static void StartImported(PlayHarness &harness)
    {
        core::CloseDatabase();
        core::databaseState().DatabasePath = gamePath();
        core::databaseState().DatabasePassword = core::DerivedPassword(gamePath());
        ASSERT_TRUE(harness.engine.start());
        harness.host.runWaits();
    }
};

// The imported game plays: its first turn describes the starting location and
// its entries answer the player.
TEST_F(BrennPlay, ImportedGamePlaysFromItsFirstTurn)
{
    ASSERT_TRUE(run(listing(fixture())).ok()) << log.text.toStdString();
    PlayHarness harness;
    ASSERT_NO_FATAL_FAILURE(StartImported(harness));
    const QString first = harness.output();
    EXPECT_TRUE(first.contains(u"You are in a dark cave."_s)) << first.toStdString();
    const QString transcript = harness.play({u"GET LAMP"_s, u"I"_s, u"N"_s});
    EXPECT_TRUE(transcript.contains(u"a brass lamp"_s)) << transcript.toStdString();
    EXPECT_TRUE(transcript.contains(u"A narrow passage."_s)) << transcript.toStdString();
}

QByteArray Edited(QByteArray bytes, const QByteArray &from, const QByteArray &to)
{
    EXPECT_TRUE(bytes.contains(from)) << from.toStdString();
    return bytes.replace(from, to);
}

// The fixture with system messages 0 to 22 as a game's listing has them, a
// cloak that is not created, SCOR and REMO CLOA entries, and a location
// text over two listing lines.
QByteArray GardenListing(const QByteArray &fixture)
{
    // The entries after the two new ones move up: a header's number counts them.
    QByteArray bytes = Edited(fixture, "0004: _    _", "0006: _    _");
    bytes = Edited(bytes, "0003: *    _", "0005: *    _");
    bytes = Edited(bytes, "0002: PUT  INTO", "0004: PUT  INTO");
    bytes = Edited(bytes, "0001: I    _\r\n    :               INVEN\r\n",
                   "0001: I    _\r\n    :               INVEN\r\n"
                   "0002: SCOR _\r\n    :               SCORE\r\n    :               DONE\r\n"
                   "0003: REMO CLOA\r\n    :               REMOVE 2\r\n    :               DONE\r\n");
    bytes = Edited(bytes, "There are 2 Objects.", "There are 3 Objects.");
    bytes = Edited(bytes, "      A small key.\r\n", "      A small key.\r\n0002: Object 2\r\n      A woollen cloak.\r\n");
    bytes = Edited(bytes, "      You are in a dark cave. A passage leads north.\r\n",
                   "      You are in a garden.\r\n      The hut is west, a well north.\r\n");
    bytes = Edited(bytes, "0000: Word  51: KEY\r\n",
                   "0000: Word  51: KEY\r\n0000: Word  52: CLOA\r\n0000: Word  23: SCOR\r\n0000: Word  24: REMO\r\n");
    bytes = Edited(bytes, "0001: Object   1 is initially carried.\r\n",
                   "0001: Object   1 is initially carried.\r\n0002: Object   2 is initially not created.\r\n");
    bytes = Edited(bytes, "0001: Object   1 named KEY\r\n", "0001: Object   1 named KEY\r\n0002: Object   2 named CLOA\r\n");
    bytes = Edited(bytes, "      System text number 20.", "      .");
    bytes = Edited(bytes, "      System text number 21.", "      You have scored ");
    return Edited(bytes, "      xxxxxxKept &amp; as is", "      %");
}

class GardenPlay : public BrennPlay
{
protected:
    void SetUp() override
    {
        BrennPlay::SetUp();
        ASSERT_TRUE(run(listing(GardenListing(fixture()))).ok()) << log.text.toStdString();
        ASSERT_NO_FATAL_FAILURE(StartImported(harness));
        first = harness.output();
    }

    PlayHarness harness;
    QString first;
};

// The listing has system messages 0 to 22; the engine prints 23 and more of
// its own under the Brenn rules, and they hold its texts, not the script's.
TEST_F(GardenPlay, TheEngineRefusesWithItsOwnTexts)
{
    const QString transcript = harness.play({u"REMO CLOA"_s});
    EXPECT_TRUE(transcript.contains(u"You are not wearing it."_s)) << transcript.toStdString();
    EXPECT_FALSE(transcript.contains(u"Script"_s)) << transcript.toStdString();
}

// The margin the listing writes before every line of a text is no part of
// it: the location's second line and system message 22 play as written.
TEST_F(GardenPlay, TextsPlayAsTheListingWritesThem)
{
    EXPECT_TRUE(first.contains(u"You are in a garden.\nThe hut is west, a well north.\n"_s)) << first.toStdString();
    const QString transcript = harness.play({u"SCOR"_s});
    EXPECT_TRUE(transcript.contains(u"You have scored 0%."_s)) << transcript.toStdString();
}

// Where the listing's 32 columns broke a line at a blank, the screen shows
// the author's blank once, between the words, and breaks the line where its
// own width falls: neither a blank doubled nor one lost. A break the layout
// made inside a word stays where the 32 columns put it.
TEST_F(BrennPlay, TheScreenShowsTheAuthorsBlankWhereTheLayoutBrokeALine)
{
    QByteArray bytes = Edited(fixture(), "      You are in a dark cave. A passage leads north.\r\n",
                              "      An orchard. Apple trees stand in rows to the north.\r\n");
    bytes = Edited(bytes, "      Nothing happens.", "      Two  blanks stand here at col 32  then two more.");
    bytes = Edited(bytes, "0001: I    _\r\n    :               INVEN\r\n",
                   "0001: I    _\r\n    :               MESSAGE 0\r\n    :               DONE\r\n");
    ASSERT_TRUE(run(listing(bytes)).ok()) << log.text.toStdString();
    const QString mark = core::coreState().strCurChr;
    EXPECT_EQ(scalar(u"SELECT locdesc FROM Locations WHERE locnum = 0"_s).toString(),
              u"An orchard. Apple trees stand in"_s + mark + u" rows to the north."_s);
    const struct
    {
        int width;
        QString location, message;
    } cases[] = {
        {32, u"An orchard. Apple trees stand in \nrows to the north.\n"_s,
         u"Two  blanks stand here at col 32  \nthen two more.\n"_s},
        {40, u"An orchard. Apple trees stand in rows to \nthe north.\n"_s,
         u"Two  blanks stand here at col 32  then \ntwo more.\n"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        {
            core::Connection db;
            ASSERT_EQ(db.open(gamePath(), core::DerivedPassword(gamePath())), core::Connection::OpenStatus::Ok);
            db.execute(u"UPDATE Adventure SET defprintwidth = ?, charsets = 0"_s, {c.width});
        }
        PlayHarness harness;
        ASSERT_NO_FATAL_FAILURE(StartImported(harness));
        const QString first = harness.output();
        EXPECT_TRUE(first.contains(c.location)) << first.toStdString();
        const QString answer = harness.type(u"I"_s);
        EXPECT_TRUE(answer.contains(c.message)) << answer.toStdString();
    }
}

// The listing's ON (word 40) stays the noun it gives, which the Brenn
// parser reads: TURN ON runs its entry, the script's entries take that ON,
// and the import adds no ON of its own.
TEST_F(BrennPlay, TurnOnRunsItsEntry)
{
    QByteArray bytes = Edited(fixture(), "0001: I    _\r\n    :               INVEN\r\n",
                              "0001: TURN ON\r\n    :               PRESENT 0\r\n    :               MESSAGE 0\r\n"
                              "    :               DONE\r\n");
    bytes = Edited(bytes, "      Nothing happens.", "      Click. The lamp is on.");
    bytes = Edited(bytes, "0000: Word  21: I\r\n", "0000: Word  21: TURN\r\n");
    bytes = Edited(bytes, "0000: Word  40: LOAD\r\n", "0000: Word  40: ON\r\n");
    ASSERT_TRUE(run(listing(bytes)).ok()) << log.text.toStdString();
    EXPECT_EQ(log.text.count(u"The word ON"_s), 0) << log.text.toStdString();
    EXPECT_EQ(scalar(u"SELECT group_concat(vocnum || ' ' || voctypen) FROM Vocabulary WHERE Word = 'ON'"_s).toString(),
              u"40 2"_s);
    // The script entry takes the listing's ON.
    EXPECT_EQ(scalar(u"SELECT w2num FROM ProcessTables WHERE w1 = 'SCRI' AND w2 = 'ON'"_s).toInt(), 40);
    PlayHarness harness;
    ASSERT_NO_FATAL_FAILURE(StartImported(harness));
    harness.output();
    const QString transcript = harness.play({u"TURN ON"_s});
    EXPECT_TRUE(transcript.contains(u"Click. The lamp is on."_s)) << transcript.toStdString();
}

} // namespace
} // namespace orvix::test
