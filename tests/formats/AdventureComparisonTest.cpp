// The one table comparer every export's read-back uses: two adventures,
// every difference named once, grouped by its kind.

#include "ExtractFixture.h"

#include "core/Connection.h"
#include "formats/AdventureComparison.h"
#include "formats/ExportReadBack.h"

#include <sqlcipher/sqlite3.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

class AdventureComparison : public test::ExtractTest
{
protected:
    void SetUp() override
    {
        test::ExtractTest::SetUp();
        writtenPath = create(u"ORV"_s, u"Written.tqx"_s);
        writtenKey = core::databaseState().DatabasePassword;
        core::CloseDatabase();
        readPath = create(u"ORV"_s, u"Read.tqx"_s);
        readKey = core::databaseState().DatabasePassword;
        core::CloseDatabase();
        // Two new files differ in what is named after the file and its day.
        both(u"UPDATE Adventure SET savename = 'Game', advname = 'Game', DateCreated = ?"_s, {QDate(2020, 1, 1)});
    }

    // Runs `sql` on the written (true) or the read adventure.
    void on(bool written, const QString &sql, const QVariantList &params = {})
    {
        core::Connection c;
        ASSERT_EQ(c.open(written ? writtenPath : readPath, written ? writtenKey : readKey), core::Connection::OpenStatus::Ok);
        c.execute(sql, params);
    }
    void both(const QString &sql, const QVariantList &params = {})
    {
        on(true, sql, params);
        on(false, sql, params);
    }

    // An entry of process 0 without words; the comparer takes its numeric form.
    void addEntryTo(bool written, int canum, const QString &numeric)
    {
        on(written,
           u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, numcas, CondActs, numericcondacts) "
           u"VALUES (?, 0, '_', '_', 255, 255, 1, 'DONE', ?)"_s,
           {canum, numeric});
    }

    formats::AdventureDifferences compare()
    {
        core::Connection a, b;
        EXPECT_EQ(a.open(writtenPath, writtenKey), core::Connection::OpenStatus::Ok);
        EXPECT_EQ(b.open(readPath, readKey), core::Connection::OpenStatus::Ok);
        return formats::CompareAdventures(a, b);
    }

    QString writtenPath, writtenKey, readPath, readKey;
};

TEST_F(AdventureComparison, TwoEqualAdventuresHaveNoDifferences)
{
    // A raw line break and the stored mark are the same break.
    on(true, u"UPDATE Messages SET msgmsg = ? WHERE msgnum = 0"_s, {u"One\r\n/Two\nThree"_s});
    const QString mark = core::coreState().strCurChr;
    on(false, u"UPDATE Messages SET msgmsg = ? WHERE msgnum = 0"_s, {u"One"_s + mark + u"/Two"_s + mark + u"Three"_s});
    const formats::AdventureDifferences d = compare();
    EXPECT_TRUE(d.isEmpty()) << d.lines().join(u'\n').toStdString();
}

// The printer reads a tag in any case: a text whose tags come back in other
// capitals is the same text; other letters in other capitals are not.
TEST_F(AdventureComparison, TagsInOtherCapitalsAreTheSameText)
{
    const auto set = [this](bool written, int n, const QString &text) {
        on(written, u"UPDATE Messages SET msgmsg = ? WHERE msgnum = ?"_s, {text, n});
    };
    set(true, 0, u"A <ink=2>red<Ink=7> door, <flash>open</Flash>. <#=65>"_s);
    set(false, 0, u"A <INK=2>red<INK=7> door, <FLASH>open</FLASH>. <#=65>"_s);
    set(true, 1, u"A <ink=2>red<INK=7> door."_s);
    set(false, 1, u"A <INK=2>Red<INK=7> door."_s);
    const formats::AdventureDifferences d = compare();
    EXPECT_EQ(d.lines(), QStringList{u"1 texts read back changed: Message 1"_s});
}

// Each kind of difference in its own group, with its count and its first
// items; the items come in the order of the tables' numbers.
TEST_F(AdventureComparison, EveryDifferenceIsNamedByKind)
{
    for (int n : {3, 9, 12, 15, 20, 21, 30}) {
        both(u"DELETE FROM Messages WHERE msgnum = ?"_s, {n});
        both(u"INSERT INTO Messages (msgnum, msgmsg) VALUES (?, ?)"_s,
             {n, u"Go<ht>north &amp; <INK=2>on"_s});
    }
    for (int n : {3, 9, 12, 15, 20, 21})
        on(false, u"UPDATE Messages SET msgmsg = 'Gonorth &amp; <INK=2>on' WHERE msgnum = ?"_s, {n});
    on(false, u"UPDATE Messages SET msgmsg = 'Go<ht>north  &amp; on' WHERE msgnum = 30"_s);
    on(false, u"DELETE FROM Messages WHERE msgnum = 20"_s);
    on(false, u"INSERT INTO SystemMessages (smsgnum, smsgmsg) VALUES (900, 'Script IS on.')"_s);
    both(u"INSERT INTO Vocabulary (vocindex, vocnum, Word, voctypen, voctype) VALUES (900, 200, 'LANTERN', 2, 'Noun')"_s);
    on(false, u"UPDATE Vocabulary SET Word = 'LANTE' WHERE vocnum = 200 AND voctypen = 2"_s);
    both(u"DELETE FROM Objects WHERE objnum = 40"_s);
    both(u"INSERT INTO Objects (objnum, objdesc, objnoun, objnumnoun, objadject, objnumadject, objlocdesc, objloc, "
         u"objweight, objattr, objattrn) VALUES (40, 'A lamp.', 'LANTERN', 200, '_', 255, 'At 1.', 1, 3, 'C', 1)"_s);
    on(false, u"UPDATE Objects SET objweight = 1, objattrn = 0 WHERE objnum = 40"_s);
    both(u"UPDATE Locations SET numericexits = '2 1' WHERE locnum = 0"_s);
    on(false, u"UPDATE Locations SET numericexits = '2  1 ' WHERE locnum = 0"_s); // the same exits
    on(true, u"UPDATE Adventure SET maxobj = 42, defprintwidth = 40, adventype = 'Brenn'"_s);
    on(false, u"UPDATE Adventure SET maxobj = 6, defprintwidth = 80"_s);
    addEntryTo(true, 700, u"58 1 80"_s);
    addEntryTo(true, 701, u"59 1 80"_s);
    addEntryTo(false, 700, u"58  1 80"_s);
    addEntryTo(false, 702, u"100 1"_s);

    const formats::AdventureDifferences d = compare();
    const auto items = [&d](const QString &kind) {
        const formats::DifferenceGroup *g = d.group(kind);
        return g ? g->items : QStringList{u"(no group)"_s};
    };
    EXPECT_EQ(items(u"texts lose their <ht> tag"_s),
              (QStringList{u"Message 3"_s, u"Message 9"_s, u"Message 12"_s, u"Message 15"_s, u"Message 21"_s}));
    EXPECT_EQ(items(u"texts lose their <INK> tag"_s), QStringList{u"Message 30"_s});
    EXPECT_EQ(items(u"texts change their blanks"_s), QStringList{u"Message 30"_s});
    EXPECT_EQ(items(u"messages not read back"_s), QStringList{u"Message 20"_s});
    EXPECT_EQ(items(u"system messages the reading adds"_s), QStringList{u"System Message 900"_s});
    EXPECT_EQ(items(u"words read back cut"_s), QStringList{u"LANTERN (noun 200) as LANTE"_s});
    EXPECT_EQ(items(u"objects change their weight"_s), QStringList{u"Object 40 (3 as 1)"_s});
    EXPECT_EQ(items(u"objects change their attributes"_s), QStringList{u"Object 40 (1 as 0)"_s});
    EXPECT_EQ(items(u"process entries not read back"_s), QStringList{u"Process 0: _ _"_s});
    EXPECT_EQ(items(u"process entries the reading adds"_s), QStringList{u"Process 0: _ _"_s});
    EXPECT_EQ(items(u"settings change"_s), (QStringList{u"adventure type Brenn as ORV"_s, u"most objects carried 42 as 6"_s,
                                                        u"print width 40 as 80"_s}));
    EXPECT_EQ(d.group(u"locations change their exits"_s), nullptr);
    EXPECT_TRUE(d.lines().contains(u"5 texts lose their <ht> tag: Message 3, Message 9, Message 12, Message 15, "
                                   u"Message 21"_s))
        << d.lines().join(u'\n').toStdString();
    EXPECT_TRUE(d.lines(2).contains(u"5 texts lose their <ht> tag: Message 3, Message 9, \u2026"_s))
        << d.lines(2).join(u'\n').toStdString();
}

// The entries one adventure lacks are named from one read of each table,
// however many there are, each with its whole row as the change that the
// proof by play applies: as many statements for 80 as for 2.
TEST_F(AdventureComparison, EntriesLackedAreListedFromOneReadOfTheirTable)
{
    const auto statementsFor = [this](int lacked) {
        for (int i = 0; i < lacked; ++i) {
            addEntryTo(true, 1000 + lacked * 10 + i, u"58 "_s + QString::number(i % 200) + u" 80"_s);
            addEntryTo(false, 5000 + lacked * 10 + i, u"59 "_s + QString::number(i % 200) + u" 80"_s);
        }
        core::Connection a, b;
        EXPECT_EQ(a.open(writtenPath, writtenKey), core::Connection::OpenStatus::Ok);
        EXPECT_EQ(b.open(readPath, readKey), core::Connection::OpenStatus::Ok);
        int statements = 0;
        const auto count = [](unsigned, void *counter, void *, void *) {
            ++*static_cast<int *>(counter);
            return 0;
        };
        sqlite3_trace_v2(a.handle(), SQLITE_TRACE_STMT, count, &statements);
        sqlite3_trace_v2(b.handle(), SQLITE_TRACE_STMT, count, &statements);
        const formats::AdventureDifferences d = formats::CompareAdventures(a, b);
        const formats::DifferenceGroup *lost = d.group(u"process entries not read back"_s);
        const formats::DifferenceGroup *added = d.group(u"process entries the reading adds"_s);
        EXPECT_TRUE(lost && added);
        if (lost && added) {
            EXPECT_EQ(lost->items.size(), lacked);
            EXPECT_EQ(added->items.size(), lacked);
            EXPECT_EQ(lost->changes.size(), size_t(lacked));
            const core::RowChange &first = lost->changes.front();
            EXPECT_EQ(first.table, u"processtables"_s);
            EXPECT_EQ(first.key.value(u"canum"_s).toInt(), 1000 + lacked * 10);
            EXPECT_EQ(first.before.value(u"numericcondacts"_s).toString(), u"58 0 80"_s);
            EXPECT_EQ(first.before.value(u"condacts"_s).toString(), u"DONE"_s);
            EXPECT_TRUE(first.after.isEmpty());
            EXPECT_EQ(added->changes.back().after.value(u"numericcondacts"_s).toString(),
                      u"59 "_s + QString::number(lacked - 1) + u" 80"_s);
        }
        both(u"DELETE FROM ProcessTables WHERE canum >= 1000"_s);
        return statements;
    };
    const int few = statementsFor(2);
    EXPECT_EQ(statementsFor(80), few);
}

// The texts beside the numbers of words are compared too: over the same
// numbers, an entry's words, its condact text, an exit's word and an
// object's noun and place that come back otherwise are each named once by
// the change; a format that carries the numbers alone files them as texts
// rebuilt from the numbers, under what it cannot carry. A place word that
// comes back as its number, or the number as its word, is the same place:
// every format files it so.
// Tags lost from one text are named by their names' order, the same in
// every run of the program.
TEST_F(AdventureComparison, TagsLostAreNamedInTheOrderOfTheirNames)
{
    on(true, u"UPDATE Messages SET msgmsg = ? WHERE msgnum = 0"_s,
       {u"<paper=3>A<ht>B<INK=2>C<over>D<flash>E<Bright=1>F"_s});
    on(false, u"UPDATE Messages SET msgmsg = 'ABCDEF' WHERE msgnum = 0"_s);
    const QStringList lines = compare().lines();
    EXPECT_EQ(lines, (QStringList{u"1 texts lose their <Bright> tag: Message 0"_s,
                                  u"1 texts lose their <flash> tag: Message 0"_s,
                                  u"1 texts lose their <ht> tag: Message 0"_s,
                                  u"1 texts lose their <INK> tag: Message 0"_s,
                                  u"1 texts lose their <over> tag: Message 0"_s,
                                  u"1 texts lose their <paper> tag: Message 0"_s}));
    // Each change goes on from the text the one before left, the last to
    // the text read back: undone last first, each finds its own text.
    const formats::AdventureDifferences d = compare();
    QString text = u"<paper=3>A<ht>B<INK=2>C<over>D<flash>E<Bright=1>F"_s;
    for (const char16_t *name : {u"Bright", u"flash", u"ht", u"INK", u"over", u"paper"}) {
        const formats::DifferenceGroup *g = d.group(u"texts lose their <"_s + QString::fromUtf16(name) + u"> tag"_s);
        ASSERT_TRUE(g && g->changes.size() == 1) << QString::fromUtf16(name).toStdString();
        EXPECT_EQ(g->changes.front().before.value(u"msgmsg"_s).toString(), text);
        text = g->changes.front().after.value(u"msgmsg"_s).toString();
    }
    EXPECT_EQ(text, u"ABCDEF"_s);
}

TEST_F(AdventureComparison, TextsBesideTheNumbersAreCompared)
{
    both(u"DELETE FROM ProcessTables"_s);
    for (int canum : {1, 2})
        both(u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, numcas, CondActs, numericcondacts) "
             u"VALUES (?, 0, 'LOOK', '_', 25, 255, 2, 'PLACE 1 254', '57 1 254')"_s,
             {canum});
    on(false, u"UPDATE ProcessTables SET w1 = 'L', CondActs = 'PLACE 1 CARRIED' WHERE canum = 1"_s);
    on(false, u"UPDATE ProcessTables SET w1 = 'L', CondActs = 'PLACE 01 254' WHERE canum = 2"_s);
    both(u"UPDATE Locations SET exits = 'NORTH 1 SOUTH 2', numericexits = '2 1 3 2' WHERE locnum = 0"_s);
    on(false, u"UPDATE Locations SET exits = 'N 1 SOUTH 2' WHERE locnum = 0"_s);
    both(u"UPDATE Objects SET objnoun = 'LAMP', objlocdesc = 'In Room 0.' WHERE objnum = 0"_s);
    on(false, u"UPDATE Objects SET objnoun = 'HEADLAMP', objlocdesc = 'At 0' WHERE objnum = 0"_s);
    // Another number is named as such, not as a text.
    both(u"UPDATE Objects SET objadject = 'BIG' WHERE objnum = 1"_s);
    on(false, u"UPDATE Objects SET objadject = 'SMALL', objnumadject = objnumadject + 1 WHERE objnum = 1"_s);

    const QStringList expected{
        u"1 entry words read back otherwise: LOOK as L"_s,
        u"1 entry condact texts read back otherwise: 1 as 01"_s,
        u"1 entry condact texts rebuilt from their numbers: 254 as CARRIED"_s,
        u"1 exit words read back otherwise: NORTH 1 as N 1"_s,
        u"1 object nouns read back otherwise: Object 0 (LAMP as HEADLAMP)"_s,
        u"1 object places read back otherwise: Object 0 (In Room 0. as At 0)"_s,
    };
    const formats::AdventureDifferences d = compare();
    for (const QString &line : expected)
        EXPECT_TRUE(d.lines().contains(line)) << line.toStdString() << '\n' << d.lines().join(u'\n').toStdString();
    EXPECT_TRUE(d.itemsOfKind(u"object adjectives"_s).isEmpty()) << d.lines().join(u'\n').toStdString();

    formats::ComparisonScope numbersOnly;
    numbersOnly.formatName = u"the export file"_s;
    numbersOnly.rebuiltTexts = formats::NumberedTextKinds();
    core::Connection a, b;
    ASSERT_EQ(a.open(writtenPath, writtenKey), core::Connection::OpenStatus::Ok);
    ASSERT_EQ(b.open(readPath, readKey), core::Connection::OpenStatus::Ok);
    const formats::AdventureDifferences rebuilt = formats::CompareAdventures(a, b, numbersOnly);
    const formats::DifferenceGroup *words = rebuilt.group(u"entry words rebuilt from their numbers"_s);
    ASSERT_NE(words, nullptr) << rebuilt.lines().join(u'\n').toStdString();
    EXPECT_TRUE(words->notCarried);
    EXPECT_EQ(words->items, QStringList{u"LOOK as L"_s});
    EXPECT_TRUE(rebuilt.lines(true, -1).contains(u"1 exit words rebuilt from their numbers: NORTH 1 as N 1"_s))
        << rebuilt.lines().join(u'\n').toStdString();
}

// A line a reader refuses is named by the text or row it belongs to, in
// each writer's layout.
TEST(ExportReadBackItems, ALineIsNamedByItsItem)
{
    const QString extract = test::writeFile(
        test::tempPath(u"items.orx"_s),
        "MESSAGES\r\n--------\r\nMessage   3\r\nText\r\n\r\nCONNECTIONS\r\n-----------\r\n"
        "Location   5:  N      2\r\n                S      3\r\n\r\nOBJECT WEIGHT AND TYPE\r\n"
        "----------------------\r\nObject   2:  weights  1    \r\n\r\nRESPONSE TABLE\r\n--------------\r\n"
        "DROP  CAF\xC9       ZERO     5\r\n                 DONE\r\n\r\nPROCESS   4\r\n-----------\r\n"
        "_     _          MESSAGE   1\r\n");
    const QString source = test::writeFile(test::tempPath(u"items.sce"_s),
                                           "/CTL\r\n_\r\n/MTX\r\n/12\r\nA text\r\n/PRO 2\r\n\r\nGET LAMP DONE\r\n");
    const QString file = test::writeFile(test::tempPath(u"items.ext"_s),
                                         "5.0.0\r\n1|locnum|7\r\n1|locdesc|Hall\r\n2|msgnum|4\r\n2|msgmsg|Hi\r\n");
    struct Case
    {
        QString file;
        int line;
        QString item;
    };
    const Case cases[] = {
        {extract, 1, QString()},          {extract, 4, u"Message 3"_s},
        {extract, 9, u"the exits of Location 5"_s},
        {extract, 13, u"the weight of Object 2"_s},
        // A process entry, not the object before its section.
        {extract, 17, u"the entry DROP CAF\u00C9 of Process 0"_s}, {extract, 18, u"the entry DROP CAF\u00C9 of Process 0"_s},
        {extract, 21, u"Process 4"_s}, {extract, 22, u"the entry _ _ of Process 4"_s},
        {source, 5, u"Message 12"_s},     {source, 8, u"Process 2"_s},
        {file, 3, u"table 1, locnum 7"_s}, {file, 5, u"table 2, msgnum 4"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formats::ItemOfFileLine(c.file, c.line), c.item) << c.file.toStdString() << ' ' << c.line;
}

} // namespace
