// Writes the export file of a generated 999-location adventure (with exits,
// objects, messages and process entries) and reads it back into a new
// database, as the import/export dialog does, and compares each round with
// its floor: building the empty database plus inserting as many rows through
// bare SQLite.
//
//   bench_export_file [rounds]   (default 5; fails above 2 s a round)

#include "BenchSupport.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "dbcreate/CreateNewDatabase.h"
#include "formats/ProgramExport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

constexpr int Locations = 999;
constexpr int Objects = 250;
constexpr int Entries = 999;

bool MakeAdventure(const QString &path)
{
    auto &state = core::coreState();
    state.AdventureType = u"Orvix"_s;
    state.AdventureTypeLower = u"orvix"_s;
    if (!dbcreate::CreateNewDatabase(false, path).created())
        return false;
    auto &db = core::AdventureConnection();
    const QString mark = state.strCurChr;
    core::Connection::Transaction transaction(db);
    db.execute(u"DELETE FROM Locations"_s);
    for (int i = 0; i < Locations; ++i)
        db.execute(u"INSERT INTO Locations (locnum, locdesc, locshortdesc, numexits, numericexits, exits) "
                   u"VALUES (?, ?, 'A room', 3, ?, '')"_s,
                   {i, u"You are in room number "_s + QString::number(i) + mark + u"Exits lead away."_s,
                    u"2 %1 3 %2 4 %3"_s.arg((i + 1) % Locations).arg((i + Locations - 1) % Locations).arg(i * 7 % Locations)});
    db.execute(u"DELETE FROM Objects"_s);
    for (int i = 0; i < Objects; ++i)
        db.execute(u"INSERT INTO Objects (objnum, objdesc, objloc, objweight, objattrn, objnumnoun, objnumadject) "
                   u"VALUES (?, ?, ?, 1, 1, 255, 255)"_s,
                   {i, u"Object number "_s + QString::number(i), i % Locations});
    const QString message = db.scalar(u"SELECT canum FROM CondActs WHERE CaName = 'MESSAGE'"_s).toString();
    const int first = db.scalar(u"SELECT coalesce(max(canum), -1) + 1 FROM ProcessTables"_s).toInt();
    for (int i = 0; i < Entries; ++i)
        db.execute(u"INSERT INTO ProcessTables (canum, estype, w1num, w2num, numcas, CondActs, numericcondacts) "
                   u"VALUES (?, 0, 255, 255, 2, '', ?)"_s,
                   {first + i, message + u" "_s + QString::number(i % 200)});
    transaction.commit();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir temp;
    core::coreState().DefinitionsPath = QString::fromUtf8(ORVIX_DEFINITIONS_FILE);
    const QString adventure = temp.filePath(u"Big.tqx"_s);
    if (!MakeAdventure(adventure)) {
        std::fprintf(stderr, "cannot build the adventure\n");
        return 1;
    }
    formats::ImportReporter &quiet = formats::silentReporter();
    std::vector<double> writes, reads, floors;
    int lines = 0;
    for (int r = 0; r < rounds; ++r) {
        core::databaseState().DatabasePath = adventure;
        core::CloseDatabase();
        const QString file = temp.filePath(u"big%1.ext"_s.arg(r));
        QElapsedTimer timer;
        timer.start();
        QString error;
        if (!formats::ExportProgramFile(file, quiet, &error)) {
            std::fprintf(stderr, "export failed: %s\n", qPrintable(error));
            return 1;
        }
        writes.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        const auto result = formats::ImportProgramFile(file, temp.filePath(u"Back%1.tqx"_s.arg(r)), quiet);
        reads.push_back(timer.nsecsElapsed() / 1e6);
        if (!result.ok()) {
            std::fprintf(stderr, "import failed: %s\n", qPrintable(result.message));
            return 1;
        }
        if (r == 0) {
            // The workload does what it claims.
            auto &db = core::AdventureConnection();
            const int rooms = db.scalar(u"SELECT count(*) FROM Locations WHERE numexits = 3 AND exits <> ''"_s).toInt();
            const int entries = db.scalar(u"SELECT count(*) FROM ProcessTables WHERE CondActs LIKE 'MESSAGE %'"_s).toInt();
            QFile f(file);
            f.open(QIODevice::ReadOnly);
            lines = int(f.readAll().count("\r\n"));
            std::printf("wrote %d lines; read back %d locations with exits, %d entries\n", lines, rooms, entries);
            if (rooms != Locations || entries < Entries)
                return 1;
        }
        core::CloseDatabase();

        // Floor: the empty database and the bare inserts of the same rows.
        core::coreState().AdventureType = u"Orvix"_s;
        core::coreState().AdventureTypeLower = u"orvix"_s;
        timer.restart();
        const auto made = dbcreate::CreateNewDatabase(true, temp.filePath(u"Floor%1.tqx"_s.arg(r)));
        const double create = timer.nsecsElapsed() / 1e6;
        core::CloseDatabase();
        if (!made.created())
            return 1;
        floors.push_back(create + bench::bareInserts(temp.filePath(u"bare%1.db"_s.arg(r)), Locations + Objects + Entries));
    }
    std::vector<double> both;
    for (size_t i = 0; i < writes.size(); ++i)
        both.push_back(writes[i] + reads[i]);
    // Each round wrote, read back and ran its floor in turn.
    bench::report("export file write", writes, "", {});
    bench::report("export file read into a new database", bench::Paired{reads, floors},
                  "empty database + bare SQLite inserts");
    bench::report("write and read back", bench::Paired{both, floors}, "empty database + bare SQLite inserts");
    bench::reportPeak();
    if (bench::figuresOf(both).median > 2000) {
        std::printf("FAIL: the median round is above 2 s\n");
        return 1;
    }
    return 0;
}
