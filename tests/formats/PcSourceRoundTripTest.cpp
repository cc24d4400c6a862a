// PC Orv sources written and read back: the words of exits, entries and
// objects keep their numbers and types through the five-letter width or are
// named in the writer's report, and no text line starts an entry.

#include "ExtractFixture.h"

#include "core/Routines.h"
#include "formats/PcSource.h"

#include <QRandomGenerator>

#include <map>
#include <set>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;

namespace {

// The items of the writer's report line that holds `what`: the line is the
// count, `what`, ": " and the items separated by ", ".
QStringList Reported(const QString &status, const QString &what)
{
    for (const QString &line : status.split(u"\r\n"_s))
        if (line.contains(what))
            return line.mid(line.indexOf(u": "_s) + 2).split(u", "_s);
    return {};
}

struct VocabularyWord
{
    QString text;
    int number, type;
};

// What the words of an adventure decide, as numbers.
struct WordUse
{
    // locnum -> its exits as "number destination", in order
    std::map<QString, QStringList> exits;
    // locnum -> its exits as "word destination", as the writer names them
    std::map<QString, QStringList> exitWords;
    std::multiset<QString> entries;             // estype|w1num|w2num|numeric form
    std::map<QString, QString> entryOf;         // canum -> its key above
    std::map<QString, QString> objectWords;     // objnum -> objnumnoun|objnumadject
    std::vector<VocabularyWord> words;          // without the reserved ones
};

WordUse TakeWordUse()
{
    WordUse u;
    auto &db = core::AdventureConnection();
    for (const auto &r : db.query(u"SELECT locnum, exits, numericexits FROM Locations"_s).rows) {
        const QStringList words = r[1].toString().split(u' ', Qt::SkipEmptyParts);
        const QStringList numbers = r[2].toString().split(u' ', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i + 1 < numbers.size(); i += 2) {
            u.exits[r[0].toString()] << numbers.at(i) + u' ' + numbers.at(i + 1);
            u.exitWords[r[0].toString()] << words.value(i) + u' ' + words.value(i + 1);
        }
    }
    for (const auto &r : db.query(u"SELECT canum, estype, w1num, w2num, numericcondacts FROM ProcessTables "
                                  u"WHERE w2 <> 'SCRIP'"_s)
                             .rows) {
        const QString key = r[1].toString() + u'|' + r[2].toString() + u'|' + r[3].toString() + u'|'
                            + r[4].toString().simplified();
        u.entries.insert(key);
        u.entryOf[r[0].toString()] = key;
    }
    for (const auto &r : db.query(u"SELECT objnum, objnumnoun, objnumadject FROM Objects"_s).rows)
        u.objectWords[r[0].toString()] = r[1].toString() + u'|' + r[2].toString();
    for (const auto &r : db.query(u"SELECT Word, vocnum, voctypen FROM Vocabulary WHERE voctypen < 7"_s).rows)
        u.words.push_back({r[0].toString(), r[1].toInt(), r[2].toInt()});
    return u;
}

void AddWord(const QString &word, int number, int type)
{
    static const char16_t *const names[] = {u"Verb", u"Adverb", u"Noun", u"Adjective", u"Preposition"};
    core::AdventureConnection().execute(u"INSERT INTO Vocabulary (vocindex, vocnum, Word, voctypen, voctype) "
                                        u"VALUES ((SELECT max(vocindex) + 1 FROM Vocabulary), ?, ?, ?, ?)"_s,
                                        {number, word, type, QString::fromUtf16(names[type])});
}

class PcSourceRoundTrip : public ExtractTest
{
protected:
    // Writes the open adventure as a PC ORV source and reads it back; the
    // writer's status is kept.
    WordUse roundTrip(const QString &name)
    {
        const QString file = tempPath(u"src/"_s + name + u".sce"_s);
        QDir().mkpath(tempPath(u"src"_s));
        RecordingReporter w;
        EXPECT_TRUE(formats::ExportPcSource(file, w)) << w.messages.join(u'\n').toStdString();
        status = w.status;
        lines = readLines(file);
        core::CloseDatabase();
        RecordingReporter r;
        const auto result =
            formats::ImportPcSource(file, tempPath(u"games/"_s + name + u"-back.tqx"_s), formats::SourceKind::PcOrv, r);
        EXPECT_TRUE(result.ok()) << result.message.toStdString();
        return TakeWordUse();
    }

    struct W
    {
        QString text;
        int number;
    };
    // INSERTION meets the verb INSERT, GLITTERY the adjective GLITTERING and
    // NORTHWARDS the noun NORTH in their first five letters, with no
    // synonym; LANTERNFISH meets LANTERN and has FISH.
    static void AddGeneratedWords()
    {
        AddWord(u"NORTHWARDS"_s, 14, 2);
        AddWord(u"UPSTAIRS"_s, 15, 2);
        AddWord(u"INSPECT"_s, 40, 0);
        for (const W &w : {W{u"LANTERN"_s, 60}, W{u"LANTERNS"_s, 60}, W{u"LANTERNFISH"_s, 61}, W{u"FISH"_s, 61},
                           W{u"INSERTION"_s, 62}, W{u"INSPECTION"_s, 63}})
            AddWord(w.text, w.number, 2);
        for (const W &w : {W{u"GLITTERING"_s, 10}, W{u"GLITTERY"_s, 11}, W{u"SPARKLING"_s, 12}, W{u"SHINY"_s, 12}})
            AddWord(w.text, w.number, 3);
    }

    // An Orvix adventure grown by a fixed random script: words of six letters and
    // more, some of which have a short synonym and some of which meet an
    // earlier word in their first five letters with none; 80 locations whose
    // exits use long direction words, 40 objects and 300 process entries.
    static void AddGeneratedRows()
    {
        AddGeneratedWords();
        const std::vector<W> exits{{u"NORTH"_s, 2},     {u"SOUTH"_s, 3},      {u"NORTHEAST"_s, 6},  {u"NORTHWEST"_s, 7},
                                   {u"SOUTHEAST"_s, 8}, {u"SOUTHWEST"_s, 9},  {u"SE"_s, 8},         {u"UP"_s, 10},
                                   {u"DOWN"_s, 11},     {u"NORTHWARDS"_s, 14}, {u"UPSTAIRS"_s, 15}, {u"INSPECT"_s, 40}};
        const std::vector<W> verbs{{u"GET"_s, 20},     {u"EXAMINE"_s, 34},  {u"INVENTORY"_s, 24}, {u"INSERT"_s, 33},
                                   {u"INSPECT"_s, 40}, {u"NORTHEAST"_s, 6}, {u"SOUTHWEST"_s, 9}};
        const std::vector<W> nouns{{u"LAMP"_s, 50},       {u"HEADLAMP"_s, 50},    {u"NOTEBOOK"_s, 51}, {u"LANTERN"_s, 60},
                                   {u"LANTERNS"_s, 60},   {u"LANTERNFISH"_s, 61}, {u"FISH"_s, 61},    {u"INSERTION"_s, 62},
                                   {u"INSPECTION"_s, 63}, {u"NORTHEAST"_s, 6},    {u"_"_s, 255}};
        const std::vector<W> adjectives{{u"BIG"_s, 2},        {u"GLITTERING"_s, 10}, {u"GLITTERY"_s, 11},
                                        {u"SPARKLING"_s, 12}, {u"SHINY"_s, 12},      {u"_"_s, 255}};
        QRandomGenerator random(7919);
        const auto pick = [&random](const std::vector<W> &list) { return list[random.bounded(int(list.size()))]; };
        for (int l = 100; l < 180; ++l) {
            QStringList words, numbers;
            for (int e = random.bounded(1, 5); e > 0; --e) {
                const W w = pick(exits);
                const QString to = QString::number(random.bounded(100, 180));
                words << w.text << to;
                numbers << QString::number(w.number) << to;
            }
            core::AdventureConnection().execute(
                u"INSERT INTO Locations (locnum, locdesc, locshortdesc, numexits, exits, numericexits, picloc, pickey, "
                u"picgraphic, oldpicloc) VALUES (?, ?, '', ?, ?, ?, '', '', 1, ' ')"_s,
                {l, u"Room "_s + QString::number(l) + u'.', int(words.size()), words.join(u' '), numbers.join(u' ')});
        }
        // Objects run on from the starter's: the player numbers them without gaps.
        const int firstObject = core::AdventureConnection().scalar(u"SELECT max(objnum) + 1 FROM Objects"_s).toInt();
        for (int o = firstObject; o < firstObject + 40; ++o) {
            const W noun = pick(nouns), adjective = pick(adjectives);
            core::AdventureConnection().execute(
                u"INSERT INTO Objects (objnum, objdesc, objnoun, objnumnoun, objadject, objnumadject, objlocdesc, objloc, "
                u"objweight, objattr, objattrn) VALUES (?, 'A thing.', ?, ?, ?, ?, 'Carried.', 254, 1, '', 0)"_s,
                {o, noun.text, noun.number, adjective.text, adjective.number});
        }
        for (int e = 0; e < 300; ++e) {
            const W verb = pick(verbs), noun = pick(nouns);
            QStringList condacts;
            // A word condact takes no reserved word ("_"): the editors refuse it.
            const auto named = [](const std::vector<W> &list, const W &w) { return w.text == u"_"_s ? list.front() : w; };
            for (int c = random.bounded(1, 4); c > 0; --c) {
                switch (random.bounded(4)) {
                case 0: condacts << u"NOUN2 "_s + named(nouns, pick(nouns)).text; break;
                case 1: condacts << u"ADJECT1 "_s + named(adjectives, pick(adjectives)).text; break;
                case 2: condacts << u"MESSAGE "_s + QString::number(random.bounded(4)); break;
                default: condacts << u"AT "_s + QString::number(random.bounded(100, 180)); break;
                }
            }
            condacts << u"DONE"_s;
            addEntry(1000 + e, random.bounded(5), verb.text, noun.text, verb.number, noun.number, condacts.join(u' '));
        }
    }

    // Each exit the report does not name keeps its direction, and each it
    // names changes. Gives the number changed.
    int expectExitsKeptOrNamed(const WordUse &before, const WordUse &after) const
    {
        const QStringList named = Reported(status, u"exit(s) "_s + Why);
        int changed = 0;
        for (const auto &[location, exits] : before.exits) {
            const QStringList back = after.exits.count(location) ? after.exits.at(location) : QStringList();
            for (qsizetype i = 0; i < exits.size(); ++i) {
                const QString item = u"location "_s + location + u' ' + before.exitWords.at(location).at(i) + u" ("_s;
                const bool isNamed =
                    std::any_of(named.begin(), named.end(), [&](const QString &n) { return n.startsWith(item); });
                const bool kept = back.contains(exits.at(i));
                changed += kept ? 0 : 1;
                EXPECT_TRUE(kept != isNamed) << item.toStdString() << (kept ? " named, yet kept" : " changed unnamed");
            }
        }
        return changed;
    }

    // The entries not named come back, and those named do not. Gives the
    // number named.
    qsizetype expectEntriesKeptOrNamed(const WordUse &before, const WordUse &after) const
    {
        // Changed, or left out since a word of theirs reads back as none.
        const QStringList named = Reported(status, u"process entr(ies) "_s + Why)
                                  + Reported(status, u"process entr(ies) cannot be written so that they read back (a word"_s);
        std::multiset<QString> kept = before.entries, lost;
        for (const QString &item : named) {
            const QString key = before.entryOf.at(item.section(u' ', 1, 1));
            EXPECT_TRUE(kept.count(key)) << item.toStdString();
            if (kept.count(key))
                kept.erase(kept.find(key));
            lost.insert(key);
        }
        for (const QString &key : kept)
            EXPECT_GE(after.entries.count(key), kept.count(key)) << "not named, yet changed: " << key.toStdString();
        for (const QString &key : lost)
            EXPECT_LT(after.entries.count(key), before.entries.count(key)) << "named, yet kept: " << key.toStdString();
        return named.size();
    }

    qsizetype expectObjectsKeptOrNamed(const WordUse &before, const WordUse &after) const
    {
        const QStringList named = Reported(status, u"object(s) "_s + Why);
        for (const auto &[object, words] : before.objectWords) {
            const bool isNamed = std::any_of(named.begin(), named.end(), [&](const QString &item) {
                return item.startsWith(u"object "_s + object + u" ("_s);
            });
            EXPECT_TRUE((after.objectWords.count(object) && after.objectWords.at(object) == words) != isNamed)
                << "object " << object.toStdString();
        }
        return named.size();
    }

    // Each word comes back with its first five letters, number and type,
    // named when cut, or is named as left out (also when an earlier synonym
    // has its five letters).
    void expectWordsKeptOrNamed(const WordUse &before, const WordUse &after) const
    {
        const QStringList cut = Reported(status, u"word(s) will read back cut to five letters"_s);
        const QStringList dropped = Reported(status, u"word(s) will be left out"_s);
        for (const VocabularyWord &w : before.words) {
            const bool back = std::any_of(after.words.begin(), after.words.end(), [&](const VocabularyWord &a) {
                return a.text.compare(w.text.left(5), Qt::CaseInsensitive) == 0 && a.number == w.number && a.type == w.type;
            });
            const bool isDropped = std::any_of(dropped.begin(), dropped.end(),
                                               [&](const QString &item) { return item.startsWith(w.text + u" ("_s); });
            EXPECT_TRUE(back || isDropped) << w.text.toStdString();
            if (!isDropped && w.text.size() > 5) {
                EXPECT_TRUE(cut.contains(w.text + u" as "_s + w.text.left(5))) << w.text.toStdString();
            }
        }
    }

    static inline const QString Why = u"will read back changed (no word of the same number and type"_s;
    QString status;
    QStringList lines;
};

// Exits, objects, entries and words keep their numbers and types, apart from
// those the report names, and the report names only what changes.
TEST_F(PcSourceRoundTrip, WordsKeepTheirNumbersOrAreNamed)
{
    const struct
    {
        const char *name;
        QString type;
        bool generated;
    } cases[] = {{"ORV", u"ORV"_s, false}, {"Orvix", u"Orvix"_s, false}, {"generated", u"Orvix"_s, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        create(c.type, QString::fromLatin1(c.name) + u".tqx"_s);
        if (c.generated) {
            core::Connection::Transaction transaction(core::AdventureConnection());
            AddGeneratedRows();
            transaction.commit();
        }
        DropEntriesTheTargetLacks(u"PCOrv"_s); // the Orvix starter's UNDO and AGAIN
        const WordUse before = TakeWordUse();
        const WordUse after = roundTrip(QString::fromLatin1(c.name));
        const int exitsChanged = expectExitsKeptOrNamed(before, after);
        const qsizetype namedEntries = expectEntriesKeptOrNamed(before, after);
        const qsizetype namedObjects = expectObjectsKeptOrNamed(before, after);
        expectWordsKeptOrNamed(before, after);
        if (c.generated) {
            // The script met both kinds: words written as a synonym, and words
            // with none, whose exits and entries are named.
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString &l) { return l.startsWith(u"NE      "_s); }));
            EXPECT_GT(exitsChanged, 0);
            EXPECT_GT(namedEntries, 0);
            EXPECT_LT(namedEntries, 150);
        } else {
            EXPECT_TRUE(exitsChanged == 0 && namedEntries == 0 && namedObjects == 0) << status.toStdString();
        }
        core::CloseDatabase();
    }
}

// "*" (word 1) and "_" (word 255) both fit any word, but an entry of "*"
// runs before the entries of words and one of "_" after them: each comes
// back as it was, in its place.
TEST_F(PcSourceRoundTrip, AnEntryOfAnyWordKeepsItsPlace)
{
    create(u"ORV"_s, u"AnyWord.tqx"_s);
    auto &db = core::AdventureConnection();
    const int message = db.scalar(u"SELECT canum FROM CondActs WHERE caname = 'MESSAGE'"_s).toInt();
    for (const auto &[w, number] : {std::pair{u"*"_s, 1}, std::pair{u"_"_s, 255}})
        db.execute(u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, numcas, CondActs, "
                   u"numericcondacts) VALUES ((SELECT max(canum) + 1 FROM ProcessTables), 1, ?, ?, ?, ?, 2, "
                   u"'MESSAGE 0', ?)"_s,
                   {w, w, number, number, QString::number(message) + u" 0"_s});
    const WordUse before = TakeWordUse();
    const WordUse after = roundTrip(u"AnyWord"_s);
    const QString key = u"1|%1|%1|"_s + QString::number(message) + u" 0"_s;
    for (const int number : {1, 255}) {
        EXPECT_EQ(before.entries.count(key.arg(number)), 1u) << number;
        EXPECT_EQ(after.entries.count(key.arg(number)), 1u) << number << status.toStdString();
    }
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString &l) { return l.startsWith(u"*       *"_s); }));
    core::CloseDatabase();
}

// Texts whose words begin with "/" wherever the wrap puts them: every line
// of the written text sections that begins with "/" is a header, the import
// reads the file, and each text comes back as stored unless the report
// names it (a paragraph that begins with "/").
TEST_F(PcSourceRoundTrip, NoTextLineStartsAnEntry)
{
    create(u"ORV"_s, u"slash.tqx"_s);
    exec(u"DELETE FROM Messages"_s);
    const QStringList words{u"a"_s, u"to"_s, u"door"_s, u"/x"_s, u"/path/to"_s, u"//"_s, u"/"_s, u"and/or"_s, u"the"_s};
    QRandomGenerator random(4177);
    const QString mark = core::coreState().strCurChr;
    std::map<int, QString> stored;
    int slashBreaks = 0;
    for (int m = 0; m < 200; ++m) {
        QStringList paragraphs;
        for (int p = random.bounded(1, 4); p > 0; --p) {
            QStringList paragraph{u"It"_s};
            for (int w = random.bounded(5, 60); w > 0; --w)
                paragraph << words.at(random.bounded(int(words.size())));
            paragraphs << paragraph.join(u' ');
        }
        stored[m] = paragraphs.join(mark);
    }
    // A paragraph of its own beginning "/", and a word longer than a line with a "/" where a cut would fall
    // (its entities make it so: a word holds at most 30 characters besides them).
    const QString tags = u"&amp;&amp;&amp;&amp;&amp;&amp;&amp;"_s;
    stored[200] = u"Type"_s + mark + u"/help for help."_s;
    stored[201] = tags + QString(26, u'y') + u"/zz and more"_s;
    stored[202] = tags + QString(24, u'w') + u" /a"_s; // one word above the "/": the two lines become one
    stored[203] = u"aa "_s + tags + QString(22, u'w') + u" /b"_s; // the word above goes down with it
    for (const auto &[number, text] : stored) {
        exec(u"INSERT INTO Messages (msgnum, msgmsg) VALUES (?, ?)"_s, {number, text});
        for (const QString &paragraph : text.split(mark))
            for (const QString &line : core::WrapText(paragraph, 60).split(u"\r\n"_s).mid(1))
                slashBreaks += line.startsWith(u'/') ? 1 : 0;
    }
    ASSERT_GT(slashBreaks, 20); // the wrap alone would start that many lines with "/"
    roundTrip(u"slash"_s);
    const qsizetype from = lines.indexOf(u"/STX"_s), to = lines.indexOf(u"/CON"_s);
    static const QRegularExpression header(u"^/([0-9]+|STX|MTX|OTX|LTX)$"_s);
    for (const QString &line : lines.mid(from, to - from))
        EXPECT_TRUE(!line.startsWith(u'/') || header.match(line).hasMatch()) << line.toStdString();
    const QStringList named = Reported(status, u"text(s) will read back changed"_s);
    for (const auto &[number, text] : stored) {
        const QString back = scalar(u"SELECT msgmsg FROM Messages WHERE msgnum = ?"_s, {number}).toString();
        const bool isNamed = named.contains(u"Message "_s + QString::number(number));
        EXPECT_TRUE((back == text) != isNamed) << number << ": " << text.toStdString() << "\n" << back.toStdString();
    }
    EXPECT_EQ(scalar(u"SELECT msgmsg FROM Messages WHERE msgnum = 200"_s).toString(), u"Type"_s + mark + u" /help for help."_s);
    // A word longer than a line is written whole on a line of its own.
    EXPECT_FALSE(named.contains(u"Message 201"_s) || named.contains(u"Message 202"_s)
                 || named.contains(u"Message 203"_s))
        << status.toStdString();
}

// The system messages of a starting adventure (the input mark, the blank
// that stands for the cursor, the texts that begin or end with a blank) come
// back as stored, their entities ("&sp;") too, and the report names none.
TEST_F(PcSourceRoundTrip, StartingSystemMessagesComeBackAsStored)
{
    for (const QString &type : {u"ORV"_s, u"Orvix"_s, u"Brenn"_s}) {
        SCOPED_TRACE(type.toStdString());
        create(type, type + u"-start.tqx"_s);
        DropEntriesTheTargetLacks(u"PCOrv"_s);
        std::map<int, QString> stored;
        for (const auto &r : rows(u"SELECT smsgnum, smsgmsg FROM SystemMessages"_s))
            stored[r[0].toInt()] = r[1].toString();
        ASSERT_GT(stored.size(), 30u);
        roundTrip(type + u"-start"_s);
        const QStringList named = Reported(status, u"text(s) will read back changed"_s);
        std::map<int, QString> back;
        for (const auto &r : rows(u"SELECT smsgnum, smsgmsg FROM SystemMessages"_s))
            back[r[0].toInt()] = r[1].toString();
        for (const auto &[number, text] : stored) {
            ASSERT_TRUE(back.count(number)) << number;
            const bool isNamed = named.contains(u"System Message "_s + QString::number(number));
            // A Brenn game's object actions say nothing when they succeed, and
            // it shows no input mark or cursor.
            if (type == u"Brenn"_s && ((number >= 36 && number <= 39) || number == 33 || number == 34)) {
                EXPECT_EQ(back.at(number), QString()) << number;
                continue;
            }
            EXPECT_EQ(back.at(number).toStdString(), text.toStdString()) << number;
            EXPECT_FALSE(isNamed) << number;
        }
        core::CloseDatabase();
    }
}

// A source written elsewhere whose text line starts with "/": the refusal
// says which text the line belongs to.
TEST_F(PcSourceRoundTrip, ARefusedHeaderNamesTheTextItInterrupts)
{
    const QString file = writeFile(tempPath(u"src/slash.sce"_s), "/CTL\r\n_\r\n/VOC\r\nGET 20 verb\r\n/STX\r\n/MTX\r\n/0\r\n"
                                                                 "Welcome.\r\n/12\r\nUse the\r\n/slash command.\r\n"
                                                                 "/OTX\r\n/LTX\r\n/CON\r\n/OBJ\r\n");
    RecordingReporter r;
    const auto result = formats::ImportPcSource(file, tempPath(u"games/slash.tqx"_s), formats::SourceKind::PcOrv, r);
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.message.contains(u"line 11: Message number \"slash\" is not a whole number (a line of the text of "
                                        u"Message 12 starts with \"/\", which starts an entry)"_s))
        << result.message.toStdString();
    EXPECT_TRUE(gamesFolder().isEmpty());
}

} // namespace
