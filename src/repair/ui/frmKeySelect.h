#pragma once

#include "repair/KeyChange.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orvix::repair {

// "Correct Table Key: Select": the table, the key that several rows share
// (for the process tables the process number and the two words), and Process,
// which finds the rows and shows them in frmKeyChange. The window closes after
// one search. Each box is checked when the focus leaves it (not for Exit); a
// refusal keeps the focus in the box.
class frmKeySelect : public QDialog
{
    Q_OBJECT

public:
    explicit frmKeySelect(QWidget *parent = nullptr);

    KeySelection selection() const;

    // The event handlers, as the focus and the buttons call them. A validate
    // handler returns true when the focus may leave its box.
    void cboTable_GotFocus();
    bool cboTable_Validate();
    bool txtKey_Validate();
    bool txtProcess_Validate();
    bool txtWord1_Validate();
    bool txtWord2_Validate();
    void ProcessButton_Click();
    void ExitButton_Click();

    QLabel *Label1;
    QComboBox *cboTable;
    QLabel *Label2;
    QLineEdit *txtKey;
    QLabel *Label3;
    QLabel *Label4;
    QLineEdit *txtProcess;
    QLineEdit *txtWord1;
    QLineEdit *txtWord2;
    QLabel *Label5;
    QPushButton *ProcessButton;
    QPushButton *ExitButton;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool refuse(const QString &message, QWidget *box);
    bool processTableChosen() const;

    bool m_checking = false;
};

} // namespace orvix::repair
