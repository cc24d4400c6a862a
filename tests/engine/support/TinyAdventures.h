#pragma once

#include "AdventureFixture.h"

namespace orvix::test {

// Two small complete games for the play harness and the golden transcripts.
//
// Orv rules: a hall (0) with a lamp, a hat and a box; a garden (1) north of it
// with a red and a blue ball; a dark cellar (2) east of the hall with a rusty
// key; an attic (3) reached by saying "XYZZY". Process 1 welcomes once and
// lists the objects; process 2 counts its runs in flag 101. The responses
// cover GET/DROP/WEAR/REMOVE (automatic), GET ALL (DOALL), PUT ... IN BOX,
// EXAMINE RED/BLUE BALL, LIGHT LAMP, SAY (PARSE), OPEN BOX (YESNO), WAIT
// (ANYKEY), SLEEP (PAUSE 50), OOPS, AGAIN, SCORE, TURNS, LOOK and QUIT (QUIT, END).
AdventureFixture TinyOrvAdventure();

// Brenn rules: a clearing (0) with a lamp and a sword (worn by noun number),
// a cave (1) north of it with a coin; process 1 counts every sentence in flag
// 100 and mentions the water in the cave once.
AdventureFixture TinyBrennAdventure();

} // namespace orvix::test
