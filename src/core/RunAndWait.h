#pragma once

#include <QString>
#include <QStringList>

class QTimer;

namespace orvix::core {

// How RunAndWait starts a program: its working folder (default: the current
// folder), a file that receives its standard output (relative paths are
// taken in the working folder), and how long to wait before giving up.
struct RunOptions
{
    QString workingFolder;
    QString outputFile;
    int timeoutMs = 10 * 60 * 1000;
};

// Starts `program` with `arguments` (no shell: every argument reaches the
// program as it is) and waits for it. Returns its exit code; -1 when it cannot
// be started, crashes, or runs past the time-out (it is then killed). Windows
// are repainted meanwhile, but no user input is handled.
int RunAndWait(const QString &program, const QStringList &arguments, const RunOptions &options = {});

// Waits `seconds` while windows are repainted and timers run; user input waits
// until the end. WaitSeconds(0) handles what is pending once and returns.
void WaitSeconds(int seconds);

// Sets WaitFlag, starts `timer` with `intervalMs`, and lets the event loop run
// until WaitFlag is false again. The timer's own handler (connected by its
// window) must clear WaitFlag and stop the timer. The wait sleeps; it does not
// spin.
void WaitForTimer(QTimer *timer, int intervalMs);

// The Windows print-dialog flags the callers pass: no selection, no page
// numbers, copies in the printer settings, no print-to-file. The last is
// not applied: the dialog always offers a PDF file.
inline constexpr int PrinterDialogFlags = 0x14000C;
// The same with page numbers: for the prints that print a range of their
// pages themselves (the listings).
inline constexpr int PrinterRangeDialogFlags = 0x140004;

// The part of a print the printer dialog chose: every page, the page on
// view (a preview's "Current Page"), or the pages `from` to `to`.
struct PrintPages
{
    bool currentPage = false;
    int from = 0;
    int to = 0;
};

// Shows the printer dialog on the program's printer (CoreState::Printer),
// offering what `flags` allow and always a PDF file, proposed beside the
// adventure and named for the listing (ProposedPrintFile). The file is the
// dialog's choice when the last print went to a file or no printer is
// installed. True when the user confirmed: the program's printer is then
// the choice. Cancel changes nothing.
// With `pages` whose currentPage is set (a preview's print) the dialog also
// offers "Current Page", the page on view, and starts on it. *pages says
// what was chosen, a range only where `flags` offer page numbers: without
// them Qt's dialog may still show a range, which it leaves to the print
// server, so a PDF file gets every page. The printer kept for later prints
// has no range and no current page.
bool PrinterSetup(int flags = PrinterDialogFlags, const QString &listingName = QString(),
                  PrintPages *pages = nullptr);

// "<adventure> - <listing>.pdf" in the open adventure's folder, or
// "<listing>.pdf" in the home folder when none is open. Characters that
// cannot stand in a file name become "-".
QString ProposedPrintFile(const QString &listingName);

} // namespace orvix::core
