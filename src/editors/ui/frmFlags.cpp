/*
 * Edits one row of the flags table, the one whose flgnum is CurrentRecord, on top of the shared
 * editor frame. The constructor builds the controls and registers their checks with the frame;
 * loadEntry() then fills them and enables only what the row's flgmod allows. On Update, with the
 * changed mark set, the frame runs checkEntry() and then writeEntry(), which hands the row only
 * the values that differ from what was read.
 */
#include "frmFlags.h"

#include "editors/FlagEntry.h"

#include "core/CoreState.h"
#include "core/Error.h"
#include "core/HelpContexts.h"
#include "core/PromptService.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>

using namespace Qt::Literals::StringLiterals;

namespace orvix::editors {

namespace {
// Shows the refusal, if there is one, and returns true for it, so a check returns the negated
// result; an empty optional shows nothing and counts as a pass.
bool refused(const std::optional<FlagRefusal> &refusal)
{
    if (!refusal)
        return false;
    core::prompts().message(refusal->text, refusal->title, core::PromptButtons::Ok, core::PromptIcon::Critical);
    return true;
}
} // namespace

frmFlags::frmFlags(QWidget *parent)
    : frmEntryEditor(u"frmFlags"_s, u"Flag Descriptions Editor"_s, core::HelpFlagEditor, parent)
{
    auto *form = new QFormLayout;
    lblFlgNum = NamedControl<QLabel>(u"lblFlgNum"_s, this);
    form->addRow(u"Number:"_s, lblFlgNum);
    cboFlgType = NamedControl<QComboBox>(u"cboFlgType"_s, this);
    cboFlgType->addItems(FlagTypeList());
    cboFlgType->setEnabled(false);
    form->addRow(u"Flag Type:"_s, cboFlgType);
    cboFlgUse = NamedControl<QComboBox>(u"cboFlgUse"_s, this);
    cboFlgUse->addItems(FlagUseList());
    cboFlgUse->setEnabled(false);
    form->addRow(u"Flag Use:"_s, cboFlgUse);
    body()->addLayout(form);
    auto *caption = new QLabel(u"Description"_s, this);
    body()->addWidget(caption);
    txtDEscription = NamedControl<QPlainTextEdit>(u"txtDEscription"_s, this);
    txtDEscription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtDEscription->setToolTip(u"Use CTRL/Enter for Line Feed"_s);
    txtDEscription->setEnabled(false);
    txtDEscription->setMinimumSize(380, 110);
    body()->addWidget(txtDEscription, 1);
    setUpdateDefault(false);
    addTextBox(txtDEscription);
    watch(cboFlgType);
    watch(cboFlgUse);
    addCheck(cboFlgType, [this] { return cboFlgType_Validate(); });
    addCheck(cboFlgUse, [this] { return cboFlgUse_Validate(); });
    addCheck(txtDEscription, [this] { return txtDEscription_Validate(); });
}

void frmFlags::loadEntry()
{
    const int key = core::coreState().CurrentRecord;
    lblFlgNum->setText(QString::number(key));
    row().open(u"flags"_s, u"flgnum"_s, key);
    // A key without a row is refused: the frame shows this message and does not open, so Update
    // cannot add a flag under that number.
    if (row().isNew())
        throw core::OrvixError(u"There is no flag "_s + QString::number(key));
    // A description without a value shows empty.
    txtDEscription->setPlainText(StoredToBox(row().text(u"flgdesc"_s)));
    const int mod = row().value(u"flgmod"_s).toInt();
    txtDEscription->setEnabled(FlagDescriptionChangeable(mod));
    // There is no such line for the type box: it stays disabled from the constructor on and only
    // shows its value.
    cboFlgUse->setEnabled(FlagUseChangeable(mod));
    // The stored texts are matched exactly; another spelling selects nothing.
    cboFlgUse->setCurrentIndex(FlagUseList().indexOf(row().text(u"flguse"_s)));
    cboFlgType->setCurrentIndex(FlagTypeList().indexOf(row().text(u"flgtype"_s)));
    // A disabled box cannot take the focus, so for a fixed description it stays where Qt puts it.
    if (txtDEscription->isEnabled())
        txtDEscription->setFocus();
}

bool frmFlags::cboFlgType_Validate()
{
    return !refused(FlagTypeRefusal(cboFlgType->currentIndex()));
}

bool frmFlags::cboFlgUse_Validate()
{
    return !refused(FlagUseRefusal(cboFlgUse->currentText(), cboFlgUse->currentIndex()));
}

bool frmFlags::txtDEscription_Validate()
{
    // A description left as read is not checked again (nor written).
    if (leftAsFilled(txtDEscription))
        return true;
    // The box is named, not its column: the letter \u0152 among the rest.
    const QString text = txtDEscription->toPlainText();
    // The first two helpers return true for a refusal and markupPasses() returns true for a pass,
    // hence the negations. The chain stops at the first failure, so a text with several faults is
    // refused for one at a time.
    return !RefuseTypedText(text, false, false, u"Description"_s, u"flags"_s, u"flgdesc"_s)
           && !RefuseLongerThanColumn(text, u"Description"_s, u"flags"_s, u"flgdesc"_s)
           && markupPasses(text, false, u"Description"_s);
}

bool frmFlags::checkEntry()
{
    return cboFlgType_Validate() && cboFlgUse_Validate() && txtDEscription_Validate();
}

void frmFlags::writeEntry()
{
    // Only what the author changed is written: the rest keeps every byte.
    if (cboFlgUse->currentText() != row().text(u"flguse"_s))
        row().setValue(u"flguse"_s, cboFlgUse->currentText());
    if (cboFlgType->currentText() != row().text(u"flgtype"_s))
        row().setValue(u"flgtype"_s, cboFlgType->currentText());
    // The test is against what the box was filled with, not the stored text, because StoredToBox()
    // and the box itself may change line ends on the way in.
    if (!leftAsFilled(txtDEscription))
        row().setText(u"flgdesc"_s, txtDEscription->toPlainText());
}

bool EditFlag(QWidget *parent)
{
    return RunEntryEditor<frmFlags>(parent);
}

} // namespace orvix::editors
