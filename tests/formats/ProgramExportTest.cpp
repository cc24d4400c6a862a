// The program's export file: its shape, round trips of the starting
// adventures and of a larger one, the derived fields and refusals.

#include "ExtractFixture.h"

#include "core/AdoTypes.h"
#include "core/Cp1252.h"
#include "formats/ProgramExport.h"

#include <QRegularExpression>

#include <map>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;

namespace {

using Projection = std::map<QString, QString>; // "table|key" -> the exported fields

// Each exported row as the file carries it: Export 2 texts keep newline
// marks as "<CR>", Export 4 texts turn raw line breaks and "<CR>" into
// newline marks.
Projection Project()
{
    auto &db = core::AdventureConnection();
    const QString mark = core::coreState().strCurChr;
    Projection p;
    for (const int table : formats::ProgramExportTables()) {
        const QString key =
            db.scalar(u"SELECT FieldName FROM Tables WHERE TableNum = ? AND Export = 1"_s, {table}).toString();
        const auto fields =
            db.query(u"SELECT FieldName, FieldType, Export FROM Tables WHERE TableNum = ? AND Export > 1 ORDER BY FieldName"_s,
                     {table})
                .rows;
        core::OpenTable(table, u"def"_s);
        core::Recordset &rs = core::SlotRecordset(table);
        for (int row = 0; row < rs.RecordCount(); ++row) {
            QStringList values;
            for (const auto &f : fields) {
                QString v = core::valueToText(rs.valueAt(row, rs.fieldIndex(f[0].toString())));
                v.replace(u"\r\n"_s, mark).replace(u'\n', mark).replace(u'\r', mark);
                if (f[2].toInt() == 2 && f[1].toString().toLower().contains(u"wchar"_s))
                    v.replace(mark, u"<CR>"_s);
                if (f[2].toInt() == 4) // a typed "<CR>" comes back as a line break
                    v.replace(u"<CR>"_s, mark);
                values << f[0].toString() + u'=' + v;
            }
            const QString k = table == 5 ? u"5|"_s : QString::number(table) + u'|'
                                                             + core::valueToText(rs.valueAt(row, rs.fieldIndex(key)));
            p[k] = values.join(u'\x1f');
        }
        rs.close();
    }
    return p;
}

class ProgramExportTest : public ExtractTest
{
protected:
    // Exports the open adventure, imports the file as `name` and compares.
    void roundTrip(const QString &name)
    {
        const Projection before = Project();
        const QString file = tempPath(u"src/"_s + name + u".ext"_s);
        QDir().mkpath(tempPath(u"src"_s));
        RecordingReporter out;
        ASSERT_TRUE(formats::ExportProgramFile(file, out)) << out.messages.join(u'\n').toStdString();
        RecordingReporter in;
        const auto result = formats::ImportProgramFile(file, tempPath(u"games/"_s + name + u"-back.tqx"_s), in);
        ASSERT_TRUE(result.ok()) << result.message.toStdString();
        const Projection after = Project();
        for (const auto &[key, values] : before) {
            const auto found = after.find(key);
            ASSERT_NE(found, after.end()) << key.toStdString();
            EXPECT_EQ(found->second, values) << key.toStdString();
        }
        EXPECT_EQ(scalar(u"SELECT count(*) FROM Adventure"_s).toInt(), 1);
        EXPECT_EQ(scalar(u"SELECT source FROM Adventure"_s).toString(), u"OrvixExp"_s);
    }

    static QString writeExport(const QString &name, const QStringList &lines)
    {
        return writeFile(tempPath(u"src/"_s + name), (lines.join(u"\r\n"_s) + u"\r\n"_s).toLatin1());
    }
};

TEST_F(ProgramExportTest, StartingAdventuresComeBackEqual)
{
    for (const QString &type : {u"ORV"_s, u"Brenn"_s, u"Orvix"_s}) {
        SCOPED_TRACE(type.toStdString());
        create(type, type + u".tqx"_s);
        roundTrip(type);
        core::CloseDatabase();
    }
}

// A larger adventure with the awkward values: two-paragraph texts, "|",
// raw line breaks, objects not created and at the last location, entries
// with location words, and the last character set Add gives (32).
void Enlarge()
{
    auto &db = core::AdventureConnection();
    const QString mark = core::coreState().strCurChr;
    const int start = db.scalar(u"SELECT coalesce(max(locnum), -1) + 1 FROM Locations"_s).toInt();
    for (int i = start; i < start + 120; ++i)
        db.execute(u"INSERT INTO Locations (locnum, locdesc, locshortdesc, numexits, numericexits, exits) "
                   u"VALUES (?, ?, ?, 2, ?, '')"_s,
                   {i, u"Room "_s + QString::number(i) + mark + u"Second | paragraph."_s, u"Room"_s,
                    u"2 "_s + QString::number(i - 1)});
    const int msg = db.scalar(u"SELECT coalesce(max(msgnum), -1) + 1 FROM Messages"_s).toInt();
    db.execute(u"INSERT INTO Messages (msgnum, msgmsg) VALUES (?, ?), (?, ?)"_s,
               {msg, u"a|b"_s, msg + 1, u"One\r\nTwo <CR> typed"_s});
    const int obj = db.scalar(u"SELECT coalesce(max(objnum), -1) + 1 FROM Objects"_s).toInt();
    db.execute(u"INSERT INTO Objects (objnum, objdesc, objloc, objweight, objattrn, objnumnoun, objnumadject) "
               u"VALUES (?, 'A box', 252, 2, 3, 255, 255), (?, 'A stone', ?, 1, 0, 255, 255)"_s,
               {obj, obj + 1, start + 119});
    for (int c = 32; c <= 127; ++c)
        db.execute(u"INSERT INTO Characters (charkey, charnum, charset, charsetnum, charsetname, charvals) "
                   u"VALUES (?, ?, 32, 'SET 0032', 'Last Set', '1 2 4 8 16 32 64 128')"_s,
                   {32 * 1000 + c, c});
}

TEST_F(ProgramExportTest, LargerAdventureComesBackEqualWithDerivedFields)
{
    create(u"Orvix"_s, u"large.tqx"_s);
    Enlarge();
    const int obj = scalar(u"SELECT max(objnum) FROM Objects"_s).toInt();
    const int msg = scalar(u"SELECT max(msgnum) FROM Messages"_s).toInt();
    const int canum = scalar(u"SELECT coalesce(max(canum), -1) + 1 FROM ProcessTables"_s).toInt();
    const QString place = scalar(u"SELECT canum FROM CondActs WHERE CaName = 'PLACE'"_s).toString();
    exec(u"INSERT INTO ProcessTables (canum, estype, w1num, w2num, numcas, CondActs, numericcondacts) "
         u"VALUES (?, 1, 254, 255, 3, 'PLACE 3 NOTCR', ?)"_s,
         {canum, place + u" 3 252"_s});
    roundTrip(u"large"_s);
    EXPECT_EQ(scalar(u"SELECT ObjLocDesc FROM Objects WHERE objnum = ?"_s, {obj - 1}).toString(), u"Not Created"_s);
    const QString far = scalar(u"SELECT max(locnum) FROM Locations"_s).toString();
    EXPECT_EQ(scalar(u"SELECT ObjLocDesc FROM Objects WHERE objnum = ?"_s, {obj}).toString(), u"At "_s + far);
    EXPECT_EQ(scalar(u"SELECT ObjAttr FROM Objects WHERE objnum = ?"_s, {obj - 1}).toString(), u"CWR"_s);
    EXPECT_EQ(scalar(u"SELECT CondActs FROM ProcessTables WHERE canum = ?"_s, {canum}).toString(), u"PLACE 3 NOTCR"_s);
    EXPECT_EQ(scalar(u"SELECT W1 FROM ProcessTables WHERE canum = ?"_s, {canum}).toString(), QString());
    EXPECT_EQ(scalar(u"SELECT msgmsg FROM Messages WHERE msgnum = ?"_s, {msg - 1}).toString(), u"a|b"_s);
    // A "<CR>" typed by the author becomes a line break.
    EXPECT_EQ(scalar(u"SELECT msgmsg FROM Messages WHERE msgnum = ?"_s, {msg}).toString(),
              u"One"_s + core::coreState().strCurChr + u"Two "_s + core::coreState().strCurChr + u" typed"_s);
}

TEST_F(ProgramExportTest, FileHasTheVersionTablesInOrderAndOneLineTexts)
{
    create(u"Orvix"_s, u"shape.tqx"_s);
    const QString mark = core::coreState().strCurChr;
    exec(u"UPDATE Messages SET msgmsg = ? WHERE msgnum = 0"_s, {u"Hello"_s + mark + u"world"_s});
    const QString file = tempPath(u"shape.ext"_s);
    RecordingReporter r;
    ASSERT_TRUE(formats::ExportProgramFile(file, r));
    EXPECT_TRUE(r.messages.contains(u": Orvix Export completed"_s));
    const QStringList lines = readLines(file);
    EXPECT_EQ(lines.first(), scalar(u"SELECT SysExportVersion FROM System"_s).toString());
    // The promise of the end mark after the version, then the file's
    // encoding, the end mark last.
    EXPECT_EQ(lines[1], formats::ProgramExportEndMarkPromise());
    EXPECT_EQ(lines[2], formats::ProgramExportEncodingLine());
    EXPECT_EQ(lines.last(), formats::ProgramExportEndMark());
    QList<int> order;
    for (qsizetype i = 3; i + 1 < lines.size(); ++i) {
        const int t = lines[i].section(u'|', 0, 0).toInt();
        if (order.isEmpty() || order.last() != t)
            order << t;
    }
    QList<int> expected;
    for (int t : formats::ProgramExportTables())
        if (order.contains(t))
            expected << t;
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(lines.contains(u"2|msgmsg|Hello<CR>world"_s));
    EXPECT_TRUE(lines.contains(u"5|unbrenned|False"_s) || lines.contains(u"5|unbrenned|True"_s));
    // The open database is never the target.
    EXPECT_FALSE(formats::ExportProgramFile(core::databaseState().DatabasePath, r));
}

TEST_F(ProgramExportTest, RefusalsLeaveNoDatabase)
{
    create(u"Orvix"_s, u"ref.tqx"_s);
    const QString version = scalar(u"SELECT SysExportVersion FROM System"_s).toString();
    // A whole settings row, as the writer gives it.
    const QStringList settings = formats::ProgramExportLines().filter(QRegularExpression(u"^5\\|"_s));
    core::CloseDatabase();
    QFile::remove(tempPath(u"games/ref.tqx"_s));
    struct Case
    {
        QStringList lines;
        QString expected;
    } cases[] = {
        {{u"9.9.9"_s, u"2|msgnum|0"_s}, u"File is not an Orvix Export file or Version 9.9.9 is incompatible."_s},
        {{version, u"12|TableNum|1"_s}, u"table 12 is not one an export file carries"_s},
        {{version, u"4|objnum|0 or 1=1"_s}, u"is not a number"_s},
        {{version, u"2|msgnum|0"_s, u"2|nosuch|x"_s}, u"takes no field nosuch"_s},
        {{version, u"2|msgmsg|x"_s}, u"before any key line"_s},
        {{version, u"6|canum|1"_s, u"6|numericcondacts|999 1"_s}, u"is not a condact number"_s},
        {{version, u"just text"_s}, u"table|field|value"_s},
        {{version, u"1|locnum|1"_s, u"1|numexits|many"_s}, u"Line 3"_s},
        // A key twice would let its second row replace the first.
        {{version, u"2|msgnum|0"_s, u"2|msgmsg|a"_s, u"2|msgnum|0"_s, u"2|msgmsg|b"_s},
         u"Line 4: the key msgnum 0 comes again (first at line 2)"_s},
        // Every row holds every field its table's layout gives it.
        {{version, u"5|advnum|0"_s, u"5|advname|a"_s, u"5|advnum|1"_s},
         u"Line 2: the row of table Adventure that starts here lacks the field(s) BackColor"_s},
        // An adventure has one settings row.
        {QStringList{version} + settings + QStringList{u"5|advnum|1"_s},
         u"a second row of the adventure's settings begins here (the first began at line 2)"_s},
        // Each setting within what the player keeps of it.
        {{version, u"5|advnum|0"_s, u"5|maxobj|300"_s}, u"Line 3: the setting maxobj \"300\" is not a whole number from 0 to 255"_s},
        {{version, u"5|advnum|0"_s, u"5|maxweight|-1"_s}, u"the setting maxweight \"-1\" is not a whole number from 0 to 255"_s},
        {{version, u"5|advnum|0"_s, u"5|adventype|Zork"_s}, u"Line 3: the adventure type \"Zork\" is none of Brenn, ORV and Orvix"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        const QString file = writeExport(u"bad.ext"_s, c.lines);
        RecordingReporter r;
        const auto result = formats::ImportProgramFile(file, tempPath(u"games/new.tqx"_s), r);
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(r.status.contains(c.expected)) << r.status.toStdString();
        EXPECT_TRUE(gamesFolder().isEmpty()) << gamesFolder().join(u' ').toStdString();
    }
}

// Binary junk, as the first line or after a good version line, is refused
// with a message that quotes only characters a reader can see (and the
// TABs, which every refusal keeps as written).
TEST_F(ProgramExportTest, JunkIsQuotedByItsPrintableCharactersOnly)
{
    create(u"Orvix"_s, u"junk.tqx"_s);
    const QString version = scalar(u"SELECT SysExportVersion FROM System"_s).toString();
    core::CloseDatabase();
    QFile::remove(tempPath(u"games/junk.tqx"_s));
    QByteArray junk;
    for (int i = 0; i < 400; ++i)
        junk += char((i * 73 + 11) % 256 == '\n' ? 0 : (i * 73 + 11) % 256);
    for (const QByteArray &bytes : {junk, version.toLatin1() + "\r\n" + junk}) {
        const QString file = writeFile(tempPath(u"src/junk.ext"_s), bytes);
        RecordingReporter r;
        const auto result = formats::ImportProgramFile(file, tempPath(u"games/new.tqx"_s), r);
        ASSERT_FALSE(result.ok());
        const auto unreadable = std::count_if(result.message.begin(), result.message.end(), [](QChar c) {
            return !c.isPrint() && c != u'\r' && c != u'\n' && c != u'\t';
        });
        EXPECT_EQ(unreadable, 0) << result.message.toStdString();
        EXPECT_TRUE(gamesFolder().isEmpty());
    }
}

// The version line is compared field by field as numbers; the status names
// each table as the next begins, with a line of one blank when the first
// begins, and the last is followed only by the pictures' line.
TEST_F(ProgramExportTest, VersionComparedAsNumbersAndTablesReportedAsTheyEnd)
{
    create(u"Orvix"_s, u"ver.tqx"_s);
    const QStringList fields = scalar(u"SELECT SysExportVersion FROM System"_s).toString().split(u'.');
    core::CloseDatabase();
    QFile::remove(tempPath(u"games/ver.tqx"_s));
    QStringList padded;
    for (const QString &f : fields)
        padded << u"0"_s + f;
    create(u"Orvix"_s, u"ver.tqx"_s);
    exec(u"INSERT INTO Messages (msgnum, msgmsg) VALUES (70, 'Seven')"_s);
    RecordingReporter written;
    ASSERT_TRUE(formats::ExportProgramFile(tempPath(u"ver-written.ext"_s), written));
    core::CloseDatabase();
    QFile::remove(tempPath(u"games/ver.tqx"_s));
    QStringList lines = readLines(tempPath(u"ver-written.ext"_s));
    lines[0] = u" "_s + padded.join(u'.') + u" "_s;
    const QString file = writeExport(u"ver.ext"_s, lines);
    RecordingReporter r;
    const auto result = formats::ImportProgramFile(file, tempPath(u"games/new.tqx"_s), r);
    ASSERT_TRUE(result.ok()) << result.message.toStdString() << r.status.toStdString();
    EXPECT_EQ(scalar(u"SELECT msgmsg FROM Messages WHERE msgnum = 70"_s).toString(), u"Seven"_s);
    const QString tail = r.status.mid(r.status.indexOf(u"Loading Orvix Export"_s));
    EXPECT_TRUE(tail.section(u"\r\n"_s, 1).startsWith(u" \r\nLoaded Adventure Settings \r\nLoaded Vocabulary \r\n"_s))
        << r.status.toStdString();
    EXPECT_TRUE(tail.endsWith(u"Loaded Characters \r\nLoaded Graphics Information\r\n"_s)) << r.status.toStdString();
}

// A name, a text and a word whose Windows-1252 bytes also form UTF-8
// (CAFÉ–BAR is C9 96 there, the letter ɖ in UTF-8), and ones whose bytes do
// not (é€µß): the file names Windows-1252, and each reads back byte for byte.
TEST_F(ProgramExportTest, EveryLetterReadsBackAsWritten)
{
    const struct
    {
        const char16_t *type, *name, *word;
    } cases[] = {{u"ORV", u"CAF\u00c9\u2013BAR", u"CR\u00caPE"}, {u"Orvix", u"Good Name \u00e9\u20ac\u00b5\u00df", u"\u00c9T\u00c9"}};
    for (const auto &c : cases) {
        const QString type = QString::fromUtf16(c.type), name = QString::fromUtf16(c.name);
        const QString word = QString::fromUtf16(c.word);
        SCOPED_TRACE(name.toStdString());
        const QString game = create(type, type + u".tqx"_s);
        exec(u"UPDATE Adventure SET advname = ?"_s, {name});
        exec(u"UPDATE Messages SET msgmsg = ? WHERE msgnum = 0"_s, {u"At the "_s + name + u"."_s});
        exec(u"UPDATE Vocabulary SET Word = ? WHERE rowid = (SELECT min(rowid) FROM Vocabulary WHERE voctypen = 1)"_s,
             {word});
        ASSERT_EQ(scalar(u"SELECT count(*) FROM Vocabulary WHERE Word = ?"_s, {word}).toInt(), 1);
        const QString file = tempPath(type + u".ext"_s);
        RecordingReporter written;
        ASSERT_TRUE(formats::ExportProgramFile(file, written)) << written.messages.join(u'\n').toStdString();
        core::CloseDatabase();
        QFile::remove(game);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.contains("|advname|" + core::toCp1252(name) + "\r\n"));
        RecordingReporter r;
        const auto result = formats::ImportProgramFile(file, tempPath(u"games/back.tqx"_s), r);
        ASSERT_TRUE(result.ok()) << result.message.toStdString() << r.status.toStdString();
        EXPECT_EQ(scalar(u"SELECT advname FROM Adventure"_s).toString(), name);
        EXPECT_EQ(scalar(u"SELECT msgmsg FROM Messages WHERE msgnum = 0"_s).toString(), u"At the "_s + name + u"."_s);
        EXPECT_EQ(scalar(u"SELECT count(*) FROM Vocabulary WHERE Word = ?"_s, {word}).toInt(), 1);
        EXPECT_FALSE(r.status.contains(u"UTF-8"_s)) << r.status.toStdString();
        core::CloseDatabase();
        QFile::remove(tempPath(u"games/back.tqx"_s));
    }
}

// The line that names the encoding: once, right after the version, naming
// Windows-1252, in a file without a UTF-8 byte-order mark; each other case
// is refused at that line. A file without it reads as files written before did.
TEST_F(ProgramExportTest, TheEncodingLineIsReadWhereItStands)
{
    create(u"Orvix"_s, u"enc.tqx"_s);
    exec(u"INSERT INTO Messages (msgnum, msgmsg) VALUES (70, ?)"_s, {u"Caf\u00e9"_s});
    RecordingReporter written;
    ASSERT_TRUE(formats::ExportProgramFile(tempPath(u"enc-written.ext"_s), written));
    core::CloseDatabase();
    QFile::remove(tempPath(u"games/enc.tqx"_s));
    const QStringList good = readLines(tempPath(u"enc-written.ext"_s));
    const qsizetype at = good.indexOf(formats::ProgramExportEncodingLine());
    ASSERT_EQ(at, 2);
    const auto moved = [&](qsizetype to) {
        QStringList lines = good;
        lines.move(at, to);
        return lines;
    };
    QStringList named = good;
    named[at] = u"0|encoding|UTF-8"_s;
    QStringList twice = good;
    twice.insert(at + 1, good.at(at));
    const struct
    {
        const char *what;
        QStringList lines;
        QByteArray before; // a mark before the file's bytes
        int line;          // the line refused at (0: read)
        const char16_t *said;
    } cases[] = {
        {"another encoding", named, {}, 3, u"the file names the encoding \"UTF-8\", where an export file is written in Windows-1252"},
        {"named twice", twice, {}, 4, u"the file's encoding is named again (first at line 3)"},
        {"among the data", moved(12), {}, 13, u"the line that names the file's encoding stands among its data"},
        {"under a UTF-8 mark", good, "\xEF\xBB\xBF", 3, u"the file names Windows-1252, yet it starts with the UTF-8 byte-order mark"},
        {"first of the header lines", moved(1), {}, 0, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Under a UTF-8 mark, as an editor saves it: UTF-8 throughout.
        const QString text = c.lines.join(u"\r\n"_s) + u"\r\n"_s;
        const QString file =
            writeFile(tempPath(u"src/enc.ext"_s), c.before.isEmpty() ? text.toLatin1() : c.before + text.toUtf8());
        RecordingReporter r;
        const auto result = formats::ImportProgramFile(file, tempPath(u"games/new.tqx"_s), r);
        if (c.line == 0) {
            ASSERT_TRUE(result.ok()) << result.message.toStdString();
            EXPECT_EQ(scalar(u"SELECT msgmsg FROM Messages WHERE msgnum = 70"_s).toString(), u"Caf\u00e9"_s);
            core::CloseDatabase();
            QFile::remove(tempPath(u"games/new.tqx"_s));
            continue;
        }
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.message.startsWith(u"Line "_s + QString::number(c.line) + u": "_s + QString::fromUtf16(c.said)))
            << result.message.toStdString();
        EXPECT_TRUE(gamesFolder().isEmpty());
    }
}

} // namespace
