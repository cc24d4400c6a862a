// The verifier's check of an export target (File > Verify before an export
// to PC ORV) on an Orvix adventure of 5,000 and 20,000 process entries, one
// in 40 using condacts PC ORV lacks; some it lacks no entry uses, so the
// check reads every entry. The work is the export check alone, timed from its
// first line to the next step's first line within VerifyAdventure. The floor
// does the same bare: the names and the entries read through the bare SQLite
// API, and each name looked for, followed by a blank, in a plain loop.
// Target: linear (20k over 5k at most 5, 4 being proportional), judged when
// both sizes ran, on the medians: each round takes both sizes in turn, so
// both see the same load (the fastest rounds' growth is printed beside it).
//
// Then the step that follows every check of an export target: the target's
// file written and read back with the export's own writer and reader, on a
// clean adventure of as many entries (none uses a condact PC ORV lacks, each
// names rows that exist), so that every check before it passes. It is timed
// from its first line to the verifier's last; the floor is the export's own
// write and read-back of the same adventure. Targets: within 1.25x of that
// floor, and linear (20k over 5k at most 5, on the fastest of nine rounds
// at each size).
//
//   bench_verify_export [entries ...]     (default 5000 20000)

#include "BenchSupport.h"

#include "core/Connection.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "dbcreate/CreateNewDatabase.h"
#include "adventure/CondActText.h"
#include "formats/ImportReporter.h"
#include "ide/AdventureVerifier.h"
#include "ide/TargetReadBack.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <map>
#include <string>
#include <string_view>
#include <unordered_set>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

// Condacts PC ORV lacks that the entries use; the others it lacks stay unused.
const QStringList kUsed = {u"BEEP"_s, u"SOUND"_s, u"BRIGHT"_s, u"MESF"_s, u"AUTOINC"_s};
constexpr int kFindingEvery = 40;

QString entryText(int i)
{
    QString text = u"AT "_s + QString::number(i % 999) + u" PRESENT "_s + QString::number((i * 7) % 999)
                   + u" PLUS "_s + QString::number(40 + i % 200) + u" 3 MESSAGE "_s
                   + QString::number((i * 13) % 999);
    if (i % kFindingEvery == 0)
        text += u' ' + kUsed[(i / kFindingEvery) % kUsed.size()] + u" 1 2"_s;
    return text + u" DONE"_s;
}

void buildAdventure(const QString &path, int entries)
{
    core::CoreState &state = core::coreState();
    state.DefinitionsPath = QString::fromUtf8(ORVIX_DEFINITIONS_FILE);
    state.AdventureType = u"Orvix"_s;
    state.AdventureTypeLower = u"orvix"_s;
    state.UseGraphics = false;
    const auto result = dbcreate::CreateNewDatabase(false, path);
    if (!result.created())
        throw core::OrvixError(result.message);
    core::Connection &db = core::AdventureConnection();
    core::Connection::Transaction tx(db);
    db.execute(u"DELETE FROM ProcessTables"_s);
    core::Connection::Statement insert(db, u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, "
                                           "condacts) VALUES (?, ?, '_', '_', 255, 255, ?)"_s);
    for (int i = 0; i < entries; ++i)
        insert.run({i, i % 5, entryText(i)});
    db.execute(u"UPDATE Adventure SET unbrenned = 0, adventype = 'Orvix'"_s);
    tx.commit();
}

// The export check inside a whole verify: its milliseconds and its findings.
double exportCheck(QStringList *findings = nullptr)
{
    ide::verifyState() = ide::VerifyState();
    ide::verifyState().SourceType = u"PCOrv"_s;
    QElapsedTimer timer;
    double ms = -1;
    bool inside = false;
    ide::VerifyAdventure(u"Verifying Bench.tqx"_s, [&](const QString &text, bool) {
        if (text == u"Verifying Process/Response Tables for PCOrv export"_s) {
            inside = true;
            timer.start();
        } else if (inside && !text.startsWith(u"Use of "_s)) {
            ms = double(timer.nsecsElapsed()) / 1e6;
            inside = false;
        } else if (inside && findings) {
            *findings << text;
        }
    });
    return ms;
}

// The same bare: names and entries read through the SQLite API, each name
// looked up at the end of each run of non-blanks a blank follows.
int bareCheck(sqlite3 *db)
{
    std::vector<std::string> names;
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT caname FROM CondActs WHERE orvix AND NOT pcorv ORDER BY canum", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        names.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    std::unordered_set<std::string_view> wanted(names.begin(), names.end());
    std::unordered_set<std::string_view> used;
    size_t longest = 0;
    for (const std::string &n : names)
        longest = std::max(longest, n.size());
    std::string text;
    sqlite3_prepare_v2(db, "SELECT condacts FROM ProcessTables", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const char *raw = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
        text.assign(raw ? raw : "");
        for (char &c : text)
            if (c >= 'a' && c <= 'z')
                c = char(c - 32);
        size_t runStart = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] != ' ')
                continue;
            for (size_t n = 1; n <= std::min(i - runStart, longest); ++n) {
                const auto it = wanted.find(std::string_view(text).substr(i - n, n));
                if (it != wanted.end())
                    used.insert(*it);
            }
            runStart = i + 1;
        }
    }
    sqlite3_finalize(stmt);
    return int(used.size());
}

// A clean adventure of `entries` entries: each names location, object and
// message 0 and a flag of the author's, with the numeric form the entry
// editor stores; the starting entries only Orvix runs are gone.
void buildClean(const QString &path, int entries)
{
    buildAdventure(path, 0);
    core::Connection &db = core::AdventureConnection();
    core::Connection::Transaction tx(db);
    core::Connection::Statement insert(db, u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, "
                                           "condacts, numericcondacts, numcas) VALUES (?, ?, '_', '_', 255, 255, ?, ?, ?)"_s);
    adventure::CondActChecker checker;
    for (int i = 0; i < entries; ++i) {
        const QString text = u"AT 0 PRESENT 0 PLUS "_s + QString::number(60 + i % 140) + u" 3 MESSAGE 0 DONE"_s;
        bool ok = true;
        QString message;
        const QString numeric = checker.CondActsToNumeric(text, ok, message);
        if (!ok)
            throw core::OrvixError(message);
        insert.run({i, i % 5, text, numeric, int(text.split(u' ').size())});
    }
    tx.commit();
}

// The read-back step inside a whole verify for PC ORV: its milliseconds, and
// whether the verify passed.
double readBackStep(bool *passed = nullptr)
{
    ide::verifyState() = ide::VerifyState();
    ide::verifyState().SourceType = u"PCORV"_s;
    QElapsedTimer timer;
    double ms = -1;
    const bool ok = ide::VerifyAdventure(u"Verifying Bench.tqx"_s, [&](const QString &text, bool) {
        if (text == u"Verifying that the file of the PCORV export reads back"_s)
            timer.start();
        else if (timer.isValid() && (text == u"No Errors Found"_s || text == u"Verify Completed"_s))
            ms = double(timer.nsecsElapsed()) / 1e6;
    });
    if (passed)
        *passed = ok;
    return ms;
}

// The export's own write and read-back of the open adventure, its
// connection open first as the verifier's step finds it.
double exportReadBack(const QString &file, bool *readable = nullptr)
{
    core::AdventureConnection().scalar(u"SELECT 1"_s);
    QElapsedTimer timer;
    timer.start();
    QString error;
    bool ok = ide::WriteExportFile(u"PCORV"_s, file, formats::silentReporter(), &error);
    ok = ok && ide::ReadExportBack(u"PCORV"_s, file).readable;
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (readable)
        *readable = ok;
    return ms;
}

// The read-back step at each size: its medians by size, or empty when its
// workload fails its check.
std::map<int, double> measureReadBack(const std::vector<int> &sizes, const QTemporaryDir &temp, bool &met)
{
    std::map<int, double> fastest;
    for (const int entries : sizes) {
        const QString path = temp.filePath(u"Clean"_s + QString::number(entries) + u".tqx"_s);
        buildClean(path, entries);
        core::databaseState().DatabasePath = path;
        const QString file = temp.filePath(u"Clean"_s + QString::number(entries) + u".sce"_s);
        bool passed = false, readable = false;
        const double once = readBackStep(&passed);
        exportReadBack(file, &readable);
        if (once < 0 || !passed || !readable) {
            std::fprintf(stderr, "the read-back step did not do its work (%.1f ms, passed %d, the floor read %d)\n",
                         once, int(passed), int(readable));
            return {};
        }
        std::printf("checked: %d entries, the verifier writes the PC ORV file, reads it back and passes\n", entries);
        // Nine rounds at each size: the fastest of a few is too often one
        // round the machine happened to leave alone.
        const int rounds = bench::sized(9, 1);
        const bench::Paired p = bench::timePairedParts(
            rounds, [] { return readBackStep(); }, [&] { return exportReadBack(file); });
        const QByteArray what = "read-back step (PC ORV), " + QByteArray::number(entries) + " entries";
        bench::report(what.constData(), p, "the export's own write and read-back");
        const double ratio = bench::figuresOf(p.work).median / bench::figuresOf(p.floor).median;
        std::printf("  target: within 1.25x of the export's own: %s\n", bench::verdictWord(ratio <= 1.25));
        met = met && ratio <= 1.25;
        fastest[entries] = bench::figuresOf(p.work).min;
        core::CloseDatabase();
    }
    return fastest;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        if (atoi(argv[i]) > 0)
            sizes.push_back(atoi(argv[i]));
    if (sizes.empty())
        sizes = {5000, 20000};
    QTemporaryDir temp;
    std::map<int, double> medians, fastest;
    struct Size
    {
        QString path;
        sqlite3 *bare = nullptr;
        bench::Paired paired;
    };
    std::map<int, Size> bySize;
    for (const int entries : sizes) {
        Size &size = bySize[entries];
        size.path = temp.filePath(u"Bench"_s + QString::number(entries) + u".tqx"_s);
        try {
            buildAdventure(size.path, entries);
        } catch (const core::OrvixError &e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            return 1;
        }
        core::databaseState().DatabasePath = size.path;
        sqlite3_open_v2(size.path.toUtf8().constData(), &size.bare, SQLITE_OPEN_READONLY, nullptr);
        bench::keyAsProgram(size.bare, size.path, core::DerivedPassword(size.path));
        sqlite3_exec(size.bare, "PRAGMA kdf_iter = 4000", nullptr, nullptr, nullptr);
        // Once: the check names exactly the condacts the entries use, in the
        // catalogue's order, and the floor finds as many.
        QStringList findings;
        const double once = exportCheck(&findings);
        QStringList expected;
        for (const auto &row :
             core::AdventureConnection().query(u"SELECT caname FROM CondActs WHERE orvix AND NOT pcorv ORDER BY canum"_s).rows)
            if (kUsed.contains(row[0].toString()))
                expected << u"Use of "_s + row[0].toString()
                                + u" Condition/Action. This is not a valid PCOrv Condition/Action."_s;
        const int bareFound = bareCheck(size.bare);
        if (once < 0 || findings != expected || bareFound != int(kUsed.size())) {
            std::fprintf(stderr, "the export check did not do its work (%lld findings, %lld expected, the floor %d):\n%s\n",
                         qlonglong(findings.size()), qlonglong(expected.size()), bareFound,
                         qPrintable(findings.join(u'\n')));
            return 1;
        }
        std::printf("checked: %d entries, the export check names the %lld condacts PC ORV lacks that they use\n",
                    entries, qlonglong(findings.size()));
        core::CloseDatabase();
    }
    // Each round takes every size in turn (the verify before the check
    // reads the adventure opened afresh), so that the sizes the growth
    // compares see the same load on a shared machine.
    int sink = 0;
    const int rounds = bench::sized(25, 1);
    for (int r = 0; r < rounds; ++r) {
        for (const int entries : sizes) {
            Size &size = bySize[entries];
            core::databaseState().DatabasePath = size.path;
            size.paired.work.push_back(exportCheck());
            size.paired.floor.push_back(bench::timed([&] { sink += bareCheck(size.bare); }));
            core::CloseDatabase();
        }
    }
    for (const int entries : sizes) {
        Size &size = bySize[entries];
        sqlite3_close(size.bare);
        const QByteArray what = "export check (PC ORV), " + QByteArray::number(entries) + " entries";
        bench::report(what.constData(), size.paired, "the same reads and look-ups through the bare SQLite API");
        medians[entries] = bench::figuresOf(size.paired.work).median;
        fastest[entries] = bench::figuresOf(size.paired.work).min;
    }
    bench::reportPeak();
    std::printf("  (sink %d)\n", sink % 10);
    bool met = true;
    if (fastest.count(5000) && fastest.count(20000) && fastest[5000] > 0 && medians[5000] > 0) {
        const double growth = medians[20000] / medians[5000];
        met = growth <= 5.0;
        std::printf("20,000 over 5,000 entries: %.2f medians, %.2f fastest rounds (4 is proportional)\n"
                    "  target: linear (at most 5, medians of rounds in turns): %s\n",
                    growth, fastest[20000] / fastest[5000], bench::verdictWord(met));
    }
    std::map<int, double> step;
    try {
        step = measureReadBack(sizes, temp, met);
    } catch (const core::OrvixError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
    }
    if (step.empty())
        return 1;
    if (step.count(5000) && step.count(20000) && step[5000] > 0) {
        const double growth = step[20000] / step[5000];
        met = met && growth <= 5.0;
        std::printf("read-back step, 20,000 over 5,000 entries: %.2f fastest rounds (4 is proportional)\n"
                    "  target: linear (at most 5): %s\n",
                    growth, bench::verdictWord(growth <= 5.0));
    }
    return bench::exitCode(met);
}
