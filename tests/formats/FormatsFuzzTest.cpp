// Damaged sources of every format this library reads, through the one
// mutation driver: each import ends in time, with a database or with a clear
// message and nothing left behind.

#include "ExtractFixture.h"
#include "FuzzDriver.h"

#include "formats/OrvExtract.h"
#include "formats/PcSource.h"
#include "formats/ProgramExport.h"

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;

namespace {

enum class Format { Extract, PcOrv, Ace, ProgramFile };

class FormatsFuzz : public ExtractTest, public ::testing::WithParamInterface<std::tuple<Format, int>>
{
protected:
    static constexpr int Shards = 2;

    // The starting adventure written in the format by the program's own writer.
    static QByteArray goodInput(Format format)
    {
        create(u"ORV"_s, u"Good.tqx"_s);
        const QString file = tempPath(u"good.txt"_s);
        RecordingReporter reporter;
        QString error;
        bool written = false;
        switch (format) {
        case Format::Extract: written = formats::ExportOrvExtract(file, reporter, &error); break;
        case Format::PcOrv:
        case Format::Ace: written = formats::ExportPcSource(file, reporter, &error); break;
        case Format::ProgramFile: written = formats::ExportProgramFile(file, reporter, &error); break;
        }
        EXPECT_TRUE(written) << error.toStdString();
        core::CloseDatabase();
        QFile::remove(tempPath(u"games/Good.tqx"_s));
        QFile in(file);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        // An ACE source marks its comments with "#" where a PC Orv source has ";".
        return format == Format::Ace ? in.readAll().replace(';', '#') : in.readAll();
    }

    static formats::ImportResult read(Format format, const QString &source, const QString &target)
    {
        RecordingReporter reporter;
        switch (format) {
        case Format::Extract: return formats::ImportOrvExtract(source, target, reporter);
        case Format::PcOrv: return formats::ImportPcSource(source, target, formats::SourceKind::PcOrv, reporter);
        case Format::Ace: return formats::ImportPcSource(source, target, formats::SourceKind::Ace, reporter);
        case Format::ProgramFile: break;
        }
        return formats::ImportProgramFile(source, target, reporter);
    }
};

// A refusal quotes the line or value at fault by its start: a value of
// 100,000 characters makes a message of a few lines, not of a book.
TEST_F(FormatsFuzz, ARefusedLongValueIsQuotedByItsStart)
{
    const QByteArray longText(100000, 'Q');
    const struct
    {
        Format format;
        const char *after; // the long text goes in after the first of these ("": at the start)
        QByteArray inserted;
        const char16_t *reason; // what the message must say
    } cases[] = {
        {Format::Extract, "AUTOD", longText, u"is not known"},
        {Format::PcOrv, "", "/LNK " + longText + "\n", u"linked file not found: QQQ"},
        {Format::ProgramFile, "", longText, u"is incompatible"},
        {Format::ProgramFile, "\n", longText, u"is not a table number"},
        {Format::ProgramFile, "\n9|flgnum", longText, u"takes no field flgnumqqq"},
        {Format::ProgramFile, "\n9|flgnum|", longText, u"the key flgnum \"QQQ"},
        {Format::ProgramFile, "\n4|objloc|", longText, u"the field objloc of table Objects: \"QQQ"},
        {Format::ProgramFile, "|numericcondacts|", longText, u"\"QQQ"},
    };
    prompts().allowAnyMessage();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.after);
        QByteArray source = goodInput(c.format);
        const qsizetype at = source.indexOf(c.after);
        ASSERT_GE(at, 0);
        source.insert(at + qsizetype(qstrlen(c.after)), c.inserted);
        const auto result =
            read(c.format, writeFile(tempPath(u"src/long.txt"_s), source), tempPath(u"games/Out.tqx"_s));
        ASSERT_FALSE(result.ok());
        EXPECT_TRUE(result.message.contains(QString::fromUtf16(c.reason))) << result.message.left(300).toStdString();
        EXPECT_LT(result.message.size(), 300) << result.message.left(300).toStdString();
        EXPECT_TRUE(gamesFolder().isEmpty());
    }
}

TEST_P(FormatsFuzz, DamagedSourcesFailCleanly)
{
    const auto [format, shard] = GetParam();
    static const char *const names[] = {"Orv extract", "PC Orv source", "ACE source", "export file"};
    prompts().allowAnyMessage();
    FuzzReader reader;
    reader.name = QString::fromLatin1(names[int(format)]);
    reader.goodInputs = {goodInput(format)};
    const QString target = tempPath(u"games/Out.tqx"_s);
    reader.read = [format, target](const QByteArray &bytes) {
        const auto result = read(format, writeFile(tempPath(u"src/fuzzed.txt"_s), bytes), target);
        return FuzzOutcome{result.ok(), result.message};
    };
    reader.undo = [target] {
        core::CloseDatabase();
        QFile::remove(target);
    };
    reader.watched = {tempPath(u"games"_s)};
    reader.ordinaryCases = 24;
    reader.caseLimitMs = 15000; // a whole new database is built for every case
    RunFuzz(reader, shard, Shards);
}

INSTANTIATE_TEST_SUITE_P(Readers, FormatsFuzz,
                         ::testing::Combine(::testing::Values(Format::Extract, Format::PcOrv, Format::Ace,
                                                              Format::ProgramFile),
                                            ::testing::Range(0, 2)));

} // namespace
