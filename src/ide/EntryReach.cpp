#include "EntryReach.h"

#include "AdventureReferences.h"

#include "adventure/SystemNumbers.h"
#include "adventure/Words.h"
#include "core/Connection.h"
#include "engine/CondactTable.h"
#include "engine/EngineState.h"

#include <QHash>
#include <QSet>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

namespace {

namespace Flag = adventure::Flag;
namespace cc = engine::cc;

// The values the sentence's verb and noun flags can hold when a table walk
// matches an entry against them.
struct WordsInReach
{
    QSet<int> verbs, nouns;
    bool anyVerb = false, anyNoun = false;

    // A condact writes `flag`: `value` when it is fixed, any value otherwise.
    void written(int flag, std::optional<int> value)
    {
        // PARSE gives a sentence it cannot read its saved flags back.
        const bool verb = flag == Flag::Verb || flag == Flag::ParseSavedFirst;
        const bool noun = flag == Flag::Noun || flag == Flag::ParseSavedFirst + 2;
        // The parser puts a pronoun's noun in the noun flag, and a noun
        // below 20 without a verb in the verb flag.
        const bool pronoun = flag == Flag::PronounNoun || flag == Flag::ParseSavedFirst + 4;
        if (verb || (pronoun && (!value || *value < 20))) {
            anyVerb = anyVerb || !value;
            if (value)
                verbs.insert(*value);
        }
        if (noun || pronoun) {
            anyNoun = anyNoun || !value;
            if (value)
                nouns.insert(*value);
        }
    }
};

// The flag a condact writes and the value it writes there (none when it is
// not fixed), read from its parameters; no flag when it writes none that a
// parameter names.
std::optional<std::pair<int, std::optional<int>>> flagWritten(int code, int p1, int p2)
{
    switch (code) {
    case cc::LET: return {{p1, p2}};
    case cc::SET: return {{p1, 255}};
    case cc::CLEAR: return {{p1, 0}};
    case cc::PLUS: case cc::MINUS: case cc::RANDOM: case cc::AUTODEC: case cc::AUTOINC: case cc::WEIGHT:
        return {{p1, std::nullopt}};
    case cc::ADD: case cc::SUB: case cc::COPYFF: case cc::COPYOF: case cc::WEIGH: return {{p2, std::nullopt}};
    default: return std::nullopt;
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

// Why the entry's verb is never the sentence's.
QString verbOutOfReach(const EntryWord &w, bool brenn)
{
    const QString n = QString::number(w.number);
    if (brenn)
        return w.text + u" ("_s + n + u"): no verb, noun or reserved word is numbered "_s + n
               + u"; under the Brenn rules a sentence's words are never of another type"_s;
    if (w.type == 2)
        return w.text + u" is a noun numbered 20 or more; under the Orv rules a sentence's verb is never a noun"_s;
    if (w.type >= 0)
        return w.text + u" is "_s + withArticle(adventure::StoredWordTypeName(w.type))
               + u" and no verb or noun numbered below 20 is numbered "_s + n
               + u"; under the Orv rules a sentence's verb is never "_s
               + withArticle(adventure::StoredWordTypeName(w.type));
    return w.text + u" ("_s + n + u"): no verb or noun numbered below 20 is numbered "_s + n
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
    return w.text + u" ("_s + n + u"): no noun is numbered "_s + n
           + u"; under the Orv rules a sentence's noun is never another word"_s;
}

} // namespace

void CheckEntriesInReach(core::Connection &db, const QString &adventureType, const StatusSink &add, bool &result)
{
    add(u"Verifying that a sentence can reach every Process Entry"_s, false);
    // The engine plays by the Brenn rules exactly when the type is "Brenn".
    const bool brenn = adventureType == u"Brenn"_s;
    const int length = adventure::WordLengthOfType(adventureType);

    QHash<int, int> paramCounts;
    for (const auto &row : db.query(u"SELECT canum, canumparam FROM CondActs"_s).rows)
        paramCounts.insert(row[0].toInt(), row[1].toInt());

    WordsInReach reach;
    QHash<int, QSet<int>> calls; // table -> the tables its entries call
    bool doAll = false, nounToVerb = false, verbToNoun = false;
    const core::QueryResult entries =
        db.query(u"SELECT estype, canum, w1, w2, w1num, w2num, condacts, numericcondacts FROM ProcessTables "
                 "ORDER BY estype, w1num, w2num, canum"_s);
    // What the engine runs is the numeric form.
    for (const auto &row : entries.rows) {
        const QStringList items = row[7].toString().split(u' ', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < items.size();) {
            bool ok = false;
            const int code = items.at(i).toInt(&ok);
            if (!ok)
                break;
            const int p1 = items.value(i + 1).toInt(), p2 = items.value(i + 2).toInt();
            if (code == cc::PROCESS)
                calls[row[0].toInt()].insert(p1);
            else if (code == cc::YESNO)
                reach.written(Flag::Verb, 0); // an answer clears the verb
            else if (code == cc::DOALL)
                doAll = true;
            else if (code == cc::COPYFF && p1 == Flag::Noun && p2 == Flag::Verb)
                nounToVerb = true; // GO NORTH as NORTH: the verb is then any noun
            else if (code == cc::COPYFF && p1 == Flag::Verb && p2 == Flag::Noun)
                verbToNoun = true;
            else if (const auto written = flagWritten(code, p1, p2))
                reach.written(written->first, written->second);
            i += 1 + std::max(0, paramCounts.value(code));
        }
    }

    // The words the parser puts in the flags, under each type's rules.
    QHash<QString, int> typeOf; // the word's key and number -> its first type
    for (const auto &row : db.query(u"SELECT word, voctypen, vocnum FROM Vocabulary WHERE vocnum IS NOT NULL "
                                    "ORDER BY voctypen, vocnum, word"_s)
                               .rows) {
        const int type = row[1].toInt(), number = row[2].toInt();
        typeOf.insert(adventure::WordKey(row[0].toString(), length) + u'|' + QString::number(number), type);
        if (brenn) {
            if (type == 0 || type == 2 || type == 7) {
                reach.verbs.insert(number);
                reach.nouns.insert(number);
            }
        } else if (type == 0) {
            reach.verbs.insert(number);
        } else if (type != 1 && type != 3 && type != 4 && type != 6) {
            // Nouns and the other types take the noun's place.
            reach.nouns.insert(number);
            if (number < 20)
                reach.verbs.insert(number);
        }
    }
    // DOALL puts each object's noun in the noun flag.
    if (doAll)
        for (const auto &row : db.query(u"SELECT objnumnoun FROM Objects WHERE objnumnoun IS NOT NULL"_s).rows)
            reach.nouns.insert(row[0].toInt());
    // A copy between the two flags gives each the other's values.
    for (int pass = 0; pass < 2; ++pass) {
        if (nounToVerb) {
            reach.verbs.unite(reach.nouns);
            reach.anyVerb = reach.anyVerb || reach.anyNoun;
        }
        if (verbToNoun) {
            reach.nouns.unite(reach.verbs);
            reach.anyNoun = reach.anyNoun || reach.anyVerb;
        }
    }
    if (reach.anyVerb && reach.anyNoun)
        return;

    // Processes 1 and 2 and the tables they call run every entry, whatever
    // the words; the response table and those it calls match them.
    const QSet<int> everyEntry = reached(calls, {1, 2});
    const QSet<int> matching = reached(calls, {0});
    const auto wordOf = [&](const QVariant &text, const QVariant &number) {
        const QString key = adventure::WordKey(text.toString(), length) + u'|' + number.toString();
        return EntryWord{text.toString(), number.toInt(), typeOf.value(key, -1)};
    };
    for (const auto &row : entries.rows) {
        const int table = row[0].toInt();
        if (!matching.contains(table) || everyEntry.contains(table) || row[4].isNull() || row[5].isNull())
            continue;
        const int verb = row[4].toInt(), noun = row[5].toInt();
        QStringList why;
        // A wild word fits any word; -1 is no word's number.
        if (!reach.anyVerb && !engine::EntryWordFits(verb, -1, brenn) && !reach.verbs.contains(verb))
            why << verbOutOfReach(wordOf(row[2], row[4]), brenn);
        if (!reach.anyNoun && !engine::EntryWordFits(noun, -1, brenn) && !reach.nouns.contains(noun))
            why << nounOutOfReach(wordOf(row[3], row[5]), brenn);
        if (why.isEmpty())
            continue;
        result = false;
        add(EntryFinding(row[0].toString(), row[1].toString(), row[2].toString(), row[3].toString(),
                         row[6].toString(), {u"No sentence reaches this entry: "_s + why.join(u"; and "_s) + u'.'}),
            false);
    }
}

} // namespace orvix::ide
