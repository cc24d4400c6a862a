// The extract writer's lines, byte for byte, and its refusals.

#include "ExtractFixture.h"

#include "core/Cp1252.h"
#include "formats/OrvExtractWriter.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;

namespace {

const QString Dash(74, u'-');

class ExtractWriter : public ExtractTest
{
protected:
    // GAME.tqx with a few rows of every kind the writer formats.
    void SetUp() override
    {
        ExtractTest::SetUp();
        database = create(u"ORV"_s, u"GAME.tqx"_s, true);
        exec(u"UPDATE System SET SysExportVersion = '4.0.0'"_s);
        exec(u"UPDATE Adventure SET textcolor = ?, BackColor = ?"_s,
             {qint64(core::SpectrumColor(2)), qint64(core::SpectrumColor(7))});
        const QVariantList words[] = {
            {0, 2, u"N"_s, u"Noun"_s, 2},       {1, 5, u"S"_s, u"Noun"_s, 2},
            {2, 15, u"LAMP"_s, u"Noun"_s, 2},   {3, 21, u"TAKE"_s, u"Verb"_s, 0},
            {4, 30, u"EXAMINE"_s, u"Verb"_s, 0}, {5, 255, u"_"_s, u"RESERVED"_s, 7},
            {6, 9, u"ON"_s, u"Preposition"_s, 4}, {7, 3, u"RED"_s, u"Adjective"_s, 3},
            {8, 31, u"REMOVE"_s, u"Verb"_s, 0}, {9, 120, u"LANTERNS"_s, u"Noun"_s, 2},
            {10, 121, u"LANTERN"_s, u"Noun"_s, 2},
        };
        for (const auto &w : words)
            exec(u"INSERT INTO Vocabulary (vocindex, vocnum, Word, voctype, voctypen) VALUES (?, ?, ?, ?, ?)"_s, w);
        exec(u"INSERT INTO Locations (locnum, locdesc, numexits, exits, numericexits) VALUES "
             u"(1, 'Hall', 4, 'N 2 S 5', '2 2 5 5'), (2, 'Yard', 0, '', ''), (5, 'Cave', 0, '', '')"_s);
        exec(u"INSERT INTO Messages (msgnum, msgmsg) VALUES "
             u"(5, 'The <INK=2>red<INK=7> door is <BRIGHT>open</BRIGHT>')"_s);
        exec(u"INSERT INTO Objects (objnum, objdesc, objnoun, objnumnoun, objadject, objnumadject, objloc, "
             u"objweight, objattrn) VALUES (1, 'A lamp', 'LAMP', 15, '_', 255, 2, 1, 3), "
             u"(3, 'A box', '_', 255, '_', 255, 254, 12, 1), (4, 'Air', 'LANTERNS', 120, '_', 255, 252, 0, 0)"_s);
        exec(u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, CondActs) VALUES "
             u"(0, 0, 'TAKE', 'LAMP', 21, 15, 'PRESENT 5 GET 5 OK'), "
             u"(1, 0, 'TAKE', '_', 21, 255, 'PREP ON ADJECT1 RED PLACE 3 NOTCR DONE'), "
             u"(2, 0, 'EXAMINE', '_', 30, 255, 'SCRIPT 1'), "
             u"(3, 3, '_', '_', 255, 255, 'MESSAGE 1000')"_s);
        exec(u"INSERT INTO Pictures (LocNum, LocType, LocInk, LocPaper, DrawString) VALUES "
             u"(7, 'Picture', 7, 0, 'ABSMOVE 10 150 LINE 10 5 -12 SHADE 01 3 -4 170 INK 2 GOSUB SC=1 12 "
             u"RPLOT 00 1 1 END')"_s);
        for (int c = 32; c <= 127; ++c)
            exec(u"INSERT INTO Characters (CharKey, CharSet, CharNum, CharSetNum, CharSetName, CharVals) "
                 u"VALUES (?, 3, ?, 'SET 0003', 'Game Set 3', '60 66 153 161 161 153 66 60')"_s,
                 {3000 + c, c});
        extract = tempPath(u"out/GAME.orx"_s);
        QDir().mkpath(tempPath(u"out"_s));
    }

    // The rows the entries name that the layout's few rows leave out
    // (objects 0, 2 and 5, the messages up to the 255 an ORV adventure
    // holds), so that the game read back is one Verify passes and its
    // import takes; the entry's message is the last of them.
    static void fillTheGaps()
    {
        core::Connection::Transaction transaction(core::AdventureConnection());
        for (const int o : {0, 2, 5})
            exec(u"INSERT INTO Objects (objnum, objdesc, objnoun, objnumnoun, objadject, objnumadject, objloc, "
                 u"objweight, objattrn) VALUES (?, 'Dust', '_', 255, '_', 255, 252, 0, 0)"_s,
                 {o});
        // LANTERN and LANTERNS, the same in the five letters an ORV player
        // types, no reader takes: the player could not type them apart.
        exec(u"DELETE FROM Vocabulary WHERE Word = 'LANTERN'"_s);
        exec(u"UPDATE ProcessTables SET CondActs = 'MESSAGE 255' WHERE estype = 3"_s);
        exec(u"WITH RECURSIVE n(v) AS (SELECT 0 UNION ALL SELECT v + 1 FROM n WHERE v < 255) "
             u"INSERT INTO Messages (msgnum, msgmsg) SELECT v, 'Far.' FROM n "
             u"WHERE v NOT IN (SELECT msgnum FROM Messages)"_s);
        transaction.commit();
    }

    QStringList exportLines()
    {
        QString error;
        EXPECT_TRUE(formats::ExportOrvExtract(extract, reporter, &error)) << error.toStdString();
        return readLines(extract);
    }

    QString database, extract;
    RecordingReporter reporter;
};

TEST_F(ExtractWriter, WritesTheLayoutByteForByte)
{
    const QStringList lines = exportLines();
    ASSERT_GT(lines.size(), 10);
    // The header promises the end mark; two separators and the mark end the file.
    EXPECT_EQ(lines.mid(0, 5), (QStringList{QString(), u"ORV Database : GAME.tqx"_s, QString(),
                                            u"Extracted in Dirodi format by Orvix Extract Version 4.0.0"_s,
                                            u"; This file ends with \"; /END\"."_s}));
    EXPECT_EQ(lines.mid(lines.size() - 7),
              (QStringList{QString(), Dash, QString(), QString(), Dash, QString(), u"; /END"_s}));
    const QString blank17(17, u' ');
    const QStringList expected = {
        u"Locations                            3"_s,
        u"Objects                              3"_s,
        u"Processes                            4"_s,
        u"Default ink color                    2"_s,
        u"Default paper color                  7"_s,
        u"Database compressed                    "_s,
        u"Snapshot type                     Orvix"_s,
        u"LAMP    15 Noun"_s,
        u"        30 Verb"_s,
        // A six-letter word keeps its line; from seven letters it stands alone.
        u"REMOVE  31 Verb"_s,
        u"LANTERNS"_s,
        u"       120 Noun"_s,
        u"Message   5"_s,
        u"The {16}{2}red{16}{7} door is {19}{1}open{19}{0}"_s,
        u"Location   1:  N      2"_s,
        u"               S      5"_s,
        u"Object   1    LAMP   15 _    "_s,
        // The noun is cut to its six columns, and a blank kept before a
        // three-digit number.
        u"Object   4    LANTE 120 _    "_s,
        u"Objeto   1  2"_s,
        u"Objeto   3  C"_s,
        u"Object   4  NC"_s,
        u"Object   1:  weights  1    C W"_s,
        u"Object   3:  weights 12    C"_s,
        u"TAKE  LAMP       PRESENT        5    "_s,
        blank17 + u"GET            5    "_s,
        blank17 + u"OK                  "_s,
        // Word parameters as word numbers, location words as numbers.
        u"TAKE  _          PREP           9    "_s,
        blank17 + u"ADJECT1        3    "_s,
        blank17 + u"PLACE          3 252"_s,
        // A number wider than the column is written whole.
        u"_     _          MESSAGE       1000    "_s,
        u"PROCESS   3"_s,
        u"Location   7 graphics flags: Picture.    Ink=7 Paper=0 Bit6=0"_s,
        u"     ABS MOVE    010  150"_s,
        u"     LINE    o   005 -012"_s,
        u"     SHADE    i  003 -004  170"_s,
        u"     INK         002"_s,
        u"     GOSUB    SC=1  012"_s,
        u"     RPLOT       001  001"_s,
        u"     END     "_s,
        u"static char udg_bits[] = {"_s,
        u"CharSet 3 "_s,
        u"static char font_bits_3[] = {"_s,
        u" 0x3C, 0x42, 0x99, 0xA1, 0xA1, 0x99, 0x42, 0x3C,"_s,
        u" 0x3C, 0x42, 0x99, 0xA1, 0xA1, 0x99, 0x42, 0x3C};"_s,
        u"; FLAG DESCRIPTIONS"_s,
        u"; PROCESS TABLE DESCRIPTIONS"_s,
    };
    for (const QString &line : expected)
        EXPECT_TRUE(lines.contains(line)) << '[' << line.toStdString() << ']';
    // Entries the extract's systems cannot run are left out.
    EXPECT_TRUE(lines.filter(QRegularExpression(u"^EXAMINE _"_s)).isEmpty());
    EXPECT_EQ(lines.at(lines.indexOf(u"CharSet 3 "_s) + 1), QString(10, u'-'));
    // The long word stands alone before its number.
    EXPECT_EQ(lines.at(lines.indexOf(u"        30 Verb"_s) - 1), u"EXAMINE"_s);
    // Empty processes 1 and 2 still get their sections.
    EXPECT_TRUE(lines.contains(u"PROCESS   1"_s));
    EXPECT_TRUE(lines.contains(u"PROCESS   2"_s));
    EXPECT_TRUE(reporter.messages.contains(u": UnOrv Export completed"_s));
}

TEST_F(ExtractWriter, LevelsFollowTheExportVersion)
{
    exec(u"UPDATE System SET SysExportVersion = '2.1.0'"_s);
    QStringList lines = exportLines();
    EXPECT_TRUE(lines.contains(u"Message   5"_s));
    EXPECT_TRUE(lines.contains(u"INITIALY AT"_s));
    EXPECT_TRUE(lines.contains(u"LAMP    15Noun"_s));
    EXPECT_FALSE(lines.filter(u"Objects "_s).size() > 0);
    EXPECT_FALSE(lines.filter(u"Character sets"_s).size() > 0);

    exec(u"UPDATE System SET SysExportVersion = '5.0.0'"_s);
    lines = exportLines();
    EXPECT_EQ(lines.at(3), u"Extracted in Dirodi format by Orvix Extract Version 5.0.0"_s);
    EXPECT_TRUE(lines.contains(u"INITIALLY AT"_s));

    // An unknown version is written in the current layout, so it reads back.
    exec(u"UPDATE System SET SysExportVersion = '9.9.9'"_s);
    lines = exportLines();
    EXPECT_EQ(lines.at(3), u"Extracted in Dirodi format by Orvix Extract Version 4.0.0"_s);
    EXPECT_TRUE(reporter.status.contains(u"9.9.9"_s));
}

TEST_F(ExtractWriter, RefusesTheOpenDatabaseAndKeepsAnEarlierFileOnFailure)
{
    QString error;
    EXPECT_FALSE(formats::ExportOrvExtract(database, reporter, &error));
    EXPECT_TRUE(error.contains(u"open adventure database"_s));
    EXPECT_TRUE(QFile::exists(database));

    // A file that cannot be made: a box titled "Error", no completion message.
    EXPECT_FALSE(formats::ExportOrvExtract(tempPath(u"missing/folder/GAME.orx"_s), reporter, &error));
    EXPECT_TRUE(reporter.messages.last().startsWith(u"Error: Cannot write "_s)) << reporter.messages.last().toStdString();

    // The failure comes after the messages, which fill blocks of the file
    // before it: what was written goes, and the earlier file stays.
    writeFile(extract, "earlier extract");
    for (int m = 100; m < 2100; ++m)
        exec(u"INSERT INTO Messages (msgnum, msgmsg) VALUES (?, ?)"_s,
             {m, u"Message number %1 of a long run of them, to fill many blocks."_s.arg(m)});
    const QStringList before = QDir(QFileInfo(extract).path()).entryList(QDir::Files | QDir::Hidden);
    exec(u"UPDATE Locations SET exits = 'N 2 S' WHERE locnum = 1"_s);
    EXPECT_FALSE(formats::ExportOrvExtract(extract, reporter, &error));
    EXPECT_TRUE(error.contains(u"pairs"_s)) << error.toStdString();
    QFile file(extract);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("earlier extract"));
    EXPECT_EQ(QDir(QFileInfo(extract).path()).entryList(QDir::Files | QDir::Hidden), before);
    EXPECT_FALSE(reporter.messages.contains(u": UnOrv Export completed"_s));
}

// A file far longer than the blocks it goes out in: every line ends in
// CR LF, the bytes are the lines in the code page, and a character it lacks,
// late in the file, becomes '?' with a note.
TEST_F(ExtractWriter, WritesLongFilesWholeWithEveryLineEnd)
{
    for (int m = 100; m < 2100; ++m)
        exec(u"INSERT INTO Messages (msgnum, msgmsg) VALUES (?, ?)"_s,
             {m, u"Message number %1 of a long run of them, to fill many blocks."_s.arg(m)});
    exec(u"UPDATE Flags SET flgmod = 1, flgdesc = 'Set when the \u03A9 door opens' WHERE flgnum = 9"_s);
    QString error;
    ASSERT_TRUE(formats::ExportOrvExtract(extract, reporter, &error)) << error.toStdString();
    QFile file(extract);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_GT(bytes.size(), 2 * 64 * 1024);
    const QStringList lines = formats::OrvExtractWriter().extractLines(u"GAME.tqx"_s, reporter);
    EXPECT_EQ(bytes, core::toCp1252(lines.join(u"\r\n"_s) + u"\r\n"_s));
    EXPECT_EQ(bytes.count("\r\n"), lines.size());
    EXPECT_TRUE(bytes.contains("; Set when the ? door opens\r\n"));
    EXPECT_GT(bytes.indexOf("? door"), 2 * 64 * 1024);
    EXPECT_TRUE(reporter.status.contains(u"became '?'"_s));
}

TEST_F(ExtractWriter, ReadsBackWhatItWrote)
{
    fillTheGaps();
    exportLines();
    core::CloseDatabase();
    const QString copy = tempPath(u"games/Copy.tqx"_s);
    const auto result = formats::ImportOrvExtract(extract, copy, reporter);
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    // The verb is still a verb, the long word whole.
    EXPECT_EQ(scalar(u"SELECT voctypen FROM Vocabulary WHERE Word = 'TAKE'"_s).toInt(), 0);
    EXPECT_EQ(scalar(u"SELECT vocnum FROM Vocabulary WHERE Word = 'EXAMINE'"_s).toInt(), 30);
    EXPECT_EQ(scalar(u"SELECT vocnum FROM Vocabulary WHERE Word = 'REMOVE'"_s).toInt(), 31);
    // The noun cut in its column is found again by its number.
    EXPECT_EQ(rows(u"SELECT objnoun, objnumnoun FROM Objects WHERE objnum = 4"_s)[0],
              (std::vector<QVariant>{u"LANTERNS"_s, 120}));
    EXPECT_EQ(scalar(u"SELECT CondActs FROM ProcessTables WHERE w1 = 'TAKE' AND w2 = '_'"_s).toString(),
              u"PREP ON ADJECT1 RED PLACE 3 252 DONE"_s);
    EXPECT_EQ(scalar(u"SELECT CondActs FROM ProcessTables WHERE estype = 3"_s).toString(), u"MESSAGE 255"_s);
    EXPECT_EQ(scalar(u"SELECT msgmsg FROM Messages WHERE msgnum = 5"_s).toString(),
              u"The <INK=2>red<INK=7> door is <BRIGHT>open</BRIGHT>"_s);
    EXPECT_EQ(scalar(u"SELECT textcolor FROM Adventure"_s).toLongLong(), core::SpectrumColor(2));
    EXPECT_EQ(scalar(u"SELECT DrawString FROM Pictures WHERE LocNum = 7"_s).toString(),
              u"ABSMOVE 010 150 LINE 10 005 -012 SHADE 01 003 -004 170 INK 002 GOSUB SC=1 012 "
              u"RPLOT 00 001 001 END"_s);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Characters WHERE CharSet = 3"_s).toInt(), 96);
    // Processes above 2 get a description of one blank.
    EXPECT_EQ(scalar(u"SELECT PMsgMsg FROM ProcDesc WHERE PMsgNum = 3"_s).toString(), u" "_s);
}

// Numbers of four digits and more stand after a blank, where the reader
// finds them; a count wider than its column is written whole. An ORV
// adventure holds messages to 255 only: the reader refuses the highest past
// them at its own line, as Verify would name it.
TEST_F(ExtractWriter, WritesNumbersItsReaderReads)
{
    {
        core::Connection::Transaction transaction(core::AdventureConnection());
        for (int n = 10; n < 10010; ++n)
            exec(u"INSERT INTO Messages (msgnum, msgmsg) VALUES (?, 'Far.')"_s, {n});
        transaction.commit();
    }
    fillTheGaps();
    const QString total = scalar(u"SELECT count(*) FROM Messages"_s).toString();
    const int high = scalar(u"SELECT count(*) FROM Messages WHERE msgnum >= 1000"_s).toInt();
    const QStringList lines = exportLines();
    EXPECT_TRUE(lines.contains(u"Message 1000"_s));
    EXPECT_TRUE(lines.contains(u"Message 10009"_s));
    const QStringList count = lines.filter(QRegularExpression(u"^Messages "_s));
    ASSERT_EQ(count.size(), 1);
    EXPECT_TRUE(count.first().endsWith(u' ' + total) && !count.first().contains(u'*')) << count.first().toStdString();
    EXPECT_GT(high, 0);
    core::CloseDatabase();
    const auto result = formats::ImportOrvExtract(extract, tempPath(u"games/Many.tqx"_s), reporter);
    ASSERT_FALSE(result.ok());
    const QString line = QString::number(lines.indexOf(u"Message 10009"_s) + 1);
    EXPECT_TRUE(result.message.startsWith(u"Line "_s + line + u": message 10009 is past 255, the highest an ORV "
                                          u"adventure holds"_s))
        << line.toStdString() << ": " << result.message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(tempPath(u"games/Many.tqx"_s)));
}

// A word parameter is written as the number of the same word (the type's
// five letters, case aside) of the word type the condact takes: the word
// itself before the others, else the lowest number. One export looks up
// every entry's words; a vocabulary changed since is seen by the next.
TEST_F(ExtractWriter, WritesEachWordParameterAsItsWordsNumber)
{
    exec(u"INSERT INTO Vocabulary (vocindex, vocnum, Word, voctype, voctypen) VALUES "
         u"(11, 40, 'LANTERNA', 'Noun', 2), (12, 8, 'LANTE', 'Adjective', 3)"_s);
    const struct
    {
        const char16_t *condacts;
        const char16_t *number; // null: refused as not in the vocabulary
    } cases[] = {
        {u"NOUN2 LANTERN", u"121"},  // itself, though 120 and 40 are the same in five letters
        {u"NOUN2 lanterns", u"120"}, // itself in any case
        {u"NOUN2 LANTERNX", u"40"},  // the same word only: the lowest number
        {u"NOUN2 LANTE", u"40"},
        {u"ADJECT1 LANTERN", u"8"},  // the adjective, not the nouns
        {u"ADJECT2 red", u"3"},
        {u"PREP ON", u"9"},
        {u"NOUN2 _", u"255"},
        {u"NOUN2 17", u"17"},        // a number stays as written
        {u"NOUN2 RED", nullptr},     // an adjective is no noun
        {u"ADVERB ON", nullptr},
        {u"NOUN2 LANT", nullptr},    // fewer letters are another word
    };
    for (const auto &c : cases) {
        const QString condacts = QString::fromUtf16(c.condacts);
        SCOPED_TRACE(condacts.toStdString());
        exec(u"UPDATE ProcessTables SET CondActs = ? WHERE canum = 1"_s, {condacts + u" DONE"_s});
        QString error;
        const bool written = formats::ExportOrvExtract(extract, reporter, &error);
        if (!c.number) {
            EXPECT_FALSE(written);
            EXPECT_TRUE(error.contains(u"is not in the vocabulary"_s)) << error.toStdString();
            continue;
        }
        ASSERT_TRUE(written) << error.toStdString();
        const QString name = condacts.section(u' ', 0, 0);
        const QStringList line = readLines(extract).filter(QRegularExpression(u"^TAKE  _ +"_s + name + u" "_s));
        ASSERT_EQ(line.size(), 1);
        EXPECT_EQ(line.first().mid(30).trimmed(), QString::fromUtf16(c.number));
    }
}

} // namespace
