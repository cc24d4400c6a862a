// Imports an ACE source whose one message holds 50, 2,000 and 20,000 tags (a
// hundred a line), as the import/export dialog runs it, the closing step
// included, against the floor of ImportBench.h (the same rows written bare,
// the corrections after them). The tags must cost in proportion to their
// number: the 20,000 within 12 times the 2,000 (ten times the tags, with
// room for noise), within 1.5 times the floor (the reading of the tags a
// small part of the whole), and under 1 s, what a user waits for an import
// of so small an adventure.
//
//   bench_ace_tags [rounds] [tags ...]   (default 3; exit 2 when a target is missed)

#include "ExportBench.h"
#include "ImportBench.h"

#include "repair/CorrectDatabase.h"

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

constexpr int kPerLine = 100;

// An ACE source with message 0 of `tags` tags; its path, or empty.
QString WriteSource(const QString &path, int tags)
{
    QStringList lines{u"/VOC"_s, u"LAMP 50 noun"_s, u"/STX"_s, u"/MTX"_s, u"/0"_s};
    QString line;
    for (int i = 0; i < tags; ++i) {
        line += (i % 2 ? u"</b>word "_s : u"<b>word "_s);
        if ((i + 1) % kPerLine == 0 || i + 1 == tags) {
            lines << line;
            line.clear();
        }
    }
    lines << u"/OTX"_s << u"/LTX"_s << u"/CON"_s << u"/OBJ"_s << u"/PRO 0"_s;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write((lines.join(u"\r\n"_s) + u"\r\n"_s).toLatin1()) < 0)
        return QString();
    return path;
}

// Message 0 holds every tag, converted.
bool TagsConverted(int tags)
{
    const QString text =
        core::AdventureConnection().scalar(u"SELECT msgmsg FROM Messages WHERE msgnum = 0"_s).toString();
    return text.count(u"<bright>"_s) == (tags + 1) / 2 && text.count(u"</bright>"_s) == tags / 2
           && !text.contains(u"<b>"_s);
}

} // namespace

int main(int argc, char **argv)
{
    bench::DialogBenchStart start(argc, argv, ORVIX_DEFINITIONS_FILE);
    QTemporaryDir &temp = start.temp;
    const bench::RunArgs args = bench::runArgs(argc, argv, {50, 2000, 20000});
    bench::ImportRun run;
    run.name = "ACE source import, one message of many tags";
    run.rounds = args.rounds;
    run.sizes = args.sizes;
    run.locations = -1;
    run.unit = "tags";
    run.limitMs = 1000;
    run.maxGrowth = 12;
    run.maxFloorRatio = 1.5;
    run.source = [&](int tags) { return WriteSource(temp.filePath(u"Tags%1.txt"_s.arg(tags)), tags); };
    run.import = [](const QString &source, const QString &target) {
        return bench::ImportAsTheDialog(u"ACE"_s, source, target);
    };
    run.check = TagsConverted;
    run.afterFloor = [] { repair::CorrectDatabase(core::databaseState().DatabasePath, false); };
    return bench::RunImportSizes(run, temp);
}
