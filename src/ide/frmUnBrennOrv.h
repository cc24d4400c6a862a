#pragma once

#include "DecompilerRunner.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace orvix::ide {

// The decompiler window: which of the two snapshot decompilers to run, where
// it is, the snapshot and the output file. The run is RunDecompiler; the
// window shows its messages, the text viewer, and a Cancel while it waits.
class frmUnBrennOrv : public QDialog
{
    Q_OBJECT

public:
    explicit frmUnBrennOrv(QWidget *parent = nullptr);

    // How long a run waits for the program before ending it.
    int timeoutMs = 10 * 60 * 1000;
    // Replaces the built-in text viewer (tests).
    std::function<void(const QString &path)> viewer;
    bool running() const { return m_running; }
    QString program() const { return m_program; }

    QGroupBox *Frame1 = nullptr;
    QRadioButton *optOption[2] = {};
    QPushButton *cmdUnBrenn = nullptr;
    QPushButton *cmdUnOrv = nullptr;
    QLabel *lblUnBrenn = nullptr;
    QLabel *lblUnOrv = nullptr;
    QCheckBox *ChkLOption = nullptr;
    QGroupBox *Frame2 = nullptr;
    QLineEdit *txtInput = nullptr;
    QPushButton *cmdInput = nullptr;
    QLineEdit *txtOutput = nullptr;
    QPushButton *cmdOutPut = nullptr;
    QCheckBox *ChkLook = nullptr;
    QPushButton *cmdUnBO = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdHelp = nullptr;
    QPushButton *cmdExit = nullptr;
    QLabel *lblRunning = nullptr;

    void optOption_Click(int index);
    void cmdUnBrenn_Click();
    void cmdUnOrv_Click();
    void cmdInput_Click();
    void cmdOutPut_Click();
    void cmdUnBO_Click();
    void cmdCancel_Click();

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void locate(const QString &program, QLabel *label);
    void setRunning(bool on);

    QString m_program;
    bool m_running = false;
    bool m_cancelRequested = false;
};

} // namespace orvix::ide
