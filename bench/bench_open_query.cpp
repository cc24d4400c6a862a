// Opens an adventure database, reads a 999-row table and closes it, 100 times:
// the path of almost every action in the authoring program.
//
//   bench_open_query [folder]     (default: a temporary folder)

#include "core/Database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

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
    constexpr int rounds = 100;
    QElapsedTimer timer;
    timer.start();
    qint64 slowest = 0;
    long rows = 0;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer one;
        one.start();
        OpenTable(1, u"*"_s);
        rows += SlotRecordset(1).RecordCount();
        CloseDatabase();
        slowest = std::max(slowest, one.nsecsElapsed());
    }
    const double total = timer.nsecsElapsed() / 1e6;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("open + query 999 rows + close, %d rounds: %.1f ms total, %.2f ms each, slowest %.2f ms\n",
                rounds, total, total / rounds, slowest / 1e6);
    std::printf("rows read: %ld; peak memory (max RSS): %ld KiB\n", rows, usage.ru_maxrss);
    return 0;
}
