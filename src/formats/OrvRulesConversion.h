#pragma once

// A game made under the Brenn rules, written to a format of the Orv rules
// (the Orv extract, the PC Orv source and the ACE source that holds one), is
// written as the Orv rules need it to play as it did: the writers ask this
// conversion what to write differently.
//
// Under the Brenn rules a sentence's first word is its verb whatever its
// type, and every word of a Brenn game is a noun; the Orv rules take a noun
// as the verb only when it is numbered below 20. The Brenn rules follow an
// exit before the response table runs and list the objects at a location
// after its description; the Orv rules do neither of their own.

#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace orvix::formats {

struct ConvertedEntry
{
    int process = 0;
    QString w1, w2;
    int w1num = 255, w2num = 255;
    QString condacts; // as the adventure stores them
    // Written before every entry of its process, whatever their words.
    bool leading = false;
};

struct OrvRulesConversion
{
    bool active = false; // the open adventure plays under the Brenn rules
    // Nouns written as verbs: the first words of entries and the exit words
    // numbered 20 or more that no entry, object or condact takes as a noun.
    QSet<int> verbs;
    // Entries (canum) whose first word stays a noun numbered 20 or more: no
    // sentence could bring them to match, so they are left out.
    QSet<int> leftOut;
    // Entries written before the adventure's own entries of the same words,
    // in process then word order: each exit as an entry of the response
    // table, and the object list at the start of process 1.
    std::vector<ConvertedEntry> added;
    // System messages written empty: the answers of GET, DROP, WEAR and
    // REMOVE when they succeed, which the Brenn rules never print.
    QSet<int> silenced;
    // What the conversion changed and left out, for the export's status.
    QStringList report;

    bool writesAsVerb(int number, int type) const { return active && type == 2 && verbs.contains(number); }
    QString systemMessage(int number, const QString &text) const
    {
        return silenced.contains(number) ? QString() : text;
    }
    // The Brenn rules take an object whatever its weight, and wear one whose
    // noun is numbered 200 or more: its weight is written as 0, and its
    // wearable mark (bit 1 of its attributes) as its noun says.
    int objectWeight(int weight) const { return active ? 0 : weight; }
    int objectAttributes(int attributes, int noun) const
    {
        return active ? (attributes & ~2) | (noun >= 200 ? 2 : 0) : attributes;
    }
};

// The conversion of the open adventure; inactive unless it is a Brenn game.
OrvRulesConversion ConvertToOrvRules();

// The added entries that go before an entry of the adventure's own with
// `process`, `w1num` and `w2num` (256 and 256 for the end of the process),
// taken from `next` on, which moves past them.
std::vector<const ConvertedEntry *> AddedEntriesBefore(const OrvRulesConversion &c, std::size_t &next, int process,
                                                       int w1num, int w2num);

} // namespace orvix::formats
