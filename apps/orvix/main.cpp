#include "core/CoreState.h"
#include "core/gui/ProgramStartup.h"
#include "core/gui/WidgetSharedWindows.h"
#include "ide/IdeOptions.h"
#include "ide/frmOrvIDEMain.h"
#include "orvix/Version.h"

#include <QApplication>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char *argv[])
{
    // Answered before the application exists: no window, and no display needed.
    if (orvix::core::AnsweredHelpOrVersion(orvix::ide::IdeCommandLine(), argc, argv))
        return 0;
    QApplication app(argc, argv);
    const orvix::ide::IdeOptions options = orvix::ide::ParseIdeOptions(QApplication::arguments());
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "orvix: %s\n", qPrintable(options.error));
        return 2;
    }
    // Set before the settings are read: developer mode keeps its own keys.
    orvix::core::coreState().DeveloperMode = options.developer;
    if (!orvix::core::StartProgram(QString::fromLatin1(orvix::IdeProgramTitle), u"Orvix IDE"_s))
        return 1;
    orvix::core::InstallSharedWindows();
    orvix::ide::frmOrvIDEMain window;
    // A definitions file found nowhere ends the program before anything is written.
    if (!window.Form_Load())
        return 1;
    // Ended by the session, the program closes its windows asking nothing,
    // closes the adventure and lets go of its lock.
    orvix::core::QuitOnTerminationSignals([&window] { orvix::core::CloseWindowsForSessionEnd(&window); });
    window.show();
    return app.exec();
}
