// Plays scripted turns of a generated adventure in the play harness:
// movement, descriptions, examining, getting and dropping, and now and then
// GET ALL / DROP ALL, whose DOALL runs the 500-entry response table once for
// each of 100 objects; the entries the sentences need sit at the end of the
// table, so every pass walks it. A second adventure times GET ALL and DROP
// ALL over 800 objects. The floor is a bare loop that matches the same words
// against the same entries in memory, as many passes as the engine makes.
//
//   bench_engine_turns [turns]     (default 10000)

#include "BenchSupport.h"

#include "support/PlayHarness.h"

#include "core/CoreState.h"
#include "engine/EngineState.h"

#include <QCoreApplication>
#include <QHash>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

// Object names the parser keeps whole (at most five letters): XAA, XAB, ...
QString objectWord(int n)
{
    return u"X"_s + QChar(u'A' + n / 26) + QChar(u'A' + n % 26);
}

constexpr int kGet = 250, kDrop = 251, kExamine = 252, kLook = 249, kAll = 240;

void commonWords(test::AdventureFixture &f)
{
    f.setting(u"maxobj"_s, 999).setting(u"maxweight"_s, 255);
    f.word(2, u"N"_s, 2).word(3, u"S"_s, 2).word(kGet, u"GET"_s, 0).word(kDrop, u"DROP"_s, 0);
    f.word(kLook, u"LOOK"_s, 0).word(kExamine, u"EXAMI"_s, 0).word(kAll, u"ALL"_s, 2).word(80, u"AND"_s, 5);
    f.entry(1, u"_"_s, u"_"_s, u"NEWLINE"_s);
}

// The entries the sentences need, after `fillers` that never fit them.
void entries(test::AdventureFixture &f, int fillers, int examined)
{
    for (int e = 0; e < fillers; ++e)
        f.entry(0, 20 + e % 200, 100 + e % 100, u"AT 1 PLUS 200 1 MES 0 DONE"_s);
    f.entry(0, u"LOOK"_s, u"_"_s, u"DESC"_s);
    f.entry(0, u"GET"_s, u"ALL"_s, u"DOALL 255 DONE"_s);
    f.entry(0, u"GET"_s, u"_"_s, u"AUTOG DONE"_s);
    f.entry(0, u"DROP"_s, u"ALL"_s, u"DOALL 254 DONE"_s);
    f.entry(0, u"DROP"_s, u"_"_s, u"AUTOD DONE"_s);
    for (int n = 0; n < examined; ++n)
        f.entry(0, kExamine, 100 + n, u"PRESENT "_s + QString::number(n) + u" MES "_s + QString::number(n) + u" DONE"_s);
}

test::AdventureFixture hundredObjects()
{
    test::AdventureFixture f(u"ORV"_s);
    commonWords(f);
    for (int n = 0; n < 100; ++n)
        f.word(100 + n, objectWord(n), 2);
    f.location(0, u"A large hall full of things."_s, u"2 1"_s);
    f.location(1, u"A small room."_s, u"3 0"_s);
    for (int n = 0; n < 100; ++n) {
        f.object(n, u"A thing numbered "_s + QString::number(n) + u'.', 0, 1, 0, 100 + n);
        f.message(n, u"It is thing "_s + QString::number(n) + u", nothing special."_s);
    }
    entries(f, 500 - 5 - 100, 100);
    return f;
}

// 800 objects: 100 nouns with 8 adjectives.
test::AdventureFixture eightHundredObjects()
{
    test::AdventureFixture f(u"ORV"_s);
    commonWords(f);
    for (int n = 0; n < 100; ++n)
        f.word(100 + n, objectWord(n), 2);
    for (int a = 0; a < 8; ++a)
        f.word(30 + a, u"ADJ"_s + QChar(u'A' + a), 3);
    f.location(0, u"A warehouse."_s);
    for (int n = 0; n < 800; ++n)
        f.object(n, u"A thing numbered "_s + QString::number(n) + u'.', 0, 0, 0, 100 + n % 100, 30 + n / 100);
    entries(f, 500 - 5, 0);
    return f;
}

// The floor: the same sentences split, their words looked up and matched
// against the same entries, pass by pass, with nothing else done.
struct MatchingLoop
{
    QHash<QString, int> words;
    std::vector<std::pair<int, int>> table; // verb, noun of process 0
    std::vector<int> nouns;                  // of the objects, for DOALL passes
    long visited = 0;

    explicit MatchingLoop(const test::AdventureFixture &f)
    {
        for (const auto &w : f.words)
            words.insert(w.word, w.num);
        const engine::EngineState &s = engine::engineState();
        for (int e = 0; e <= s.processItem(0, 0, 0); ++e)
            table.emplace_back(s.processItem(0, e, 1), s.processItem(0, e, 2));
        for (int o = 0; o < s.O; ++o)
            nouns.push_back(s.object(o, engine::ObjNoun));
    }
    int pass(int verb, int noun)
    {
        for (size_t e = 0; e < table.size(); ++e) {
            ++visited;
            const auto [v, n] = table[e];
            if ((v == 1 || v == 255 || v == verb) && (n == 1 || n == 255 || n == noun))
                return int(e);
        }
        return -1;
    }
    void turn(const QString &line)
    {
        int verb = 255;
        int noun = 255;
        for (const QString &word : line.split(u' ', Qt::SkipEmptyParts)) {
            const int num = words.value(word.left(5).toUpper(), -1);
            if (num < 0)
                continue;
            if (verb == 255 && num >= 200)
                verb = num;
            else if (noun == 255)
                noun = num;
        }
        pass(verb, noun);
        if (noun == kAll)
            for (int n : nouns)
                pass(verb, n);
    }
};

bool expect(const QString &transcript, const QString &what, int times)
{
    if (transcript.count(what) >= times)
        return true;
    std::fprintf(stderr, "the turns did not give %d x \"%s\":\n%s\n", times, qPrintable(what),
                 qPrintable(transcript.left(2000)));
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int turns = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    QTemporaryDir temp;
    core::setRandomStart(1);

    const test::AdventureFixture adventure = hundredObjects();
    test::PlayHarness game;
    QString error;
    if (!game.start(adventure, temp.path() + u"/Turns.tqx"_s, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    game.output();
    const QStringList script = {u"N"_s,   u"S"_s, u"EXAMINE XAH"_s, u"LOOK"_s, u"GET XAD AND DROP XAD"_s,
                                u"EXAMI XBQ"_s, u"N"_s, u"S"_s, u"EXAMINE XDV"_s, u"LOOK"_s};

    // Once, outside the timing: the sentences give their intended answers.
    {
        const QString once = game.play(script + QStringList{u"GET ALL"_s, u"DROP ALL"_s});
        // Messages read "[SMn]" in this fixture: 36 taken, 39 dropped.
        if (!expect(once, u"It is thing 7, nothing special."_s, 1) || !expect(once, u"It is thing 42"_s, 1)
            || !expect(once, u"It is thing 99"_s, 1) || !expect(once, u"A small room."_s, 1)
            || !expect(once, u"[SM36]"_s, 101) || !expect(once, u"[SM39]"_s, 101))
            return 1;
        if (once.contains(u"[SM8]"_s) || once.contains(u"[SM26]"_s) || once.contains(u"[SM28]"_s)) {
            std::fprintf(stderr, "the turns gave failure messages:\n%s\n", qPrintable(once.left(2000)));
            return 1;
        }
    }

    MatchingLoop floorLoop(adventure);
    std::vector<double> turnMs;
    std::vector<double> getAllMs;
    std::vector<double> dropAllMs;
    std::vector<QString> lines;
    for (int i = 0; i < turns; ++i) {
        QString line = script[i % script.size()];
        if (i % 100 == 50)
            line = u"GET ALL"_s;
        else if (i % 100 == 51)
            line = u"DROP ALL"_s;
        lines.push_back(line);
    }
    for (const QString &line : lines) {
        QElapsedTimer one;
        one.start();
        game.type(line);
        const double ms = double(one.nsecsElapsed()) / 1e6;
        (line == u"GET ALL"_s ? getAllMs : line == u"DROP ALL"_s ? dropAllMs : turnMs).push_back(ms);
    }
    std::vector<double> floorTurnMs;
    std::vector<double> floorDoAllMs;
    for (const QString &line : lines) {
        QElapsedTimer one;
        one.start();
        floorLoop.turn(line);
        (line.endsWith(u"ALL"_s) ? floorDoAllMs : floorTurnMs).push_back(double(one.nsecsElapsed()) / 1e6);
    }
    if (engine::engineState().flag(1) != 0) {
        std::fprintf(stderr, "objects still carried after the last DROP ALL: %d\n", engine::engineState().flag(1));
        return 1;
    }
    std::printf("%d turns, %zu entries in process 0, %ld entries visited by the floor loop\n", turns,
                floorLoop.table.size(), floorLoop.visited);
    bench::report("one turn (movement, LOOK, EXAMINE, GET x AND DROP x)", turnMs, "matching loop", floorTurnMs);
    bench::report("GET ALL, 100 objects (DOALL over the table)", getAllMs, "matching loop", floorDoAllMs);
    bench::report("DROP ALL, 100 objects", dropAllMs, "matching loop", floorDoAllMs);

    // GET ALL and DROP ALL over 800 objects.
    const test::AdventureFixture big = eightHundredObjects();
    test::PlayHarness warehouse;
    if (!warehouse.start(big, temp.path() + u"/Warehouse.tqx"_s, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    warehouse.output();
    {
        const QString once = warehouse.play({u"GET ALL"_s, u"DROP ALL"_s});
        if (!expect(once, u"[SM36]"_s, 800) || !expect(once, u"[SM39]"_s, 800))
            return 1;
        if (engine::engineState().flag(1) != 0)
            return 1;
    }
    MatchingLoop bigFloor(big);
    std::vector<double> bigGetMs;
    std::vector<double> bigDropMs;
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer one;
        one.start();
        warehouse.type(u"GET ALL"_s);
        bigGetMs.push_back(double(one.nsecsElapsed()) / 1e6);
        one.restart();
        warehouse.type(u"DROP ALL"_s);
        bigDropMs.push_back(double(one.nsecsElapsed()) / 1e6);
    }
    const std::vector<double> bigFloorMs = bench::timeRounds(20, [&] { bigFloor.turn(u"GET ALL"_s); });
    bench::report("GET ALL, 800 objects", bigGetMs, "matching loop", bigFloorMs);
    bench::report("DROP ALL, 800 objects", bigDropMs, "matching loop", bigFloorMs);
    bench::reportPeak();
    return 0;
}
