/*
 * Shows a report that can be read, printed and closed. AddToStatus collects the text in m_text,
 * which is the master copy: the read-only box shows a version of it with other line ends, and
 * printing starts from m_text rather than from the box.
 */
#include "frmStatus.h"

#include "StatusReport.h"
#include "core/CoreState.h"
#include "core/Error.h"
#include "core/PromptService.h"
#include "core/RunAndWait.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

frmStatus::frmStatus(const QString &title, const QString &text, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"frmStatus"_s);
    resize(640, 440);
    txtStatus = new QPlainTextEdit(this);
    txtStatus->setObjectName(u"txtStatus"_s);
    txtStatus->setReadOnly(true);
    // A fixed-width font keeps text aligned with spaces in its columns.
    txtStatus->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    cmdPrint = new QPushButton(u"&Print"_s, this);
    cmdPrint->setObjectName(u"cmdPrint"_s);
    cmdOK = new QPushButton(u"&OK"_s, this);
    cmdOK->setObjectName(u"cmdOK"_s);
    cmdOK->setDefault(true);
    Command1 = new QPushButton(u"&Cancel"_s, this);
    Command1->setObjectName(u"Command1"_s);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdOK);
    buttons->addWidget(Command1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(txtStatus);
    layout->addLayout(buttons);

    connect(cmdPrint, &QPushButton::clicked, this, &frmStatus::cmdPrint_Click);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Command1, &QPushButton::clicked, this, &frmStatus::Command1_Click);

    setWindowTitle(title);
    Command1->setVisible(StatusCancelVisible(title));
    // Goes through AddToStatus so that m_text and the box start out equal; the box must exist by
    // now.
    AddToStatus(text);
}

// Rebuilds the whole box from m_text on each call. After "a" and "b", m_text holds "a\r\nb\r\n"
// and the box gets "a\nb\n".
void frmStatus::AddToStatus(const QString &Mess)
{
    m_text += Mess + u"\r\n"_s;
    QString shown = m_text;
    shown.replace(u"\r\n"_s, u"\n"_s);
    txtStatus->setPlainText(shown);
}

void frmStatus::cmdPrint_Click()
{
    // The report's file is named for the report ("Description Errors").
    if (!core::PrinterSetup(core::PrinterDialogFlags, windowTitle()))
        return;
    // Filled by PrintTextLines when it returns false, then shown to the user.
    QString error;
    if (!PrintTextLines(StatusPrintLines(m_text), coreState().Printer, &error))
        core::ShowError(error);
}

// Dismisses the notice before closing. An OrvixError is reported unless the user has already seen
// it, and the dialog is rejected in either case.
void frmStatus::Command1_Click()
{
    try {
        DismissFlagChangeNotice();
    } catch (const core::OrvixError &e) {
        if (!e.wasShown())
            core::ShowError(e.message());
    }
    reject();
}

} // namespace orvix::core
