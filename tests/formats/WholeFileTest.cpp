// An import takes a whole file or none: cut files, NUL bytes, encodings,
// linked files that are no plain file of the folder, and findings that name
// their line.

#include "ExtractFixture.h"

#include "formats/PcSource.h"
#include "formats/ProgramExport.h"

#include <QRegularExpression>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;
using formats::SourceKind;

namespace {

enum class Format { Extract, PcOrv, ProgramFile };

const QStringList AceSource{
    u"# A small ACE source. This file ends with \"# /END\"."_s,
    u"# This file ends with \"# /END\"."_s,
    u"/VOC"_s,
    u"NORTH 2 noun"_s,
    u"LAMP 50 noun"_s,
    u"GET 20 verb"_s,
    u"/STX"_s,
    u"/0"_s,
    u"It is dark."_s,
    u"/MTX"_s,
    u"/0"_s,
    u"Taken."_s,
    u"/OTX"_s,
    u"/0"_s,
    u"A lamp."_s,
    u"/LTX"_s,
    u"/0"_s,
    u"A hall."_s,
    u"/1"_s,
    u"A yard."_s,
    u"/CON"_s,
    u"/0"_s,
    u"NORTH 1"_s,
    u"/OBJ"_s,
    u"/0 0 1 _ _ LAMP _"_s,
    u"/PRO 0"_s,
    u"GET LAMP PRESENT 0"_s,
    u"         GET 0"_s,
    u"         MESSAGE 0"_s,
    u"         DONE"_s,
    u""_s,
    u"# /END"_s,
};

class WholeFileTest : public ExtractTest
{
protected:
    static QString writeLines(const QString &name, const QStringList &lines)
    {
        return writeFile(tempPath(u"src/"_s + name), (lines.join(u"\r\n"_s) + u"\r\n"_s).toLatin1());
    }
    static formats::ImportResult importPc(const QString &source, RecordingReporter &r,
                                          SourceKind kind = SourceKind::PcOrv)
    {
        return formats::ImportPcSource(source, tempPath(u"games/new.tqx"_s), kind, r);
    }
    static formats::ImportResult read(Format format, const QString &file, RecordingReporter &r)
    {
        const QString target = tempPath(u"games/new.tqx"_s);
        switch (format) {
        case Format::Extract: return formats::ImportOrvExtract(file, target, r);
        case Format::PcOrv: return formats::ImportPcSource(file, target, SourceKind::PcOrv, r);
        case Format::ProgramFile: return formats::ImportProgramFile(file, target, r);
        }
        return {};
    }
    // The starting adventure with a few more rows, written by the program.
    static QByteArray written(Format format)
    {
        create(u"ORV"_s, u"Good.tqx"_s);
        for (int n = 0; n < 40; ++n)
            exec(u"INSERT INTO Messages (msgnum, msgmsg) SELECT coalesce(max(msgnum), -1) + 1, ? FROM Messages"_s,
                 {u"Message text number "_s + QString::number(n)});
        const QString file = tempPath(u"good.txt"_s);
        RecordingReporter reporter;
        bool ok = false;
        switch (format) {
        case Format::Extract: ok = formats::ExportOrvExtract(file, reporter); break;
        case Format::PcOrv: ok = formats::ExportPcSource(file, reporter); break;
        case Format::ProgramFile: ok = formats::ExportProgramFile(file, reporter); break;
        }
        EXPECT_TRUE(ok) << reporter.messages.join(u'\n').toStdString();
        core::CloseDatabase();
        QFile::remove(tempPath(u"games/Good.tqx"_s));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // An extract the program writes of a small adventure with a flag
    // description, a named process and every part of the character sets.
    static QByteArray smallExtract()
    {
        create(u"ORV"_s, u"Small.tqx"_s);
        auto &db = core::AdventureConnection();
        db.execute(u"DELETE FROM SystemMessages WHERE smsgnum > 9"_s);
        db.execute(u"UPDATE Flags SET flgdesc = 'Lamp charge' WHERE flgnum = 200"_s);
        db.execute(u"INSERT INTO ProcDesc (PMsgNum, PMsgMsg) VALUES (3, 'Weather')"_s);
        db.execute(u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, numcas, CondActs, numericcondacts) "
                   u"VALUES (900, 3, '_', '_', 255, 255, 1, 'DONE', '58')"_s);
        const QString file = tempPath(u"small.orx"_s);
        RecordingReporter reporter;
        EXPECT_TRUE(formats::ExportOrvExtract(file, reporter)) << reporter.messages.join(u'\n').toStdString();
        core::CloseDatabase();
        QFile::remove(tempPath(u"games/Small.tqx"_s));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    static void discard()
    {
        core::CloseDatabase();
        QFile::remove(tempPath(u"games/new.tqx"_s));
    }
};

// Each format the program writes, cut at 20 points, is refused, the
// message naming a line, and leaves nothing behind; the whole file reads.
TEST_F(WholeFileTest, EveryFormatCutAtTwentyPointsIsRefused)
{
    prompts().allowAnyMessage();
    for (const Format format : {Format::Extract, Format::PcOrv, Format::ProgramFile}) {
        SCOPED_TRACE(int(format));
        const QByteArray whole = written(format);
        RecordingReporter full;
        ASSERT_TRUE(read(format, writeFile(tempPath(u"src/whole.txt"_s), whole), full).ok()) << full.status.toStdString();
        EXPECT_FALSE(full.status.contains(u"cannot be checked for completeness"_s)) << full.status.toStdString();
        discard();
        for (int k = 1; k <= 20; ++k) {
            const qsizetype at = whole.size() * k / 21;
            SCOPED_TRACE(at);
            RecordingReporter r;
            const auto result = read(format, writeFile(tempPath(u"src/cut.txt"_s), whole.left(at)), r);
            EXPECT_FALSE(result.ok()) << r.status.right(400).toStdString();
            EXPECT_TRUE(result.message.contains(u"ine "_s) || result.message.contains(u"ends"_s))
                << result.message.toStdString();
            if (result.ok())
                discard();
            EXPECT_TRUE(gamesFolder().isEmpty());
        }
    }
}

// Cut at every line end, an extract is refused, the message naming the
// line, and leaves nothing; a third of the file's line ends each.
class ExtractCutAtEveryLineEnd : public WholeFileTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(ExtractCutAtEveryLineEnd, NoCutLoads)
{
    prompts().allowAnyMessage();
    const QByteArray whole = smallExtract();
    QList<QByteArray> lines = whole.split('\n');
    ASSERT_TRUE(lines.last().isEmpty());
    lines.removeLast();
    static const QRegularExpression lineNumber(u"[Ll]ine [0-9]+"_s);
    const qsizetype from = (lines.size() - 1) * GetParam() / 3, to = (lines.size() - 1) * (GetParam() + 1) / 3;
    QByteArray cut;
    for (qsizetype n = 0; n < to; ++n) {
        cut += lines.at(n) + '\n';
        if (n < from)
            continue;
        SCOPED_TRACE((u"cut after line "_s + QString::number(n + 1) + u": "_s + QString::fromLatin1(lines.at(n))).toStdString());
        RecordingReporter r;
        const auto result = read(Format::Extract, writeFile(tempPath(u"src/cut.orx"_s), cut), r);
        ASSERT_FALSE(result.ok()) << r.status.right(400).toStdString();
        // Before the line after the header's first the file is no extract at all.
        if (n > 1) {
            EXPECT_TRUE(lineNumber.match(result.message).hasMatch() && result.message.contains(u" ends "_s))
                << result.message.toStdString();
        }
        EXPECT_TRUE(gamesFolder().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Thirds, ExtractCutAtEveryLineEnd, ::testing::Values(0, 1, 2));

// Where the earlier reader loaded a cut extract, the refusal names the part
// it stops in. One written before the end mark must hold every part the
// format requires.
TEST_F(WholeFileTest, AnExtractCutInItsLastPartsNamesThePart)
{
    prompts().allowAnyMessage();
    const QByteArray whole = smallExtract();
    const struct
    {
        const char *after;
        const char16_t *names;
    } named[] = {
        {"GRAPHICS DATA", u"GRAPHICS DATA"},
        {"Charset 0", u"the section Charset 0 before its end mark \"; /END\""},
        {"UDG data", u"the section UDG data before its end mark"},
        {"Shade data", u"the section Shade data before its end mark"},
        {"CharSet 0 ", u"the section CharSet 0 before its end mark"},
        {"; FLAG DESCRIPTIONS", u"the section FLAG DESCRIPTIONS before its end mark"},
        {"; PROCESS TABLE DESCRIPTIONS", u"the section PROCESS TABLE DESCRIPTIONS before its end mark"},
    };
    for (const auto &c : named) {
        SCOPED_TRACE(c.after);
        const qsizetype at = whole.indexOf(QByteArray(c.after) + "\r\n");
        ASSERT_GE(at, 0);
        RecordingReporter r;
        const auto result =
            read(Format::Extract, writeFile(tempPath(u"src/cut.orx"_s), whole.left(at + qstrlen(c.after) + 2)), r);
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.message.contains(QString::fromUtf16(c.names))) << result.message.toStdString();
        discard();
    }
    // Without the promise and the mark (an older file): read whole, the
    // descriptions too; cut inside a block of glyphs, refused.
    QByteArray older = whole;
    older.replace("; This file ends with \"; /END\".\r\n", "").replace("; /END\r\n", "");
    ASSERT_LT(older.size(), whole.size() - 20);
    RecordingReporter r;
    EXPECT_TRUE(read(Format::Extract, writeFile(tempPath(u"src/older.orx"_s), older), r).ok()) << r.status.toStdString();
    EXPECT_EQ(scalar(u"SELECT flgdesc FROM Flags WHERE flgnum = 200"_s).toString(), u"Lamp charge"_s);
    EXPECT_EQ(scalar(u"SELECT PMsgMsg FROM ProcDesc WHERE PMsgNum = 3"_s).toString(), u"Weather"_s);
    discard();
    const qsizetype block = older.indexOf("static char shade_bits[] = {");
    ASSERT_GT(block, 0);
    const auto result = read(Format::Extract, writeFile(tempPath(u"src/older.orx"_s), older.left(older.indexOf('\n', block) + 1)), r);
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.message.contains(u"before glyph 0 of set 0"_s)) << result.message.toStdString();
    EXPECT_TRUE(gamesFolder().isEmpty());
}

// A hand-written ACE source with the end mark: every cut is refused; without
// the promise, a file that stops between lines reads with a note.
TEST_F(WholeFileTest, AceSourceCutAtTwentyPointsIsRefused)
{
    const QByteArray whole = (AceSource.join(u"\n"_s) + u"\n"_s).toLatin1();
    RecordingReporter full;
    ASSERT_TRUE(importPc(writeFile(tempPath(u"src/adv.txt"_s), whole), full, SourceKind::Ace).ok())
        << full.status.toStdString();
    EXPECT_EQ(scalar(u"SELECT count(*) FROM ProcessTables WHERE w1 = 'GET'"_s).toInt(), 1);
    discard();
    for (int k = 1; k <= 20; ++k) {
        const qsizetype at = whole.size() * k / 21;
        SCOPED_TRACE(at);
        RecordingReporter r;
        EXPECT_FALSE(importPc(writeFile(tempPath(u"src/adv.txt"_s), whole.left(at)), r, SourceKind::Ace).ok())
            << r.status.right(300).toStdString();
        EXPECT_TRUE(gamesFolder().isEmpty());
    }
    // No promise and no mark: read, with the note that it cannot be checked.
    RecordingReporter r;
    ASSERT_TRUE(importPc(writeLines(u"plain.txt"_s, AceSource.mid(2, AceSource.size() - 3)), r, SourceKind::Ace).ok())
        << r.status.toStdString();
    EXPECT_TRUE(r.status.contains(u"The source has no end mark (\"# /END\"): it cannot be checked for completeness."_s))
        << r.status.toStdString();
}

// What the sources lack names the last section read and what is missing.
TEST_F(WholeFileTest, MissingSectionsAndCutLinesAreNamed)
{
    const struct
    {
        QStringList lines;
        bool lineEnd;
        const char16_t *reason;
    } cases[] = {
        {AceSource.mid(0, 13), true, u"adv.txt line 13: the file ends in section /OTX before the section(s) /LTX, /CON, "
                                     u"/OBJ, /PRO: it may have been cut off"},
        {AceSource.mid(0, 27), true, u"adv.txt line 27: the file ends before its end mark \"# /END\""},
        {AceSource.mid(0, 12) + QStringList{u"Tak"_s}, false,
         u"adv.txt line 13: the file ends in the middle of this line (no line end follows it)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.reason).toStdString());
        const QByteArray bytes = (c.lines.join(u"\r\n"_s) + (c.lineEnd ? u"\r\n"_s : QString())).toLatin1();
        RecordingReporter r;
        const auto result = importPc(writeFile(tempPath(u"src/adv.txt"_s), bytes), r, SourceKind::Ace);
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.message.contains(QString::fromUtf16(c.reason))) << result.message.toStdString();
    }
    // A PC Orv source that starts at /VOC lacks /CTL, not /VOC.
    RecordingReporter r;
    EXPECT_FALSE(importPc(writeLines(u"adv.sce"_s, AceSource.mid(2)), r).ok());
    EXPECT_TRUE(r.status.contains(u"Cannot find /CTL keyword"_s)) << r.status.toStdString();
    EXPECT_FALSE(r.status.contains(u"Cannot find /VOC keyword"_s));
}

// A NUL is refused with its line in every format; refusals quote only
// printable characters.
TEST_F(WholeFileTest, NulBytesAreRefusedWithTheirLine)
{
    for (const Format format : {Format::Extract, Format::PcOrv, Format::ProgramFile}) {
        SCOPED_TRACE(int(format));
        QByteArray bytes = written(format);
        // Into the text of the last message written.
        const qsizetype at = bytes.lastIndexOf("Message text number 39");
        ASSERT_GT(at, 0);
        bytes.insert(at + 8, '\0');
        const int line = int(bytes.left(at).count('\n')) + 1;
        RecordingReporter r;
        const auto result = read(format, writeFile(tempPath(u"src/nul.txt"_s), bytes), r);
        ASSERT_FALSE(result.ok());
        EXPECT_TRUE(result.message.contains(u"ine "_s + QString::number(line) + u": the line holds a NUL character"_s))
            << result.message.toStdString();
        EXPECT_FALSE(r.status.contains(QChar(0)));
        EXPECT_TRUE(gamesFolder().isEmpty());
    }
    // Other control bytes: a junk line after /OBJ is refused with its line
    // for the first of them, met before the line is parted into fields, and
    // quoted without them.
    QStringList lines = AceSource;
    lines.insert(25, QString::fromLatin1("\x01\x02junk\x7f"));
    RecordingReporter r;
    const auto result = importPc(writeLines(u"adv.txt"_s, lines), r, SourceKind::Ace);
    ASSERT_FALSE(result.ok()) << r.status.toStdString();
    EXPECT_TRUE(result.message.startsWith(u"adv.txt line 26: the word "_s)) << result.message.toStdString();
    EXPECT_TRUE(result.message.contains(u"holds the control character 0x01"_s)) << result.message.toStdString();
    EXPECT_TRUE(result.message.endsWith(u": \"junk\""_s)) << result.message.toStdString();
}

// UTF-8 (with or without a byte-order mark) is read as UTF-8 and said so;
// the ANSI code page reads as before, without the line.
TEST_F(WholeFileTest, Utf8SourcesAreReadAsUtf8)
{
    const struct
    {
        QByteArray bytes;
        bool utf8;
    } cases[] = {
        {"Caf\xC3\xA9 au lait.", true},
        {"Caf\xE9 au lait.", false},
    };
    for (const auto &c : cases) {
        for (const bool bom : {false, true}) {
            if (bom && !c.utf8)
                continue;
            SCOPED_TRACE(c.bytes.toStdString() + (bom ? " with BOM" : ""));
            QByteArray bytes = (AceSource.join(u"\r\n"_s) + u"\r\n"_s).toLatin1();
            bytes.replace("Taken.", c.bytes);
            if (bom)
                bytes.prepend("\xEF\xBB\xBF");
            RecordingReporter r;
            ASSERT_TRUE(importPc(writeFile(tempPath(u"src/adv.txt"_s), bytes), r, SourceKind::Ace).ok())
                << r.status.toStdString();
            EXPECT_EQ(scalar(u"SELECT msgmsg FROM Messages WHERE msgnum = 0"_s).toString(), u"Café au lait."_s);
            EXPECT_EQ(r.status.contains(u"adv.txt is read as UTF-8 text."_s), c.utf8) << r.status.toStdString();
            discard();
        }
    }
}

// A link to a folder, a pipe or a file outside the folder says which.
TEST_F(WholeFileTest, LinksThatAreNoFileOfTheFolderSaySo)
{
    QStringList head = AceSource.mid(0, 6);
    QDir().mkpath(tempPath(u"src/folder.txt"_s));
    ASSERT_EQ(mkfifo(tempPath(u"src/pipe.txt"_s).toLocal8Bit().constData(), 0600), 0);
    writeFile(tempPath(u"outside.txt"_s), "/STX\r\n");
    ASSERT_TRUE(QFile::link(tempPath(u"outside.txt"_s), tempPath(u"src/away.txt"_s)));
    const struct
    {
        const char16_t *link, *reason;
    } cases[] = {
        {u"folder", u"folder.txt is not a regular file."},
        {u"pipe", u"pipe.txt is not a regular file."},
        {u"away", u"away.txt is outside the adventure's folder."},
        {u"missing", u"ERROR: linked file not found: missing"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.link).toStdString());
        RecordingReporter r;
        const auto result =
            importPc(writeLines(u"adv.txt"_s, head + QStringList{u"/LNK "_s + QString::fromUtf16(c.link)}), r,
                     SourceKind::Ace);
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.message.contains(QString::fromUtf16(c.reason))) << result.message.toStdString();
        EXPECT_TRUE(gamesFolder().isEmpty());
    }
    QFile::remove(tempPath(u"src/pipe.txt"_s));
    QFile::remove(tempPath(u"src/away.txt"_s));
}

} // namespace
