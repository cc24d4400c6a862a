// PC Orv and ACE sources: the reader's sections, linked files and refusals,
// the ACE tags, the writer and round trips.

#include "ExtractFixture.h"

#include "adventure/CondActText.h"
#include "formats/PcSource.h"
#include "formats/UnOrvText.h"

#include <QRegularExpression>

#include <algorithm>
#include <iterator>
#include <set>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;
using formats::SourceKind;

namespace {

const QStringList SmallSource{
    u"; My adventure - comments start with ';'"_s,
    u"/CTL"_s,
    u"_                ; null word character"_s,
    u"/VOC"_s,
    u"N        2  noun"_s,
    u"S        3  NOUN ; south"_s,
    u"GET     20  verb"_s,
    u"LOOK    21  verb"_s,
    u"LAMP    50  Noun"_s,
    u"BRASS   10  adjective"_s,
    u"LANTERNS 51 noun"_s,
    u"LIGHT   52  verb"_s,
    u"ON       2  preposition"_s,
    u"LOAD    22  Verb"_s,
    u"/STX"_s,
    u"/0"_s,
    u"It is too dark to see."_s,
    u"/5"_s,
    u"> "_s,
    u"/6"_s,
    u"1 < 2 and <INK=2>ink<INK=7> > 0"_s,
    u"/MTX"_s,
    u"/0"_s,
    u"Welcome to the"_s,
    u"castle."_s,
    u""_s,
    u"Salt & pepper\tspice ; cut here"_s,
    u"/1"_s,
    u"Second."_s,
    u"/OTX"_s,
    u"/0"_s,
    u"A brass lamp."_s,
    u"/1"_s,
    u"Lanterns."_s,
    u"/LTX"_s,
    u"/0"_s,
    u"A hall."_s,
    u"/1"_s,
    u"A yard."_s,
    u"/CON"_s,
    u"/0"_s,
    u"N 1"_s,
    u"/1"_s,
    u"S   0"_s,
    u"/OBJ"_s,
    u"/0 1 1 Y _ LAMP BRASS"_s,
    u"/1 CARRIED _ Y Y LANTERNS BRASS"_s,
    u"/PRO 0"_s,
    u"GET LAMP PRESENT 0"_s,
    u"                PLACE 0 carried"_s,
    u"                BELL"_s,
    u"LOOK _ PLACE 0 _"_s,
    u"        NOUN2 LAMP"_s,
    u"LOOK LAMP PLACE 0 NOTCR"_s,
    u"/PRO 4"_s,
    u"LOOK _ BELL"_s,
};

class PcSourceTest : public ExtractTest
{
protected:
    static QString writeSource(const QString &name, const QStringList &lines)
    {
        return writeFile(tempPath(u"src/"_s + name), (lines.join(u"\r\n"_s) + u"\r\n"_s).toLatin1());
    }
    formats::ImportResult import(const QString &source, RecordingReporter &r, SourceKind kind = SourceKind::PcOrv,
                                 const QString &name = u"new.tqx"_s)
    {
        return formats::ImportPcSource(source, tempPath(u"games/"_s + name), kind, r);
    }
};

TEST_F(PcSourceTest, ReadsEverySectionOfASmallSource)
{
    RecordingReporter r;
    const auto result = import(writeSource(u"adv.sce"_s, SmallSource), r);
    ASSERT_TRUE(result.ok()) << result.message.toStdString() << r.status.toStdString();
    const QString mark = core::coreState().strCurChr;
    // Words: cut to five letters, reserved words added.
    EXPECT_EQ(scalar(u"SELECT voctypen FROM Vocabulary WHERE Word = 'LANTE'"_s).toInt(), 2);
    EXPECT_EQ(scalar(u"SELECT voctype FROM Vocabulary WHERE Word = 'S'"_s).toString(), u"Noun"_s);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Vocabulary WHERE voctypen = 7 AND ((Word = '*' AND vocnum = 1) OR "
                     u"(Word = '_' AND vocnum = 255))"_s)
                  .toInt(),
              2);
    // Texts: joined by a blank, a blank line as the newline mark, a TAB as
    // the tab tag the engine shows (named), "&" escaped, comments cut and named.
    EXPECT_EQ(scalar(u"SELECT msgmsg FROM Messages WHERE msgnum = 0"_s).toString(),
              u"Welcome to the castle."_s + mark + u"Salt &amp; pepper<tab>spice "_s);
    EXPECT_TRUE(r.status.contains(u"adv.sce line 27: a TAB in the text is stored as the tag <tab>"_s))
        << r.status.toStdString();
    EXPECT_TRUE(r.status.contains(u"adv.sce line 27: \";\" begins a comment in a PC Orv source: the text keeps"_s))
        << r.status.toStdString();
    EXPECT_TRUE(r.status.contains(u"and leaves out \"; cut here\""_s)) << r.status.toStdString();
    // The messages the engine prints that the source lacks get a new ORV
    // adventure's texts; the script texts go above them, where it never looks.
    EXPECT_EQ(scalar(u"SELECT smsgmsg FROM SystemMessages WHERE smsgnum = 7"_s).toString(),
              u"You cannot do that."_s + mark);
    EXPECT_EQ(scalar(u"SELECT smsgmsg FROM SystemMessages WHERE smsgnum = 54"_s).toString(), u"Script IS on."_s);
    EXPECT_EQ(scalar(u"SELECT smsgmsg FROM SystemMessages WHERE smsgnum = 55"_s).toString(), u"Script IS off."_s);
    // A "<" or ">" that opens or closes no tag is stored as its entity: the
    // prompt shows as written and passes the description check.
    EXPECT_EQ(scalar(u"SELECT smsgmsg FROM SystemMessages WHERE smsgnum = 5"_s).toString(), u"&gt; "_s);
    EXPECT_EQ(scalar(u"SELECT smsgmsg FROM SystemMessages WHERE smsgnum = 6"_s).toString(),
              u"1 &lt; 2 and <INK=2>ink<INK=7> &gt; 0"_s);
    // Connections and objects.
    EXPECT_EQ(rows(u"SELECT exits, numericexits, numexits FROM Locations WHERE locnum = 1"_s)[0],
              (std::vector<QVariant>{u"S 0"_s, u"3 0"_s, 2}));
    EXPECT_EQ(rows(u"SELECT objloc, objlocdesc, objweight, objattr, objattrn, objnoun, objnumnoun, objadject, "
                   u"objnumadject, objdesc FROM Objects WHERE objnum = 0"_s)[0],
              (std::vector<QVariant>{252 - 251, u"At 1."_s, 1, u"C"_s, 1, u"LAMP"_s, 50, u"BRASS"_s, 10,
                                     u"A brass lamp."_s}));
    EXPECT_EQ(rows(u"SELECT objloc, objlocdesc, objweight, objattr, objattrn, objnoun, objnumnoun, objadject, "
                   u"objnumadject FROM Objects WHERE objnum = 1"_s)[0],
              (std::vector<QVariant>{254, u"Carried."_s, 0, u"CWR"_s, 3, u"LANTE"_s, 51, u"BRASS"_s, 10}));
    // Processes: BELL, keyword parameters, NOTCR numeric and the last entry.
    const auto entries = rows(u"SELECT estype, w1, w2, numcas, CondActs, numericcondacts FROM ProcessTables ORDER BY canum"_s);
    ASSERT_GE(entries.size(), 4u);
    EXPECT_EQ(entries[0][4].toString(), u"PRESENT 0 PLACE 0 254 BEEP 120 100"_s);
    EXPECT_EQ(entries[0][3].toInt(), 2 + 3 + 3);
    EXPECT_EQ(entries[1][4].toString(), u"PLACE 0 252 NOUN2 LAMP"_s);
    EXPECT_EQ(entries[2][4].toString(), u"PLACE 0 NOTCR"_s);
    EXPECT_FALSE(entries[2][5].toString().contains(u"NOTCR"_s));
    EXPECT_TRUE(entries[2][5].toString().endsWith(u" 0 252"_s)) << entries[2][5].toString().toStdString();
    EXPECT_EQ(entries[3][0].toInt(), 4);
    EXPECT_EQ(entries[3][4].toString(), u"BEEP 120 100"_s);
    EXPECT_EQ(entries[3][3].toInt(), 3);
    EXPECT_TRUE(r.status.contains(u"All BELL Actions have been converted to BEEP 120 100"_s));
    // The script entries and the process descriptions 3 and 4.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM ProcessTables WHERE w2 = 'SCRIP'"_s).toInt(), 3);
    // Their numeric form is whole: OFF, missing from the source, was added
    // as a preposition (ON was there), so PREP keeps its parameter.
    const int off = scalar(u"SELECT vocnum FROM Vocabulary WHERE Word = 'OFF' AND voctypen = 4"_s).toInt();
    EXPECT_GE(off, 21);
    const QString prep = scalar(u"SELECT canum FROM CondActs WHERE CaName = 'PREP'"_s).toString();
    const QString script = scalar(u"SELECT canum FROM CondActs WHERE CaName = 'SCRIPT'"_s).toString();
    EXPECT_EQ(scalar(u"SELECT numericcondacts FROM ProcessTables WHERE CondActs = 'PREP OFF SCRIPT 0'"_s).toString(),
              prep + u" "_s + QString::number(off) + u" "_s + script + u" 0"_s);
    EXPECT_EQ(scalar(u"SELECT numericcondacts FROM ProcessTables WHERE CondActs = 'PREP ON SCRIPT 1'"_s).toString(),
              prep + u" 2 "_s + script + u" 1"_s);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM ProcDesc WHERE PMsgNum IN (3, 4) AND PMsgMsg = ' '"_s).toInt(), 2);
    EXPECT_EQ(scalar(u"SELECT source FROM Adventure"_s).toString(), u"PCOrv"_s);
    EXPECT_TRUE(r.messages.contains(u": adv.sce Loaded"_s));
}

// An entry the game could not hold as written refuses the file at its line:
// a noun that is none, a word parameter of the wrong type (PREP would lose
// its parameter in the numeric form).
TEST_F(PcSourceTest, AnEntryThatCannotBeStoredRefusesTheFile)
{
    const struct
    {
        QString line, said;
    } cases[] = {
        {u"GET GET DONE"_s, u"adv.sce line 57: Word2 (GET) is not a Noun: \"GET GET DONE\""_s},
        {u"LOOK LAMP PREP LAMP"_s, u"adv.sce line 57: word LAMP Type doesn't agree with PREP: \"LOOK LAMP PREP LAMP\""_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        RecordingReporter r;
        const auto result = import(writeSource(u"adv.sce"_s, QStringList(SmallSource) << c.line), r);
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.message.startsWith(c.said)) << result.message.toStdString();
        EXPECT_FALSE(r.status.contains(u"Record Deleted"_s)) << r.status.toStdString();
        EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join(u'\n').toStdString();
    }
}

// A line of a text, an exit or an entry that repeats the one before may be
// meant (two BELLs) or written twice by mistake: it is read as written and
// named in the status, so it never goes in unnamed. Only lines that follow
// each other count; the vocabulary refuses a word written twice.
TEST_F(PcSourceTest, ALineRepeatingTheOneBeforeIsNamed)
{
    const struct
    {
        const char *what;
        QString after;
    } cases[] = {
        {"a condact", u"                BELL"_s},
        {"an exit", u"N 1"_s},
        {"a line of a text", u"castle."_s},
    };
    int made = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = u"repeat%1.tqx"_s.arg(++made);
        QStringList lines = SmallSource;
        const qsizetype at = lines.indexOf(c.after);
        ASSERT_GE(at, 0);
        lines.insert(at + 1, lines.at(at));
        RecordingReporter r;
        ASSERT_TRUE(import(writeSource(u"adv.sce"_s, lines), r, SourceKind::PcOrv, target).ok())
            << r.status.toStdString();
        EXPECT_TRUE(r.status.contains(u"adv.sce line "_s + QString::number(at + 2) + u": the same as line "_s
                                      + QString::number(at + 1) + u"; both are read, as written"_s))
            << r.status.toStdString();
        core::CloseDatabase();
    }
    RecordingReporter whole;
    ASSERT_TRUE(import(writeSource(u"adv.sce"_s, SmallSource), whole, SourceKind::PcOrv, u"whole.tqx"_s).ok());
    EXPECT_FALSE(whole.status.contains(u"the same as line"_s)) << whole.status.toStdString();
}

// The format's comment mark cuts a text line, as the format says; each line
// so cut is named with what was kept and what was left out.
TEST_F(PcSourceTest, ATextLineCutByTheCommentMarkIsNamed)
{
    const struct
    {
        SourceKind kind;
        const char *name;
        QString line, kept, said;
    } cases[] = {
        {SourceKind::PcOrv, "adv.sce", u"A narrow cliff path. The lighthouse stands to the north; a hut lies east."_s,
         u"A narrow cliff path. The lighthouse stands to the north"_s,
         u"\";\" begins a comment in a PC Orv source: the text keeps \"A narrow cliff path. The lighthouse stands to "_s
         u"the north\" and leaves out \"; a hut lies east.\""_s},
        {SourceKind::Ace, "adv.txt", u"The mine office #3, dusty."_s, u"The mine office "_s,
         u"\"#\" begins a comment in an ACE source: the text keeps \"The mine office\" and leaves out \"#3, dusty.\""_s},
    };
    int made = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The source without its other comments (the ACE form without its
        // control section), so that the one line is the only one cut.
        QStringList lines = c.kind == SourceKind::Ace ? SmallSource.mid(3) : SmallSource;
        for (QString &line : lines)
            if (!line.startsWith(u';'))
                line = line.section(u';', 0, 0);
        const qsizetype at = lines.indexOf(u"A yard."_s);
        ASSERT_GE(at, 0);
        lines[at] = c.line;
        RecordingReporter r;
        ASSERT_TRUE(import(writeSource(QString::fromUtf8(c.name), lines), r, c.kind, u"cut%1.tqx"_s.arg(++made)).ok())
            << r.status.toStdString();
        EXPECT_EQ(scalar(u"SELECT locdesc FROM Locations WHERE locnum = 1"_s).toString(), c.kept);
        EXPECT_TRUE(r.status.contains(QString::fromUtf8(c.name) + u" line "_s + QString::number(at + 1) + u": "_s + c.said))
            << r.status.toStdString();
        // Comments elsewhere (a word line, the control line) are no text: not named.
        EXPECT_EQ(r.status.count(u"begins a comment"_s), 1) << r.status.toStdString();
        core::CloseDatabase();
    }
}

TEST_F(PcSourceTest, LinkedFilesOnlyFromTheSourceFolderAndNeverTwice)
{
    QStringList head = SmallSource.mid(0, 14);
    head << u"/LNK part2"_s << u"this line is never read"_s;
    writeSource(u"part2.sce"_s, QStringList{u"; the rest"_s} + SmallSource.mid(14));
    RecordingReporter r;
    ASSERT_TRUE(import(writeSource(u"adv.sce"_s, head), r).ok()) << r.status.toStdString();
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Locations"_s).toInt(), 2);
    core::CloseDatabase();
    QFile::remove(tempPath(u"games/new.tqx"_s));

    // A main file of nothing but the control section and a link.
    writeSource(u"rest.sce"_s, SmallSource.mid(3));
    ASSERT_TRUE(import(writeSource(u"main.sce"_s, {u"/CTL"_s, u"_"_s, u"/LNK rest"_s}), r).ok()) << r.status.toStdString();
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Locations"_s).toInt(), 2);
    core::CloseDatabase();
    QFile::remove(tempPath(u"games/new.tqx"_s));

    writeFile(tempPath(u"secret.sce"_s), "/STX\r\n");
    for (const QString &link : {u"../secret"_s, u"/etc/passwd"_s, u"adv"_s, u"missing"_s}) {
        SCOPED_TRACE(link.toStdString());
        QStringList lines = SmallSource.mid(0, 14);
        lines << u"/LNK "_s + link;
        RecordingReporter rr;
        EXPECT_FALSE(import(writeSource(u"adv.sce"_s, lines), rr).ok());
        EXPECT_TRUE(rr.status.contains(u"ERROR: linked file not"_s)) << rr.status.toStdString();
        EXPECT_TRUE(gamesFolder().isEmpty());
    }
}

TEST_F(PcSourceTest, ScriptEntriesUseAnExistingTurnAndFollowAnEmptyTable)
{
    const QStringList source{u"/CTL"_s, u"_"_s, u"/VOC"_s, u"TURN 30 verb"_s, u"LOAD 22 verb"_s, u"/STX"_s,
                             u"/MTX"_s, u"/OTX"_s, u"/LTX"_s, u"/CON"_s, u"/OBJ"_s, u"/PRO 0"_s};
    RecordingReporter r;
    ASSERT_TRUE(import(writeSource(u"empty.sce"_s, source), r).ok()) << r.status.toStdString();
    // A line of its own, not run into the next status line.
    EXPECT_TRUE(r.status.contains(u"No status records generated from file\r\n"_s)) << r.status.toStdString();
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Vocabulary WHERE Word = 'TURN'"_s).toInt(), 1);
    EXPECT_EQ(rows(u"SELECT canum, w1num, numcas, CondActs FROM ProcessTables ORDER BY canum"_s),
              (std::vector<std::vector<QVariant>>{{1, 30, 4, u"PREP OFF SCRIPT 0"_s},
                                                  {2, 30, 4, u"PREP ON SCRIPT 1"_s},
                                                  {3, 22, 2, u"SCRIPT 2"_s}}));
}

// The refusal is written once, for either kind of source; an ACE read of a
// PC ORV source says how to read it.
TEST_F(PcSourceTest, ASourceWithoutVocIsRefusedOnce)
{
    const struct
    {
        SourceKind kind;
        QStringList lines;
        bool hint;
    } cases[] = {
        {SourceKind::PcOrv, {u"/CTL"_s, u"_"_s, u"/STX"_s, u"/0"_s, u"x"_s}, false},
        {SourceKind::Ace, {u"\x01\x02 junk"_s, u"/STX"_s}, false},
        {SourceKind::Ace, {u"/CTL"_s, u"_"_s, u"/STX"_s}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lines.join(u' ').toStdString());
        RecordingReporter r;
        EXPECT_FALSE(import(writeSource(u"novoc.sce"_s, c.lines), r, c.kind).ok());
        EXPECT_TRUE(r.status.contains(u"ERROR: Invalid file.\r\nCannot find /VOC keyword"_s));
        EXPECT_EQ(r.status.count(u"Import aborted."_s), 1) << r.status.toStdString();
        EXPECT_EQ(r.status.count(u"import it as a PC ORV .sce source file"_s), c.hint ? 1 : 0) << r.status.toStdString();
        EXPECT_TRUE(gamesFolder().isEmpty());
    }
}

TEST_F(PcSourceTest, AceSourcesKeepLongWordsAndConvertTags)
{
    const QStringList ace{u"# an ACE source"_s,
                          u"/VOC"_s,
                          u"LANTERNS 51 noun"_s,
                          u"LANTERN 51 noun"_s,
                          u"/STX"_s,
                          u"/0"_s,
                          u"<color=bright red>Red<b> <color=Yellow> # cut"_s,
                          u"/MTX"_s,
                          u"/OTX"_s,
                          u"/LTX"_s,
                          u"/CON"_s,
                          u"/OBJ"_s,
                          u"/PRO 0"_s};
    RecordingReporter r;
    ASSERT_TRUE(import(writeSource(u"adv.txt"_s, ace), r, SourceKind::Ace).ok()) << r.status.toStdString();
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Vocabulary WHERE Word IN ('LANTERNS', 'LANTERN')"_s).toInt(), 2);
    EXPECT_EQ(scalar(u"SELECT smsgmsg FROM SystemMessages WHERE smsgnum = 0"_s).toString(),
              u"<ink=10>Red<bright> <ink=6> "_s);
    EXPECT_EQ(scalar(u"SELECT adventype FROM Adventure"_s).toString(), u"Orvix"_s);
    EXPECT_EQ(formats::ConvertACEColors(u"Bright White"_s), 15);
    EXPECT_EQ(formats::ConvertACETags(u"a < b"_s), u"a < b"_s);
}

TEST_F(PcSourceTest, ConvertCAsReplacesTheParameterKeywords)
{
    create(u"ORV"_s, u"ca.tqx"_s);
    const std::pair<QString, QString> cases[] = {
        {u"PLACE 3 _"_s, u"PLACE 3 252"_s},     {u"NOUN2 _"_s, u"NOUN2 _"_s},
        {u"PLACE 3 carried"_s, u"PLACE 3 254"_s}, {u"PUTO here"_s, u"PUTO 255"_s},
        {u"PLACE 3 NOTCR"_s, u"PLACE 3 NOTCR"_s}, {u"place 3 _"_s, u"place 3 252"_s},
        {u"PLACE 3 worn DONE"_s, u"PLACE 3 253 DONE"_s},
        {u"prep _ DONE"_s, u"prep _ DONE"_s}, // a word condact in any case keeps "no word"
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(formats::ConvertCAs(in), out) << in.toStdString();
    EXPECT_THROW(formats::ConvertCAs(u"NOSUCH 1"_s), core::OrvixError);
}

TEST_F(PcSourceTest, WriterHeaderColumnsAndTexts)
{
    create(u"ORV"_s, u"w.tqx"_s);
    const QString mark = core::coreState().strCurChr;
    exec(u"UPDATE Messages SET msgmsg = ? WHERE msgnum = 0"_s,
         {u"A &amp; B <FLASH>x</FLASH>"_s + mark + QString(70, u'w').replace(u"wwwww"_s, u"word "_s)});
    exec(u"INSERT INTO Vocabulary (vocindex, vocnum, Word, voctypen, voctype) VALUES (900, 150, 'LONGWORDS', 2, 'Noun')"_s);
    RecordingReporter r;
    const QString file = tempPath(u"w.sce"_s);
    ASSERT_TRUE(formats::ExportPcSource(file, r)) << r.messages.join(u'\n').toStdString();
    EXPECT_TRUE(r.messages.contains(u": PC ORV Export completed"_s));
    const QStringList lines = readLines(file);
    EXPECT_TRUE(lines[0].startsWith(u"; Exported in PC ORV format by Orvix Export Version "_s));
    EXPECT_EQ(lines[4], u"; This file is written in Windows-1252."_s);
    EXPECT_EQ(lines[5], u"/CTL"_s);
    EXPECT_EQ(lines[6], u"_ ; Null word character is an underline"_s);
    EXPECT_TRUE(lines.contains(u"LONGWOR 150   Noun"_s));
    const qsizetype msg = lines.indexOf(u"/MTX"_s);
    ASSERT_GT(msg, 0);
    EXPECT_EQ(lines[msg + 1], u"/0"_s);
    EXPECT_EQ(lines[msg + 2], u"A & B <FLASH>x</FLASH>"_s);
    EXPECT_EQ(lines[msg + 3], QString());
    EXPECT_FALSE(lines[msg + 4].endsWith(u' '));
    const int highest = scalar(u"SELECT max(estype) FROM ProcessTables"_s).toInt();
    for (int h = 0; h <= highest; ++h)
        EXPECT_TRUE(lines.contains(u"/PRO "_s + QString::number(h)));
    EXPECT_FALSE(formats::ExportPcSource(core::databaseState().DatabasePath, r));
}

// What the source cannot carry is named in the status before the file is
// read anywhere: texts cut at ";" and entries whose columns would meet or
// that have no condacts, counted, the first few named.
TEST_F(PcSourceTest, WriterNamesWhatWillNotReadBack)
{
    create(u"ORV"_s, u"losses.tqx"_s);
    for (const QString &table : {u"Messages"_s, u"SystemMessages"_s, u"Objects"_s, u"Locations"_s, u"ProcessTables"_s})
        exec(u"DELETE FROM "_s + table);
    // The source cannot hold the first's ";": it is left out, named; the
    // second's entities are written as plain characters; the third's "<"
    // would open a tag, so it is written as its entity.
    exec(u"INSERT INTO Messages (msgnum, msgmsg) VALUES (700, 'Saved; LOAD brings it back.'), "
         u"(701, '1 &lt; 2 &gt; 0'), (702, 'A &lt;b&gt; tag')"_s);
    exec(u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, numcas, CondActs, numericcondacts) VALUES "
         u"(800, 0, '_', '_', 255, 255, 0, '', ''), (801, 0, '_', '_', 255, 255, 3, 'EQ 123456789 1', '')"_s);
    RecordingReporter r;
    const QString file = tempPath(u"losses.sce"_s);
    ASSERT_TRUE(formats::ExportPcSource(file, r)) << r.messages.join(u'\n').toStdString();
    EXPECT_FALSE(r.status.contains(u"will read back changed"_s)) << r.status.toStdString();
    EXPECT_TRUE(r.status.contains(u"1 text(s) left out, each holding a character a PC ORV source cannot hold "_s
                                  u"(\";\" begins a comment): Message 700 (\";\")\r\n"_s))
        << r.status.toStdString();
    EXPECT_TRUE(readLines(file).contains(u"1 < 2 > 0"_s)) << readLines(file).join(u'\n').toStdString();
    EXPECT_TRUE(readLines(file).contains(u"A &lt;b> tag"_s)) << readLines(file).join(u'\n').toStdString();
    EXPECT_TRUE(r.status.contains(u"2 process entr(ies) cannot be written so that they read back: "_s
                                  u"800 (_ _, no condacts), 801 (_ _, a value too wide)"_s))
        << r.status.toStdString();
    // The wide value is cut so that it does not run into the next column.
    EXPECT_TRUE(readLines(file).contains(u"_       _       EQ        1234567 1"_s)) << readLines(file).join(u'\n').toStdString();
    // The ACE target is the same file; its report names the target chosen
    // and the source it writes, which cannot hold the ";" an ACE source may.
    RecordingReporter ace;
    ASSERT_TRUE(formats::ExportPcSource(tempPath(u"losses.txt"_s), ace, nullptr, formats::SourceKind::Ace));
    EXPECT_TRUE(ace.status.contains(u"1 text(s) left out, each holding a character the ACE target cannot write (it "_s
                                    u"writes a PC ORV source, where \";\" begins a comment): Message 700 (\";\")\r\n"_s))
        << ace.status.toStdString();
    EXPECT_FALSE(ace.status.contains(u"an ACE source cannot hold"_s)) << ace.status.toStdString();
}

// Write, read back, compare: what the format carries comes back equal.
struct Content
{
    std::multiset<QString> words, texts, exits, objects, entries;
    std::set<QString> cut, collide, longEntries;
};

Content Take(bool written)
{
    auto &db = core::AdventureConnection();
    const QString mark = core::coreState().strCurChr;
    Content c;
    // What the source cannot carry: trailing blanks of paragraphs.
    const auto text = [&](QString t) {
        if (!written)
            return t;
        t.replace(u"<tab>"_s, u"\t"_s);
        QStringList paragraphs = t.split(mark);
        for (QString &p : paragraphs)
            p = p.trimmed().replace(QRegularExpression(u" +"_s), u" "_s);
        t = paragraphs.join(mark);
        t.replace(u"\t"_s, u"<tab>"_s);
        return formats::EscapeAmpersands(t);
    };
    const auto readBack = [&](QString t) {
        if (written)
            return t;
        QStringList paragraphs = t.split(mark);
        for (QString &p : paragraphs)
            p = p.trimmed();
        return paragraphs.join(mark);
    };
    // Words are cut to five letters: a word whose first five another word
    // shares is dropped as a duplicate.
    for (const auto &r : db.query(u"SELECT upper(substr(Word, 1, 5)), vocnum, voctypen, (SELECT count(*) FROM Vocabulary w "
                                  u"WHERE w.voctypen < 7 AND upper(substr(w.Word, 1, 5)) = upper(substr(v.Word, 1, 5))) "
                                  u"FROM Vocabulary v WHERE voctypen < 7 AND Word NOT IN ('SCRIP', 'TURN', 'ON', 'OFF')"_s)
                             .rows) {
        if (r[3].toInt() > 1)
            c.collide.insert(r[0].toString());
        else
            c.words.insert(r[0].toString() + u'|' + r[1].toString() + u'|' + r[2].toString());
    }
    for (const auto &r : db.query(u"SELECT 'm' || msgnum, msgmsg FROM Messages UNION ALL SELECT 'l' || locnum, locdesc "
                                  u"FROM Locations UNION ALL SELECT 'o' || objnum, objdesc FROM Objects UNION ALL "
                                  u"SELECT 's' || smsgnum, smsgmsg FROM SystemMessages WHERE smsgmsg NOT LIKE 'Script IS %'"_s)
                             .rows)
        // The source's comment mark: texts that hold it, not as the end of
        // an entity, are left out.
        if (!r[1].toString().remove(QRegularExpression(u"&(amp|lt|gt|sp);"_s)).contains(u';'))
            c.texts.insert(r[0].toString() + u'|' + readBack(text(r[1].toString())));
        else
            c.cut.insert(r[0].toString());
    for (const auto &r : db.query(u"SELECT locnum, exits, numericexits, numexits FROM Locations"_s).rows)
        c.exits.insert(r[0].toString() + u'|' + r[1].toString() + u'|' + r[2].toString() + u'|' + r[3].toString());
    for (const auto &r : db.query(u"SELECT objnum, objloc, objweight, objattrn, objnumnoun, objnumadject FROM Objects"_s).rows)
        c.objects.insert(r[0].toString() + u'|' + r[1].toString() + u'|' + r[2].toString() + u'|' + r[3].toString() + u'|'
                         + r[4].toString() + u'|' + r[5].toString());
    // Entries whose words are cut do not read back.
    for (const auto &r : db.query(u"SELECT estype || '|' || w1num || '|' || w2num FROM ProcessTables WHERE length(w1) > 5 "
                                  u"OR length(w2) > 5"_s)
                             .rows)
        c.longEntries.insert(r[0].toString());
    for (const auto &r : db.query(u"SELECT estype, w1num, w2num, numericcondacts FROM ProcessTables WHERE CondActs <> '' "
                                  u"AND w2 <> 'SCRIP' AND w1num <> 1 AND w2num <> 1"_s)
                             .rows)
        c.entries.insert(r[0].toString() + u'|' + r[1].toString() + u'|' + r[2].toString() + u'|'
                         + r[3].toString().simplified());
    return c;
}

// Names the rows only one side has.
void ExpectSame(const std::multiset<QString> &after, const std::multiset<QString> &before, const char *what)
{
    std::vector<QString> lost, gained;
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(lost));
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(gained));
    QStringList text;
    for (const QString &l : lost)
        text << u"lost: "_s + l;
    for (const QString &g : gained)
        text << u"gained: "_s + g;
    EXPECT_TRUE(text.isEmpty()) << what << "\n" << text.join(u'\n').toStdString();
}

TEST_F(PcSourceTest, StartingAdventuresComeBackEqual)
{
    for (const QString &type : {u"ORV"_s, u"Brenn"_s, u"Orvix"_s}) {
        SCOPED_TRACE(type.toStdString());
        create(type, type + u".tqx"_s);
        DropEntriesTheTargetLacks(u"PCOrv"_s); // the Orvix starter's UNDO and AGAIN
        const Content before = Take(true);
        const QString file = tempPath(u"src/"_s + type + u".sce"_s);
        QDir().mkpath(tempPath(u"src"_s));
        RecordingReporter w;
        ASSERT_TRUE(formats::ExportPcSource(file, w)) << w.messages.join(u'\n').toStdString();
        RecordingReporter r;
        const auto result = import(file, r, SourceKind::PcOrv, type + u"-back.tqx"_s);
        ASSERT_TRUE(result.ok()) << result.message.toStdString();
        // The starter adventures repeat no line: their import names none.
        EXPECT_FALSE(r.status.contains(u"the same as line"_s)) << r.status.toStdString();
        const Content after = Take(false);
        // A Brenn game comes back as the Orv rules need it to play: the words
        // that begin its entries as verbs, the answers of its object actions
        // (system messages 36 to 39), the input mark and the cursor (33, 34) empty.
        const bool brenn = type == u"Brenn"_s;
        const auto silenced = [brenn](const QString &t) {
            return brenn
                   && QStringList{u"s33"_s, u"s34"_s, u"s36"_s, u"s37"_s, u"s38"_s, u"s39"_s}.contains(
                       t.section(u'|', 0, 0));
        };
        // It gains the five-letter forms of its words of four letters that
        // its texts spell out whole, as the status names them.
        QStringList forms;
        static const QRegularExpression formsLine(u"\\(five-letter forms\\): ([^\\r\\n]*)"_s);
        for (const QString &item : formsLine.match(w.status).captured(1).split(u", "_s, Qt::SkipEmptyParts))
            forms << item.section(u" ("_s, 0, 0);
        EXPECT_EQ(!forms.isEmpty(), brenn) << w.status.toStdString();
        std::multiset<QString> words;
        for (QString word : after.words)
            if (!before.collide.count(word.section(u'|', 0, 0)) && !forms.contains(word.section(u'|', 0, 0)))
                words.insert(brenn && word.endsWith(u"|0"_s) ? word.chopped(1) + u'2' : word);
        ExpectSame(words, before.words, "words");
        std::multiset<QString> texts, textsBefore;
        for (const QString &t : after.texts) {
            if (silenced(t))
                EXPECT_EQ(t.section(u'|', 1), QString()) << t.toStdString();
            else if (!before.cut.count(t.section(u'|', 0, 0)))
                texts.insert(t);
        }
        std::copy_if(before.texts.begin(), before.texts.end(), std::inserter(textsBefore, textsBefore.end()),
                     [&](const QString &t) { return !silenced(t); });
        ExpectSame(texts, textsBefore, "texts");
        // Texts holding ";" are named in the status, and read back empty.
        if (!before.cut.empty()) {
            EXPECT_TRUE(w.status.contains(u"left out, each holding a character"_s)) << w.status.toStdString();
        }
        for (const QString &t : after.texts) {
            if (before.cut.count(t.section(u'|', 0, 0))) {
                EXPECT_EQ(t.section(u'|', 1), QString()) << t.toStdString();
            }
        }
        ExpectSame(after.exits, before.exits, "exits");
        ExpectSame(after.objects, before.objects, "objects");
        // A Brenn game's first words are nouns above 19, which a PC source does not take.
        const auto withoutLong = [&](const std::multiset<QString> &entries) {
            std::multiset<QString> kept;
            for (const QString &e : entries)
                if (!before.longEntries.count(e.section(u'|', 0, 2)))
                    kept.insert(e);
            return kept;
        };
        if (type != u"Brenn"_s)
            ExpectSame(withoutLong(after.entries), withoutLong(before.entries), "entries");
        core::CloseDatabase();
    }
}

// A larger adventure: many locations with exits, long texts of several
// paragraphs with "&" and tags, objects everywhere, entries with location words.
TEST_F(PcSourceTest, LargerAdventureComesBackEqual)
{
    create(u"ORV"_s, u"large.tqx"_s);
    const QString mark = core::coreState().strCurChr;
    const auto exit = rows(u"SELECT Word, vocnum FROM Vocabulary WHERE voctypen = 2 AND vocnum < 20 AND length(Word) <= 5 "
                           u"ORDER BY vocnum LIMIT 1"_s)[0];
    const auto verb = rows(u"SELECT Word, vocnum FROM Vocabulary WHERE voctypen = 0 AND length(Word) <= 5 AND Word NOT IN "
                           u"(SELECT Word FROM Vocabulary WHERE voctypen <> 0) ORDER BY vocnum LIMIT 1"_s)[0];
    const int start = scalar(u"SELECT max(locnum) + 1 FROM Locations"_s).toInt();
    for (int i = start; i < start + 150; ++i)
        exec(u"INSERT INTO Locations (locnum, locdesc, locshortdesc, numexits, exits, numericexits, picloc, pickey, "
             u"picgraphic, oldpicloc) VALUES (?, ?, '', 2, ?, ?, '', '', 1, ' ')"_s,
             {i,
              u"Room "_s + QString::number(i) + u" is a long room with a <FLASH>bright</FLASH> carpet & chairs, "_s
                  + u"where the walls are high and the windows look out over the valley below."_s + mark + mark
                  + u"A second paragraph."_s,
              exit[0].toString() + u' ' + QString::number(i - 1), exit[1].toString() + u' ' + QString::number(i - 1)});
    const int obj = scalar(u"SELECT max(objnum) + 1 FROM Objects"_s).toInt();
    const int locs[] = {252, 253, 254, 12};
    for (int i = 0; i < 40; ++i)
        exec(u"INSERT INTO Objects (objnum, objdesc, objnoun, objnumnoun, objadject, objnumadject, objlocdesc, objloc, "
             u"objweight, objattr, objattrn) VALUES (?, ?, '_', 255, '_', 255, '', ?, ?, '', ?)"_s,
             {obj + i, u"Object "_s + QString::number(i), locs[i % 4], i % 7, i % 4});
    int canum = scalar(u"SELECT max(canum) + 1 FROM ProcessTables"_s).toInt();
    const QString texts[] = {u"PLACE 3 NOTCR DONE"_s, u"PLACE 4 CARRIED MESSAGE 2 OK"_s, u"AT 5 PUTO HERE DESC"_s};
    for (int p = 0; p < 6; ++p) {
        const QString condacts = texts[p % 3];
        bool ok = true;
        QString message;
        const QString numeric = adventure::CondActsToNumeric(adventure::LocationWordsToNumbers(condacts), ok, message);
        ASSERT_TRUE(ok) << message.toStdString();
        exec(u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, numcas, CondActs, numericcondacts) "
             u"VALUES (?, ?, ?, '_', ?, 255, 1, ?, ?)"_s,
             {canum++, p, verb[0], verb[1], condacts, numeric});
    }
    const Content before = Take(true);
    const QString file = tempPath(u"large.sce"_s);
    RecordingReporter w;
    ASSERT_TRUE(formats::ExportPcSource(file, w));
    RecordingReporter r;
    ASSERT_TRUE(import(file, r, SourceKind::PcOrv, u"large-back.tqx"_s).ok()) << r.status.toStdString();
    const Content after = Take(false);
    ExpectSame(after.exits, before.exits, "exits");
    ExpectSame(after.objects, before.objects, "objects");
    ExpectSame(after.entries, before.entries, "entries");
    std::multiset<QString> rooms, roomsBefore;
    for (const QString &t : after.texts)
        if (t.startsWith(u'l'))
            rooms.insert(t);
    for (const QString &t : before.texts)
        if (t.startsWith(u'l'))
            roomsBefore.insert(t);
    ExpectSame(rooms, roomsBefore, "locations");
    EXPECT_EQ(scalar(u"SELECT CondActs FROM ProcessTables WHERE estype = 3 AND w2 = '_'"_s).toString(), texts[0]);
}

} // namespace
