// Opens an adventure of the oldest layout (every one of the fifty upgrades
// missing) with 999 locations, objects and messages: the whole upgrade chain
// brings it to the current level in one open, and the corrections follow.
// Each round starts from a fresh copy of the old file. The floor is the SQL
// that open issues, replayed through the bare SQLCipher API on a copy of the
// same old file.
//
//   bench_upgrade_oldest [rounds]     (default 20)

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
#include <QTemporaryDir>

#include <cstdio>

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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    QTemporaryDir temp;
    const QString definitions = temp.path() + u"/Orvix.ini"_s;
    const QString oldest = temp.path() + u"/old/Bench.tqx"_s;
    QFile::copy(QStringLiteral(ORVIX_SHIPPED_DEFINITIONS), definitions);
    core::coreState().DefinitionsPath = definitions;
    test::PrepareUnattendedOpen();
    try {
        QDir().mkpath(temp.path() + u"/old"_s);
        test::BuildCurrentDatabase(oldest, definitions, {999, 999, 999});
        core::Connection c;
        if (c.open(oldest, core::DerivedPassword(oldest)) != core::Connection::OpenStatus::Ok)
            throw core::OrvixError(u"cannot open "_s + oldest);
        QList<int> all;
        for (int n = 1; n <= 50; ++n)
            all << n;
        test::TakeOutUpgrades(c, all);
    } catch (const core::OrvixError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }

    // Once, outside the timing: the open brings the file to the current
    // level, and the SQL it issues is what the floor replays.
    bench::SqlRecorder &recorder = bench::SqlRecorder::instance();
    std::vector<std::string> statements;
    try {
        const QString path = freshCopy(oldest, temp.path() + u"/check"_s);
        recorder.start();
        openWithTheChain(path);
        statements = recorder.stop();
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
        const std::vector<upgrades::LinkResult> links = {
            upgrades::UpgradeV1To10(),   upgrades::UpgradeV11To20(), upgrades::UpgradeV21To31(),
            upgrades::UpgradeV32To44(), upgrades::UpgradeV45To50()};
        for (const upgrades::LinkResult &r : links) {
            if (!r.upToDate()) {
                std::fprintf(stderr, "still missing: %s\n", qPrintable(r.changeList));
                return 1;
            }
        }
        const repair::CorrectionReport report = repair::RunCorrections(path, false);
        if (!report.due.isEmpty()) {
            std::fprintf(stderr, "corrections still due: %s\n", qPrintable(report.listing));
            return 1;
        }
        core::Connection &db = core::AdventureConnection();
        const int locations = db.scalar(u"SELECT count(*) FROM Locations"_s).toInt();
        const int marked = db.scalar(u"SELECT count(*) FROM Locations WHERE PicGraphic = 1 AND OldPicLoc = ' '"_s).toInt();
        const int pictures = db.scalar(u"SELECT count(*) FROM Pictures"_s).toInt();
        const int fields = db.scalar(u"SELECT count(*) FROM Tables"_s).toInt();
        core::CloseDatabase();
        std::printf("oldest layout: %d locations (%d marked without a stored picture), %d picture subroutines, "
                    "%d dictionary rows afterwards; %zu statements an open\n",
                    locations, marked, pictures, fields, statements.size());
        if (locations != 999 || marked != 999 || pictures != 999)
            return 1;
        const QString floorCheck = freshCopy(oldest, temp.path() + u"/floorcheck"_s);
        if (!bench::replay(floorCheck, core::DerivedPassword(floorCheck), statements, false))
            return 1;
    } catch (const core::OrvixError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }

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
    bench::report("open of the oldest layout (upgrades 1-50 and the corrections), 999 locations", p,
                  "the same statements through the bare SQLCipher API");
    const bench::Figures w = bench::figuresOf(p.work);
    std::printf("  target: under 2000 ms: %s\n", w.max < 2000 ? "met" : "NOT met");
    bench::reportPeak();
    core::setPromptService(nullptr);
    return 0;
}
