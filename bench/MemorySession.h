// The session of the memory benchmark, step by step, in the authoring
// program's main window: the dialogs it opens driven as a user drives them
// (import and export, Run & Test with commands typed in the game's window,
// Tools > Walkthroughs), the walkthroughs it replays, the display it runs on,
// and the peak memory of each step.
#pragma once

#include "BenchSupport.h"
#include "ExportBench.h"
#include "RecordedWalkthrough.h"

#include "core/Database.h"
#include "engine/Engine.h"
#include "formats/PcSource.h"
#include "engine/ui/RichTextScreen.h"
#include "engine/ui/frmOrvEngMain.h"
#include "ide/RunAndTest.h"
#include "ide/frmOrvIDEMain.h"
#include "ide/frmSrcImport.h"
#include "ide/frmWalkthroughs.h"
#include "walkthrough/Replay.h"
#include "walkthrough/Walkthrough.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>

#include <csignal>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace bench {

using namespace Qt::Literals::StringLiterals;

// The files and sizes of one session.
struct MemorySession
{
    QString source, adventure, sce, ace;
    QString recorded; // the folder the walkthroughs are recorded in
    int entries = 0;
    int walks = 0, turns = 0, replays = 0, typedTurns = 0;
    // The turns of the one long walkthrough an export proves alone.
    int longTurns = 0;

    static MemorySession In(const QString &folder, int entries)
    {
        return {folder + u"/Game.sce"_s, folder + u"/Game.tqx"_s, folder + u"/Out.sce"_s, folder + u"/Out.txt"_s,
                folder + u"/recorded"_s, entries,
                sized(10, 2), turnsOfEach(), sized(3, 1), sized(200, 10), longTurnsOf()};
    }

    // The folders the long walkthroughs are recorded in: one that plays
    // alike on the read-back, one that answers otherwise from turn 10 on.
    QString longAlike() const { return recorded + u"/long-alike"_s; }
    QString longDiffering() const { return recorded + u"/long-differing"_s; }

    // 60,000 turns, or BENCH_LONG_TURNS.
    static int longTurnsOf()
    {
        const int asked = qEnvironmentVariableIntValue("BENCH_LONG_TURNS");
        return asked > 0 ? asked : sized(60000, 30);
    }

    // The turns of each walkthrough: 5,000 as a long test play is, or
    // BENCH_TURNS (a session's process inherits it).
    static int turnsOfEach()
    {
        const int asked = qEnvironmentVariableIntValue("BENCH_TURNS");
        return asked > 0 ? asked : sized(5000, 20);
    }
};

// Command `turn` of walkthrough `walk`, or of the game typed in Run & Test:
// moving, taking things here and there, and a word the game does not know.
inline QString SessionCommand(int walk, int turn)
{
    switch ((walk + turn) % 6) {
    case 0: return u"N"_s;
    case 1: return u"E"_s;
    case 2: return u"GET O"_s + QString::number((walk * 37 + turn) % Objects);
    case 3: return u"S"_s;
    case 4: return u"GET O"_s + QString::number((walk * 11 + turn * 3) % Objects);
    default: return u"LOOK"_s;
    }
}

// The locations an ORV game can play (Run & Test refuses more).
constexpr int kPlayableLocations = 252;

// The first location whose text the author gives a ";", which the PC ORV
// source cannot hold: the export leaves those texts out, and the read-back
// answers otherwise wherever one is shown.
constexpr int kFirstLeftOutLocation = 9;

// Gives the locations from kFirstLeftOutLocation on a text with a ";", as
// an author editing them would.
inline void GiveLocationsASemicolon(orvix::core::Connection &db)
{
    db.execute(
        u"UPDATE Locations SET locdesc = locdesc || ' A sign reads: keep out; danger.' WHERE locnum >= ?"_s,
        {kFirstLeftOutLocation});
}

// Command `turn` (from 0) of a long walkthrough. Alike: between locations
// 0 and 1 (whose texts the export keeps), taking things. Differing: eight
// steps north to location 8 and a GET, then from turn 10 on between
// locations 9 and 10, whose texts it leaves out: every answer differs.
inline QString LongCommand(bool differing, int turn)
{
    if (!differing) {
        static const QString cycle[] = {u"N"_s, u"GET O3"_s, u"S"_s, u"E"_s, u"GET O1"_s};
        return cycle[turn % 5];
    }
    if (turn < kFirstLeftOutLocation - 1)
        return u"N"_s;
    if (turn == kFirstLeftOutLocation - 1)
        return u"GET O1"_s;
    if (turn == kFirstLeftOutLocation)
        return u"N"_s; // into location 9
    return (turn - kFirstLeftOutLocation) % 2 == 1 ? u"N"_s : u"S"_s; // to 10 and back
}

// Nouns up to `count` words in all, synonyms of the objects' nouns.
inline void AddWords(int count)
{
    using namespace orvix;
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

// The adventure of the session, made at `made` and written as the PC ORV
// source `source`: every entry in process 0, as the session's grid shows
// them, and the locations an ORV game can play (Run & Test refuses more),
// their exits kept among them. True when it was written.
inline bool MakeSource(const QString &made, const QString &source, int entries, int words)
{
    using namespace orvix;
    if (!bench::MakeAdventure(made, u"ORV"_s, entries))
        return false;
    auto &db = core::AdventureConnection();
    db.execute(u"UPDATE ProcessTables SET estype = 0"_s);
    db.execute(u"DELETE FROM Locations WHERE locnum >= ?"_s, {kPlayableLocations});
    for (int i = 0; i < kPlayableLocations; ++i) {
        const int n = (i + 1) % kPlayableLocations, s = (i + kPlayableLocations - 1) % kPlayableLocations,
                  e = (i * 7) % kPlayableLocations;
        db.execute(u"UPDATE Locations SET exits = ?, numericexits = ? WHERE locnum = ?"_s,
                   {u"N %1 S %2 E %3"_s.arg(n).arg(s).arg(e), u"2 %1 3 %2 4 %3"_s.arg(n).arg(s).arg(e), i});
    }
    AddWords(words);
    const bool ok = formats::ExportPcSource(source, formats::silentReporter());
    core::CloseDatabase();
    return ok;
}

// The session's walkthroughs, recorded on an import of its source made as
// the dialog makes it (the same game the session imports): each written by
// hand, replayed and accepted, in the folder `s.recorded`. True when every
// one was recorded and plays as recorded.
inline bool RecordWalkthroughs(const MemorySession &s)
{
    using namespace orvix;
    QDir().mkpath(s.recorded);
    const QString game = s.recorded + u"/"_s + QFileInfo(s.adventure).fileName();
    if (!ImportAsTheDialog(u"PCORV"_s, s.source, game))
        return false;
    core::CloseDatabase();
    for (int w = 0; w < s.walks; ++w) {
        QStringList lines;
        for (int t = 0; t < s.turns; ++t)
            lines << SessionCommand(w, t);
        const QString path = RecordWalkthrough(game, u"walk "_s + QString::number(w), lines);
        if (path.isEmpty())
            return false;
        const walkthrough::ReplayOutcome again = walkthrough::ReplayFile(path, game);
        if (!again.clean() || int(again.turns.size()) != s.turns + 1) {
            std::fprintf(stderr, "%s does not play as recorded: %s\n", qPrintable(path), qPrintable(again.summary()));
            return false;
        }
    }
    // The long walkthroughs, on the game as the session gives its
    // locations a ";" before their exports.
    for (const bool differing : {false, true}) {
        const QString folder = differing ? s.longDiffering() : s.longAlike();
        QDir().mkpath(folder);
        const QString copy = folder + u"/"_s + QFileInfo(s.adventure).fileName();
        if (!QFile::copy(game, copy))
            return false;
        {
            core::Connection db;
            if (db.open(copy, core::DerivedPassword(copy)) != core::Connection::OpenStatus::Ok)
                return false;
            GiveLocationsASemicolon(db);
        }
        QStringList lines;
        for (int t = 0; t < s.longTurns; ++t)
            lines << LongCommand(differing, t);
        const QString path = RecordWalkthrough(copy, differing ? u"long differing"_s : u"long alike"_s, lines);
        if (path.isEmpty() || !QFile::remove(copy))
            return false;
    }
    return QFile::remove(game);
}

// Puts the long walkthrough (`differing` or alike) beside the session's
// adventure, or takes both away; true when they stand as asked.
inline bool PlaceLongWalkthrough(const MemorySession &s, std::optional<bool> differing)
{
    const QString folder = QFileInfo(s.adventure).absolutePath();
    bool ok = true;
    for (const bool which : {false, true})
        for (const QFileInfo &walk :
             QDir(which ? s.longDiffering() : s.longAlike()).entryInfoList({u"*.walk"_s}, QDir::Files)) {
            const QString there = folder + u'/' + walk.fileName();
            if (differing == which)
                ok = (QFileInfo::exists(there) || QFile::copy(walk.filePath(), there)) && ok;
            else
                ok = (!QFileInfo::exists(there) || QFile::remove(there)) && ok;
        }
    return ok;
}

// Puts the recorded walkthroughs beside the session's adventure, or takes
// them away; true when they stand as asked.
inline bool PlaceWalkthroughs(const MemorySession &s, bool beside)
{
    const QString folder = QFileInfo(s.adventure).absolutePath();
    bool ok = true;
    for (const QFileInfo &walk : QDir(s.recorded).entryInfoList({u"*.walk"_s}, QDir::Files)) {
        const QString there = folder + u'/' + walk.fileName();
        if (beside)
            ok = (QFileInfo::exists(there) || QFile::copy(walk.filePath(), there)) && ok;
        else
            ok = (!QFileInfo::exists(there) || QFile::remove(there)) && ok;
    }
    return ok;
}

// Answers the program's own dialogs as a user who goes ahead, once each has
// been shown a moment: a file dialog takes the file the step names (`path`),
// a message box is answered Yes or OK (Cancel to Retry), an input box takes
// what it proposes. What the message boxes said is kept.
class UserAnswers
{
public:
    UserAnswers()
    {
        m_poll.setInterval(20);
        QObject::connect(&m_poll, &QTimer::timeout, [this] { answer(); });
        m_poll.start();
    }

    QString path;
    QStringList said;

private:
    void answer()
    {
        QWidget *shown = QApplication::activeModalWidget();
        if (shown != m_seen) {
            m_seen = shown;
            m_since.start();
            return;
        }
        if (!shown || m_since.elapsed() < 200)
            return;
        if (auto *files = qobject_cast<QFileDialog *>(shown)) {
            // The whole path typed in the name box, as a user may.
            if (auto *name = files->findChild<QLineEdit *>(u"fileNameEdit"_s))
                name->setText(path);
            static_cast<QDialog *>(files)->accept(); // QFileDialog keeps its own accept() protected
        } else if (auto *box = qobject_cast<QMessageBox *>(shown)) {
            said << box->windowTitle() + u": "_s + box->text();
            QAbstractButton *button = box->button(QMessageBox::Yes);
            for (const auto other : {QMessageBox::Ok, QMessageBox::Cancel})
                button = button ? button : box->button(other);
            if (button)
                button->click();
        } else if (auto *input = qobject_cast<QInputDialog *>(shown)) {
            input->accept();
        }
    }

    QTimer m_poll;
    QPointer<QWidget> m_seen;
    QElapsedTimer m_since;
};

// Once `poll` finds a dialog of type `Dialog` shown as the modal window,
// `act` drives it from an event of its own: no timer fires in the loops of
// the dialogs a timer's own call opens, and the answers need one. Start the
// dialog after this; `poll` must outlive it.
template <class Dialog, class Act>
void DriveOnceShown(QTimer &poll, Act act)
{
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&poll, act] {
        auto *d = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!d)
            return;
        poll.stop();
        QMetaObject::invokeMethod(d, [act, d] { act(d); }, Qt::QueuedConnection);
    });
    poll.start();
}

// Runs the import/export dialog that the menu command `action` opens, as a
// user fills it: the format `option`, the file `source` chosen with Browse
// (and the adventure `database` to make, for an import), the main button;
// then closes it and gives its status.
inline QString RunPortDialog(orvix::ide::frmOrvIDEMain &w, UserAnswers &answers, const QString &action, int option,
                             const QString &source, const QString &database)
{
    QString status;
    QTimer poll;
    DriveOnceShown<orvix::ide::frmSrcImport>(poll, [&](orvix::ide::frmSrcImport *d) {
        d->optOption[option]->click();
        answers.path = source;
        d->cmdBrowse->click();
        if (!database.isEmpty()) {
            answers.path = database;
            d->cmdBrowse1->click();
        }
        d->cmdImport->click();
        status = d->statusText();
        d->close();
    });
    w.action(action)->trigger();
    return status;
}

// Types `line` in the game's window as a player does, then Enter.
inline void TypeLine(orvix::engine::frmOrvEngMain &eng, const QString &line)
{
    QWidget *screen = eng.RichTextBox1;
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, line);
    QApplication::sendEvent(screen, &typed);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
    QApplication::sendEvent(screen, &enter);
    QApplication::processEvents();
}

// File > Run & Test: the verifier passes and closes itself, the game starts,
// `turns` commands are typed in its window, and it is closed. Gives the
// commands the game took (each echoed on its screen).
inline int PlayInTheWindow(orvix::ide::frmOrvIDEMain &w, int turns)
{
    using namespace orvix;
    int played = 0;
    ide::runTestHooks().onEngineShown = [&](engine::frmOrvEngMain &eng) {
        QElapsedTimer waited;
        waited.start();
        const auto ready = [&] { return eng.engine().loaded() && !eng.RichTextBox1->toPlainText().isEmpty(); };
        while (!ready() && waited.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        for (int t = 0; t < turns && ready(); ++t) {
            const QString command = SessionCommand(99, t);
            TypeLine(eng, command);
            played += eng.RichTextBox1->toPlainText().endsWith(command + u'\n', Qt::CaseInsensitive)
                      || eng.RichTextBox1->toPlainText().contains(command, Qt::CaseInsensitive);
        }
        eng.close();
    };
    w.action(u"mnuFileRunTest"_s)->trigger();
    ide::runTestHooks().onEngineShown = nullptr;
    return played;
}

// Tools > Walkthroughs: every walkthrough replayed `replays` times, as the
// user clicks Replay again; then the window is closed. Gives what it said
// after the last replay.
inline QString ReplayInTheWindow(orvix::ide::frmOrvIDEMain &w, int replays)
{
    QString said;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *d = qobject_cast<orvix::ide::frmWalkthroughs *>(QApplication::activeModalWidget());
        if (!d)
            return;
        poll.stop();
        for (int r = 0; r < replays; ++r)
            d->cmdReplay->click();
        said = d->lblResult->text();
        d->cmdClose->click();
    });
    poll.start();
    w.action(u"mnuUToolWalks"_s)->trigger();
    return said;
}

// The process's memory now and its high-water mark (KiB), from /proc.
// What is resident, by kind: the heap and other memory of the process's own
// (anon), the pages of the program's and libraries' files it has touched
// (file), and what it shares with the display server (shmem).
struct Memory
{
    long rss = -1, hwm = -1, anon = -1, file = -1, shmem = -1;
};

inline Memory MemoryNow()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    Memory m;
    while (status >> key) {
        if (key == "VmHWM:")
            status >> m.hwm;
        else if (key == "VmRSS:")
            status >> m.rss;
        else if (key == "RssAnon:")
            status >> m.anon;
        else if (key == "RssFile:")
            status >> m.file;
        else if (key == "RssShmem:")
            status >> m.shmem;
        status.ignore(1 << 16, '\n');
    }
    return m;
}

// Starts the high-water mark again from what the process holds now, giving
// back nothing (restartPeak also trims the heap: the program's own state is
// what is measured here). False when the mark cannot be started again.
inline bool RestartMark()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

// One session in the main window: its steps, each timed and with its own
// peak, and what went wrong.
class SessionRun
{
public:
    SessionRun(const MemorySession &s, orvix::ide::frmOrvIDEMain &w, UserAnswers &a, QString &v)
        : session(s), window(w), answers(a), verified(v)
    {
    }

    // The window loaded and shown, nothing open: the floor.
    bool begin()
    {
        if (!window.Form_Load())
            return false;
        if (!orvix::core::databaseState().DatabasePath.isEmpty()) {
            std::fprintf(stderr, "the session starts with %s open\n",
                         qPrintable(orvix::core::databaseState().DatabasePath));
            return false;
        }
        window.show();
        // Shown and painted, as the author first sees it.
        QElapsedTimer shown;
        shown.start();
        while (shown.elapsed() < 300)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        floorKiB = MemoryNow().rss;
        if (!RestartMark()) {
            std::fprintf(stderr, "the high-water mark cannot be started again (/proc/self/clear_refs)\n");
            return false;
        }
        return true;
    }

    void step(const char *name, const std::function<void()> &work)
    {
        if (!ok)
            return;
        RestartMark();
        const double ms = timed(work);
        // What the command let go later (a window it closed), as the
        // program's event loop lets it go once the command returns: the
        // steps are driven from outside that loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        const Memory after = MemoryNow();
        m_steps.push_back({name, after, ms});
    }

    // File > Export in format `option` to `target`, read back; with
    // `walks`, the walkthroughs beside are replayed on the read-back. The
    // peak of a `repeated` export is kept, to set the exports side by side.
    // `check`, when given, is told the export's status besides.
    void exportStep(const char *name, int option, const QString &target, bool walks, bool repeated = false,
                    const std::function<void(const QString &)> &check = {})
    {
        step(name, [&] {
            const QString status = RunPortDialog(window, answers, u"mnuFileExport"_s, option, target, QString());
            QFile file(target);
            const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            if (bytes.count("NOUN2") != session.entries || !status.contains(u"Read back, "_s)
                || status.contains(u"The file does not read back"_s))
                fail("the export is not whole or was not read back:", status);
            if (walks != status.contains(u"The author's walkthroughs, replayed on the read-back:"_s))
                fail(walks ? "the export did not replay the walkthroughs on its read-back:"
                           : "the export replayed walkthroughs that were taken away:",
                     status);
            if (check)
                check(status);
        });
        if (repeated)
            m_repeated.push_back(ok && !m_steps.empty() ? m_steps.back().after.hwm : -1);
    }

    void fail(const char *what, const QString &detail)
    {
        std::fprintf(stderr, "%s\n%s\n", what, qPrintable(detail.right(2000)));
        ok = false;
    }

    // The session's peak: the highest of its steps' (each mark started
    // again at its step's start, so every moment of the session lies in one).
    long peak() const
    {
        // Since the last step's start: none when steps after the session ran.
        long most = m_asideSteps.empty() ? MemoryNow().hwm : -1;
        for (std::size_t i = 0; i < m_steps.size(); ++i)
            if (std::find(m_asideSteps.begin(), m_asideSteps.end(), i) == m_asideSteps.end())
                most = std::max(most, m_steps[i].after.hwm);
        return most;
    }
    // The peak of the `i`-th repeated PC ORV export; -1 when it did not run.
    long exportPeak(size_t i) const { return i < m_repeated.size() ? m_repeated[i] : -1; }
    // The step just run was the export with the long walkthrough that
    // plays alike (`differing` false) or otherwise: its peak is kept.
    // The step just run stands after the session, judged by a target of
    // its own: not in the session's peak. Its peak.
    long markAside()
    {
        if (!m_steps.empty())
            m_asideSteps.push_back(m_steps.size() - 1);
        return ok && !m_steps.empty() ? m_steps.back().after.hwm : -1;
    }
    // The same for the export with the long walkthrough that plays alike
    // (`differing` false) or otherwise, or (`baseline`) none beside.
    void markLong(bool differing) { m_long[differing ? 1 : 0] = markAside(); }
    void markBaseline() { m_baseline = markAside(); }
    long baselinePeak() const { return m_baseline; }
    long longExportPeak(bool differing) const { return m_long[differing ? 1 : 0]; }

    void print() const
    {
        for (const QString &question : answers.said)
            std::printf("  answered: %s\n", qPrintable(question.simplified().left(150)));
        for (const StepFigures &f : m_steps)
            std::printf("  %-46s %7.0f ms; its peak %6ld KiB; then VmRSS %6ld KiB (anon %6ld, file %6ld, "
                        "shmem %5ld)\n",
                        f.name.c_str(), f.ms, f.after.hwm, f.after.rss, f.after.anon, f.after.file, f.after.shmem);
    }

    const MemorySession &session;
    orvix::ide::frmOrvIDEMain &window;
    UserAnswers &answers;
    QString &verified;
    bool ok = true;
    long floorKiB = -1;

private:
    struct StepFigures
    {
        std::string name;
        Memory after;
        double ms = 0;
    };
    std::vector<StepFigures> m_steps;
    std::vector<long> m_repeated;
    long m_long[2] = {-1, -1};
    long m_baseline = -1;
    std::vector<std::size_t> m_asideSteps; // the steps markAside marked
};

// The display the sessions run on: an Xvfb display of their own (with a
// window manager when one is installed) for the xcb platform, as the author's
// window runs; the platform QT_QPA_PLATFORM names when it names one;
// offscreen when no display can be started. Stopped when it goes.
class Display
{
public:
    Display()
    {
        if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            description = "QT_QPA_PLATFORM=" + qEnvironmentVariable("QT_QPA_PLATFORM").toStdString();
            return;
        }
        if (startServer()) {
            qputenv("QT_QPA_PLATFORM", "xcb");
            startWindowManager();
            description = "xcb on the Xvfb display " + m_display
                          + (m_manager > 0 ? " with the window manager openbox" : " without a window manager");
            return;
        }
        qputenv("QT_QPA_PLATFORM", "offscreen");
        description = "offscreen (no Xvfb display could be started)";
    }
    ~Display()
    {
        for (const pid_t pid : {m_manager, m_server}) {
            if (pid > 0) {
                kill(pid, SIGTERM);
                waitpid(pid, nullptr, 0);
            }
        }
    }
    Display(const Display &) = delete;
    Display &operator=(const Display &) = delete;

    std::string description;

private:
    static pid_t spawn(std::vector<std::string> args, const posix_spawn_file_actions_t *actions)
    {
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        return posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) == 0 ? pid : -1;
    }

    // Xvfb on a free display of its choosing, which it writes to a pipe once it
    // takes clients.
    bool startServer()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        m_server = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1600x1000x24", "-nolisten",
                          "tcp"},
                         &actions);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        std::string number;
        char c;
        while (m_server > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (m_server <= 0 || number.empty()) {
            if (m_server > 0)
                waitpid(m_server, nullptr, 0);
            m_server = -1;
            return false;
        }
        m_display = ":" + number;
        qputenv("DISPLAY", QByteArray::fromStdString(m_display));
        return true;
    }

    void startWindowManager()
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        m_manager = spawn({"openbox"}, &actions);
        posix_spawn_file_actions_destroy(&actions);
        // Taking the display takes the manager a moment; a manager that is
        // not there has ended by then.
        usleep(300000);
        if (m_manager > 0 && waitpid(m_manager, nullptr, WNOHANG) != 0)
            m_manager = -1;
    }

    pid_t m_server = -1, m_manager = -1;
    std::string m_display;
};

} // namespace bench
