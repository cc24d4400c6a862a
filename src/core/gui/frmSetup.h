#pragma once

#include "AdventureTypeChoice.h"

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;
class QRadioButton;

namespace orvix::core {

// The adventure-type dialog "Choose Type of Adventure": type, pictures and
// character sets, preset from the open adventure (or the defaults). Execute
// leaves the choice in the shared variables; closing it otherwise changes
// nothing but the lower-case type copy.
class frmSetup : public QDialog
{
    Q_OBJECT

public:
    explicit frmSetup(QWidget *parent = nullptr);

    const AdventureTypeChoice &choice() const { return m_choice; }

    std::array<QRadioButton *, 3> optAdven{};
    std::array<QRadioButton *, 2> optGraphic{};
    std::array<QRadioButton *, 2> optCharsets{};
    QLabel *Label1 = nullptr;
    QPushButton *cmdExecute = nullptr;

private:
    void Form_Load();
    void optAdven_Click(int index);
    void optGraphic_Click(int index);
    void optCharsets_Click(int index);
    void cmdExecute_Click();

    AdventureTypeChoice m_choice;
};

} // namespace orvix::core
