// The verdicts an export gives on the turns its read-back answers otherwise,
// on games written by hand (a Brenn listing, ACE sources) and the Brenn
// starter game, each played by an author's walkthrough beside it: a turn is
// explained by the lines whose changes give its answer, follows from the
// turn the games parted at, or is unexplained.

#include "BrennListing.h"
#include "ReadBackVerdictFixture.h"

#include "walkthrough/ExportPlay.h"

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::tempPath;

namespace {

using test::ExplainingLine;
using test::QuotedLines;
using test::ReadBackVerdicts;

// The import tests' Brenn listing with a location and a message cut at ";"
// by the PC Orv source, each laid out over two lines as a listing lays out
// its 32 columns, and a response table to look, wait and take the lamp.
QByteArray CutTextsListing()
{
    QFile file(QString::fromUtf8(ORVIX_BRENN_LISTING_FIXTURE));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    const auto replace = [&bytes](const QByteArray &from, const QByteArray &to) {
        const qsizetype at = bytes.indexOf(from);
        EXPECT_GE(at, 0) << from.toStdString();
        if (at >= 0)
            bytes.replace(at, from.size(), to);
    };
    const qsizetype from = bytes.indexOf("Response [Event] table");
    const qsizetype to = bytes.indexOf("There are 2 Objects.");
    EXPECT_TRUE(from > 0 && to > from);
    bytes.replace(from, to - from,
                  "Response [Event] table\r\n"
                  "0000: LOOK _\r\n    :               DESC\r\n"
                  "0001: WAIT _\r\n    :               MESSAGE 0\r\n    :               DONE\r\n"
                  "0002: GET  LAMP\r\n    :               PRESENT 0\r\n    :               GET 0\r\n"
                  "    :               OK\r\n"
                  "0003: I    _\r\n    :               INVEN\r\n"
                  "Process [Status] table\r\n"
                  "0004: _    _\r\n    :               ZERO 12\r\n");
    replace("      You are in a dark cave. A passage leads north.",
            "      You are in a dark cave; the\r\n      passage leads north.");
    replace("      Nothing happens.", "      Nothing happens; you wait\r\n      a while.");
    replace("0000: Word  21: I\r\n", "0000: Word  21: I\r\n0000: Word  23: WAIT\r\n0000: Word  24: LOOK\r\n");
    return bytes;
}

// A Brenn game whose texts the PC Orv source cuts at ";": every turn that
// shows the location or the message is explained by the line that names
// it, and no turn is unexplained.
TEST_F(ReadBackVerdicts, TextsCutAtASemicolonExplainTheTurnsThatShowThem)
{
    const QString game = imported(u"UnBrenn"_s, u"cave.unb"_s, CutTextsListing(), u"cave.tqx"_s);
    ASSERT_NO_FATAL_FAILURE(record(game, "LOOK\nWAIT\nN\nS\nGET LAMP\nI\nWAIT\n"));
    const Exported out = exported(game, u"PCORV"_s, u"cave.sce"_s);
    // The opening, LOOK and S show location 0, the WAITs message 0.
    for (const int turn : {0, 1, 4}) {
        const QString line = ExplainingLine(out.verdicts.value(turn));
        EXPECT_TRUE(line.contains(u"Location 0"_s)) << turn << ": " << out.verdicts.value(turn).toStdString();
    }
    for (const int turn : {2, 7}) {
        const QString line = ExplainingLine(out.verdicts.value(turn));
        EXPECT_TRUE(line.contains(u"Message 0"_s)) << turn << ": " << out.verdicts.value(turn).toStdString();
    }
    EXPECT_EQ(out.outcome.unexplainedWalkthroughs, 0) << out.status.toStdString();
    EXPECT_FALSE(out.status.contains(u"unexplained"_s)) << out.status.toStdString();
    // Left out for the ";", they are in no list of the texts the file holds.
    for (const QString &line : out.status.split(u"\r\n"_s)) {
        const bool holds = line.contains(u"joined again (texts)"_s) || line.contains(u"(texts with breaks)"_s);
        EXPECT_FALSE(holds && (line.contains(u"Location 0"_s) || line.contains(u"Message 0"_s))) << line.toStdString();
    }
}

// The Brenn starter game through both formats of the Orv rules: GET BOOKS
// finds no word where a word is read in five letters (no text spells BOOKS
// whole), and PUT NOTEBOOK IN CHEST after it follows from that turn (the
// notebook was not taken), however the texts it prints were read back.
TEST_F(ReadBackVerdicts, ATurnAfterAFailedGetFollowsFromIt)
{
    const QString game = create(u"Brenn"_s, u"starter.tqx"_s);
    core::CloseDatabase();
    ASSERT_NO_FATAL_FAILURE(record(game, "N\nLOOK\nGET BOOKS\nPUT NOTEBOOK IN CHEST\nINVENTORY\n"));
    for (const auto &[format, file] : {std::pair{u"PCORV"_s, u"starter.sce"_s}, std::pair{u"UnOrv"_s, u"starter.orx"_s}}) {
        SCOPED_TRACE(format.toStdString());
        const Exported out = exported(game, format, file);
        EXPECT_TRUE(ExplainingLine(out.verdicts.value(3)).startsWith(u"the game's words of four letters"_s))
            << out.status.toStdString();
        EXPECT_EQ(out.verdicts.value(4), u"follows from turn 3"_s) << out.status.toStdString();
        EXPECT_EQ(out.outcome.unexplainedWalkthroughs, 0) << out.status.toStdString();
    }
}

// A Brenn mill with a lantern: its texts spell LANTERN and SACKS whole,
// which the PC Orv source gives as forms of LANT and SACK; LANT begins an
// entry and is a noun too, so LANT ON is left out there.
QByteArray MillListing()
{
    test::Listing l;
    test::Entries response;
    response.add(u"GET"_s, u"LANT"_s, {u"PRESENT 0"_s, u"GET 0"_s, u"OK"_s});
    response.add(u"GET"_s, u"SACK"_s, {u"PRESENT 1"_s, u"GET 1"_s, u"OK"_s});
    response.add(u"GET"_s, u"_"_s, {u"MESSAGE 2"_s, u"DONE"_s});
    response.add(u"LANT"_s, u"ON"_s, {u"CARRIED 0"_s, u"MESSAGE 1"_s, u"DONE"_s});
    l.response = response.text;
    l.objects = {u"A brass lantern."_s, u"An empty sack."_s};
    l.nouns = {u"LANT"_s, u"SACK"_s};
    l.starts = {0, 0};
    l.locations = {u"The mill. Sacks of flour lie about."_s};
    l.connections = {QString()};
    l.messages = {u"Nothing happens."_s, u"The lantern is lit."_s, u"You cannot see that here."_s};
    l.words = {{u"GET"_s, 20}, {u"ON"_s, 21}, {u"LANT"_s, 50}, {u"SACK"_s, 51}};
    return l.text();
}

// The turns a longer typed word reads otherwise in five letters: each is
// explained by a line that names the game's word it typed (LANT for
// LANTERN, SACK for SACKCLOTH, though SACKS finds SACK), and LANTERN ON,
// which LANTE finds as LANT ON does, by a line that names LANT, as LANT ON
// itself is: never by the line of the words a longer word no longer finds
// unless it names the word.
TEST_F(ReadBackVerdicts, ATurnIsExplainedOnlyByALineThatNamesItsWord)
{
    const QString game = imported(u"UnBrenn"_s, u"mill.unb"_s, MillListing(), u"mill.tqx"_s);
    ASSERT_NO_FATAL_FAILURE(record(game, "GET LANTERN\nLANTERN ON\nLANT ON\nget sackcloth\n"));
    const Exported out = exported(game, u"PCORV"_s, u"mill.sce"_s);
    for (const auto &[turn, word] : {std::pair{2, u"LANT"_s}, std::pair{3, u"LANT"_s}, std::pair{4, u"SACK"_s}}) {
        const QStringList lines = QuotedLines(out.verdicts.value(turn), out.status);
        EXPECT_FALSE(lines.isEmpty()) << turn << ": " << out.verdicts.value(turn).toStdString();
        for (const QString &line : lines)
            EXPECT_TRUE(line.contains(QRegularExpression(u"\\b"_s + word + u"\\b"_s)))
                << turn << ": " << line.toStdString() << "\n" << out.status.toStdString();
        // The author reads the word in the verdict itself, however long the line it quotes.
        EXPECT_TRUE(out.verdicts.value(turn).contains(QRegularExpression(u"\\b"_s + word + u"\\b"_s)))
            << turn << ": " << out.verdicts.value(turn).toStdString();
    }
    EXPECT_EQ(out.outcome.unexplainedWalkthroughs, 0) << out.status.toStdString();
}

// A word the game does not know begins no sentence: both parsers pass over
// it. EAST, kept a noun below 20 (E is an entry's second word), is its own
// noun under the Orv rules and finds EAST E where the game finds EAST _:
// ZEBRA EAST begins with EAST as EAST does, and the note that covers the one
// covers the other.
TEST_F(ReadBackVerdicts, AnUnknownWordBeginsNoSentence)
{
    test::Listing l;
    test::Entries response;
    response.add(u"EAST"_s, u"E"_s, {u"MESSAGE 1"_s, u"DONE"_s});
    response.add(u"EAST"_s, u"_"_s, {u"MESSAGE 0"_s, u"DONE"_s});
    response.add(u"LANT"_s, u"ON"_s, {u"MESSAGE 1"_s, u"DONE"_s});
    l.response = response.text;
    l.objects = {u"A brass lantern."_s};
    l.nouns = {u"LANT"_s};
    l.starts = {0};
    l.locations = {u"The mill."_s};
    l.connections = {QString()};
    l.messages = {u"Nothing happens."_s, u"The lantern is lit."_s};
    l.words = {{u"EAST"_s, 4}, {u"E"_s, 4}, {u"ON"_s, 21}, {u"LANT"_s, 50}};
    const QString game = imported(u"UnBrenn"_s, u"mill.unb"_s, l.text(), u"mill.tqx"_s);
    ASSERT_NO_FATAL_FAILURE(record(game, "EAST\nZEBRA EAST\n"));
    const Exported out = exported(game, u"PCORV"_s, u"mill.sce"_s);
    EXPECT_TRUE(out.verdicts.value(1).contains(u"kept as nouns below 20"_s)) << out.status.toStdString();
    EXPECT_EQ(out.verdicts.value(2), out.verdicts.value(1)) << out.status.toStdString();
    EXPECT_EQ(out.outcome.unexplainedWalkthroughs, 0) << out.status.toStdString();
}

// A Brenn game that lets the player carry one object, through both formats
// of the Orv rules, which do not carry the limit: the GET that the game
// refuses and the read-back takes is explained by the line of the settings
// not carried, proven from the adventure's own position; a verdict naming
// the change of type names the rows it applies (the system messages the
// reading adds); and two sentences of a word the game lacks are not
// explained by the note of the words of four letters.
TEST_F(ReadBackVerdicts, ASettingNotCarriedExplainsAGetAndTheTypeNamesItsRows)
{
    test::Listing l;
    l.carry = 1;
    test::Entries response;
    response.add(u"GET"_s, u"LAMP"_s, {u"PRESENT 0"_s, u"GET 0"_s, u"OK"_s});
    response.add(u"GET"_s, u"SACK"_s, {u"PRESENT 1"_s, u"GET 1"_s, u"OK"_s});
    response.add(u"GET"_s, u"_"_s, {u"MESSAGE 0"_s, u"DONE"_s});
    l.response = response.text;
    l.objects = {u"A brass lamp."_s, u"An empty sack."_s};
    l.nouns = {u"LAMP"_s, u"SACK"_s};
    l.starts = {0, 0};
    l.locations = {u"The mill."_s};
    l.connections = {QString()};
    l.messages = {u"You cannot see that here."_s};
    l.words = {{u"GET"_s, 20}, {u"LAMP"_s, 50}, {u"SACK"_s, 51}};
    const QString game = imported(u"UnBrenn"_s, u"mill.unb"_s, l.text(), u"mill.tqx"_s);
    ASSERT_NO_FATAL_FAILURE(record(game, "GET LAMP\nGET SACK\nGET ZEBRA, GET ZEBRA\n"));
    for (const auto &[format, file] : {std::pair{u"PCORV"_s, u"mill.sce"_s}, std::pair{u"UnOrv"_s, u"mill.orx"_s}}) {
        SCOPED_TRACE(format.toStdString());
        const Exported out = exported(game, format, file);
        const QStringList get = QuotedLines(out.verdicts.value(2), out.status);
        EXPECT_TRUE(std::any_of(get.begin(), get.end(), [](const QString &line) {
            return line.contains(u"settings are not carried"_s) && line.contains(u"most objects carried 1 as"_s);
        })) << out.verdicts.value(2).toStdString() << "\n" << out.status.toStdString();
        const QString sentences = out.verdicts.value(3);
        EXPECT_TRUE(sentences.startsWith(u"explained by"_s)) << sentences.toStdString();
        EXPECT_FALSE(sentences.contains(u"first four letters"_s)) << sentences.toStdString();
        // The rows a change of type applies are named wherever it is.
        const qsizetype added = out.status.indexOf(u"system messages the reading adds"_s);
        for (const QString &verdict : out.verdicts)
            if (added >= 0 && verdict.contains(u"adventure type Brenn"_s))
                EXPECT_TRUE(verdict.contains(u"system messages the reading adds"_s)) << verdict.toStdString();
        EXPECT_EQ(out.outcome.unexplainedWalkthroughs, 0) << out.status.toStdString();
    }
}

// An ACE source of an Orvix game: the braces and the bracelets, whose
// words the PC Orv source cannot tell apart in five letters (GET BRACELETS
// there reads the braces' word and finds them absent), and a door whose
// message a ";" cuts there.
QByteArray AceSource()
{
    return "# an ACE game\r\n/CTL\r\n_\r\n/VOC\r\nNORTH 2 noun\r\nSOUTH 3 noun\r\nGET 20 verb\r\n"
           "INVENTORY 21 verb\r\nUNLOCK 22 verb\r\nLOOK 23 verb\r\nBRACES 50 noun\r\nBRACELETS 51 noun\r\n"
           "DOOR 52 noun\r\n/STX\r\n/MTX\r\n/0\r\nThe key turns; the door swings open.\r\n/1\r\n"
           "You see no braces here.\r\n/OTX\r\n/0\r\n"
           "a pair of braces\r\n/1\r\na pair of bracelets\r\n/LTX\r\n/0\r\nA hall with a door.\r\n/1\r\n"
           "A yard.\r\n/CON\r\n/0\r\nNORTH 1\r\n/1\r\nSOUTH 0\r\n/OBJ\r\n/0 1 1 _ _ BRACES _\r\n"
           "/1 0 1 _ _ BRACELETS _\r\n/PRO 0\r\nGET BRACES ABSENT 0\r\n      MESSAGE 1\r\n      DONE\r\n"
           "GET BRACES GET 0\r\n      OK\r\nGET BRACELETS GET 1\r\n      OK\r\nINVENTORY _ INVEN\r\n"
           "UNLOCK DOOR MESSAGE 0\r\n      DONE\r\nLOOK _ DESC\r\n";
}

// An Orvix game through the PC Orv source: UNLOCK DOOR is explained by the
// message cut at ";", not by its words read back cut; INVENTORY after a GET
// BRACELETS that reads the braces' word follows from that GET.
TEST_F(ReadBackVerdicts, AnOrvixGameThroughThePcOrvSource)
{
    const QString game = imported(u"ACE"_s, u"hall.txt"_s, AceSource(), u"hall.tqx"_s);
    ASSERT_NO_FATAL_FAILURE(record(game, "LOOK\nunlock door\nGET BRACELETS\nINVENTORY\n"));
    const Exported out = exported(game, u"PCORV"_s, u"hall.sce"_s);
    const QString unlock = ExplainingLine(out.verdicts.value(2));
    EXPECT_TRUE(unlock.contains(u"Message 0"_s) && !unlock.contains(u"UNLOCK"_s)) << out.status.toStdString();
    EXPECT_TRUE(out.verdicts.value(3).startsWith(u"explained by \""_s)) << out.status.toStdString();
    EXPECT_EQ(out.verdicts.value(4), u"follows from turn 3"_s) << out.status.toStdString();
    EXPECT_EQ(out.outcome.unexplainedWalkthroughs, 0) << out.status.toStdString();
}

// An ACE source of an Orvix game whose noun LAMPLIT the PC Orv source leaves
// out for the verb LAMPLIGHT, both LAMPL in five letters, and LAMPLESS too:
// a sentence there that types either names no noun. `entries`: its
// response table.
QByteArray LampSource(const QByteArray &entries)
{
    return "# an ACE game\r\n/CTL\r\n_\r\n/VOC\r\nNORTH 2 noun\r\nEXAMINE 20 verb\r\nLAMPLIGHT 21 verb\r\n"
           "STOP 22 verb\r\nLAMPLESS 30 noun\r\nLAMPLIT 50 noun\r\nIT 2 pronoun\r\n/STX\r\n/MTX\r\n/0\r\nIt glows.\r\n/1\r\n"
           "You see no such thing.\r\n/OTX\r\n/LTX\r\n/0\r\nA hall.\r\n/CON\r\n/0\r\n/OBJ\r\n/PRO 0\r\n"
           + entries;
}

// What the parser keeps from one sentence to the next is where the games
// stand, as the objects are: a question waiting for its answer (STOP
// LAMPLESS asks whether to quit where the read-back waits for a key
// instead, so N is an answer on the one and a key press on the other, both
// ending the turn alike), and the noun IT stands for (EXAMINE LAMPLIT names
// none on the read-back, so IT there is not understood where the game cannot
// do it). The turn after follows from it, though no object moved.
TEST_F(ReadBackVerdicts, WhatTheParserKeepsPartsTheGames)
{
    const QString game =
        imported(u"ACE"_s, u"lamp.txt"_s,
                 LampSource("EXAMINE LAMPLIT MESSAGE 0\r\n      DONE\r\nEXAMINE _ MESSAGE 1\r\n      DONE\r\n"
                            "STOP LAMPLESS QUIT\r\n      END\r\nSTOP _ ANYKEY\r\n      DONE\r\n"),
                 u"lamp.tqx"_s);
    ASSERT_NO_FATAL_FAILURE(record(game, "STOP LAMPLESS\nN\nEXAMINE LAMPLIT\nIT\n"));
    const Exported out = exported(game, u"PCORV"_s, u"lamp.sce"_s);
    EXPECT_FALSE(out.verdicts.contains(2)) << out.status.toStdString();
    EXPECT_EQ(out.verdicts.value(4), u"follows from turn 3"_s) << out.status.toStdString();
    EXPECT_EQ(out.outcome.unexplainedWalkthroughs, 0) << out.status.toStdString();
}

// A message the ACE source leaves out for its ";" (a tag of it lost too):
// the turn that shows it is explained by the writer's own line that leaves
// it out, and no other line of the report names it (losing a tag cannot
// empty a text).
TEST_F(ReadBackVerdicts, ATurnShowingATextLeftOutIsExplainedByTheWritersLine)
{
    const QString game = imported(u"ACE"_s, u"shout.txt"_s, AceSource(), u"shout.tqx"_s);
    ASSERT_TRUE(ide::OpenAdventure(game).ok);
    core::AdventureConnection().execute(u"UPDATE Messages SET msgmsg = ? WHERE msgnum = 0"_s,
                                        {u"<ink=2>You shout; nobody answers.<ink>"_s});
    core::CloseDatabase();
    ASSERT_NO_FATAL_FAILURE(record(game, "LOOK\nunlock door\n"));
    const Exported out = exported(game, u"ACE"_s, u"shout.txt"_s);
    const QString writers = u"1 text(s) left out, each holding a character the ACE target cannot write (it writes a "_s
                            u"PC ORV source, where \";\" begins a comment): Message 0 (\";\")"_s;
    EXPECT_EQ(out.verdicts.value(2), u"explained by \""_s + writers + u"\""_s) << out.status.toStdString();
    EXPECT_EQ(out.outcome.unexplainedWalkthroughs, 0) << out.status.toStdString();
    for (const QString &line : out.status.split(u"\r\n"_s)) {
        const bool other = !line.startsWith(writers) && !line.startsWith(u"    turn"_s);
        EXPECT_FALSE(other && line.contains(u"Message 0"_s)) << line.toStdString();
    }
}

// A text the read-back shows otherwise that no line of the report names is
// unexplained, and the finishing line counts the walkthrough.
TEST_F(ReadBackVerdicts, AChangeNoLineNamesIsUnexplained)
{
    const QString game = imported(u"ACE"_s, u"hall.txt"_s, AceSource(), u"hall.tqx"_s);
    ASSERT_NO_FATAL_FAILURE(record(game, "LOOK\nunlock door\nNORTH\n"));
    const Exported out = exported(game, u"PCORV"_s, u"hall.sce"_s);
    EXPECT_EQ(out.outcome.unexplainedWalkthroughs, 0) << out.status.toStdString();
    // The file read back, and the yard's text changed there.
    const QString back = importedBack(u"hall.sce"_s, u"back.tqx"_s);
    ASSERT_FALSE(back.isEmpty());
    core::AdventureConnection().execute(u"UPDATE Locations SET locdesc = 'A wet yard.' WHERE locnum = 1"_s);
    core::CloseDatabase();
    const walkthrough::ExportPlay played = walkthrough::JudgeWalkthroughsOnReadBack(game, back, out.outcome.causes);
    EXPECT_EQ(played.unexplained, 1);
    const QString lines = played.lines.join(u'\n');
    EXPECT_TRUE(lines.contains(u"turn 3 (> NORTH): unexplained: the adventure answers \"[CLS] A yard."_s))
        << lines.toStdString();
    // The command stands as the author wrote it; the message the source
    // leaves out for its ";" is explained by the writer's line.
    EXPECT_TRUE(lines.contains(u"turn 2 (> unlock door): explained by \"1 text(s) left out, each holding a character "_s
                               u"a PC ORV source cannot hold (\";\" begins a comment): Message 0 (\";\")\""_s))
        << lines.toStdString();
    EXPECT_EQ(ide::ExportFinishedLine(0, played.unexplained),
              u"Export finished; 1 walkthrough answers otherwise on the read-back, unexplained, listed above"_s);
}

// A text that lost a tag and was changed otherwise on the read-back: the
// line of the tag lost names a read-back text the row does not hold, so
// undoing it there (the adventure's text written over whatever the row
// holds) proves nothing, and the turn that shows it is unexplained.
TEST_F(ReadBackVerdicts, ALineWhoseChangeTheReadBackDoesNotHoldExplainsNothing)
{
    const QString game = imported(u"ACE"_s, u"yard.txt"_s, AceSource(), u"yard.tqx"_s);
    ASSERT_TRUE(ide::OpenAdventure(game).ok);
    core::AdventureConnection().execute(u"UPDATE Locations SET locdesc = ? WHERE locnum = 1"_s,
                                        {u"<ink=2>A<half>yard.<ink>"_s});
    core::CloseDatabase();
    ASSERT_NO_FATAL_FAILURE(record(game, "LOOK\nNORTH\n"));
    const Exported out = exported(game, u"ACE"_s, u"yard.txt"_s);
    // As written, the yard's text loses its print comma alone, a blank in
    // its place, which shows no otherwise.
    ASSERT_TRUE(out.status.contains(u"texts lose their <half> tag (the print comma), a blank in its place: Location 1"_s))
        << out.status.toStdString();
    EXPECT_FALSE(out.verdicts.contains(2)) << out.status.toStdString();
    // The file read back, and the yard's text changed there besides.
    const QString back = importedBack(u"yard.txt"_s, u"yardback.tqx"_s);
    ASSERT_FALSE(back.isEmpty());
    core::AdventureConnection().execute(u"UPDATE Locations SET locdesc = 'A wet yard.' WHERE locnum = 1"_s);
    core::CloseDatabase();
    const walkthrough::ExportPlay played = walkthrough::JudgeWalkthroughsOnReadBack(game, back, out.outcome.causes);
    const QString lines = played.lines.join(u'\n');
    EXPECT_EQ(played.unexplained, 1) << lines.toStdString();
    EXPECT_TRUE(lines.contains(u"turn 2 (> NORTH): unexplained: "_s)) << lines.toStdString();
}

// A key the read-back no longer waits for: the Brenn game's WAIT ends its
// turn waiting for a key, which takes the next command typed, where the
// read-back plays that command. Where each object is, the flags the entries
// name and the dice are alike, and both games wait to go on in a table, yet
// they stand apart: the command after the WAIT follows from it.
TEST_F(ReadBackVerdicts, ATurnAfterAKeyOnlyOneGameWaitsForFollowsFromIt)
{
    test::Listing l;
    test::Entries response;
    response.add(u"GET"_s, u"LAMP"_s, {u"PRESENT 0"_s, u"GET 0"_s, u"OK"_s});
    // The dice drawn once, as the read-back's prompt draws them.
    response.add(u"WAIT"_s, u"_"_s, {u"CHANCE 100"_s, u"ANYKEY"_s, u"DONE"_s});
    l.response = response.text;
    l.objects = {u"A brass lamp."_s};
    l.nouns = {u"LAMP"_s};
    l.starts = {0};
    l.locations = {u"The mill."_s};
    l.connections = {QString()};
    l.messages = {u"Nothing happens."_s};
    l.words = {{u"GET"_s, 20}, {u"WAIT"_s, 21}, {u"LAMP"_s, 50}};
    const QString game = imported(u"UnBrenn"_s, u"key.unb"_s, l.text(), u"key.tqx"_s);
    ASSERT_NO_FATAL_FAILURE(record(game, "WAIT\nGET LAMP\n"));
    const Exported out = exported(game, u"PCORV"_s, u"key.sce"_s);
    EXPECT_EQ(out.outcome.unexplainedWalkthroughs, 0) << out.status.toStdString();
    // The file read back, its WAIT waiting for no key.
    const QString back = importedBack(u"key.sce"_s, u"keyback.tqx"_s);
    ASSERT_FALSE(back.isEmpty());
    core::Connection &db = core::AdventureConnection();
    const QVariant done = db.scalar(u"SELECT canum FROM CondActs WHERE upper(caname) = 'DONE'"_s);
    ASSERT_GE(db.execute(u"UPDATE ProcessTables SET CondActs = 'DONE', numericcondacts = ?, numcas = 1 "_s
                         u"WHERE upper(w1) = 'WAIT'"_s,
                         {done.toString()}),
              1);
    core::CloseDatabase();
    const walkthrough::ExportPlay played = walkthrough::JudgeWalkthroughsOnReadBack(game, back, out.outcome.causes);
    const QString lines = played.lines.join(u'\n');
    EXPECT_TRUE(lines.contains(u"turn 2 (> GET LAMP): follows from turn 1"_s)) << lines.toStdString();
}

} // namespace


namespace {

// The hall of AceSource as an adventure and as a "read-back" made from
// another source, each imported under the same file name in a folder of
// its own, judged by the causes given.
class SmallestCause : public ReadBackVerdicts
{
protected:
    static QString game(const QString &folder, const QByteArray &source)
    {
        QDir().mkpath(tempPath(u"games/"_s + folder));
        return imported(u"ACE"_s, folder + u".txt"_s, source, folder + u"/hall.tqx"_s);
    }

    // AceSource with `from` replaced by `to`, each pair in turn.
    static QByteArray Hall(const std::vector<std::pair<QByteArray, QByteArray>> &changes = {})
    {
        QByteArray bytes = AceSource();
        for (const auto &[from, to] : changes) {
            const qsizetype at = bytes.indexOf(from);
            EXPECT_GE(at, 0) << from.toStdString();
            if (at >= 0)
                bytes.replace(at, from.size(), to);
        }
        return bytes;
    }

    // A change of one message's text, as a report's line holds it.
    static walkthrough::Cause MessageLine(const QString &line, int message, const QString &before, const QString &after)
    {
        walkthrough::Cause c;
        c.line = line;
        c.onAdventure = {{u"messages"_s, {{u"msgnum"_s, message}}, {{u"msgmsg"_s, before}}, {{u"msgmsg"_s, after}}}};
        c.undoOnReadBack = core::Inverse(c.onAdventure);
        return c;
    }

    static std::vector<walkthrough::Verdict> judged(const QString &written, const QString &back,
                                                    std::vector<walkthrough::Cause> causes, const QStringList &typed)
    {
        walkthrough::ReadBackProof proof(written, back, std::move(causes));
        const walkthrough::Judgement j = proof.judge(test::Typed(typed));
        EXPECT_TRUE(j.error.isEmpty()) << j.error.toStdString();
        std::vector<walkthrough::Verdict> byTurn;
        for (std::size_t t = 0; t < j.played; ++t)
            byTurn.push_back(j.verdict(t));
        return byTurn;
    }
};

const QByteArray Shut = "The door stays shut.";
const QByteArray Opens = "The key turns; the door swings open.";

// A line whose change, applied to the adventure, does not give the
// read-back's answer explains nothing, however the read-back answers with it
// undone; the line whose change gives it is named, alone.
TEST_F(SmallestCause, OnlyALineThatGivesTheAnswerOnTheAdventureExplainsIt)
{
    const QString written = game(u"w"_s, Hall());
    const QString back = game(u"r"_s, Hall({{Opens, Shut}}));
    // Applied, it changes a text the turn does not show; undone on the
    // read-back, it gives the adventure's text back.
    walkthrough::Cause other = MessageLine(u"1 texts changed: Message 1"_s, 1, u"You see no braces here."_s, u"-"_s);
    other.undoOnReadBack = MessageLine({}, 0, QString::fromLatin1(Opens), QString::fromLatin1(Shut)).undoOnReadBack;
    const walkthrough::Cause named =
        MessageLine(u"1 texts changed: Message 0"_s, 0, QString::fromLatin1(Opens), QString::fromLatin1(Shut));
    const auto verdicts = judged(written, back, {other, named}, {u"unlock door"_s});
    ASSERT_EQ(verdicts.size(), 2u);
    EXPECT_EQ(verdicts[1].kind, walkthrough::Verdict::Kind::Explained);
    EXPECT_EQ(verdicts[1].causes, std::vector<int>{1});
    // Without the line that gives it, the turn is unexplained.
    const auto alone = judged(written, back, {other}, {u"unlock door"_s});
    EXPECT_EQ(alone[1].kind, walkthrough::Verdict::Kind::Unexplained);
}

// A change of the rules names nothing of a turn: it is named beside the
// note that covers the turn, its reason, never beside a line the turn does
// not need; with no such note the turn is unexplained.
TEST_F(SmallestCause, AChangeOfRulesIsNamedWithItsReasonNotAnotherLine)
{
    const QString written = game(u"w"_s, Hall());
    const QString back = game(u"r"_s, Hall({{Opens, Shut}}));
    walkthrough::Cause rules =
        MessageLine(u"1 settings change: rules"_s, 0, QString::fromLatin1(Opens), QString::fromLatin1(Shut));
    rules.standsAlone = false;
    const walkthrough::Cause idle = MessageLine(u"1 texts changed: Message 1"_s, 1, u"You see no braces here."_s, u"-"_s);
    walkthrough::Cause note;
    note.line = u"a note of the rules"_s;
    note.reason = true;
    note.namesInput = [](const QString &input) { return input.contains(u"door"_s); };
    const auto unnamed = judged(written, back, {rules, idle}, {u"unlock door"_s});
    EXPECT_EQ(unnamed[1].kind, walkthrough::Verdict::Kind::Unexplained);
    const auto named = judged(written, back, {rules, idle, note}, {u"unlock door"_s});
    EXPECT_EQ(named[1].kind, walkthrough::Verdict::Kind::Explained);
    EXPECT_EQ(named[1].causes, (std::vector<int>{0, 2}));
    EXPECT_EQ(named[1].reasons, std::vector<int>{2});
}

// The states that date a parting are the game's: a turn the words of which
// are read otherwise (DOOR another number) parts nothing, the GET that takes
// the bracelets on one side only does; a counter that parted while both
// answered alike dates the turn it shows in.
TEST_F(SmallestCause, FollowsFromTheTurnTheGamesStatesParted)
{
    const QByteArray noun = "LOOK _ DESC\r\n";
    const QByteArray namesNoun = "LOOK _ EQ 34 99\r\n      MESSAGE 1\r\n      DONE\r\nLOOK _ DESC\r\n";
    const QString written = game(u"w"_s, Hall({{noun, namesNoun}}));
    const QString back = game(u"r"_s, Hall({{noun, namesNoun},
                                            {"DOOR 52 noun", "DOOR 53 noun"},
                                            {Opens, Shut},
                                            {"GET BRACELETS GET 1\r\n      OK", "GET BRACELETS MESSAGE 1\r\n      DONE"}}));
    const walkthrough::Cause text =
        MessageLine(u"1 texts changed: Message 0"_s, 0, QString::fromLatin1(Opens), QString::fromLatin1(Shut));
    const auto verdicts = judged(written, back, {text}, {u"unlock door"_s, u"GET BRACELETS"_s, u"INVENTORY"_s});
    ASSERT_EQ(verdicts.size(), 4u);
    EXPECT_EQ(verdicts[1].kind, walkthrough::Verdict::Kind::Explained);
    EXPECT_EQ(verdicts[2].kind, walkthrough::Verdict::Kind::Unexplained);
    EXPECT_EQ(verdicts[3].kind, walkthrough::Verdict::Kind::Follows);
    EXPECT_EQ(verdicts[3].from, 2);

    // A counter the read-back adds to at LOOK, shown only when the door is
    // tried: the turn follows from the first LOOK.
    const QByteArray unlock = "UNLOCK DOOR MESSAGE 0";
    const QString counted = game(u"c"_s, Hall({{unlock, "UNLOCK DOOR NOTZERO 100\r\n      MESSAGE 1\r\n      DONE\r\n"
                                                        "UNLOCK DOOR MESSAGE 0"}}));
    const QString adds = game(u"d"_s, Hall({{unlock, "UNLOCK DOOR NOTZERO 100\r\n      MESSAGE 1\r\n      DONE\r\n"
                                                     "UNLOCK DOOR MESSAGE 0"},
                                            {noun, "LOOK _ PLUS 100 1\r\n      DESC\r\n"}}));
    const auto later = judged(counted, adds, {}, {u"LOOK"_s, u"LOOK"_s, u"unlock door"_s});
    ASSERT_EQ(later.size(), 4u);
    EXPECT_EQ(later[1].kind, walkthrough::Verdict::Kind::Same);
    EXPECT_EQ(later[3].kind, walkthrough::Verdict::Kind::Follows);
    EXPECT_EQ(later[3].from, 1);
}

} // namespace


