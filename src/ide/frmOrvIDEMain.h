#pragma once

#include <QMainWindow>

class QAction;

namespace orvix::ide {

// The authoring program's main window.
class frmOrvIDEMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit frmOrvIDEMain(QWidget *parent = nullptr);

    QAction *mnuFileExit = nullptr;
    QAction *mnuHelpDoc = nullptr;

private:
    void buildMenus();
};

} // namespace orvix::ide
