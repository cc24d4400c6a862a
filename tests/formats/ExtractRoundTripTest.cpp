// Export then import: each starting adventure of the shipped definitions
// file and a larger generated one come back with the same content, apart
// from what the extract cannot carry.

#include "ExtractFixture.h"

#include "adventure/CondActText.h"
#include "adventure/SystemNumbers.h"
#include "formats/UnOrvText.h"

#include <QRegularExpression>
#include <QSet>

#include <map>
#include <set>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;

namespace {

using Table = std::multiset<QString>;

// Each table holds one adventure table's rows as text, the fields joined by a bar. A multiset
// makes the comparison blind to the order of the rows but not to how often one occurs. In the
// tables keyed by a number that number comes first, which the checks in roundTrip rely on when
// they look up or cut out a row's number.
struct Snapshot
{
    Table words, messages, systemMessages, locations, objects, entries, pictures, characters;
};

// A NULL and an empty text both give an empty part, so the comparison cannot tell them apart.
QString Join(const std::vector<QVariant> &row)
{
    QStringList parts;
    for (const QVariant &v : row)
        parts << v.toString();
    return parts.join(u'|');
}

// What a stored text becomes in an extract and back: tags the format lacks
// are dropped.
QString ThroughExtract(const QString &text)
{
    // Writing and reading back gives the text to expect after the import: "<CENTER>mid</CENTER>"
    // becomes "mid", while "&lt;" stays as it is.
    return formats::UnOrvText(formats::OrvTextFromStored(text));
}

// Drawstring numbers come back zero-padded: compare them as numbers.
QString NumbersAsNumbers(const QString &text)
{
    QStringList out;
    for (const QString &token : text.split(u' ', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = token.toInt(&ok);
        // The four tokens 00, 01, 10 and 11 keep their spelling, so 01 turning into 1 would still
        // show as a difference. Other numbers lose their padding: 020 becomes 20 and -004 becomes
        // -4.
        out << (ok && token != u"00"_s && token != u"01"_s && token != u"10"_s && token != u"11"_s
                    ? QString::number(n)
                    : token);
    }
    return out.join(u' ');
}

// Reads the adventure that is open at the time of the call. With `before` set it yields what the
// import is expected to give back: texts go through the extract's conversion and entries that
// cannot be exported are left out. Without it the rows are taken as they are, so the two results
// can be compared directly.
Snapshot Take(bool before)
{
    auto &db = core::AdventureConnection();
    Snapshot s;
    const auto text = [before](const QVariant &v) { return before ? ThroughExtract(v.toString()) : v.toString(); };
    // Words numbered 0 or below are left out of both snapshots, so the comparison says nothing
    // about them.
    for (const auto &r : db.query(u"SELECT Word, vocnum, voctypen FROM Vocabulary WHERE vocnum > 0"_s).rows)
        s.words.insert(Join(r));
    for (const auto &r : db.query(u"SELECT msgnum, msgmsg FROM Messages"_s).rows)
        s.messages.insert(r[0].toString() + u'|' + text(r[1]));
    for (const auto &r : db.query(u"SELECT smsgnum, smsgmsg FROM SystemMessages"_s).rows)
        s.systemMessages.insert(r[0].toString() + u'|' + text(r[1]));
    for (const auto &r : db.query(u"SELECT locnum, locdesc, numexits, exits FROM Locations"_s).rows)
        s.locations.insert(r[0].toString() + u'|' + text(r[1]) + u'|' + r[2].toString() + u'|' + r[3].toString());
    // The column objlocdesc is not selected, so a difference in it would go unnoticed here.
    for (const auto &r : db.query(u"SELECT objnum, objdesc, objnoun, objnumnoun, objadject, objnumadject, objloc, "
                                  u"objweight, objattrn FROM Objects"_s)
                             .rows) {
        // The row is copied because only its description, column 1, is converted; the other fields
        // are compared as stored.
        auto row = r;
        row[1] = text(r[1]);
        s.objects.insert(Join(row));
    }
    // Entries the extract's systems cannot run stay behind.
    QSet<QString> orvixOnly;
    // The names are put in upper case here and the tokens below likewise, so the lookup does not
    // depend on case.
    for (const auto &r : db.query(u"SELECT upper(CaName) FROM CondActs WHERE Orvix AND NOT Orv AND NOT Brenn"_s).rows)
        orvixOnly.insert(r[0].toString());
    adventure::CondActChecker checker;
    for (const auto &r : db.query(u"SELECT estype, w1, w2, CondActs FROM ProcessTables"_s).rows) {
        // Both snapshots go through the same call, so two spellings that it turns into one text
        // count as equal.
        const QString condacts = checker.LocationWordsToNumbers(r[3].toString());
        bool skip = false;
        // One matching token is enough to leave out the whole entry, for an entry is exported as a
        // unit.
        for (const QString &token : condacts.split(u' ', Qt::SkipEmptyParts))
            skip = skip || token.toUpper() == u"SCRIPT"_s || orvixOnly.contains(token.toUpper());
        // The snapshot after the import keeps even the SCRIPT entries, so that the ones the import
        // added show up in the comparison and can be checked.
        if (!skip || !before)
            s.entries.insert(r[0].toString() + u'|' + r[1].toString() + u'|' + r[2].toString() + u'|' + condacts);
    }
    for (const auto &r : db.query(u"SELECT LocNum, LocType, LocInk, LocPaper, DrawString FROM Pictures"_s).rows)
        s.pictures.insert(r[0].toString() + u'|' + r[1].toString() + u'|' + r[2].toString() + u'|' + r[3].toString()
                          + u'|' + NumbersAsNumbers(r[4].toString()));
    for (const auto &r : db.query(u"SELECT CharSet, CharNum, CharVals FROM Characters"_s).rows)
        s.characters.insert(Join(r));
    return s;
}

// The rows of `after` not in `before`.
Table Added(const Table &before, const Table &after)
{
    Table out;
    // set_difference needs both ranges sorted alike, which a multiset guarantees. It counts
    // copies: a row held once in `before` and twice in `after` comes out once.
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::inserter(out, out.end()));
    return out;
}

std::string Show(const Table &t)
{
    QStringList l(t.begin(), t.end());
    return l.join(u"\n"_s).toStdString();
}

// Both helpers work on the adventure that is currently open. generate leaves one open for
// roundTrip, and a successful roundTrip leaves the imported one open, so the test closes it before
// the next pass.
class ExtractRoundTrip : public ExtractTest
{
protected:
    void generate(const QString &name);
    // Exports the open adventure, imports the extract, and compares.
    void roundTrip(const QString &name)
    {
        // This has to come before the export and the close below, as the original adventure is not
        // opened again.
        const Snapshot before = Take(true);
        const QString extract = tempPath(u"out/"_s + name + u".orx"_s);
        QDir().mkpath(tempPath(u"out"_s));
        RecordingReporter reporter;
        QString error;
        // A failed ASSERT leaves only roundTrip, not the test that called it, so the caller's
        // CloseDatabase still runs.
        ASSERT_TRUE(formats::ExportOrvExtract(extract, reporter, &error)) << error.toStdString();
        // The text is kept apart because the import uses the same reporter, and the check for lost
        // words must see only what the export named.
        const QString exportReport = reporter.status;
        // The import works through the same adventure connection, so the original is closed first;
        // the second snapshot then reads the imported game.
        core::CloseDatabase();
        const auto result = formats::ImportOrvExtract(extract, tempPath(u"games/"_s + name + u"-back.tqx"_s), reporter);
        ASSERT_TRUE(result.ok()) << result.message.toStdString() << '\n' << reporter.status.toStdString();
        const Snapshot after = Take(false);

        // These five kinds must match exactly. Words, system messages and entries may gain rows,
        // so they are compared with Added in both directions.
        EXPECT_EQ(before.messages, after.messages);
        EXPECT_EQ(before.locations, after.locations);
        EXPECT_EQ(before.objects, after.objects) << Show(before.objects) << "\n--\n" << Show(after.objects);
        EXPECT_EQ(before.pictures, after.pictures) << Show(before.pictures) << "\n--\n" << Show(after.pictures);
        EXPECT_EQ(before.characters, after.characters);
        // No word is lost but those five letters cannot tell from an earlier
        // word (NORTHEAST is NORTH), which the export names as left out.
        for (const QString &lost : Added(after.words, before.words))
            EXPECT_TRUE(exportReport.contains(lost.section(u'|', 0, 0) + u" ("_s)) << lost.toStdString();
        // The import adds the script words and messages and its control entries.
        const Table newWords = Added(before.words, after.words);
        // The bar ends the word in the pattern, so ON does not also let through a longer word such
        // as ONE.
        for (const QString &w : newWords)
            EXPECT_TRUE(QRegularExpression(u"^(TURN|ON|OFF|NORMA|SCRIP|GRAPH)\\|"_s).match(w).hasMatch())
                << w.toStdString();
        // A changed text counts as a lost row too, since number and text are compared together.
        EXPECT_TRUE(Added(after.systemMessages, before.systemMessages).empty());
        // The script texts, the texts of the messages the engine prints (an
        // extract reads back as an Orv game) that the adventure lacks, and
        // those it lacks below the highest: the numbers run without gaps.
        const auto holds = [](const Table &table, int n) {
            // The bar after the number keeps 1 from matching the row of 12.
            return std::any_of(table.begin(), table.end(),
                               [n](const QString &row) { return row.startsWith(QString::number(n) + u'|'); });
        };
        size_t engineTexts = 0;
        QSet<int> printed;
        for (const adventure::EngineSystemMessage &m : adventure::EngineSystemMessages)
            if (m.usedUnder(false)) {
                // The number is noted whether or not the adventure had the message, so the gap
                // count below passes over it. Only a missing one adds to engineTexts.
                printed.insert(m.number);
                engineTexts += !holds(before.systemMessages, m.number);
            }
        // Starting at -1 makes an empty table come out as size 0 in the check below.
        int highest = -1;
        QSet<int> scripts;
        for (const QString &row : after.systemMessages) {
            const int n = row.section(u'|', 0, 0).toInt();
            highest = std::max(highest, n);
            if (row.section(u'|', 1).startsWith(u"Script IS "_s))
                scripts.insert(n);
        }
        // With a highest number of 60 there must be 61 rows, since the numbering starts at 0.
        EXPECT_EQ(after.systemMessages.size(), size_t(highest + 1));
        size_t gaps = 0;
        // A gap is a number that is neither an engine message, nor a script text, nor one the
        // adventure already had, so no added row is counted twice.
        for (int n = 0; n <= highest; ++n)
            gaps += !printed.contains(n) && !scripts.contains(n) && !holds(before.systemMessages, n);
        // The 2 stands for the script texts. If the adventure lacked three engine messages and
        // four other numbers, nine rows must have been added.
        EXPECT_EQ(Added(before.systemMessages, after.systemMessages).size(), engineTexts + 2u + gaps);
        EXPECT_TRUE(Added(after.entries, before.entries).empty())
            << Show(Added(after.entries, before.entries)) << "\n--\n" << Show(after.entries);
        // Any added entry has to be in table 0 and pair TURN or LOAD with one of the two nouns.
        for (const QString &e : Added(before.entries, after.entries))
            EXPECT_TRUE(QRegularExpression(u"^0\\|(TURN|LOAD)\\|(SCRIP|GRAPH)\\|"_s).match(e).hasMatch())
                << e.toStdString();
    }
};

// Whatever the shipped definitions file makes as each type's starting adventure.
// (A Brenn game comes back written as the Orv rules need it to play, which
// the export tests prove by play.)
TEST_F(ExtractRoundTrip, StartingAdventures)
{
    for (const QString &type : {u"ORV"_s, u"Orvix"_s}) {
        SCOPED_TRACE(type.toStdString());
        create(type, type + u".tqx"_s);
        roundTrip(type);
        core::CloseDatabase();
    }
}

// A larger adventure with every kind of row the format carries, written
// at each level the reader takes.
TEST_F(ExtractRoundTrip, GeneratedAdventure)
{
    // By the writer's level test, 2.1.0 is level 2 and the other three are level 3.
    for (const QString &version : {u"2.1.0"_s, u"2.2.0"_s, u"4.0.0"_s, u"5.0.0"_s}) {
        SCOPED_TRACE(version.toStdString());
        generate(u"Big"_s + version + u".tqx"_s);
        // The version has to be stored before roundTrip, which starts with the export.
        exec(u"UPDATE System SET SysExportVersion = ?"_s, {version});
        roundTrip(u"Big"_s + version);
        core::CloseDatabase();
    }
}

void ExtractRoundTrip::generate(const QString &name)
{
    create(u"ORV"_s, name, true);
    // The more than 700 inserts below share one transaction, so they are not committed row by row.
    core::Connection::Transaction transaction(core::AdventureConnection());
    const QStringList directions = {u"N"_s, u"S"_s, u"E"_s, u"W"_s};
    int index = 0;
    // N, S, E and W get the numbers 2 to 5. The rooms below rely on this when they write N as 2
    // and S as 3 in numericexits.
    for (int i = 0; i < 4; ++i)
        exec(u"INSERT INTO Vocabulary (vocindex, vocnum, Word, voctype, voctypen) VALUES (?, ?, ?, 'Noun', 2)"_s,
             {index++, i + 2, directions[i]});
    exec(u"INSERT INTO Vocabulary (vocindex, vocnum, Word, voctype, voctypen) VALUES (?, 255, '_', 'RESERVED', 7)"_s,
         {index++});
    exec(u"INSERT INTO Vocabulary (vocindex, vocnum, Word, voctype, voctypen) VALUES (?, 21, 'GET', 'Verb', 0)"_s,
         {index++});
    exec(u"INSERT INTO Vocabulary (vocindex, vocnum, Word, voctype, voctypen) VALUES (?, 3, 'SHINY', 'Adjective', 3)"_s,
         {index++});
    // With 120 rooms the numbers reach three digits, while the nouns, at 30 to 149, stay clear of
    // the 255 of "_".
    const int rooms = 120;
    for (int i = 0; i < rooms; ++i) {
        // The rooms form a ring, and the remainder keeps each exit in range: room 0 has "N 1 S
        // 119", or "2 1 3 119" in numbers. The 4 matches the four tokens of that list.
        exec(u"INSERT INTO Locations (locnum, locdesc, numexits, exits, numericexits) VALUES (?, ?, 4, ?, ?)"_s,
             {i, u"Room <INK=2>"_s + QString::number(i) + u"<INK=7> &amp; more"_s + QChar(core::StoredNewlineMark)
                     + u"Next <FLASH>line</FLASH>."_s,
              u"N "_s + QString::number((i + 1) % rooms) + u" S "_s + QString::number((i + rooms - 1) % rooms),
              u"2 "_s + QString::number((i + 1) % rooms) + u" 3 "_s + QString::number((i + rooms - 1) % rooms)});
        exec(u"INSERT INTO Messages (msgnum, msgmsg) VALUES (?, ?)"_s, {i, u"Message "_s + QString::number(i)});
        // T0 to T119 have at most four characters, so cutting words to five letters cannot make
        // two of them alike.
        const QString noun = u"T"_s + QString::number(i);
        exec(u"INSERT INTO Vocabulary (vocindex, vocnum, Word, voctype, voctypen) VALUES (?, ?, ?, 'Noun', 2)"_s,
             {index++, 30 + i, noun});
        // Every fifth object is at 254 and the others are in the room of their own number; weights
        // run from 0 to 6 and attributes from 0 to 3.
        exec(u"INSERT INTO Objects (objnum, objdesc, objnoun, objnumnoun, objadject, objnumadject, objloc, "
             u"objlocdesc, objweight, objattrn) VALUES (?, ?, ?, ?, 'SHINY', 3, ?, '', ?, ?)"_s,
             {i, u"Thing "_s + QString::number(i), noun, 30 + i, i % 5 == 0 ? 254 : i, i % 7, i % 4});
        // The remainder spreads the entries evenly over tables 0, 1 and 2.
        exec(u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, CondActs) VALUES (?, ?, 'GET', ?, 21, ?, ?)"_s,
             {i, i % 3, noun, 30 + i,
              u"PRESENT "_s + QString::number(i) + u" NOUN2 "_s + noun + u" PLACE "_s + QString::number(i)
                  + u" CARRIED MESSAGE "_s + QString::number(i) + u" DONE"_s});
        // The string mixes plain numbers, the token 01 and negative values. For i = 0 it even
        // holds "-0", which NumbersAsNumbers turns into 0.
        exec(u"INSERT INTO Pictures (LocNum, LocType, LocInk, LocPaper, DrawString) VALUES (?, 'Picture', ?, ?, ?)"_s,
             {i + 1, i % 8, (i + 3) % 8,
              u"ABSMOVE "_s + QString::number(i) + u" 20 LINE 01 5 -"_s + QString::number(i % 50)
                  + u" FILL 3 4 TEXT 01 1 65 2 3 BLOCK 1 2 3 4 PAPER 3 END"_s});
    }
    transaction.commit();
}

} // namespace
