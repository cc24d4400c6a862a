// Imports Orv extracts of an ORV adventure of 252 locations with 1,000, 5,000
// and 20,000 process entries as the import/export dialog runs it, the closing
// step (the settings and the corrections) included, against the floor of
// ImportBench.h with the corrections run after it.
//
//   bench_import_extract [rounds]   (default 3; exit 2 when a target is missed)

#include "ExportBench.h"
#include "ImportBench.h"

#include "formats/OrvExtract.h"
#include "repair/CorrectDatabase.h"


using namespace Qt::Literals::StringLiterals;
using namespace orvix;

int main(int argc, char **argv)
{
    bench::DialogBenchStart start(argc, argv, ORVIX_DEFINITIONS_FILE);
    QTemporaryDir &temp = start.temp;
    formats::ImportReporter &quiet = formats::silentReporter();
    bench::ImportRun run;
    run.name = "Orv extract import";
    run.rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    run.source = [&](int entries) {
        const QString path = temp.filePath(u"Game%1.orx"_s.arg(entries));
        if (!bench::MakeAdventure(temp.filePath(u"Source%1.tqx"_s.arg(entries)), u"ORV"_s, entries))
            return QString();
        const bool ok = formats::ExportOrvExtract(path, quiet);
        core::CloseDatabase();
        return ok ? path : QString();
    };
    run.import = [&](const QString &source, const QString &target) {
        return bench::ImportAsTheDialog(u"UnOrv"_s, source, target);
    };
    run.check = bench::ImportedWhole;
    run.afterFloor = [] { repair::CorrectDatabase(core::databaseState().DatabasePath, false); };
    return bench::RunImportSizes(run, temp);
}
