// Reading extracts: a hand-made extract section by section, the refusals
// and malformed input.

#include "ExtractFixture.h"

#include "formats/OrvExtractReader.h"



using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;

namespace {

// 74 hyphens, the line that closes each section of the sample before the character sets. It must
// stay a line of its own, since a section without it runs to the end of the file.
const QString Dash(74, u'-');
// The one-character mark that stands for a line break in stored texts. Message 0 of the sample
// writes the break as {13} and is expected back with this mark in its place.
const QString NL = QString(QChar(core::StoredNewlineMark));

// The rows of a C array of glyphs, eight bytes a row, `count` rows of the same `line`. `count`
// must be at least 1, because the last row is changed after the loop.
QStringList Glyphs(int count, const QString &line = u" 0x3C, 0x42, 0x99, 0xA1, 0xA1, 0x99, 0x42, 0x3C,"_s)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << line;
    // The last row gives up its comma for the closing brace, so "0x3C," ends as "0x3C};". A `line`
    // passed in must therefore end in a comma, or a digit is lost.
    out.last().chop(1);
    out.last() += u"};"_s;
    return out;
}

// A vocabulary line at level 3: word, number in columns 7-9, type from 11.
QString V(const QString &word, int number, const QString &type)
{
    // The word is padded to six places and the number set right in four, so GET and 20 give "GET
    // 20 Verb". A word longer than six letters would push the number out of its columns.
    return u"%1%2 %3"_s.arg(word, -6).arg(number, 4).arg(type);
}

} // namespace

QStringList orvix::test::SampleExtract()
{
    // The counts under "General data" agree with the sections that follow. The two processes are
    // the response table, which is process 0, and PROCESS 1.
    QStringList l;
    l << u"DiRodi decompiler"_s << u""_s << u"ORV Database : CASTLE.SNA"_s << u""_s
      << u"Extracted by DiRodi for ORVS v1.1"_s << u""_s << u"General data"_s << u"------------"_s << u""_s
      << u"Locations                            3"_s << u"Objects                              2"_s
      << u"Messages                             2"_s << u"System messages                      1"_s
      << u"Processes                            2"_s << u"Character sets                       1"_s
      << u"Default ink color                    2"_s << u"Default paper color                  7"_s
      << u"Default character set                3"_s << Dash;
    // N and AND share the number 2 and differ only in type, so a number alone does not name a
    // word. "Adjetive" and "Conj." are spelled as the extract spells them, and are expected in the
    // database as Adjective and Conjugation.
    l << u""_s << u"Vocabulary"_s << u"----------"_s << V(u"N"_s, 2, u"Noun"_s) << V(u"S"_s, 4, u"Noun"_s)
      << V(u"_"_s, 255, u"RESERVED"_s) << V(u"GET"_s, 20, u"Verb"_s) << V(u"LOAD"_s, 21, u"Verb"_s) << V(u"LAMP"_s, 12, u"Noun"_s)
      << V(u"BRASS"_s, 15, u"Adjetive"_s) << V(u"AND"_s, 2, u"Conj."_s) << V(u"ON"_s, 9, u"Preposition"_s)
      << V(u"ODD"_s, 30, u"Noun"_s) << V(u"EMPTY"_s, 31, u"Noun"_s) << u""_s
      << Dash;
    // Control codes come in pairs here: {16}{2} becomes <INK=2>, {18}{1} opens <FLASH> and {18}{0}
    // closes it. Message 1 has a heading and no text, which must still give a message.
    l << u""_s << u"MESSAGES"_s << u"--------"_s << u"Message   0"_s
      << u"You see a {16}{2}red{16}{7} door.{13}It is {18}{1}open{18}{0}."_s << u""_s << u"Message   1"_s << u""_s
      << u""_s << Dash;
    l << u""_s << u"SYSTEM MESSAGES"_s << u"---------------"_s << u"System Message   5"_s << u"A & B"_s << u""_s
      << Dash;
    l << u""_s << u"LOCATIONS"_s << u"---------"_s;
    for (int i = 1; i <= 3; ++i)
        l << u"Location   "_s + QString::number(i) << u"Room "_s + QString::number(i) << u""_s;
    l << Dash;
    // The last location runs straight into the dash line.
    l << u""_s << u"CONNECTIONS"_s << u"-----------"_s << u"Location   1:  N      2"_s
      << u"               S      3"_s << u""_s << u"Location   2:  S      1"_s << Dash;
    l << u""_s << u"OBJECT NAMES"_s << u"------------"_s << u"Object   0"_s << u"A lamp"_s << u""_s << u"Object   1"_s
      << u"A thing"_s << u""_s << Dash;
    // Object 1 has the noun _ with no number beside it, and the reader has to supply 255 from the
    // vocabulary. Its adjective still carries its own number.
    l << u""_s << u"OBJECT WORDS"_s << u"------------"_s << u"Object   0    LAMP   12 BRASS  15"_s
      << u"Object   1    _     BRASS  15"_s << Dash;
    // "C" is the carried place, stored as 254, while "2" is a plain location number. "Objeto" is
    // deliberate: the reader has to take this spelling of the heading too.
    l << u""_s << u"INITIALLY AT"_s << u"------------"_s << u"Object   0  C"_s << u"Objeto   1  2"_s << Dash;
    // The letters become the stored attributes: "C W" is expected as CWR with the number 3, and
    // "W" alone as WR with 2.
    l << u""_s << u"OBJECT WEIGHT AND TYPE"_s << u"----------------------"_s << u"Object   0:  weights  2    C W"_s
      << u"Object   1:  weights  1    W"_s << Dash;
    // A line that starts with blanks adds a condact to the entry above it, and an empty line ends
    // the entry. Parameters are given as numbers, so NOUN2 12 has to be looked up as LAMP and PREP
    // 9 as ON, each by its own word type.
    l << u""_s << u"RESPONSE TABLE"_s << u"--------------"_s << u"GET   LAMP       PRESENT        0"_s
      << u"                 NOUN2         12"_s << u"                 GET            0"_s
      << u"                 DONE"_s << u""_s << u"GET   _          PREP           9"_s
      << u"                 EXTERN         1"_s << u"                 PLACE          0 NOTCR"_s << Dash;
    // Two EXTERN condacts in one entry, with the one in the response table, make the three that
    // the import must report. Counting entries instead of condacts would give two.
    l << u""_s << u"PROCESS   1"_s << u"-----------"_s << u"_     _          AT             1"_s
      << u"                 EXTERN         3"_s << u"                 EXTERN         3"_s << u""_s << Dash;
    // Location 1 covers a command of two words, a letter in place of a number and a negative
    // offset. Location 2 has no drawing lines at all, not even END.
    l << u""_s << u"GRAPHICS DATA"_s << u"-------------"_s
      << u"Location   1 graphics flags: Picture.   Ink=7 Paper=0 Bit6=0"_s << u"     ABS MOVE    010  020"_s
      << u"     LINE     i  005 -012"_s << u"     END     "_s << u""_s
      << u"Location   2 graphics flags: Subroutine. Ink=0 Paper=7 Bit6=0"_s << u""_s << Dash;
    // The 19 UDG glyphs are expected as characters 144 to 162 of set 0, which is 19 numbers with
    // both ends counted.
    l << u""_s << u"Charset 0"_s << u"---------"_s << u"UDG data"_s << u"--------"_s
      << u"static char udg_bits[] = {"_s << Glyphs(19);
    // The shade rows mix upper and lower case hex digits and differ from the UDG rows, so a glyph
    // stored under the wrong character shows in the test.
    l << u"static char shade_bits[] = {"_s << Glyphs(16, u" 0xFF, 0x0a, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,"_s);
    l << u"static char font_bits_3[] = {"_s << Glyphs(96);
    // Text after the last array must not upset the import.
    l << u"; trailing notes"_s;
    return l;
}

namespace {

// Imports a list of lines as if it were a file on disk, and keeps the reports and the target path
// for the checks that follow.
class ExtractImport : public ExtractTest
{
protected:
    // Writes the lines to src/castle.uno, over those of an earlier call, and imports them into the
    // games folder. After a success the new database stays open, and the queries of the tests
    // depend on that.
    formats::ImportResult import(const QStringList &lines, const QString &name = u"Castle.tqx"_s)
    {
        const QString source = writeExtract(u"castle.uno"_s, lines);
        target = tempPath(u"games/"_s + name);
        return formats::ImportOrvExtract(source, target, reporter);
    }
    // Shared by all the imports of one test, so its messages and analyses add up. A test that
    // imports in a loop has to clear what it checks.
    RecordingReporter reporter;
    QString target;
};

// One import serves all the checks here. They read the database it left open, roughly in the order
// of the sections in the sample.
TEST_F(ExtractImport, ReadsEverySection)
{
    const auto result = import(SampleExtract());
    ASSERT_TRUE(result.ok()) << result.message.toStdString() << reporter.status.toStdString();
    EXPECT_EQ(core::databaseState().DatabasePath, QFileInfo(target).absoluteFilePath());
    // The folder listing includes hidden files and folders, so this also shows that the work
    // folder of the import is gone.
    EXPECT_EQ(gamesFolder(), QStringList{u"Castle.tqx"_s});

    // Vocabulary: types by name, in file order.
    const auto words = rows(u"SELECT vocindex, Word, vocnum, voctypen, voctype FROM Vocabulary ORDER BY vocindex"_s);
    // At least 11, not exactly, because the import adds control words such as TURN after those of
    // the file. It also guards the indexing in the loop below.
    ASSERT_GE(words.size(), 11u);
    const QStringList expected = {u"0 N 2 2 Noun"_s,        u"1 S 4 2 Noun"_s,          u"2 _ 255 7 RESERVED"_s,
                                  u"3 GET 20 0 Verb"_s,     u"4 LOAD 21 0 Verb"_s,      u"5 LAMP 12 2 Noun"_s,
                                  u"6 BRASS 15 3 Adjective"_s, u"7 AND 2 5 Conjugation"_s, u"8 ON 9 4 Preposition"_s,
                                  u"9 ODD 30 2 Noun"_s,     u"10 EMPTY 31 2 Noun"_s};
    for (int i = 0; i < expected.size(); ++i) {
        QStringList got;
        for (const auto &v : words[i])
            got << v.toString();
        EXPECT_EQ(got.join(u' ').toStdString(), expected[i].toStdString());
    }

    // Texts.
    EXPECT_EQ(scalar(u"SELECT msgmsg FROM Messages WHERE msgnum = 0"_s).toString(),
              u"You see a <INK=2>red<INK=7> door."_s + NL + u"It is <FLASH>open</FLASH>."_s);
    // A null and an empty text both compare equal to QString(), so this shows only that message 1
    // has no text, not how that is stored.
    EXPECT_EQ(scalar(u"SELECT msgmsg FROM Messages WHERE msgnum = 1"_s).toString(), QString());
    EXPECT_EQ(scalar(u"SELECT smsgmsg FROM SystemMessages WHERE smsgnum = 5"_s).toString(), u"A &amp; B"_s);
    // The script texts stand above the messages the engine prints.
    EXPECT_EQ(scalar(u"SELECT smsgmsg FROM SystemMessages WHERE smsgnum = 54"_s).toString(), u"Script IS on."_s);
    EXPECT_EQ(scalar(u"SELECT smsgmsg FROM SystemMessages WHERE smsgnum = 55"_s).toString(), u"Script IS off."_s);

    // Exits, the last location kept although the dash line follows it.
    const auto loc1 = rows(u"SELECT exits, numericexits, numexits FROM Locations WHERE locnum = 1"_s);
    EXPECT_EQ(loc1[0][0].toString(), u"N 2 S 3"_s);
    // The numeric form is pairs of word number and destination: N is word 2 and leads to 2, S is
    // word 4 and leads to 3.
    EXPECT_EQ(loc1[0][1].toString(), u"2 2 4 3"_s);
    // Counts the numbers of the numeric form, not the exits: two exits give 4.
    EXPECT_EQ(loc1[0][2].toInt(), 4);
    EXPECT_EQ(scalar(u"SELECT exits FROM Locations WHERE locnum = 2"_s).toString(), u"S 1"_s);

    // Objects.
    const auto objs = rows(u"SELECT objnoun, objnumnoun, objadject, objnumadject, objloc, objlocdesc, objweight, "
                           u"objattr, objattrn FROM Objects ORDER BY objnum"_s);
    ASSERT_EQ(objs.size(), 2u);
    QStringList o0, o1;
    for (const auto &v : objs[0])
        o0 << v.toString();
    for (const auto &v : objs[1])
        o1 << v.toString();
    EXPECT_EQ(o0.join(u'|'), u"LAMP|12|BRASS|15|254|Carried.|2|CWR|3"_s);
    EXPECT_EQ(o1.join(u'|'), u"_|255|BRASS|15|2|At 2.|1|WR|2"_s);

    // Process entries: word parameters as words, canum running on.
    const auto entries = rows(u"SELECT canum, estype, w1, w2, w1num, w2num, numcas, CondActs, numericcondacts "
                              u"FROM ProcessTables ORDER BY canum"_s);
    ASSERT_GE(entries.size(), 3u);
    EXPECT_EQ(entries[0][2].toString(), u"GET"_s);
    EXPECT_EQ(entries[0][3].toString(), u"LAMP"_s);
    // The length of the entry in condacts and parameters together: PRESENT 0, NOUN2 LAMP and GET 0
    // are two each and DONE is one, which makes 7.
    EXPECT_EQ(entries[0][6].toInt(), 7);
    EXPECT_EQ(entries[0][7].toString(), u"PRESENT 0 NOUN2 LAMP GET 0 DONE"_s);
    EXPECT_EQ(entries[1][7].toString(), u"PREP ON EXTERN 1 PLACE 0 NOTCR"_s);
    // The location word reaches the numeric form as a number.
    EXPECT_TRUE(entries[1][8].toString().endsWith(u" 0 252"_s)) << entries[1][8].toString().toStdString();
    // The response table holds entries 0 and 1, so the first entry of process 1 is number 2: the
    // numbering does not start again with each process.
    EXPECT_EQ(entries[2][0].toInt(), 2);
    EXPECT_EQ(entries[2][1].toInt(), 1);
    EXPECT_EQ(entries[2][7].toString(), u"AT 1 EXTERN 3 EXTERN 3"_s);
    EXPECT_EQ(reporter.messages.filter(u"This adventure has 3 EXTERN commands."_s).size(), 1);

    // Pictures.
    const auto pic = rows(u"SELECT LocType, LocInk, LocPaper, DrawString, RoomPicNum FROM Pictures WHERE LocNum = 1"_s);
    ASSERT_EQ(pic.size(), 1u);
    EXPECT_EQ(pic[0][0].toString(), u"Picture"_s);
    EXPECT_EQ(pic[0][1].toInt(), 7);
    EXPECT_EQ(pic[0][2].toInt(), 0);
    // ABS MOVE is joined into one word and the "i" of LINE becomes 01, while the leading zeros and
    // the minus sign stay as in the file.
    EXPECT_EQ(pic[0][3].toString(), u"ABSMOVE 010 020 LINE 01 005 -012 END"_s);
    EXPECT_EQ(pic[0][4].toInt(), -1);
    // A location without drawing lines still gets the closing END.
    EXPECT_EQ(scalar(u"SELECT DrawString FROM Pictures WHERE LocNum = 2"_s).toString(), u"END"_s);

    // Character sets: 0xFF is 255, 0x0a is 10; set 3 named after the save name.
    EXPECT_EQ(scalar(u"SELECT CharVals FROM Characters WHERE CharSet = 0 AND CharNum = 3"_s).toString(),
              u"255 10 0 0 0 0 0 0"_s);
    // The hex bytes are stored as decimal text: 0x3C is 60, 0x42 is 66, 0x99 is 153 and 0xA1 is
    // 161.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Characters WHERE CharSet = 0 AND CharNum BETWEEN 144 AND 162 "
                     u"AND CharVals = '60 66 153 161 161 153 66 60'"_s).toInt(),
              19);
    const auto set3 = rows(u"SELECT count(*), min(CharSetNum), min(CharSetName), min(CharKey) FROM Characters "
                           u"WHERE CharSet = 3"_s);
    EXPECT_EQ(set3[0][0].toInt(), 96);
    EXPECT_EQ(set3[0][1].toString(), u"SET 0003"_s);
    EXPECT_EQ(set3[0][2].toString(), u"Castle Set 3"_s);
    EXPECT_EQ(set3[0][3].toInt(), 3032);
    // General data and settings.
    const auto adv = rows(u"SELECT textcolor, BackColor, Font, adventype, graphics, charsets, source FROM Adventure"_s);
    // The file gives colours by number, 2 for ink and 7 for paper. The database holds the
    // palette's colour values for them.
    EXPECT_EQ(adv[0][0].toLongLong(), core::SpectrumColor(2));
    EXPECT_EQ(adv[0][1].toLongLong(), core::SpectrumColor(7));
    EXPECT_EQ(adv[0][2].toInt(), 3);
    EXPECT_EQ(adv[0][3].toString(), u"ORV"_s);
    EXPECT_TRUE(adv[0][4].toBool());
    EXPECT_EQ(adv[0][6].toString(), u"UnOrv"_s);

    // Control words and entries of an Orv game with pictures.
    EXPECT_EQ(scalar(u"SELECT voctypen FROM Vocabulary WHERE Word = 'TURN'"_s).toInt(), 0);
    // The sample's own entries are numbers 0 to 2, so those above 2 are the ones the import added.
    const auto control = rows(u"SELECT w1, w2, numcas, CondActs FROM ProcessTables WHERE canum > 2 ORDER BY canum"_s);
    QStringList got;
    for (const auto &r : control)
        got << r[0].toString() + u' ' + r[1].toString() + u' ' + r[2].toString() + u' ' + r[3].toString();
    EXPECT_EQ(got, (QStringList{u"TURN SCRIP 4 PREP OFF SCRIPT 0"_s, u"TURN SCRIP 4 PREP ON SCRIPT 1"_s,
                                u"LOAD SCRIP 2 SCRIPT 2"_s, u"TURN GRAPH 5 PREP ON GRAPHIC 1 DESC"_s,
                                u"TURN GRAPH 5 PREP OFF GRAPHIC 2 OK"_s, u"TURN GRAPH 5 PREP NORMA GRAPHIC 0 OK"_s}))
        << reporter.status.toStdString();
    // The reporter puts the title and ": " before each text, so a message that starts with the
    // colon had an empty title.
    EXPECT_TRUE(reporter.messages.contains(u": castle.uno Loaded"_s));
    // Each condact of the file goes to the flag analysis as written there.
    EXPECT_EQ(reporter.flagLines.mid(0, 3), (QStringList{u"PRESENT 0 "_s, u"NOUN2 12 "_s, u"GET 0 "_s}));
    // The analysis is printed once for the whole import, not once for each process.
    EXPECT_EQ(reporter.analyses, 1);
}

// Only the header lines vary in these cases. Each refusal must come as a single message, and
// before any file appears in the games folder.
TEST_F(ExtractImport, RefusesWithoutMakingADatabase)
{
    QStringList body = SampleExtract();
    struct Case
    {
        QStringList lines;
        QString message;
    };
    // Only the system name changes. The version line still says v1.1, which is enough for Orv but
    // below the 2.0 that a Brenn extract needs.
    QStringList brenn = body;
    brenn[2] = u"Brenn Database : X"_s;
    QStringList oldOrv = body;
    oldOrv[4] = u"Extracted by DiRodi 0.1 Beta"_s;
    QStringList unknown = body;
    unknown[4] = u"Extracted by DiRodi 9.9"_s;
    // The first three cases lack a usable pair of database and version lines, and all end in the
    // same message. In the second, the database line is the last, with no version after it. The
    // other three have both lines, and fail on the version for their system.
    const Case cases[] = {
        {{u"nothing here"_s, u"at all"_s}, u"Error: Not an UnORV file"_s},
        {{u"x"_s, u"ORV Database : LAST"_s}, u"Error: Not an UnORV file"_s},
        {{u"ORV Database"_s + u": no"_s, u"Extracted by DiRodi for ORVS v1.1"_s}, u"Error: Not an UnORV file"_s},
        {brenn, u"Error: This version of DiRodi is < 2.0. It is not compatible\r\nwith Orvix 4.0 and Brenn"_s},
        {oldOrv, u"Error: This version of DiRodi is < 1.0. It is not compatible\r\nwith Orvix 4.0 and Orv"_s},
        {unknown, u"Error: Incorrect version of DiRodi. Let support\r\nknow about 'Extracted by DiRodi 9.9'"_s},
    };
    for (const Case &c : cases) {
        reporter.messages.clear();
        const auto result = import(c.lines);
        EXPECT_EQ(result.status, formats::ImportStatus::Failed);
        ASSERT_EQ(reporter.messages.size(), 1);
        // Compared by its beginning, since only the start of the message is fixed here. "Error" is
        // the title that the reporter put in front.
        EXPECT_TRUE(reporter.messages[0].startsWith(c.message)) << reporter.messages[0].toStdString();
        EXPECT_TRUE(gamesFolder().isEmpty());
    }
}

TEST_F(ExtractImport, MalformedInputFailsNamingTheLineAndLeavesNothing)
{
    // A database the user already has at the target is kept whole.
    const QByteArray keep = "the user's own file";
    writeFile(tempPath(u"games/Castle.tqx"_s), keep);
    // Only the path is set and no database is opened. It shows whether a failed import puts back
    // the path that was there before.
    core::databaseState().DatabasePath = u"/previous/Game.tqx"_s;

    struct Case
    {
        // `find` is a whole line of the sample, `replace` takes its place, and `reason` is a part
        // of the refusal that must come back.
        QString find, replace, reason;
    };
    // Each case spoils one line and leaves the rest whole. The "2O" of GET ends in the letter O,
    // location 9 is past the three that exist, and PRESENT in place of DONE closes its entry with
    // no parameter after it.
    const Case cases[] = {
        {u"Locations                            3"_s, u"Locations                            x"_s, u"not a number"_s},
        {V(u"GET"_s, 20, u"Verb"_s), u"GET    2O Verb"_s, u"not a number"_s},
        {u"Location   2:  S      1"_s, u"Location   2:  Q      1"_s, u"not in the vocabulary"_s},
        {u"Location   2:  S      1"_s, u"Location   9:  S      1"_s, u"has no row"_s},
        {u"Object   1    _     BRASS  15"_s, u"Object   1    _     GOLD   15"_s, u"not in the vocabulary"_s},
        {u"Objeto   1  2"_s, u"Objeto   1  two"_s, u"not a number"_s},
        // A word's number that contradicts the vocabulary.
        {u"Object   0    LAMP   12 BRASS  15"_s, u"Object   0    LAMP   99 BRASS  15"_s,
         u"the noun LAMP is word 12 in the vocabulary, but this line gives it \"99\""_s},
        {u"Object   1    _     BRASS  15"_s, u"Object   1    _     BRASS  16"_s,
         u"the adjective BRASS is word 15 in the vocabulary, but this line gives it \"16\""_s},
        {u"GET   LAMP       PRESENT        0"_s, u"GET   LAMP       FROB           0"_s, u"not known"_s},
        {u"                 NOUN2         12"_s, u"                 NOUN2         77"_s, u"no word numbered 77"_s},
        {u"                 DONE"_s, u"                 PRESENT"_s, u"lacks a parameter"_s},
        {u"Location   1 graphics flags: Picture.   Ink=7 Paper=0 Bit6=0"_s,
         u"Location   1 graphics flags: Picture.   Ink=seven Paper=0 Bit6=0"_s, u"not a number"_s},
    };
    for (const Case &c : cases) {
        QStringList lines = SampleExtract();
        const qsizetype at = lines.indexOf(c.find);
        ASSERT_GE(at, 0) << c.find.toStdString();
        lines[at] = c.replace;
        // The user's file is back at the target after each failure, so the question comes again
        // and each import needs its own answer ready.
        prompts().expectMessage(u"will be deleted"_s, core::PromptAnswer::Yes);
        // Cleared so that the "Deleting bad database" found below belongs to this case and not to
        // the one before.
        reporter.status.clear();
        const auto result = import(lines);
        EXPECT_EQ(result.status, formats::ImportStatus::Failed) << c.replace.toStdString();
        EXPECT_TRUE(result.message.startsWith(u"Line "_s + QString::number(at + 1) + u":"_s))
            << result.message.toStdString();
        EXPECT_TRUE(result.message.contains(c.reason)) << result.message.toStdString();
        EXPECT_TRUE(reporter.status.contains(u"Deleting bad database"_s));
        EXPECT_EQ(gamesFolder(), QStringList{u"Castle.tqx"_s});
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The answer was Yes, yet the old file is unchanged: agreeing to the overwrite must not
        // cost the user the file when the import then fails.
        EXPECT_EQ(file.readAll(), keep);
        EXPECT_EQ(core::databaseState().DatabasePath, u"/previous/Game.tqx"_s);
    }

    // Cut short: the file ends inside a section.
    QStringList lines = SampleExtract();
    // Keeps the heading, its underline and the first condact line of the response table, so the
    // file stops inside an entry with no dash line to close the section.
    lines = lines.mid(0, lines.indexOf(u"RESPONSE TABLE"_s) + 3);
    prompts().expectMessage(u"will be deleted"_s, core::PromptAnswer::Yes);
    const auto result = import(lines);
    EXPECT_EQ(result.status, formats::ImportStatus::Failed);
    EXPECT_TRUE(result.message.contains(u"The file ends"_s)) << result.message.toStdString();

    // A declined overwrite changes nothing.
    prompts().expectMessage(u"will be deleted"_s, core::PromptAnswer::No);
    // Saying No is reported as Declined, apart from Failed, even though the extract itself is
    // good.
    EXPECT_EQ(import(SampleExtract()).status, formats::ImportStatus::Declined);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), keep);
}

TEST_F(ExtractImport, ExtractWithoutPicturesOrCharacterSetsFails)
{
    QStringList lines = SampleExtract();
    // Unlike the cut inside a section, this one falls after the dash line of PROCESS 1. Every
    // section that remains is complete, and only the pictures and character sets are absent.
    lines = lines.mid(0, lines.indexOf(u"GRAPHICS DATA"_s));
    const auto result = import(lines);
    EXPECT_EQ(result.status, formats::ImportStatus::Failed);
    EXPECT_TRUE(reporter.status.contains(u"Character sets and graphics not found. -C -G option not on UnOrv"_s
                                         u"\r\nLoad aborted"_s));
    EXPECT_TRUE(gamesFolder().isEmpty());
}

// A remark of the read names the file and line it is about. An entry whose
// first word is a noun of 20 or more is read, and then refused at that line
// when no sentence can reach it, as Verify would name it.
TEST_F(ExtractImport, WarningsNameTheirLine)
{
    QStringList lines = SampleExtract();
    // The new word has to be in the vocabulary, or the entry would fail as an unknown word
    // instead. Its number 25 is above the limit of 20, unlike LAMP at 12.
    lines.insert(lines.indexOf(V(u"LAMP"_s, 12, u"Noun"_s)) + 1, V(u"ROPE"_s, 25, u"Noun"_s));
    // Looked up after the insertion, which moved all later lines down by one. An index taken
    // earlier would name the wrong line.
    const qsizetype entry = lines.indexOf(u"GET   _          PREP           9"_s);
    ASSERT_GE(entry, 0);
    // Only the first word changes. The condacts of the entry stay valid, so the refusal can only
    // be about the word.
    lines[entry] = u"ROPE  _          PREP           9"_s;
    const auto result = import(lines);
    EXPECT_TRUE(reporter.status.contains(u"castle.uno line "_s + QString::number(entry + 1)
                                         + u": The first word ROPE is a noun numbered 20 or above"_s))
        << reporter.status.toStdString();
    ASSERT_FALSE(result.ok());
    // The refusal gives the line number, the entry with its process, the reason, and then the line
    // as it stands in the file, spacing included.
    EXPECT_EQ(result.message, u"Line "_s + QString::number(entry + 1)
                                  + u": the entry ROPE _ of process 0: No sentence reaches this entry: ROPE is a noun "_s
                                    u"numbered 20 or more; under the Orv rules a sentence's verb is never a noun: "_s
                                    u"\"ROPE  _          PREP           9\""_s);
    EXPECT_TRUE(gamesFolder().isEmpty());
}

} // namespace
