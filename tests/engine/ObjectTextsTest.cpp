// Object names inside sentences and lists, and the listing actions.

#include "EngineTestSupport.h"

#include "core/CoreState.h"
#include "text/TextOutput.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {
namespace {

// Each test builds a small adventure in memory, loads it, runs one process entry and compares what
// the host collected, or asks the engine for a name directly. Flags steer the condacts: 51 picks
// the object that an underscore in a message stands for, 53 holds the list style and result, and
// 38 is the player's location. host.take() hands over the text printed since the last call, so a
// test that runs twice must take the output between runs.
class EngineObjectTextsTest : public GameTest
{
protected:
    // Rooms 0 to 3 exist so that objects can lie at 1, 2 or 3; a test adds its objects and texts
    // to the returned fixture before load().
    AdventureFixture base()
    {
        AdventureFixture f;
        for (int n = 0; n <= 3; ++n)
            f.location(n, u"Room"_s);
        return f;
    }
};

// A name ends before the first full stop, and its leading article is either dropped or put in
// lower case. "A brass lamp. It glows." gives "brass lamp" with keep 0 and "a brass lamp" with
// keep 1.
TEST_F(EngineObjectTextsTest, NamesForSentencesAndLists)
{
    struct Case
    {
        const char16_t *stored;
        // 0 drops the article, as messages need; 1 keeps it in lower case, as lists need.
        int keep;
        const char16_t *name;
    };
    // Only an article changes case: "Lamp" keeps its capital, and "No stop here" loses nothing. An
    // article is still recognised behind a tag, but with keep 0 the blank after it stays, hence
    // "<ink=2> lamp". The stored newline mark and control characters turn into blanks, and a run
    // of blanks shrinks to one.
    const Case cases[] = {
        {u"A brass lamp. It glows.", 0, u"brass lamp"},
        {u"A brass lamp. It glows.", 1, u"a brass lamp"},
        {u"Some coins, gold ones. Very shiny.", 0, u"coins, gold ones"},
        {u"A", 0, u""},
        {u"A", 1, u"a"},
        {u"Lamp", 1, u"Lamp"},
        {u"THE Key.", 1, u"the Key"},
        {u"<ink=2>A lamp.", 0, u"<ink=2> lamp"},
        {u"<ink=2>An apple.", 1, u"<ink=2>an apple"},
        {u"<ink=2> The key", 1, u"<ink=2> the key"},
        {u"No stop here", 0, u"No stop here"},
        {u".Hidden", 1, u""},
        {u"A rope\u0152coiled  tight.", 0, u"rope coiled tight"},
        // Every sign of the code page stays; only control characters are blanks.
        {u"A chest worth 5\u20AC today.", 1, u"a chest worth 5\u20AC today"},
        {u"eine M\u00FCnze (5 \u20AC)", 1, u"eine M\u00FCnze (5 \u20AC)"},
        {u"\u201EBr\u00F6tchen\u201C \u2013 \u00A33 \u00A9", 0, u"\u201EBr\u00F6tchen\u201C \u2013 \u00A33 \u00A9"},
        {u"A\tknife\u0001\u0081 sharp.", 0, u"knife sharp"},
        {u"", 1, u""},
    };
    AdventureFixture f = base();
    // The object number is the row's index, so one loaded adventure serves the whole table and the
    // loop below can ask for name i.
    for (int i = 0; i < int(std::size(cases)); ++i)
        f.object(i, QString::fromUtf16(cases[i].stored), 1);
    ASSERT_TRUE(load(f));
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(engine.ObjectDescription(i, cases[i].keep), QString::fromUtf16(cases[i].name))
            << QString::fromUtf16(cases[i].stored).toStdString();
}

TEST_F(EngineObjectTextsTest, MessagesNameTheObjectOfFlag51AndBreakAtStoredMarks)
{
    AdventureFixture f = base();
    f.object(0, u"A rusty key."_s, 1);
    f.message(0, u"You see _ here."_s);
    f.message(1, u"First line\u0152second line"_s);
    f.sysMessage(40, u"_ is heavy."_s);
    // The last SYSMESS runs with flag 51 at 255, which names no object: the underscore then prints
    // nothing and " is heavy." keeps its leading blank.
    f.entry(0, 255, 255, u"LET 51 0 MES 0 MES 1 SYSMESS 40 LET 51 255 SYSMESS 40"_s);
    ASSERT_TRUE(load(f));
    run(0);
    EXPECT_EQ(host.take(), u"You see rusty key here.First line\nsecond linerusty key is heavy. is heavy."_s);
}

// The names and messages the engine keeps in their printed form follow
// every change of the texts they come from: the game's, the author's (an
// Orvix adventure's rows), a new newline mark, a file closed and opened again.
TEST_F(EngineObjectTextsTest, KeptNamesAndMessagesFollowChangedTexts)
{
    // The mark is read from the core state, not written as a fixed character, so message 0 breaks
    // where the current setting says.
    const QString mark = core::coreState().strCurChr;
    for (const QString &type : {u"ORV"_s, u"Orvix"_s}) {
        SCOPED_TRACE(type.toStdString());
        AdventureFixture f(type);
        for (int n = 0; n <= 3; ++n)
            f.location(n, u"Room"_s);
        f.object(0, u"A <ink=2>rusty</ink> key."_s, 1);
        f.message(0, u"You see _ here."_s + mark + u"&gt;"_s);
        f.sysMessage(40, u"_ is heavy."_s);
        // One entry shows the name in a message, in a system message (both without article) and in
        // a list (with article), so a stale copy in one of them shows up in the comparison.
        f.entry(0, 255, 255, u"LET 51 0 MES 0 SYSMESS 40 LISTAT 1"_s);
        ASSERT_TRUE(load(f));
        run(0);
        EXPECT_EQ(host.take(), u"You see rusty key here.\n>rusty key is heavy.\na rusty key\n"_s);
        if (type == u"Orvix"_s) {
            core::AdventureConnection().execute(u"UPDATE objects SET objdesc = 'The silver key.' WHERE objnum = 0"_s);
            core::AdventureConnection().execute(u"UPDATE messages SET msgmsg = '_ shines.' WHERE msgnum = 0"_s);
            core::AdventureConnection().execute(u"UPDATE systemmessages SET smsgmsg = '_ is light.' WHERE smsgnum = 40"_s);
        } else {
            // The other type is changed in the engine's arrays, the Orvix type through its tables;
            // both must give the same output from the same entry, without a new load.
            s().strObjTexts[0] = u"The silver key."_s;
            s().strMessages[0] = u"_ shines."_s;
            s().strSysMessages[40][0] = u"_ is light."_s;
        }
        run(0);
        EXPECT_EQ(host.take(), u"silver key shines.silver key is light.\nthe silver key\n"_s);
        if (type == u"Orvix"_s) {
            // The statements end with the file; the next read opens it again.
            core::CloseDatabase();
            run(0);
            EXPECT_EQ(host.take(), u"silver key shines.silver key is light.\nthe silver key\n"_s);
            // Another program's change of the file is seen from the next turn on.
            const QString path = core::AdventureConnection().path();
            core::Connection other;
            ASSERT_EQ(other.open(path, core::DerivedPassword(path)), core::Connection::OpenStatus::Ok);
            other.execute(u"UPDATE objects SET objdesc = 'A gold key.' WHERE objnum = 0"_s);
            other.close();
            // run(0) executes the entry alone and is not a turn, so a full turn cycle has to pass
            // first. Its own output is taken and dropped to leave only the entry's text for the
            // comparison.
            engine.launch(engine.TurnCycle(-1, -1, -1));
            host.runWaits();
            host.take();
            engine::outputState().OutputColumn = 0; // the turn's prompt left its column
            run(0);
            EXPECT_EQ(host.take(), u"gold key shines.gold key is light.\na gold key\n"_s);
        }
    }
}

// A name keeps the signs the object's text holds, as its editor's preview
// shows them, under the rules of every type: in a list and in a message.
TEST_F(EngineObjectTextsTest, ListsAndMessagesKeepTheSignsOfAName)
{
    const QString chest = u"A chest worth 5\u20AC today."_s;
    const QString roll = u"A \u201EBr\u00F6tchen\u201C \u2013 \u00A33."_s;
    for (const QString &type : {u"Brenn"_s, u"ORV"_s, u"Orvix"_s}) {
        SCOPED_TRACE(type.toStdString());
        AdventureFixture f(type);
        for (int n = 0; n <= 3; ++n)
            f.location(n, u"Room"_s);
        f.object(0, chest, 1);
        f.object(1, roll, 1);
        f.message(0, u"You take _."_s);
        // LISTAT prints both names with their article; flag 51 then selects object 1, so MES shows
        // the same roll without it.
        f.entry(0, 255, 255, u"LISTAT 1 LET 51 1 MES 0"_s);
        ASSERT_TRUE(load(f));
        run(0);
        EXPECT_EQ(host.take(), u"\na chest worth 5\u20AC today\na \u201EBr\u00F6tchen\u201C \u2013 \u00A33\nYou take "
                               u"\u201EBr\u00F6tchen\u201C \u2013 \u00A33."_s);
    }
}

// In flag 53, 64 asks for a running list and 128 reports that something was listed. The listing
// sets or clears 128 and leaves 64 alone: 64 becomes 192 when objects are found, and 192 becomes
// 64 when none are.
TEST_F(EngineObjectTextsTest, ListsOfTheObjectsPresent)
{
    struct Case
    {
        const char *name;
        int present; // objects 0..present-1 at location 1
        int flag53;
        const char16_t *condacts;
        const char16_t *output;
        int flag53After;
    };
    // A running list puts message 46 between names, 47 before the last and 48 at the end, so two
    // objects use no 46. LISTOBJ prints its heading, message 1, only when something is present and
    // is otherwise silent; LISTAT has no heading and reports an empty place with message 53.
    // Location 255 stands for the player's own, here 1.
    const Case cases[] = {
        {"ThreeRunning", 3, 64, u"LISTOBJ", u"[SM1]a lamp[SM46]a key[SM47]an egg[SM48]", 192},
        {"TwoRunning", 2, 64, u"LISTOBJ", u"[SM1]a lamp[SM47]a key[SM48]", 192},
        {"OneRunning", 1, 64, u"LISTOBJ", u"[SM1]a lamp[SM48]", 192},
        {"OnePerLine", 2, 0, u"LISTOBJ", u"[SM1]\na lamp\na key\n", 128},
        {"NothingPresent", 0, 128 + 64, u"LISTOBJ", u"", 64},
        {"ListAtNothing", 0, 128, u"LISTAT 254", u"[SM53]", 0},
        {"ListAtHasNoHeading", 2, 64, u"LISTAT 255", u"a lamp[SM47]a key[SM48]", 192},
    };
    for (const Case &c : cases) {
        AdventureFixture f = base();
        // Objects not wanted go to room 2, away from the player and from the carried location 254,
        // so the empty cases really find nothing.
        f.object(0, u"A lamp."_s, c.present > 0 ? 1 : 2);
        f.object(1, u"A key."_s, c.present > 1 ? 1 : 2);
        f.object(2, u"An egg."_s, c.present > 2 ? 1 : 2);
        f.entry(0, 255, 255, QString::fromUtf16(c.condacts));
        ASSERT_TRUE(load(f));
        setFlag(38, 1);
        setFlag(53, c.flag53);
        run(0);
        EXPECT_EQ(host.take(), QString::fromUtf16(c.output)) << c.name;
        EXPECT_EQ(flag(53), c.flag53After) << c.name;
    }
}

// Carried (254) and worn (253) objects share one list in object order, with message 10 after a
// worn one. Objects lying in rooms are left out.
TEST_F(EngineObjectTextsTest, InventoryInObjectOrderWithWornMarked)
{
    AdventureFixture f = base();
    f.object(0, u"A stone."_s, 1);
    f.object(1, u"A feather."_s, 3);
    f.object(2, u"A lamp."_s, 254);
    f.object(3, u"An egg."_s, 3);
    f.object(4, u"A pin."_s, 3);
    f.object(5, u"A hat."_s, 253);
    f.entry(0, 255, 255, u"INVEN"_s);
    f.entry(1, 255, 255, u"INVEN"_s);
    ASSERT_TRUE(load(f));
    run(0);
    EXPECT_EQ(host.take(), u"[SM9]\na lamp\na hat[SM10]\n"_s);
    // Column 0 of an object is its location; with the lamp and hat moved to room 1 nothing is
    // held, and message 11 follows the heading.
    s().setObject(2, 0, 1);
    s().setObject(5, 0, 1);
    run(1);
    EXPECT_EQ(host.take(), u"[SM9]\n[SM11]"_s);
}

} // namespace
} // namespace orvix::test
