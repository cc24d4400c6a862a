// Imports an ACE source whose one message holds 50, 2,000 and 20,000 tags (a
// hundred a line), as the import/export dialog runs it, the closing step
// included, against the floor of ImportBench.h (the same rows written bare,
// the corrections after them). The claim: the tags cost in proportion to
// their number. Judged: the 20,000 under 1 s, what a user waits for an import
// of so small an adventure; the 20,000 within 12 times the 2,000 (ten times
// the tags, with room for noise); and the import of eight times as many tags
// (160,000) within 8 times that of the 20,000, the two taken in turns (9
// pairs unless a run names other rounds) and judged by the median of the
// pairs' ratios: on a shared machine the load moves from round to round, and
// a pair sees the same load. What does not grow with the tags keeps a sound
// reader well under 8; one that grows faster than its tags (a quadratic one
// by far) goes over. The floor's ratio is given, not judged: the reader's
// fixed work, which the bare rows leave out, is most of it at these sizes.
//
//   bench_ace_tags [rounds] [tags ...]   (default 9; exit 2 when a target is missed)

#include "ExportBench.h"
#include "ImportBench.h"

#include "repair/CorrectDatabase.h"

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

constexpr int kFew = 50;
constexpr int kSpread = 8; // the growth: eight times the tags

// An ACE source with message 0 of `tags` tags, bold on and off; its path, or empty.
QString WriteSource(const QString &path, int tags)
{
    return bench::WriteAceTagSource(path, tags, [](int i) { return i % 2 ? u"</b>"_s : u"<b>"_s; });
}

// Message 0 holds every tag, converted.
bool TagsConverted(int tags)
{
    const QString text =
        core::AdventureConnection().scalar(u"SELECT msgmsg FROM Messages WHERE msgnum = 0"_s).toString();
    return text.count(u"<bright>"_s) == (tags + 1) / 2 && text.count(u"</bright>"_s) == tags / 2
           && !text.contains(u"<b>"_s);
}

// The import of `large` tags against that of `small`, in turns; the median
// of the pairs' ratios, or below 0 when an import failed.
double PairedImports(QTemporaryDir &temp, int rounds, int large, int small)
{
    const QString many = WriteSource(temp.filePath(u"Pair%1.txt"_s.arg(large)), large);
    const QString few = WriteSource(temp.filePath(u"Pair%1.txt"_s.arg(small)), small);
    int n = 0;
    bool ok = !many.isEmpty() && !few.isEmpty();
    const auto import = [&](const QString &source) {
        const QString target = temp.filePath(u"Pair-%1.tqx"_s.arg(n++));
        const double ms = bench::timed([&] { ok = bench::ImportAsTheDialog(u"ACE"_s, source, target) && ok; });
        core::CloseDatabase();
        QFile::remove(target);
        return ms;
    };
    const bench::Paired p = bench::timePairedParts(rounds, [&] { return import(many); }, [&] { return import(few); });
    bench::report(bench::format("ACE source import, %d tags against %d (the growth)", large, small).c_str(), p,
                  bench::format("the same import of %d tags", small).c_str());
    return ok ? bench::medianPairRatio(p) : -1;
}

} // namespace

int main(int argc, char **argv)
{
    bench::DialogBenchStart start(argc, argv, ORVIX_DEFINITIONS_FILE);
    QTemporaryDir &temp = start.temp;
    const bench::RunArgs args = bench::runArgs(argc, argv, {kFew, 2000, 20000});
    bench::ImportRun run;
    run.name = "ACE source import, one message of many tags";
    run.rounds = argc > 1 ? args.rounds : 9;
    run.sizes = args.sizes;
    run.locations = -1;
    run.unit = "tags";
    run.limitMs = 1000;
    run.maxGrowth = 12;
    run.source = [&](int tags) { return WriteSource(temp.filePath(u"Tags%1.txt"_s.arg(tags)), tags); };
    run.import = [](const QString &source, const QString &target) {
        return bench::ImportAsTheDialog(u"ACE"_s, source, target);
    };
    run.check = TagsConverted;
    run.afterFloor = [] { repair::CorrectDatabase(core::databaseState().DatabasePath, false); };
    bool sound = true;
    run.moreTargets = [&](bench::Verdicts &verdicts, const std::vector<int> &sizes) {
        const int large = sizes.back();
        const std::string target = bench::format("%d tags within %d x the %d (median of the pairs)", large * kSpread,
                                                 kSpread, large);
        if (bench::checkRun()) {
            verdicts.notJudged(target, "a check run");
            return;
        }
        const double ratio = PairedImports(temp, run.rounds, large * kSpread, large);
        sound = ratio >= 0;
        verdicts.judge({}, target, [&] {
            return bench::Verdicts::Outcome{bench::format("%.2f", ratio), sound && ratio <= kSpread};
        });
    };
    const int code = bench::RunImportSizes(run, temp);
    return sound ? code : 1;
}
