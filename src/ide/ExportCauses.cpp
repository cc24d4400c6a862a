#include "ExportCauses.h"

#include "formats/ExportReadBack.h"
#include "formats/LeftOutTexts.h"
#include "formats/OrvExtract.h"
#include "formats/OrvRulesConversion.h"
#include "formats/OrvRulesGame.h"
#include "formats/PcSource.h"

#include "adventure/RuleActions.h"
#include "adventure/Words.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <functional>
#include <memory>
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

// A Brenn game's change of type as the writer makes it: the game the
// conversion writes put in place of a copy's rows, whatever the read-back
// then holds.
class ConvertedAsWritten final : public walkthrough::GameConversion
{
public:
    ConvertedAsWritten(const formats::OrvRulesConversion &c, const QString &type) : m_game(c, type) {}
    bool convert(core::Connection &db, QString *error) const override { return m_game.applyTo(db, error); }
    std::optional<qint64> entryOf(qint64 canum) const override { return m_game.entryOf(canum); }

private:
    formats::OrvRulesGame m_game;
};

// The lines of the conversion's part of the report: what a change of type
// applied by converting applies.
QStringList ConversionLines(const formats::OrvRulesConversion &conversion)
{
    QStringList out;
    for (qsizetype i = 1; i < conversion.report.size(); ++i)
        out << conversion.report.at(i).trimmed();
    return out;
}

} // namespace

std::shared_ptr<const walkthrough::GameConversion> ConvertedGame(const formats::OrvRulesConversion &conversion,
                                                                 const QString &format)
{
    if (!conversion.active)
        return {};
    return std::make_shared<ConvertedAsWritten>(conversion,
                                                formats::ReadBackAdventureType(format, u"Brenn"_s));
}

std::vector<walkthrough::Cause> ExportCauses(const formats::ReadBackResult &back,
                                             const formats::OrvRulesConversion &conversion,
                                             const std::vector<formats::LeftOutLine> &leftOut,
                                             std::shared_ptr<const walkthrough::GameConversion> converted)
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
    // Every other line of the conversion too, with no change of its own: a
    // change of type applied by converting applies what each says.
    if (converted)
        for (qsizetype i = 1; i < conversion.report.size(); ++i)
            if (lines.count(i) == 0)
                lines[i].line = conversion.report.at(i).trimmed();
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
        for (const formats::DifferenceGroup &g : back.differences.groups()) {
            if (g.notCarried != notCarried)
                continue;
            walkthrough::Cause cause{formats::GroupLine(g), g.changes, 0, core::Inverse(g.changes)};
            // Under a change of the rules these are the entries written for
            // them (DROP as a call, an entry left out by the conversion's
            // own line): the Brenn game's own entries play otherwise under
            // them. What they name is applied beside the change of type
            // alone, as the read-back holds it, and they are the reason of
            // that change on a turn that typed their words.
            if (rulesChange
                && (g.kind == u"process entries not read back"_s || g.kind == u"process entries the reading adds"_s)) {
                cause.coversInput = EntriesTyped(g.items);
                cause.besideConversionOnly = true;
                cause.undoOnReadBack.clear();
            }
            if (ChangesRules(g.changes, back) && converted) {
                // Applied by converting the copy as the writer converts the
                // game, which applies the lines of the conversion; the
                // group's other settings, as the read-back holds them.
                cause.standsAlone = false;
                cause.conversion = converted;
                cause.onAdventure.clear();
                for (const core::RowChange &r : g.changes)
                    if (!r.after.contains(u"adventype"_s))
                        cause.onAdventure.push_back(r);
                cause.namesBeside = ConversionLines(conversion);
            }
            out.push_back(std::move(cause));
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
