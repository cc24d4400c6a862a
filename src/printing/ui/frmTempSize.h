#pragma once

#include "printing/TempSizeChoice.h"

#include <QDialog>

#include <array>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace orvix::printing {

// The small choice dialog: up to three options, set up for the mode it is
// created with ("Temp", "Sort" or "Export"). The answer is the tag of the
// option selected last; closing the window answers as Continue does.
class frmTempSize : public QDialog
{
    Q_OBJECT

public:
    explicit frmTempSize(const QString &mode, QWidget *parent = nullptr);

    const QString &answer() const { return m_answer; }

    void optSize_Click(int index);
    void Command1_Click();

    QGroupBox *Frame1;
    std::array<QRadioButton *, 3> optSize{};
    QPushButton *Command1;

private:
    TempSizeSetup m_setup;
    QString m_answer;
};

// Shows the dialog modally for `mode` and returns its answer.
QString AskTempSize(const QString &mode, QWidget *parent = nullptr);

} // namespace orvix::printing
