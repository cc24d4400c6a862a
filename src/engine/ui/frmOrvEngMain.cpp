#include "frmOrvEngMain.h"

#include "core/HelpContexts.h"
#include "core/gui/HelpWindow.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>

using namespace Qt::Literals::StringLiterals;

namespace orvix::engine {

frmOrvEngMain::frmOrvEngMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(u"frmOrvEngMain"_s);
    setWindowTitle(u"Orvix Engine"_s);
    resize(800, 600);
    QMenu *file = menuBar()->addMenu(u"&File"_s);
    mnuFileExit = file->addAction(u"E&xit"_s);
    mnuFileExit->setObjectName(u"mnuFileExit"_s);
    connect(mnuFileExit, &QAction::triggered, this, &QWidget::close);
    QMenu *help = menuBar()->addMenu(u"&Help"_s);
    mnuHelpDoc = help->addAction(u"&Help On Orvix"_s);
    mnuHelpDoc->setObjectName(u"mnuHelpDoc"_s);
    connect(mnuHelpDoc, &QAction::triggered, this, [] { core::ShowHelp(core::HelpDefaultTopic); });
    setCentralWidget(new QLabel(u"An Adventure needs loaded."_s, this));
}

} // namespace orvix::engine
