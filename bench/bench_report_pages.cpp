// Counts the pages of the verbose object listing of a 999-object adventure,
// as the print preview does before it shows page 1: every object's
// description and starting room are read and wrapped, nothing is drawn.
//
// The floor is the same database work done bare on a handle opened once: the
// objects read once and the rooms read once, each object's room looked up
// in memory, on the sqlite3 C API.
//
//   bench_report_pages [rounds]     (default 30)

#include "BenchSupport.h"
#include "core/Database.h"
#include "printing/ObjectListings.h"
#include "printing/ReportState.h"
#include "printing/ReportTarget.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <unordered_map>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

constexpr int ObjectCount = 999;
constexpr int RoomCount = 200;
constexpr double LimitMs = 200.0;

using bench::Figures;

bool CreateAdventure(const QString &path)
{
    core::Connection c;
    QString error;
    if (!c.create(path, core::DerivedPassword(path), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    using core::AdoType;
    core::Connection::Transaction tx(c);
    c.createTable(u"adventure"_s, {{u"advname"_s, {AdoType::VarWChar, 50}}});
    c.execute(u"INSERT INTO adventure (advname) VALUES (?)"_s, {u"Benchmark Adventure"_s});
    c.createTable(u"Objects"_s, {{u"objnum"_s, {AdoType::SmallInt, 0}}, {u"objdesc"_s, {AdoType::LongVarWChar, 0}},
                                 {u"objnoun"_s, {AdoType::VarWChar, 30}}, {u"objadject"_s, {AdoType::VarWChar, 30}},
                                 {u"objweight"_s, {AdoType::SmallInt, 0}}, {u"objattr"_s, {AdoType::VarWChar, 5}},
                                 {u"objlocdesc"_s, {AdoType::VarWChar, 50}}, {u"objloc"_s, {AdoType::SmallInt, 0}}});
    for (int i = 0; i < ObjectCount; ++i) {
        const int loc = i % 10 == 9 ? 254 : 1 + i % RoomCount;
        c.execute(u"INSERT INTO Objects VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
                  {i, bench::Words(5 + i % 30, i), u"NOUN"_s + QString::number(i), u"ADJ"_s, i % 50, u"01"_s,
                   loc == 254 ? u"Carried."_s : u"At "_s + QString::number(loc) + u'.', loc});
    }
    c.createTable(u"locations"_s, {{u"locnum"_s, {AdoType::SmallInt, 0}}, {u"locdesc"_s, {AdoType::LongVarWChar, 0}}});
    for (int room = 1; room <= RoomCount; ++room)
        c.execute(u"INSERT INTO locations VALUES (?, ?)"_s, {room, bench::Words(10 + room % 40, room)});
    tx.commit();
    return true;
}

// The bare database work of one count: every object row, then each room by
// a prepared statement, every text read.
long BareFloor(sqlite3 *db)
{
    long bytes = 0;
    sqlite3_stmt *rooms = nullptr;
    sqlite3_prepare_v2(db, "SELECT locnum, locdesc FROM locations ORDER BY locnum", -1, &rooms, nullptr);
    std::unordered_map<int, int> roomBytes;
    while (sqlite3_step(rooms) == SQLITE_ROW)
        roomBytes.emplace(sqlite3_column_int(rooms, 0), sqlite3_column_bytes16(rooms, 1));
    sqlite3_finalize(rooms);
    sqlite3_stmt *objects = nullptr;
    sqlite3_prepare_v2(db, "SELECT rowid, * FROM Objects ORDER BY objnum", -1, &objects, nullptr);
    while (sqlite3_step(objects) == SQLITE_ROW) {
        for (int col = 0; col < sqlite3_column_count(objects); ++col)
            bytes += sqlite3_column_bytes16(objects, col);
        const auto room = roomBytes.find(sqlite3_column_int(objects, 8));
        if (room != roomBytes.end())
            bytes += room->second;
    }
    sqlite3_finalize(objects);
    return bytes;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 30;
    QTemporaryDir temp;
    const QString path = temp.path() + u"/Bench.tqx"_s;
    if (!CreateAdventure(path))
        return 1;
    core::databaseState().DatabasePath = path;
    core::databaseState().DatabasePassword = core::DerivedPassword(path);

    // Once: the count equals the pages a full print draws, and the print
    // starts a sheet for every page after the first.
    printing::RecordingTarget printed;
    const int printedPages = printing::PrintVerboseObjects(printing::ReportArgs::PrintAll(printed));
    printing::NullTarget null;
    const int counted = printing::PrintVerboseObjects(printing::ReportArgs::CountPages(null));
    if (counted != printedPages || int(printed.pages().size()) != printedPages || counted < 100) {
        std::fprintf(stderr, "workload check failed: counted %d, printed %d pages (%zu recorded)\n", counted,
                     printedPages, printed.pages().size());
        return 1;
    }
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    bench::keyAsProgram(db, path, core::DerivedPassword(path));
    sqlite3_exec(db, "PRAGMA kdf_iter = 4000", nullptr, nullptr, nullptr);
    if (BareFloor(db) <= 0) {
        std::fprintf(stderr, "floor check failed\n");
        sqlite3_close(db);
        return 1;
    }

    std::printf("checked: the count gives the %d pages the print draws\n", counted);
    const bench::Paired p = bench::timePaired(
        rounds, [&] { printing::PrintVerboseObjects(printing::ReportArgs::CountPages(null)); },
        [&] { BareFloor(db); });
    sqlite3_close(db);
    char what[160];
    std::snprintf(what, sizeof what, "count the pages of the verbose object listing, %d objects (%d pages)",
                  ObjectCount, counted);
    bench::report(what, p, "bare sqlite3, connection open: objects once, rooms once, looked up in memory");
    const Figures count = bench::figuresOf(p.work);
    std::printf("limit %.0f ms: %s\n", LimitMs,
                bench::checkRun() ? "not judged (a check run)" : count.max < LimitMs ? "met by every round" : (count.median < LimitMs ? "met by the median" : "NOT met"));
    bench::reportPeak();
    return bench::exitCode(count.median < LimitMs);
}
