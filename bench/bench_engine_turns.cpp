// Plays 10,000 scripted turns of a generated adventure in the play harness:
// movement, descriptions, examining, and now and then GET ALL / DROP ALL,
// whose DOALL runs a 500-entry response table once for each of 100 objects.
// Reports the whole run, the mean turn, and one DOALL turn alone.
//
//   bench_engine_turns [turns]     (default 10000)

#include "support/PlayHarness.h"

#include "core/CoreState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

test::AdventureFixture generated()
{
    test::AdventureFixture f(u"ORV"_s);
    f.setting(u"maxobj"_s, 999).setting(u"maxweight"_s, 999);
    f.word(2, u"N"_s, 2).word(3, u"S"_s, 2).word(20, u"GET"_s, 0).word(21, u"DROP"_s, 0);
    f.word(22, u"LOOK"_s, 0).word(23, u"EXAMI"_s, 0).word(40, u"ALL"_s, 2).word(80, u"AND"_s, 5);
    for (int n = 0; n < 100; ++n)
        f.word(100 + n, u"THING"_s + QString::number(n), 2);
    f.location(0, u"A large hall full of things."_s, u"2 1"_s);
    f.location(1, u"A small room."_s, u"3 0"_s);
    for (int n = 0; n < 100; ++n) {
        f.object(n, u"A thing numbered "_s + QString::number(n) + u'.', 0, 1, 0, 100 + n);
        f.message(n, u"It is thing "_s + QString::number(n) + u", nothing special."_s);
    }
    f.entry(1, u"_"_s, u"_"_s, u"NEWLINE"_s);
    f.entry(0, u"GET"_s, u"ALL"_s, u"DOALL 255 DONE"_s);
    f.entry(0, u"DROP"_s, u"ALL"_s, u"DOALL 254 DONE"_s);
    f.entry(0, u"GET"_s, u"_"_s, u"AUTOG DONE"_s);
    f.entry(0, u"DROP"_s, u"_"_s, u"AUTOD DONE"_s);
    f.entry(0, u"LOOK"_s, u"_"_s, u"DESC"_s);
    for (int n = 0; n < 100; ++n)
        f.entry(0, 23, 100 + n, u"PRESENT "_s + QString::number(n) + u" MES "_s + QString::number(n) + u" DONE"_s);
    // Entries that never fit these sentences, so every pass tries them all.
    for (int e = 0; f.entries.size() < 503; ++e)
        f.entry(0, 60 + e % 30, 300 + e, u"AT 1 PLUS 200 1 MES 0 DONE"_s);
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int turns = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    QTemporaryDir temp;
    core::setRandomStart(1);
    test::PlayHarness game;
    QString error;
    if (!game.start(generated(), temp.path() + u"/Turns.tqx"_s, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    game.output();

    const QStringList script = {u"N"_s, u"S"_s, u"EXAMINE THING7"_s, u"LOOK"_s, u"GET THING3 AND DROP THING3"_s,
                                u"EXAMI THING42"_s, u"N"_s, u"S"_s, u"EXAMINE THING99"_s, u"LOOK"_s};
    QElapsedTimer timer;
    timer.start();
    qint64 doAllNanos = 0;
    int doAllTurns = 0;
    for (int i = 0; i < turns; ++i) {
        QString line = script[i % script.size()];
        const bool doAll = i % 100 == 50 || i % 100 == 51;
        if (doAll)
            line = i % 100 == 50 ? u"GET ALL"_s : u"DROP ALL"_s;
        QElapsedTimer one;
        one.start();
        game.type(line);
        if (doAll) {
            doAllNanos += one.nsecsElapsed();
            ++doAllTurns;
        }
    }
    const double totalMs = double(timer.nsecsElapsed()) / 1e6;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("turns:           %d in %.1f ms (%.3f ms a turn)\n", turns, totalMs, totalMs / turns);
    std::printf("DOALL turns:     %d, %.2f ms each (100 objects, 503 entries)\n", doAllTurns,
                doAllTurns ? double(doAllNanos) / 1e6 / doAllTurns : 0.0);
    std::printf("objects carried: %d (after the last DROP ALL: 0)\n", engine::engineState().flag(1));
    std::printf("peak memory:     %ld KB\n", usage.ru_maxrss);
    return 0;
}
