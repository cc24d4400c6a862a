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
// the Orv rules do as the Brenn rules did. It writes the texts as their words
// (the breaks of the 32-column screen joined), the messages the Brenn rules
// never show empty, and the five letters of a word of four letters that the
// texts spell out whole as a synonym, since the Orv rules read five.

#include "core/RowChanges.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <map>
#include <utility>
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

// A table of texts, as the conversion names its texts.
enum class TextTable { Message, SystemMessage, Location, Object };

// Whether a writer leaves text `number` of `table` out of its file, given
// the text it would write (`written`, as the conversion writes it).
using TextLeftOutRule = std::function<bool(TextTable table, int number, const QString &written)>;

// What the conversion changed or left out, as data: its kind, the item it
// touches, and the value before and after. The report's lines say the same.
enum class ConversionKind {
    // A text written as its words: item "Message 3", before the stored
    // text, after the text written.
    TextJoined,
    // A system message the Brenn rules never show written empty: item
    // "System Message 36", before the game's text (null where it has none),
    // after "".
    SystemMessageEmptied,
    // A five-letter form of a word of four letters, written as a synonym of
    // its number: item the form ("LANTE"), before the game's word ("LANT"),
    // after the form.
    WordFormAdded,
    // A word of four letters the game's texts spell out whose form is not
    // written: item the word, before the spellings or the word the form
    // would be ("LANTERN LANTANA"), after the reason.
    WordFormLeftOut,
    // An entry whose DROP, WEAR or REMOVE is written as a call of the
    // process of that action: item "entry 12 DROP LAMP (process 0)", before
    // and after its condacts.
    ObjectActionCalled,
    // An entry left out, no process or flag being free for that call: item
    // as above, before its condacts, after "".
    ObjectActionLeftOut,
    // A noun written as a verb, the Orv rules taking no noun numbered 20 or
    // more as a verb: item the word, before "noun", after "verb".
    WordAsVerb,
    // A noun also written as a verb of its number, the Brenn rules taking
    // any first word as the verb: item the word, before "noun", after
    // "noun and verb".
    WordAlsoVerb,
    // An entry left out, its first word being also a noun: item as above,
    // before its condacts, after "".
    EntryLeftOut,
    // A noun kept a noun only, the format holding no word of two types:
    // item the word, before "noun and verb", after "noun".
    NounKept,
    // An exit that cannot be followed under the Orv rules: item "location 3
    // PASSAGE", before and after the location's exits.
    ExitLost,
    // An entry that shows or reads the turn count (flag 31), which stops at
    // 999 under the Orv rules where the Brenn rules count on: item "entry 13
    // TURN _ (process 0)", before its words ("TURN _"), after its process
    // ("0"). No rows: the rules the read-back plays under, not a row,
    // change its answer, so its line is the reason of a change of type on a
    // turn that runs the entry.
    TurnCountStopped,
};
// A change as data. `line` is the report's line that names it. To prove
// what it causes, a replay applies it: `onAdventure` changes rows of the
// written game, played under its own rules (an entry left out, a text as
// written); a change the Brenn game cannot be given (a rule of the Orv
// rules the read-back plays under) is undone on the read-back instead by
// `undoOnReadBack`, so that it plays there as the Brenn rules would. A
// change with neither is there to make the read-back play alike: it
// explains no answer.
struct ConversionChange
{
    ConversionKind kind;
    QString item, before, after;
    qsizetype line = -1;
    std::vector<core::RowChange> onAdventure = {};
    std::vector<core::RowChange> undoOnReadBack = {};
};

// A word the conversion writes besides the game's own.
struct AddedWord
{
    QString text;
    int number = 0, type = 0;
    QString from; // the game's word it is a form of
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
    // System messages written empty, whether the game has them or not: the
    // answers of GET, DROP, WEAR and REMOVE when they succeed and the input
    // mark and cursor, which the Brenn rules never print; written where the
    // game lacks them, the reading adds none of its own.
    QSet<int> silenced;
    // The texts written otherwise (a Brenn game's texts as their words), by
    // table and number.
    std::map<std::pair<TextTable, int>, QString> texts;
    // The five-letter forms written after the game's word of each, by that
    // word's text, number and type ("LANT|50|2").
    QHash<QString, AddedWord> forms;
    // What the conversion changed and left out, as data.
    std::vector<ConversionChange> changes;
    // The texts the writer leaves out (see ConvertToOrvRules).
    TextLeftOutRule textLeftOut;
    bool leavesOut(TextTable table, int number, const QString &written) const
    {
        return textLeftOut && textLeftOut(table, number, written);
    }
    // The same for the export's status.
    QStringList report;

    // Writes the report's line `what` + `items` (none when there are no
    // items) and names by it the changes of `kind` no line names yet.
    void say(const QString &what, const QStringList &items, ConversionKind kind)
    {
        if (items.isEmpty())
            return;
        note(what, items);
        for (ConversionChange &change : changes)
            if (change.kind == kind && change.line < 0)
                change.line = report.size() - 1;
    }

    // Writes the report's line `what` + `items` (none when there are no
    // items), which names what was kept: no change.
    void note(const QString &what, const QStringList &items)
    {
        if (!items.isEmpty())
            report << QStringLiteral("  - ") + what + items.join(QStringLiteral(", "));
    }

    // The text written for `stored`, the text `number` of `table` holds.
    QString text(TextTable table, int number, const QString &stored) const
    {
        const auto it = texts.find({table, number});
        return it == texts.end() ? stored : it->second;
    }
    // The form written after the vocabulary row of `word`, or none.
    const AddedWord *formAfter(const QString &word, int number, int type) const
    {
        const auto it = forms.constFind(FormKey(word, number, type));
        return it == forms.cend() ? nullptr : &*it;
    }
    static QString FormKey(const QString &word, int number, int type)
    {
        return word.toUpper() + u'|' + QString::number(number) + u'|' + QString::number(type);
    }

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
    // The process an entry of process `estype` is written to: the status
    // table stays process 1, which the Orv rules run after a description;
    // process 2 calls it after a sentence that gave none, so processes 2
    // and up move one up.
    int processOf(int estype) const { return active && estype >= 2 ? estype + 1 : estype; }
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
    QString systemMessage(int number, const QString &stored) const
    {
        return silenced.contains(number) ? QString() : text(TextTable::SystemMessage, number, stored);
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
// Its lines name no text `leftOut` says the writer leaves out: the file
// holds nothing of it to join or keep.
OrvRulesConversion ConvertToOrvRules(bool wordsOfSeveralTypes, const TextLeftOutRule &leftOut = {});

// The system messages a writer writes, in number order: the open
// adventure's, each as the conversion writes it, and the empty ones it
// writes where the adventure has none.
std::vector<std::pair<int, QString>> WrittenSystemMessages(const OrvRulesConversion &c);

// The added entries that go before an entry of the adventure's own with
// `process`, `w1num` and `w2num` (256 and 256 for the end of the process),
// taken from `next` on, which moves past them.
std::vector<const ConvertedEntry *> AddedEntriesBefore(const OrvRulesConversion &c, std::size_t &next, int process,
                                                       int w1num, int w2num);

} // namespace orvix::formats
