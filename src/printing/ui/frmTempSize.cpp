/*
 * Builds a modal dialog of three radio buttons from a setup record looked up by mode, and hands
 * back the tag of the chosen one. The answer is preset from the setup, replaced on each selection,
 * and read by AskTempSize once the dialog has closed.
 */
#include "frmTempSize.h"

#include "core/CoreState.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace orvix::printing {

frmTempSize::frmTempSize(const QString &mode, QWidget *parent) : QDialog(parent)
{
    setObjectName(u"frmTempSize"_s);
    m_setup = TempSizeSetupFor(mode, core::coreState().CurrentSet, QString());
    // Preset so that leaving the dialog without touching an option still gives an answer.
    m_answer = m_setup.result;

    setWindowTitle(m_setup.windowCaption);
    Frame1 = new QGroupBox(m_setup.frameCaption, this);
    Frame1->setObjectName(u"Frame1"_s);
    auto *frameLayout = new QVBoxLayout(Frame1);
    for (int i = 0; i < 3; ++i) {
        QRadioButton *option = new QRadioButton(m_setup.options[i].caption, Frame1);
        option->setObjectName(u"optSize_"_s + QString::number(i));
        // Hidden options are created all the same, so the index in optSize matches the index in
        // m_setup.options.
        option->setVisible(m_setup.options[i].visible);
        // Checked before the signal is connected, so the initial selection does not overwrite the
        // preset answer.
        option->setChecked(i == m_setup.selected);
        frameLayout->addWidget(option);
        // Only a real selection answers: toggling off the previous option does not.
        connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optSize_Click(i);
        });
        optSize[i] = option;
    }
    Command1 = new QPushButton(u"&Continue"_s, this);
    Command1->setObjectName(u"Command1"_s);
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &frmTempSize::Command1_Click);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addWidget(Command1, 0, Qt::AlignHCenter);
}

void frmTempSize::optSize_Click(int index)
{
    m_answer = m_setup.options.at(index).tag;
}

void frmTempSize::Command1_Click()
{
    accept();
}

// The result of exec is not looked at because both ways of closing count. The answer is returned
// by value and so outlives the local dialog.
QString AskTempSize(const QString &mode, QWidget *parent)
{
    frmTempSize dialog(mode, parent);
    dialog.exec();
    return dialog.answer();
}

} // namespace orvix::printing
