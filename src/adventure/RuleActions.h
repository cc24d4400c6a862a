#pragma once

// What the Brenn rules do of their own accord, which the Orv rules do
// otherwise: a game made for the Brenn rules and played under the Orv rules
// loses these. (Its first words, its exits, its object lists, its weights,
// its wearables and the silence of its object actions the export to an Orv
// format writes as the Orv rules need them.)

namespace orvix::adventure {

// The engine's Brenn cycle, parser and object actions, in the order of a
// turn, as a report names them. A Brenn game cannot do any of them itself
// (LISTOBJ, by which an Orv game lists its objects, is no Brenn condact).
inline constexpr const char16_t *BrennOwnActions[] = {
    u"one sentence is played per input (the Orv rules play every sentence of the line)",
    u"a typed word is read in its first four letters (the Orv rules read five, so a word typed longer than four "
    u"letters no longer finds its four-letter word)",
    u"the status table (process 1) runs after every sentence (the Orv rules run it after a description only, and "
    u"run process 2, which the game lacks, at every input)",
    u"DROP drops a worn object when the hands are not full, and REMOVE takes off what is carried (the Orv rules "
    u"refuse both, refuse REMOVE when the hands are full, and answer an object that is here but not held with a "
    u"message of their own)",
};

} // namespace orvix::adventure
