#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace orvix::core {

// The status window: a long report (its title and text) with Print and
// OK, and Cancel for the flag-renumbering notice. Shown modally; every showing
// is a new window.
class frmStatus : public QDialog
{
    Q_OBJECT

public:
    frmStatus(const QString &title, const QString &text, QWidget *parent = nullptr);

    // Appends Mess and CR LF to the report.
    void AddToStatus(const QString &Mess);
    // The report as the window holds it.
    const QString &statusText() const { return m_text; }

    QPlainTextEdit *txtStatus = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *Command1 = nullptr;

private:
    void cmdPrint_Click();
    void Command1_Click();

    QString m_text;
};

} // namespace orvix::core
