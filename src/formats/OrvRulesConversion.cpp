#include "OrvRulesConversion.h"

#include "adventure/SystemNumbers.h"
#include "core/Connection.h"
#include "core/Database.h"

#include <QHash>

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
// that has none, and entry words 1 and 255 fit every sentence.
constexpr int kNounVerbs = 20;

bool IsWordNumber(int n)
{
    return n != 1 && n != 255;
}

} // namespace

OrvRulesConversion ConvertToOrvRules()
{
    OrvRulesConversion c;
    core::Connection &db = core::AdventureConnection();
    if (db.scalar(u"SELECT adventype FROM Adventure LIMIT 1"_s).toString().trimmed().compare(u"Brenn"_s,
                                                                                           Qt::CaseInsensitive)
        != 0)
        return c;
    c.active = true;

    // The words of each noun number, the first in word order naming it.
    QHash<int, QString> nounText;
    for (const auto &r : db.query(u"SELECT vocnum, Word FROM Vocabulary WHERE voctypen = 2 ORDER BY vocnum, Word"_s).rows)
        if (!nounText.contains(r[0].toInt()))
            nounText.insert(r[0].toInt(), r[1].toString());
    const auto needsVerb = [&nounText](int n) { return n >= kNounVerbs && IsWordNumber(n) && nounText.contains(n); };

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
            if (!wordOk || !destinationOk || !IsWordNumber(word))
                continue;
            exits.push_back({r[0].toInt(), word, destination, words.value(i, nounText.value(word))});
            firstWords.insert(word);
        }
    }
    struct Entry
    {
        int canum, process, w1num;
        QString w1, w2;
    };
    std::vector<Entry> entries;
    for (const auto &r : db.query(u"SELECT canum, estype, w1num, w2num, w1, w2 FROM ProcessTables WHERE estype >= 0 "
                                  u"ORDER BY estype, w1num, w2num, canum"_s)
                             .rows) {
        const int w1 = r[2].toInt(), w2 = r[3].toInt();
        if (IsWordNumber(w1)) {
            firstWords.insert(w1);
            entries.push_back({r[0].toInt(), r[1].toInt(), w1, r[4].toString(), r[5].toString()});
        }
        if (IsWordNumber(w2))
            nouns.insert(w2);
    }
    for (const auto &r : db.query(u"SELECT DISTINCT objnumnoun FROM Objects"_s).rows)
        nouns.insert(r[0].toInt());

    QStringList verbWords, nounsKept;
    for (const int n : std::as_const(firstWords)) {
        if (!needsVerb(n))
            continue;
        if (nouns.contains(n))
            nounsKept << nounText.value(n);
        else
            c.verbs.insert(n);
    }
    for (const auto &r : db.query(u"SELECT Word, vocnum FROM Vocabulary WHERE voctypen = 2 ORDER BY vocnum, Word"_s).rows)
        if (c.verbs.contains(r[1].toInt()))
            verbWords << r[0].toString();

    // Entries whose first word the Orv rules never take as a verb.
    QStringList leftOut;
    for (const Entry &e : entries) {
        if (needsVerb(e.w1num) && !c.verbs.contains(e.w1num)) {
            c.leftOut.insert(e.canum);
            leftOut << u"entry "_s + QString::number(e.canum) + u" "_s + e.w1 + u" "_s + e.w2 + u" (process "_s
                           + QString::number(e.process) + u")"_s;
        }
    }

    // Each exit as an entry of the response table, before its entries of
    // the same word: the player moves before the table runs.
    QStringList exitsLost;
    for (const Exit &e : exits) {
        if (e.word >= kNounVerbs && !c.verbs.contains(e.word)) {
            exitsLost << u"location "_s + QString::number(e.location) + u" "_s + e.text;
            continue;
        }
        c.added.push_back({0, e.text, u"_"_s, e.word, 255,
                           u"AT "_s + QString::number(e.location) + u" GOTO "_s + QString::number(e.destination)
                               + u" DESC"_s});
    }
    // The objects at the location after its description, when it is lit.
    const bool objects = db.scalar(u"SELECT count(*) FROM Objects"_s).toInt() > 0;
    if (objects) {
        // The Brenn rules list the objects before process 1 says anything:
        // written first, these run before the process's own entries of the
        // same words.
        c.added.push_back({1, u"_"_s, u"_"_s, 255, 255, u"ZERO 0 LISTOBJ"_s, true});
        c.added.push_back({1, u"_"_s, u"_"_s, 255, 255, u"NOTZERO 0 PRESENT 0 LISTOBJ"_s, true});
    }
    std::stable_sort(c.added.begin(), c.added.end(),
                     [](const ConvertedEntry &a, const ConvertedEntry &b) { return PlaceOf(a) < PlaceOf(b); });

    QStringList weighed, wearables;
    for (const auto &r : db.query(u"SELECT objnum, objweight, objattrn, objnumnoun FROM Objects ORDER BY objnum"_s).rows) {
        const QString object = u"Object "_s + r[0].toString();
        if (r[1].toInt() != c.objectWeight(r[1].toInt()))
            weighed << object;
        if (r[2].toInt() != c.objectAttributes(r[2].toInt(), r[3].toInt()))
            wearables << object;
    }
    // No Brenn condact prints a system message of its own choosing.
    namespace SysMsg = adventure::SysMsg;
    QStringList silenced;
    const auto silence = [&](int n, QStringList &named) {
        const auto text = db.scalar(u"SELECT smsgmsg FROM SystemMessages WHERE smsgnum = ?"_s, {n});
        if (!text.isNull() && !text.toString().isEmpty()) {
            c.silenced.insert(n);
            named << QString::number(n);
        }
    };
    for (const int n : {int(SysMsg::Taken), int(SysMsg::PutOn), int(SysMsg::TakenOff), int(SysMsg::PutDown)})
        silence(n, silenced);
    // The Orv rules show an input mark and a cursor before each input; the
    // Brenn rules show neither.
    QStringList inputMarks;
    for (const int n : {int(SysMsg::InputMark), int(SysMsg::Cursor)})
        silence(n, inputMarks);

    // Lines of their own form: the status counts lines "  N kind: items"
    // as differences of the read-back.
    c.report << u"The game is written to play under the Orv rules as it did under the Brenn rules:"_s;
    // A line for what changed (`what` ends with its separator), naming each
    // item; none when nothing did.
    const auto say = [&c](const QString &what, const QStringList &items) {
        if (!items.isEmpty())
            c.report << u"  - "_s + what + items.join(u", "_s);
    };
    say(u"written as verbs, since under the Orv rules a sentence's verb is never a noun numbered 20 or more (the "_s
        u"words that begin an entry or name an exit): "_s,
        verbWords);
    const qsizetype exitEntries = qsizetype(exits.size()) - exitsLost.size();
    if (exitEntries > 0)
        say(u"each exit also written as an entry at the start of the response table (word _ AT location GOTO "_s
            u"destination DESC), so that the player moves before the table runs: "_s,
            {QString::number(exitEntries) + u" entr(ies)"_s});
    if (objects)
        c.report << u"  - process 1 gets two entries, ahead of its own entries of no words, that list the objects at a "_s
                    u"lit location (LISTOBJ) after its description"_s;
    say(u"written empty, so that GET, DROP, WEAR and REMOVE say nothing when they succeed: system message(s) "_s,
        silenced);
    say(u"written empty, so that no input mark is shown before an input, as under the Brenn rules: system message(s) "_s,
        inputMarks);
    say(u"weight written as 0, since the Brenn rules take an object whatever its weight: "_s, weighed);
    say(u"marked wearable or not as its noun says, since the Brenn rules wear an object whose noun is numbered 200 or "_s
        u"more: "_s,
        wearables);
    say(u"left out, their first word being also a noun of the game (an entry's second word or an object's), which the "_s
        u"Orv rules cannot take as a verb: "_s,
        leftOut);
    say(u"kept as nouns, so that no sentence begun with them finds an entry: "_s, nounsKept);
    say(u"exits that cannot be followed under the Orv rules, their word being such a noun: "_s, exitsLost);
    return c;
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
