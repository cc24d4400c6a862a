#pragma once

// What the Brenn rules do of their own accord, which the Orv rules do
// otherwise: a game made for the Brenn rules and played under the Orv rules
// loses these. (Its first words, its exits, its object lists, its status
// table's runs, its DROP, WEAR and REMOVE, its weights, its wearables and the
// silence of its object actions the export to an Orv format writes as the Orv
// rules need them, and names what it cannot.)

namespace orvix::adventure {

// The engine's Brenn cycle and parser, in the order of a turn, as a report
// names them. No entry can do either of them for a game.
inline constexpr const char16_t *BrennOwnActions[] = {
    u"one sentence is played per input (the Orv rules play every sentence of the line)",
    u"a typed word is read in its first four letters (the Orv rules read five, so a word typed longer than four "
    u"letters no longer finds its four-letter word)",
};

} // namespace orvix::adventure
