/*
 * Runs the commands typed in a dialog and stops the engine's time-out timer while the command line
 * has the focus. Enter or a click on the check box leads through txtInput_Validate() to DoIt(),
 * which hands the line to DiagnosticsCommands and acts on the outcome: a message, the help page,
 * closing, or a fresh result. eventFilter() follows the focus, and m_timerSuspended remembers that
 * this window stopped the timer, so that resumeTimer() restarts it only in that case.
 */
#include "frmDebug.h"

#include "core/HelpContexts.h"
#include "core/PromptService.h"
#include "core/gui/HelpWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace orvix::engine {

QString DiagnosticsHint()
{
    return u"F flags, O objects, a number picks one, S sets it, C clears it, =n gives it a value, "
           u"H help; Enter on an empty line closes."_s;
}

// The timer may be null, and the time-out is then left alone; otherwise it must outlive this
// window, whose destructor may still use it.
frmDebug::frmDebug(Engine &engine, TimeoutTimerControl *timer, QWidget *parent)
    : QDialog(parent), m_commands(engine), m_timer(timer)
{
    setObjectName(u"frmDebug"_s);
    setWindowTitle(u"Diagnostics"_s);
    txtInput = new QLineEdit(this);
    txtInput->setObjectName(u"txtInput"_s);
    lblResult = new QLabel(this);
    lblResult->setObjectName(u"lblResult"_s);
    lblResult->setMinimumWidth(200);
    Check1 = new QCheckBox(this);
    Check1->setObjectName(u"Check1"_s);
    // The commands, as the help page words them, so the bare command line
    // says what it takes.
    lblHint = new QLabel(DiagnosticsHint(), this);
    lblHint->setObjectName(u"lblHint"_s);
    lblHint->setWordWrap(true);
    lblHint->setTextFormat(Qt::PlainText);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblHint);
    auto *row = new QHBoxLayout;
    row->addWidget(txtInput, 1);
    row->addWidget(lblResult, 1);
    row->addWidget(Check1);
    layout->addLayout(row);

    // Typed letters become capitals.
    connect(txtInput, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString upper = text.toUpper();
        // setText() puts the cursor at the end, so its place is restored for typing in the middle
        // of a line. It does not emit textEdited, so this handler is not entered again.
        if (upper != text) {
            const int at = txtInput->cursorPosition();
            txtInput->setText(upper);
            txtInput->setCursorPosition(at);
        }
    });
    connect(txtInput, &QLineEdit::returnPressed, this, [this] { txtInput_Validate(); });
    // The click takes the focus from the command line, so what was typed runs first.
    connect(Check1, &QCheckBox::clicked, this, [this] {
        txtInput_Validate();
        txtInput->setFocus();
    });
    txtInput->installEventFilter(this);
    DisplayVariable();
}

frmDebug::~frmDebug()
{
    resumeTimer();
}

void frmDebug::DisplayVariable()
{
    lblResult->setText(m_commands.resultText());
}

bool frmDebug::DoIt()
{
    // The line is emptied whatever the outcome, so a refused command has to be typed again.
    const DiagnosticsCommands::Outcome outcome = m_commands.run(txtInput->text());
    txtInput->clear();
    switch (outcome) {
    case DiagnosticsCommands::Outcome::Error:
        core::prompts().message(m_commands.message(), u"Error"_s);
        // Leaves before DisplayVariable(): the result shown earlier stays.
        return true;
    case DiagnosticsCommands::Outcome::Help:
        core::ShowHelp(core::HelpDiagnostics);
        break;
    case DiagnosticsCommands::Outcome::Close:
        resumeTimer();
        accept();
        return false;
    case DiagnosticsCommands::Outcome::Done:
        break;
    }
    DisplayVariable();
    return false;
}

void frmDebug::txtInput_Validate()
{
    if (DoIt())
        txtInput->setFocus();
}

void frmDebug::resumeTimer()
{
    // Clearing the flag makes a second call do nothing, as when the destructor follows
    // closeEvent().
    if (m_timerSuspended && m_timer)
        m_timer->setTimeoutRunning(true);
    m_timerSuspended = false;
}

bool frmDebug::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtInput && m_timer) {
        // If no time-out is running when the focus first comes, the flag stays false and losing
        // the focus starts none.
        if (event->type() == QEvent::FocusIn && m_timer->timeoutRunning()) {
            m_timer->setTimeoutRunning(false);
            m_timerSuspended = true;
        } else if (event->type() == QEvent::FocusOut && m_timerSuspended) {
            // The switch stays set: the next focus holds the timer back again.
            m_timer->setTimeoutRunning(true);
        }
    }
    // The event is passed on, as the command line needs its own focus events.
    return QDialog::eventFilter(watched, event);
}

// Closed by its close box: the time-out runs again, as after the empty command.
void frmDebug::closeEvent(QCloseEvent *event)
{
    resumeTimer();
    QDialog::closeEvent(event);
}

} // namespace orvix::engine
