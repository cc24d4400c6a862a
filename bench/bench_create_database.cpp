// Creates new adventure databases the way File > New does, from the shipped
// definitions file and from the tests' small one, with the closing
// corrections and without. The floor is the SQL the creation issues,
// replayed through the bare SQLCipher API in one transaction into a new file
// with the same key derivation, and the file opened once more, as the work
// opens the new file again under its name.
//
// Targets: each creation under 250 ms (File > New answers at once) and
// within 2 x its floor.
//
//   bench_create_database [rounds]   (default 20; exit 2 when a target is missed)
//
// BENCH_DUMP=1 prints the statements of each first build. The work files,
// and the settings folder that holds the lists of work files, go to TMPDIR:
// a memory-backed folder keeps other programs' disk traffic out of the
// figures.

#include "BenchSupport.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "dbcreate/CreateNewDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

bool create(const QString &path)
{
    const auto result = dbcreate::CreateNewDatabase(false, path);
    core::CloseDatabase();
    if (!result.created()) {
        std::fprintf(stderr, "%s\n", qPrintable(result.message));
        return false;
    }
    return true;
}

bool measure(const QString &definitions, const char *name, bool withCorrections, int rounds, const QString &folder,
             bench::Verdicts &verdicts)
{
    core::coreState().DefinitionsPath = definitions;
    dbcreate::builderHooks().RunCorrections = nullptr;
    if (!withCorrections)
        dbcreate::builderHooks().RunCorrections = [](const QString &) {};
    const QString stem = folder + u'/' + QString::fromLatin1(name) + (withCorrections ? u"-full"_s : u"-plain"_s);

    // Once, outside the timing: the build makes the tables, and the SQL it
    // issues is what the floor replays.
    bench::SqlRecorder &recorder = bench::SqlRecorder::instance();
    recorder.start();
    const bool made = create(stem + u"-check.tqx"_s);
    const std::vector<std::string> statements = recorder.stop();
    if (!made)
        return false;
    if (qEnvironmentVariableIsSet("BENCH_DUMP"))
        for (const auto &sql : statements)
            std::fprintf(stderr, "%s\n", sql.substr(0, 160).c_str());
    {
        core::Connection check;
        const QString path = stem + u"-check.tqx"_s;
        if (check.open(path, core::DerivedPassword(path)) != core::Connection::OpenStatus::Ok
            || check.scalar(u"SELECT count(*) FROM sqlite_master WHERE type='table'"_s).toInt() < 20
            || check.scalar(u"SELECT count(*) FROM CondActs"_s).toInt() < 1) {
            std::fprintf(stderr, "the new database lacks its tables or condacts: %s\n",
                         qPrintable(check.scalar(u"SELECT group_concat(name) FROM sqlite_master"_s).toString()));
            return false;
        }
        std::printf("checked: the new database has its %d tables and %d condacts\n",
                    check.scalar(u"SELECT count(*) FROM sqlite_master WHERE type='table'"_s).toInt(),
                    check.scalar(u"SELECT count(*) FROM CondActs"_s).toInt());
    }
    const QString key = core::DerivedPassword(stem + u"-check.tqx"_s);
    int n = 0;
    bool replayed = true;
    const bench::Paired p = bench::timePaired(
        rounds, [&] { create(stem + QString::number(n++) + u".tqx"_s); },
        [&] {
            const QString path = stem + u"-replay"_s + QString::number(n++) + u".tqx"_s;
            // The work closes the new file and opens it again under its
            // name: the floor opens its file again too.
            replayed = bench::replay(path, key, statements, true) && bench::openAgain(path, key, statements) && replayed;
        });
    if (!replayed)
        return false;
    char what[200];
    std::snprintf(what, sizeof what, "create database from %s, %s the corrections, %zu statements", name,
                  withCorrections ? "with" : "without", statements.size());
    bench::report(what, p, "the same statements, bare SQLCipher, one transaction, the file opened again");
    bench::judgeWork(verdicts, bench::format("create from %s, %s the corrections", name,
                                             withCorrections ? "with" : "without"),
                     p, 250, 2);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    QTemporaryDir temp;
    core::CoreState &state = core::coreState();
    state.AdventureType = u"ORV"_s;
    state.AdventureTypeLower = u"orv"_s;
    state.UseCharSets = true;
    state.UseGraphics = true;

    // The definitions files are read from copies, as the program reads its own.
    const QString shipped = temp.path() + u"/Orvix.ini"_s;
    const QString small = temp.path() + u"/Orvix-test.ini"_s;
    if (!QFile::copy(QStringLiteral(ORVIX_SHIPPED_DEFINITIONS), shipped)
        || !QFile::copy(QStringLiteral(ORVIX_TEST_DEFINITIONS), small)) {
        std::fprintf(stderr, "cannot copy the definitions files\n");
        return 1;
    }
    bool ok = true;
    bench::Verdicts verdicts({});
    for (const bool withCorrections : {true, false}) {
        ok = measure(shipped, "the shipped Orvix.ini", withCorrections, rounds, temp.path(), verdicts) && ok;
        ok = measure(small, "the tests' definitions", withCorrections, rounds, temp.path(), verdicts) && ok;
    }
    bench::reportPeak();
    if (!ok)
        return 1;
    return verdicts.finish();
}
