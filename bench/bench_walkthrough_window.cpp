// The memory of the Walkthroughs window's replay of one long walkthrough, as
// the author runs it: in the authoring program's main window, the adventure
// open, Tools > Walkthroughs, then Replay on a walkthrough written by hand of
// 8 MB of short commands ("look", one a line: 1,677,721 turns; the largest a
// walkthrough may be, 64 MB and 13,421,772 turns, by its option), beside a
// new ORV adventure (as File > New Adventure makes it); the window shows its
// results, then closes.
//
// The work is the click on Replay to the results shown (timed). Its memory
// is the process's high-water mark (VmHWM, started again just before the
// click) against what the program held before it (VmRSS with the window
// open, the adventure loaded); what it holds once the replay has ended and
// once the window has closed is printed too. The floor is the same commands
// played bare through the engine: the same adventure loaded and the same
// lines typed from the same random start, read from the file one at a time,
// into a host that keeps nothing. Work and floor rounds alternate; only the
// work's memory is judged.
//
// The workload is checked once, on the first round: the window lists the
// walkthrough with every turn of it played and none recorded, and its rows
// are the game's answers to LOOK.
//
// The window runs on the author's platform: xcb, on an Xvfb display of the
// benchmark's own with openbox when it is installed, unless QT_QPA_PLATFORM
// names a platform; offscreen when no display can be started.
//
// Target: in every round, the replay's peak within 200 MB (204,800 KiB) of
// the program before it: the replay keeps what the window shows and Accept
// needs, not the walkthrough's turns.
//
// A run of the default size takes a few minutes; the 64 MB one about
// sixteen.
//
//   bench_walkthrough_window [rounds] [MB]   (default 3 rounds, 8 MB; 64 for
//   the largest walkthrough; a walkthrough under 8 MB checks the workload
//   and judges nothing)

#include "BareHost.h"
#include "MemorySession.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Settings.h"
#include "core/gui/ProgramStartup.h"
#include "core/gui/WidgetSharedWindows.h"
#include "dbcreate/CreateNewDatabase.h"
#include "engine/Engine.h"
#include "engine/EngineState.h"
#include "ide/frmOrvIDEMain.h"
#include "ide/frmWalkthroughs.h"
#include "orvix/Version.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

constexpr long kSlackKiB = bench::KiBOfMB(200);
constexpr int kJudgedMB = 8;

// A new ORV adventure, as File > New Adventure makes it: a workshop and a
// garden, and LOOK describes the room.
bool WriteAdventure(const QString &path)
{
    core::coreState().AdventureType = u"ORV"_s;
    core::coreState().AdventureTypeLower = u"orv"_s;
    const bool written = dbcreate::CreateNewDatabase(false, path).created();
    core::CloseDatabase();
    if (!written)
        std::fprintf(stderr, "cannot make the adventure %s\n", qPrintable(path));
    return written;
}

// The walkthrough written by hand: "look" on every line, `bytes` at most.
bool WriteWalkthrough(const QString &path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray line = "look\n";
    const QByteArray block = line.repeated(1 << 16);
    qint64 left = bytes / line.size() * line.size();
    while (left > 0) {
        const qint64 part = std::min<qint64>(left, block.size());
        if (file.write(block.constData(), part) != part)
            return false;
        left -= part;
    }
    return file.flush();
}

// The program as it starts: its names, its start-up checks, its files in the
// user's settings and its shared windows.
bool StartAsTheProgram()
{
    core::coreState().DeveloperMode = false;
    if (!core::StartProgram(QString::fromLatin1(orvix::IdeProgramTitle), u"Orvix IDE"_s))
        return false;
    core::SaveSetting(u"Startup"_s, u"DefaultName"_s, QString::fromUtf8(ORVIX_DEFINITIONS_FILE));
    core::InstallSharedWindows();
    return true;
}

// The memory of one replay in the window (KiB) and what it showed.
struct WindowReplay
{
    double ms = -1;
    long before = -1, peak = -1, afterReplay = -1, afterClose = -1;
    QString listed, result;
    int rows = 0;
    QString firstInput, firstAnswer;
};

// Tools > Walkthroughs, then Replay once the window is shown; then Close.
WindowReplay ReplayInTheWindow(ide::frmOrvIDEMain &w)
{
    WindowReplay out;
    QTimer poll;
    bench::DriveOnceShown<ide::frmWalkthroughs>(poll, [&](ide::frmWalkthroughs *d) {
        QElapsedTimer shown;
        shown.start();
        while (shown.elapsed() < 300)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        out.before = bench::MemoryNow().rss;
        bench::RestartMark();
        out.ms = bench::timed([&] { d->cmdReplay->click(); });
        QApplication::processEvents();
        const bench::Memory after = bench::MemoryNow();
        out.peak = after.hwm;
        out.afterReplay = after.rss;
        out.listed = d->lstWalks->count() > 0 ? d->lstWalks->item(0)->text() : QString();
        out.result = d->lblResult->text();
        out.rows = d->grdTurns->rowCount();
        if (out.rows > 1 && d->grdTurns->item(1, 2) && d->grdTurns->item(1, 4)) {
            out.firstInput = d->grdTurns->item(1, 2)->text();
            out.firstAnswer = d->grdTurns->item(1, 4)->text();
        }
        d->cmdClose->click();
    });
    w.action(u"mnuUToolWalks"_s)->trigger();
    // The pages the window's command gives back once the program is idle.
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 500)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    out.afterClose = bench::MemoryNow().rss;
    return out;
}

using bench::BarePlay;

// The walkthrough's lines played bare through the engine from the random
// start the replay takes (a walkthrough written by hand starts from 1), read
// from the file one at a time. The adventure is the program's again after.
void PlayBare(const QString &game, const QString &walk)
{
    QFile file(walk);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString path = core::databaseState().DatabasePath, password = core::databaseState().DatabasePassword;
    core::CloseDatabase();
    engine::resetEngineState();
    {
        BarePlay play(game, 1);
        while (!file.atEnd())
            play.type(QString::fromUtf8(file.readLine().chopped(1)));
    }
    core::CloseDatabase();
    core::databaseState().DatabasePath = path;
    core::databaseState().DatabasePassword = password;
}

// The round's figures do what the workload claims: every turn played, none
// recorded, the answers the game's descriptions of LOOK.
bool Checked(const WindowReplay &r, qint64 turns)
{
    const QString want = u"long - "_s + QString::number(turns + 1) + u" turns have no recorded answer"_s;
    if (r.listed != want || r.rows < 2 || r.rows > walkthrough::ListedRows + 1 || r.firstInput != u"> look"_s
        || !r.firstAnswer.contains(u"whitewashed"_s)) {
        std::printf("workload check failed: listed \"%s\" (not \"%s\"), %d rows, first \"%s\": \"%s\"\n",
                    qPrintable(r.listed), qPrintable(want), r.rows, qPrintable(r.firstInput),
                    qPrintable(r.firstAnswer.left(200)));
        return false;
    }
    std::printf("checked: %lld turns replayed in the window, none recorded; %d rows, the first \"%s\"\n",
                static_cast<long long>(turns), r.rows, qPrintable(r.firstInput));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : bench::sized(3, 1);
    const int mb = argc > 2 ? std::max(1, atoi(argv[2])) : bench::sized(kJudgedMB, 1);
    const bool full = mb >= kJudgedMB;
    const bench::Display display;
    std::printf("platform: %s\n", display.description.c_str());
    QTemporaryDir temp;
    bench::OwnSettings(temp.filePath(u"config"_s));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(temp.filePath(u"cache"_s)));
    QApplication app(argc, argv);
    core::coreState().DefinitionsPath = QString::fromUtf8(ORVIX_DEFINITIONS_FILE);
    const QString game = temp.filePath(u"Bench.tqx"_s);
    const QString walk = walkthrough::WalkthroughPath(game, u"long"_s);
    const qint64 bytes = qint64(mb) * 1024 * 1024;
    if (!WriteAdventure(game) || !WriteWalkthrough(walk, bytes)) {
        std::printf("cannot write the adventure or its walkthrough in %s\n", qPrintable(temp.path()));
        return 1;
    }
    const qint64 turns = bytes / 5;
    std::printf("walkthrough: %d MB written by hand, %lld lines of \"look\"\n", mb, static_cast<long long>(turns));

    if (!StartAsTheProgram())
        return 1;
    bench::UserAnswers answers;
    auto window = std::make_unique<ide::frmOrvIDEMain>();
    if (!window->Form_Load())
        return 1;
    window->show();
    answers.path = game;
    window->action(u"mnuFileLoadAdv"_s)->trigger();
    if (core::databaseState().DatabasePath != game) {
        std::printf("the adventure did not open: %s\n", qPrintable(answers.said.join(u'\n')));
        return 1;
    }

    bench::Paired times;
    std::vector<WindowReplay> replays;
    for (int r = 0; r < rounds; ++r) {
        replays.push_back(ReplayInTheWindow(*window));
        times.work.push_back(replays.back().ms);
        if (r == 0 && !Checked(replays.back(), turns))
            return 1;
        times.floor.push_back(bench::timed([&] { PlayBare(game, walk); }));
        const WindowReplay &w = replays.back();
        std::printf("  round %d: before %ld KiB; the replay's peak %ld KiB (%+ld KiB); after it %ld KiB, after "
                    "the window closed %ld KiB\n",
                    r + 1, w.before, w.peak, w.peak - w.before, w.afterReplay, w.afterClose);
        std::fflush(stdout);
    }
    window->close();
    bench::report("Replay in the Walkthroughs window", times, "the same commands played bare through the engine");
    std::vector<double> rise, peaks;
    for (const WindowReplay &w : replays) {
        rise.push_back(double(w.peak - w.before));
        peaks.push_back(double(w.peak));
    }
    const bench::Figures p = bench::figuresOf(peaks), d = bench::figuresOf(rise);
    std::printf("peak memory of the replay (VmHWM): median %.0f KiB, min %.0f KiB, max %.0f KiB\n", p.median, p.min,
                p.max);
    std::printf("above the program before it: median %+.0f KiB, min %+.0f KiB, max %+.0f KiB\n", d.median, d.min,
                d.max);
    std::printf("peak memory of the process (max RSS): %ld KiB\n", bench::peakKiB());
    const bool met = d.max <= double(kSlackKiB);
    if (!full) {
        std::printf("target (peak within %ld KiB of the program before it): not judged (%d MB, under %d)\n",
                    kSlackKiB, mb, kJudgedMB);
        return 0;
    }
    std::printf("target peak within %ld KiB of the program before it, every round: %s (%+.0f KiB the most)\n",
                kSlackKiB, bench::verdictWord(met), d.max);
    return bench::exitCode(met);
}
