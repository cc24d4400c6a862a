#include "ExportCauses.h"

#include "formats/ExportReadBack.h"
#include "formats/LeftOutTexts.h"
#include "formats/OrvExtract.h"
#include "formats/OrvRulesConversion.h"
#include "formats/PcSource.h"

#include "adventure/RuleActions.h"
#include "adventure/Words.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <functional>
#include <utility>

#include <algorithm>
#include <map>

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

formats::OrvRulesConversion ConversionFor(const QString &format)
{
    // The extract holds a word of several types; the PC Orv source (and the
    // ACE target, which gets one) does not; the export file keeps the rules.
    if (format == u"UnOrv"_s)
        return formats::OrvExtractConversion();
    if (format == u"PCORV"_s || format == u"ACE"_s)
        return formats::PcSourceConversion();
    return {};
}

namespace {

// Whether `changes` set the adventure type where the read-back plays a
// game of the Brenn rules under the Orv rules: the type alone plays the
// whole game under other rules, which names nothing a turn typed or showed;
// what it changes of play is named by the conversion's lines and the notes
// of the rules (the word read in five letters).
bool ChangesRules(const std::vector<core::RowChange> &changes, const formats::ReadBackResult &back)
{
    return !back.notes.isEmpty() && std::any_of(changes.begin(), changes.end(), [](const core::RowChange &c) {
               return c.table.compare(u"adventure"_s, Qt::CaseInsensitive) == 0 && c.after.contains(u"adventype"_s);
           });
}

// Whether `input` holds a word longer than four letters whose first four
// are one of `named` (keys of four letters) and whose first five are none
// of `forms` (the five-letter forms that still find their word).
bool TypesLongerWordOf(const QString &input, const QSet<QString> &named, const QSet<QString> &forms)
{
    static const QRegularExpression blanks(u"[\\s,.;:!?\"]+"_s);
    for (const QString &word : input.split(blanks, Qt::SkipEmptyParts))
        if (word.size() > 4 && named.contains(adventure::WordKey(word, 4)) && !forms.contains(adventure::WordKey(word, 5)))
            return true;
    return false;
}

// The five-letter forms the read-back holds of the game's words of four
// letters, by their keys: a word typed as one finds its word there.
QSet<QString> FormsHeld(const formats::ReadBackResult &back)
{
    QSet<QString> out;
    for (const core::RowChange &r : back.wordRuleForms)
        out.insert(adventure::WordKey(r.key.value(u"word"_s).toString(), 5));
    return out;
}

// The first words of the sentences of a typed line as the Orv rules part
// it (at a mark of punctuation and at a conjunction), upper case; given the
// words the game knows (`known`, by keys of five letters), the first of
// them in each sentence, as its parser passes over the others.
QStringList SentenceStarts(const QString &input, const QStringList &conjunctions, const QSet<QString> &known = {})
{
    static const QRegularExpression marks(u"[,;.!?]"_s);
    QStringList out;
    for (const QString &part : input.toUpper().split(marks)) {
        bool open = false;
        for (const QString &word : part.split(u' ', Qt::SkipEmptyParts)) {
            if (!known.isEmpty() && !known.contains(adventure::WordKey(word, 5)))
                continue;
            if (conjunctions.contains(word)) {
                open = false;
            } else if (!open) {
                out << word;
                open = true;
            }
        }
    }
    return out;
}

// The sentences of a typed line as the Orv rules part it.
int SentencesOf(const QString &input, const QStringList &conjunctions)
{
    return int(SentenceStarts(input, conjunctions).size());
}

// The words of a typed line, upper case, apart at anything but a letter or
// a digit.
QStringList TypedWords(const QString &input)
{
    static const QRegularExpression apart(u"[^\\p{L}\\p{N}]+"_s);
    return input.toUpper().split(apart, Qt::SkipEmptyParts);
}

// Whether `typed` is the game's word `word` (upper case) as a parser reads
// it: in its first four letters for a word of four, else in five.
bool TypedAs(const QString &typed, const QString &word)
{
    return adventure::WordKey(typed, word.size() == 4 ? 4 : 5) == word;
}

// Whether a typed line holds every word of one of `items` (entries named
// "Process 0: LOOK LAMP"), "_" and "*" standing for none: the entries as
// written for the Orv rules that a turn of those words plays.
std::function<bool(const QString &)> EntriesTyped(const QStringList &items)
{
    std::vector<QStringList> entries;
    for (const QString &item : items) {
        QStringList words = item.mid(item.indexOf(u": "_s) + 2).split(u' ', Qt::SkipEmptyParts);
        words.removeAll(u"_"_s);
        words.removeAll(u"*"_s);
        for (QString &w : words)
            w = adventure::WordKey(w, 5);
        if (!words.isEmpty() && !std::count(entries.begin(), entries.end(), words))
            entries.push_back(words);
    }
    return [entries = std::move(entries)](const QString &input) {
        const QStringList typed = TypedWords(input);
        const auto isTyped = [&typed](const QString &word) {
            return std::any_of(typed.begin(), typed.end(), [&word](const QString &t) { return TypedAs(t, word); });
        };
        return std::any_of(entries.begin(), entries.end(),
                           [&isTyped](const QStringList &e) { return std::all_of(e.begin(), e.end(), isTyped); });
    };
}

// Whether a change of the conversion is what makes the Orv rules play as
// the Brenn rules did (a word read as the verb it was, a message the Brenn
// rules never show kept silent), not a loss of its own.
bool PlaysAsBrenn(formats::ConversionKind kind)
{
    using K = formats::ConversionKind;
    return kind == K::WordAsVerb || kind == K::WordAlsoVerb || kind == K::SystemMessageEmptied;
}

// The change of type of a Brenn game (`type`) as the read-back plays it:
// the Orv rules with what the conversion writes so that they play as the
// Brenn rules did (the words as verbs and their five-letter forms, no
// pronoun or conjunction, the messages kept silent, the objects' weights
// and marks; the entries, which
// the proof takes from the read-back whole), and the system messages the
// engine gives a game of that type where the game has none (the reading
// adds them: the engine plays no game whose messages leave a gap). Applied
// to the adventure, it plays a turn as the read-back does but for the
// report's other lines; the type alone would also show the input mark, read
// DROP as no verb and the like, which the read-back does not.
std::vector<core::RowChange> RulesAsReadBackPlaysThem(const std::vector<core::RowChange> &type,
                                                      const formats::ReadBackResult &back,
                                                      const formats::OrvRulesConversion &conversion)
{
    std::vector<core::RowChange> out = type;
    QSet<qint64> messages; // the system messages the changes add or set
    for (const formats::ConversionChange &c : conversion.changes) {
        if (!PlaysAsBrenn(c.kind))
            continue;
        const std::vector<core::RowChange> rows = c.onAdventure.empty() ? core::Inverse(c.undoOnReadBack) : c.onAdventure;
        for (const core::RowChange &r : rows) {
            if (r.table.compare(u"systemmessages"_s, Qt::CaseInsensitive) == 0)
                messages.insert(r.key.value(u"smsgnum"_s).toLongLong());
            out.push_back(r);
        }
    }
    for (const formats::DifferenceGroup &g : back.differences.groups()) {
        if (g.kind == u"system messages the reading adds"_s)
            for (const core::RowChange &r : g.changes)
                if (r.before.isEmpty() && !messages.contains(r.key.value(u"smsgnum"_s).toLongLong()))
                    out.push_back(r);
        // The pronouns and conjunctions the Brenn parser never reads, which
        // the conversion leaves out so that the Orv rules part no sentence
        // at them either.
        if (g.kind == u"words not read back"_s)
            for (const core::RowChange &r : g.changes)
                if (const int type = r.key.value(u"voctypen"_s).toInt(); r.after.isEmpty() && (type == 5 || type == 6)) // pronoun, conjunction
                    out.push_back(r);
        // The objects as written for the Orv rules to take, drop and wear
        // them as the Brenn rules did, and the tables of the calls written.
        if (g.kind == u"objects change their weight"_s || g.kind == u"objects change their attributes"_s
            || g.kind == u"process tables the reading adds"_s)
            out.insert(out.end(), g.changes.begin(), g.changes.end());
    }
    // The five-letter forms the read-back holds: a word typed whole finds
    // its word of four letters there as under the Brenn rules.
    out.insert(out.end(), back.wordRuleForms.begin(), back.wordRuleForms.end());
    return out;
}

// The lines of the groups of differences whose rows RulesAsReadBackPlaysThem
// takes beside the type: a verdict naming the type names them too.
QStringList LinesOfRowsTaken(const formats::ReadBackResult &back)
{
    QStringList out;
    for (const formats::DifferenceGroup &g : back.differences.groups()) {
        bool taken = g.kind == u"system messages the reading adds"_s || g.kind == u"objects change their weight"_s
                     || g.kind == u"objects change their attributes"_s || g.kind == u"process tables the reading adds"_s;
        if (g.kind == u"words not read back"_s)
            taken = std::any_of(g.changes.begin(), g.changes.end(), [](const core::RowChange &r) {
                const int type = r.key.value(u"voctypen"_s).toInt();
                return r.after.isEmpty() && (type == 5 || type == 6);
            });
        if (taken && !g.changes.empty())
            out << formats::GroupLine(g);
    }
    return out;
}

} // namespace

std::vector<walkthrough::Cause> ExportCauses(const formats::ReadBackResult &back,
                                             const formats::OrvRulesConversion &conversion,
                                             const std::vector<formats::LeftOutLine> &leftOut)
{
    std::vector<walkthrough::Cause> out;
    // A line of the conversion for the changes it names that can be
    // applied; a change with neither side makes the read-back play alike.
    std::map<qsizetype, walkthrough::Cause> lines;
    for (const formats::ConversionChange &c : conversion.changes) {
        if (c.line < 0 || c.line >= conversion.report.size() || (c.onAdventure.empty() && c.undoOnReadBack.empty()))
            continue;
        walkthrough::Cause &cause = lines[c.line];
        cause.line = conversion.report.at(c.line).trimmed();
        cause.onAdventure.insert(cause.onAdventure.end(), c.onAdventure.begin(), c.onAdventure.end());
        cause.undoOnReadBack.insert(cause.undoOnReadBack.end(), c.undoOnReadBack.begin(), c.undoOnReadBack.end());
    }
    // The turn count the Orv rules stop at 999: no row, but the reason of
    // the change of type on a turn that runs an entry that shows or reads
    // it (one of the status table's runs on every turn).
    std::map<qsizetype, std::vector<QStringList>> counted;
    for (const formats::ConversionChange &c : conversion.changes)
        if (c.kind == formats::ConversionKind::TurnCountStopped && c.line >= 0 && c.line < conversion.report.size()) {
            QStringList words = c.before.split(u' ', Qt::SkipEmptyParts);
            words.removeAll(u"_"_s);
            words.removeAll(u"*"_s);
            for (QString &w : words)
                w = w.toUpper();
            counted[c.line].push_back(c.after == u"0"_s ? words : QStringList());
        }
    for (auto &[line, entries] : counted) {
        walkthrough::Cause &cause = lines[line];
        cause.line = conversion.report.at(line).trimmed();
        cause.reason = true;
        cause.namesInput = [entries = std::move(entries)](const QString &input) {
            const QStringList typed = TypedWords(input);
            return std::any_of(entries.begin(), entries.end(), [&typed](const QStringList &words) {
                return std::all_of(words.begin(), words.end(), [&typed](const QString &w) {
                    return std::any_of(typed.begin(), typed.end(), [&w](const QString &t) { return TypedAs(t, w); });
                });
            });
        };
    }
    // A noun the format keeps a noun only is read otherwise at the start of
    // a sentence under the Orv rules, whatever is written: the line saying
    // so is the reason of the change of type on a turn that begins a
    // sentence with one of its words.
    // Likewise a word written as a verb is read otherwise under the Orv
    // rules: the line saying so covers a turn that typed one of its words,
    // where no note of the rules does.
    QHash<qsizetype, QStringList> kept, verbs;
    for (const formats::ConversionChange &c : conversion.changes) {
        if (lines.count(c.line) == 0)
            continue;
        using K = formats::ConversionKind;
        if (c.kind == K::NounKept)
            kept[c.line] << adventure::WordKey(c.item, 5);
        else if (c.kind == K::WordAsVerb) // a word also written as a verb stays a noun too
            verbs[c.line] << adventure::WordKey(c.item, 5);
    }
    const auto typesOne = [](const QStringList &typed, const QStringList &words) {
        return std::any_of(typed.begin(), typed.end(), [&words](const QString &t) {
            return std::any_of(words.begin(), words.end(), [&t](const QString &w) { return TypedAs(t, w); });
        });
    };
    for (auto &[line, cause] : lines) {
        if (kept.contains(line)) {
            cause.reason = true;
            cause.namesInput = [words = kept.value(line), conjunctions = back.conjunctions, known = back.words,
                                typesOne](const QString &input) {
                return typesOne(SentenceStarts(input, conjunctions, known), words);
            };
        } else if (verbs.contains(line)) {
            // Its changes made to the Brenn game explain a turn of their
            // own (a word read as the verb it was): it names every turn.
            cause.coversInput = [words = verbs.value(line), typesOne](const QString &input) {
                return typesOne(TypedWords(input), words);
            };
        }
        out.push_back(std::move(cause));
    }
    // The writer's lines of the texts it leaves out, as it wrote them after
    // the conversion's: each text set to the empty one the reader gives.
    for (const formats::LeftOutLine &line : leftOut) {
        walkthrough::Cause cause;
        cause.line = line.line.trimmed();
        for (const formats::LeftOutText &text : line.texts)
            cause.onAdventure.push_back(text.change);
        cause.undoOnReadBack = core::Inverse(cause.onAdventure);
        out.push_back(std::move(cause));
    }
    // As the report prints them: the changes first.
    const bool rulesChange = std::any_of(back.differences.groups().begin(), back.differences.groups().end(),
                                         [&back](const formats::DifferenceGroup &g) { return ChangesRules(g.changes, back); });
    for (const bool notCarried : {false, true})
        for (const formats::DifferenceGroup &g : back.differences.groups())
            if (g.notCarried == notCarried) {
                out.push_back({formats::GroupLine(g), g.changes, 0, core::Inverse(g.changes)});
                // Under a change of the rules these are the entries written
                // for them (DROP as a call, an entry left out by the
                // conversion's own line), which the change of type takes
                // whole: no answer of their own, only the reason beside it
                // on a turn that typed their words.
                if (rulesChange && (g.kind == u"process entries not read back"_s
                                    || g.kind == u"process entries the reading adds"_s)) {
                    out.back().coversInput = EntriesTyped(g.items);
                    out.back().onAdventure.clear();
                    out.back().undoOnReadBack.clear();
                }
                out.back().standsAlone = !ChangesRules(g.changes, back);
                if (!out.back().standsAlone) {
                    // The entries too are those written for the Orv rules:
                    // the Brenn game's own entries play otherwise under them.
                    out.back().onAdventure = RulesAsReadBackPlaysThem(g.changes, back, conversion);
                    out.back().entriesOfReadBack = true;
                    out.back().namesBeside = LinesOfRowsTaken(back);
                }
            }
    // The notes of the rules the read-back plays under: each the reason of
    // the change of type on a turn it covers (a line of several sentences;
    // a longer typed word that the line of the game's words does not name).
    const std::pair<const char16_t *, std::function<bool(const QString &)>> notes[] = {
        {adventure::BrennOwnActions[0],
         [conjunctions = back.conjunctions](const QString &input) { return SentencesOf(input, conjunctions) > 1; }},
        // Only a word typed longer than one of the game's words of four
        // letters: a word the game lacks finds nothing under either rules.
        // Where the line of those words stands, it names them itself.
        {adventure::BrennOwnActions[1],
         [named = back.wordRuleWords, forms = FormsHeld(back), lined = back.wordRuleLetters > 0](const QString &input) {
             return !lined && TypesLongerWordOf(input, named, forms);
         }},
    };
    for (const auto &[text, covers] : notes) {
        const QString line = QString::fromUtf16(text);
        if (!back.notes.contains(u"  "_s + line))
            continue;
        walkthrough::Cause note;
        note.line = line;
        note.reason = true;
        note.namesInput = covers;
        out.push_back(std::move(note));
    }
    if (back.wordRuleLetters > 0) {
        walkthrough::Cause words{back.wordRuleLine, back.wordRuleForms, back.wordRuleLetters, {}};
        // A word typed as a form the read-back holds finds its word there:
        // the line names only a longer word no form finds.
        words.namesInput = [named = back.wordRuleWords, forms = FormsHeld(back)](const QString &input) {
            return TypesLongerWordOf(input, named, forms);
        };
        words.reason = true;
        out.push_back(std::move(words));
    }
    return out;
}

} // namespace orvix::ide
