#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace orvix::core {

// What both programs do before their first window: name the application,
// install the widget prompt service, make a write past the file-size limit
// fail as a write (not end the program), and make sure the database library is
// SQLCipher. Returns false (after telling the user) when the program must not go on.
bool StartProgram(const QString &programTitle, const QString &displayName);
// The checks StartProgram ends with, once the prompt service is in place:
// what earlier runs left is removed (what stands at the lists' lock said,
// never waited on for long), and the database library checked. False (after
// telling the user) when the program must not go on.
bool CheckAtStart();
// The program's name for message boxes without a title of their own
// ("Orvix IDE", "Orvix Engine"). It is not Qt's application display name,
// which the desktop would append to every window caption.
QString ProgramDisplayName();

// The program ends as if its last window closed when the session ends it
// (SIGTERM, SIGHUP, SIGINT): what it holds (the lock of the game a player
// plays) is let go on the way out, not left for the next start to clear.
// A second such signal ends it at once. `answer`, when given, is run on the
// first signal instead of ending the event loop (it ends it itself).
void QuitOnTerminationSignals(std::function<void()> answer = {});

// The orderly end of a program whose windows may hold an author's work, for
// the session ending it: questions are no longer asked (SetSessionEnding),
// every other window is closed, and once their own event loops have returned
// `main` is closed as the user would close it. A window that will not close
// keeps the program for a few seconds at most: then `main` closes regardless.
void CloseWindowsForSessionEnd(QWidget *main);

// The start-up settings of the program in `runMode` ("IDE" or "Engine"):
// LoadStartupSettings() with its errors shown. False when the program must
// end (its definitions file was found nowhere); the caller then ends without
// writing any setting. A database that fails while its slots are filled is
// reported and left closed.
bool RunStartupSettings(const QString &runMode);

} // namespace orvix::core
