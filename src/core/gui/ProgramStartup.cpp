#include "ProgramStartup.h"

#include "PlainLabels.h"
#include "WidgetPromptService.h"
#include "WindowPlacement.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/DatabaseLibrary.h"
#include "core/Error.h"
#include "core/FileReplace.h"
#include "core/Heap.h"
#include "core/PromptService.h"
#include "core/StartupSettings.h"
#include "core/WorkFiles.h"
#include "core/WorkLists.h"

#include <QApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

QString &displayNameStore()
{
    static QString name;
    return name;
}

// The end of the pair a signal writes to: a handler may only write a byte.
int g_signalWriter = -1;
// The signals a session or a terminal ends a program with.
constexpr int TerminationSignals[] = {SIGTERM, SIGHUP, SIGINT};

extern "C" void terminationSignalled(int signal)
{
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_signalWriter, &byte, 1);
    // A second signal of any of the three, while the first is still being
    // answered, ends the program.
    for (const int each : TerminationSignals)
        ::signal(each, SIG_DFL);
}

} // namespace

void QuitOnTerminationSignals(std::function<void()> answer)
{
    int pair[2];
    if (g_signalWriter >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pair) != 0)
        return;
    g_signalWriter = pair[1];
    auto *notifier = new QSocketNotifier(pair[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [reader = pair[0], answer = std::move(answer)] {
                         char byte = 0;
                         while (::read(reader, &byte, 1) > 0) {
                         }
                         if (answer)
                             answer();
                         else
                             QCoreApplication::quit();
                     });
    struct sigaction action{};
    action.sa_handler = terminationSignalled;
    // The others wait while one is handled: after it, each ends the program.
    ::sigemptyset(&action.sa_mask);
    for (const int signal : TerminationSignals)
        ::sigaddset(&action.sa_mask, signal);
    action.sa_flags = SA_RESTART;
    for (const int signal : TerminationSignals)
        ::sigaction(signal, &action, nullptr);
}

namespace {

// How long the other windows have to close, in steps of StepMs.
constexpr int SessionEndSteps = 250;
constexpr int StepMs = 20;

void closeStep(QPointer<QWidget> main, int stepsLeft)
{
    if (!main)
        return;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *other : windows)
        if (other != main && other->isVisible())
            other->close();
    // A dialog's own event loop returns once control is back in it: the main
    // window closes from the program's loop, never under a caller still running.
    if (QThread::currentThread()->loopLevel() > 1 && stepsLeft > 0) {
        QTimer::singleShot(StepMs, main, [main, stepsLeft] { closeStep(main, stepsLeft - 1); });
        return;
    }
    main->close();
}

} // namespace

void CloseWindowsForSessionEnd(QWidget *main)
{
    SetSessionEnding(true);
    closeStep(main, SessionEndSteps);
}

QString ProgramDisplayName()
{
    return displayNameStore();
}

bool StartProgram(const QString &programTitle, const QString &displayName)
{
    KeepLargeBlocksApart();
    FailWritesPastSizeLimit();
    QApplication::setOrganizationName(u"Orvix"_s);
    QApplication::setApplicationName(u"Orvix"_s);
    // No application display name: the desktop would append it to every
    // caption, which must read exactly as each window sets it.
    displayNameStore() = displayName;
    coreState().ProgramTitle = programTitle;

    static WidgetPromptService service;
    setPromptService(&service);
    // Every window opens whole on the screen, at the size the user gave it last.
    InstallWindowPlacement();
    // A label shows a file's or a game's name as written, never as markup.
    InstallPlainLabels();

    return CheckAtStart();
}

bool CheckAtStart()
{
    // Something put at the lists' lock or files (a pipe, a folder, a link, a
    // holder that hangs, another user's lock) is said at every start, not waited on.
    const QString found = CheckWorkLists();
    // Hidden files that a build or a copy of an earlier run left when it ended in the middle.
    RemoveStalePendingFiles();
    if (const QString problem = found.isEmpty() ? WorkListsProblem() : found; !problem.isEmpty())
        ShowError(problem);

    QString error;
    if (!CheckDatabaseLibrary(&error)) {
        ShowError(error);
        return false;
    }
    return true;
}

bool RunStartupSettings(const QString &runMode)
{
    coreState().RunMode = runMode;
    try {
        return LoadStartupSettings();
    } catch (const OrvixError &e) {
        if (!e.wasShown())
            ShowError(e.message());
        CloseDatabase();
        databaseState().DatabasePath.clear();
        ClearTableSlots();
        return true;
    }
}

} // namespace orvix::core
