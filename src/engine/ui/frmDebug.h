#pragma once

#include "DiagnosticsCommands.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace orvix::engine {

class Engine;

// The engine's input time-out timer as the Diagnostics window holds it back.
class TimeoutTimerControl
{
public:
    virtual ~TimeoutTimerControl() = default;
    virtual bool timeoutRunning() const = 0;
    virtual void setTimeoutRunning(bool running) = 0;
};

// The one-line reminder of the Diagnostics commands the window shows above
// its command line, in the words of its help page.
QString DiagnosticsHint();

// "Diagnostics": a one-line command window over the live game (see
// DiagnosticsCommands). While its command line has the focus the engine's
// input time-out is held back.
class frmDebug : public QDialog
{
    Q_OBJECT

public:
    frmDebug(Engine &engine, TimeoutTimerControl *timer, QWidget *parent = nullptr);
    ~frmDebug() override;

    // Runs the command typed in the command line; true when it showed an error.
    bool DoIt();
    void DisplayVariable();

    QLineEdit *txtInput = nullptr;
    QLabel *lblResult = nullptr;
    QCheckBox *Check1 = nullptr;
    QLabel *lblHint = nullptr; // one line naming the commands

    const DiagnosticsCommands &commands() const { return m_commands; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void txtInput_Validate();
    void resumeTimer();

    DiagnosticsCommands m_commands;
    TimeoutTimerControl *m_timer = nullptr;
    bool m_timerSuspended = false;
};

} // namespace orvix::engine
