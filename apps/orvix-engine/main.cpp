#include "core/gui/ProgramStartup.h"
#include "engine/ui/frmOrvEngMain.h"
#include "ide/WidgetSharedWindows.h"
#include "orvix/Version.h"

#include <QApplication>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (!orvix::core::StartProgram(QString::fromLatin1(orvix::EngineProgramTitle), u"Orvix Engine"_s))
        return 1;
    orvix::ide::InstallSharedWindows();
    if (!orvix::core::RunStartupSettings(u"Engine"_s))
        return 1;
    orvix::engine::frmOrvEngMain window;
    window.show();
    return app.exec();
}
