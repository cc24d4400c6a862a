// The authoring program's peak memory over one whole session, as a user runs
// it in the main window (offscreen): File > Import of a PC ORV source of 252
// locations, 20,000 process entries, all in process 0, and 2,000 or 8,000
// words; File > Open of the adventure made; the Process 0 grid, scrolled to
// its end; File > Run & Test, the game started and closed; File > Export to
// PC ORV with its read-back, then to ACE, with the verifier each export
// shows; File > Verify. The peak is the process's high-water mark (VmHWM), never reset:
// what the user's machine must hold. Each session runs in a fresh process
// (the source is written by another one beforehand), so a round is one
// session's peak, as two fresh runs of the program give two.
//
// Target: the session's peak under 100 MB (102,400 KiB) at 20,000 entries,
// with either vocabulary.
// The floor is the memory of the same process with the main window shown
// and nothing open: what the program holds before any work, against which
// the ratio is given.
//
//   bench_export_memory [rounds] [entries ...]   (default 2 rounds, 20000
//   entries; the target is judged at 20000; exit 2 when it is missed;
//   offscreen unless QT_QPA_PLATFORM names another platform)

#include "ExportBench.h"
#include "ImportBench.h"

#include "core/PromptService.h"
#include "core/Settings.h"
#include "core/TableCatalogue.h"
#include "core/gui/ProgramStartup.h"
#include "core/gui/WidgetSharedWindows.h"
#include "formats/ImportReporter.h"
#include "formats/PcSource.h"
#include "ide/RunAndTest.h"
#include "ide/frmOrvIDEMain.h"
#include "ide/frmSrcImport.h"
#include "ide/frmVerify.h"
#include "engine/Engine.h"
#include "engine/ui/RichTextScreen.h"
#include "engine/ui/frmOrvEngMain.h"
#include "orvix/Version.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTextEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

#include <sys/wait.h>
#include <unistd.h>

#include <map>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

// The vocabularies of a session: an ordinary one and a large one.
constexpr int kWordCounts[] = {2000, 8000};
constexpr long kTargetKiB = 100 * 1024;
constexpr int kPlayableLocations = 252;

// The process's memory now and its high-water mark (KiB), from /proc.
struct Memory
{
    long rss = -1, hwm = -1;
};

Memory MemoryNow()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    Memory m;
    while (status >> key) {
        if (key == "VmHWM:")
            status >> m.hwm;
        else if (key == "VmRSS:")
            status >> m.rss;
        status.ignore(1 << 16, '\n');
    }
    return m;
}

// Nouns up to `count` words in all, synonyms of the objects' nouns.
void AddWords(int count)
{
    auto &db = core::AdventureConnection();
    core::Connection::Transaction transaction(db);
    int index = db.scalar(u"SELECT coalesce(max(vocindex), 0) + 1 FROM Vocabulary"_s).toInt();
    const int have = db.scalar(u"SELECT count(*) FROM Vocabulary"_s).toInt();
    core::Connection::Statement word(db, u"INSERT INTO Vocabulary (vocindex, vocnum, Word, voctypen, voctype) "
                                         u"VALUES (?, ?, ?, 2, 'Noun')"_s);
    for (int i = have; i < count; ++i)
        word.run({index++, 22 + i % bench::Objects, u"W"_s + QString::number(i, 36).toUpper()});
    transaction.commit();
}

// The PC ORV source of the session, written by a process of its own so that
// nothing it held counts in a session's peak. True when it was written.
bool WriteSourceApart(int argc, char **argv, const QString &folder, const QString &source, int entries, int words)
{
    std::fflush(nullptr); // nothing buffered is written twice
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        QCoreApplication app(argc, argv);
        core::coreState().DefinitionsPath = QString::fromUtf8(ORVIX_DEFINITIONS_FILE);
        bool ok = bench::MakeAdventure(folder + u"/Made.tqx"_s, u"ORV"_s, entries);
        if (ok) {
            auto &db = core::AdventureConnection();
            // Every entry in process 0, as the session's grid shows them.
            db.execute(u"UPDATE ProcessTables SET estype = 0"_s);
            // The locations an ORV game can play (Run & Test refuses more),
            // their exits kept among them.
            db.execute(u"DELETE FROM Locations WHERE locnum >= ?"_s, {kPlayableLocations});
            for (int i = 0; i < kPlayableLocations; ++i) {
                const int n = (i + 1) % kPlayableLocations, s = (i + kPlayableLocations - 1) % kPlayableLocations,
                          e = (i * 7) % kPlayableLocations;
                db.execute(u"UPDATE Locations SET exits = ?, numericexits = ? WHERE locnum = ?"_s,
                           {u"N %1 S %2 E %3"_s.arg(n).arg(s).arg(e), u"2 %1 3 %2 4 %3"_s.arg(n).arg(s).arg(e), i});
            }
            AddWords(words);
            ok = formats::ExportPcSource(source, formats::silentReporter());
        }
        core::CloseDatabase();
        std::fflush(nullptr);
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs `fill` on the import/export dialog once it shows, then closes it;
// the menu command `action` opens it.
QString RunDialog(ide::frmOrvIDEMain &w, const QString &action, int option, const QString &source,
                  const QString &database)
{
    QString status;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *d = qobject_cast<ide::frmSrcImport *>(QApplication::activeModalWidget());
        if (!d)
            return;
        poll.stop();
        d->optOption[option]->click();
        d->lblSource->setText(source);
        if (!database.isEmpty())
            d->lblDataBase->setText(database);
        d->cmdImport->click();
        status = d->statusText();
        d->close();
    });
    poll.start();
    w.action(action)->trigger();
    return status;
}

struct Session
{
    QString source, adventure, sce, ace;
    int entries = 0;
};

// File > Run & Test: the verifier passes and closes itself (StartAsTheProgram's
// hook), the game starts; it is closed once it has loaded and said its first
// text. False when no game was played.
bool PlayAndClose(ide::frmOrvIDEMain &w)
{
    bool played = false;
    ide::runTestHooks().onEngineShown = [&played](engine::frmOrvEngMain &eng) {
        QElapsedTimer waited;
        waited.start();
        while (!(eng.engine().loaded() && !eng.RichTextBox1->toPlainText().isEmpty()) && waited.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        played = eng.engine().loaded() && !eng.RichTextBox1->toPlainText().isEmpty();
        eng.close();
    };
    w.action(u"mnuFileRunTest"_s)->trigger();
    ide::runTestHooks().onEngineShown = nullptr;
    return played;
}

struct StepFigures
{
    std::string name;
    Memory after;
    double ms = 0;
};

// The program as it starts (the path of the orvix program's main): its
// names, its start-up checks and window placement, its files in the user's
// settings, its shared windows; then `answers` for every question in place
// of the boxes. The verifier each export and File > Verify show checks at
// once, leaves its report in `verified` and is closed.
bool StartAsTheProgram(bench::GoAhead &answers, QString &verified)
{
    core::coreState().DeveloperMode = false;
    if (!core::StartProgram(QString::fromLatin1(orvix::IdeProgramTitle), u"Orvix IDE"_s))
        return false;
    core::setPromptService(&answers);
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

// One session in the main window; false (and why, on standard error) when a
// step did not do what it claims.
bool RunSession(const Session &s, bench::GoAhead &answers, std::vector<StepFigures> &steps, long &floorKiB)
{
    QString verified;
    if (!StartAsTheProgram(answers, verified))
        return false;
    ide::frmOrvIDEMain w;
    if (!w.Form_Load())
        return false;
    if (!core::databaseState().DatabasePath.isEmpty()) {
        std::fprintf(stderr, "the session starts with %s open\n", qPrintable(core::databaseState().DatabasePath));
        return false;
    }
    w.show();
    QApplication::processEvents();
    floorKiB = MemoryNow().rss;
    {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("RssAnon", 0) == 0 || line.rfind("RssFile", 0) == 0 || line.rfind("RssShmem", 0) == 0)
                std::printf("  floor %s\n", line.c_str());
    }
    const auto step = [&](const char *name, const std::function<bool()> &work) {
        const double ms = bench::timed([&] { return work(); });
        QApplication::processEvents();
        steps.push_back({name, MemoryNow(), ms});
    };
    bool ok = true;
    const auto fail = [&](const char *what, const QString &detail) {
        std::fprintf(stderr, "%s\n%s\n", what, qPrintable(detail.right(2000)));
        ok = false;
    };
    step("File > Import of the PC ORV source", [&] {
        const QString status = RunDialog(w, u"mnuFileImport"_s, 2, s.source, s.adventure);
        if (core::databaseState().DatabasePath != s.adventure)
            fail("the import did not open the adventure it made:", status);
        return ok;
    });
    step("File > Open of the adventure made", [&] {
        answers.path = s.adventure;
        w.action(u"mnuFileLoadAdv"_s)->trigger();
        if (core::databaseState().DatabasePath != s.adventure)
            fail("the open did not take:", answers.said.join(u'\n'));
        return ok;
    });
    step("the Process 0 grid, scrolled to its end", [&] {
        w.ShowView(core::Slot::ProcessTables, 0);
        // As a user drags the scroll bar down: every row the model fetches on
        // the way, painted at the end.
        w.DataGrid1->scrollToBottom();
        QApplication::processEvents();
        w.DataGrid1->viewport()->repaint();
        const int rows = w.DataGrid1->model() ? w.DataGrid1->model()->rowCount() : 0;
        // The import adds the entries that run the script and the pictures.
        if (rows < s.entries)
            fail("the grid does not show every entry of process 0:", QString::number(rows));
        return ok;
    });
    step("File > Run & Test, the game started and closed", [&] {
        verified.clear();
        if (!PlayAndClose(w))
            fail("Run & Test played no game:", verified + u'\n' + answers.said.join(u'\n'));
        if (core::databaseState().DatabasePath != s.adventure)
            fail("the adventure is not open again after the game:", core::databaseState().DatabasePath);
        return ok;
    });
    for (const auto &[name, option, target] : {std::tuple{"File > Export to PC ORV with its read-back", 1, s.sce},
                                               std::tuple{"File > Export to ACE with its read-back", 4, s.ace}}) {
        step(name, [&] {
            const QString status = RunDialog(w, u"mnuFileExport"_s, option, target, QString());
            QFile file(target);
            const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            if (bytes.count("NOUN2") != s.entries || !status.contains(u"Read back, "_s)
                || status.contains(u"The file does not read back"_s))
                fail("the export is not whole or was not read back:", status);
            return ok;
        });
    }
    step("File > Verify", [&] {
        verified.clear();
        w.action(u"mnuFileVerify"_s)->trigger();
        if (!verified.contains(u"Verifying the numeric form of every Process Entry"_s))
            fail("the check ended before it reached every entry:", verified);
        return ok;
    });
    w.close();
    return ok;
}

// A session in a fresh process: its figures on standard output, its peak
// (KiB) and floor in `result` (a file); false when it failed.
bool SessionApart(int argc, char **argv, const Session &s, const QString &result)
{
    // With BENCH_NO_FORK set, the session runs in this process (for a heap profiler) and ends it.
    std::fflush(nullptr); // nothing buffered is written twice
    const pid_t child = qEnvironmentVariableIsSet("BENCH_NO_FORK") ? 0 : fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // Offscreen unless a run names a platform (xcb under a display server, as a user runs it).
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Each session as a first start: settings and cache of its own, so
        // that it opens no adventure an earlier session made.
        const QString home = QFileInfo(result).absolutePath() + u"/home"_s;
        QDir(home).removeRecursively();
        bench::OwnSettings(home + u"/config"_s);
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home + u"/cache"_s));
        QApplication app(argc, argv);
        bench::GoAhead answers;
        std::vector<StepFigures> steps;
        long floorKiB = -1;
        const bool ok = RunSession(s, answers, steps, floorKiB);
        for (const StepFigures &f : steps)
            std::printf("  %-46s %8.0f ms; then VmRSS %7ld KiB, VmHWM %7ld KiB\n", f.name.c_str(), f.ms, f.after.rss,
                        f.after.hwm);
        // The mark read after each step too: memory given back may take a
        // later reading of the mark below what an earlier one saw.
        long peak = MemoryNow().hwm;
        for (const StepFigures &f : steps)
            peak = std::max(peak, f.after.hwm);
        std::ofstream(QFile::encodeName(result).constData()) << peak << ' ' << floorKiB << '\n';
        std::fflush(nullptr);
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char **argv)
{
    // No Qt object before the forks: each process makes its own.
    bench::RunArgs run = bench::runArgs(argc, argv, {20000});
    if (argc < 2)
        run.rounds = 2;
    QTemporaryDir temp;
    bench::OwnSettings(temp.filePath(u"config"_s));
    // Peaks by entries, then words.
    std::map<int, std::map<int, bench::Figures>> peaks;
    for (const int entries : run.sizes) {
        for (const int words : kWordCounts) {
            // BENCH_WORDS=n runs only that vocabulary (for a heap profiler with BENCH_NO_FORK).
            if (qEnvironmentVariableIsSet("BENCH_WORDS") && qEnvironmentVariableIntValue("BENCH_WORDS") != words)
                continue;
            const QString folder = temp.filePath(u"%1-%2"_s.arg(entries).arg(words));
            QDir().mkpath(folder);
            Session s{folder + u"/Game.sce"_s, folder + u"/Game.tqx"_s, folder + u"/Out.sce"_s,
                      folder + u"/Out.txt"_s, entries};
            if (!WriteSourceApart(argc, argv, folder, s.source, entries, words)) {
                std::fprintf(stderr, "the source of %d entries and %d words cannot be written\n", entries, words);
                return 1;
            }
            std::vector<double> peakKiB, floorKiB, ratios;
            for (int round = 0; round < run.rounds; ++round) {
                for (const QString &made : {s.adventure, s.sce, s.ace})
                    QFile::remove(made);
                std::printf("%d entries, %d words, all in process 0; session %d:\n", entries, words, round + 1);
                std::fflush(stdout);
                const QString result = folder + u"/peak"_s;
                if (!SessionApart(argc, argv, s, result))
                    return 1;
                std::ifstream in(QFile::encodeName(result).constData());
                long peak = -1, floor = -1;
                in >> peak >> floor;
                peakKiB.push_back(double(peak));
                floorKiB.push_back(double(floor));
                ratios.push_back(floor > 0 ? double(peak) / double(floor) : 0);
            }
            const bench::Figures p = bench::figuresOf(peakKiB), f = bench::figuresOf(floorKiB);
            std::printf("session peak (VmHWM, %d sessions): median %.0f KiB, min %.0f KiB, max %.0f KiB\n",
                        run.rounds, p.median, p.min, p.max);
            std::printf("floor (the window shown, nothing open): median %.0f KiB, min %.0f KiB, max %.0f KiB\n",
                        f.median, f.min, f.max);
            std::printf("ratio: %.2f x the floor (median of the sessions)\n", bench::figuresOf(ratios).median);
            peaks[entries][words] = p;
        }
    }
    bench::Verdicts verdicts(run.sizes);
    for (const int words : kWordCounts) {
        const std::string target =
            bench::format("the session's peak at 20000 entries and %d words under 102400 KiB", words);
        // A vocabulary left out (BENCH_WORDS) has no figure: it is not judged.
        if (!peaks.count(20000) || !peaks[20000].count(words)) {
            verdicts.notJudged(target, bench::format("no session with %d words ran", words));
            continue;
        }
        verdicts.judge({20000}, target, [&] {
            return bench::Verdicts::Outcome{bench::format("%.0f KiB (the most of any session)", peaks[20000][words].max),
                                            peaks[20000][words].max < kTargetKiB};
        });
    }
    return verdicts.finish();
}
