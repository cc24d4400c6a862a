/*
 * The print options dialog: its left half chooses a listing of the complete adventure, its right
 * half one of the current table. The set-up computed for the table supplies captions, lists and
 * which controls are offered; click handlers then keep the print type and the visible controls in
 * step. Pressing Print gathers the controls into one value object and hands it to RunPrint, and
 * the outcome decides whether the dialog stays open, closes or gives way to the preview. Two free
 * functions open the dialog and print the ELSE template directly.
 */
#include "frmPrint.h"

#include "frmPrintPreview.h"
#include "frmTempSize.h"
#include "PrintJob.h"

#include "printing/TemplatePrinter.h"

#include "core/HelpContexts.h"
#include "core/gui/HelpWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace orvix::printing {

namespace {

QString named(QWidget *w, const QString &name)
{
    w->setObjectName(name);
    return name;
}

// For these tables the number box goes with the third regular option alone.
bool countTable(int set)
{
    return set == 9 || set == 15;
}

} // namespace

FrmPrint::FrmPrint(int currentSet, int esNum, bool preview, QWidget *parent)
    : QDialog(parent), m_currentSet(currentSet), m_esNum(esNum), m_preview(preview)
{
    setObjectName(u"FrmPrint"_s);
    // The set-up must exist before the controls are built, as they read their captions and states
    // from it.
    m_setup = PrintOptionsFor(currentSet, esNum, preview);
    buildControls();
    // RunPrint calls this when the choice is a keypad template; an empty answer makes it report
    // that the size is not made up.
    hooks.askTemplateSize = [this] { return AskTempSize(u"Temp"_s, this); };
}

void FrmPrint::buildControls()
{
    const PrintOptionsSetup &s = m_setup;
    setWindowTitle(s.caption);

    Frame1 = new QGroupBox(u"Complete Adventure Listing"_s, this);
    named(Frame1, u"Frame1"_s);
    chkComplete = new QCheckBox(u"Print the complete Adventure"_s, Frame1);
    named(chkComplete, u"chkComplete"_s);
    auto *completeType = new QGroupBox(u"Type of print"_s, Frame1);
    auto *completeLayout = new QVBoxLayout(completeType);
    // The doubled ampersand shows as a single one; alone it would mark a keyboard shortcut.
    const QString completeCaptions[] = {u"Non-Verbose"_s, u"Verbose"_s, u"Brief of Loc, Mess, Obj, Sys Mess, && Flags"_s};
    for (int i = 0; i < 3; ++i) {
        optCOpt[i] = new QRadioButton(completeCaptions[i], completeType);
        named(optCOpt[i], u"optCOpt_"_s + QString::number(i));
        // Checked before the signal is connected, so building the dialog does not run the click
        // handler.
        optCOpt[i]->setChecked(i == 0);
        // These stay disabled until the complete listing is ticked.
        optCOpt[i]->setEnabled(false);
        completeLayout->addWidget(optCOpt[i]);
        // The signal fires for the button switched off as well as the one switched on, so only the
        // latter is acted on.
        connect(optCOpt[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optCOpt_Click(i);
        });
    }
    auto *frame1Layout = new QVBoxLayout(Frame1);
    frame1Layout->addWidget(chkComplete);
    frame1Layout->addWidget(completeType);
    frame1Layout->addStretch();

    FraTableName = new QGroupBox(s.tableTitle, this);
    named(FraTableName, u"FraTableName"_s);
    auto *regularType = new QGroupBox(u"Type of print"_s, FraTableName);
    // The regular options have a parent of their own. Radio buttons exclude each other within one
    // parent, so this group and the complete listing's group each keep a selection.
    auto *frame3 = new QGroupBox(u"Regular Listing(s)"_s, regularType);
    auto *frame3Layout = new QVBoxLayout(frame3);
    for (int i = 0; i < 3; ++i) {
        optTOpt[i] = new QRadioButton(s.regular[size_t(i)], frame3);
        named(optTOpt[i], u"optTOpt_"_s + QString::number(i));
        optTOpt[i]->setChecked(i == 0);
        optTOpt[i]->setEnabled(s.regularEnabled[size_t(i)]);
        // A listing the table does not offer has no caption: no bare circle shows for it.
        optTOpt[i]->setVisible(s.regularEnabled[size_t(i)] || !s.regular[size_t(i)].isEmpty());
        frame3Layout->addWidget(optTOpt[i]);
        connect(optTOpt[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optTOpt_Click(i);
        });
    }
    Frame4 = new QGroupBox(u"Special Listing"_s, regularType);
    named(Frame4, u"Frame4"_s);
    chkSpecial = new QCheckBox(s.specialCaption, Frame4);
    named(chkSpecial, u"chkSpecial"_s);
    chkSpecial->setEnabled(s.specialEnabled);
    // A table without a special listing shows no bare check box for it.
    chkSpecial->setVisible(!s.specialCaption.isEmpty());
    (new QVBoxLayout(Frame4))->addWidget(chkSpecial);

    Label1 = new QLabel(s.label1, regularType);
    named(Label1, u"Label1"_s);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2 = new QLabel(s.label2, regularType);
    named(Label2, u"Label2"_s);
    Label2->setAlignment(Qt::AlignCenter);
    txtNum = new QLineEdit(s.txtNum, regularType);
    named(txtNum, u"txtNum"_s);
    // Lets eventFilter see the box gaining focus.
    txtNum->installEventFilter(this);
    Label6 = new QLabel(u"* in Noun will only list * and _ Nouns, _ will list any Noun"_s, regularType);
    named(Label6, u"Label6"_s);
    Label7 = new QLabel(u"Verb"_s, regularType);
    named(Label7, u"Label7"_s);
    cboVerbType = new QComboBox(regularType);
    named(cboVerbType, u"cboVerbType"_s);
    cboVerbType->setMinimumContentsLength(12);
    cboVerbType->addItems(s.verbs);
    // Filling an empty combo box selects its first item. Clearing that makes the user choose, and
    // values() reports an empty text until then, which RunPrint refuses where a word is needed.
    cboVerbType->setCurrentIndex(-1);
    Label8 = new QLabel(u"Noun: "_s, regularType);
    named(Label8, u"Label8"_s);
    cboNoun = new QComboBox(regularType);
    named(cboNoun, u"cboNoun"_s);
    cboNoun->setMinimumContentsLength(12);
    cboNoun->addItems(s.nouns);
    cboNoun->setCurrentIndex(-1);

    auto *grid = new QGridLayout(regularType);
    grid->addWidget(frame3, 0, 0, 1, 4);
    grid->addWidget(Frame4, 1, 0, 1, 4);
    grid->addWidget(Label2, 2, 1, 1, 3);
    grid->addWidget(Label1, 3, 0, 1, 1);
    grid->addWidget(txtNum, 3, 1, 1, 3);
    grid->addWidget(Label6, 4, 0, 1, 4);
    grid->addWidget(Label7, 5, 0);
    grid->addWidget(cboVerbType, 5, 1);
    grid->addWidget(Label8, 5, 2);
    grid->addWidget(cboNoun, 5, 3);
    Label6->setWordWrap(true);
    (new QVBoxLayout(FraTableName))->addWidget(regularType);

    Label1->setVisible(s.rangeVisible);
    Label2->setVisible(s.rangeVisible);
    txtNum->setVisible(s.rangeVisible);
    // The word lists appear only once the special listing is ticked.
    setSpecialListVisible(false, false, false);

    cmdPrint = new QPushButton(u"&Print"_s, this);
    named(cmdPrint, u"cmdPrint"_s);
    cmdPrint->setDefault(true);
    cmdExit = new QPushButton(u"&Exit"_s, this);
    named(cmdExit, u"cmdExit"_s);
    cmdHelp = new QPushButton(u"&Help"_s, this);
    named(cmdHelp, u"cmdHelp"_s);
    // Uses clicked, not toggled, so that only the user's action runs the handler, not a change
    // made by code.
    connect(chkComplete, &QCheckBox::clicked, this, &FrmPrint::chkComplete_Click);
    connect(chkSpecial, &QCheckBox::clicked, this, &FrmPrint::chkSpecial_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &FrmPrint::cmdPrint_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdHelp, &QPushButton::clicked, this, &FrmPrint::cmdHelp_Click);
    // textEdited is not sent for setText, so the correction below does not call this again.
    connect(txtNum, &QLineEdit::textEdited, this, [this](const QString &text) {
        // Letters typed show as capitals.
        QString upper = text;
        // Only the letters a to z are changed: e is 101 and becomes 69, E. Accented letters stay
        // as typed.
        for (QChar &c : upper) {
            if (c >= u'a' && c <= u'z')
                c = QChar(c.unicode() - 32);
        }
        if (upper != text) {
            // setText moves the cursor to the end. The length is unchanged, so the saved position
            // is still valid and typing in the middle goes on where it was.
            const int at = txtNum->cursorPosition();
            txtNum->setText(upper);
            txtNum->setCursorPosition(at);
        }
    });

    auto *halves = new QHBoxLayout;
    halves->addWidget(Frame1, 1);
    halves->addWidget(FraTableName, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdExit);
    buttons->addWidget(cmdHelp);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(halves);
    layout->addLayout(buttons);
}

bool FrmPrint::eventFilter(QObject *watched, QEvent *event)
{
    // Selecting is put off until the event loop runs again, since the mouse press that gives the
    // focus would otherwise clear the selection. With txtNum as context, the call is dropped if
    // the box is gone by then.
    if (watched == txtNum && event->type() == QEvent::FocusIn && !txtNum->text().isEmpty())
        QTimer::singleShot(0, txtNum, [edit = txtNum] { edit->selectAll(); });
    return QDialog::eventFilter(watched, event);
}

// Shows or hides each list together with its label; the hint about nouns is separate.
void FrmPrint::setSpecialListVisible(bool verb, bool noun, bool hint)
{
    Label6->setVisible(hint);
    Label7->setVisible(verb);
    cboVerbType->setVisible(verb);
    Label8->setVisible(noun);
    cboNoun->setVisible(noun);
}

int FrmPrint::selectedIndex(const std::array<QRadioButton *, 3> &options) const
{
    // Falls back to the first option when none is checked, so the result can always index a
    // three-entry table.
    for (int i = 0; i < 3; ++i) {
        if (options[size_t(i)]->isChecked())
            return i;
    }
    return 0;
}

void FrmPrint::chkComplete_Click()
{
    // In the order of the option captions: non-verbose, verbose, brief.
    static constexpr int CompleteTypes[] = {CompleteNonVerbose, CompleteVerbose, CompleteBrief};
    const bool on = chkComplete->isChecked();
    for (int i = 0; i < 3; ++i) {
        optCOpt[size_t(i)]->setEnabled(on);
        // The two groups are never enabled together, and a regular option the table does not offer
        // stays disabled either way.
        optTOpt[size_t(i)]->setEnabled(!on && m_setup.regularEnabled[size_t(i)]);
    }
    if (on) {
        m_printType = CompleteTypes[selectedIndex(optCOpt)];
        // Hiding the number box also makes values() report it as inactive, so its text takes no
        // part in the complete listing's name.
        Label1->setVisible(false);
        Label2->setVisible(false);
        txtNum->setVisible(false);
        chkSpecial->setEnabled(false);
        cboVerbType->setEnabled(false);
        cboNoun->setEnabled(false);
        return;
    }
    // Unticking brings back the regular option that was selected before, because disabling the
    // buttons did not change their checks.
    const int regular = selectedIndex(optTOpt);
    m_printType = regular + RegularFirst;
    chkSpecial->setEnabled(m_setup.specialEnabled);
    // Where the box belongs to the third option, it returns only if that option is selected;
    // otherwise the set-up decides.
    const bool shown = m_setup.countWithThirdOption ? regular == 2 : m_setup.rangeVisible;
    Label1->setVisible(shown);
    Label2->setVisible(m_setup.rangeVisible);
    txtNum->setVisible(shown);
    // Only the enabled state is restored here. Whether the lists can be seen is left as
    // chkSpecial_Click set it.
    cboVerbType->setEnabled(m_currentSet == 1 || m_currentSet == 6 || m_currentSet == 8);
    cboNoun->setEnabled(m_currentSet == 6);
}

void FrmPrint::optCOpt_Click(int index)
{
    static constexpr int CompleteTypes[] = {CompleteNonVerbose, CompleteVerbose, CompleteBrief};
    m_printType = CompleteTypes[index];
}

void FrmPrint::optTOpt_Click(int index)
{
    // Regular print types follow each other from RegularFirst, so the option's index is the
    // offset: the third option gives RegularFirst + 2.
    m_printType = index + RegularFirst;
    if (countTable(m_currentSet)) {
        Label1->setVisible(index == 2);
        txtNum->setVisible(index == 2);
    }
}

void FrmPrint::chkSpecial_Click()
{
    const bool on = chkSpecial->isChecked();
    if (!on) {
        setSpecialListVisible(false, false, false);
        if (m_currentSet == 6) {
            // Puts back the range saved when the special listing was ticked; a table number typed
            // in the meantime is dropped.
            txtNum->setText(m_rememberedRange);
            Label1->setText(u"What Tables:"_s);
        }
        return;
    }
    switch (m_currentSet) {
    case 1:
        setSpecialListVisible(false, false, false);
        break;
    case 6:
        // The special listing works on one table, so the range is saved and only the part before
        // the first dash is kept: "3-7" becomes "3". Text without a dash stays whole.
        m_rememberedRange = txtNum->text();
        txtNum->setText(m_rememberedRange.section(u'-', 0, 0));
        Label7->setText(u"Verb"_s);
        setSpecialListVisible(true, true, true);
        Label1->setText(u"What Table:"_s);
        break;
    case 8:
        // The verb list doubles as the list of word types for this table, so only its label
        // changes.
        Label7->setText(u"Type:"_s);
        setSpecialListVisible(true, false, false);
        break;
    default:
        break;
    }
}

// Takes a snapshot of the controls. RunPrint works on this copy, so nothing it changes reaches the
// dialog unless cmdPrint_Click copies it back.
PrintDialogValues FrmPrint::values() const
{
    PrintDialogValues v;
    v.previewFlag = m_preview;
    v.choice.CurrentSet = m_currentSet;
    v.choice.CurrentESNum = m_esNum;
    v.choice.PrintType = m_printType;
    v.choice.Complete = chkComplete->isChecked();
    v.choice.Special = chkSpecial->isChecked();
    v.choice.TxtNum = txtNum->text();
    // Hidden by the dialog, not by a hidden window.
    v.txtNumActive = !txtNum->isHidden() && txtNum->isEnabled();
    // An index below 0 means no selection and is passed on as an empty text.
    v.verb = cboVerbType->currentIndex() >= 0 ? cboVerbType->currentText() : QString();
    v.noun = cboNoun->currentIndex() >= 0 ? cboNoun->currentText() : QString();
    // The box's text goes into the proposed file name only while the box is in use.
    const ListingNameParts parts{v.txtNumActive ? v.choice.TxtNum : QString(), v.verb, v.noun};
    v.listingName = ListingFileName(m_setup, v.choice.Complete, m_printType, v.choice.Special, parts);
    return v;
}

void FrmPrint::cmdPrint_Click()
{
    PrintDialogValues v = values();
    const PrintOutcome outcome = RunPrint(v, hooks);
    // RunPrint takes the values by reference and may rewrite the range text. The box is updated to
    // match, but not while it is hidden or disabled.
    if (v.choice.TxtNum != txtNum->text() && v.txtNumActive)
        txtNum->setText(v.choice.TxtNum);
    switch (outcome) {
    case PrintOutcome::Refused:
    case PrintOutcome::Cancelled:
    case PrintOutcome::Failed:
    case PrintOutcome::Nothing:
        // The user has been told or has cancelled, so the dialog stays open with its settings for
        // another try.
        return;
    case PrintOutcome::KeepOpen: {
        cmdPrint->setText(u"Printing"_s);
        QFont bold = cmdPrint->font();
        bold.setBold(true);
        cmdPrint->setFont(bold);
        return;
    }
    case PrintOutcome::Preview: {
        // The dialog is hidden, not closed, so its values live on while the preview runs. The
        // preview gets the dialog's parent as its own, since a child of the hidden dialog would
        // hang on a window out of sight.
        hide();
        frmPrintPreview preview(v.choice, parentWidget(), v.listingName);
        preview.exec();
        accept();
        return;
    }
    case PrintOutcome::Printed:
        accept();
        return;
    }
}

void FrmPrint::cmdHelp_Click()
{
    core::ShowHelp(core::HelpPrintOptions);
}

void ShowPrintDialog(int currentSet, int esNum, bool preview, QWidget *parent)
{
    // The dialog lives on the stack and exec blocks until it closes, so nothing is left to delete.
    // Its result is not needed, because the printing was done inside.
    FrmPrint dialog(currentSet, esNum, preview, parent);
    dialog.exec();
}

void PrintElseTemplate()
{
    // The first name is used for the proposed PDF file, the second to find the template. The
    // result can be ignored, as errors were already shown in a message box.
    PrintOnChosenPrinter(u"ELSE Template"_s, [](ReportTarget &target) { PrintTemplate(target, u"Else"_s); });
}

} // namespace orvix::printing
