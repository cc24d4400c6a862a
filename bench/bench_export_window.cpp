// The exports of a long run in the authoring program's window, as the author
// runs them (File > Open, then File > Export Adventure in the main window:
// the format chosen, the file named through Browse, Export), against the
// same exports with no window (ExportIt, as the export window calls it), in
// a process of its own: a Brenn game of 20,000 entries to PC ORV, the Orv
// extract and ACE (the conversion to the Orv rules names thousands of
// differences, which the status lists), and an ORV game of 20,000 entries to
// PC ORV with ten walkthroughs of 1,000 turns beside it, which the export
// replays on its read-back.
//
// The window side starts as the program starts (StartProgram: the heap
// settings, the shared windows, the main window's Form_Load) and keeps its
// own prompt service's windows: the file dialog's answer is the target (the
// answer a user gives Browse), and every box is drawn on the screen and
// closed once painted, the export's closing box among them. Every export
// runs Verify for its target first: in the verifier's window in the work,
// which starts its check on its own once it is on the screen, as the author
// sees it (nothing here calls it). The timed region is what the author waits
// for: the click on Export, through the verifier's window and its check, to
// the written file, its status and its closing box on the screen.
//
// The floor is the same export with no window in a fresh process, started
// the same way each round (this program with --floor: the program's heap
// settings and start-up settings, File > Open's open of the game, then
// Verify and ExportIt timed). Rounds of the window and of the floor
// alternate.
//
// The windows run on the author's platform: xcb, on an Xvfb display of the
// benchmark's own with openbox when it is installed, unless QT_QPA_PLATFORM
// names a platform; offscreen when no display can be started.
//
// Target: each export in the window within 1.3 x its floor at 20,000
// entries, judged by the median of the ratios of the rounds taken in turns
// (each pair sees the same load; the ratio of the medians is printed too):
// what the windows add (the verifier's, the progress, status and paints)
// is small beside the work.
//
//   bench_export_window [rounds] [entries ...]   (default 3 rounds at 20,000
//   entries; exit 2 when a target is missed)

#include "ExportBench.h"
#include "MemorySession.h"
#include "ObjectActionsGame.h"

#include "core/PromptService.h"
#include "core/Settings.h"
#include "core/gui/ProgramStartup.h"
#include "core/gui/WidgetPromptService.h"
#include "core/gui/WidgetSharedWindows.h"
#include "core/Heap.h"
#include "ide/AdventureFiles.h"
#include "ide/ImportExportRun.h"
#include "ide/RunAndTest.h"
#include "ide/StatusLogView.h"
#include "ide/frmOrvIDEMain.h"
#include "ide/frmSrcImport.h"
#include "ide/frmVerify.h"

#include "orvix/Version.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QSettings>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <cstring>
#include <map>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

constexpr double kMaxRatio = 1.3;
constexpr int kWords = 2000;

// Counts the paints of a widget.
class PaintCount : public QObject
{
public:
    explicit PaintCount(QWidget *watched) : m_watched(watched) { watched->installEventFilter(this); }
    ~PaintCount() override
    {
        if (m_watched)
            m_watched->removeEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::Paint;
        return false;
    }

private:
    QPointer<QWidget> m_watched;
};

// The window side's prompt service: the program's own windows, as the
// author sees them. A file dialog is answered with `path`, as a user picks
// the file; every box is drawn on the screen and then answered (Yes, or its
// one button) once painted.
class ScreenAnswers : public core::PromptService
{
public:
    QString path;
    QStringList said;
    int boxesDrawn = 0;

    core::PromptAnswer message(const QString &text, const QString &title, core::PromptButtons buttons,
                               core::PromptIcon icon) override
    {
        said << title + u": "_s + text;
        QTimer closer;
        closer.setInterval(1);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->windowHandle() || !box->windowHandle()->isExposed())
                return;
            closer.stop();
            box->repaint(); // drawn whole before it is answered
            ++boxesDrawn;
            QAbstractButton *yes = box->button(QMessageBox::Yes);
            (yes ? yes : box->buttons().value(0))->click();
        });
        closer.start();
        return m_widgets.message(text, title, buttons, icon);
    }
    std::optional<QString> input(const QString &, const QString &, const QString &defaultText) override
    {
        return defaultText;
    }
    QString openFile(const QString &, const QString &, const QString &) override { return path; }
    QString saveFile(const QString &, const QString &, const QString &, const QString &) override { return path; }
    QString newFile(const QString &, const QString &, const QString &) override { return path; }
    QString chooseFolder(const QString &, const QString &) override { return QString(); }
    std::optional<unsigned int> chooseColour(const QString &, unsigned int) override { return std::nullopt; }

private:
    core::WidgetPromptService m_widgets;
};

// One export in the window: its milliseconds from the click on Export, what
// its status says and what its box shows at the end, and how often the box
// and the bar were painted meanwhile.
struct WindowExport
{
    double ms = -1;
    QString status, shown;
    int statusPaints = 0, barPaints = 0, boxesDrawn = 0;
    bool barShown = false;
    bool browsed = false; // Browse named the target
};

// File > Export Adventure in the main window, `format` chosen and `target`
// named, then Export, once the window is on the screen; closed after.
WindowExport ExportInTheWindow(ide::frmOrvIDEMain &w, ScreenAnswers &answers, const QString &format,
                               const QString &target)
{
    WindowExport out;
    QTimer poll;
    bench::DriveOnceShown<ide::frmSrcImport>(poll, [&](ide::frmSrcImport *d) {
        QElapsedTimer shown;
        shown.start();
        while (!(d->windowHandle() && d->windowHandle()->isExposed()) && shown.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        d->optOption[ide::OptionOfFormat(ide::SourceMode::Export, format)]->click();
        answers.path = target;
        d->cmdBrowse->click();
        out.browsed = d->lblSource->text() == target;
        QApplication::processEvents();
        const int boxesBefore = answers.boxesDrawn;
        const PaintCount box(d->txtStatus->viewport()), bar(d->ProgressBar1);
        bool barShown = false;
        QObject::connect(d->ProgressBar1, &QProgressBar::valueChanged, d,
                         [&barShown, d] { barShown = barShown || d->ProgressBar1->isVisible(); });
        // The click returns once the file is written and its last
        // status line is on the screen (the window paints it before
        // the click ends); the idle work after it is not waited for.
        out.ms = bench::timed([&] { d->cmdImport->click(); });
        QApplication::processEvents();
        out.status = d->statusText();
        out.shown = d->txtStatus->toPlainText();
        out.statusPaints = box.count;
        out.barPaints = bar.count;
        out.barShown = barShown;
        out.boxesDrawn = answers.boxesDrawn - boxesBefore;
        d->close();
    });
    w.action(u"mnuFileExport"_s)->trigger();
    return out;
}

// One export of the benchmark: the adventure it runs on and its format.
struct Case
{
    std::string what;
    QString game, format;
    int walks = 0; // the walkthroughs beside the adventure, replayed on the read-back
};

// File > Open of `game` in the main window, as the user opens it; false
// when it did not open.
bool OpenInTheWindow(ide::frmOrvIDEMain &w, ScreenAnswers &answers, const QString &game)
{
    if (core::databaseState().DatabasePath == game)
        return true;
    answers.path = game;
    w.mnuFileLoadAdv_Click();
    if (core::databaseState().DatabasePath != game) {
        std::fprintf(stderr, "File > Open did not open %s:\n%s\n", qPrintable(game),
                     qPrintable(answers.said.join(u'\n').right(2000)));
        return false;
    }
    return true;
}

// The workload does what it claims, once: the export in the window and the
// one without wrote the same file and said the same, line for line (the
// window's status then says it finished); the box shows the whole status
// and was painted while the export ran, the bar shown; the Brenn game's
// exports name differences, the ORV game's replays its walkthroughs on the
// read-back, every one as recorded.
bool Checked(const Case &c, const WindowExport &shown, const bench::Exported &bare, const QByteArray &windowFile,
             const QByteArray &bareFile)
{
    const QString finished = u"Export finished"_s;
    const QString bareStatus = bare.status;
    const QString walkHeading = u"The author's walkthroughs, replayed on the read-back:"_s;
    bool ok = bare.done && shown.status.startsWith(bareStatus)
              && shown.status.mid(bareStatus.size()).startsWith(finished)
              && shown.shown == QString(shown.status).replace(u"\r\n"_s, u"\n"_s) && shown.statusPaints > 0
              && shown.barPaints > 0 && shown.barShown && shown.browsed && shown.boxesDrawn > 0 && !windowFile.isEmpty()
              && windowFile == bareFile;
    if (c.walks > 0) {
        const qsizetype at = bareStatus.indexOf(walkHeading);
        const QString walks = at < 0 ? QString() : bareStatus.mid(at);
        ok = ok && walks.count(u": answers on the read-back as on the adventure\r\n"_s) == c.walks
             && !bareStatus.contains(u"answers otherwise"_s);
    } else {
        ok = ok && bare.differences > 0 && !bareStatus.contains(walkHeading);
    }
    std::printf("checked: %s: %d differences named; the window's status %lld lines, its box painted %d times, "
                "the bar %d times; the target named through Browse: %s; boxes drawn %d\n",
                c.what.c_str(), bare.differences, static_cast<long long>(shown.status.count(u"\r\n"_s)),
                shown.statusPaints, shown.barPaints, shown.browsed ? "yes" : "no", shown.boxesDrawn);
    if (!ok)
        std::fprintf(stderr, "the %s export does not do what it claims:\nin the window:\n%s\nwithout:\n%s\n",
                     c.what.c_str(), qPrintable(shown.status.right(3000)), qPrintable(bareStatus.right(3000)));
    return ok;
}

// "3, 4, 5".
std::string Listed(const std::vector<int> &counts)
{
    std::string text;
    for (const int n : counts)
        text += (text.empty() ? "" : ", ") + std::to_string(n);
    return text;
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The ORV game of `entries` entries in `folder` with its walkthroughs
// beside it: its PC ORV source imported as the dialog imports it, and the
// walkthroughs recorded on another import of that source. Its path, or
// empty when it could not be made.
QString MakeGameWithWalkthroughs(const QString &folder, int entries, int &walks)
{
    QDir().mkpath(folder);
    const bench::MemorySession s = bench::MemorySession::In(folder, entries);
    walks = s.walks;
    if (!bench::MakeSource(folder + u"/Made.tqx"_s, s.source, entries, kWords)
        || !bench::ImportAsTheDialog(u"PCORV"_s, s.source, s.adventure))
        return {};
    core::CloseDatabase();
    if (!bench::RecordWalkthroughs(s) || !bench::PlaceWalkthroughs(s, true))
        return {};
    return s.adventure;
}

// A Brenn game of `entries` entries at `path`, closed; false when it could
// not be made.
bool MakeBrennGame(const QString &path, int entries)
{
    const bool ok = bench::MakeObjectActionsGame(path, u"Brenn"_s, entries);
    core::CloseDatabase();
    return ok;
}


// The floor's process: this program with --floor <format> <game> <target>
// [<status file>]. Starts as the program does without its windows (the heap
// settings, the start-up settings), opens the game as File > Open does, and
// times Verify and the export alone; prints "floor <ms> <differences> <peak
// KiB>" and writes the export's status to the status file when named.
int FloorProcess(int argc, char **argv)
{
    core::KeepLargeBlocksApart();
    const QString settings = qEnvironmentVariable("ORVIX_BENCH_SETTINGS");
    if (!settings.isEmpty()) {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings);
    }
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(u"Orvix"_s);
    QCoreApplication::setApplicationName(u"Orvix"_s);
    const QStringList args = QCoreApplication::arguments();
    core::CoreState &cs = core::coreState();
    cs.DefinitionsPath = QString::fromUtf8(ORVIX_DEFINITIONS_FILE);
    cs.ProgramTitle = QString::fromLatin1(IdeProgramTitle);
    cs.SectionPrefix = u"ORV"_s;
    cs.strOldChr = QString(QChar(core::OldNewlineMark));
    cs.strCurChr = QString(QChar(core::StoredNewlineMark));
    bench::GoAhead answers;
    core::setPromptService(&answers);
    if (!core::RunStartupSettings(u"IDE"_s)) {
        std::fprintf(stderr, "the floor cannot start: %s\n", qPrintable(answers.said.join(u'\n')));
        return 1;
    }
    const QString format = args.value(2), game = args.value(3), target = args.value(4), statusFile = args.value(5);
    const ide::FileResult opened = ide::OpenAdventure(game);
    if (!opened.ok) {
        std::fprintf(stderr, "the floor cannot open %s: %s\n", qPrintable(game), qPrintable(opened.error));
        return 1;
    }
    ide::ReadAdventureSettings();
    QFile::remove(target);
    bench::Exported e;
    const double ms = bench::timed([&] { e = bench::ExportWithVerify(format, target); });
    if (!statusFile.isEmpty()) {
        QFile out(statusFile);
        if (!out.open(QIODevice::WriteOnly) || out.write(e.status.toUtf8()) < 0)
            return 1;
    }
    // VmHWM: this process's own peak (the rusage figure keeps the parent's across the fork).
    std::printf("floor %.3f %d %ld\n", ms, e.differences, bench::peakSinceRestartKiB());
    return e.done ? 0 : 1;
}

// One round of the floor: a fresh process of this program, the same each
// round. Its milliseconds (below 0 when it failed); `bare` gets what it said
// when `statusFile` is named, `peak` the larger of its peak and the process's.
double FloorInAProcess(const Case &c, const QString &target, const QString &statusFile, bench::Exported *bare,
                       long &peak)
{
    QProcess floor;
    floor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The window's settings and lists of work files, as a second program of the user's finds them.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"ORVIX_BENCH_SETTINGS"_s, bench::settingsApart.folder.path());
    floor.setProcessEnvironment(environment);
    floor.start(QCoreApplication::applicationFilePath(),
                {u"--floor"_s, c.format, c.game, target, statusFile});
    if (!floor.waitForFinished(-1) || floor.exitStatus() != QProcess::NormalExit || floor.exitCode() != 0)
        return -1;
    // Its line among the others it prints (the load average).
    QStringList said;
    for (const QString &line : QString::fromUtf8(floor.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(u"floor "_s))
            said = line.trimmed().split(u' ');
    if (said.size() != 4)
        return -1;
    peak = std::max(peak, said[3].toLong());
    if (bare) {
        bare->done = true;
        bare->differences = said[2].toInt();
        QFile file(statusFile);
        bare->status = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    return said[1].toDouble();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--floor") == 0)
        return FloorProcess(argc, argv);
    // The display first: the application takes the platform it names.
    const bench::Display display;
    std::printf("platform: %s\n", display.description.c_str());
    bench::DialogBenchStart<QApplication> start(argc, argv, ORVIX_DEFINITIONS_FILE);
    const bench::RunArgs run = bench::runArgs(argc, argv, {20000});
    // As the program starts (apps/orvix): the heap settings, the checks, the
    // shared windows, then the main window's own start. Its boxes and file
    // dialogs are the program's, answered as the author answers them.
    if (!core::StartProgram(QString::fromLatin1(IdeProgramTitle), u"Orvix IDE"_s))
        return 1;
    core::InstallSharedWindows();
    ScreenAnswers answers;
    core::setPromptService(&answers);
    // The verifier each export shows starts its check on its own and closes
    // itself when the check passes; one that stays with findings open would
    // wait for the author, so it is closed, and the export then fails the
    // run. Its check is never started from here.
    int verifiersLeftOpen = 0;
    ide::runTestHooks().onVerifierShown = [&verifiersLeftOpen](QWidget &window) {
        auto &verifier = static_cast<ide::frmVerify &>(window);
        auto *watch = new QTimer(&verifier);
        QObject::connect(watch, &QTimer::timeout, &verifier, [&verifiersLeftOpen, &verifier, watch] {
            // Its OK is off while the check runs; on again, with lines, once it ended.
            if (verifier.isVisible() && !verifier.statusText().isEmpty() && verifier.cmdOK->isEnabled()) {
                watch->stop();
                ++verifiersLeftOpen;
                verifier.close();
            }
        });
        watch->start(50);
    };
    // Where an installed program finds its definitions: in its settings.
    core::SaveSetting(u"Startup"_s, u"DefaultName"_s, QString::fromUtf8(ORVIX_DEFINITIONS_FILE));
    ide::frmOrvIDEMain window;
    if (!window.Form_Load())
        return 1;
    window.resize(1100, 700);
    window.show();
    QApplication::processEvents();

    const QString out = start.temp.filePath(u"out"_s);
    QDir().mkpath(out);
    std::map<std::pair<int, std::string>, bench::Paired> figures;
    bool ok = true;
    for (const int entries : run.sizes) {
        const QString brenn = start.temp.filePath(u"brenn%1/Brenn.tqx"_s.arg(entries));
        QDir().mkpath(QFileInfo(brenn).absolutePath());
        int walks = 0;
        if (!MakeBrennGame(brenn, entries))
            return 1;
        const QString orv = MakeGameWithWalkthroughs(start.temp.filePath(u"orv%1"_s.arg(entries)), entries, walks);
        if (orv.isEmpty())
            return 1;
        const std::vector<Case> cases = {
            {bench::format("a Brenn game of %d entries to PC ORV", entries), brenn, u"PCORV"_s},
            {bench::format("a Brenn game of %d entries to the Orv extract", entries), brenn, u"UnOrv"_s},
            {bench::format("a Brenn game of %d entries to ACE", entries), brenn, u"ACE"_s},
            {bench::format("an ORV game of %d entries to PC ORV, %d walkthroughs beside", entries, walks), orv,
             u"PCORV"_s, walks},
        };
        for (const Case &c : cases) {
            if (!OpenInTheWindow(window, answers, c.game))
                return 1;
            // Named as the export's file dialog names them, so that Browse keeps the name.
            const QString suffix = u"."_s + ide::SourceDialogOf(ide::SourceMode::Export, c.format).defaultExtension;
            const QString inWindow = out + u"/Window"_s + c.format + suffix, bare = out + u"/Bare"_s + c.format + suffix;
            const QString bareStatus = out + u"/Bare.status"_s;
            QFile::remove(inWindow);
            const WindowExport shown = ExportInTheWindow(window, answers, c.format, inWindow);
            bench::Exported once;
            long floorPeak = 0;
            if (FloorInAProcess(c, bare, bareStatus, &once, floorPeak) < 0) {
                std::fprintf(stderr, "the floor's process failed for %s\n", c.what.c_str());
                return 1;
            }
            if (!Checked(c, shown, once, FileBytes(inWindow), FileBytes(bare)))
                return 1;
            bench::restartPeak();
            floorPeak = 0;
            std::vector<int> statusPaints, barPaints;
            const bench::Paired p = bench::timePairedParts(
                run.rounds,
                [&] {
                    QFile::remove(inWindow);
                    const WindowExport e = ExportInTheWindow(window, answers, c.format, inWindow);
                    ok = ok && e.ms >= 0 && e.browsed && e.boxesDrawn > 0 && e.status.contains(u"Export finished"_s);
                    statusPaints.push_back(e.statusPaints);
                    barPaints.push_back(e.barPaints);
                    return e.ms;
                },
                [&] {
                    const double ms = FloorInAProcess(c, bare, QString(), nullptr, floorPeak);
                    ok = ok && ms >= 0;
                    return ms;
                });
            if (!ok || verifiersLeftOpen > 0) {
                std::fprintf(stderr, "an export of %s failed in a timed round (verifiers left open with findings: %d)\n",
                             c.what.c_str(), verifiersLeftOpen);
                return 1;
            }
            bench::report((c.what + ", Verify and read-back: in the window").c_str(), p,
                          "the same export without a window, in a fresh process each round");
            std::printf("  the window's paints in each round: the status box %s; the bar %s\n",
                        Listed(statusPaints).c_str(), Listed(barPaints).c_str());
            std::printf("  peak memory (VmHWM) over these rounds: the window %ld KiB; the floor's processes %ld KiB\n",
                        bench::peakSinceRestartKiB(), floorPeak);
            figures[{entries, c.what}] = p;
        }
    }
    bench::reportPeak();
    bench::Verdicts verdicts(run.sizes);
    bool any = false;
    for (const auto &[key, p] : figures) {
        if (key.first != 20000)
            continue;
        any = true;
        const bench::Paired &paired = p;
        verdicts.judge({20000}, key.second + bench::format(" in the window within %.1f x its floor", kMaxRatio), [&] {
            const double ratio = bench::medianPairRatio(paired);
            return bench::Verdicts::Outcome{bench::format("%.2f x (median of the pairs)", ratio),
                                            ratio > 0 && ratio <= kMaxRatio};
        });
    }
    if (!any)
        verdicts.judge({20000}, bench::format("every export in the window within %.1f x its floor", kMaxRatio),
                       [] { return bench::Verdicts::Outcome{}; });
    return verdicts.finish();
}
