// The authoring program's peak memory over one whole session, as a user runs
// it in the main window: File > Import of a PC ORV source of 252 locations,
// 20,000 process entries, all in process 0, and 2,000 or 8,000 words; File >
// Open of the adventure made; the Process 0 grid, scrolled to its end; File >
// Verify; File > Export to PC ORV and to ACE with their read-back; File > Run
// & Test, 200 commands typed in the game's window; Tools > Walkthroughs, 10
// walkthroughs of 5,000 turns beside the adventure replayed three times; then
// File > Export to PC ORV four times, the first and the last with the
// walkthroughs beside (each export replays them on its read-back), the two
// between without; last, File > Import of the source again with the
// walkthroughs beside it, which replays them on the new adventure. The
// walkthroughs are recorded beforehand on the same source's import, by
// another process, so that every replay plays as recorded.
//
// After the session, apart from its peak: the adventure opened again and
// exported to PC ORV with no walkthrough beside (the baseline), then, the
// texts of some locations given a ";" (which the source cannot hold),
// exported with one walkthrough of 60,000 turns beside that plays alike on
// the read-back, and again with one that answers otherwise from turn 10 on.
//
// The sessions run on the platform of the author's window: xcb, on an Xvfb
// display the benchmark starts (with a window manager when one is
// installed), unless QT_QPA_PLATFORM names a platform; offscreen when no
// display can be started. Each session runs in a fresh process (the source is
// written by another one beforehand), so a round is one session's peak, as
// two fresh runs of the program give two. The peak is the process's
// high-water mark (VmHWM), started again at each step so that each step's
// own peak shows; the session's peak is the highest of them, what the user's
// machine must hold.
//
// Targets: the session's peak under 100 MB (102,400 KiB) at 20,000 entries,
// with either vocabulary; the fourth PC ORV export's peak within 2 MB of the
// first's (repeated exports do not pile up). Exports that pile up rise in
// every session; a rise one session shows and another does not follows what
// ran beside it (pages the system took back from the first export, given
// again later). So the rise is judged by the least of the sessions': the
// target is missed only when every session rose by more than 2 MB (two
// sessions at least; every session's rise is printed). The exports with
// one long walkthrough beside peak within 64 MB of the baseline, in every
// session: the proof keeps what a verdict needs of a turn.
// The floor is the memory of the same process with the main window shown
// and nothing open: what the program holds before any work, against which
// the ratio is given.
//
//   bench_export_memory [rounds] [entries ...]   (default 2 rounds, 20000
//   entries; the targets are judged at 20000; exit 2 when one is missed)
//   BENCH_TURNS=n: n turns in each walkthrough instead of 5,000
//   BENCH_LONG_TURNS=n: n turns in the long walkthroughs instead of 60,000

#include "ExportBench.h"
#include "ImportBench.h"
#include "MemorySession.h"

#include "core/PromptService.h"
#include "core/Settings.h"
#include "core/TableCatalogue.h"
#include "core/gui/ProgramStartup.h"
#include "core/gui/WidgetSharedWindows.h"
#include "formats/ImportReporter.h"
#include "formats/PcSource.h"
#include "ide/frmOrvIDEMain.h"
#include "ide/frmVerify.h"
#include "ide/RunAndTest.h"
#include "orvix/Version.h"

#include <QAction>
#include <QApplication>
#include <QTableView>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

// The vocabularies of a session: an ordinary one and a large one.
constexpr int kWordCounts[] = {2000, 8000};
constexpr long kTargetKiB = bench::KiBOfMB(100);
// How much more than the first of the repeated exports the last may take.
constexpr long kRepeatSlackKiB = bench::KiBOfMB(2);
// How much more than the export with no walkthrough beside the export with
// one long walkthrough may take.
constexpr long kLongSlackKiB = bench::KiBOfMB(64);

// The source and the walkthroughs of the session, written by a process of
// its own so that nothing it held counts in a session's peak. True when
// both were written.
bool WriteSourceApart(int argc, char **argv, const bench::MemorySession &s, int words)
{
    std::fflush(nullptr); // nothing buffered is written twice
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        QCoreApplication app(argc, argv);
        core::coreState().DefinitionsPath = QString::fromUtf8(ORVIX_DEFINITIONS_FILE);
        const QString folder = QFileInfo(s.source).absolutePath();
        const bool ok = bench::MakeSource(folder + u"/Made.tqx"_s, s.source, s.entries, words)
                        && bench::RecordWalkthroughs(s);
        core::CloseDatabase();
        std::fflush(nullptr);
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The program as it starts (the path of the orvix program's main): its
// names, its start-up checks and window placement, its files in the user's
// settings, its shared windows and its own message boxes and file dialogs.
// The verifier each export and File > Verify show checks at once, leaves its
// report in `verified` and is closed.
bool StartAsTheProgram(QString &verified)
{
    core::coreState().DeveloperMode = false;
    if (!core::StartProgram(QString::fromLatin1(orvix::IdeProgramTitle), u"Orvix IDE"_s))
        return false;
    core::SaveSetting(u"Startup"_s, u"DefaultName"_s, QString::fromUtf8(ORVIX_DEFINITIONS_FILE));
    core::SaveSetting(u"Startup"_s, u"HelpName"_s, QString::fromUtf8(ORVIX_BUILT_HELP_FILE));
    core::InstallSharedWindows();
    ide::runTestHooks().onVerifierShown = [&verified](QWidget &window) {
        auto &verifier = static_cast<ide::frmVerify &>(window);
        verifier.Timer1_Timer();
        verified = verifier.statusText();
        if (verifier.isVisible())
            verifier.close();
    };
    return true;
}

// The steps before the game: the import, the open, the grid, Verify and
// the two exports.
void OpeningSteps(bench::SessionRun &run)
{
    const bench::MemorySession &s = run.session;
    ide::frmOrvIDEMain &w = run.window;
    run.step("File > Import of the PC ORV source", [&] {
        const QString status = bench::RunPortDialog(w, run.answers, u"mnuFileImport"_s, 2, s.source, s.adventure);
        if (core::databaseState().DatabasePath != s.adventure)
            run.fail("the import did not open the adventure it made:", status);
    });
    run.step("File > Open of the adventure made", [&] {
        run.answers.path = s.adventure;
        w.action(u"mnuFileLoadAdv"_s)->trigger();
        if (core::databaseState().DatabasePath != s.adventure)
            run.fail("the open did not take:", run.answers.said.join(u'\n'));
    });
    run.step("the Process 0 grid, scrolled to its end", [&] {
        w.ShowView(core::Slot::ProcessTables, 0);
        // As a user drags the scroll bar down: every row the model fetches on
        // the way, painted at the end.
        w.DataGrid1->scrollToBottom();
        QApplication::processEvents();
        w.DataGrid1->viewport()->repaint();
        const int rows = w.DataGrid1->model() ? w.DataGrid1->model()->rowCount() : 0;
        // The import adds the entries that run the script and the pictures.
        if (rows < s.entries)
            run.fail("the grid does not show every entry of process 0:", QString::number(rows));
    });
    run.step("File > Verify", [&] {
        run.verified.clear();
        w.action(u"mnuFileVerify"_s)->trigger();
        if (!run.verified.contains(u"Verifying the numeric form of every Process Entry"_s))
            run.fail("the check ended before it reached every entry:", run.verified);
    });
    run.exportStep("File > Export to PC ORV with its read-back", 1, s.sce, false);
    run.exportStep("File > Export to ACE with its read-back", 4, s.ace, false);
}

// File > Import of the source again, in a window that has worked a while,
// into a folder of its own where the walkthroughs stand beside it: the
// import replays every one of them on the new adventure.
void ImportAgainBeside(bench::SessionRun &run)
{
    const bench::MemorySession &s = run.session;
    const QString folder = QFileInfo(s.source).absolutePath() + u"/again"_s;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString source = folder + u'/' + QFileInfo(s.source).fileName();
    bool placed = QFile::copy(s.source, source);
    for (const QFileInfo &walk : QDir(s.recorded).entryInfoList({u"*.walk"_s}, QDir::Files))
        placed = QFile::copy(walk.filePath(), folder + u'/' + walk.fileName()) && placed;
    if (!placed)
        run.fail("the source and its walkthroughs cannot be placed in", folder);
    run.step("File > Import of the PC ORV source again, walkthroughs beside", [&] {
        const QString adventure = folder + u'/' + QFileInfo(s.adventure).fileName();
        const QString status = bench::RunPortDialog(run.window, run.answers, u"mnuFileImport"_s, 2, source, adventure);
        if (status.count(u": plays as recorded"_s) != s.walks)
            run.fail("the import did not replay every walkthrough beside it as recorded:", status);
    });
}

// After the session: the adventure opened again and exported to PC ORV
// with no walkthrough beside (the baseline, in the state the session left),
// then the author gives some locations a ";" (which the PC ORV source
// cannot hold) and exports with one long walkthrough beside: one that plays
// alike on the read-back, then one that answers otherwise from turn 10 on,
// every turn then proven.
void LongWalkthroughExports(bench::SessionRun &run)
{
    const bench::MemorySession &s = run.session;
    run.step("File > Open of the adventure made, again", [&] {
        run.answers.path = s.adventure;
        run.window.action(u"mnuFileLoadAdv"_s)->trigger();
        if (core::databaseState().DatabasePath != s.adventure)
            run.fail("the open did not take:", run.answers.said.join(u'\n'));
    });
    run.markAside();
    if (!bench::PlaceWalkthroughs(s, false) || !bench::PlaceLongWalkthrough(s, std::nullopt))
        run.fail("the walkthroughs cannot be moved:", s.adventure);
    run.exportStep("File > Export to PC ORV, none beside (baseline)", 1, s.sce, false);
    run.markBaseline();
    bench::GiveLocationsASemicolon(core::AdventureConnection());
    for (const bool differing : {false, true}) {
        if (!bench::PlaceLongWalkthrough(s, differing))
            run.fail("the long walkthrough cannot be placed beside the adventure:", s.adventure);
        const QString want = differing ? QString::number(s.longTurns - bench::kFirstLeftOutLocation)
                                             + u" turns answer otherwise"_s
                                       : u": answers on the read-back as on the adventure"_s;
        run.exportStep(differing ? "File > Export to PC ORV, a long one differing"
                                 : "File > Export to PC ORV, a long one alike",
                       1, s.sce, true, false, [&](const QString &status) {
                           if (!status.contains(want) || status.contains(u"unexplained"_s))
                               run.fail("the long walkthrough was not proven as it plays:", status);
                       });
        run.markLong(differing);
    }
    bench::PlaceLongWalkthrough(s, std::nullopt);
}

// The steps from Run & Test on: the game played, the walkthroughs replayed,
// the exports repeated with and without the walkthroughs beside.
void PlayingSteps(bench::SessionRun &run)
{
    const bench::MemorySession &s = run.session;
    run.step("File > Run & Test, 200 commands typed", [&] {
        run.verified.clear();
        const int played = bench::PlayInTheWindow(run.window, s.typedTurns);
        if (played < s.typedTurns)
            run.fail("Run & Test did not play every command:",
                     QString::number(played) + u'\n' + run.verified + u'\n' + run.answers.said.join(u'\n'));
        if (core::databaseState().DatabasePath != s.adventure)
            run.fail("the adventure is not open again after the game:", core::databaseState().DatabasePath);
    });
    if (!bench::PlaceWalkthroughs(s, true))
        run.fail("the walkthroughs cannot be placed beside the adventure:", s.adventure);
    run.step("Tools > Walkthroughs, replayed three times", [&] {
        const QString result = bench::ReplayInTheWindow(run.window, s.replays);
        if (!result.startsWith(QString::number(s.walks) + u" walkthroughs play as recorded"_s))
            run.fail("the walkthroughs did not all play as recorded:", result);
    });
    for (int i = 1; i <= 4; ++i) {
        const bool withWalks = i == 1 || i == 4;
        if (!bench::PlaceWalkthroughs(s, withWalks))
            run.fail("the walkthroughs cannot be moved:", s.adventure);
        run.exportStep(withWalks ? "File > Export to PC ORV, walkthroughs beside"
                                 : "File > Export to PC ORV, none beside",
                       1, s.sce, withWalks, true);
    }
    ImportAgainBeside(run);
    LongWalkthroughExports(run);
}

// One session, in this process: its figures on standard output; its peak,
// floor and the peaks of the first and last repeated exports (KiB) in
// `result` (a file). Gives the process's exit code: 0 when it went through.
int RunSession(int argc, char **argv, const bench::MemorySession &s, const QString &result)
{
    // Each session as a first start: settings and cache of its own, so
    // that it opens no adventure an earlier session made.
    const QString home = QFileInfo(result).absolutePath() + u"/home"_s;
    QDir(home).removeRecursively();
    bench::OwnSettings(home + u"/config"_s);
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home + u"/cache"_s));
    QApplication app(argc, argv);
    bench::UserAnswers answers;
    QString verified;
    bool ok = StartAsTheProgram(verified);
    auto window = std::make_unique<ide::frmOrvIDEMain>();
    bench::SessionRun run(s, *window, answers, verified);
    ok = ok && run.begin();
    if (ok)
        OpeningSteps(run);
    if (ok && run.ok)
        PlayingSteps(run);
    window->close();
    run.print();
    std::ofstream(QFile::encodeName(result).constData())
        << run.peak() << ' ' << run.floorKiB << ' ' << run.exportPeak(0) << ' ' << run.exportPeak(3) << ' '
        << run.baselinePeak() << ' ' << run.longExportPeak(false) << ' ' << run.longExportPeak(true) << '\n';
    std::fflush(nullptr);
    return ok && run.ok ? 0 : 1;
}

// A session in a process started afresh from this program's file, as the
// author starts the program: a process forked from this one would share the
// pages its start-up touched, and hold fewer of its own. False when it failed.
bool SessionApart(int argc, char **argv, const bench::MemorySession &s, const QString &result)
{
    // With BENCH_NO_FORK set, the session runs in this process (for a heap profiler) and ends it.
    if (qEnvironmentVariableIsSet("BENCH_NO_FORK"))
        _exit(RunSession(argc, argv, s, result));
    std::fflush(nullptr);
    std::vector<std::string> args{"/proc/self/exe", "--session", QFileInfo(s.source).absolutePath().toStdString(),
                                  std::to_string(s.entries), result.toStdString()};
    std::vector<char *> argvOf;
    for (std::string &a : args)
        argvOf.push_back(a.data());
    argvOf.push_back(nullptr);
    pid_t child = -1;
    if (posix_spawn(&child, argvOf[0], nullptr, nullptr, argvOf.data(), environ) != 0)
        return false;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The figures of the sessions of one vocabulary (KiB).
struct Peaks
{
    std::vector<double> peak, floor, ratio, firstExport, lastExport;
    // The export with none beside, and those with the long walkthrough
    // that plays alike and otherwise.
    std::vector<double> noneBeside, longAlike, longDiffering;
};

// Runs the sessions of one size and vocabulary; false when one failed.
bool RunSessions(int argc, char **argv, const bench::MemorySession &s, int words, int rounds, Peaks &out)
{
    for (int round = 0; round < rounds; ++round) {
        for (const QString &made : {s.adventure, s.sce, s.ace})
            QFile::remove(made);
        bench::PlaceWalkthroughs(s, false);
        std::printf("%d entries, %d words, all in process 0; session %d:\n", s.entries, words, round + 1);
        std::fflush(stdout);
        const QString result = QFileInfo(s.source).absolutePath() + u"/peak"_s;
        if (!SessionApart(argc, argv, s, result))
            return false;
        std::ifstream in(QFile::encodeName(result).constData());
        long peak = -1, floor = -1, first = -1, last = -1, none = -1, alike = -1, differing = -1;
        in >> peak >> floor >> first >> last >> none >> alike >> differing;
        out.peak.push_back(double(peak));
        out.floor.push_back(double(floor));
        out.ratio.push_back(floor > 0 ? double(peak) / double(floor) : 0);
        out.firstExport.push_back(double(first));
        out.lastExport.push_back(double(last));
        out.noneBeside.push_back(double(none));
        out.longAlike.push_back(double(alike));
        out.longDiffering.push_back(double(differing));
        std::printf("baseline export (none beside) %ld KiB; with one %d-turn walkthrough alike %+ld KiB, "
                    "differing from turn 10 %+ld KiB\n",
                    none, s.longTurns, alike - none, differing - none);
    }
    const bench::Figures p = bench::figuresOf(out.peak), f = bench::figuresOf(out.floor);
    std::printf("session peak (VmHWM, %d sessions): median %.0f KiB, min %.0f KiB, max %.0f KiB\n", rounds,
                p.median, p.min, p.max);
    std::printf("floor (the window shown, nothing open): median %.0f KiB, min %.0f KiB, max %.0f KiB\n", f.median,
                f.min, f.max);
    std::printf("ratio: %.2f x the floor (median of the sessions)\n", bench::figuresOf(out.ratio).median);
    return true;
}

void Judge(bench::Verdicts &verdicts, std::map<int, Peaks> &byWords)
{
    for (const int words : kWordCounts) {
        const std::string target =
            bench::format("the session's peak at 20000 entries and %d words under %ld KiB", words, kTargetKiB);
        const std::string repeated = bench::format(
            "the fourth PC ORV export's peak within %ld KiB of the first's in some session, %d words",
            kRepeatSlackKiB, words);
        std::string longer[2];
        for (const bool differing : {false, true})
            longer[differing] = bench::format(
                "the export with one long walkthrough %s within %ld KiB of the baseline, every session, "
                "%d words",
                differing ? "differing from turn 10 on" : "playing alike", kLongSlackKiB, words);
        // A vocabulary left out (BENCH_WORDS) has no figure: none of its
        // targets is judged, and each is named so.
        if (!byWords.count(words) && verdicts.ran(20000) && !bench::checkRun()) {
            const std::string why = bench::format("no session with %d words ran", words);
            for (const std::string &name : {target, longer[0], longer[1], repeated})
                verdicts.notJudged(name, why);
            continue;
        }
        const Peaks &p = byWords[words];
        verdicts.judge({20000}, target, [&] {
            const double most = bench::figuresOf(p.peak).max;
            return bench::Verdicts::Outcome{bench::format("%.0f KiB (the most of any session)", most),
                                            most < kTargetKiB};
        });
        // The long walkthroughs are judged in every session, one as well.
        for (const bool differing : {false, true}) {
            const std::string &name = longer[differing];
            verdicts.judge({20000}, name, [&] {
                const std::vector<double> &with = differing ? p.longDiffering : p.longAlike;
                double most = -1e18;
                bool ran = !with.empty();
                for (size_t i = 0; i < with.size(); ++i) {
                    ran = ran && with[i] >= 0 && p.noneBeside[i] >= 0;
                    most = std::max(most, with[i] - p.noneBeside[i]);
                }
                return bench::Verdicts::Outcome{ran ? bench::format("%+.0f KiB the most of the sessions'", most)
                                                    : std::string("a session did not reach it"),
                                                ran && most <= kLongSlackKiB};
            });
        }
        if (p.firstExport.size() < 2 && verdicts.ran(20000) && !bench::checkRun()) {
            verdicts.notJudged(repeated, "one session: a rise is judged across two at least");
            continue;
        }
        verdicts.judge({20000}, repeated, [&] {
            double least = 1e18;
            std::string rises;
            for (size_t i = 0; i < p.firstExport.size(); ++i) {
                const double rise = p.lastExport[i] - p.firstExport[i];
                least = std::min(least, rise);
                rises += bench::format("%s%+.0f", rises.empty() ? "" : ", ", rise);
            }
            return bench::Verdicts::Outcome{bench::format("%+.0f KiB the least of the sessions' (%s KiB)", least,
                                                          rises.c_str()),
                                            least <= kRepeatSlackKiB};
        });
    }
}

} // namespace

int main(int argc, char **argv)
{
    // A session started by this program: --session <folder> <entries> <result>.
    if (argc == 5 && std::string(argv[1]) == "--session") {
        const bench::MemorySession s = bench::MemorySession::In(QString::fromLocal8Bit(argv[2]), atoi(argv[3]));
        return RunSession(argc, argv, s, QString::fromLocal8Bit(argv[4]));
    }
    // No Qt object before the forks: each process makes its own.
    bench::RunArgs run = bench::runArgs(argc, argv, {20000});
    if (argc < 2)
        run.rounds = 2;
    const bench::Display display;
    std::printf("platform: %s\n", display.description.c_str());
    QTemporaryDir temp;
    bench::OwnSettings(temp.filePath(u"config"_s));
    std::map<int, std::map<int, Peaks>> peaks; // by entries, then words
    for (const int entries : run.sizes) {
        for (const int words : kWordCounts) {
            // BENCH_WORDS=n runs only that vocabulary (for a heap profiler with BENCH_NO_FORK).
            if (qEnvironmentVariableIsSet("BENCH_WORDS") && qEnvironmentVariableIntValue("BENCH_WORDS") != words)
                continue;
            const QString folder = temp.filePath(u"%1-%2"_s.arg(entries).arg(words));
            QDir().mkpath(folder);
            const bench::MemorySession s = bench::MemorySession::In(folder, entries);
            if (!WriteSourceApart(argc, argv, s, words)) {
                std::fprintf(stderr, "the source of %d entries and %d words cannot be written\n", entries, words);
                return 1;
            }
            if (!RunSessions(argc, argv, s, words, run.rounds, peaks[entries][words]))
                return 1;
        }
    }
    bench::Verdicts verdicts(run.sizes);
    Judge(verdicts, peaks[20000]);
    return verdicts.finish();
}
