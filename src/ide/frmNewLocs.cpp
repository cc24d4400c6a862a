/*
 * Shows a modal grid of record labels and target boxes, and returns the targets once they pass the
 * model's check. Input is checked at two points: a single box when focus moves on to another box,
 * and the whole list on Update. The boxes hold the typed text until Update copies it into the
 * model; the result is stored only after that check passes, and ChooseTargets reads it when the
 * dialog has been accepted.
 */
#include "frmNewLocs.h"

#include "core/HelpContexts.h"
#include "core/PromptService.h"
#include "core/gui/HelpWindow.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

frmNewLocs::frmNewLocs(const QString &numbers, QWidget *parent) : QDialog(parent), m_model(numbers)
{
    setWindowTitle(u"Final Locations for UnOrv/UnBrenn Graphics Records"_s);
    auto *layout = new QVBoxLayout(this);
    // The heading stands over each pair's column, so it lines up in any font.
    auto *grid = new QGridLayout;
    // Fewer than five records get only as many headings: three records give three. Each pair takes
    // two grid columns, and the headings fill row 0, which is why the records below are placed one
    // row down.
    for (int column = 0; column < std::min(5, m_model.count()); ++column) {
        grid->addWidget(new QLabel(u"Location"_s), 0, column * 2, Qt::AlignRight);
        grid->addWidget(new QLabel(u"GoesTo"_s), 0, column * 2 + 1);
    }
    for (int i = 0; i < m_model.count(); ++i) {
        auto *label = new QLabel(m_model.record(i));
        auto *box = new QLineEdit(m_model.target(i));
        label->setObjectName(u"Label1_%1"_s.arg(i));
        box->setObjectName(u"Text1_%1"_s.arg(i));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box->setMaximumWidth(fontMetrics().horizontalAdvance(u"00000"_s) + 16);
        box->installEventFilter(this);
        grid->addWidget(label, import::NewLocsModel::rowOf(i) + 1, import::NewLocsModel::columnOf(i) * 2);
        grid->addWidget(box, import::NewLocsModel::rowOf(i) + 1, import::NewLocsModel::columnOf(i) * 2 + 1);
        // Both lists grow in model order, so one index finds the label, the box and the model's
        // record.
        Label1 << label;
        Text1 << box;
    }
    layout->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    cmdUpdate = new QPushButton(u"&Update"_s);
    cmdHelp = new QPushButton(u"&Help"_s);
    cmdUpdate->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(cmdUpdate);
    buttons->addWidget(cmdHelp);
    layout->addLayout(buttons);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmNewLocs::cmdUpdate_Click);
    connect(cmdHelp, &QPushButton::clicked, this, [] { core::ShowHelp(core::HelpFinalLocations); });
}

std::optional<QString> frmNewLocs::ChooseTargets(const QString &numbers, QWidget *parent)
{
    frmNewLocs window(numbers, parent);
    if (window.exec() != QDialog::Accepted)
        return std::nullopt;
    return window.strNewLocs();
}

bool frmNewLocs::Text1_Validate(int index)
{
    // The text comes from the box because the model does not have it before Update.
    const import::ListCheck check = import::CheckGoesTo(m_model.record(index), Text1.at(index)->text());
    if (check.ok)
        return true;
    core::prompts().message(check.message, u"Error"_s, core::PromptButtons::Ok, core::PromptIcon::Critical);
    return false;
}

// A box refused when the focus leaves it gets the focus back, so the author
// corrects it in place; Update and closing the window are not held up.
bool frmNewLocs::eventFilter(QObject *watched, QEvent *event)
{
    // The message box itself moves the focus, which can send another FocusOut here while a check
    // is running; the flag keeps that from starting a second check.
    if (event->type() == QEvent::FocusOut && !m_validating && isVisible()) {
        const int index = int(Text1.indexOf(qobject_cast<QLineEdit *>(watched)));
        QWidget *next = QApplication::focusWidget();
        // A null focus widget means the focus went to no widget of this program, for example when
        // the user switches to another application.
        const bool leavingWindow = next == cmdHelp || next == cmdUpdate || next == nullptr;
        if (index >= 0 && !leavingWindow) {
            m_validating = true;
            if (!Text1_Validate(index)) {
                QLineEdit *box = Text1.at(index);
                // Focus is set from the event loop, after the current focus change has finished.
                // Passing the box as context drops the call if the box is destroyed first.
                QTimer::singleShot(0, box, [box] { box->setFocus(); });
            }
            m_validating = false;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmNewLocs::cmdUpdate_Click()
{
    // Every box is copied before the check, so it sees the complete list. On failure the window
    // stays open with the typed text in place.
    for (int i = 0; i < Text1.size(); ++i)
        m_model.setTarget(i, Text1.at(i)->text());
    const import::ListCheck check = m_model.update();
    if (!check.ok) {
        core::prompts().message(check.message, u"Error"_s, core::PromptButtons::Ok, core::PromptIcon::Critical);
        return;
    }
    m_result = check.normalised;
    accept();
}

} // namespace orvix::ide
