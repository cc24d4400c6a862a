/*
 * Waits for outside programs, for seconds or for a caller's timer, and prepares the printer choice
 * for a print. Each wait runs a local event loop that a signal ends, so the caller stands still
 * while windows repaint; the waits for a program and for seconds keep user input queued. The wait
 * on a timer shares WaitFlag in CoreState with that timer's handler. The printer setup edits a
 * copy of the printer kept in CoreState and stores it back only once the user has confirmed.
 */
#include "RunAndWait.h"

#include "CoreState.h"
#include "Database.h"
#include "PromptService.h"
#include "WorkFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {
// Bits tested in the `flags` of PrinterSetup: 0x14000C holds both, 0x140004 only the first, so
// page numbers stay on offer there.
constexpr int PD_NOSELECTION = 0x4;
constexpr int PD_NOPAGENUMS = 0x8;
} // namespace

int RunAndWait(const QString &program, const QStringList &arguments, const RunOptions &options)
{
    QProcess process;
    const QString folder = options.workingFolder.isEmpty() ? QDir::currentPath() : options.workingFolder;
    process.setWorkingDirectory(folder);
    if (!options.outputFile.isEmpty())
        process.setStandardOutputFile(QDir(folder).absoluteFilePath(options.outputFile), QIODevice::Truncate);

    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // A program that cannot start sends no finished signal, so this error must end the loop; after
    // a crash finished still comes.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });

    process.start(program, arguments);
    if (!process.waitForStarted(-1))
        return -1;
    // A short program may end while waitForStarted runs. Its finished signal then finds no running
    // loop to quit, and entering the loop now would wait for the deadline.
    if (process.state() != QProcess::NotRunning) {
        // A time-out of 0 or less fires on the loop's first turn; it does not mean "no limit".
        deadline.start(std::max(0, options.timeoutMs));
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // The state is tested too: a program that ended just as the deadline fired still gives its own
    // exit code.
    if (timedOut && process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
        return -1;
    }
    // After a crash the exit code means nothing, so -1 stands for it.
    if (process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

void WaitSeconds(int seconds)
{
    if (seconds <= 0) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void WaitForTimer(QTimer *timer, int intervalMs)
{
    CoreState &state = coreState();
    // Set before the timer starts, so that the handler's clearing cannot be overwritten.
    state.WaitFlag = true;
    QEventLoop loop;
    // The timer's handler is connected before this one, so by the time this
    // runs it has had its turn; a slow poll also catches a flag cleared elsewhere.
    const QMetaObject::Connection fired =
        QObject::connect(timer, &QTimer::timeout, &loop, [&] {
            if (!state.WaitFlag)
                loop.quit();
        });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!state.WaitFlag)
            loop.quit();
    });
    timer->setInterval(intervalMs);
    timer->start();
    poll.start(50);
    if (state.WaitFlag)
        loop.exec();
    // The timer outlives this call, while the handler refers to locals of it.
    QObject::disconnect(fired);
}

QString ProposedPrintFile(const QString &listingName)
{
    QString listing = listingName.trimmed().isEmpty() ? u"Print"_s : listingName.trimmed();
    for (QChar &c : listing) {
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 32)
            c = u'-';
    }
    // An import works on a copy in a hidden folder that goes when it ends: its print goes beside the target.
    const QString path = WorkFolderTarget(databaseState().DatabasePath).isEmpty()
                             ? databaseState().DatabasePath
                             : WorkFolderTarget(databaseState().DatabasePath);
    // Only the last suffix goes: "Cave.v2.db" with the listing "Rooms" gives "Cave.v2 -
    // Rooms.pdf".
    const QString adventure = path.isEmpty() ? QString() : QFileInfo(path).completeBaseName();
    const QString folder = adventure.isEmpty() ? QDir::homePath() : QFileInfo(path).absolutePath();
    const QString name = adventure.isEmpty() ? listing : adventure + u" - "_s + listing;
    return QDir(folder).absoluteFilePath(name + u".pdf"_s);
}

bool PrinterSetup(int flags, const QString &listingName, PrintPages *pages)
{
    PrinterChoice choice = coreState().Printer;
    const bool offerCurrentPage = pages && pages->currentPage;
    // A selection and the current page are not offered together.
    choice.allowSelection = !(flags & PD_NOSELECTION) && !offerCurrentPage;
    choice.allowPageRange = !(flags & PD_NOPAGENUMS);
    choice.allowCurrentPage = offerCurrentPage;
    choice.currentPage = offerCurrentPage;
    // Starting from 0 lets a fromPage above 0 mean that the dialog set a range.
    choice.fromPage = choice.toPage = 0;
    // The flag that hides print-to-file is not applied (see PrinterDialogFlags).
    choice.allowPrintToFile = true;
    choice.proposedFile = ProposedPrintFile(listingName);
    // Each print to a file gets the file of its own listing.
    if (!choice.outputFile.isEmpty() || !prompts().printerInstalled())
        choice.outputFile = choice.proposedFile;
    if (!prompts().choosePrinter(choice))
        return false;
    if (pages) {
        pages->currentPage = offerCurrentPage && choice.currentPage;
        // The current page wins over a range. A range from 3 with a lower end, such as 0, becomes
        // 3 to 3; without a range both ends are 0, which means every page.
        const bool range = choice.allowPageRange && !pages->currentPage && choice.fromPage > 0;
        pages->from = range ? choice.fromPage : 0;
        pages->to = range ? std::max(choice.fromPage, choice.toPage) : 0;
    }
    // What to print is the caller's: the printer itself draws every page it is given.
    choice.allowCurrentPage = choice.currentPage = false;
    choice.fromPage = choice.toPage = 0;
    coreState().Printer = choice;
    return true;
}

} // namespace orvix::core
