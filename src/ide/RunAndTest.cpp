#include "RunAndTest.h"

#include "AdventureFiles.h"
#include "AdventureVerifier.h"
#include "core/gui/frmAboutOrvix.h"
#include "frmOrvIDEMain.h"
#include "frmVerify.h"
#include "core/Database.h"
#include "core/Heap.h"
#include "engine/ui/frmOrvEngMain.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

namespace {

// The engine window of the run in progress; it is let go when its game ends.
QPointer<engine::frmOrvEngMain> &engineWindow()
{
    static QPointer<engine::frmOrvEngMain> window;
    return window;
}

bool g_engLoaded = false;

void showVerifier(QWidget *parent)
{
    frmVerify verifier(parent);
    if (runTestHooks().onVerifierShown) {
        QTimer::singleShot(0, &verifier, [&verifier] { runTestHooks().onVerifierShown(verifier); });
    }
    verifier.exec();
    // Closed however it was, even with its event loop ended from outside (the
    // program quitting): nothing is left to end the wait of Run & Test.
    verifyState().VerifyDone = true;
}

void playAdventure(frmOrvIDEMain &window)
{
    QPointer<engine::frmOrvEngMain> &eng = engineWindow();
    if (eng) {
        delete eng.data();
        g_engLoaded = false;
    }
    // The engine reads the adventure on its own: the IDE's views let go first.
    core::CloseDatabase();
    eng = new engine::frmOrvEngMain(true, engine::DefaultUpgradeStep(), &window);
    eng->setAttribute(Qt::WA_DeleteOnClose, false);
    eng->engineLoadedChanged = [](bool loaded) { g_engLoaded = loaded; };
    engine::frmOrvEngMain *shown = eng.data();
    shown->showAboutEngine = [shown] {
        core::frmAboutOrvix box(shown);
        box.exec();
    };
    shown->showAboutAdventure = [shown] {
        core::frmAboutAdventure box(shown);
        box.exec();
    };
    shown->resize(900, 700);
    if (runTestHooks().onEngineShown)
        QTimer::singleShot(0, shown, [shown] { runTestHooks().onEngineShown(*shown); });
    shown->showModal();
    // The game is over once its window is hidden: the adventure it holds in
    // memory goes with it, so the exports and checks after it reuse that room.
    if (eng && !eng->isVisible()) {
        g_engLoaded = false;
        eng->deleteLater();
    }
}

} // namespace

RunTestHooks &runTestHooks()
{
    static RunTestHooks hooks;
    return hooks;
}

bool blnEngLoaded()
{
    return g_engLoaded && !engineWindow().isNull();
}

bool VerifyForExport(QWidget *parent, const QString &sourceType)
{
    VerifyState &vs = verifyState();
    vs.RunTestMode = true;
    vs.VerifyPassed = false;
    vs.VerifyDone = false;
    vs.SourceType = sourceType;
    showVerifier(parent);
    // The verifier sets VerifyDone however it closes; the wait ends at once.
    while (!vs.VerifyDone)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return vs.VerifyPassed;
}

void mnuFileRunTest_Click(frmOrvIDEMain &window)
{
    // The game's window and the adventure it held go when it closes: their
    // pages are given back then, not kept in the heap for the next command.
    const core::ReturnFreeMemoryAtEnd returned;
    // No export target: the verifier checks the adventure for playing.
    if (VerifyForExport(&window, QString())) {
        VerifyState &vs = verifyState();
        vs.StartedFromIDE = true;
        playAdventure(window);
    }
    ReadAdventureSettings();
    window.LastTable(0, 0, 0);
}

void mnuFileVerify_Click(frmOrvIDEMain &window)
{
    VerifyState &vs = verifyState();
    vs.RunTestMode = false;
    // An export target left by an earlier export or import does not apply here.
    vs.SourceType.clear();
    showVerifier(&window);
    window.LastTable(0, 0, 0);
}

bool RunTestCommand(frmOrvIDEMain &window, const QString &name)
{
    if (name == u"mnuFileRunTest"_s)
        mnuFileRunTest_Click(window);
    else if (name == u"mnuFileVerify"_s)
        mnuFileVerify_Click(window);
    else
        return false;
    return true;
}

} // namespace orvix::ide
