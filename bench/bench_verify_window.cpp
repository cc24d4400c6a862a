// The verifier window (File > Verify) on a realistic adventure: 999
// locations, objects and messages and 5,000 and 20,000 process entries
// (stored as the entry editor stores them), once clean and once with
// findings in 3 entries of 10. The work is the whole window: it is made,
// shown, runs the check and lists every line, and is closed. The floor is
// the check alone with no window (VerifyAdventure writing its lines
// nowhere); its rounds also time each step (from one "Verifying" line to
// the next). Work and floor rounds alternate, and each round takes every
// adventure in turn, each opened afresh and read once before it is timed.
// The program's idle moment (the memory a run gives back) passes between
// the runs, untimed, as the author's does between commands.
// The targets: under 1 s a round and within 3x of the floor at each size
// run, and each step growing at most 5x from 5,000 entries to 20,000
// (linear, with room for noise). A step under 1 ms at both sizes is timer
// noise more than work: it is shown but not held to the ratio. The
// vocabulary, locations, objects and messages are the same at both sizes;
// only the entries grow.
//
//   bench_verify_window [entries ...]   (runs offscreen unless a platform is
//   set; exit 2 when a target that ran is missed)

#include "BenchSupport.h"

#include "adventure/CondActText.h"
#include "core/Connection.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "dbcreate/CreateNewDatabase.h"
#include "ide/AdventureVerifier.h"
#include "ide/StatusLogView.h"
#include "ide/frmVerify.h"

#include <QApplication>
#include <QPushButton>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <map>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

constexpr int kRows = 999;    // locations, objects and messages 0-998
// The location a row or entry names: 252-255 stand for places, never a
// location, so those four numbers name the four rooms before them.
constexpr int Room(int n)
{
    n %= kRows;
    return n >= 252 && n <= 255 ? n - 4 : n;
}
constexpr bool IsRoom(int n)
{
    return Room(n) == n;
}
constexpr int kFindingEvery = 10; // with findings: 3 entries in 10 name a message that is not there
// Fifteen rounds: a step of a few ms at 5,000 entries is judged by its
// median, which a handful of rounds leaves to the machine's other work.
const int kRounds = bench::sized(15, 1);
constexpr double kGrowth = 5.0;   // 4x the entries, with room for noise
constexpr double kNoiseMs = 1.0;  // a step under this at both sizes is not judged by its growth

// A varied entry of four to seven condacts over the rows that exist; with
// `finding`, one of them names message 5000.
QString entryText(int i, bool finding)
{
    const int l = i % kRows;
    const int o = (i * 7) % kRows;
    const int f = 40 + i % 200;
    QStringList parts;
    parts << u"AT "_s + QString::number(Room(l));
    switch (i % 4) {
    case 0: parts << u"PRESENT "_s + QString::number(o); break;
    case 1: parts << u"ZERO "_s + QString::number(f); break;
    case 2: parts << u"EQ "_s + QString::number(f) + u" 10"_s << u"CHANCE 50"_s; break;
    default: parts << u"CARRIED "_s + QString::number(o); break;
    }
    parts << u"PLACE "_s + QString::number(o) + (i % 2 ? u" CARRIED"_s : u" "_s + QString::number(Room(l + 1)));
    parts << u"PLUS "_s + QString::number(f) + u" 3"_s;
    parts << u"MESSAGE "_s + QString::number(finding ? 5000 : (i * 13) % kRows);
    if (i % 3 == 0)
        parts << u"GOTO "_s + QString::number(Room(l + 2)) << u"DESC"_s;
    else
        parts << u"DONE"_s;
    return parts.join(u' ');
}

bool isFinding(int i, bool withFindings)
{
    return withFindings && i % kFindingEvery < 3;
}

void buildAdventure(const QString &path, int entries, bool withFindings)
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
    db.execute(u"DELETE FROM Locations"_s);
    db.execute(u"DELETE FROM Objects"_s);
    db.execute(u"DELETE FROM Messages"_s);
    db.execute(u"DELETE FROM ProcessTables"_s);
    for (int n = 0; n < kRows; ++n) {
        const int north = Room(n + 1);
        const int south = Room(n + kRows - 1);
        if (IsRoom(n))
            db.execute(u"INSERT INTO Locations (locnum, locdesc, numexits, exits, numericexits) VALUES (?, ?, 4, ?, ?)"_s,
                       {n, u"You are in room "_s + QString::number(n) + u"."_s,
                        u"NORTH "_s + QString::number(north) + u" SOUTH "_s + QString::number(south),
                        u"2 "_s + QString::number(north) + u" 3 "_s + QString::number(south)});
        db.execute(u"INSERT INTO Objects (objnum, objdesc, objloc, objweight, objattrn) VALUES (?, ?, ?, 1, 0)"_s,
                   {n, u"Thing "_s + QString::number(n), n % 3 == 0 ? 252 : Room(n)});
        db.execute(u"INSERT INTO Messages (msgnum, msgmsg) VALUES (?, ?)"_s,
                   {n, u"Message number "_s + QString::number(n) + u"."_s});
    }
    // Stored as the entry editor stores them: the text with location words
    // as numbers, its numeric form and its condact count. The editor
    // refuses an entry naming a missing message; such an entry keeps the
    // numeric form its text had with a message that is there (an older
    // file's entry, changed since).
    adventure::CondActChecker checker;
    for (int i = 0; i < entries; ++i) {
        const QString text = checker.LocationWordsToNumbers(entryText(i, isFinding(i, withFindings)));
        bool ok = true;
        QString message;
        const QString numeric =
            checker.CondActsToNumeric(checker.LocationWordsToNumbers(entryText(i, false)), ok, message);
        if (!ok)
            throw core::OrvixError(message);
        db.execute(u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, condacts, numericcondacts, "
                   "numcas) VALUES (?, ?, '_', '_', 255, 255, ?, ?, ?)"_s,
                   {i, i % 5, text, numeric, int(text.split(u' ').size())});
    }
    db.execute(u"UPDATE Adventure SET unbrenned = 0, adventype = 'Orvix'"_s);
    tx.commit();
}

// The whole window, as File > Verify shows it; its report. With `shown`,
// also what its box shows.
QString runWindow(QString *shown = nullptr)
{
    ide::verifyState() = ide::VerifyState();
    ide::frmVerify window;
    window.show();
    QApplication::processEvents();
    window.Timer1_Timer();
    QApplication::processEvents(); // the last lines painted
    const QString report = window.statusText();
    if (shown)
        *shown = window.txtStatus->toPlainText();
    window.close();
    return report;
}

// The time of each step of one run, by its "Verifying" line, in order.
using StepTimes = std::vector<std::pair<QString, double>>;

bool checkAlone(int &findings, StepTimes *steps = nullptr)
{
    ide::verifyState() = ide::VerifyState();
    findings = 0;
    QElapsedTimer clock;
    clock.start();
    const bool passed = ide::VerifyAdventure(u"Verifying Bench.tqx"_s, [&](const QString &text, bool) {
        findings += text.startsWith(u"Process Table "_s);
        if (steps && text.startsWith(u"Verifying"_s)) {
            const double now = double(clock.nsecsElapsed()) / 1e6;
            if (!steps->empty())
                steps->back().second = now - steps->back().second;
            steps->emplace_back(text.trimmed(), now);
        }
    });
    if (steps && !steps->empty())
        steps->back().second = double(clock.nsecsElapsed()) / 1e6 - steps->back().second;
    return passed;
}

struct Case
{
    int entries = 0;
    bool withFindings = false;
    QString path;
    std::string what;
};

struct Measured
{
    bench::Paired rounds;
    std::map<QString, std::vector<double>> steps; // each step's time in each floor round
    QStringList order;                            // the steps in the order they ran
};

// Whether the check does on this adventure the work it claims to.
bool checked(const Case &c)
{
    core::databaseState().DatabasePath = c.path;
    int findings = 0;
    const bool passed = checkAlone(findings);
    QString box;
    const QString report = runWindow(&box);
    const int expected = c.withFindings ? c.entries * 3 / kFindingEvery : 0;
    const int shown = int(report.count(u"Process Table "_s));
    const int words = core::AdventureConnection().scalar(u"SELECT count(*) FROM Vocabulary"_s).toInt();
    core::CloseDatabase();
    if (passed == c.withFindings || findings != expected || shown != expected ||
        box != QString(report).replace(u"\r\n"_s, u"\n"_s) ||
        !report.endsWith(c.withFindings ? u"Verify Completed\r\n"_s : u"No Errors Found\r\n"_s)) {
        std::fprintf(stderr, "%s: the check did not do its work (passed %d, %d findings, %d shown, %d expected)\n%s\n",
                     c.what.c_str(), int(passed), findings, shown, expected, qPrintable(report.right(3000)));
        return false;
    }
    std::printf("workload checked (%s): %d entries, %d words, %d findings, %lld characters shown\n", c.what.c_str(),
                c.entries, words, findings, qlonglong(report.size()));
    return true;
}

// One round of an adventure: opened, read once untimed (as an adventure open
// in the editors is), then the window and the check alone, each timed.
void round(const Case &c, Measured &m, int &sink)
{
    core::databaseState().DatabasePath = c.path;
    int findings = 0;
    sink += checkAlone(findings);
    // The memory each run gives back when the program is idle is given back
    // between the runs, untimed, not in the next run's first paint.
    bench::idleBetweenRounds();
    m.rounds.work.push_back(bench::timed([&] { sink += int(runWindow().size()); }));
    bench::idleBetweenRounds();
    StepTimes steps;
    m.rounds.floor.push_back(bench::timed([&] { sink += checkAlone(findings, &steps); }));
    m.order.clear();
    for (const auto &[name, ms] : steps) {
        m.steps[name].push_back(ms);
        m.order << name;
    }
    core::CloseDatabase();
}

void report(const Case &c, const Measured &m)
{
    bench::report(c.what.c_str(), m.rounds, "VerifyAdventure alone, no window");
    std::printf("  steps (median, min - max of the floor's rounds):\n");
    for (const QString &name : m.order) {
        const bench::Figures f = bench::figuresOf(m.steps.at(name));
        std::printf("    %8.2f ms (%7.2f - %7.2f)  %s\n", f.median, f.min, f.max, qPrintable(name));
    }
}

// Every adventure, checked, then timed round by round: each round takes
// every size in turn, so that a change of the machine's load falls on all
// sizes alike and does not move the growth from one size to the next.
// Empty when a workload is not what it claims.
std::map<std::pair<int, bool>, Measured> measureAll(const std::vector<Case> &cases)
{
    for (const Case &c : cases)
        if (!checked(c))
            return {};
    std::map<std::pair<int, bool>, Measured> results;
    int sink = 0;
    for (int i = 0; i < kRounds; ++i)
        for (const Case &c : cases)
            round(c, results[{c.entries, c.withFindings}], sink);
    for (const Case &c : cases)
        report(c, results[{c.entries, c.withFindings}]);
    std::printf("(sink %d)\n", sink % 10);
    return results;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir temp;
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::max(10, atoi(argv[i])));
    if (sizes.empty())
        sizes = {5000, 20000};
    std::vector<Case> cases;
    for (const int entries : sizes) {
        for (const bool withFindings : {false, true}) {
            Case c{entries, withFindings, temp.filePath(u"Bench%1-%2.tqx"_s.arg(entries).arg(withFindings)),
                   bench::format("verifier window, %d entries, %s", entries,
                                 withFindings ? "3 in 10 with findings" : "clean")};
            try {
                buildAdventure(c.path, entries, withFindings);
            } catch (const core::OrvixError &e) {
                std::fprintf(stderr, "%s\n", qPrintable(e.message()));
                return 1;
            }
            core::CloseDatabase();
            cases.push_back(std::move(c));
        }
    }
    std::map<std::pair<int, bool>, Measured> results = measureAll(cases);
    if (results.empty())
        return 1;
    bench::reportPeak();
    bench::Verdicts verdicts(sizes);
    for (const int entries : sizes) {
        for (const bool withFindings : {false, true}) {
            const Measured &m = results[{entries, withFindings}];
            const char *kind = withFindings ? "with findings" : "clean";
            verdicts.judge({entries}, bench::format("%d entries, %s, under 1000 ms and within 3x", entries, kind), [&] {
                const double work = bench::figuresOf(m.rounds.work).median;
                const double floor = bench::figuresOf(m.rounds.floor).median;
                return bench::Verdicts::Outcome{bench::format("%.0f ms, %.2f x", work, work / floor),
                                                work < 1000 && work <= 3 * floor};
            });
        }
    }
    for (const bool withFindings : {false, true}) {
        const Measured &small = results[{5000, withFindings}];
        const Measured &large = results[{20000, withFindings}];
        for (const QString &name : large.order) {
            const auto before = small.steps.find(name);
            if (before == small.steps.end())
                continue;
            const std::string target = bench::format("%s, 20000 / 5000 entries within %.0fx (%s)", qPrintable(name),
                                                     kGrowth, withFindings ? "with findings" : "clean");
            verdicts.judge({5000, 20000}, target, [&] {
                const double a = bench::figuresOf(before->second).median;
                const double b = bench::figuresOf(large.steps.at(name)).median;
                const bool noise = a < kNoiseMs && b < kNoiseMs;
                return bench::Verdicts::Outcome{
                    bench::format("%.2f -> %.2f ms, %.2f x%s", a, b, a > 0 ? b / a : 0.0,
                                  noise ? ", under 1 ms at both sizes: not held to the ratio" : ""),
                    noise || b <= kGrowth * a};
            });
        }
    }
    return verdicts.finish();
}
