// One table over the readers: each row a fault an author makes, written as
// an author writes it (TABs, CRLF line ends, lower case), and what the
// reader must do with it: refuse the file at the row's own line, quoting
// that line as written, or store it exactly (checked in the database and by
// play). A reader that drops or changes a row and says "Loaded" fails here.
//
// A reader joins the table with a Reader (its base file, which must import
// and play) and rows of its own.

#include "ExtractFixture.h"

#include "support/PlayHarness.h"

#include "formats/ExportReadBack.h"
#include "formats/OrvExtract.h"
#include "formats/PcSource.h"
#include "formats/ProgramExport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;

namespace {

struct Reader
{
    const char *name;
    QString file;          // the source's file name
    QString adventureType; // of the adventure it reads
    std::function<formats::ImportResult(const QString &source, const QString &game, RecordingReporter &)> import;
    QStringList base; // a small game with none of the faults, as an author writes it
};

// A lighthouse with a lens worth ten points: TABs between the fields, lower
// case, an entry straight after another, and the end mark.
const QStringList PcOrvBase{
    u"; The lighthouse: a PC ORV source"_s,
    u"; This file ends with \"; /END\"."_s,
    u"/CTL"_s,
    u"_"_s,
    u"/VOC"_s,
    u"north\t2\tnoun"_s,
    u"south\t3\tnoun"_s,
    u"key\t50\tnoun"_s,
    u"lens\t51\tnoun"_s,
    u"get\t20\tverb"_s,
    u"jump\t22\tverb"_s,
    u"look\t25\tverb"_s,
    u"score\t29\tverb"_s,
    u"/STX"_s,
    u"/MTX"_s,
    u"/0"_s,
    u"Welcome to the lighthouse."_s,
    u"/1"_s,
    u"You jump on the spot."_s,
    u"/2"_s,
    u"The lens glints."_s,
    u"/OTX"_s,
    u"/0"_s,
    u"a small key"_s,
    u"/1"_s,
    u"a glass lens"_s,
    u"/LTX"_s,
    u"/0"_s,
    u"You are at the foot of the lighthouse."_s,
    u"/1"_s,
    u"You are in the lamp room."_s,
    u"/CON"_s,
    u"/0"_s,
    u"north\t1"_s,
    u"/1"_s,
    u"south\t0"_s,
    u"/OBJ"_s,
    u"/0\t0\t1\t_\t_\tkey\t_"_s,
    u"/1\t1\t1\t_\t_\tlens\t_"_s,
    u"/PRO 0"_s,
    u"look\t_\tdesc"_s,
    u"jump\t_\tmessage\t1"_s,
    u"\t\tdone"_s,
    u"get\tlens\tpresent\t1"_s,
    u"\t\tzero\t11"_s,
    u"\t\tplus\t30\t10"_s,
    u"\t\tset\t11"_s,
    u"\t\tget\t1"_s,
    u"\t\tok"_s,
    u"get\t_\tautog"_s,
    u"\t\tdone"_s,
    u"score\t_\tscore"_s,
    u"\t\tdone"_s,
    u"/PRO 1"_s,
    u"_\t_\tlistobj"_s,
    u"/PRO 2"_s,
    u"_\t_\tzero\t12"_s,
    u"\t\tmessage\t0"_s,
    u"\t\tset\t12"_s,
    u"; /END"_s,
};

// The same game as an ACE source: "#" comments, no /CTL, whole words, a
// colour tag.
QStringList AceBase()
{
    QStringList lines = PcOrvBase;
    lines.removeAt(3); // the null word
    lines.removeAt(2); // /CTL
    lines.replaceInStrings(u"; "_s, u"# "_s);
    lines[0] = u"# The lighthouse: an ACE source"_s;
    lines[1] = u"# This file ends with \"# /END\"."_s;
    lines.replaceInStrings(u"The lens glints."_s, u"The lens glints <color=yellow>gold<color=white>."_s);
    lines.replaceInStrings(u"jump\t22\tverb"_s, u"jump\t22\tverb"_s + u"\r\n"_s + u"lighthouse\t52\tnoun"_s);
    return lines.join(u"\r\n"_s).split(u"\r\n"_s);
}

const Reader &PcOrv()
{
    static const Reader r{"PC Orv", u"lighthouse.sce"_s, u"ORV"_s,
                          [](const QString &source, const QString &game, RecordingReporter &reporter) {
                              return formats::ImportPcSource(source, game, formats::SourceKind::PcOrv, reporter);
                          },
                          PcOrvBase};
    return r;
}

const Reader &Ace()
{
    static const Reader r{"ACE", u"lighthouse.txt"_s, u"Orvix"_s,
                          [](const QString &source, const QString &game, RecordingReporter &reporter) {
                              return formats::ImportPcSource(source, game, formats::SourceKind::Ace, reporter);
                          },
                          AceBase()};
    return r;
}

// What a stored row is checked by, on the imported game: its database (open)
// and then its play.
struct Stored
{
    QString sql; // gives `value`
    QString value;
    QStringList play;   // typed in turn
    QString answer;     // the last command's answer holds it
    QString scriptFile; // the transcript file TURN SCRIPT ON asks for, under the test folder
};

struct Row
{
    const Reader &reader;
    const char *what;
    QString from; // a line of the base
    QString to;   // the author's line(s) in its place, CRLF between lines
    // Refused: the line the refusal names (the first line of `to` unless
    // given), quoted as written, and what the refusal says of it.
    QString said;
    QString at;
    // Stored: what must hold (a refused row leaves it empty).
    std::optional<Stored> stored;
};

QStringList Rows(const Row &row)
{
    QStringList lines = row.reader.base;
    if (row.from.isEmpty())
        return lines;
    const qsizetype at = lines.indexOf(row.from);
    EXPECT_GE(at, 0) << row.from.toStdString();
    if (at < 0)
        return lines;
    lines.removeAt(at);
    const QStringList added = row.to.isEmpty() ? QStringList() : row.to.split(u"\r\n"_s);
    for (qsizetype k = added.size() - 1; k >= 0; --k)
        lines.insert(at, added.at(k));
    return lines;
}

// A row refused at its line.
Row Refused(const Reader &reader, const char *what, const QString &from, const QString &to, const QString &said,
            const QString &at = {})
{
    return Row{reader, what, from, to, said, at, std::nullopt};
}

// A row stored exactly.
Row Taken(const Reader &reader, const char *what, const QString &from, const QString &to, const Stored &stored)
{
    return Row{reader, what, from, to, {}, {}, stored};
}

std::vector<Row> Table()
{
    const Reader &pc = PcOrv(), &ace = Ace();
    std::vector<Row> rows;
    for (const Reader *r : {&pc, &ace}) {
        const Reader &reader = *r;
        rows.push_back(Refused(reader, "an unknown condact", u"\t\tdone"_s, u"\t\tmesage\t13"_s,
                               u"Condact (mesage) is not known"_s));
        rows.push_back(Refused(reader, "a parameter missing", u"\t\tplus\t30\t10"_s, u"\t\tplus\t30"_s,
                               u"Condact (plus) needs 2 parameters"_s));
        rows.push_back(Refused(reader, "a parameter too many", u"look\t_\tdesc"_s, u"look\t_\tgoto\t5\t4"_s,
                               u"Condact (goto) takes 1 parameter and has 5 4"_s));
        rows.push_back(Refused(reader, "a condition short of its parameter, TABs between", u"get\tlens\tpresent\t1"_s,
                               u"get\tkey\tisat\t26"_s, u"Condact (isat) needs 2 parameters"_s));
        rows.push_back(Refused(reader, "a word the file lacks", u"jump\t_\tmessage\t1"_s, u"leap\t_\tmessage\t1"_s,
                               u"Word1 (leap) not a verb"_s));
        rows.push_back(Refused(reader, "a noun the file lacks", u"get\tlens\tpresent\t1"_s, u"get\tlamp\tpresent\t1"_s,
                               u"Word2 (lamp) is not a Noun"_s));
        rows.push_back(Refused(reader, "a message below 0", u"jump\t_\tmessage\t1"_s, u"jump\t_\tmessage\t-1"_s,
                               u"Condact (MESSAGE) has -1, outside 0 to 32767"_s));
        rows.push_back(Refused(reader, "a message past every number", u"jump\t_\tmessage\t1"_s,
                               u"jump\t_\tmessage\t99999999999"_s,
                               u"Condact (MESSAGE) has 99999999999 where its parameter 1 must be a number"_s));
        rows.push_back(Refused(reader, "a message the file lacks", u"jump\t_\tmessage\t1"_s, u"jump\t_\tmessage\t13"_s,
                               u"message 13: Invalid number for parameter 1 (no message 13)"_s));
        rows.push_back(Refused(reader, "a flag past every type's", u"\t\tset\t11"_s, u"\t\tset\t1025"_s,
                               u"Condact (SET) has 1025, outside the flags 0 to "_s));
        rows.push_back(Refused(reader, "a condact line before the first entry", u"look\t_\tdesc"_s,
                               u"\t\tmessage\t2\r\nlook\t_\tdesc"_s, u"comes before the first entry of process 0"_s));
        rows.push_back(Refused(reader, "a message left out", u"/1"_s, u""_s,
                               u"Message 2 follows Message 0: Message 1 has no text in the file"_s, u"/2"_s));
        rows.push_back(Refused(reader, "objects left out", u"/OTX"_s, u"/OTX\r\n/5\r\nan oil lamp"_s,
                               u"Object 5 follows Object 1: Object 2 to 4 have no text in the file"_s, u"/5"_s));
        rows.push_back(Refused(reader, "an exit word the file lacks", u"north\t1"_s, u"up\t1"_s,
                               u"Exit word up of location 0 is not a verb or a noun below 20"_s));
        rows.push_back(Refused(reader, "an object's noun the file lacks", u"/1\t1\t1\t_\t_\tlens\t_"_s,
                               u"/1\t1\t1\t_\t_\tlamp\t_"_s, u"Noun lamp shown for object 1 is not a Noun"_s));
        rows.push_back(Refused(reader, "a text before its number", u"/MTX"_s, u"/MTX\r\nStray words."_s,
                               u"comes before the first Message number"_s, u"Stray words."_s));
        // The definition of an object the file gives no text.
        rows.push_back(Refused(reader, "an object without its text", u"/1\t1\t1\t_\t_\tlens\t_"_s,
                               u"/1\t1\t1\t_\t_\tlens\t_\r\n/2\t0\t1\t_\t_\tkey\t_"_s,
                               u"object 2 has no text in section /OTX"_s, u"/2\t0\t1\t_\t_\tkey\t_"_s));
        // A number given again would replace what the author wrote first.
        rows.push_back(Refused(reader, "a message twice", u"/1"_s, u"/00\r\nAgain.\r\n/1"_s,
                               u"Message 0 comes again (first at "_s, u"/00"_s));
        // A word with a letter no export writes (each writes Windows-1252), and one it holds.
        rows.push_back(Refused(reader, "a letter no export writes", u"look\t25\tverb"_s,
                               u"look\t25\tverb\r\n\u03bb\u03cd\u03c1\u03b1\t53\tnoun"_s,
                               u"holds the letter \u03bb, which the export's code page (Windows-1252) cannot hold"_s,
                               u"\u03bb\u03cd\u03c1\u03b1\t53\tnoun"_s));
        rows.push_back(Taken(reader, "a letter Windows-1252 holds", u"look\t25\tverb"_s,
                             u"look\t25\tverb\r\ncaf\u00e9\t53\tnoun"_s,
                             Stored{u"SELECT Word FROM Vocabulary WHERE vocnum = 53 AND voctypen = 2"_s,
                                    u"caf\u00e9"_s,
                                    {u"LOOK"_s},
                                    u"foot of the lighthouse"_s,
                                    {}}));
        // The program's entities as its own texts show them, the ";" closing
        // one no comment; the characters themselves anywhere on a line.
        rows.push_back(Taken(reader, "the program's entities", u"You jump on the spot."_s,
                             u"Lever 3 &amp; 4 &lt;DANGER&gt;. It holds:&sp;"_s,
                             Stored{u"SELECT msgmsg FROM Messages WHERE msgnum = 1"_s,
                                    u"Lever 3 &amp; 4 &lt;DANGER&gt;. It holds:&sp;"_s,
                                    {u"JUMP"_s},
                                    u"Lever 3 & 4 <DANGER>. It holds:"_s,
                                    {}}));
        // A "<" a letter follows opens a tag up to the next ">", the lines
        // joined: the author writes its entity, as the refusal says.
        rows.push_back(Taken(reader, "brackets and ampersands as characters", u"You jump on the spot."_s,
                             u"<1 & 2> a&lt;b c\r\nx > y &&"_s,
                             Stored{u"SELECT msgmsg FROM Messages WHERE msgnum = 1"_s,
                                    u"&lt;1 &amp; 2&gt; a&lt;b c x &gt; y &amp;&amp;"_s,
                                    {u"JUMP"_s},
                                    u"<1 & 2> a<b c x > y &&"_s,
                                    {}}));
        // No letter becomes a bracket: å and æ are codes 229 and 230.
        rows.push_back(Taken(reader, "Windows-1252 letters", u"a glass lens"_s,
                             u"a bl\u00e5b\u00e6r lens \u20ac \u00f8\u00df\u0160\u00ff"_s,
                             Stored{u"SELECT objdesc FROM Objects WHERE objnum = 1"_s,
                                    u"a bl\u00e5b\u00e6r lens \u20ac \u00f8\u00df\u0160\u00ff"_s,
                                    {u"NORTH"_s},
                                    u"a bl\u00e5b\u00e6r lens"_s,
                                    {}}));
        // An entry no sentence reaches: the readers take no noun past 19 as its verb.
        rows.push_back(Refused(reader, "a noun past 19 as an entry's verb", u"look\t_\tdesc"_s, u"key\t_\tdesc"_s,
                               u"Word1 (key) not a verb"_s));
    }
    // Flags past the classic system's 256 in an ORV adventure; an Orvix one
    // has 0 to 999 and the engine's own.
    rows.push_back(Refused(pc, "flag 256 in ORV", u"\t\tset\t11"_s, u"\t\tset\t256"_s,
                           u"outside the flags 0 to 255 and 1000 to 1024"_s));
    rows.push_back(
        Refused(pc, "flag 300 in ORV", u"\t\tzero\t11"_s, u"\t\tzero\t300"_s, u"outside the flags 0 to 255"_s));
    rows.push_back(
        Taken(ace, "flag 300 in Orvix", u"\t\tzero\t11"_s, u"\t\tzero\t300"_s,
              Stored{u"SELECT count(*) FROM ProcessTables WHERE condacts LIKE '%zero 300 plus 30 10 set 11%'"_s,
                     u"1"_s,
                     {u"GET KEY"_s, u"NORTH"_s, u"GET LENS"_s},
                     u"OK"_s,
                     {}}));
    // An ORV adventure holds each word once, in its five letters.
    rows.push_back(
        Refused(pc, "a word twice in five letters", u"score\t29\tverb"_s, u"score\t29\tverb\r\nscoreboard\t53\tnoun"_s,
                u"comes again (first at lighthouse.sce line 13), and an ORV adventure holds each word once"_s,
                u"scoreboard\t53\tnoun"_s));
    // ACE tags it cannot convert, in any case.
    rows.push_back(Refused(ace, "a colour that is none", u"a glass lens"_s, u"a glass lens, <color=nonsense>shining"_s,
                           u"the colour \"nonsense\" of <color=nonsense> is not an ACE colour"_s));
    rows.push_back(Refused(ace, "a closing paper tag", u"a glass lens"_s, u"a <BGCOLOR=yellow>glass</BGCOLOR> lens"_s,
                           u"the tag </BGCOLOR> closes a tag this program has no closing form of"_s));
    rows.push_back(Taken(ace, "a closing colour tag", u"a glass lens"_s, u"a <COLOR=yellow>glass</COLOR> lens"_s,
                         Stored{u"SELECT objdesc FROM Objects WHERE objnum = 1"_s,
                                u"a <ink=6>glass<ink> lens"_s,
                                {u"GET KEY"_s, u"NORTH"_s},
                                u"glass"_s,
                                {}}));
    rows.push_back(Refused(ace, "a tag without its end", u"a glass lens"_s, u"a glass lens <color=red"_s,
                           u"the tag \"<color=red\" has no \">\""_s));
    // The script word has the letters the type reads: in full in an Orvix adventure.
    rows.push_back(Taken(ace, "TURN SCRIPT ON in an Orvix adventure", {}, {},
                         Stored{u"SELECT group_concat(w2, ' ') FROM ProcessTables WHERE condacts LIKE '%SCRIPT%'"_s,
                                u"SCRIPT SCRIPT"_s,
                                {u"TURN SCRIPT ON"_s, u"LOOK"_s},
                                u"foot of the lighthouse"_s,
                                u"orvix.scr"_s}));
    rows.push_back(Taken(pc, "TURN SCRIP ON in an ORV adventure", {}, {},
                         Stored{u"SELECT group_concat(w2, ' ') FROM ProcessTables WHERE condacts LIKE '%SCRIPT%'"_s,
                                u"SCRIP SCRIP"_s,
                                {u"TURN SCRIPT ON"_s, u"LOOK"_s},
                                u"foot of the lighthouse"_s,
                                u"walk.scr"_s}));
    // The layout of the base itself: entries one after the other, TABs, lower case.
    for (const Reader *r : {&pc, &ace})
        rows.push_back(
            Taken(*r, "the base as written", {}, {},
                  Stored{u"SELECT count(*) FROM ProcessTables WHERE estype = 0 AND condacts NOT LIKE '%SCRIPT%'"_s,
                         u"5"_s,
                         {u"JUMP"_s, u"GET KEY"_s, u"NORTH"_s, u"GET LENS"_s, u"SCORE"_s},
                         u"Your score is 10"_s,
                         {}}));
    return rows;
}

class ReaderFaultsTable : public ExtractTest
{
protected:
    // The row's file written as the author wrote it, CRLF line ends; the
    // import's result and the number of the line `at` in it.
    formats::ImportResult import(const Row &row, RecordingReporter &reporter, int *atLine)
    {
        const QStringList lines = Rows(row);
        const QString at = !row.at.isEmpty() ? row.at : row.to.split(u"\r\n"_s).first();
        *atLine = int(lines.indexOf(at)) + 1;
        QDir().mkpath(tempPath(u"src"_s));
        const QString source =
            writeFile(tempPath(u"src/"_s + row.reader.file), (lines.join(u"\r\n"_s) + u"\r\n"_s).toUtf8());
        QFile::remove(game());
        return row.reader.import(source, game(), reporter);
    }
    static QString game() { return tempPath(u"games/lighthouse.tqx"_s); }

    void checkStored(const Row &row, const Stored &stored)
    {
        EXPECT_EQ(scalar(stored.sql).toString().toStdString(), stored.value.toStdString()) << stored.sql.toStdString();
        EXPECT_EQ(scalar(u"SELECT adventype FROM Adventure"_s).toString(), row.reader.adventureType);
        core::CloseDatabase();
        core::setRandomStart(1);
        PlayHarness harness;
        QString error;
        ASSERT_TRUE(harness.startFile(game(), &error)) << error.toStdString();
        harness.output();
        const QString transcript = tempPath(stored.scriptFile);
        if (!stored.scriptFile.isEmpty())
            prompts().expectSaveFile(u"Output SCRIPT Name"_s, transcript);
        QString answer;
        for (const QString &command : stored.play)
            answer = harness.type(command);
        EXPECT_TRUE(answer.contains(stored.answer)) << stored.answer.toStdString() << "\n--\n" << answer.toStdString();
        if (!stored.scriptFile.isEmpty()) {
            prompts().verifyAllMet();
            // The transcript holds the turn played after it was turned on.
            QFile file(transcript);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "TURN SCRIPT ON made no transcript";
            EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(stored.answer));
        }
        harness.engine.abort();
        core::CloseDatabase();
    }
};

TEST_F(ReaderFaultsTable, EachRowIsRefusedAtItsLineOrStoredExactly)
{
    for (const Row &row : Table()) {
        SCOPED_TRACE(std::string(row.reader.name) + ": " + row.what);
        RecordingReporter reporter;
        int atLine = 0;
        const formats::ImportResult result = import(row, reporter, &atLine);
        if (row.stored) {
            ASSERT_TRUE(result.ok()) << result.message.toStdString() << "\n" << reporter.status.toStdString();
            // Nothing taken in part: a line named and gone would change the game.
            EXPECT_FALSE(reporter.status.contains(u"ERROR"_s)) << reporter.status.toStdString();
            checkStored(row, *row.stored);
            continue;
        }
        ASSERT_GT(atLine, 0);
        EXPECT_FALSE(result.ok()) << "taken with \"Loaded\":\n" << reporter.status.toStdString();
        EXPECT_TRUE(reporter.messages.filter(u"Loaded"_s).isEmpty()) << reporter.messages.join(u'\n').toStdString();
        const QString line = Rows(row).at(atLine - 1);
        const QString place = row.reader.file + u" line "_s + QString::number(atLine) + u": "_s;
        EXPECT_TRUE(result.message.startsWith(place)) << place.toStdString() << "\n--\n"
                                                      << result.message.toStdString();
        EXPECT_TRUE(result.message.contains(row.said)) << row.said.toStdString() << "\n--\n"
                                                       << result.message.toStdString();
        // Quoted as written: its TABs kept.
        EXPECT_TRUE(result.message.contains(u'"' + line.trimmed() + u'"')) << line.toStdString() << "\n--\n"
                                                                           << result.message.toStdString();
        // Nothing is left behind.
        EXPECT_FALSE(QFile::exists(game()));
        core::CloseDatabase();
    }
}

} // namespace

// ---- The format pages' examples, laid out as an author may write them ----

namespace {

QString HelpPage(const QString &name)
{
    QFile file(QString::fromUtf8(ORVIX_SOURCE_DIR "/data/help/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return QString::fromUtf8(file.readAll());
}

// The text of the page's <pre class="name"> block, its entities decoded.
QString Block(const QString &page, const QString &name)
{
    const QString open = u"<pre class=\""_s + name + u"\">\n"_s;
    const qsizetype start = page.indexOf(open) + open.size();
    EXPECT_GE(start, open.size()) << name.toStdString();
    return page.mid(start, page.indexOf(u"</pre>"_s, start) - start)
        .replace(u"&lt;"_s, u"<"_s)
        .replace(u"&gt;"_s, u">"_s)
        .replace(u"&quot;"_s, u"\""_s)
        .replace(u"&amp;"_s, u"&"_s);
}

// The example rewritten: no blank line anywhere (its blank lines part
// entries only), each run of blanks that lines up a column a TAB, CRLF line ends.
QByteArray Rewritten(const QString &example)
{
    static const QRegularExpression columns(u" {2,}"_s);
    QStringList lines;
    for (QString line : example.split(u'\n')) {
        if (line.trimmed().isEmpty())
            continue;
        lines << line.replace(columns, u"\t"_s);
    }
    return (lines.join(u"\r\n"_s) + u"\r\n"_s).toUtf8();
}

struct PageExample
{
    QString page, file;
    formats::SourceKind kind;
};

} // namespace

TEST_F(ReaderFaultsTable, ThePagesExamplesWithoutBlankLinesWithTabsImportAndPlay)
{
    for (const PageExample &example :
         {PageExample{u"format-pc-source.html"_s, u"cellar.sce"_s, formats::SourceKind::PcOrv},
          PageExample{u"format-ace-source.html"_s, u"garden.txt"_s, formats::SourceKind::Ace}}) {
        SCOPED_TRACE(example.page.toStdString());
        const QString page = HelpPage(example.page);
        const QByteArray bytes = Rewritten(Block(page, u"file"_s));
        ASSERT_TRUE(bytes.contains("\t") && !bytes.contains("\r\n\r\n"));
        QDir().mkpath(tempPath(u"src"_s));
        const QString source = writeFile(tempPath(u"src/"_s + example.file), bytes);
        const QString game = tempPath(u"games/"_s + QFileInfo(example.file).completeBaseName() + u".tqx"_s);
        RecordingReporter reporter;
        const formats::ImportResult result = formats::ImportPcSource(source, game, example.kind, reporter);
        ASSERT_TRUE(result.ok()) << result.message.toStdString() << "\n" << reporter.status.toStdString();
        core::CloseDatabase();
        // Played with the page's commands, each answer holds the page's lines.
        core::setRandomStart(1);
        PlayHarness harness;
        ASSERT_TRUE(harness.startFile(game));
        QString shown = harness.output();
        QString command;
        const auto check = [&](const QStringList &answer) {
            for (const QString &line : answer)
                EXPECT_TRUE(shown.simplified().contains(line.simplified()))
                    << "> " << command.toStdString() << ": " << line.toStdString() << "\n--\n"
                    << shown.toStdString();
        };
        QStringList answer;
        for (const QString &line : Block(page, u"play"_s).split(u'\n')) {
            if (!line.startsWith(u"> "_s)) {
                if (!line.trimmed().isEmpty())
                    answer << line;
                continue;
            }
            check(answer);
            answer.clear();
            command = line.mid(2).trimmed();
            shown = harness.type(command);
        }
        check(answer);
        harness.engine.abort();
        core::CloseDatabase();
    }
}

// The ACE page's garden goes out to every format an Orvix adventure may be
// written in, and each file reads back.
TEST_F(ReaderFaultsTable, TheGardenExportsToEveryFormatAndReadsBack)
{
    const QString page = HelpPage(u"format-ace-source.html"_s);
    QDir().mkpath(tempPath(u"src"_s));
    QDir().mkpath(tempPath(u"out"_s));
    const QString source = writeFile(tempPath(u"src/garden.txt"_s), Block(page, u"file"_s).toUtf8());
    const struct
    {
        QString format, file;
        std::function<bool(const QString &, formats::ImportReporter &, QString *)> write;
    } targets[] = {
        {u"UnOrv"_s, u"garden.orx"_s,
         [](const QString &f, formats::ImportReporter &r, QString *e) { return formats::ExportOrvExtract(f, r, e); }},
        {u"PCORV"_s, u"garden.sce"_s,
         [](const QString &f, formats::ImportReporter &r, QString *e) { return formats::ExportPcSource(f, r, e); }},
        {u"ACE"_s, u"garden-ace.txt"_s,
         [](const QString &f, formats::ImportReporter &r, QString *e) {
             return formats::ExportPcSource(f, r, e, formats::SourceKind::Ace);
         }},
        {u"Orvix"_s, u"garden.ext"_s,
         [](const QString &f, formats::ImportReporter &r, QString *e) { return formats::ExportProgramFile(f, r, e); }},
    };
    for (const auto &target : targets) {
        SCOPED_TRACE(target.format.toStdString());
        RecordingReporter reporter;
        const QString game = tempPath(u"games/garden.tqx"_s);
        QFile::remove(game);
        ASSERT_TRUE(formats::ImportPcSource(source, game, formats::SourceKind::Ace, reporter).ok())
            << reporter.status.toStdString();
        RecordingReporter written;
        QString error;
        const QString file = tempPath(u"out/"_s + target.file);
        ASSERT_TRUE(target.write(file, written, &error)) << error.toStdString();
        // Its finishing line names its own format.
        const QString completed = target.format == u"ACE"_s ? u"ACE Export completed"_s : QString();
        if (!completed.isEmpty()) {
            EXPECT_EQ(written.messages.filter(completed).size(), 1) << written.messages.join(u'\n').toStdString();
        }
        const formats::ReadBackResult back =
            formats::ReadBackExport(target.format == u"ACE"_s ? u"PCORV"_s : target.format, file);
        EXPECT_TRUE(back.readable) << back.refusal.toStdString();
        core::CloseDatabase();
    }
}
