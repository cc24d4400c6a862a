// Opens a realistic adventure on which no correction is due and runs the
// corrections: the end of every open. The adventure is built from the
// shipped definitions file (the full condact catalogue) with 999 locations,
// objects and messages, 500 words and 5,000 process entries that use every
// condact. The floor is the SQL the open and the corrections issue, replayed
// through the bare SQLCipher API with the same key derivation.
//
// Two opens are timed: the first after a change (every detection reads its
// tables) and the usual one of an adventure unchanged since it was last found
// clean (the detections that read every entry are skipped). The second is
// timed again on an adventure four times the size (20,000 entries): its cost
// should barely grow.
//
// Targets (the corrections end every open: they must not be felt): the
// first open after a change under 100 ms, the usual open under 50 ms at both
// sizes, each within 1.5 x its floor; the larger adventure's usual open
// within 2 x the smaller's.
//
//   bench_correct_database [rounds]     (default 50; exit 2 when a target is missed)

#include "BenchSupport.h"
#include "RepairFixture.h"

#include "core/Connection.h"
#include "core/CoreState.h"
#include "core/CheckMemo.h"
#include "core/Database.h"
#include "adventure/CondActText.h"
#include "repair/CorrectDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

// 500 words and `entries` process entries that name every condact of the catalogue.
void addAdventure(const QString &path, int entries)
{
    core::Connection db;
    if (db.open(path, core::DerivedPassword(path)) != core::Connection::OpenStatus::Ok)
        throw core::OrvixError(u"cannot open "_s + path);
    // The catalogue is read before the writing starts: the conversion reads
    // it through the adventure's own connection.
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
    std::vector<std::pair<QString, QString>> texts; // the entries repeat after calls.size()
    for (int e = 0; e < std::min<int>(entries, int(calls.size())); ++e) {
        QStringList entry;
        for (int c = 0; c < 6; ++c)
            entry << calls[(e * 6 + c) % calls.size()];
        const QString text = entry.join(u' ');
        bool ok = false;
        QString report;
        texts.emplace_back(text, adventure::CondActsToNumeric(text, ok, report));
    }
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
    db.execute(u"DELETE FROM processtables"_s);
    for (int e = 0; e < entries; ++e) {
        const auto &[text, numeric] = texts[size_t(e) % texts.size()];
        db.execute(u"INSERT INTO processtables (canum, estype, w1, w2, w1num, w2num, numcas, condacts, "
                   u"numericcondacts) VALUES (?, ?, '_', '_', 255, 255, 6, ?, ?)"_s,
                   {e, e < entries * 3 / 5 ? 0 : 1 + e % 10, text, numeric});
    }
    tx.commit();
}


struct Measured
{
    bench::Paired paired;
    size_t statements = 0;
};

// Builds the adventure at `path` with `entries` process entries, lets its
// times settle, and times its open with nothing due against the bare replay.
std::optional<Measured> measure(const QString &path, int entries, bool remembered, int rounds)
{
    core::databaseState().DatabasePath = path;
    if (!QFile::exists(path)) {
        test::BuildCurrentDatabase(path, core::coreState().DefinitionsPath, {999, 999, 999});
        core::CloseDatabase();
        addAdventure(path, entries);
        // The generated rows may want what any new database gets once.
        core::databaseState().DatabasePassword = core::DerivedPassword(path);
        repair::RunCorrections(path, false);
        core::CloseDatabase();
        // A file written a moment ago is never taken as unchanged.
        QThread::msleep(2100);
    }
    // A settle time no file reaches turns the memory of clean opens off.
    core::SetCheckMemoSettleTime(remembered ? 2000 : qint64(1) << 40);
    auto work = [&] {
        core::CloseDatabase();
        core::databaseState().DatabasePassword = core::DerivedPassword(path);
        return repair::RunCorrections(path, true);
    };
    // Twice outside the timing: the first open of a clean adventure is
    // remembered, the second is the one timed. Its SQL is what the floor replays.
    work();
    core::CloseDatabase();
    bench::SqlRecorder &recorder = bench::SqlRecorder::instance();
    recorder.start();
    const auto report = work();
    core::CloseDatabase();
    const std::vector<std::string> statements = recorder.stop();
    if (!report.due.isEmpty()) {
        std::fprintf(stderr, "unexpected corrections due: %s\n", qPrintable(report.listing));
        return std::nullopt;
    }
    if (report.entryChecksRemembered != remembered) {
        std::fprintf(stderr, "the open %s the detections that read every entry\n",
                     remembered ? "ran" : "skipped");
        return std::nullopt;
    }
    {
        core::Connection check;
        check.open(path, core::DerivedPassword(path));
        const int count = check.scalar(u"SELECT count(*) FROM processtables"_s).toInt();
        const int words = check.scalar(u"SELECT count(*) FROM vocabulary"_s).toInt();
        const int objects = check.scalar(u"SELECT count(*) FROM objects"_s).toInt();
        const int condacts = check.scalar(u"SELECT count(DISTINCT caname) FROM condacts"_s).toInt();
        std::printf("adventure: %d process entries, %d words, %d objects, %d condacts in the catalogue; "
                    "%zu statements a round\n", count, words, objects, condacts, statements.size());
        if (count != entries || words < 500 || objects != 999)
            return std::nullopt;
        std::printf("checked: the adventure has its size, no correction is due, the detections that read every "
                    "entry %s\n", remembered ? "were skipped (found nothing in the unchanged file before)" : "ran");
    }
    const QString key = core::DerivedPassword(path);
    if (!bench::replay(path, key, statements, false))
        return std::nullopt;
    Measured m;
    m.statements = statements.size();
    m.paired = bench::timePaired(
        rounds,
        [&] {
            const auto r = work();
            if (!r.due.isEmpty() || r.entryChecksRemembered != remembered)
                std::fprintf(stderr, "the open did not do what was checked\n");
            core::CloseDatabase();
        },
        [&] { bench::replay(path, key, statements, false); });
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 50;
    QTemporaryDir temp;
    const QString definitions = temp.path() + u"/Orvix.ini"_s;
    QFile::copy(QStringLiteral(ORVIX_SHIPPED_DEFINITIONS), definitions);
    core::coreState().DefinitionsPath = definitions;
    core::SetCheckMemoFolder(temp.path() + u"/cache"_s);
    const QString path = temp.path() + u"/Bench.tqx"_s;
    const QString large = temp.path() + u"/Large.tqx"_s;
    bench::Verdicts verdicts({5000, 20000});
    try {
        const auto full = measure(path, 5000, false, rounds);
        if (!full)
            return 1;
        bench::report("open + corrections, nothing due, first open after a change", full->paired,
                      "the same statements through the bare SQLCipher API");
        bench::judgeWork(verdicts, "first open after a change, 5,000 entries", full->paired, 100, 1.5);
        const auto again = measure(path, 5000, true, rounds);
        if (!again)
            return 1;
        bench::report("open + corrections, nothing due, unchanged since found clean", again->paired,
                      "the same statements through the bare SQLCipher API");
        bench::judgeWork(verdicts, "usual open, 5,000 entries", again->paired, 50, 1.5);
        const auto larger = measure(large, 20000, true, rounds);
        if (!larger)
            return 1;
        bench::report("the same, adventure of 20,000 entries", larger->paired,
                      "the same statements through the bare SQLCipher API");
        bench::judgeWork(verdicts, "usual open, 20,000 entries", larger->paired, 50, 1.5);
        // The two sizes in turns, so that both see the same machine.
        auto open = [](const QString &file) {
            return [file] {
                core::CloseDatabase();
                core::databaseState().DatabasePath = file;
                core::databaseState().DatabasePassword = core::DerivedPassword(file);
                if (!repair::RunCorrections(file, true).entryChecksRemembered)
                    std::fprintf(stderr, "the open read every entry\n");
                core::CloseDatabase();
            };
        };
        const bench::Paired growth = bench::timePaired(rounds, open(large), open(path));
        std::printf("growth, unchanged since found clean, in turns: 20,000 entries %.3f ms, 5,000 entries %.3f ms: "
                    "4x the entries costs %.2fx the time (statements a round: %zu after a change, %zu unchanged)\n",
                    bench::figuresOf(growth.work).median, bench::figuresOf(growth.floor).median,
                    bench::figuresOf(growth.work).median / bench::figuresOf(growth.floor).median, full->statements,
                    again->statements);
        verdicts.judge({}, "usual open, 20,000 entries within 2 x 5,000", [&] {
            const double growthRatio = bench::figuresOf(growth.work).median / bench::figuresOf(growth.floor).median;
            return bench::Verdicts::Outcome{bench::format("%.2f x", growthRatio), growthRatio <= 2};
        });
    } catch (const core::OrvixError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    bench::reportPeak();
    return verdicts.finish();
}
