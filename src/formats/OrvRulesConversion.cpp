#include "OrvRulesConversion.h"
#include "OrvRulesParts.h"

#include "adventure/SystemNumbers.h"
#include "adventure/Words.h"
#include "core/Connection.h"
#include "core/Database.h"

#include <QHash>

#include <map>

#include <algorithm>
#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace orvix::formats {

namespace {

// Where an added entry stands among the entries of the adventure: by process,
// then words; a leading entry before every entry of its process.
std::tuple<int, int, int> PlaceOf(const ConvertedEntry &e)
{
    return e.leading ? std::tuple{e.process, -1, -1} : std::tuple{e.process, e.w1num, e.w2num};
}

} // namespace

namespace {

// Under the Orv rules a noun below this number is the verb of a sentence
// that has none.
constexpr int kNounVerbs = 20;

// The flags the added entries may take: user flags under the Orv rules that
// every format writes in three digits.
constexpr int kLowestSpareFlag = 64;
constexpr int kHighestSpareFlag = 255;

using orvrules::CondactKinds;
using orvrules::Kinds;

CondactKinds KindsOfCondacts(core::Connection &db)
{
    CondactKinds kinds;
    for (const auto &r : db.query(u"SELECT caname, canumparam, caparam1, caparam2 FROM CondActs"_s).rows)
        kinds.insert(r[0].toString().toUpper(), {std::clamp(r[1].toInt(), 0, 2), r[2].toInt(), r[3].toInt()});
    return kinds;
}

// The flags the game's condacts name as flag parameters.
QSet<int> NamedFlags(core::Connection &db, const CondactKinds &kinds)
{
    // Parameter kind 9 is a flag.
    constexpr int kFlagParameter = 9;
    QSet<int> out;
    for (const auto &r : db.query(u"SELECT condacts FROM ProcessTables WHERE estype >= 0"_s).rows) {
        const QStringList t = r[0].toString().split(u' ', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < t.size();) {
            const Kinds k = kinds.value(t.at(i).toUpper());
            for (int p = 1; p <= k.count && i + p < t.size(); ++p)
                if ((p == 1 ? k.first : k.second) == kFlagParameter)
                    out.insert(t.at(i + p).toInt());
            i += 1 + k.count;
        }
    }
    return out;
}

// The entries `canums` left out of the written game, each as a change
// that leaves it out of the adventure too.
void EntriesRemoved(core::Connection &db, OrvRulesConversion &c, const QSet<int> &canums)
{
    QList<int> sorted(canums.begin(), canums.end());
    std::sort(sorted.begin(), sorted.end());
    for (const int n : sorted) {
        const auto rows = db.query(u"SELECT condacts FROM ProcessTables WHERE canum = ?"_s, {n}).rows;
        c.changes.push_back({ConversionKind::EntryLeftOut, u"entry "_s + QString::number(n),
                             rows.empty() ? QString() : rows[0][0].toString(), QString(), -1,
                             {{u"processtables"_s, {{u"canum"_s, n}}, {{u"canum"_s, n}}, {}}}});
    }
}

// The exits of the words `lost` taken off their locations of the written
// game, each location's as a change that takes them off the adventure too.
void ExitsRemoved(core::Connection &db, OrvRulesConversion &c, const QHash<int, QSet<int>> &lost)
{
    QList<int> locations = lost.keys();
    std::sort(locations.begin(), locations.end());
    for (const int location : locations) {
        const auto rows = db.query(u"SELECT exits, numericexits FROM Locations WHERE locnum = ?"_s, {location}).rows;
        if (rows.empty())
            continue;
        const QStringList words = rows[0][0].toString().split(u' ', Qt::SkipEmptyParts);
        const QStringList numbers = rows[0][1].toString().split(u' ', Qt::SkipEmptyParts);
        QStringList keptWords, keptNumbers;
        for (qsizetype i = 0; i + 1 < numbers.size(); i += 2) {
            if (lost.value(location).contains(numbers[i].toInt()))
                continue;
            keptWords << words.mid(i, 2);
            keptNumbers << numbers.mid(i, 2);
        }
        const QString kept = keptWords.join(u' ');
        c.changes.push_back({ConversionKind::ExitLost, u"location "_s + QString::number(location),
                             rows[0][0].toString(), kept, -1,
                             {{u"locations"_s,
                               {{u"locnum"_s, location}},
                               {{u"exits"_s, rows[0][0]}, {u"numericexits"_s, rows[0][1]}},
                               {{u"exits"_s, kept}, {u"numericexits"_s, keptNumbers.join(u' ')}}}}});
    }
}

// The nouns of the written game that the read-back holds as verbs: `words`
// written as verbs instead, or (`alsoVerbs`) every noun also written as a
// verb of its number, unless the game has that verb. Each is undone on the
// read-back by a noun again.
void WordsAsNouns(core::Connection &db, OrvRulesConversion &c, const QStringList &words, bool alsoVerbs)
{
    for (const auto &r : db.query(u"SELECT Word, vocnum FROM Vocabulary v WHERE voctypen = 2 AND vocnum NOT IN (1, 255) "
                                  u"AND NOT EXISTS (SELECT 1 FROM Vocabulary w WHERE w.voctypen = 0 AND w.vocnum = "
                                  u"v.vocnum AND upper(w.Word) = upper(v.Word)) ORDER BY vocnum, Word"_s)
                             .rows) {
        if (!alsoVerbs && !words.contains(r[0].toString()))
            continue;
        const QVariantMap key{{u"word"_s, r[0]}, {u"vocnum"_s, r[1]}, {u"voctypen"_s, 0}};
        if (alsoVerbs)
            c.changes.push_back({ConversionKind::WordAlsoVerb, r[0].toString(), u"noun"_s, u"noun and verb"_s, -1, {},
                                 {{u"vocabulary"_s, key, {{u"voctypen"_s, 0}}, {}}}});
        else
            c.changes.push_back({ConversionKind::WordAsVerb, r[0].toString(), u"noun"_s, u"verb"_s, -1, {},
                                 {{u"vocabulary"_s, key, {{u"voctypen"_s, 0}},
                                   {{u"voctypen"_s, 2}, {u"voctype"_s, adventure::StoredWordTypeName(2)}}}}});
    }
}

// The nouns `words` of the written game kept nouns only, each undone on the
// read-back by a verb of its number too, as a format of words of several
// types writes them.
void AlsoVerbs(core::Connection &db, OrvRulesConversion &c, const QStringList &words)
{
    for (const QString &word : words) {
        const QVariant number =
            db.scalar(u"SELECT vocnum FROM Vocabulary WHERE voctypen = 2 AND Word = ? ORDER BY vocnum"_s, {word});
        if (number.isNull())
            continue;
        c.changes.push_back({ConversionKind::NounKept, word, u"noun and verb"_s, u"noun"_s, -1, {},
                             {{u"vocabulary"_s,
                               {{u"word"_s, word}, {u"vocnum"_s, number}, {u"voctypen"_s, 0}},
                               {},
                               {{u"voctype"_s, adventure::StoredWordTypeName(0)}}}}});
    }
}

} // namespace

OrvRulesConversion ConvertToOrvRules(bool wordsOfSeveralTypes, const TextLeftOutRule &textLeftOut)
{
    OrvRulesConversion c;
    c.textLeftOut = textLeftOut;
    core::Connection &db = core::AdventureConnection();
    if (db.scalar(u"SELECT adventype FROM Adventure LIMIT 1"_s)
            .toString()
            .trimmed()
            .compare(u"Brenn"_s, Qt::CaseInsensitive)
        != 0)
        return c;
    c.active = true;

    c.severalTypes = wordsOfSeveralTypes;
    const CondactKinds kinds = KindsOfCondacts(db);
    const QSet<int> named = NamedFlags(db, kinds);
    // The entries of processes 1 and up fit every sentence unless the game
    // sets flag 58 to have their words looked at: their words are written
    // as "*", which keeps their order and needs no word of the game.
    c.wordsIgnored = !named.contains(58);
    const auto wordNumber = [](int n) { return n != 1 && n != 255; };

    // The words of each noun number, the first in word order naming it.
    QHash<int, QString> nounText;
    int nounWords = 0;
    for (const auto &r :
         db.query(u"SELECT vocnum, Word FROM Vocabulary WHERE voctypen = 2 ORDER BY vocnum, Word"_s).rows) {
        if (!nounText.contains(r[0].toInt()))
            nounText.insert(r[0].toInt(), r[1].toString());
        if (c.alsoVerb(r[0].toInt(), 2))
            ++nounWords;
    }

    // What the player's sentence must bring as its verb, and as its noun.
    struct Exit
    {
        int location, word, destination;
        QString text;
    };
    std::vector<Exit> exits;
    QSet<int> firstWords, nouns;
    for (const auto &r : db.query(u"SELECT locnum, exits, numericexits FROM Locations ORDER BY locnum"_s).rows) {
        const QStringList words = r[1].toString().split(u' ', Qt::SkipEmptyParts);
        const QStringList numbers = r[2].toString().split(u' ', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i + 1 < numbers.size(); i += 2) {
            bool wordOk = false, destinationOk = false;
            const int word = numbers[i].toInt(&wordOk);
            const int destination = numbers[i + 1].toInt(&destinationOk);
            if (!wordOk || !destinationOk || !wordNumber(word))
                continue;
            exits.push_back({r[0].toInt(), word, destination, words.value(i, nounText.value(word))});
            firstWords.insert(word);
        }
    }
    struct Entry
    {
        int canum, process, w1num, w2num;
        QString w1, w2;
    };
    std::vector<Entry> entries;
    for (const auto &r : db.query(u"SELECT canum, estype, w1num, w2num, w1, w2 "
                                  u"FROM ProcessTables WHERE estype >= 0 "
                                  u"ORDER BY estype, w1num, w2num, canum"_s)
                             .rows) {
        const int w1 = r[2].toInt(), w2 = r[3].toInt();
        if (c.wordsIgnored && r[1].toInt() >= 1)
            continue;
        if (wordNumber(w1)) {
            firstWords.insert(w1);
            entries.push_back({r[0].toInt(), r[1].toInt(), w1, w2, r[4].toString(), r[5].toString()});
        }
        if (wordNumber(w2))
            nouns.insert(w2);
    }
    for (const auto &r : db.query(u"SELECT DISTINCT objnumnoun FROM Objects"_s).rows)
        nouns.insert(r[0].toInt());

    // Where a word has one type only, a word is written as a verb unless it
    // is also a noun of the game (an entry's second word or an object's):
    // the Brenn rules take any first word as the verb. A noun kept below 20
    // is the verb of a sentence that has none, and its own noun too.
    QStringList verbWords, sentenceNouns, lowNounsKept, leftOut, exitsLost;
    if (!wordsOfSeveralTypes) {
        QSet<int> keptNumbers;
        for (auto it = nounText.cbegin(); it != nounText.cend(); ++it) {
            const int n = it.key();
            if (!wordNumber(n))
                continue;
            if (nouns.contains(n))
                keptNumbers.insert(n);
            else
                c.verbs.insert(n);
        }
        // Every word of a number, synonyms too: each begins a sentence alike.
        for (const auto &r :
             db.query(u"SELECT Word, vocnum FROM Vocabulary WHERE voctypen = 2 ORDER BY vocnum, Word"_s).rows) {
            if (c.verbs.contains(r[1].toInt()))
                verbWords << r[0].toString();
            else if (keptNumbers.contains(r[1].toInt()))
                (r[1].toInt() >= kNounVerbs ? sentenceNouns : lowNounsKept) << r[0].toString();
        }
        for (const Entry &e : entries) {
            if (!keptNumbers.contains(e.w1num))
                continue;
            // A kept noun of 20 or more never begins a sentence, nor an entry
            // the reader takes; one below 20 does, as the noun too, so no
            // second noun of its entry is read. Processes 1 and up run their
            // entries whatever the words.
            if (e.w1num >= kNounVerbs || (e.process == 0 && wordNumber(e.w2num) && e.w2num != e.w1num)) {
                c.leftOut.insert(e.canum);
                leftOut << u"entry "_s + QString::number(e.canum) + u" "_s + e.w1 + u" "_s + e.w2 + u" (process "_s
                               + QString::number(e.process) + u")"_s;
            }
        }
    }

    // Each exit as an entry of the response table, before its entries of
    // the same word: the player moves before the table runs.
    qsizetype exitEntries = 0;
    QHash<int, QSet<int>> lostExits; // the words of the exits lost, by location
    for (const Exit &e : exits) {
        if (!wordsOfSeveralTypes && e.word >= kNounVerbs && !c.verbs.contains(e.word)) {
            exitsLost << u"location "_s + QString::number(e.location) + u" "_s + e.text;
            lostExits[e.location].insert(e.word);
            continue;
        }
        c.added.push_back(
            {0, e.text, u"*"_s, e.word, 1,
             u"AT "_s + QString::number(e.location) + u" GOTO "_s + QString::number(e.destination) + u" DESC"_s});
        ++exitEntries;
    }
    // Flags the game never names, for the added entries (see
    // ConvertObjectActions and ConvertStatusCycle).
    const bool objects = db.scalar(u"SELECT count(*) FROM Objects"_s).toInt() > 0;
    std::vector<int> spare;
    for (int f = kHighestSpareFlag; f >= kLowestSpareFlag && spare.size() < 8; --f)
        if (!named.contains(f))
            spare.push_back(f);
    // Left out so far: the entries whose first word is also a noun.
    const QSet<int> nounLeftOut = c.leftOut;
    const orvrules::ObjectActions objectActions = orvrules::ConvertObjectActions(
        db, c, kinds, spare.size() >= 4 ? spare[3] : -1, spare.size() >= 7 ? spare[6] : -1);
    const orvrules::StatusCycle statusCycle =
        orvrules::ConvertStatusCycle(db, c, {kinds, named, objects, spare, objectActions.nextTable});
    std::stable_sort(c.added.begin(), c.added.end(),
                     [](const ConvertedEntry &a, const ConvertedEntry &b) { return PlaceOf(a) < PlaceOf(b); });

    QStringList weighed, wearables;
    for (const auto &r :
         db.query(u"SELECT objnum, objweight, objattrn, objnumnoun FROM Objects ORDER BY objnum"_s).rows) {
        const QString object = u"Object "_s + r[0].toString();
        if (r[1].toInt() != c.objectWeight(r[1].toInt()))
            weighed << object;
        if (r[2].toInt() != c.objectAttributes(r[2].toInt(), r[3].toInt()))
            wearables << object;
    }
    // Lines of their own form: the status counts lines "  N kind: items"
    // as differences of the read-back.
    c.report << u"The game is written to play under the Orv rules as it did under the Brenn rules:"_s;
    // A line for what changed (`what` ends with its separator), naming each
    // item; none when nothing did.
    const auto say = [&c](const QString &what, const QStringList &items) {
        if (!items.isEmpty())
            c.report << u"  - "_s + what + items.join(u", "_s);
    };
    WordsAsNouns(db, c, verbWords, false);
    c.say(u"written as verbs, since under the Orv rules a sentence's verb is never a noun numbered 20 or more, "_s
          u"and a noun below 20 is the sentence's noun as well (the words that begin an entry or name an exit): "_s,
          verbWords, ConversionKind::WordAsVerb);
    if (nounWords > 0) {
        WordsAsNouns(db, c, {}, true);
        c.say(u"every word also written as a verb of its number, since the Brenn rules take the first word of a "_s
              u"sentence as its verb whatever it is, and the Orv rules take a verb first: "_s,
              {QString::number(nounWords) + u" word(s)"_s}, ConversionKind::WordAlsoVerb);
    }
    if (exitEntries > 0)
        say(u"each exit also written as an entry at the start of the response table (word * AT location GOTO "_s
            u"destination DESC), so that the player moves before the table runs: "_s,
            {QString::number(exitEntries) + u" entr(ies)"_s});
    if (objects)
        c.report
            << u"  - process 1 gets two entries, ahead of its own entries, that list the objects at a lit location "_s
               u"(LISTOBJ) after its description"_s;
    c.report << statusCycle.lines;
    orvrules::NameTurnCountStopped(db, c, kinds);
    QStringList unread;
    for (const auto &r :
         db.query(u"SELECT Word FROM Vocabulary WHERE voctypen IN (5, 6) ORDER BY voctypen, vocnum, Word"_s).rows)
        unread << r[0].toString();
    say(u"not written, since the Brenn parser never reads them, where the Orv rules take a pronoun for the last noun "_s
        u"and end a sentence at a conjunction (pronouns and conjunctions): "_s,
        unread);
    // No Brenn condact prints a system message of its own choosing.
    orvrules::SilenceSystemMessages(db, c);
    orvrules::JoinLaidOutTexts(db, c);
    orvrules::AddWordForms(db, c);
    say(u"weight written as 0, since the Brenn rules take an object whatever its weight: "_s, weighed);
    say(u"marked wearable or not as its noun says, since the Brenn rules wear an object whose noun is numbered 200 or "_s
        u"more: "_s,
        wearables);
    if (!objectActions.tables.isEmpty())
        c.report << u"  - DROP, WEAR and REMOVE written as calls of process(es) "_s + objectActions.tables
                        + u", one for each action, which do what the Brenn rules do; flag "_s
                        + QString::number(spare[6]) + u" tells them the object, flag "_s + QString::number(spare[3])
                        + u" marks a refusal, and an entry that refused is followed by one that ends its table"_s;
    for (ConversionChange &change : c.changes)
        if (change.kind == ConversionKind::ObjectActionCalled && !objectActions.tables.isEmpty())
            change.line = c.report.size() - 1;
    say(u"answered otherwise under the Orv rules, their DROP, WEAR or REMOVE naming an object the game does not "_s
        u"have, which is written as it stands: "_s,
        objectActions.unknownObjects);
    c.say(u"left out, no process or flag being free for the call that plays their DROP, WEAR or REMOVE as the Brenn "_s
          u"rules do (entries): "_s,
          objectActions.leftOut, ConversionKind::ObjectActionLeftOut);
    EntriesRemoved(db, c, nounLeftOut);
    c.say(u"left out, their first word being also a noun of the game (an entry's second word or an object's), which "_s
          u"the Orv rules cannot take as the verb of a sentence with another noun: "_s,
          leftOut, ConversionKind::EntryLeftOut);
    AlsoVerbs(db, c, sentenceNouns);
    c.say(u"kept as nouns, being nouns of the game that the format cannot hold as verbs too, so that a sentence "_s
          u"begun with one takes no verb where the Brenn rules take it as the verb: "_s,
          sentenceNouns, ConversionKind::NounKept);
    if (!leftOut.isEmpty()) {
        AlsoVerbs(db, c, lowNounsKept);
        c.say(u"kept as nouns below 20, so that a sentence begun with them takes them as its noun too and finds "_s
              u"no entry of another noun: "_s,
              lowNounsKept, ConversionKind::NounKept);
    }
    ExitsRemoved(db, c, lostExits);
    c.say(u"exits that cannot be followed under the Orv rules, their word being such a noun: "_s, exitsLost,
          ConversionKind::ExitLost);
    return c;
}

std::vector<std::pair<int, QString>> WrittenSystemMessages(const OrvRulesConversion &c)
{
    std::map<int, QString> out;
    for (const auto &r :
         core::AdventureConnection().query(u"SELECT smsgnum, smsgmsg FROM SystemMessages ORDER BY smsgnum"_s).rows)
        out.emplace(r[0].toInt(), c.systemMessage(r[0].toInt(), r[1].toString()));
    // A number the file lacks the reading gives the engine's own text.
    for (const int n : c.silenced)
        out.emplace(n, QString());
    return {out.begin(), out.end()};
}

std::vector<const ConvertedEntry *> AddedEntriesBefore(const OrvRulesConversion &c, std::size_t &next, int process,
                                                       int w1num, int w2num)
{
    std::vector<const ConvertedEntry *> out;
    for (; next < c.added.size(); ++next) {
        const ConvertedEntry &e = c.added[next];
        if (PlaceOf(e) > std::tuple{process, w1num, w2num})
            break;
        out.push_back(&e);
    }
    return out;
}

} // namespace orvix::formats
