// Good files of the Orv extract and the program's export file damaged one
// line at a time: each damage is refused naming its line (or the block it
// breaks) and leaves the open adventure as it was, or, where the file
// still holds the same game, reads as that game.

#include "ExtractFixture.h"
#include "TableDiff.h"

#include "formats/ProgramExport.h"
#include "formats/PcSource.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;

namespace {

enum class Kind { Extract, ExportFile, PcOrv, Ace };

using Edit = std::function<void(QStringList &)>;

// The first line equal to `text` (or starting with it) replaced.
Edit Replace(const QString &text, const QString &by)
{
    return [text, by](QStringList &lines) {
        for (QString &l : lines)
            if (l == text || l.startsWith(text)) {
                l = by;
                return;
            }
        ADD_FAILURE() << "no line " << text.toStdString();
    };
}

Edit Drop(const QString &text, int after = 0)
{
    return [text, after](QStringList &lines) {
        const qsizetype at = lines.indexOf(text);
        ASSERT_GE(at, 0) << text.toStdString();
        lines.removeAt(at + after);
    };
}

Edit Duplicate(const QString &text, int after = 0)
{
    return [text, after](QStringList &lines) {
        const qsizetype at = lines.indexOf(text);
        ASSERT_GE(at, 0) << text.toStdString();
        lines.insert(at + after, lines.at(at + after));
    };
}

// The lines from `firstHeader` up to `secondHeader` and those from there up
// to `afterSecond` trade places.
Edit Swap(const QString &firstHeader, const QString &secondHeader, const QString &afterSecond)
{
    return [=](QStringList &lines) {
        const qsizetype a = lines.indexOf(firstHeader), b = lines.indexOf(secondHeader), c = lines.indexOf(afterSecond);
        ASSERT_TRUE(a > 0 && b > a && c > b);
        lines = lines.mid(0, a) + lines.mid(b, c - b) + lines.mid(a, b - a) + lines.mid(c);
    };
}

class DamagedFilesTest : public ExtractTest
{
protected:
    void SetUp() override
    {
        ExtractTest::SetUp();
        prompts().allowAnyMessage();
        // The adventure open while the damaged files are imported.
        open = create(u"ORV"_s, u"Open.tqx"_s);
        openHash = hashOf(open);
    }

    static QByteArray hashOf(const QString &path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
    }

    // The good file of `kind`, written by the program from a small ORV
    // adventure, as its lines. `small` keeps the sweeps short: fewer system
    // messages, no font, and in the export file two rows of each table.
    QStringList good(Kind kind, bool small = false)
    {
        create(u"ORV"_s, u"Good.tqx"_s);
        if (small) {
            exec(u"DELETE FROM SystemMessages WHERE smsgnum > 12"_s);
            exec(u"DELETE FROM Characters WHERE CharNum BETWEEN 32 AND 127"_s);
        }
        const QString file = tempPath(kind == Kind::Extract ? u"good.orx"_s : u"good.ext"_s);
        RecordingReporter r;
        const bool ok = kind == Kind::Extract      ? formats::ExportOrvExtract(file, r)
                        : kind == Kind::ExportFile ? formats::ExportProgramFile(file, r)
                                                   : formats::ExportPcSource(file, r);
        EXPECT_TRUE(ok) << r.messages.join(u'\n').toStdString();
        core::CloseDatabase();
        QFile::remove(tempPath(u"games/Good.tqx"_s));
        QStringList lines = readLines(file);
        if (small && kind == Kind::ExportFile)
            lines = TwoRowsOfEachTable(lines);
        if (kind == Kind::Ace)
            lines = AceForm(lines);
        reopen();
        return lines;
    }

    // A PC Orv source as the ACE reader takes it: no control section, and
    // "#" for the comments. The ACE target is written by the PC Orv writer.
    static QStringList AceForm(const QStringList &lines)
    {
        QStringList out;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines.at(i) == u"/CTL"_s) {
                ++i; // and its null word line
                continue;
            }
            QString l = lines.at(i);
            if (l.startsWith(u';'))
                l[0] = u'#';
            out << l;
        }
        return out;
    }

    // The first two rows of every table but the settings, whose one row stays.
    static QStringList TwoRowsOfEachTable(const QStringList &lines)
    {
        QStringList out;
        QHash<QString, int> keys;
        QString keyOf; // the key line's "table|field" of the current table
        bool keep = true;
        for (const QString &l : lines) {
            const QString table = l.section(u'|', 0, 0);
            const QString tableField = l.section(u'|', 0, 1);
            if (!keys.contains(table)) {
                keyOf = tableField; // a table's first line is its key line
                keys.insert(table, 0);
            }
            if (tableField == keyOf)
                keep = table == u"5"_s || table == u"0"_s || !l.contains(u'|') || ++keys[table] <= 2;
            if (keep)
                out << l;
        }
        return out;
    }

    void reopen()
    {
        core::CloseDatabase();
        core::databaseState().DatabasePath = QFileInfo(open).absoluteFilePath();
        core::OpenConnection();
    }

    formats::ImportResult import(Kind kind, const QStringList &lines, RecordingReporter &r)
    {
        const QString file = writeFile(tempPath(u"src/damaged.txt"_s), (lines.join(u"\r\n"_s) + u"\r\n"_s).toLatin1());
        return read(kind, file, r);
    }
    formats::ImportResult read(Kind kind, const QString &file, RecordingReporter &r)
    {
        const QString target = tempPath(u"games/new.tqx"_s);
        switch (kind) {
        case Kind::Extract: return formats::ImportOrvExtract(file, target, r);
        case Kind::ExportFile: return formats::ImportProgramFile(file, target, r);
        case Kind::PcOrv: return formats::ImportPcSource(file, target, formats::SourceKind::PcOrv, r);
        case Kind::Ace: break;
        }
        return formats::ImportPcSource(file, target, formats::SourceKind::Ace, r);
    }

    // After a refusal: nothing at the target, the open adventure open and whole.
    void expectAsItWas()
    {
        EXPECT_FALSE(QFileInfo::exists(tempPath(u"games/new.tqx"_s)));
        EXPECT_EQ(core::databaseState().DatabasePath, QFileInfo(open).absoluteFilePath());
        core::CloseDatabase();
        EXPECT_EQ(hashOf(open), openHash);
        reopen();
    }
    // After an import that was taken: its game, the new adventure closed
    // and gone, the open one back.
    DatabaseDump takeImported()
    {
        DatabaseDump dump = DumpOpenDatabase();
        dump.erase(u"adventure"_s); // the paths and dates of the read itself
        core::CloseDatabase();
        QFile::remove(tempPath(u"games/new.tqx"_s));
        reopen();
        return dump;
    }

    QString open;
    QByteArray openHash;
};

TEST_F(DamagedFilesTest, EachDamageIsRefusedNamingItsLine)
{
    const struct
    {
        Kind kind;
        const char *what;
        Edit edit;
        const char16_t *said;
    } cases[] = {
        {Kind::Extract, "messages and system messages swapped", Swap(u"MESSAGES"_s, u"SYSTEM MESSAGES"_s, u"LOCATIONS"_s),
         u"the section SYSTEM MESSAGES comes where the section MESSAGES is expected"},
        {Kind::Extract, "a UDG line dropped", Drop(u"static char udg_bits[] = {"_s, 3),
         u"the block ends here with \"};\" before its last glyph"},
        {Kind::Extract, "a font line duplicated", Duplicate(u"static char font_bits_0[] = {"_s, 17),
         u"the block ends here with \"};\", yet this line goes on"},
        {Kind::Extract, "a system message's header duplicated", Duplicate(u"System Message  18"_s),
         u"the entry System Message 18 of line"},
        {Kind::Extract, "a text line dropped", Drop(u"Message   2"_s, 1), u"the entry Message 2 of line"},
        {Kind::Extract, "a message twice",
         [](QStringList &l) {
             const qsizetype at = l.indexOf(u"Message   2"_s);
             l.insert(at + 3, u"Message   2"_s);
             l.insert(at + 4, u"Again."_s);
             l.insert(at + 5, QString());
         },
         u"Message 2 comes again (first at line"},
        {Kind::Extract, "a word for a number", Replace(u"                 PRESENT        2"_s, u"                 PRESENT      two"_s),
         u"Condact (PRESENT) has two where its parameter 1 must be a number"},
        {Kind::Extract, "a word type misspelt", Replace(u"GET     20 Verb"_s, u"GET     20 Verbb"_s),
         u"the word type \"Verbb\" is none of"},
        {Kind::Extract, "a word number above 255", Replace(u"GET     20 Verb"_s, u"GET    300 Verb"_s),
         u"the word number 300 is outside 0 to 255"},
        {Kind::Extract, "a negative message number", Replace(u"Message   2"_s, u"Message  -3"_s),
         u"Message number -3 is outside 0 to 32767"},
        {Kind::Extract, "a stray line between messages",
         [](QStringList &l) { l.insert(l.indexOf(u"Message   3"_s), u"stray words"_s); },
         u"this line is no line of the section MESSAGES"},
        {Kind::Extract, "a word written twice", Duplicate(u"GET     20 Verb"_s),
         u"the word GET of type Verb comes again (first at line"},
        {Kind::Extract, "the underline of Vocabulary twice", Duplicate(u"Vocabulary"_s, 1),
         u"the underline of the header Vocabulary comes again"},
        {Kind::Extract, "the header Vocabulary twice", Duplicate(u"Vocabulary"_s),
         u"the header of the section Vocabulary comes again"},
        {Kind::Extract, "an exit to a location the file lacks",
         Replace(u"Location   0:  NORTH   1"_s, u"Location   0:  NORTH  99"_s),
         u"the exit leads to location 99, which the file does not hold"},
        {Kind::Extract, "an object starts at a location the file lacks", Replace(u"Objeto   1  2"_s, u"Objeto   1  7"_s),
         u"the object starts at location 7, which the file does not hold"},
        {Kind::PcOrv, "an unknown word type", Replace(u"SMALL     3   Adjective"_s, u"SMALL 3 Bogus"_s),
         u"the word type \"Bogus\" is none of"},
        {Kind::PcOrv, "a word type cut short", Replace(u"SMALL     3   Adjective"_s, u"SMALL 3 Adj"_s),
         u"the word type \"Adj\" is none of"},
        {Kind::PcOrv, "a word without its type", Replace(u"SMALL     3   Adjective"_s, u"SMALL 3"_s),
         u"the word SMALL has no type"},
        {Kind::Ace, "an unknown word type", Replace(u"SMALL     3   Adjective"_s, u"SMALL 3 Bogus"_s),
         u"the word type \"Bogus\" is none of"},
        {Kind::ExportFile, "a count of exits that disagrees with the exits",
         Replace(u"1|numericexits|2 1"_s, u"1|numericexits|2 1 3 0"_s),
         u"the row of table Locations that starts here gives numexits 2, yet numericexits holds 4 numbers"},
        {Kind::ExportFile, "a count of condacts that disagrees with the condacts", Replace(u"6|numcas|2"_s, u"6|numcas|3"_s),
         u"the row of table ProcessTables that starts here gives numcas 3, yet numericcondacts holds 2 numbers"},
        {Kind::ExportFile, "an entry numbered past the limit", Replace(u"6|canum|1"_s, u"6|canum|32768"_s),
         u"Table ProcessTables: the entry GET _ of process 0 would be entry number 32768, past 32767"},
        {Kind::ExportFile, "an object's noun dropped", Drop(u"4|objnumnoun|50"_s),
         u"the row of table Objects that starts here lacks the field(s) objnumnoun"},
        {Kind::ExportFile, "an entry's condacts dropped", Drop(u"6|numericcondacts|245 265"_s),
         u"lacks the field(s) numericcondacts"},
        {Kind::ExportFile, "a glyph with a word", Replace(u"33|CharVals|0 0 0 0 0 0 0 0"_s, u"33|CharVals|1 2 three 4"_s),
         u"a glyph holds eight bytes, not 4"},
        {Kind::ExportFile, "a glyph byte above 255",
         Replace(u"33|CharVals|0 0 0 0 0 0 0 0"_s, u"33|CharVals|300 0 0 0 0 0 0 0"_s), u"\"300\" is no byte"},
        {Kind::ExportFile, "an unknown drawing command", Replace(u"34|DrawString|"_s, u"34|DrawString|FROB 1 2 END"_s),
         u"Invalid command: FROB"},
        {Kind::ExportFile, "a word for an exit", Replace(u"1|numericexits|2 1"_s, u"1|numericexits|NORTH 1"_s),
         u"hold \"NORTH\" where a word number"},
        {Kind::ExportFile, "a word type of 9", Replace(u"8|voctypen|0"_s, u"8|voctypen|9"_s), u"not a whole number from 0 to 7"},
        {Kind::ExportFile, "a weight with a fraction", Replace(u"4|objweight|"_s, u"4|objweight|1.7"_s),
         u"\"1.7\" is not a whole number"},
        {Kind::ExportFile, "a field twice in a row",
         [](QStringList &l) { l.insert(l.indexOf(u"2|msgnum|1"_s) + 2, u"2|msgmsg|Twice."_s); },
         u"the field msgmsg comes again in the row that starts at line"},
    };
    QHash<Kind, QStringList> goodFiles;
    for (const Kind kind : {Kind::Extract, Kind::ExportFile, Kind::PcOrv, Kind::Ace})
        goodFiles.insert(kind, good(kind));
    static const QRegularExpression namedLine(u"^Line ([0-9]+): |^damaged.txt line [0-9]+: "_s);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList lines = goodFiles.value(c.kind);
        c.edit(lines);
        RecordingReporter r;
        const auto result = import(c.kind, lines, r);
        if (result.ok()) {
            ADD_FAILURE() << "read";
            takeImported();
            continue;
        }
        EXPECT_TRUE(result.message.contains(QString::fromUtf16(c.said))) << result.message.toStdString();
        const auto m = namedLine.match(result.message);
        EXPECT_TRUE(m.hasMatch()) << result.message.toStdString();
        // The status names the refused line, with its number.
        EXPECT_TRUE(r.status.contains(result.message.left(200))) << r.status.toStdString();
        expectAsItWas();
    }
}

// A file that is valid UTF-8 and holds letters beyond ASCII is UTF-8,
// without a byte-order mark, in both formats.
TEST_F(DamagedFilesTest, Utf8WithoutAMarkIsReadAsUtf8)
{
    for (const Kind kind : {Kind::Extract, Kind::ExportFile}) {
        SCOPED_TRACE(int(kind));
        QByteArray bytes = (good(kind).join(u"\r\n"_s) + u"\r\n"_s).toLatin1();
        ASSERT_TRUE(bytes.contains("You cannot go that way."));
        bytes.replace("You cannot go that way.", "Caf\xC3\xA9 is closed.");
        RecordingReporter r;
        const auto result = read(kind, writeFile(tempPath(u"src/utf8.txt"_s), bytes), r);
        ASSERT_TRUE(result.ok()) << result.message.toStdString() << r.status.toStdString();
        EXPECT_EQ(scalar(u"SELECT msgmsg FROM Messages WHERE msgnum = 1"_s).toString(), u"Café is closed."_s);
        EXPECT_TRUE(r.status.contains(u"utf8.txt is read as UTF-8 text."_s)) << r.status.toStdString();
        takeImported();
    }
}

// Every line of a good file dropped in turn, and (for the export file)
// the file cut after every line: each is refused naming a line, the open
// adventure as it was, or it reads as the same game. The extract holds no
// count of some lines: a vocabulary word, a condact line, an exit, a
// drawing command and the general data may go without a trace, and are
// only required not to break the read.
class DamagedFilesSweep : public DamagedFilesTest, public ::testing::WithParamInterface<std::tuple<Kind, int>>
{
};

bool UncountedExtractLine(const QStringList &lines, qsizetype at)
{
    const QString &l = lines.at(at);
    qsizetype section = at;
    while (section > 0 && lines.at(section) != QString(74, u'-'))
        --section;
    const QString header = section + 3 < lines.size() ? lines.at(section + 3) : QString();
    // The general data, the words, the exits (a location with one exit is
    // one line), the process entries (an entry of one condact is one line)
    // and the pictures (one per location, none required).
    static const QRegularExpression uncounted(u"^(Vocabulary|CONNECTIONS|RESPONSE TABLE|PROCESS .*|GRAPHICS DATA)$"_s);
    return section == 0 || uncounted.match(header).hasMatch() || l.startsWith(u"   "_s);
}

TEST_P(DamagedFilesSweep, EachLineDroppedOrCutIsRefusedOrTheSameGame)
{
    const auto [kind, third] = GetParam();
    const QStringList lines = good(kind, true);
    RecordingReporter whole;
    ASSERT_TRUE(import(kind, lines, whole).ok()) << whole.status.toStdString();
    const DatabaseDump game = takeImported();
    // Without its header line an extract is no extract at all.
    static const QRegularExpression namedLine(u"^Line [0-9]+: |[Tt]he file ends after line [0-9]+|^Not an UnORV file$"_s);
    const qsizetype from = lines.size() * third / 3, to = lines.size() * (third + 1) / 3;
    for (qsizetype at = from; at < to; ++at) {
        // Inside a block of glyphs, only its first and last two lines.
        if (lines.at(at).startsWith(u" 0x"_s) && at > 1 && at + 2 < lines.size() && lines.at(at - 2).startsWith(u" 0x"_s)
            && lines.at(at + 2).startsWith(u" 0x"_s))
            continue;
        for (const bool cut : {false, true}) {
            if (cut && kind == Kind::Extract)
                continue; // the extract's every cut is swept in WholeFileTest
            SCOPED_TRACE((u"line "_s + QString::number(at + 1) + (cut ? u" cut after"_s : u" dropped"_s) + u": "_s
                          + lines.at(at).left(60))
                             .toStdString());
            if (cut && at + 1 == lines.size())
                continue; // the whole file
            QStringList damaged = lines;
            if (cut)
                damaged = lines.mid(0, at + 1);
            else
                damaged.removeAt(at);
            RecordingReporter r;
            const auto result = import(kind, damaged, r);
            if (!result.ok()) {
                EXPECT_TRUE(namedLine.match(result.message).hasMatch()) << result.message.toStdString();
                expectAsItWas();
                continue;
            }
            const DatabaseDump read = takeImported();
            if (kind == Kind::Extract && UncountedExtractLine(lines, at))
                continue;
            EXPECT_TRUE(read == game) << "read as another game";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Thirds, DamagedFilesSweep,
                         ::testing::Combine(::testing::Values(Kind::Extract, Kind::ExportFile),
                                            ::testing::Values(0, 1, 2)));

} // namespace
