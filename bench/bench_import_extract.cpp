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
        const auto result = formats::ImportOrvExtract(source, target, quiet);
        if (!result.ok())
            std::fprintf(stderr, "import failed: %s\n", qPrintable(result.message));
        return result.ok();
    };
    run.check = [](int entries) {
        auto &db = core::AdventureConnection();
        return db.scalar(u"SELECT count(*) FROM Locations WHERE numexits = 6"_s).toInt() == bench::Locations
               && db.scalar(u"SELECT count(*) FROM ProcessTables WHERE CondActs LIKE 'PRESENT %'"_s).toInt() == entries;
    };
    return bench::RunImportSizes(run, temp);
}
