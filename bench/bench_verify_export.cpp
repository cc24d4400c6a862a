// The verifier's check of an export target (File > Verify before an export
// to PC ORV) on an Orvix adventure of 5,000 and 20,000 process entries, one
// in 40 using condacts PC ORV lacks; some it lacks no entry uses, so the
// check reads every entry. The work is the export check alone, timed from its
// first line to the next step's first line within VerifyAdventure. The floor
// does the same bare: the names and the entries read through the bare SQLite
// API, and each name looked for, followed by a blank, in a plain loop.
// Target: linear (20k over 5k at most 5, 4 being proportional), judged when
// both sizes ran, on the fastest rounds (the least disturbed on a busy
// machine; the medians' growth is printed beside it).
//
//   bench_verify_export [entries ...]     (default 5000 20000)

#include "BenchSupport.h"

#include "core/Connection.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "dbcreate/CreateNewDatabase.h"
#include "ide/AdventureVerifier.h"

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
    for (const int entries : sizes) {
        const QString path = temp.filePath(u"Bench"_s + QString::number(entries) + u".tqx"_s);
        try {
            buildAdventure(path, entries);
        } catch (const core::OrvixError &e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            return 1;
        }
        core::databaseState().DatabasePath = path;
        sqlite3 *bare = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &bare, SQLITE_OPEN_READONLY, nullptr);
        const QByteArray key = core::DerivedPassword(path).toUtf8();
        sqlite3_key(bare, key.constData(), int(key.size()));
        sqlite3_exec(bare, "PRAGMA kdf_iter = 4000", nullptr, nullptr, nullptr);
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
        const int bareFound = bareCheck(bare);
        if (once < 0 || findings != expected || bareFound != int(kUsed.size())) {
            std::fprintf(stderr, "the export check did not do its work (%lld findings, %lld expected, the floor %d):\n%s\n",
                         qlonglong(findings.size()), qlonglong(expected.size()), bareFound,
                         qPrintable(findings.join(u'\n')));
            return 1;
        }
        std::printf("checked: %d entries, the export check names the %lld condacts PC ORV lacks that they use\n",
                    entries, qlonglong(findings.size()));
        int sink = 0;
        const int rounds = bench::sized(entries >= 20000 ? 21 : 41, 1);
        const bench::Paired p = bench::timePairedParts(
            rounds, [&] { return exportCheck(); }, [&] { return bench::timed([&] { sink += bareCheck(bare); }); });
        sqlite3_close(bare);
        const QByteArray what = "export check (PC ORV), " + QByteArray::number(entries) + " entries";
        bench::report(what.constData(), p, "the same reads and look-ups through the bare SQLite API");
        medians[entries] = bench::figuresOf(p.work).median;
        fastest[entries] = bench::figuresOf(p.work).min;
        bench::reportPeak();
        std::printf("  (sink %d)\n", sink % 10);
        core::CloseDatabase();
    }
    bool met = true;
    if (fastest.count(5000) && fastest.count(20000) && fastest[5000] > 0 && medians[5000] > 0) {
        const double growth = fastest[20000] / fastest[5000];
        met = growth <= 5.0;
        std::printf("20,000 over 5,000 entries: %.2f fastest rounds, %.2f medians (4 is proportional)\n"
                    "  target: linear (at most 5, fastest rounds): %s\n",
                    growth, medians[20000] / medians[5000], bench::verdictWord(met));
    }
    return bench::exitCode(met);
}
