// Opens an adventure database, reads a 999-row table and closes it, 100 times:
// the path of almost every action in the authoring program. The floor is
// the same SQL through the bare SQLCipher API, with the same key derivation.
//
// Target: under 20 ms a round (an action that must feel instant, 100 ms,
// runs several of these) and within 1.5 x its floor.
//
//   bench_open_query [folder]     (default: a temporary folder; exit 2 when a target is missed)

#include "BenchSupport.h"

#include "core/Database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temp.path();
    const QString path = folder + u"/Bench.tqx"_s;
    QFile::remove(path);

    {
        Connection c;
        QString error;
        if (!c.create(path, DerivedPassword(path), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        Connection::Transaction tx(c);
        c.createTable(u"locations"_s, {{u"locnum"_s, {AdoType::SmallInt, 0}},
                                       {u"locdesc"_s, {AdoType::LongVarWChar, 0}},
                                       {u"picloc"_s, {AdoType::VarWChar, 255}},
                                       {u"dark"_s, {AdoType::Boolean, 0}}});
        for (int i = 0; i < 999; ++i) {
            c.execute(u"INSERT INTO locations (locnum, locdesc, picloc, dark) VALUES (?, ?, ?, ?)"_s,
                      {i, u"You are in room "_s + QString::number(i) + u". Exits lead north and south."_s,
                       u"pics/room.bmp"_s, i % 2});
        }
        tx.commit();
    }

    databaseState().DatabasePath = path;
    databaseState().DatabasePassword = DerivedPassword(path);
    long rows = 0;
    auto work = [&] {
        OpenTable(1, u"*"_s);
        rows += SlotRecordset(1).RecordCount();
        CloseDatabase();
    };

    // Once, outside the timing: the work reads every row, and the SQL it
    // issues is what the floor replays.
    bench::SqlRecorder &recorder = bench::SqlRecorder::instance();
    recorder.start();
    work();
    const std::vector<std::string> statements = recorder.stop();
    if (rows != 999) {
        std::fprintf(stderr, "expected 999 rows, read %ld\n", rows);
        return 1;
    }
    // The key as the program holds it while the adventure is open.
    const QString key = databaseState().DatabasePassword;
    if (!bench::replay(path, key, statements, false))
        return 1;

    const int rounds = bench::sized(100, 1);
    rows = 0;
    const bench::Paired p = bench::timePaired(
        rounds, work, [&] { bench::replay(path, key, statements, false); });
    std::printf("checked: %ld rows read (999 a round); %zu statements a round\n", rows, statements.size());
    bench::report("open + query 999 rows + close", p, "the same statements through the bare SQLCipher API");
    bench::reportPeak();
    bench::Verdicts verdicts({999});
    bench::judgeWork(verdicts, "open + query 999 rows + close", p, 20, 1.5);
    return verdicts.finish();
}
