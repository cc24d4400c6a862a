// Replays an author's walkthroughs with comparison, as Tools > Walkthroughs
// and every export do (the states and the positions before every turn kept,
// as for a walkthrough the read-back answers otherwise): 10 walkthroughs of 1,000 turns on an adventure of
// 20,000 process entries, each read from its file, played in the engine
// with no window from its random start, every answer recorded and compared
// with the one the file holds. The floor is the same commands played bare
// through the engine: the same adventure loaded and the same lines typed
// from the same random start, into a host that keeps nothing. Work and
// floor run in turns. Target: within 1.5x the floor, and linear in turns
// (a turn, once the adventure is loaded, takes at 500 and 1,000 turns at
// most 1.5x what it takes at 250).
//
//   bench_walkthrough_replay [turns] [entries]    (default 1000 20000; a
//   smaller size checks the workload and judges nothing)

#include "BareHost.h"
#include "BenchSupport.h"
#include "RecordedWalkthrough.h"

#include "support/AdventureFixture.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "engine/Engine.h"
#include "engine/EngineState.h"
#include "walkthrough/Replay.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

constexpr int kWalkthroughs = 10;
constexpr int kGet = 250, kDrop = 251, kExamine = 252, kLook = 249;

QString objectWord(int n)
{
    return u"X"_s + QChar(u'A' + n / 26) + QChar(u'A' + n % 26);
}

// Two rooms and 100 objects; `entries` process entries, those the commands
// need at the end of the response table after fillers that never fit them.
test::AdventureFixture benchAdventure(int entries)
{
    test::AdventureFixture f(u"ORV"_s);
    f.setting(u"maxobj"_s, 999).setting(u"maxweight"_s, 255).setting(u"advname"_s, u"Bench"_s);
    f.word(2, u"N"_s, 2).word(3, u"S"_s, 2).word(kGet, u"GET"_s, 0).word(kDrop, u"DROP"_s, 0);
    f.word(kLook, u"LOOK"_s, 0).word(kExamine, u"EXAMI"_s, 0).word(80, u"AND"_s, 5);
    for (int n = 0; n < 100; ++n)
        f.word(100 + n, objectWord(n), 2);
    f.location(0, u"A large hall full of things."_s, u"2 1"_s);
    f.location(1, u"A small room."_s, u"3 0"_s);
    for (int n = 0; n < 100; ++n) {
        f.object(n, u"A thing numbered "_s + QString::number(n) + u'.', n % 2, 1, 0, 100 + n);
        f.message(n, u"It is thing "_s + QString::number(n) + u", nothing special."_s);
    }
    f.entry(1, u"_"_s, u"_"_s, u"NEWLINE"_s);
    const int needed = 4 + 100;
    for (int e = 0; e < entries - needed - 1; ++e)
        f.entry(0, 20 + e % 200, 100 + e % 100, u"AT 1 PLUS 200 1 MES 0 DONE"_s);
    f.entry(0, u"LOOK"_s, u"_"_s, u"DESC"_s);
    f.entry(0, u"GET"_s, u"_"_s, u"AUTOG DONE"_s);
    f.entry(0, u"DROP"_s, u"_"_s, u"AUTOD DONE"_s);
    for (int n = 0; n < 100; ++n)
        f.entry(0, kExamine, 100 + n, u"PRESENT "_s + QString::number(n) + u" MES "_s + QString::number(n) + u" DONE"_s);
    return f;
}

// Walkthrough `w`'s commands: moving, looking, examining, taking and dropping.
QStringList commands(int w, int turns)
{
    QStringList out;
    for (int t = 0; t < turns; ++t) {
        const QString thing = objectWord((w * 7 + t) % 100);
        switch ((w + t) % 6) {
        case 0: out << u"N"_s; break;
        case 1: out << u"EXAMI "_s + thing; break;
        case 2: out << u"GET "_s + thing; break;
        case 3: out << u"S"_s; break;
        case 4: out << u"LOOK"_s; break;
        default: out << u"DROP "_s + thing; break;
        }
    }
    return out;
}

using bench::BarePlay;

// The same lines played bare through the engine from the same random start.
void playBare(const QString &game, const QStringList &lines, quint32 randomStart)
{
    core::CloseDatabase();
    engine::resetEngineState();
    {
        BarePlay play(game, randomStart);
        for (const QString &line : lines)
            play.type(line);
    }
    core::CloseDatabase();
}

struct Workload
{
    QStringList files;
    std::vector<QStringList> lines;
    std::vector<quint32> starts;
};

// The walkthroughs, recorded once (outside the timing): each written by
// hand, replayed and accepted. False when a recording does not replay clean.
bool record(const QString &game, int turns, Workload &out)
{
    for (int w = 0; w < kWalkthroughs; ++w) {
        const QStringList lines = commands(w, turns);
        const QString path = bench::RecordWalkthrough(game, u"walk "_s + QString::number(w), lines);
        if (path.isEmpty())
            return false;
        out.files << path;
        out.lines.push_back(lines);
        out.starts.push_back(walkthrough::ReadWalkthrough(path).walk->randomStart);
    }
    return true;
}

// The options of a replay as an export plays the adventure: the state kept
// after each turn, and its position before each turn, as for a walkthrough
// every turn of which the read-back answers otherwise (the most an export
// keeps), into `positions`.
walkthrough::ReplayOptions AsAnExport(walkthrough::PositionTrail &positions)
{
    walkthrough::ReplayOptions options;
    options.states = true;
    options.stateFlags = {38};
    options.positions = &positions;
    return options;
}

// The workload does what it claims: every walkthrough plays as recorded,
// turn by turn, and its answers are the game's (the rooms are described,
// things examined and taken).
bool checked(const QString &game, const Workload &load, int turns)
{
    for (const QString &path : load.files) {
        const walkthrough::ReplayOutcome out = walkthrough::ReplayFile(path, game);
        if (!out.clean() || int(out.turns.size()) != turns + 1) {
            std::printf("workload check failed: %s: %s\n", qPrintable(path), qPrintable(out.summary()));
            return false;
        }
        int described = 0, examined = 0;
        for (const walkthrough::Turn &t : out.turns) {
            described += t.present.contains(u"A small room."_s) || t.present.contains(u"A large hall"_s);
            examined += t.present.contains(u", nothing special."_s);
        }
        if (described == 0 || examined == 0) {
            std::printf("workload check failed: %s plays no description or examination\n", qPrintable(path));
            return false;
        }
    }
    std::printf("checked: %d walkthroughs of %d turns play as recorded, describing and examining\n",
                kWalkthroughs, turns);
    return true;
}

bench::Paired measure(const QString &game, const Workload &load, int turns, int rounds)
{
    return bench::timePaired(
        rounds,
        [&] {
            for (const QString &path : load.files) {
                walkthrough::PositionTrail positions;
                const walkthrough::ReplayOptions options = AsAnExport(positions);
                if (turns < int(load.lines.front().size())) {
                    // A shorter run: the walkthrough cut to its first turns.
                    walkthrough::Walkthrough walk = *walkthrough::ReadWalkthrough(path).walk;
                    walk.steps.resize(size_t(turns));
                    (void)walkthrough::Replay(walk, game, options);
                } else {
                    (void)walkthrough::ReplayFile(path, game, options);
                }
            }
        },
        [&] {
            for (size_t w = 0; w < load.lines.size(); ++w)
                playBare(game, load.lines[w].mid(0, turns), load.starts[w]);
        });
}

// The milliseconds a turn of the replays takes past the adventure's load,
// for walkthroughs cut to `turns`.
double turnTime(const QString &game, const Workload &load, int turns)
{
    double ms = 0;
    int counted = 0;
    for (const QString &path : load.files) {
        walkthrough::Walkthrough walk = *walkthrough::ReadWalkthrough(path).walk;
        walk.steps.resize(size_t(turns));
        QElapsedTimer clock;
        walkthrough::PositionTrail positions;
        walkthrough::ReplayOptions options = AsAnExport(positions);
        options.progress = [&](int done, int total) {
            if (done == 1)
                clock.start();
            else if (done == total)
                ms += double(clock.nsecsElapsed()) / 1e6;
            return true;
        };
        (void)walkthrough::Replay(walk, game, options);
        counted += turns - 1;
    }
    return ms / std::max(1, counted);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int turns = argc > 1 ? std::max(6, atoi(argv[1])) : 1000;
    const int entries = argc > 2 ? std::max(200, atoi(argv[2])) : 20000;
    const bool full = turns >= 1000 && entries >= 20000;
    QTemporaryDir temp;
    const QString game = temp.path() + u"/Bench.tqx"_s;
    QString error;
    if (benchAdventure(entries).write(game, &error).isEmpty()) {
        std::printf("cannot write the adventure: %s\n", qPrintable(error));
        return 1;
    }
    core::CloseDatabase();
    Workload load;
    if (!record(game, turns, load) || !checked(game, load, turns))
        return 1;
    std::printf("adventure: %d process entries; %d walkthroughs of %d turns\n", entries, kWalkthroughs, turns);
    const bench::Paired whole = measure(game, load, turns, full ? 5 : 1);
    bench::report("replay with comparison of every walkthrough", whole, "the same commands played bare through the engine");
    const double ratio = bench::figuresOf(whole.work).median / std::max(1e-9, bench::figuresOf(whole.floor).median);
    // Linear in turns: the time a turn takes once the adventure is loaded
    // (from the first turn's end to the last's, as the progress reports
    // them), at a quarter, a half and all of the turns.
    std::vector<double> perTurn;
    for (const int part : {turns / 4, turns / 2, turns}) {
        std::vector<double> rounds;
        for (int r = 0; r < (full ? 7 : 1); ++r)
            rounds.push_back(turnTime(game, load, part));
        // The fastest of the rounds: a busy machine only ever adds to a turn.
        perTurn.push_back(bench::figuresOf(rounds).min);
        std::printf("  %5d turns each: %.4f ms a turn, the adventure loaded (fastest of %zu rounds; median %.4f)\n",
                    part, perTurn.back(), rounds.size(), bench::figuresOf(rounds).median);
    }
    // A turn may grow no dearer as the walkthroughs grow longer.
    const double spread = std::max(perTurn[1], perTurn[2]) / std::max(1e-9, perTurn[0]);
    std::printf("peak memory: %ld KiB\n", bench::peakKiB());
    if (!full) {
        std::printf("target (1.5x the floor, linear in turns): not judged (a small size: %d turns, %d entries)\n",
                    turns, entries);
        return 0;
    }
    std::printf("target 1.5x the floor: %s (%.2fx)\n", bench::verdictWord(ratio <= 1.5), ratio);
    std::printf("target linear in turns: %s (a turn at 500 or 1,000 turns takes at most %.2fx one at 250)\n",
                bench::verdictWord(spread <= 1.5), spread);
    return bench::exitCode(ratio <= 1.5 && spread <= 1.5);
}
