#include "frmOrvIDEMain.h"

#include "core/HelpContexts.h"
#include "core/gui/HelpWindow.h"

#include <QAction>
#include <QMenuBar>

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

frmOrvIDEMain::frmOrvIDEMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(u"frmOrvIDEMain"_s);
    setWindowTitle(u"Orvix IDE"_s);
    resize(1024, 720);
    buildMenus();
}

void frmOrvIDEMain::buildMenus()
{
    QMenu *file = menuBar()->addMenu(u"&File"_s);
    mnuFileExit = file->addAction(u"E&xit"_s);
    mnuFileExit->setObjectName(u"mnuFileExit"_s);
    connect(mnuFileExit, &QAction::triggered, this, &QWidget::close);

    QMenu *help = menuBar()->addMenu(u"&Help"_s);
    mnuHelpDoc = help->addAction(u"&Help on Orvix"_s);
    mnuHelpDoc->setObjectName(u"mnuHelpDoc"_s);
    connect(mnuHelpDoc, &QAction::triggered, this, [] { core::ShowHelp(core::HelpDefaultTopic); });
}

} // namespace orvix::ide
