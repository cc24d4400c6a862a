#include "frmVerify.h"

#include "AdventureVerifier.h"
#include "StatusLogView.h"
#include "core/gui/StatusReport.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/PromptService.h"
#include "core/RunAndWait.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

frmVerify::frmVerify(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"frmVerify"_s);
    setWindowTitle(u"Verifying "_s + QFileInfo(core::databaseState().DatabasePath).fileName());
    resize(640, 420);
    txtStatus = new StatusLogView(this);
    txtStatus->setObjectName(u"txtStatus"_s);
    txtStatus->setLines(&m_text);
    m_feed.emplace(txtStatus);
    cmdOK = new QPushButton(u"&OK"_s, this);
    cmdOK->setObjectName(u"cmdOK"_s);
    cmdPrint = new QPushButton(u"&Print Errors"_s, this);
    cmdPrint->setObjectName(u"cmdPrint"_s);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdOK);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(txtStatus);
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &frmVerify::cmdOK_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmVerify::cmdPrint_Click);

    // Armed by the first paint: the author sees the window before the check
    // holds the event loop, and waits for nothing else.
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(0);
    connect(Timer1, &QTimer::timeout, this, &frmVerify::Timer1_Timer);
}

void frmVerify::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    // Started from the event loop, not from inside the paint; once only, and
    // not at all when the check was started directly.
    if (!m_checkBegun && !Timer1->isActive())
        Timer1->start();
}

void frmVerify::AddToStatus(const QString &Mess, bool NoCR)
{
    const QString line = NoCR ? Mess : Mess + u"\r\n"_s;
    m_text.append(line);
    if (!m_holding)
        m_feed->show();
}

void frmVerify::Timer1_Timer()
{
    Timer1->stop();
    m_checkBegun = true;
    cmdOK->setEnabled(false);
    cmdPrint->setEnabled(false);
    m_text.clear();
    m_feed->show();
    VerifyState &vs = verifyState();
    bool passed = false;
    bool warned = false;
    // The lines reach the box each time the window may paint, not one by
    // one: what it shows at every paint is the same.
    m_holding = true;
    try {
        passed = VerifyAdventure(
            windowTitle(), [this](const QString &text, bool noCr) { AddToStatus(text, noCr); },
            [this] {
                m_feed->show();
                QCoreApplication::processEvents();
            },
            &warned);
    } catch (const core::OrvixError &e) {
        AddToStatus(e.message());
        AddToStatus(u"Verify Completed"_s);
        passed = false;
    }
    m_holding = false;
    m_feed->show();
    vs.VerifyPassed = passed;
    if (passed) {
        vs.VerifyDone = true;
        if (vs.RunTestMode) {
            accept();
            return;
        }
    }
    cmdOK->setEnabled(true);
    // Whatever the list holds of findings, warnings too, can be printed.
    cmdPrint->setEnabled(!passed || warned);
}

void frmVerify::cmdOK_Click()
{
    verifyState().VerifyDone = true;
    accept();
}

void frmVerify::done(int result)
{
    // The close box and Escape end the wait of Run & Test and the export as OK does.
    Timer1->stop();
    verifyState().VerifyDone = true;
    QDialog::done(result);
}

void frmVerify::cmdPrint_Click()
{
    if (!core::PrinterSetup(core::PrinterDialogFlags, u"Verify Errors"_s))
        return;
    QString error;
    if (!core::PrintTextLines(core::StatusPrintLines(m_text.text()), core::coreState().Printer, &error))
        core::prompts().message(error, u"Error"_s);
}

} // namespace orvix::ide
