/*
 * Fills an AdventureFixture in memory with the vocabulary, places, objects, messages and table
 * entries of two small games. The parts refer to each other by number: a connection names a word
 * and a place, an object names its noun and adjective, and an entry's MES, PRESENT or GOTO names a
 * message, object or place. Entries give their words as text, so each must also be in the
 * vocabulary. Renumbering one part means changing the others that point at it. Entries of table 0
 * answer the player's words, while those of tables 1 and 2 carry no words.
 */
#include "TinyAdventures.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {

AdventureFixture TinyOrvAdventure()
{
    AdventureFixture f(u"ORV"_s);
    struct W
    {
        int num;
        const char16_t *word;
        int type;
    };
    // Words with one number are synonyms: N and NORTH are both 2, GET and TAKE both 21. LIGHT
    // stands twice, as 23 of type 0 for the action and as 55 of type 2 for the thing. Long words
    // are cut to five letters, and the entries below use the same cut forms.
    static const W kWords[] = {
        {2, u"NORTH", 2}, {2, u"N", 2}, {3, u"SOUTH", 2}, {3, u"S", 2}, {4, u"EAST", 2}, {4, u"E", 2},
        {5, u"WEST", 2}, {5, u"W", 2}, {6, u"UP", 2}, {7, u"DOWN", 2}, {14, u"AGAIN", 0}, {15, u"OOPS", 0},
        {20, u"GO", 0}, {21, u"GET", 0}, {21, u"TAKE", 0}, {22, u"DROP", 0}, {23, u"LIGHT", 0},
        {24, u"EXAMI", 0}, {25, u"INVEN", 0}, {25, u"I", 0}, {26, u"LOOK", 0}, {27, u"QUIT", 0},
        {28, u"WEAR", 0}, {29, u"REMOV", 0}, {30, u"PUT", 0}, {31, u"SAY", 0}, {32, u"SCORE", 0},
        {33, u"TURNS", 0}, {34, u"OPEN", 0}, {35, u"WAIT", 0}, {36, u"XYZZY", 0}, {37, u"SLEEP", 0}, {40, u"ALL", 2},
        {50, u"LAMP", 2}, {51, u"BALL", 2}, {52, u"HAT", 2}, {53, u"BOX", 2}, {54, u"KEY", 2},
        {55, u"LIGHT", 2}, {60, u"RED", 3}, {61, u"BLUE", 3}, {62, u"RUSTY", 3}, {70, u"IN", 4},
        {80, u"AND", 5}, {80, u"THEN", 5}, {90, u"IT", 6}, {100, u"QUICK", 1}};
    for (const W &w : kWords)
        f.word(w.num, QString::fromUtf16(w.word), w.type);

    // The connections are pairs of word number and destination: "2 1" means that word 2, NORTH,
    // leads to place 1. The passage east is not among them, because going that way must also
    // change flag 0, which the E and W entries do.
    f.location(0, u"You are in a hall. A door leads north, a passage east."_s, u"2 1"_s, u"The hall."_s);
    f.location(1, u"You are in a garden. The hall is south."_s, u"3 0"_s, u"The garden."_s);
    f.location(2, u"You are in a damp cellar. The hall is west."_s, QString(), u"The cellar."_s);
    f.location(3, u"You are in a dusty attic. There is no way out."_s);

    f.object(0, u"A brass lamp."_s, 0, 1, 0, 50);
    // The two balls share noun 51, so only adjective 60 (RED) or 61 (BLUE) tells them apart.
    f.object(1, u"A red ball."_s, 1, 1, 0, 51, 60);
    f.object(2, u"A blue ball."_s, 1, 1, 0, 51, 61);
    f.object(3, u"A woolly hat."_s, 0, 1, 2, 52);
    f.object(4, u"A wooden box."_s, 0, 2, 1, 53);
    f.object(5, u"A rusty key."_s, 2, 1, 0, 54, 62);

    f.message(0, u"Welcome to the tiny adventure."_s);
    f.message(1, u"The lamp glows brightly."_s);
    f.message(2, u"You say it, but nothing happens."_s);
    f.message(3, u"A flash! You are somewhere else."_s);
    f.message(4, u"Do you really want to open the box?"_s);
    f.message(5, u"The box creaks open."_s);
    f.message(6, u"Time passes."_s);
    f.message(7, u"A <ink=2>red<ink> ball."_s);
    f.message(8, u"A <ink=1>blue<ink> ball."_s);
    f.sysMessage(30, u"Y"_s).sysMessage(31, u"N"_s);

    f.entry(1, u"_"_s, u"_"_s, u"NEWLINE"_s);
    // Flag 100 remembers that the welcome was given: ZERO 100 lets the entry through once in the
    // hall, and SET 100 at its end stops it from then on.
    f.entry(1, u"_"_s, u"_"_s, u"AT 0 ZERO 100 MES 0 NEWLINE SET 100"_s);
    f.entry(1, u"_"_s, u"_"_s, u"LISTOBJ"_s);
    f.entry(2, u"_"_s, u"_"_s, u"PLUS 101 1"_s);

    // Flag 0 is set before DESC, so that the cellar is already dark when it is described. The way
    // back clears it in the same order.
    f.entry(0, u"E"_s, u"_"_s, u"AT 0 SET 0 GOTO 2 DESC"_s);
    f.entry(0, u"W"_s, u"_"_s, u"AT 2 CLEAR 0 GOTO 0 DESC"_s);
    f.entry(0, u"AGAIN"_s, u"_"_s, u"AGAIN"_s);
    f.entry(0, u"OOPS"_s, u"_"_s, u"OOPS 2 DONE"_s);
    // This stands above the general GET entry, whose "_" would take ALL as well.
    f.entry(0, u"GET"_s, u"ALL"_s, u"DOALL 255 DONE"_s);
    f.entry(0, u"GET"_s, u"_"_s, u"AUTOG DONE"_s);
    f.entry(0, u"DROP"_s, u"_"_s, u"AUTOD DONE"_s);
    f.entry(0, u"LIGHT"_s, u"LAMP"_s, u"PRESENT 0 MES 1 DONE"_s);
    // Both EXAMI BALL entries match the same two words, and ADJECT1 chooses between them. With
    // BLUE the first stops at ADJECT1 RED and the second prints message 8.
    f.entry(0, u"EXAMI"_s, u"BALL"_s, u"ADJECT1 RED PRESENT 1 MES 7 DONE"_s);
    f.entry(0, u"EXAMI"_s, u"BALL"_s, u"ADJECT1 BLUE PRESENT 2 MES 8 DONE"_s);
    f.entry(0, u"INVEN"_s, u"_"_s, u"INVEN DONE"_s);
    f.entry(0, u"LOOK"_s, u"_"_s, u"DESC"_s);
    f.entry(0, u"QUIT"_s, u"_"_s, u"QUIT SCORE TURNS END"_s);
    f.entry(0, u"WEAR"_s, u"_"_s, u"AUTOW DONE"_s);
    f.entry(0, u"REMOV"_s, u"_"_s, u"AUTOR DONE"_s);
    // The two conditions come before the action, so PUT without IN BOX moves nothing. The 4 is the
    // box's object number.
    f.entry(0, u"PUT"_s, u"_"_s, u"PREP IN NOUN2 BOX AUTOP 4 DONE"_s);
    f.entry(0, u"SAY"_s, u"_"_s, u"PARSE MES 2 DONE"_s);
    f.entry(0, u"XYZZY"_s, u"_"_s, u"MES 3 NEWLINE GOTO 3 DESC"_s);
    f.entry(0, u"SCORE"_s, u"_"_s, u"SCORE DONE"_s);
    f.entry(0, u"TURNS"_s, u"_"_s, u"TURNS DONE"_s);
    // YESNO puts message 4 as the question, and message 5 is reached only after a yes.
    f.entry(0, u"OPEN"_s, u"BOX"_s, u"PRESENT 4 YESNO 4 MES 5 DONE"_s);
    f.entry(0, u"WAIT"_s, u"_"_s, u"ANYKEY MES 6 DONE"_s);
    f.entry(0, u"SLEEP"_s, u"_"_s, u"PAUSE 50 MES 6 DONE"_s);
    return f;
}

AdventureFixture TinyBrennAdventure()
{
    AdventureFixture f(u"Brenn"_s);
    // Words are cut to four letters here, not five, and the directions are of type 0, where the
    // other game gives them type 2.
    f.word(2, u"NORT"_s, 0).word(2, u"N"_s, 0).word(3, u"SOUT"_s, 0).word(3, u"S"_s, 0);
    f.word(20, u"GET"_s, 0).word(20, u"TAKE"_s, 0).word(21, u"DROP"_s, 0).word(22, u"INVE"_s, 0);
    f.word(23, u"LOOK"_s, 0).word(24, u"QUIT"_s, 0).word(25, u"WEAR"_s, 0).word(26, u"SCOR"_s, 0);
    f.word(80, u"AND"_s, 5);
    f.word(50, u"LAMP"_s, 2).word(51, u"COIN"_s, 2).word(210, u"SWOR"_s, 2);

    f.location(0, u"You are in a forest clearing. A cave lies north."_s, u"2 1"_s);
    f.location(1, u"You are in a cave. The clearing is south."_s, u"3 0"_s);
    f.object(0, u"A lamp."_s, 0, 1, 0, 50);
    f.object(1, u"A gold coin."_s, 1, 1, 0, 51);
    f.object(2, u"A sword."_s, 0, 1, 0, 210);
    f.message(0, u"You hear running water."_s);
    f.sysMessage(30, u"Y"_s).sysMessage(31, u"N"_s);

    // The flags change places compared with the other game: here 100 is the counter and 101
    // remembers that the message was given.
    f.entry(1, u"_"_s, u"_"_s, u"PLUS 100 1 NEWLINE"_s);
    f.entry(1, u"_"_s, u"_"_s, u"AT 1 ZERO 101 MES 0 NEWLINE SET 101"_s);
    f.entry(0, u"GET"_s, u"_"_s, u"AUTOG DONE"_s);
    f.entry(0, u"DROP"_s, u"_"_s, u"AUTOD DONE"_s);
    f.entry(0, u"INVE"_s, u"_"_s, u"INVEN DONE"_s);
    f.entry(0, u"LOOK"_s, u"_"_s, u"DESC"_s);
    f.entry(0, u"QUIT"_s, u"_"_s, u"QUIT END"_s);
    f.entry(0, u"WEAR"_s, u"_"_s, u"AUTOW DONE"_s);
    f.entry(0, u"SCOR"_s, u"_"_s, u"SCORE DONE"_s);
    return f;
}

} // namespace orvix::test
