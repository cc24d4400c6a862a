// An adventure exported and imported again, three times over through each
// format: after the first round, every round gives the same adventure,
// table by table. What an import adds of its own (the script entries, their
// words and messages) it adds once, where the source lacks it.

#include "ExtractFixture.h"
#include "TableDiff.h"

#include "formats/PcSource.h"
#include "formats/ProgramExport.h"

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;

namespace {

enum class Format { Extract, PcSource, Ace, ExportFile };

class RepeatedRoundTrip : public ExtractTest
{
protected:
    // Writes the open adventure in `format` and reads the file into a new
    // adventure, which is then open. The file and the adventure have the same
    // names each round (in a folder of their own), as the import names the
    // adventure after them.
    void round(Format format, int n)
    {
        static const QString names[] = {u"game.orx"_s, u"game.sce"_s, u"game.txt"_s, u"game.ext"_s};
        const QString folder = u"round"_s + QString::number(n);
        QDir().mkpath(tempPath(folder + u"/out"_s));
        QDir().mkpath(tempPath(folder + u"/games"_s));
        const QString file = tempPath(folder + u"/out/"_s + names[int(format)]);
        RecordingReporter w;
        QString error;
        const bool written = format == Format::Extract    ? formats::ExportOrvExtract(file, w, &error)
                             : format == Format::ExportFile ? formats::ExportProgramFile(file, w, &error)
                                                            : formats::ExportPcSource(file, w, &error);
        ASSERT_TRUE(written) << error.toStdString() << w.status.toStdString();
        core::CloseDatabase();
        RecordingReporter r;
        const QString back = tempPath(folder + u"/games/game.tqx"_s);
        // The ACE target holds a PC ORV source, which the ACE import sends to
        // the PC ORV import: it is read as what it is.
        const auto result = format == Format::Extract      ? formats::ImportOrvExtract(file, back, r)
                            : format == Format::ExportFile ? formats::ImportProgramFile(file, back, r)
                                                           : formats::ImportPcSource(file, back, formats::SourceKind::PcOrv, r);
        ASSERT_TRUE(result.ok()) << result.message.toStdString() << r.status.toStdString();
    }
};

TEST_F(RepeatedRoundTrip, EachRoundGivesTheSameAdventure)
{
    const struct
    {
        Format format;
        const char *type;
    } cases[] = {{Format::Extract, "ORV"},   {Format::Extract, "Brenn"},   {Format::PcSource, "ORV"},
                 {Format::PcSource, "Orvix"}, {Format::Ace, "Orvix"},        {Format::ExportFile, "ORV"},
                 {Format::ExportFile, "Orvix"}, {Format::ExportFile, "Brenn"}};
    int made = 0;
    for (const auto &c : cases) {
        const QString type = QString::fromLatin1(c.type);
        SCOPED_TRACE(type.toStdString() + " format " + std::to_string(int(c.format)));
        create(type, type + QString::number(++made) + u".tqx"_s);
        std::vector<DatabaseDump> dumps;
        for (int n = 1; n <= 3; ++n) {
            round(c.format, made * 10 + n);
            if (HasFatalFailure())
                return;
            dumps.push_back(AsPlayed(DumpOpenDatabase()));
        }
        core::CloseDatabase();
        for (size_t i = 1; i < dumps.size(); ++i) {
            const QStringList differences = CompareDumps(dumps[i - 1], dumps[i], {});
            EXPECT_TRUE(differences.isEmpty()) << "round " << i + 1 << ":\n"
                                               << differences.join(u'\n').toStdString();
        }
    }
}

} // namespace
