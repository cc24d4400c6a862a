// Opens an adventure of the oldest layout (every one of the fifty upgrades
// missing) with 999 locations, objects and messages and 1,000, 5,000 or
// 20,000 process entries without their numeric form: the whole upgrade
// chain brings it to the current level in one open (filling every entry's
// numeric form), and the corrections follow. Each round starts from a fresh
// copy of the old file. The floor is the SQL that open issues, replayed
// through the bare SQLCipher API on a copy of the same old file.
// Targets: every open under 2 s, and the cost linear in the entries (20k
// over 5k at most 5, 4 being proportional), judged for the sizes run.
//
//   bench_upgrade_oldest [rounds] [entries ...]     (default: 1000 5000 20000,
//                                                    rounds 15, 9 and 5)

#include "BenchSupport.h"
#include "RepairFixture.h"
#include "UpgradeLayouts.h"

#include "core/Connection.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/PromptService.h"
#include "core/SharedWindows.h"
#include "repair/CorrectDatabase.h"
#include "upgrades/UpgradeDatabase.h"
#include "upgrades/UpgradesV11To20.h"
#include "upgrades/UpgradesV1To10.h"
#include "upgrades/UpgradesV21To31.h"
#include "upgrades/UpgradesV32To44.h"
#include "upgrades/UpgradesV45To50.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <map>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

// A fresh copy of the old file under the same name (the key comes from it).
QString freshCopy(const QString &oldest, const QString &folder)
{
    QDir().mkpath(folder);
    const QString path = folder + u"/Bench.tqx"_s;
    QFile::remove(path);
    if (!QFile::copy(oldest, path))
        throw core::OrvixError(u"cannot copy "_s + oldest);
    return path;
}

void openWithTheChain(const QString &path)
{
    core::CloseDatabase();
    core::databaseState().DatabasePath.clear();
    upgrades::UpgradeDatabase(path);
    core::CloseDatabase();
}

// The condacts of entry `i`: ten tokens over rows that exist.
QString entryText(int i)
{
    return u"AT "_s + QString::number(i % 999) + u" PRESENT "_s + QString::number((i * 7) % 999) + u" PLUS "_s
           + QString::number(40 + i % 200) + u" 3 MESSAGE "_s + QString::number((i * 13) % 999) + u" DONE"_s;
}

// The old file at `oldest` with `entries` process entries besides the fixture's own.
void buildOldest(const QString &oldest, const QString &definitions, int entries)
{
    QDir().mkpath(QFileInfo(oldest).absolutePath());
    QFile::remove(oldest);
    test::BuildCurrentDatabase(oldest, definitions, {999, 999, 999});
    core::Connection c;
    if (c.open(oldest, core::DerivedPassword(oldest)) != core::Connection::OpenStatus::Ok)
        throw core::OrvixError(u"cannot open "_s + oldest);
    {
        core::Connection::Transaction tx(c);
        core::Connection::Statement insert(c, u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, "
                                              "numcas, condacts) VALUES (?, ?, '_', '_', 255, 255, 5, ?)"_s);
        for (int i = 0; i < entries; ++i)
            insert.run({1000 + i, 2 + i % 5, entryText(i)});
        tx.commit();
    }
    QList<int> all;
    for (int n = 1; n <= 50; ++n)
        all << n;
    test::TakeOutUpgrades(c, all);
}

// Once, outside the timing: the open brings the file to the current level
// with every entry's numeric form, and the statements it issues (what the
// floor replays) replay without error. Empty when the work is not what it claims.
std::vector<std::string> checkOpen(const QString &oldest, const QString &folder, int entries)
{
    bench::SqlRecorder &recorder = bench::SqlRecorder::instance();
    const QString path = freshCopy(oldest, folder + u"/check"_s);
    recorder.start();
    openWithTheChain(path);
    std::vector<std::string> statements = recorder.stop();
    // The chain opens the file more than once; the bare replay keeps one
    // connection, whose key derivation is set once, before its first read.
    bool keyed = false;
    std::erase_if(statements, [&](const std::string &sql) {
        if (sql.rfind("PRAGMA kdf_iter", 0) != 0)
            return false;
        const bool again = keyed;
        keyed = true;
        return again;
    });
    core::databaseState().DatabasePath = path;
    core::ReKeyDatabase(path);
    const std::vector<upgrades::LinkResult> links = {upgrades::UpgradeV1To10(), upgrades::UpgradeV11To20(),
                                                     upgrades::UpgradeV21To31(), upgrades::UpgradeV32To44(),
                                                     upgrades::UpgradeV45To50()};
    for (const upgrades::LinkResult &r : links) {
        if (!r.upToDate()) {
            std::fprintf(stderr, "still missing: %s\n", qPrintable(r.changeList));
            return {};
        }
    }
    const repair::CorrectionReport report = repair::RunCorrections(path, false);
    if (!report.due.isEmpty()) {
        std::fprintf(stderr, "corrections still due: %s\n", qPrintable(report.listing));
        return {};
    }
    core::Connection &db = core::AdventureConnection();
    const int locations = db.scalar(u"SELECT count(*) FROM Locations"_s).toInt();
    const int marked = db.scalar(u"SELECT count(*) FROM Locations WHERE PicGraphic = 1 AND OldPicLoc = ' '"_s).toInt();
    const int pictures = db.scalar(u"SELECT count(*) FROM Pictures"_s).toInt();
    // Every added entry has its numeric form: ten numbers, AT first.
    int filled = 0;
    for (const auto &row : db.query(u"SELECT NumericCondActs FROM ProcessTables WHERE canum >= 1000"_s).rows) {
        const QStringList numbers = row[0].toString().split(u' ', Qt::SkipEmptyParts);
        filled += numbers.size() == 10 && numbers.front() == u"101"_s;
    }
    core::CloseDatabase();
    std::printf("oldest layout: %d locations (%d marked without a stored picture), %d picture subroutines, "
                "%d of %d entries given their numeric form; %zu statements an open\n",
                locations, marked, pictures, filled, entries, statements.size());
    if (locations != 999 || marked != 999 || pictures != 999 || filled != entries)
        return {};
    const QString floorCheck = freshCopy(oldest, folder + u"/floorcheck"_s);
    if (!bench::replay(floorCheck, core::DerivedPassword(floorCheck), statements, false))
        return {};
    return statements;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int roundsAsked = argc > 1 ? std::max(1, atoi(argv[1])) : 0;
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i)
        if (atoi(argv[i]) > 0)
            sizes.push_back(atoi(argv[i]));
    if (sizes.empty())
        sizes = {1000, 5000, 20000};
    QTemporaryDir temp;
    const QString definitions = temp.path() + u"/Orvix.ini"_s;
    QFile::copy(QStringLiteral(ORVIX_SHIPPED_DEFINITIONS), definitions);
    core::coreState().DefinitionsPath = definitions;
    test::PrepareUnattendedOpen();
    bool met = true;
    std::map<int, double> medians;
    for (const int entries : sizes) {
        const QString oldest = temp.path() + u"/old"_s + QString::number(entries) + u"/Bench.tqx"_s;
        std::vector<std::string> statements;
        try {
            buildOldest(oldest, definitions, entries);
            statements = checkOpen(oldest, temp.path(), entries);
        } catch (const core::OrvixError &e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            return 1;
        }
        if (statements.empty())
            return 1;
        const int rounds = roundsAsked > 0 ? roundsAsked : (entries >= 20000 ? 5 : entries >= 5000 ? 9 : 15);
        // A fresh copy for every round, made outside the timing.
        const bench::Paired p = bench::timePairedParts(
            rounds,
            [&] {
                const QString path = freshCopy(oldest, temp.path() + u"/work"_s);
                return bench::timed([&] { openWithTheChain(path); });
            },
            [&] {
                const QString path = freshCopy(oldest, temp.path() + u"/floor"_s);
                const QString key = core::DerivedPassword(path);
                return bench::timed([&] { bench::replay(path, key, statements, false); });
            });
        const QByteArray what = "open of the oldest layout (upgrades 1-50 and the corrections), 999 locations, "
                                + QByteArray::number(entries) + " entries";
        bench::report(what.constData(), p, "the same statements through the bare SQLCipher API");
        const bench::Figures w = bench::figuresOf(p.work);
        medians[entries] = w.median;
        std::printf("  target: under 2000 ms: %s\n", bench::verdictWord(w.max < 2000));
        met = w.max < 2000 && met;
        bench::reportPeak();
    }
    if (medians.count(5000) && medians.count(20000) && medians[5000] > 0) {
        const double growth = medians[20000] / medians[5000];
        std::printf("20,000 over 5,000 entries: %.2f (4 is proportional)\n  target: linear (at most 5): %s\n",
                    growth, bench::verdictWord(growth <= 5.0));
        met = growth <= 5.0 && met;
    }
    core::setPromptService(nullptr);
    return bench::exitCode(met);
}
