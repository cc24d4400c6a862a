// The export as the import/export dialog runs it: the program's export file
// of an adventure of 999 locations with 1,000, 5,000 and 20,000 process
// entries written, read back into a scratch adventure and compared table by
// table. The floor is the same work bare: the file's bytes (captured once)
// written, the scratch adventure made (the builder's new keyed database and
// the rows the reader wrote, written bare) and compared bare with the
// adventure (ExportBench.h's read-back floor). Work and floor rounds
// alternate; the ratio is printed. Targets: 20,000 entries under 2 s (an
// export a user waits for with its progress shown) and within 8 x the floor
// (the read-back matches rows by their keys through the program's data
// layer and names each difference; the floor compares in row order).
//
//   bench_export_readback [rounds] [entries ...]   (default 3 rounds at the
//   three sizes; exit 2 when a target is missed)

#include "ExportBench.h"
#include "ImportBench.h"

#include "formats/ProgramExport.h"
#include "ide/ImportExportRun.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

// The workload does what it claims, once: the file is written, read back
// (its report says so) and put at the target, nothing else is left beside it,
// and the open adventure is still the one written.
bool Checked(const QString &folder, const QString &game)
{
    bench::ExportLog log;
    const QString target = folder + u"/Checked.ext"_s;
    if (!bench::ExportWithReadBack(u"Orvix"_s, target, log))
        return false;
    // Read back with nothing the file carries changed (the texts it rebuilds
    // from word numbers are named apart).
    const bool ok = log.status.contains(u"Read back, "_s) && !log.status.contains(u"gives another adventure"_s)
                    && QFile::exists(target)
                    && QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(u".tmp"_s).isEmpty()
                    && !log.messages.filter(u": Orvix Export completed"_s).isEmpty()
                    && core::databaseState().DatabasePath == game
                    && core::AdventureConnection().scalar(u"SELECT count(*) FROM ProcessTables"_s).toInt() > 0;
    if (!ok)
        std::fprintf(stderr, "the export with its read-back does not do what it claims:\n%s\n", qPrintable(log.status));
    QFile::remove(target);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    core::coreState().DefinitionsPath = QString::fromUtf8(ORVIX_DEFINITIONS_FILE);
    const bench::RunArgs run =
        bench::runArgs(argc, argv, std::vector<int>(std::begin(bench::EntrySizes), std::end(bench::EntrySizes)));
    const int rounds = run.rounds;
    const std::vector<int> &sizes = run.sizes;
    const QString folder = temp.path();
    std::map<int, bench::Paired> figures;
    for (const int entries : sizes) {
        const QString game = temp.filePath(u"Game%1.tqx"_s.arg(entries));
        if (!bench::MakeAdventure(game, u"Orvix"_s, entries) || !Checked(folder, game))
            return 1;
        const QString target = folder + u"/Game.ext"_s, bare = folder + u"/Bare.ext"_s;
        const QString scratch = folder + u"/Scratch.tqx"_s;
        const QString key = core::databaseState().DatabasePassword;
        // What the floor writes: the file's bytes, and the rows the reader writes.
        bench::ExportLog first;
        QFile::remove(target);
        if (!bench::ExportWithReadBack(u"Orvix"_s, target, first))
            return 1;
        QFile written(target);
        const QByteArray bytes = written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
        written.close();
        bench::ReadBackFloor readBack;
        if (bytes.isEmpty() || !bench::PlanReadBackFloor(u"Orvix"_s, target, scratch, game, key, readBack))
            return 1;
        bool ok = true;
        const bench::Paired p = bench::timePairedParts(
            rounds,
            [&] {
                QFile::remove(target);
                bench::ExportLog log;
                return bench::timed([&] { ok = bench::ExportWithReadBack(u"Orvix"_s, target, log) && ok; });
            },
            [&] {
                QFile::remove(bare);
                const double write = bench::timed([&] {
                    QFile out(bare);
                    ok = out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && ok;
                });
                const double rest = bench::RunReadBackFloor(readBack, scratch, game, key);
                ok = rest >= 0 && ok;
                return write + rest;
            });
        if (!ok)
            return 1;
        char what[120];
        std::snprintf(what, sizeof what, "export file with its read-back, %d entries and %d locations", entries,
                      bench::Locations);
        bench::report(what, p, "the file's bytes written, the scratch adventure made and compared bare");
        figures[entries] = p;
        core::CloseDatabase();
    }
    bench::reportPeak();
    bench::Verdicts verdicts(sizes);
    constexpr int largest = 20000;
    verdicts.judge({largest}, "20000 entries under 2000 ms", [&] {
        const double ms = bench::figuresOf(figures[largest].work).median;
        return bench::Verdicts::Outcome{bench::format("%.0f ms", ms), ms < 2000};
    });
    verdicts.judge({largest}, "20000 entries within 8 x the floor", [&] {
        const double ratio =
            bench::figuresOf(figures[largest].work).median / bench::figuresOf(figures[largest].floor).median;
        return bench::Verdicts::Outcome{bench::format("%.2f x", ratio), ratio <= 8};
    });
    return verdicts.finish();
}
