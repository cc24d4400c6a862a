/*
 * Asks for a table and a key, finds the rows and opens the change window on them. A box is checked
 * when the focus leaves it for another control of the window, and the boxes in use are checked
 * again, in order, when Process is clicked. Choosing the process table swaps the key box for a
 * process number and two words; going back to the table box undoes the swap. Once a search has
 * run, this window closes whether or not rows were found.
 */
#include "frmKeySelect.h"

#include "frmKeyChange.h"

#include "core/Database.h"
#include "core/PromptService.h"
#include "core/Routines.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace orvix::repair {

namespace {

const QString kProcessExplanation =
    u"The Table Key for Processes is CaNum, which is not shown on Process Table Views. However, CaNum is the number "
    u"which determines in what order the W1, W2 entries are shown. Process duplicate key entries are looked up using "
    u"the Process Table number (EsType), W1 and W2. You may then look at the bad key number shown on the Duplicate "
    u"Key listing and determine whether the entry is in the wrong place or not. YOU WILL HAVE TO CHANGE ONE OF THE "
    u"BAD KEYS OR IT WILL KEEP COMING UP AS AN ERROR!!"_s;

// Returns the widget with its own type, so that creating, naming and storing it fit in one
// statement.
template <typename W>
W *named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

} // namespace

frmKeySelect::frmKeySelect(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"frmKeySelect"_s);
    setWindowTitle(u"Correct Table Key: Select"_s);
    Label1 = named(new QLabel(u"Select Table:"_s, this), u"Label1"_s);
    cboTable = named(new QComboBox(this), u"cboTable"_s);
    Label2 = named(new QLabel(u"Table Key:"_s, this), u"Label2"_s);
    txtKey = named(new QLineEdit(this), u"txtKey"_s);
    Label3 = named(new QLabel(u"Process Entries:"_s, this), u"Label3"_s);
    Label4 = named(new QLabel(u"EsType       W1                        W2"_s, this), u"Label4"_s);
    txtProcess = named(new QLineEdit(this), u"txtProcess"_s);
    txtWord1 = named(new QLineEdit(this), u"txtWord1"_s);
    txtWord2 = named(new QLineEdit(this), u"txtWord2"_s);
    Label5 = named(new QLabel(kProcessExplanation, this), u"Label5"_s);
    ProcessButton = named(new QPushButton(u"&Process"_s, this), u"ProcessButton"_s);
    ExitButton = named(new QPushButton(u"E&xit"_s, this), u"ExitButton"_s);
    Label5->setWordWrap(true);
    // Keeps Enter in a text box from starting the search.
    ProcessButton->setAutoDefault(false);
    ExitButton->setAutoDefault(false);

    auto *grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(cboTable, 0, 1, 1, 3);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(txtKey, 1, 1);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(Label4, 2, 1, 1, 3);
    grid->addWidget(txtProcess, 3, 1);
    grid->addWidget(txtWord1, 3, 2);
    grid->addWidget(txtWord2, 3, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ProcessButton);
    buttons->addWidget(ExitButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(Label5);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(520, 300);

    setTabOrder(cboTable, txtKey);
    setTabOrder(txtKey, txtProcess);
    setTabOrder(txtProcess, txtWord1);
    setTabOrder(txtWord1, txtWord2);
    setTabOrder(txtWord2, ProcessButton);
    setTabOrder(ProcessButton, ExitButton);
    // The casts give the braced list a single element type; with mixed pointer types the loop
    // would not compile.
    for (QWidget *box : {static_cast<QWidget *>(cboTable), static_cast<QWidget *>(txtKey),
                         static_cast<QWidget *>(txtProcess), static_cast<QWidget *>(txtWord1),
                         static_cast<QWidget *>(txtWord2)})
        box->installEventFilter(this);
    connect(ProcessButton, &QPushButton::clicked, this, &frmKeySelect::ProcessButton_Click);
    connect(ExitButton, &QPushButton::clicked, this, &frmKeySelect::ExitButton_Click);

    cboTable->addItems(KeyChangeTableNames());
    // A combo box selects its first item when it is filled. Resetting the index makes the author
    // choose a table.
    cboTable->setCurrentIndex(-1);
    cboTable_GotFocus();
    Label2->hide();
    cboTable->setFocus();
}

KeySelection frmKeySelect::selection() const
{
    // The values must follow the field order of KeySelection: all are strings, so a swap would
    // still compile. Hidden boxes are read too, and no chosen table gives an empty name.
    return {cboTable->currentIndex() < 0 ? QString() : cboTable->currentText(), txtKey->text(), txtProcess->text(),
            txtWord1->text(), txtWord2->text()};
}

bool frmKeySelect::processTableChosen() const
{
    return selection().table.compare(u"processtables"_s, Qt::CaseInsensitive) == 0;
}

// Turns a check's message into a yes or no: an empty message passes. Otherwise the message is
// shown first and the focus then goes to the box at fault.
bool frmKeySelect::refuse(const QString &message, QWidget *box)
{
    if (message.isEmpty())
        return true;
    core::ShowError(message);
    box->setFocus();
    return false;
}

void frmKeySelect::cboTable_GotFocus()
{
    for (QWidget *w : {static_cast<QWidget *>(Label2), static_cast<QWidget *>(Label3), static_cast<QWidget *>(Label4),
                       static_cast<QWidget *>(Label5), static_cast<QWidget *>(txtProcess),
                       static_cast<QWidget *>(txtWord1), static_cast<QWidget *>(txtWord2)})
        w->hide();
    // The key box stays visible without its label until a table is chosen, so the tab order has a
    // next stop after the table box.
    txtKey->show();
}

bool frmKeySelect::cboTable_Validate()
{
    const KeySelection s = selection();
    if (s.table.isEmpty())
        return refuse(u"Must make a Table Selection"_s, cboTable);
    if (processTableChosen()) {
        // If the focus had already moved on to the key box, hiding it sends another focus-out.
        // During a delayed check m_checking is still set, so that event does not start a check of
        // the empty key.
        txtKey->hide();
        for (QWidget *w : {static_cast<QWidget *>(Label3), static_cast<QWidget *>(Label4),
                           static_cast<QWidget *>(Label5), static_cast<QWidget *>(txtProcess),
                           static_cast<QWidget *>(txtWord1), static_cast<QWidget *>(txtWord2)})
            w->show();
        // The next box in the tab order has just been hidden, so the focus is sent to the first of
        // the process boxes.
        txtProcess->setFocus();
    } else if (FindKeyTable(s.table)) {
        Label2->show();
        txtKey->show();
    }
    return true;
}

bool frmKeySelect::txtKey_Validate()
{
    return refuse(CheckKeyText(txtKey->text()), txtKey);
}

bool frmKeySelect::txtProcess_Validate()
{
    return refuse(CheckProcessText(txtProcess->text()), txtProcess);
}

bool frmKeySelect::txtWord1_Validate()
{
    // The folded word is put back in the box, so the search later uses exactly the text that was
    // checked.
    txtWord1->setText(core::FoldLetters(txtWord1->text()));
    return refuse(CheckWordText(txtWord1->text(), 1), txtWord1);
}

bool frmKeySelect::txtWord2_Validate()
{
    txtWord2->setText(core::FoldLetters(txtWord2->text()));
    return refuse(CheckWordText(txtWord2->text(), 2), txtWord2);
}

void frmKeySelect::ProcessButton_Click()
{
    // Runs again even if the box was checked on leaving it, because a check made on a focus change
    // does not stop the author from clicking Process.
    if (!cboTable_Validate())
        return;
    if (processTableChosen()) {
        // Stops at the first refusal, so the author sees one message and lands in the box it
        // concerns.
        if (!txtProcess_Validate() || !txtWord1_Validate() || !txtWord2_Validate())
            return;
    } else if (!txtKey_Validate()) {
        return;
    }
    const KeySelection s = selection();
    const QString refusal = CheckSelection(s);
    if (!refusal.isEmpty()) {
        refuse(refusal, cboTable);
        return;
    }
    const core::RecordsetPtr rows = FindKeyRows(s);
    // The selection has passed its checks by now, so a null result means that no row has this key.
    if (!rows) {
        core::ShowError(u"There are no records with "_s + SelectionText(s));
        done(QDialog::Rejected);
        return;
    }
    {
        // The inner block destroys the change window before the found rows are closed below.
        frmKeyChange change(*rows, s.table, this);
        change.exec();
    }
    // The change window closes the database when it ends, so the recordset may no longer be open.
    // Any pending edit is dropped before closing.
    if (rows->isOpen()) {
        rows->cancelUpdate();
        rows->close();
    }
    done(QDialog::Accepted);
}

void frmKeySelect::ExitButton_Click()
{
    done(QDialog::Rejected);
}

// The old windows checked a box when the focus left it for another control
// of the window; leaving for Exit, or for another window, checks nothing.
bool frmKeySelect::eventFilter(QObject *watched, QEvent *event)
{
    // Also happens when a refusal sends the focus back to the table box, so the process boxes are
    // hidden again until a table passes.
    if (event->type() == QEvent::FocusIn && watched == cboTable)
        cboTable_GotFocus();
    // While one check is waiting or running, further focus-outs are ignored. Otherwise the message
    // and the setFocus of a refusal would set off checks of other boxes.
    if (event->type() != QEvent::FocusOut || m_checking)
        return QDialog::eventFilter(watched, event);
    const auto reason = static_cast<QFocusEvent *>(event)->reason();
    // Qt has already recorded the new focus widget when the focus-out arrives. It can be null, and
    // the box is then still checked.
    QWidget *next = QApplication::focusWidget();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || next == ExitButton
        || (next && !isAncestorOf(next)))
        return QDialog::eventFilter(watched, event);
    m_checking = true;
    // Checked once the focus has moved, so that a refusal can take it back.
    QTimer::singleShot(0, this, [this, watched] {
        if (watched == cboTable)
            cboTable_Validate();
        else if (watched == txtKey)
            txtKey_Validate();
        else if (watched == txtProcess)
            txtProcess_Validate();
        else if (watched == txtWord1)
            txtWord1_Validate();
        else if (watched == txtWord2)
            txtWord2_Validate();
        // Cleared only after the check has returned, including the time its message was on screen.
        m_checking = false;
    });
    return QDialog::eventFilter(watched, event);
}

} // namespace orvix::repair
