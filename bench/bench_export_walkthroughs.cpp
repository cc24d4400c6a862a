// An export beside one long walkthrough, as an author's export runs it
// without a window: a new ORV adventure (as File > New Adventure makes it)
// exported to the PC ORV source with its read-back, one walkthrough written
// by hand of short commands ("look", one a line) beside it of 1, 5 and 20 MB
// (209,715, 1,048,576 and 4,194,304 turns), which the proof plays on the
// adventure and on the read-back, turn by turn. The floor is the same
// export without the walkthrough beside it (moved aside between rounds,
// untimed). Work and floor rounds alternate; only the export is timed.
//
// The workload is checked once per size: the status names the walkthrough
// and says it answers on the read-back as on the adventure, and the export
// without it names none.
//
// Memory: the process's high-water mark (VmHWM) started again before each
// export, against what the process held before it (VmRSS).
//
// Targets: every export's peak under 164 MB (167,936 KiB: the 100 MB a
// whole session may take, bench_export_memory's target, and the 64 MB of
// the largest walkthrough); the proof's own time (work less floor) per turn
// at the largest size within 2 x its time per turn at the smallest (the time
// is linear in the turns).
//
//   bench_export_walkthroughs [rounds] [MB ...]   (default 2 rounds at 1, 5
//   and 20 MB; exit 2 when a target is missed)

#include "ExportBench.h"
#include "MemorySession.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "dbcreate/CreateNewDatabase.h"
#include "ide/AdventureFiles.h"
#include "walkthrough/Walkthrough.h"

#include <QDir>

#include <map>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

constexpr long kPeakKiB = bench::KiBOfMB(100 + 64);
constexpr double kMaxPerTurnGrowth = 2;
const QByteArray kLine = "look\n";

bool WriteAdventure(const QString &path)
{
    core::coreState().AdventureType = u"ORV"_s;
    core::coreState().AdventureTypeLower = u"orv"_s;
    const bool written = dbcreate::CreateNewDatabase(false, path).created();
    core::CloseDatabase();
    return written;
}

// "look" on every line, `bytes` at most; the turns written.
qint64 WriteWalkthrough(const QString &path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    const QByteArray block = kLine.repeated(1 << 16);
    const qint64 turns = bytes / kLine.size();
    for (qint64 left = turns * kLine.size(); left > 0;) {
        const qint64 part = std::min<qint64>(left, block.size());
        if (file.write(block.constData(), part) != part)
            return -1;
        left -= part;
    }
    return file.flush() ? turns : -1;
}

bool Open(const QString &game)
{
    const bool ok = bench::OpenAdventure(game, core::DerivedPassword(game));
    if (ok)
        ide::ReadAdventureSettings();
    return ok;
}

struct Exported
{
    double ms = -1;
    long before = -1, peak = -1; // KiB
    QString status;
};

// The export of `game` to PC ORV at `target`, timed, with its peak.
Exported TimedExport(const QString &game, const QString &target)
{
    Exported out;
    QFile::remove(target);
    if (!Open(game))
        return out;
    bench::ExportLog log;
    bool ok = false;
    out.before = bench::MemoryNow().rss;
    bench::RestartMark();
    const double ms = bench::timed([&] { ok = bench::ExportWithReadBack(u"PCORV"_s, target, log); });
    out.peak = bench::MemoryNow().hwm;
    core::CloseDatabase();
    out.status = log.status;
    out.ms = ok ? ms : -1;
    return out;
}

bool Checked(const Exported &with, const Exported &without, qint64 turns)
{
    const bool ok = with.ms >= 0 && without.ms >= 0
                    && with.status.contains(u"  long: answers on the read-back as on the adventure"_s)
                    && !without.status.contains(u"The author's walkthroughs"_s);
    if (!ok) {
        std::fprintf(stderr, "the workload check failed:\n%s\n---\n%s\n", qPrintable(with.status.right(3000)),
                     qPrintable(without.status.right(1000)));
        return false;
    }
    std::printf("checked: %lld turns proven on the read-back, answering alike; none without the walkthrough\n",
                static_cast<long long>(turns));
    return true;
}

struct Size
{
    qint64 turns = 0;
    bench::Paired times;
    std::vector<double> peaks, rises;
};

} // namespace

int main(int argc, char **argv)
{
    bench::DialogBenchStart start(argc, argv, ORVIX_DEFINITIONS_FILE);
    const bench::RunArgs run = bench::runArgs(argc, argv, {1, 5, 20}, 2);
    const QString game = start.temp.filePath(u"Bench.tqx"_s);
    const QString walk = walkthrough::WalkthroughPath(game, u"long"_s);
    const QString aside = start.temp.filePath(u"aside.walk"_s);
    const QString target = start.temp.filePath(u"Bench.sce"_s);
    if (!WriteAdventure(game)) {
        std::fprintf(stderr, "cannot make the adventure %s\n", qPrintable(game));
        return 1;
    }
    std::map<int, Size> sizes;
    for (const int mb : run.sizes) {
        Size &size = sizes[mb];
        size.turns = WriteWalkthrough(walk, qint64(mb) * 1024 * 1024);
        if (size.turns < 0)
            return 1;
        std::printf("%d MB walkthrough beside, %lld turns of \"look\":\n", mb, static_cast<long long>(size.turns));
        std::fflush(stdout);
        bool ok = true, checked = false;
        Exported without;
        size.times = bench::timePairedParts(
            run.rounds,
            [&] {
                const Exported with = TimedExport(game, target);
                if (!checked) {
                    ok = QFile::rename(walk, aside);
                    without = TimedExport(game, target);
                    ok = QFile::rename(aside, walk) && ok && Checked(with, without, size.turns);
                    checked = true;
                }
                ok = ok && with.ms >= 0;
                size.peaks.push_back(double(with.peak));
                size.rises.push_back(double(with.peak - with.before));
                std::printf("  export with it: %.0f ms, peak %ld KiB (%+ld KiB over the %ld KiB before it)\n", with.ms,
                            with.peak, with.peak - with.before, with.before);
                std::fflush(stdout);
                return with.ms;
            },
            [&] {
                ok = QFile::rename(walk, aside) && ok;
                const Exported bare = TimedExport(game, target);
                ok = QFile::rename(aside, walk) && bare.ms >= 0 && ok;
                return bare.ms;
            });
        if (!ok)
            return 1;
        const std::string what =
            bench::format("a new ORV adventure to PC ORV with a %d MB walkthrough beside (%lld turns)", mb,
                          static_cast<long long>(size.turns));
        bench::report(what.c_str(), size.times, "the same export without the walkthrough");
        const bench::Figures p = bench::figuresOf(size.peaks);
        std::printf("  peak memory of the export (VmHWM): median %.0f KiB, min %.0f KiB, max %.0f KiB\n", p.median,
                    p.min, p.max);
        QFile::remove(walk);
    }
    bench::reportPeak();
    // The proof's own time per turn, by pairs: a work round and the floor
    // round beside it ran on the machine as it then was.
    const auto perTurn = [&](int mb) {
        const Size &s = sizes[mb];
        std::vector<double> own;
        for (std::size_t i = 0; i < s.times.work.size() && i < s.times.floor.size(); ++i)
            own.push_back((s.times.work[i] - s.times.floor[i]) / double(std::max<qint64>(s.turns, 1)));
        return bench::figuresOf(own).median;
    };
    bench::Verdicts verdicts(run.sizes);
    for (const int mb : run.sizes)
        verdicts.judge({mb}, bench::format("%d MB beside: every export's peak under %ld KiB", mb, kPeakKiB), [&] {
            const double most = bench::figuresOf(sizes[mb].peaks).max;
            return bench::Verdicts::Outcome{bench::format("%.0f KiB the most", most), most < double(kPeakKiB)};
        });
    const int least = *std::min_element(run.sizes.begin(), run.sizes.end());
    const int most = *std::max_element(run.sizes.begin(), run.sizes.end());
    if (least != most)
        verdicts.judge({least, most},
                       bench::format("the proof's time per turn, %d MB / %d MB within %.0f x", most, least,
                                     kMaxPerTurnGrowth),
                       [&] {
                           const double small = perTurn(least), large = perTurn(most);
                           const double ratio = small > 0 ? large / small : 0;
                           return bench::Verdicts::Outcome{bench::format("%.2f us / %.2f us = %.2f x", large * 1000,
                                                                         small * 1000, ratio),
                                                           small > 0 && ratio <= kMaxPerTurnGrowth};
                       });
    return verdicts.finish();
}
