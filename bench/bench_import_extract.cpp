// Imports Orv extracts of an adventure of 999 locations with 1,000, 5,000
// and 20,000 process entries, as the import/export dialog reads them,
// against the floor of ImportBench.h.
//
//   bench_import_extract [rounds]   (default 3; exit 2 when a target is missed)

#include "ImportBench.h"

#include "formats/OrvExtract.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    core::coreState().DefinitionsPath = QString::fromUtf8(ORVIX_DEFINITIONS_FILE);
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
        return bench::Succeeded(formats::ImportOrvExtract(source, target, quiet));
    };
    run.check = bench::ImportedWhole;
    return bench::RunImportSizes(run, temp);
}
