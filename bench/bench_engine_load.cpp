// Loads a generated adventure of the largest size the engine plays (999
// locations, objects and messages, 1025 flags, 5,000 process entries) into
// the engine stores, and runs the response table for a sentence: the cost of
// starting (and restarting) a game, and of one pass of a turn. The floor of
// the open and load is the SQL they issue, replayed through the bare
// SQLCipher API with the same key derivation.
//
// Targets: the open and load under 100 ms (a game starts or restarts at
// once) and within 2.5 x its floor; a pass of process 0 under 1 ms (a turn
// answers at once).
//
//   bench_engine_load [rounds]     (default 20; exit 2 when a target is missed)

#include "BenchSupport.h"

#include "support/AdventureFixture.h"
#include "support/RecordingHost.h"

#include "engine/AdventureLoader.h"
#include "engine/Engine.h"

#include "core/Database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

test::AdventureFixture largeAdventure()
{
    test::AdventureFixture f(u"ORV"_s);
    for (int w = 2; w < 200; ++w)
        f.word(w, u"WORD"_s + QString::number(w), w < 20 ? 2 : (w < 100 ? 0 : 2));
    for (int n = 0; n < 999; ++n) {
        f.location(n, u"You are in room "_s + QString::number(n) + u". Passages lead north and south."_s,
                   u"2 "_s + QString::number((n + 1) % 999) + u" 3 "_s + QString::number((n + 998) % 999));
        f.object(n, u"A thing numbered "_s + QString::number(n) + u'.', n % 999, 1, 0, 100 + n % 100, 255);
        f.message(n, u"Message "_s + QString::number(n) + u" of the adventure, with a few words."_s);
    }
    for (int e = 0; e < 5000; ++e) {
        const int table = e < 3000 ? 0 : (e < 3500 ? 1 : (e < 4000 ? 2 : 3 + e % 50));
        f.entry(table, 20 + e % 80, 100 + e % 100,
                u"AT "_s + QString::number(e % 999) + u" PRESENT "_s + QString::number(e % 999) + u" PLUS 100 1 MES "_s
                    + QString::number(e % 999) + u" DONE"_s);
    }
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    QTemporaryDir temp;
    const QString path = temp.path() + u"/Large.tqx"_s;
    QString error;
    if (largeAdventure().write(path, &error).isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    core::databaseState().DatabasePath = path;
    core::databaseState().DatabasePassword = core::DerivedPassword(path);
    const long before = bench::peakKiB();

    // The floor: the statements of one open and load, read bare.
    core::CloseDatabase();
    bench::SqlRecorder::instance().start();
    if (!engine::LoadAdventureData(core::AdventureConnection(), engine::engineState()).ok)
        return 1;
    const std::vector<std::string> statements = bench::SqlRecorder::instance().stop();
    core::CloseDatabase();

    std::vector<double> openMs;
    std::vector<double> loadMs;
    bool loaded = true;
    const bench::Paired p = bench::timePairedParts(
        rounds,
        [&] {
            core::CloseDatabase();
            QElapsedTimer timer;
            timer.start();
            core::Connection &db = core::AdventureConnection();
            openMs.push_back(double(timer.nsecsElapsed()) / 1e6);
            timer.restart();
            const engine::LoadOutcome outcome = engine::LoadAdventureData(db, engine::engineState());
            loadMs.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (!outcome.ok) {
                std::fprintf(stderr, "%s\n", qPrintable(outcome.error));
                loaded = false;
            }
            return openMs.back() + loadMs.back();
        },
        [&] {
            core::CloseDatabase();
            return bench::timed(
                [&] { bench::replay(path, core::databaseState().DatabasePassword, statements, false); });
        });
    if (!loaded)
        return 1;
    std::sort(openMs.begin(), openMs.end());
    std::sort(loadMs.begin(), loadMs.end());

    // One pass of the response table for a sentence no entry answers early:
    // of the 3,000 entries of process 0 only those whose verb fits are read.
    test::RecordingHost host;
    engine::Engine engine(host);
    host.setEngine(&engine);
    if (!engine.loadOnly())
        return 1;
    engine::engineState().setFlag(33, 21);
    engine::engineState().setFlag(34, 101);
    const int passes = bench::sized(1000, 1);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < passes; ++i)
        engine.launch(engine.ExecuteProcess(0));
    const double passMs = double(timer.nsecsElapsed()) / 1e6 / passes;

    const engine::EngineState &s = engine::engineState();
    std::printf("adventure: %d flags, %d objects, %d locations, %d messages, %zu process items\n", s.F, s.O,
                s.L + 1, s.M, s.processItems.size());
    std::printf("open connection: median %.2f ms\n", openMs[openMs.size() / 2]);
    std::printf("load stores:     median %.2f ms, best %.2f ms, worst %.2f ms (%d rounds)\n",
                loadMs[loadMs.size() / 2], loadMs.front(), loadMs.back(), rounds);
    std::printf("process 0 pass:  %.4f ms (3,000 entries, those whose verb fits read)\n", passMs);
    // Each entry is four header items and its ten condact numbers (AT x, PRESENT x, PLUS 100 1, MES x, DONE).
    if (s.O != 999 || s.L + 1 != 999 || s.M != 999 || s.processItems.size() != 5000 * 14) {
        std::fprintf(stderr, "the stores do not hold the generated adventure\n");
        return 1;
    }
    std::printf("checked: the stores hold the adventure's %d objects and %zu process items\n", s.O,
                s.processItems.size());
    bench::report("open + load stores", p, "the same statements through the bare SQLCipher API");
    std::printf("peak memory:     %ld KB (%ld KB before loading)\n", bench::peakKiB(), before);
    bench::Verdicts verdicts({5000});
    bench::judgeWork(verdicts, "open + load stores", p, 100, 2.5);
    verdicts.judge({}, "a pass of process 0 under 1 ms", [&] {
        return bench::Verdicts::Outcome{bench::format("%.4f ms", passMs), passMs < 1};
    });
    return verdicts.finish();
}
