// Reads the program's export files of an adventure of 999 locations with
// 1,000, 5,000 and 20,000 process entries into new databases as the
// import/export dialog runs it, the closing step (the settings and the
// corrections) included, against the floor of ImportBench.h with the
// corrections run after it; and shows what writing each file took.
//
//   bench_export_file [rounds]   (default 3; exit 2 when a target is missed)

#include "ExportBench.h"
#include "ImportBench.h"

#include "formats/ProgramExport.h"
#include "repair/CorrectDatabase.h"


using namespace Qt::Literals::StringLiterals;
using namespace orvix;

int main(int argc, char **argv)
{
    bench::DialogBenchStart start(argc, argv, ORVIX_DEFINITIONS_FILE);
    QTemporaryDir &temp = start.temp;
    formats::ImportReporter &quiet = formats::silentReporter();
    bench::ImportRun run;
    run.name = "export file import";
    run.rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    run.source = [&](int entries) {
        const QString path = temp.filePath(u"Game%1.ext"_s.arg(entries));
        if (!bench::MakeAdventure(temp.filePath(u"Source%1.tqx"_s.arg(entries)), u"Orvix"_s, entries))
            return QString();
        QElapsedTimer timer;
        timer.start();
        const bool ok = formats::ExportProgramFile(path, quiet);
        std::printf("writing the export file of %d entries: %.1f ms\n", entries, timer.nsecsElapsed() / 1e6);
        core::CloseDatabase();
        return ok ? path : QString();
    };
    run.import = [&](const QString &source, const QString &target) {
        return bench::ImportAsTheDialog(u"Orvix"_s, source, target);
    };
    run.afterFloor = [] { repair::CorrectDatabase(core::databaseState().DatabasePath, false); };
    run.check = [](int entries) {
        auto &db = core::AdventureConnection();
        return db.scalar(u"SELECT count(*) FROM Locations WHERE numexits = 6 AND exits <> ''"_s).toInt()
                   == bench::Locations
               && db.scalar(u"SELECT count(*) FROM ProcessTables WHERE CondActs LIKE 'PRESENT %'"_s).toInt() == entries;
    };
    return bench::RunImportSizes(run, temp);
}
