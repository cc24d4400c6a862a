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
// after its description; the Orv rules do neither of their own. The Brenn
// rules run process 1 after a description or a sentence, where the Orv rules
// run process 1 and process 2 otherwise, and they take off, drop or wear an
// object where the Orv rules refuse: the conversion writes entries that make
// the Orv rules do as the Brenn rules did.

#include "core/RowChanges.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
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

// A line of the conversion's report as data: the line, and how what it
// names is applied when a replay proves what it causes. `onAdventure`
// changes rows of the written game, played under its own rules (entries
// left out, exits lost). A line about the Orv rules the read-back plays
// under cannot be applied to the Brenn game: `undoOnReadBack` changes rows
// of the read-back so that it plays as the Brenn rules would there (a word
// kept as a noun also written as a verb). A line with neither explains no
// answer: it names what makes the read-back play alike.
struct ConversionChange
{
    QString line; // as the report prints it, without its indent
    std::vector<core::RowChange> onAdventure;
    std::vector<core::RowChange> undoOnReadBack;
};

struct OrvRulesConversion
{
    bool active = false; // the open adventure plays under the Brenn rules
    // Whether the format holds a word of several types (a verb and a noun of
    // the same letters): the Orv extract does, the PC Orv source does not.
    bool severalTypes = false;
    // Where a word has one type: nouns written as verbs, the first words of
    // entries and exits that no entry, object or condact takes as a noun.
    QSet<int> verbs;
    // Entries (canum) whose first word stays a noun: no sentence could bring
    // them to match, so they are left out.
    QSet<int> leftOut;
    // Entries written before the adventure's own entries of the same words,
    // in process then word order: each exit as an entry of the response
    // table, and the object list at the start of process 1.
    std::vector<ConvertedEntry> added;
    // Entries (canum) written with other condacts, and the entry written
    // straight after each of them.
    QHash<int, QString> rewritten;
    QHash<int, ConvertedEntry> followers;
    // System messages written empty: the answers of GET, DROP, WEAR and
    // REMOVE when they succeed, which the Brenn rules never print.
    QSet<int> silenced;
    // What the conversion changed and left out, for the export's status.
    QStringList report;
    // The same lines as data, one per line of `report`, in its order.
    std::vector<ConversionChange> changes;

    // Whether the words of the entries of processes 1 and up are written as
    // "*": they fit every sentence anyway (see the .cpp).
    bool wordsIgnored = false;
    // The words an entry of process `estype` of the adventure is written with.
    void entryWords(int estype, QString &w1, QString &w2, int &w1num, int &w2num) const
    {
        if (active && wordsIgnored && estype >= 1) {
            w1 = w2 = QStringLiteral("*");
            w1num = w2num = 1;
        }
    }
    // Whether an added entry holds the reserved word 1 ("*").
    bool usesAnyWord() const
    {
        return wordsIgnored
               || std::any_of(added.begin(), added.end(),
                              [](const ConvertedEntry &e) { return e.w1num == 1 || e.w2num == 1; });
    }
    // The process an entry of process `estype` is written to: processes 1
    // and 2 run what makes the adventure's process 1 run where the Brenn
    // rules run it, so processes 1 and up move two up.
    int processOf(int estype) const { return active && estype >= 1 ? estype + 2 : estype; }
    // Whether a vocabulary row of `number` and `type` is also written as a
    // verb of its number: under the Brenn rules a sentence's first word is
    // its verb whatever its type, and the Orv rules take a word that is a
    // verb and a noun as the verb first and as the noun after it. Words 1 and
    // 255 fit every sentence.
    bool alsoVerb(int number, int type) const
    {
        return active && severalTypes && type == 2 && number != 1 && number != 255;
    }
    // Whether a vocabulary row of `type` is written at all: a Brenn game's
    // pronouns and conjunctions are not, since the Brenn parser never reads
    // them, where the Orv rules take a pronoun for a noun and a conjunction
    // (or one standing alone, for a noun) to end a sentence.
    bool writesType(int type) const { return !(active && (type == 5 || type == 6)); }
    // Whether a noun row is written as a verb instead (one type per word).
    bool writesAsVerb(int number, int type) const
    {
        return active && !severalTypes && type == 2 && verbs.contains(number);
    }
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
OrvRulesConversion ConvertToOrvRules(bool wordsOfSeveralTypes);

// The added entries that go before an entry of the adventure's own with
// `process`, `w1num` and `w2num` (256 and 256 for the end of the process),
// taken from `next` on, which moves past them.
std::vector<const ConvertedEntry *> AddedEntriesBefore(const OrvRulesConversion &c, std::size_t &next, int process,
                                                       int w1num, int w2num);

} // namespace orvix::formats
