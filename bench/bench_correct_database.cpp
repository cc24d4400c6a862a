// Opens a realistic adventure on which no correction is due and runs the
// corrections: the end of every open. The adventure is built from the
// shipped definitions file (the full condact catalogue) with 999 locations,
// objects and messages, 500 words and 5,000 process entries that use every
// condact. The floor is the SQL the open and the corrections issue, replayed
// through the bare SQLCipher API with the same key derivation.
//
//   bench_correct_database [rounds]     (default 50)

#include "BenchSupport.h"
#include "RepairFixture.h"

#include "core/Connection.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "adventure/CondActText.h"
#include "repair/CorrectDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

// 500 words and 5,000 entries that name every condact of the catalogue.
void addAdventure(const QString &path)
{
    core::Connection db;
    if (db.open(path, core::DerivedPassword(path)) != core::Connection::OpenStatus::Ok)
        throw core::OrvixError(u"cannot open "_s + path);
    core::Connection::Transaction tx(db);
    db.execute(u"DELETE FROM vocabulary WHERE vocnum NOT IN (1, 255)"_s);
    for (int w = 0; w < 500; ++w) {
        const int type = w % 4 == 0 ? 0 : 2;
        QString word;
        for (int n = w; word.size() < 4; n /= 26)
            word += QChar(u'A' + n % 26);
        db.execute(u"INSERT INTO vocabulary (vocindex, vocnum, word, voctype, voctypen) VALUES (?, ?, ?, ?, ?)"_s,
                   {w + 10, 2 + w % 250, word, type == 0 ? u"Verb"_s : u"Noun"_s, type});
    }
    QStringList calls;
    for (const auto &row : db.query(u"SELECT caname, canumparam FROM condacts ORDER BY canum"_s).rows) {
        const QString name = row[0].toString();
        // Condacts that end or redirect the run stay out of the middle.
        if (name.isEmpty() || name == u"*"_s)
            continue;
        QString call = name;
        for (int p = 0; p < row[1].toInt(); ++p)
            call += u" 1"_s;
        calls << call;
    }
    db.execute(u"DELETE FROM processtables"_s);
    for (int e = 0; e < 5000; ++e) {
        QStringList entry;
        for (int c = 0; c < 6; ++c)
            entry << calls[(e * 6 + c) % calls.size()];
        const QString text = entry.join(u' ');
        bool ok = false;
        QString report;
        const QString numeric = adventure::CondActsToNumeric(text, ok, report);
        db.execute(u"INSERT INTO processtables (canum, estype, w1, w2, w1num, w2num, numcas, condacts, "
                   u"numericcondacts) VALUES (?, ?, '_', '_', 255, 255, 6, ?, ?)"_s,
                   {e, e < 3000 ? 0 : 1 + e % 10, text, numeric});
    }
    tx.commit();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 50;
    QTemporaryDir temp;
    const QString definitions = temp.path() + u"/Orvix.ini"_s;
    const QString path = temp.path() + u"/Bench.tqx"_s;
    QFile::copy(QStringLiteral(ORVIX_SHIPPED_DEFINITIONS), definitions);
    core::coreState().DefinitionsPath = definitions;
    core::databaseState().DatabasePath = path;
    try {
        test::BuildCurrentDatabase(path, definitions, {999, 999, 999});
        addAdventure(path);
        // The generated rows may want what any new database gets once.
        core::databaseState().DatabasePassword = core::DerivedPassword(path);
        repair::RunCorrections(path, false);
        core::CloseDatabase();
    } catch (const core::OrvixError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }

    auto work = [&] {
        core::CloseDatabase();
        core::databaseState().DatabasePassword = core::DerivedPassword(path);
        return repair::RunCorrections(path, true);
    };
    // Once, outside the timing: the adventure has its size, nothing is due,
    // and the SQL the work issues is what the floor replays.
    bench::SqlRecorder &recorder = bench::SqlRecorder::instance();
    recorder.start();
    const auto report = work();
    core::CloseDatabase();
    const std::vector<std::string> statements = recorder.stop();
    if (!report.due.isEmpty()) {
        std::fprintf(stderr, "unexpected corrections due: %s\n", qPrintable(report.listing));
        return 1;
    }
    {
        core::Connection check;
        check.open(path, core::DerivedPassword(path));
        const int entries = check.scalar(u"SELECT count(*) FROM processtables"_s).toInt();
        const int words = check.scalar(u"SELECT count(*) FROM vocabulary"_s).toInt();
        const int objects = check.scalar(u"SELECT count(*) FROM objects"_s).toInt();
        const int condacts = check.scalar(u"SELECT count(DISTINCT caname) FROM condacts"_s).toInt();
        std::printf("adventure: %d process entries, %d words, %d objects, %d condacts in the catalogue; "
                    "%zu statements a round\n", entries, words, objects, condacts, statements.size());
        if (entries != 5000 || words < 500 || objects != 999)
            return 1;
        std::printf("checked: the adventure has its size and no correction is due\n");
    }
    const QString key = core::DerivedPassword(path);
    if (!bench::replay(path, key, statements, false))
        return 1;

    const bench::Paired p = bench::timePaired(
        rounds,
        [&] {
            if (!work().due.isEmpty())
                std::fprintf(stderr, "a correction came due\n");
            core::CloseDatabase();
        },
        [&] { bench::replay(path, key, statements, false); });
    bench::report("open + corrections, nothing due", p, "the same statements through the bare SQLCipher API");
    bench::reportPeak();
    return 0;
}
