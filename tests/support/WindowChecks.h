#pragma once

#include <QString>
#include <QStringList>

#include <string>

class QWidget;

namespace orvix::test {

// Deletes `window` and returns how many handlers the program's
// focusChanged signal had at the moment its first control was destroyed,
// that is after the window's own destructor had run. A window that still
// listens then would be called half-destroyed whenever the dying control
// hands the focus on.
int FocusWatchersWhenControlsDie(QWidget *window);
// How many handlers the program's focusChanged signal has now.
int FocusWatchers();

// The underlined letters of `window` that do not select exactly one control:
// letters two visible controls share, and letters of labels with no control
// to go to. Each fault reads "letter: caption, caption". Menus count too:
// each menu of the menu bar against the bar's own letters, and its entries
// against each other.
QStringList MnemonicFaults(QWidget *window);
// The same, one fault a line, for a readable test failure ("" when none).
std::string MnemonicReport(QWidget *window);

} // namespace orvix::test
