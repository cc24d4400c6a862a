// Counts the pages of the special location listing with conditional exits
// (verbose) of a 5,000-location adventure, as the print preview does before
// it shows page 1: every location, its conditional exits (found among the
// process entries), the description of every exit's destination and the
// objects present are read and wrapped, nothing is drawn.
//
// The floor is the same statements (captured once) run through the bare
// SQLCipher API on a connection opened once, every value of every row read:
// the rows the listing needs, each read once. A second line sets the work
// beside reading those rows once through the program's own data layer.
//
// Targets: the count under 250 ms (the preview shows its first page at
// once) and within 4 x its floor (the work wraps every text it reads; the
// floor only reads).
//
//   bench_location_pages [rounds]     (default 10; exit 2 when a target is missed)

#include "BenchSupport.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Error.h"
#include "dbcreate/CreateNewDatabase.h"
#include "printing/LocationListings.h"
#include "printing/ReportState.h"
#include "printing/ReportTarget.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

constexpr int LocationCount = 5000;

void buildAdventure(const QString &path)
{
    core::CoreState &state = core::coreState();
    state.DefinitionsPath = QString::fromUtf8(ORVIX_DEFINITIONS_FILE);
    state.AdventureType = u"Orvix"_s;
    state.AdventureTypeLower = u"orvix"_s;
    const auto result = dbcreate::CreateNewDatabase(false, path);
    if (!result.created())
        throw core::OrvixError(result.message);
    core::Connection &db = core::AdventureConnection();
    core::Connection::Transaction tx(db);
    db.execute(u"DELETE FROM Locations"_s);
    db.execute(u"WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
               u"INSERT INTO Locations (locnum, locshortdesc, locdesc, numexits, exits, picloc, pickey) "
               u"SELECT i, 'Room ' || i || '.', 'You are in room ' || i || ' of a long winding ring of rooms, "
               u"each much like the last, with passages that lead on in both directions.', 4, "
               u"'NORTH ' || ((i + 1) % ?) || ' SOUTH ' || ((i + ? - 1) % ?), '', '' FROM n"_s,
               {LocationCount - 1, LocationCount, LocationCount, LocationCount});
    db.execute(u"WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
               u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, CondActs) "
               u"SELECT 1000 + i, 0, 'JUMP', '*', 50, 1, 'AT ' || i || ' GOTO ' || ((i + 7) % ?) || ' DESC' FROM n"_s,
               {LocationCount - 1, LocationCount});
    db.execute(u"WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n WHERE i < 109) "
               u"INSERT INTO Objects (objnum, objdesc, objnoun, objadject, objweight, objattr, objloc) "
               u"SELECT i, 'A small thing.', 'THING', 'SMALL', 1, '00', i * 45 FROM n"_s);
    tx.commit();
}

// Whether any printed line passes `test`.
bool anyLine(const printing::RecordingTarget &printed, const std::function<bool(const QString &)> &test)
{
    for (const QStringList &page : printed.pages())
        for (const QString &line : page)
            if (test(line))
                return true;
    return false;
}

// Runs the statements on an open handle, reading every value.
void runBare(sqlite3 *db, const std::vector<std::string> &statements)
{
    for (const std::string &sql : statements) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
            throw core::OrvixError(QString::fromUtf8(sqlite3_errmsg(db)));
        while (sqlite3_step(stmt) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                if (sqlite3_column_type(stmt, c) == SQLITE_TEXT)
                    (void)sqlite3_column_text(stmt, c);
                else
                    (void)sqlite3_column_int64(stmt, c);
        sqlite3_finalize(stmt);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10;
    QTemporaryDir temp;
    const QString path = temp.path() + u"/Bench.tqx"_s;
    buildAdventure(path);

    // Once: the count equals the pages a full print draws, and the SQL the
    // count issues is what the floor runs.
    printing::RecordingTarget printed;
    const int printedPages = printing::PrintVerboseConditionalExits(printing::ReportArgs::PrintAll(printed));
    printing::NullTarget null;
    bench::SqlRecorder &recorder = bench::SqlRecorder::instance();
    core::CloseDatabase();
    recorder.start();
    core::OpenConnection();
    const int counted = printing::PrintVerboseConditionalExits(printing::ReportArgs::CountPages(null));
    std::vector<std::string> statements = recorder.stop();
    std::erase_if(statements, [](const std::string &sql) { return sql.rfind("SELECT", 0) != 0 && sql.rfind("Select", 0) != 0; });
    // The conditional exits ("C" lines) and the objects present are printed.
    if (!anyLine(printed, [](const QString &line) { return line.startsWith(u"C JUMP"_s); })
        || !anyLine(printed, [](const QString &line) { return line.contains(u"THING"_s); })) {
        std::fprintf(stderr, "workload check failed: no conditional exit or no object present printed\n");
        return 1;
    }
    if (counted != printedPages || int(printed.pages().size()) != printedPages || counted < 100) {
        std::fprintf(stderr, "workload check failed: counted %d, printed %d pages (%zu recorded)\n", counted,
                     printedPages, printed.pages().size());
        return 1;
    }
    std::printf("checked: the count gives the %d pages the print draws, with conditional exits and objects\n",
                counted);
    std::printf("adventure: %d locations, %d pages, %zu statements a count\n", LocationCount, counted,
                statements.size());

    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    bench::keyAsProgram(db, path, core::DerivedPassword(path));
    sqlite3_exec(db, "PRAGMA kdf_iter = 4000", nullptr, nullptr, nullptr);
    runBare(db, statements);

    const auto work = [&] { printing::PrintVerboseConditionalExits(printing::ReportArgs::CountPages(null)); };
    const bench::Paired p = bench::timePaired(rounds, work, [&] { runBare(db, statements); });
    const bench::Paired layer = bench::timePaired(rounds, work, [&] {
        for (const std::string &sql : statements)
            (void)core::AdventureConnection().query(QString::fromStdString(sql));
    });
    sqlite3_close(db);
    bench::report("count the pages of the verbose conditional-exit location listing", p,
                  "the same statements through the bare SQLCipher API, connection open");
    bench::report("the same count", layer, "the same statements read once through the program's data layer");
    bench::reportPeak();
    bench::Verdicts verdicts({LocationCount});
    bench::judgeWork(verdicts, "the page count", p, 250, 4);
    return verdicts.finish();
}
