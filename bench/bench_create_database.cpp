// Creates new adventure databases from the test definitions file, the way
// File > New does: 20 rounds with the closing corrections and 20 without.
//
//   bench_create_database [definitions file]   (default: the tests' file)

#include "core/CoreState.h"
#include "core/Database.h"
#include "dbcreate/CreateNewDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

bool Round(const QString &folder, const QString &name, double &total, double &slowest)
{
    QElapsedTimer timer;
    timer.start();
    const auto result = dbcreate::CreateNewDatabase(false, folder + u'/' + name);
    const double ms = timer.nsecsElapsed() / 1e6;
    core::CloseDatabase();
    if (!result.created()) {
        std::fprintf(stderr, "%s\n", qPrintable(result.message));
        return false;
    }
    total += ms;
    slowest = std::max(slowest, ms);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    core::CoreState &state = core::coreState();
    state.DefinitionsPath = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString::fromUtf8(ORVIX_TEST_DEFINITIONS);
    state.AdventureType = u"ORV"_s;
    state.AdventureTypeLower = u"orv"_s;
    state.UseCharSets = true;
    state.UseGraphics = true;

    constexpr int rounds = 20;
    for (const bool withCorrections : {true, false}) {
        dbcreate::builderHooks().RunCorrections = nullptr;
        if (!withCorrections)
            dbcreate::builderHooks().RunCorrections = [](const QString &) {};
        double total = 0;
        double slowest = 0;
        for (int i = 0; i < rounds; ++i) {
            const QString name = (withCorrections ? u"Full"_s : u"Plain"_s) + QString::number(i) + u".tqx"_s;
            if (!Round(temp.path(), name, total, slowest))
                return 1;
        }
        std::printf("create database %s the corrections, %d rounds: %.2f ms each, slowest %.2f ms\n",
                    withCorrections ? "with" : "without", rounds, total / rounds, slowest);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory (max RSS): %ld KiB\n", usage.ru_maxrss);
    return 0;
}
