#pragma once

#include "StatusFeed.h"
#include "StatusLines.h"

#include <QDialog>

#include <optional>

class QPushButton;
class QTimer;

namespace orvix::ide {

class StatusLogView;

// The verifier window: as soon as it is on the screen (its first paint) it
// checks the open adventure (VerifyAdventure), lists the findings, and
// records the outcome in verifyState(). With RunTestMode it closes itself
// when the check passes. However it closes, VerifyDone is set, so a caller
// waiting on it goes on.
class frmVerify : public QDialog
{
    Q_OBJECT

public:
    explicit frmVerify(QWidget *parent = nullptr);

    void Timer1_Timer();
    void cmdOK_Click();
    void cmdPrint_Click();
    // Appends `Mess`, then a line break unless `NoCR`, and shows the last line.
    void AddToStatus(const QString &Mess, bool NoCR = false);
    // The status text as written, lines ended by CR LF.
    QString statusText() const { return m_text.text(); }

    StatusLogView *txtStatus = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdPrint = nullptr;
    QTimer *Timer1 = nullptr;

protected:
    void done(int result) override;
    void paintEvent(QPaintEvent *event) override;

private:
    StatusLines m_text; // the lines as written, shown in txtStatus
    std::optional<StatusFeed> m_feed; // the lines' way into txtStatus
    bool m_holding = false; // a check is running: lines wait for the next chance to paint
    bool m_checkBegun = false; // the check started once: later paints start nothing
};

} // namespace orvix::ide
