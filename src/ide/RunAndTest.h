#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace orvix::engine {
class frmOrvEngMain;
}

namespace orvix::ide {

class frmOrvIDEMain;

// File > Run & Test Adventure and File > Verify Adventure. True when `name`
// was one of them (and has run).
bool RunTestCommand(frmOrvIDEMain &window, const QString &name);

// File > Run & Test Adventure: verifies the open adventure and, when it
// passes, plays it in the engine window; then the sort orders are read
// again from the adventure and the table is shown again.
void mnuFileRunTest_Click(frmOrvIDEMain &window);
// File > Verify Adventure: only shows the findings.
void mnuFileVerify_Click(frmOrvIDEMain &window);

// The verification before an export to `sourceType`: the verifier window
// checks the open adventure for that target and closes itself when it
// passes; on findings it stays until the user is done with it. True when the
// adventure passed. With no target it checks the adventure for playing, as
// Run & Test does.
bool VerifyForExport(QWidget *parent, const QString &sourceType);

// True while the engine window of a run holds a loaded game; a window whose
// game has ended is let go.
bool blnEngLoaded();

// Hooks for tests: called with the verifier or the engine window once it is
// shown, in place of the user.
struct RunTestHooks
{
    std::function<void(QWidget &verifier)> onVerifierShown;
    std::function<void(engine::frmOrvEngMain &engineWindow)> onEngineShown;
};
RunTestHooks &runTestHooks();

} // namespace orvix::ide
