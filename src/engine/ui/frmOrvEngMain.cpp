#include "frmOrvEngMain.h"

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
    setCentralWidget(new QLabel(u"An Adventure needs loaded."_s, this));
}

} // namespace orvix::engine
