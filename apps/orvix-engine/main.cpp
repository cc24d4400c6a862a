#include "core/CommandLine.h"
#include "core/gui/ProgramStartup.h"
#include "editors/ui/frmOrvAdvSettings.h"
#include "engine/ui/frmOrvEngMain.h"
#include "core/gui/WidgetSharedWindows.h"
#include "core/gui/frmAboutOrvix.h"
#include "orvix/Version.h"

#include <QApplication>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

// The player's file version. The package window finds it in the file by its
// marker, so it never has to run a program it found in an adventure folder.
[[gnu::used]] static const char kFileVersionStamp[] = "OrvixEngineFileVersion=" ORVIX_ENGINE_FILE_VERSION;

namespace {

const orvix::core::ProgramOptions &playerCommandLine()
{
    static const orvix::core::ProgramOptions options{
        u"orvix-engine"_s,
        u"Orvix Engine: plays text adventures."_s,
        {QCommandLineOption(u"test"_s, u"Offer to save the games played as walkthroughs (an author's test)."_s)}};
    return options;
}

} // namespace

int main(int argc, char *argv[])
{
    // Answered before the application exists: no window, and no display needed.
    if (orvix::core::AnsweredHelpOrVersion(playerCommandLine(), argc, argv))
        return 0;
    QApplication app(argc, argv);
    const orvix::core::CommandLine line = orvix::core::ReadCommandLine(playerCommandLine(), app.arguments());
    if (!line.error.isEmpty()) {
        std::fprintf(stderr, "orvix-engine: %s\n", qPrintable(line.error));
        return 2;
    }
    if (!orvix::core::StartProgram(QString::fromLatin1(orvix::EngineProgramTitle), u"Orvix Engine"_s))
        return 1;
    orvix::core::InstallSharedWindows();
    if (!orvix::core::RunStartupSettings(u"Engine"_s))
        return 1;
    // Ended by the session, the player lets go of the game it plays.
    orvix::core::QuitOnTerminationSignals();
    orvix::engine::frmOrvEngMain window;
    window.showAboutEngine = [&window] {
        orvix::core::frmAboutOrvix box(&window);
        box.exec();
    };
    window.showAboutAdventure = [&window] {
        orvix::core::frmAboutAdventure box(&window);
        box.exec();
    };
    window.soundSetUp = &orvix::editors::SoundSetUp;
    // An author testing a game with the player ("orvix-engine --test") may
    // save the games played as walkthroughs.
    window.setWalkthroughsOffered(line.given.contains(u"test"_s));
    window.show();
    return app.exec();
}
