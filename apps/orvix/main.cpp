#include "core/gui/ProgramStartup.h"
#include "ide/frmOrvIDEMain.h"
#include "ide/WidgetSharedWindows.h"
#include "orvix/Version.h"

#include <QApplication>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (!orvix::core::StartProgram(QString::fromLatin1(orvix::IdeProgramTitle), u"Orvix IDE"_s))
        return 1;
    orvix::ide::InstallSharedWindows();
    if (!orvix::core::RunStartupSettings(u"IDE"_s))
        return 1;
    orvix::ide::frmOrvIDEMain window;
    window.show();
    return app.exec();
}
