#pragma once

#include "printing/TempSizeChoice.h"

#include <QDialog>

#include <array>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace orvix::printing {

// The small choice dialog: up to three options, set up by the mode in
// tempSizeState().TempSizeMode when it is created. The answer, the tag of
// the option selected last, is kept in tempSizeState().TempSizeResult;
// closing the window answers as Continue does.
class frmTempSize : public QDialog
{
    Q_OBJECT

public:
    explicit frmTempSize(QWidget *parent = nullptr);

    void optSize_Click(int index);
    void Command1_Click();

    QGroupBox *Frame1;
    std::array<QRadioButton *, 3> optSize{};
    QPushButton *Command1;

private:
    TempSizeSetup m_setup;
};

// Shows the dialog modally for `mode` and returns its answer.
QString AskTempSize(const QString &mode, QWidget *parent = nullptr);

} // namespace orvix::printing
