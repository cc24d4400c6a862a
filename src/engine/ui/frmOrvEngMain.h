#pragma once

#include <QMainWindow>

class QAction;

namespace orvix::engine {

// The engine window: plays an adventure. Also the stand-alone player's window.
class frmOrvEngMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit frmOrvEngMain(QWidget *parent = nullptr);

    QAction *mnuFileExit = nullptr;
    QAction *mnuHelpDoc = nullptr;
};

} // namespace orvix::engine
