// Brenn and older extracts, and loading single picture records.

#include "ExtractFixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;

namespace {

// The line of dashes that ends a section in the extracts built below.
const QString Dash(74, u'-');

// Builds the rows of a C array of character patterns, one row of eight bytes per character.
// `count` must be at least 1, because the last row is edited after the loop.
QStringList Glyphs(int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << u" 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,"_s;
    // The last row ends the array, so its comma gives way to the closing brace.
    out.last().chop(1);
    out.last() += u"};"_s;
    return out;
}

// A Brenn extract: numbers in columns 6-8, no weights, two process tables.
QStringList BrennExtract()
{
    // Pads the word to six places and sets the number flush right in the next three, so GET and 20
    // give "GET    20  Noun".
    const auto v = [](const QString &w, int n) { return w.leftJustified(6, u' ') + QString::number(n).rightJustified(3, u' ') + u"  Noun"_s; };
    // The 4 conveyable objects come back as maxobj in the test below, although the extract lists
    // only one object.
    QStringList l{u"Brenn Database : SPY.SNA"_s, u"Extracted by DiRodi for ORVS v2.1"_s, u"General data"_s,
                  u"Locations 2"_s, u"Objects 1"_s, u"Conveyable objects 4"_s, Dash};
    // LOAD is among the words but the script and graphics words are not, so the import has to add
    // those itself.
    l << u"Vocabulary"_s << u"----------"_s << v(u"N"_s, 2) << v(u"S"_s, 3) << v(u"GET"_s, 20) << v(u"LOAD"_s, 21)
      << v(u"CASE"_s, 50) << u"_     255  RESERVED"_s << Dash;
    l << u"MESSAGES"_s << u"Message   0"_s << u"Bye"_s << u""_s << Dash << u"SYSTEM MESSAGES"_s << u"System Message   0"_s << u"Hello"_s << Dash;
    l << u"LOCATIONS"_s << u"Location   0"_s << u"Room"_s << u""_s << u"Location   1"_s << u"Hall"_s << Dash;
    l << u"CONNECTIONS"_s << u"Location   0:  N      1"_s << u""_s << u"Location   1:  S      0"_s << u""_s << Dash;
    l << u"OBJECT NAMES"_s << u"Object   0"_s << u"A case"_s << Dash;
    l << u"OBJECT WORDS"_s << u"Object   0    CASE   50"_s << Dash;
    // NC is the place the import stores as 252.
    l << u"INITIALLY AT"_s << u"Object   0  NC"_s << Dash;
    l << u"RESPONSE TABLE"_s << u"GET   CASE       PRESENT        0"_s << u"                 DONE"_s << u""_s << Dash;
    // The condacts stand on separate lines here and are joined to "AT 1 MESSAGE 0" by the import.
    l << u"PROCESS TABLE"_s << u"-------------"_s << u"_     _          AT             1"_s
      << u"                 MESSAGE        0"_s << u""_s << Dash;
    // The Brenn commands are stored under names of their own: SHADE with "i" becomes KSHADE 01 and
    // FILL becomes KFILL. The numbers keep their zeros.
    l << u"GRAPHICS DATA"_s << u"-------------"_s << u"Location   0 graphics flags: Picture.   Ink=7 Paper=0 Bit6=0"_s
      << u"     SHADE    i  003 -004  170"_s << u"     FILL       003  004"_s << u"     END"_s << Dash;
    // The 21 patterns fill characters 144 to 164 of set 0.
    l << u"Charset 0"_s << u"static char udg_bits[] = {"_s << Glyphs(21);
    return l;
}

// The call is given only the source, the target and a reporter, so the Brenn type must be learned
// from the extract itself. The checks then follow each section of BrennExtract into its table.
TEST_F(ExtractTest, ReadsABrennGame)
{
    RecordingReporter reporter;
    const QString source = writeExtract(u"spy.uno"_s, BrennExtract());
    const auto result = formats::ImportOrvExtract(source, tempPath(u"games/Spy.tqx"_s), reporter);
    ASSERT_TRUE(result.ok()) << result.message.toStdString() << reporter.status.toStdString();
    EXPECT_EQ(core::coreState().AdventureType, u"Brenn"_s);
    EXPECT_EQ(scalar(u"SELECT vocnum FROM Vocabulary WHERE Word = 'CASE'"_s).toInt(), 50);
    EXPECT_EQ(scalar(u"SELECT maxobj FROM Adventure"_s).toInt(), 4);
    // The extract gives no adjective for the object, which is stored as an empty word with number
    // 0.
    EXPECT_EQ(scalar(u"SELECT objadject || '|' || objnumadject || '|' || objloc FROM Objects"_s).toString(),
              u"|0|252"_s);
    EXPECT_EQ(scalar(u"SELECT CondActs FROM ProcessTables WHERE estype = 1"_s).toString(), u"AT 1 MESSAGE 0"_s);
    EXPECT_EQ(scalar(u"SELECT DrawString FROM Pictures WHERE LocNum = 0"_s).toString(),
              u"KSHADE 01 003 -004 170 KFILL 003 004 END"_s);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Characters WHERE CharSet = 0 AND CharNum BETWEEN 144 AND 164 "
                     u"AND CharVals = '1 2 3 4 5 6 7 8'"_s)
                  .toInt(),
              21);
    // The control entries, and the words they need that the extract lacks.
    QStringList control;
    // Entries 0 and 1 are the extract's own, one from each table, so the control entries start at
    // 2.
    for (const auto &r : rows(u"SELECT w1, w2, numcas, CondActs FROM ProcessTables WHERE canum > 1 ORDER BY canum"_s))
        control << r[0].toString() + u' ' + r[1].toString() + u' ' + r[2].toString() + u' ' + r[3].toString();
    // The third field counts the tokens of the condacts: "SCRIPT 0" has 2 and "LET 28 19 PAUSE 255
    // DESC" has 6. The words are cut to four letters, where an Orv game has SCRIP and GRAPH.
    EXPECT_EQ(control, (QStringList{u"SCRI OFF 2 SCRIPT 0"_s, u"SCRI ON 2 SCRIPT 1"_s, u"LOAD SCRI 2 SCRIPT 2"_s,
                                    u"GRAP OFF 6 LET 28 19 PAUSE 255 DESC"_s, u"GRAP ON 6 LET 28 19 PAUSE 1 DESC"_s,
                                    u"GRAP NORM 6 LET 28 19 PAUSE 0 DESC"_s}));
    EXPECT_TRUE(reporter.status.contains(u"SCRIPT (SCRI) and GRAPHICS (GRAP)."_s));
}

// A Brenn game keeps the extract's words: besides them it holds only the
// words its control entries need (on numbers no word of the extract holds)
// and the reserved word _ the writers write for no word, each named, and no
// default word of another type's adventure.
TEST_F(ExtractTest, ABrennGameHoldsOnlyTheExtractsWordsAndThoseNamed)
{
    const QStringList all = BrennExtract();
    QStringList withoutNull = all;
    // No word "_", and no entry that uses it.
    withoutNull.removeOne(u"_     255  RESERVED"_s);
    const qsizetype entry = withoutNull.indexOf(u"_     _          AT             1"_s);
    // removeOne does nothing when the line is not found, so the size shows that the word really
    // went.
    ASSERT_EQ(withoutNull.size(), all.size() - 1);
    // indexOf gives -1 for a missing line, and writing to that index would go out of bounds.
    ASSERT_GT(entry, 0);
    // N and S are both in the vocabulary, so the entry stays valid once "_" is gone.
    withoutNull[entry] = u"N     S          AT             1"_s;
    const QString nullNote = u"The word _ (255), which the extract lacks and the writers write for no word, was "_s
                             u"added as the reserved word every adventure holds.\r\n"_s;
    // The extract holds 20, 21 and 50, so the five words take 22 to 26 in a row. The trailing 2 is
    // the noun type.
    const QStringList controlWords{u"SCRI|22|2"_s, u"ON|23|2"_s, u"OFF|24|2"_s, u"GRAP|25|2"_s, u"NORM|26|2"_s};
    const struct
    {
        const char *name;
        QStringList lines;
        QStringList words; // in the order they are stored
        bool nullAdded;
    } cases[] = {
        {"with _", all, QStringList{u"N|2|2"_s, u"S|3|2"_s, u"GET|20|2"_s, u"LOAD|21|2"_s, u"CASE|50|2"_s, u"_|255|7"_s} + controlWords, false},
        {"without _", withoutNull, QStringList{u"N|2|2"_s, u"S|3|2"_s, u"GET|20|2"_s, u"LOAD|21|2"_s, u"CASE|50|2"_s, u"_|255|7"_s} + controlWords, true},
    };
    // Both cases expect the same vocabulary; they differ only in whether "_" came from the extract
    // or was added and reported.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingReporter reporter;
        const QString source = writeExtract(u"spy.uno"_s, c.lines);
        // The source file is overwritten on each pass, but the game gets a name of its own from
        // the case.
        const auto result = formats::ImportOrvExtract(source, tempPath(u"games/Spy "_s + QString::fromUtf8(c.name) + u".tqx"_s), reporter);
        ASSERT_TRUE(result.ok()) << result.message.toStdString() << reporter.status.toStdString();
        QStringList words;
        for (const auto &r : rows(u"SELECT Word, vocnum, voctypen FROM Vocabulary ORDER BY vocindex"_s))
            words << r[0].toString() + u'|' + r[1].toString() + u'|' + r[2].toString();
        EXPECT_EQ(words, c.words) << reporter.status.toStdString();
        // Compares two truth values, so the note must be absent when the extract already had the
        // word.
        EXPECT_EQ(reporter.status.contains(nullNote), c.nullAdded) << reporter.status.toStdString();
        EXPECT_TRUE(reporter.status.contains(
            u"The word ON, which the extract does not hold, was added as noun 23, a number no word of the extract "_s
            u"holds, for the entries SCRI ON and GRAP ON that control the script and the pictures.\r\n"_s))
            << reporter.status.toStdString();
        // Five is the number of control words, so each one is named once and no other word is
        // reported as added.
        EXPECT_EQ(reporter.status.count(u", which the extract does not hold, was added as noun "_s), 5);
        // The rows above are read from the imported game, so it is closed only at the end of the
        // pass, before the next import.
        core::CloseDatabase();
    }
}

// An extract in the older layout, with several sections empty or spelled differently, must still
// load and get defaults for what it does not say.
TEST_F(ExtractTest, ReadsALevelTwoExtract)
{
    QStringList l{u"ORV Database : OLD.SNA"_s, u"Extracted by DiRodi for ORVS 1.0"_s, u"Objects 9"_s, u"Processes 1"_s, Dash};
    // The number ends in column 10 and the type follows without a space, unlike in the Brenn
    // layout above.
    l << u"Vocabulary"_s << u"GET     20Verb"_s << u"LAMP    21Noun"_s << u"_      255RESERVED"_s
      << u"TURN    22Verb"_s
      << Dash;
    // The messages section is empty, and the system message has the plain heading "Message", so
    // only the section tells the two kinds apart.
    l << u"MESSAGES"_s << Dash << u"SYSTEM MESSAGES"_s << u"Message   3"_s << u"Old style"_s << Dash;
    l << u"LOCATIONS"_s << u"Location   0"_s << u"Room"_s << Dash << u"CONNECTIONS"_s << Dash;
    l << u"OBJECT NAMES"_s << u"Object   0"_s << u"Lamp"_s << Dash;
    // No object words: the next section's header ends this one.
    l << u"OBJECT WORDS"_s << u"INITIALLY AT"_s << u"INITIALY AT"_s << u"Object   0  W"_s << Dash;
    l << u"OBJECT WEIGHT AND TYPE"_s << u"Object   0:  weights  1"_s << Dash << u"RESPONSE TABLE"_s << u"GET   LAMP       DONE"_s << Dash;
    l << u"Charset 0"_s << u"static char shade_bits[] = {"_s << Glyphs(16);
    RecordingReporter reporter;
    const auto result =
        formats::ImportOrvExtract(writeExtract(u"old.uno"_s, l), tempPath(u"games/Old.tqx"_s), reporter);
    ASSERT_TRUE(result.ok()) << result.message.toStdString() << reporter.status.toStdString();
    EXPECT_EQ(scalar(u"SELECT voctypen FROM Vocabulary WHERE Word = 'GET'"_s).toInt(), 0);
    EXPECT_EQ(scalar(u"SELECT smsgmsg FROM SystemMessages WHERE smsgnum = 3"_s).toString(), u"Old style"_s);
    // The joined value reads as noun "_", number 0, place 253 and "Worn.": the first two are what
    // an object without words gets, the others come from the W.
    EXPECT_EQ(scalar(u"SELECT objnoun || objnumnoun || objloc || objlocdesc FROM Objects"_s).toString(),
              u"_0253Worn."_s);
    // TURN was there as a verb: not added again; the script noun always is.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Vocabulary WHERE Word = 'TURN'"_s).toInt(), 1);
    // The lowest noun number from 21 that LAMP does not hold.
    EXPECT_EQ(scalar(u"SELECT vocnum FROM Vocabulary WHERE Word = 'SCRIP'"_s).toInt(), 22);
    // There is a character set but no graphics section, so graphics stay off and the word GRAPH is
    // not added.
    EXPECT_FALSE(core::coreState().UseGraphics);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Vocabulary WHERE Word = 'GRAPH'"_s).toInt(), 0);
}

// Loads picked records from an extract over existing pictures, first with success and then with
// two kinds of failure that must change nothing.
TEST_F(ExtractTest, LoadsChosenPictureRecords)
{
    create(u"ORV"_s, u"Open.tqx"_s);
    // Pictures 20 and 21 have to exist beforehand, as they are the targets the records are loaded
    // into.
    for (int n : {20, 21})
        exec(u"INSERT INTO Pictures (LocNum, LocType, LocInk, LocPaper, DrawString) VALUES (?, 'Picture', 0, 0, 'END')"_s,
             {n});
    QStringList l{u"ORV Database : X"_s, u"Extracted by DiRodi for ORVS v1.1"_s, u"Locations   12"_s, Dash,
                  u"GRAPHICS DATA"_s, u"-------------"_s};
    // Records 0 to 12 are alike except for number, ink and flags, so a value in the result shows
    // which record it came from.
    for (int r = 0; r <= 12; ++r) {
        l << u"Location "_s + QString::number(r).rightJustified(3, u' ')
                 // Only a picture may call a subroutine at a scale above 0.
                 + (r == 3 ? u" graphics flags: Picture.    Ink="_s : u" graphics flags: Subroutine. Ink="_s)
                 + QString::number(r % 8) + u" Paper=7 Bit6=0"_s
          << u"     ABS MOVE    0"_s + QString::number(r).rightJustified(2, u'0') + u"  020"_s;
        if (r == 3)
            l << u"     GOSUB    SC=1  007"_s << u"     GOSUB    SC=1  012"_s;
        // The move after END must not turn up in the loaded drawstring, which shows that reading a
        // record stops at END.
        l << u"     END"_s << u"     ABS MOVE    099  099"_s << u""_s;
    }
    const QString source = writeExtract(u"pics.uno"_s, l);
    RecordingReporter reporter;
    QString error;
    // The two lists are paired by position: record 5 goes to picture 20 and record 3 to picture
    // 21.
    ASSERT_TRUE(formats::LoadOrvExtractGraphics(source, {5, 3}, {20, 21}, reporter, &error)) << error.toStdString();
    // "ABS MOVE" is stored as one word, while the numbers keep their leading zeros.
    EXPECT_EQ(scalar(u"SELECT DrawString FROM Pictures WHERE LocNum = 21"_s).toString(),
              u"ABSMOVE 003 020 GOSUB SC=1 007 GOSUB SC=1 012 END"_s);
    EXPECT_EQ(scalar(u"SELECT LocInk || LocType FROM Pictures WHERE LocNum = 20"_s).toString(), u"5Subroutine"_s);
    // The report follows the order of the records in the file, so 3 comes before 5 although 5 was
    // asked for first. The two subroutines listed are those that record 3 calls.
    EXPECT_TRUE(reporter.status.endsWith(u"UnOrv Graphics Location 3 loaded into graphics location 21\r\n"_s
                                         u"UnOrv Graphics Location 5 loaded into graphics location 20\r\n"_s
                                         u"GOSUBs using the following locations were used in the drawstring(s):\r\n"_s
                                         u"           7\r\n"_s
                                         u"          12\r\n"_s))
        << reporter.status.toStdString();

    // All or none: a record the file lacks, or one with a command the table
    // lacks, leaves every picture as it was and the load failed.
    exec(u"INSERT INTO Pictures (LocNum, LocType, LocInk, LocPaper, DrawString) VALUES (22, 'Picture', 0, 0, 'END')"_s);
    // The three drawstrings are joined into one text, so a single comparison at the end covers
    // them all.
    const QString before = scalar(u"SELECT group_concat(DrawString, '|') FROM Pictures WHERE LocNum IN (20, 21, 22)"_s)
                               .toString();
    QStringList frob = l;
    const qsizetype record2 = frob.indexOf(u"Location   2 graphics flags: Subroutine. Ink=2 Paper=7 Bit6=0"_s);
    ASSERT_GT(record2, 0);
    // The line after the heading is the record's first command, so the record is still found but
    // cannot be read.
    frob[record2 + 1] = u"     FROB        001  002"_s;
    writeExtract(u"pics.uno"_s, frob);
    reporter.status.clear();
    // Records 0 and 1 are good and stand before the bad one, so a loader that wrote as it read
    // would already have changed pictures 20 and 21.
    EXPECT_FALSE(formats::LoadOrvExtractGraphics(source, {0, 1, 2}, {20, 21, 22}, reporter, &error));
    // record2 counts from 0 and the bad line is the one after it, so counted from 1 it is line
    // record2 + 2.
    EXPECT_TRUE(error.startsWith(u"Line "_s + QString::number(record2 + 2) + u": Command FROB not found"_s))
        << error.toStdString();
    EXPECT_TRUE(reporter.status.contains(u"Load Graphic failed: no picture was changed."_s));
    EXPECT_FALSE(reporter.status.contains(u" loaded into "_s)) << reporter.status.toStdString();
    // `l` never got the bad command, so record 2 is good again and only the missing record 9 can
    // make the load fail.
    l.erase(l.begin() + l.indexOf(u"Location   9 graphics flags: Subroutine. Ink=1 Paper=7 Bit6=0"_s), l.end());
    writeExtract(u"pics.uno"_s, l);
    EXPECT_FALSE(formats::LoadOrvExtractGraphics(source, {2, 9}, {20, 21}, reporter, &error));
    EXPECT_EQ(error, u"Cannot find a graphics record 9 in this file."_s);
    // This covers both failed loads, as the drawstrings were noted before the first of them.
    EXPECT_EQ(scalar(u"SELECT group_concat(DrawString, '|') FROM Pictures WHERE LocNum IN (20, 21, 22)"_s).toString(),
              before);
}

} // namespace
