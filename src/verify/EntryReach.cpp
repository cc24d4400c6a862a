#include "EntryReach.h"

#include "EntryRows.h"
#include "References.h"

#include "adventure/EntryCodes.h"
#include "adventure/SystemNumbers.h"
#include "adventure/Words.h"
#include "core/Connection.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>
#include <optional>
#include <span>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace orvix::verify {

namespace {

namespace Flag = adventure::Flag;
namespace cc = adventure::cc;
using enum EntryColumn;

constexpr int Lowest = std::numeric_limits<int>::min();
constexpr int Highest = std::numeric_limits<int>::max();

// The values a flag can hold at a point of an entry: `lo` to `hi`.
struct Span
{
    int lo = Lowest, hi = Highest;

    static Span of(int value) { return {value, value}; }
    bool empty() const { return lo > hi; }
    bool whole() const { return lo == Lowest && hi == Highest; }
    bool contains(int value) const { return lo <= value && value <= hi; }
    Span cut(const Span &other) const { return {std::max(lo, other.lo), std::min(hi, other.hi)}; }
    bool operator==(const Span &) const = default;
};

// The values a word flag can hold when a table walk matches an entry against it.
struct Reach
{
    QSet<int> values;
    QList<Span> spans;

    void add(const Span &span)
    {
        if (span.empty())
            return;
        if (span.lo == span.hi)
            values.insert(span.lo);
        else if (!spans.contains(span))
            spans << span;
    }
    // The values of `other` that `cut` lets through.
    void add(const Reach &other, const Span &cut)
    {
        for (const int value : other.values)
            if (cut.contains(value))
                values.insert(value);
        for (const Span &span : other.spans)
            add(span.cut(cut));
    }
    bool contains(int value) const
    {
        return values.contains(value)
               || std::any_of(spans.begin(), spans.end(), [value](const Span &s) { return s.contains(value); });
    }
    bool any() const { return std::any_of(spans.begin(), spans.end(), [](const Span &s) { return s.whole(); }); }
    qsizetype size() const { return values.size() + spans.size(); }
};

// The values the sentence's verb and noun flags can hold when a table walk
// matches an entry against them.
struct WordsInReach
{
    Reach verbs, nouns;

    // A condact writes `flag` one of the values of `value`.
    void written(int flag, const Reach &value)
    {
        // PARSE gives a sentence it cannot read its saved flags back.
        const bool verb = flag == Flag::Verb || flag == Flag::ParseSavedFirst;
        const bool noun = flag == Flag::Noun || flag == Flag::ParseSavedFirst + 2;
        // The parser puts a pronoun's noun in the noun flag, and a noun
        // below 20 without a verb in the verb flag.
        const bool pronoun = flag == Flag::PronounNoun || flag == Flag::ParseSavedFirst + 4;
        if (verb)
            verbs.add(value, Span{});
        if (pronoun)
            verbs.add(value, Span{Lowest, 19});
        if (noun || pronoun)
            nouns.add(value, Span{});
    }
    void written(int flag, const Span &value)
    {
        Reach reach;
        reach.add(value);
        written(flag, reach);
    }
};

// COPYFF of the verb or noun flag to `to`, run only while the flag holds a
// value of `guard`: `to` then holds one of the word's values that `guard` lets through.
struct WordCopy
{
    int from = 0, to = 0;
    Span guard;
};

// What the entries' condacts bring within reach.
struct EntryWrites
{
    WordsInReach reach;
    QList<WordCopy> copies;
    bool doAll = false;
};

// What the conditions an entry has passed so far tell of its flags: a flag
// not named may hold any value.
using KnownSpans = QHash<int, Span>;

Span spanOf(const KnownSpans &known, int flag)
{
    return known.value(flag, Span{});
}

// PLUS, MINUS, ADD and SUB keep their sum between 0 and 999.
Span sumOf(const Span &a, const Span &b, bool subtract)
{
    const auto kept = [](qint64 v) { return int(std::clamp<qint64>(v, 0, 999)); };
    if (subtract)
        return {kept(qint64(a.lo) - b.hi), kept(qint64(a.hi) - b.lo)};
    return {kept(qint64(a.lo) + b.lo), kept(qint64(a.hi) + b.hi)};
}

// The flag a condact writes and the values it can write there, read from
// its parameters and what the entry knows of its flags; no flag when it
// writes none that a parameter names.
std::optional<std::pair<int, Span>> flagWritten(int code, int p1, int p2, const KnownSpans &known)
{
    switch (code) {
    case cc::LET: return {{p1, Span::of(p2)}};
    case cc::SET: return {{p1, Span::of(255)}};
    case cc::CLEAR: return {{p1, Span::of(0)}};
    case cc::PLUS: return {{p1, sumOf(spanOf(known, p1), Span::of(p2), false)}};
    case cc::MINUS: return {{p1, sumOf(spanOf(known, p1), Span::of(p2), true)}};
    case cc::ADD: return {{p2, sumOf(spanOf(known, p2), spanOf(known, p1), false)}};
    case cc::SUB: return {{p2, sumOf(spanOf(known, p2), spanOf(known, p1), true)}};
    case cc::COPYFF: return {{p2, spanOf(known, p1)}};
    case cc::RANDOM: case cc::AUTODEC: case cc::AUTOINC: case cc::WEIGHT: return {{p1, Span{}}};
    case cc::COPYOF: case cc::WEIGH: return {{p2, Span{}}};
    default: return std::nullopt;
    }
}

// Narrows `known` by a condition that passed; false when the code is not a
// condition that only tests (YESNO and QUIT wait for an answer, and what
// happens in between is not known).
bool passed(int code, int p1, int p2, KnownSpans &known)
{
    const auto narrow = [&](const Span &to) { known[p1] = spanOf(known, p1).cut(to); };
    switch (code) {
    case cc::ZERO: narrow(Span::of(0)); return true;
    case cc::EQ: narrow(Span::of(p2)); return true;
    case cc::LT: narrow({Lowest, p2 - 1}); return true;
    case cc::GT: narrow({p2 + 1, Highest}); return true;
    case cc::NOTZERO: case cc::NOTEQ: {
        // Only a bound can move: the values either side of it stay.
        const int value = code == cc::NOTZERO ? 0 : p2;
        Span span = spanOf(known, p1);
        if (span.lo == value)
            ++span.lo;
        else if (span.hi == value)
            --span.hi;
        known[p1] = span;
        return true;
    }
    case cc::YESNO: case cc::QUIT: return false;
    default: return code >= adventure::LowestCondact && code < 200;
    }
}

// One condact of an entry's numeric form, its parameters as numbers (0
// where one is missing or not a number).
struct Condact
{
    int code = 0, p1 = 0, p2 = 0;
};

// An entry as the check reads it: its table, its words' numbers and its
// condacts, parsed once from its numeric form (what the engine runs) and
// read by every pass after.
struct ParsedEntry
{
    int table = 0;
    std::optional<int> verb, noun;
    qsizetype first = 0, count = 0; // its condacts in ParsedEntries::condacts
};

struct ParsedEntries
{
    std::vector<ParsedEntry> entries; // in the order of the rows
    std::vector<Condact> condacts;

    std::span<const Condact> of(const ParsedEntry &e) const
    {
        return std::span<const Condact>(condacts).subspan(size_t(e.first), size_t(e.count));
    }
};

// The entries' numeric forms, each read up to its first item that is no
// number, as the engine stops there.
ParsedEntries parseEntries(const EntryRows &rows, const QHash<int, int> &paramCounts)
{
    ParsedEntries out;
    out.entries.reserve(rows.size());
    for (size_t at = 0; at < rows.size(); ++at) {
        const EntryView row = rows[at];
        ParsedEntry e{row.table, row.verbNumber, row.nounNumber, qsizetype(out.condacts.size()), 0};
        const QList<QStringView> items = row.text(EntryNumeric).split(u' ', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < items.size();) {
            bool ok = false;
            const int code = items.at(i).toInt(&ok);
            if (!ok)
                break;
            out.condacts.push_back({code, items.value(i + 1).toInt(), items.value(i + 2).toInt()});
            i += 1 + std::max(0, paramCounts.value(code));
        }
        e.count = qsizetype(out.condacts.size()) - e.first;
        out.entries.push_back(e);
    }
    return out;
}

// Walks one entry's condacts, from what `known` tells of its flags as it
// starts, into `out`.
void walkEntry(std::span<const Condact> condacts, KnownSpans known, EntryWrites &out)
{
    for (const auto &[code, p1, p2] : condacts) {
        if (passed(code, p1, p2, known)) {
            // A condition that cannot pass ends the entry there.
            if (spanOf(known, p1).empty())
                return;
            continue;
        }
        if (code == cc::YESNO)
            out.reach.written(Flag::Verb, Span::of(0)); // an answer clears the verb
        else if (code == cc::DOALL)
            out.doAll = true;
        if (code == cc::COPYFF && (p1 == Flag::Verb || p1 == Flag::Noun))
            out.copies << WordCopy{p1, p2, spanOf(known, p1)}; // GO NORTH as NORTH
        else if (const auto written = flagWritten(code, p1, p2, known))
            out.reach.written(written->first, written->second);
        if (const auto written = flagWritten(code, p1, p2, known))
            known[written->first] = written->second;
        else
            known.clear(); // whatever else runs may change any flag
    }
}

// The tables reached from `starts` through PROCESS.
QSet<int> reached(const QHash<int, QSet<int>> &calls, const QList<int> &starts)
{
    QSet<int> seen(starts.begin(), starts.end());
    QList<int> todo = starts;
    while (!todo.isEmpty()) {
        const int table = todo.takeLast();
        for (const int called : calls.value(table))
            if (!seen.contains(called)) {
                seen.insert(called);
                todo << called;
            }
    }
    return seen;
}

QString withArticle(const QString &typeName)
{
    const QString lower = typeName.toLower();
    return (QStringLiteral("aeiou").contains(lower.left(1)) ? u"an "_s : u"a "_s) + lower;
}

struct EntryWord
{
    QString text;
    int number = 0;
    int type = -1; // the word's own type of that number; -1 when it has none
};

// The word by its text and number ("BOOK (50)"); one the entry stores no
// text of by its number alone ("word 200").
QString numbered(const EntryWord &w)
{
    const QString n = QString::number(w.number);
    return w.text.isEmpty() ? u"word "_s + n : w.text + u" ("_s + n + u')';
}

// Why the entry's verb is never the sentence's.
QString verbOutOfReach(const EntryWord &w, bool brenn)
{
    const QString n = QString::number(w.number);
    if (brenn)
        return numbered(w) + u": no verb, noun or reserved word is numbered "_s + n
               + u"; under the Brenn rules a sentence's words are never of another type"_s;
    if (w.type == 2)
        return w.text + u" is a noun numbered 20 or more; under the Orv rules a sentence's verb is never a noun"_s;
    if (w.type >= 0)
        return w.text + u" is "_s + withArticle(adventure::StoredWordTypeName(w.type))
               + u" and no verb or noun numbered below 20 is numbered "_s + n
               + u"; under the Orv rules a sentence's verb is never "_s
               + withArticle(adventure::StoredWordTypeName(w.type));
    return numbered(w) + u": no verb or noun numbered below 20 is numbered "_s + n
           + u"; under the Orv rules a sentence's verb is never another word"_s;
}

// Why the entry's noun is never the sentence's.
QString nounOutOfReach(const EntryWord &w, bool brenn)
{
    const QString n = QString::number(w.number);
    if (brenn)
        return verbOutOfReach(w, true);
    if (w.type >= 0 && w.type != 2)
        return w.text + u" is "_s + withArticle(adventure::StoredWordTypeName(w.type)) + u" and no noun is numbered "_s
               + n + u"; under the Orv rules a sentence's noun is never "_s
               + withArticle(adventure::StoredWordTypeName(w.type));
    return numbered(w) + u": no noun is numbered "_s + n
           + u"; under the Orv rules a sentence's noun is never another word"_s;
}

// The tables each table's entries call through PROCESS.
QHash<int, QSet<int>> tableCalls(const ParsedEntries &parsed)
{
    QHash<int, QSet<int>> calls;
    for (const ParsedEntry &e : parsed.entries)
        for (const Condact &c : parsed.of(e))
            if (c.code == cc::PROCESS)
                calls[e.table].insert(c.p1);
    return calls;
}

// What the entries' condacts bring within reach. An entry of a table that
// matches the sentence's words starts with the words it matched in the flags.
EntryWrites entryWrites(const ParsedEntries &parsed, const QSet<int> &wordTables, bool brenn)
{
    EntryWrites out;
    for (const ParsedEntry &e : parsed.entries) {
        KnownSpans known;
        if (wordTables.contains(e.table))
            for (const auto &[flag, number] : {std::pair{int(Flag::Verb), e.verb}, std::pair{int(Flag::Noun), e.noun}})
                if (number && !adventure::EntryWordFits(*number, -1, brenn))
                    known.insert(flag, Span::of(*number));
        walkEntry(parsed.of(e), known, out);
    }
    return out;
}

// A copy between the two word flags gives the one the other's values that
// its guard lets through, until nothing more comes.
void followCopies(WordsInReach &reach, const QList<WordCopy> &copies)
{
    for (qsizetype before = -1; before != reach.verbs.size() + reach.nouns.size();) {
        before = reach.verbs.size() + reach.nouns.size();
        for (const WordCopy &copy : copies) {
            Reach from;
            from.add(copy.from == Flag::Verb ? reach.verbs : reach.nouns, copy.guard);
            reach.written(copy.to, from);
        }
    }
}

// Adds the words the parser puts in the flags.
void addParsedWords(core::Connection &db, bool brenn, WordsInReach &reach)
{
    adventure::ParsedWordNumbers parsed = adventure::ParsedWords(db, brenn);
    reach.verbs.values.unite(parsed.verbs);
    reach.nouns.values.unite(parsed.nouns);
}

// Each word's type by its key and number ("LAMP|50"), the last in the
// vocabulary's order where several share them.
QHash<QString, int> wordTypes(core::Connection &db, int length)
{
    QHash<QString, int> typeOf;
    db.forEachRow(u"SELECT word, voctypen, vocnum FROM Vocabulary WHERE vocnum IS NOT NULL "
                  "ORDER BY voctypen, vocnum, word"_s,
                  {}, [&](const std::vector<QVariant> &row) {
                      typeOf.insert(adventure::WordKey(row[0].toString(), length) + u'|'
                                        + QString::number(row[2].toInt()),
                                    row[1].toInt());
                  });
    return typeOf;
}

} // namespace

void CheckEntriesInReach(core::Connection &db, const QString &adventureType, const EntryRows &entries,
                         FindingSink &sink)
{
    sink.progress(u"Verifying that a sentence can reach every Process Entry"_s, false);
    // The engine plays by the Brenn rules exactly when the type is "Brenn".
    const bool brenn = adventureType == u"Brenn"_s;
    const int length = adventure::WordLengthOfType(adventureType);

    QHash<int, int> paramCounts;
    for (const auto &row : db.query(u"SELECT canum, canumparam FROM CondActs"_s).rows)
        paramCounts.insert(row[0].toInt(), row[1].toInt());

    const ParsedEntries parsed = parseEntries(entries, paramCounts);
    // Processes 1 and 2 and the tables they call run every entry, whatever
    // the words; the response table and those it calls match them.
    const QHash<int, QSet<int>> calls = tableCalls(parsed);
    const QSet<int> everyEntry = reached(calls, {1, 2});
    const QSet<int> matching = reached(calls, {0});
    EntryWrites writes = entryWrites(parsed, QSet<int>(matching).subtract(everyEntry), brenn);
    WordsInReach &reach = writes.reach;

    addParsedWords(db, brenn, reach);
    // DOALL puts each object's noun in the noun flag.
    if (writes.doAll)
        for (const auto &row : db.query(u"SELECT objnumnoun FROM Objects WHERE objnumnoun IS NOT NULL"_s).rows)
            reach.nouns.values.insert(row[0].toInt());
    followCopies(reach, writes.copies);
    if (reach.verbs.any() && reach.nouns.any())
        return;

    // Read at the first finding only: most adventures reach every entry.
    std::optional<QHash<QString, int>> typeOf;
    const auto wordOf = [&](const QString &text, const QString &number) {
        if (!typeOf)
            typeOf = wordTypes(db, length);
        const QString key = adventure::WordKey(text, length) + u'|' + number;
        return EntryWord{text, number.toInt(), typeOf->value(key, -1)};
    };
    for (size_t at = 0; at < parsed.entries.size(); ++at) {
        const ParsedEntry &e = parsed.entries[at];
        if (!matching.contains(e.table) || everyEntry.contains(e.table) || !e.verb || !e.noun)
            continue;
        const int verb = *e.verb, noun = *e.noun;
        const EntryView row = entries[at];
        QStringList why;
        // A wild word fits any word; -1 is no word's number.
        const bool verbOut = !adventure::EntryWordFits(verb, -1, brenn) && !reach.verbs.contains(verb);
        if (verbOut)
            why << verbOutOfReach(wordOf(row.string(EntryVerb), row.string(EntryVerbNumber)), brenn);
        if (!adventure::EntryWordFits(noun, -1, brenn) && !reach.nouns.contains(noun))
            why << nounOutOfReach(wordOf(row.string(EntryNoun), row.string(EntryNounNumber)), brenn);
        if (why.isEmpty())
            continue;
        const QString reason = u"No sentence reaches this entry: "_s + why.join(u"; and "_s);
        // A word the entry stores no text of is named by its number.
        const auto shown = [&row](EntryColumn text, EntryColumn number) {
            const QString stored = row.string(text);
            return stored.isEmpty() ? u"word "_s + row.string(number) : stored;
        };
        const QString table = row.string(EntryTable), verbText = shown(EntryVerb, EntryVerbNumber),
                      nounText = shown(EntryNoun, EntryNounNumber);
        // At the word out of reach: an import names the line that gave it
        // (the entry's own where the reader noted no line for the word).
        sink.found({u"ProcessTables"_s, row.rowid, verbOut ? u"w1"_s : u"w2"_s, -1, QString(),
                    EntryNamed(table, verbText, nounText) + u": "_s + reason,
                    EntryFinding(table, row.string(EntryNumber), verbText, nounText, row.string(EntryCondActs),
                                 {reason + u'.'})});
    }
}

} // namespace orvix::verify
