// Opens an adventure of 999 locations, messages and objects on which no
// correction is due and runs the corrections, 50 times: the end of every open.
//
//   bench_correct_database [folder]     (default: a temporary folder)

#include "RepairFixture.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "repair/CorrectDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temp.path();
    const QString definitions = folder + u"/Orvix.ini"_s;
    const QString path = folder + u"/Bench.tqx"_s;
    QFile::remove(definitions);
    QFile::copy(QStringLiteral(ORVIX_REPAIR_DEFINITIONS), definitions);
    core::coreState().DefinitionsPath = definitions;
    try {
        test::BuildCurrentDatabase(path, definitions, {999, 999, 999});
    } catch (const core::OrvixError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    core::databaseState().DatabasePath = path;

    constexpr int rounds = 50;
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        core::CloseDatabase();
        core::databaseState().DatabasePassword = core::DerivedPassword(path);
        QElapsedTimer one;
        one.start();
        const auto report = repair::RunCorrections(path, true);
        times.push_back(double(one.nsecsElapsed()) / 1e6);
        if (!report.due.isEmpty()) {
            std::fprintf(stderr, "unexpected corrections due: %s\n", qPrintable(report.listing));
            return 1;
        }
    }
    core::CloseDatabase();
    std::sort(times.begin(), times.end());
    std::printf("open + corrections, nothing due, 999 locations/messages/objects, %d rounds:\n", rounds);
    std::printf("  fastest %.2f ms, median %.2f ms, slowest %.2f ms\n", times.front(), times[times.size() / 2],
                times.back());
    return 0;
}
