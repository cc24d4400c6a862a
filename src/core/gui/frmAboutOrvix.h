#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace orvix::core {

// The About box of the program, worded by the run mode ("IDE" or "Engine").
class frmAboutOrvix : public QDialog
{
    Q_OBJECT

public:
    explicit frmAboutOrvix(QWidget *parent = nullptr);

    QLabel *lblTitle = nullptr;
    QLabel *lblDescription = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *Image1 = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdSysInfo = nullptr;
};

// The About box of the open adventure.
class frmAboutAdventure : public QDialog
{
    Q_OBJECT

public:
    explicit frmAboutAdventure(QWidget *parent = nullptr);

    QLabel *lblTitle = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblAuthor = nullptr;
    QLabel *lblDescription = nullptr;
    QLabel *lblContactInfo = nullptr;
    QLabel *Image1 = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdSysInfo = nullptr;
};

} // namespace orvix::core
