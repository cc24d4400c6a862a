#include "core/gui/ProgramStartup.h"
#include "core/gui/WidgetSharedWindows.h"
#include "ide/frmOrvIDEMain.h"
#include "orvix/Version.h"

#include <QApplication>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (!orvix::core::StartProgram(QString::fromLatin1(orvix::IdeProgramTitle), u"Orvix IDE"_s))
        return 1;
    orvix::core::InstallSharedWindows();
    orvix::ide::frmOrvIDEMain window;
    // A definitions file found nowhere ends the program before anything is written.
    if (!window.Form_Load())
        return 1;
    window.show();
    return app.exec();
}
