/*
 * Asks for the adventure's type, graphics and character sets with three groups of radio buttons.
 * The constructor builds and connects the controls, then Form_Load presets them from the loaded
 * choice. From then on the click handlers keep m_choice in step with the buttons, and Execute
 * stores it and accepts the dialog.
 */
#include "frmSetup.h"

#include "core/CoreState.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

// Fills `buttons` with one radio button per label and names them by index, such as optAdven0 and
// optAdven1. N is deduced from both arrays, so differing counts do not compile. The buttons are
// children of their own box, which makes them exclusive within that box only and keeps the three
// questions independent.
template <size_t N>
QGroupBox *optionGroup(QWidget *parent, const QString &caption, const char16_t *const (&labels)[N],
                       std::array<QRadioButton *, N> &buttons, const QString &name)
{
    auto *box = new QGroupBox(caption, parent);
    auto *layout = new QVBoxLayout(box);
    for (size_t i = 0; i < N; ++i) {
        buttons[i] = new QRadioButton(QString::fromUtf16(labels[i]), box);
        buttons[i]->setObjectName(name + QString::number(i));
        layout->addWidget(buttons[i]);
    }
    layout->addStretch();
    return box;
}

} // namespace

frmSetup::frmSetup(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"frmSetup"_s);
    setWindowTitle(u"Choose Type of Adventure"_s);
    // Each option has a letter of its own: a letter two options shared would
    // only move the focus between them and choose neither.
    static const char16_t *const types[] = {u"Or&vix", u"O&RV", u"&Brenn"};
    static const char16_t *const graphics[] = {u"&Yes", u"&No"};
    // Y and N belong to the graphics pair, so this pair takes S and O.
    static const char16_t *const charsets[] = {u"Ye&s", u"N&o"};
    auto *groups = new QHBoxLayout;
    groups->addWidget(optionGroup(this, u"Adventure Type"_s, types, optAdven, u"optAdven"_s));
    groups->addWidget(optionGroup(this, u"Use Graphics (Pictures)"_s, graphics, optGraphic, u"optGraphic"_s));
    groups->addWidget(optionGroup(this, u"Use Character Sets"_s, charsets, optCharsets, u"optCharsets"_s));
    Label1 = new QLabel(this);
    Label1->setObjectName(u"Label1"_s);
    Label1->setWordWrap(true);
    Label1->setTextFormat(Qt::PlainText);
    cmdExecute = new QPushButton(u"&Execute"_s, this);
    cmdExecute->setObjectName(u"cmdExecute"_s);
    cmdExecute->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdExecute);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(Label1);
    layout->addLayout(buttons);
    resize(620, 460);

    // Connected to clicked, which setChecked does not emit: presetting the buttons in Form_Load
    // therefore runs no handler and cannot overwrite the loaded choice.
    for (int i = 0; i < 3; ++i)
        connect(optAdven[size_t(i)], &QRadioButton::clicked, this, [this, i] { optAdven_Click(i); });
    for (int i = 0; i < 2; ++i) {
        connect(optGraphic[size_t(i)], &QRadioButton::clicked, this, [this, i] { optGraphic_Click(i); });
        connect(optCharsets[size_t(i)], &QRadioButton::clicked, this, [this, i] { optCharsets_Click(i); });
    }
    connect(cmdExecute, &QPushButton::clicked, this, &frmSetup::cmdExecute_Click);
    // Comes last because it uses the label and the option buttons created above.
    Form_Load();
}

void frmSetup::Form_Load()
{
    QString explanation = AdventureTypeExplanation();
    explanation.replace(u"\r\n"_s, u"\n"_s);
    Label1->setText(explanation);
    // The design selects Orvix; a stored type the dialog does not know keeps
    // that selection while the choice keeps the stored value.
    optAdven[0]->setChecked(true);
    m_choice = LoadAdventureTypeChoice();
    // A negative result means that no button stands for the stored type.
    const int option = AdventureTypeOption(m_choice.type);
    if (option >= 0)
        optAdven[size_t(option)]->setChecked(true);
    // Set here directly, since checking a button from code does not run optAdven_Click.
    coreState().AdventureTypeLower = m_choice.type.toLower();
    // Button 0 is Yes and button 1 is No; optGraphic_Click and optCharsets_Click turn the index
    // back the same way.
    optGraphic[m_choice.graphics ? 0 : 1]->setChecked(true);
    optCharsets[m_choice.charsets ? 0 : 1]->setChecked(true);
}

// Takes effect on the shared lower-case type at once, while the other two handlers change only
// m_choice until Execute.
void frmSetup::optAdven_Click(int index)
{
    m_choice.type = AdventureTypeOfOption(index);
    coreState().AdventureTypeLower = m_choice.type.toLower();
}

void frmSetup::optGraphic_Click(int index)
{
    m_choice.graphics = index == 0;
}

void frmSetup::optCharsets_Click(int index)
{
    m_choice.charsets = index == 0;
}

void frmSetup::cmdExecute_Click()
{
    // Stored before accept, so a caller told of the acceptance already finds the choice in place.
    StoreAdventureTypeChoice(m_choice);
    accept();
}

} // namespace orvix::core
