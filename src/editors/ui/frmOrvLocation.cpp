/*
 * Ties one location row to its window: loadEntry fills m_edit from CurrentRecord and the controls
 * from m_edit, and take copies the three text boxes back into it. The text checks, the button
 * handlers and writeEntry call take first, so m_edit works on what the screen shows. A check turns
 * a refusal from m_edit into false, and an accepted description is drawn in the preview. Exits are
 * built in two combo boxes but count only once cmdAdd_Click has put them into the exits text. Code
 * that refills a control must keep an eye on the signals this sets off.
 */
#include "frmOrvLocation.h"

#include "MarkupPreview.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/HelpContexts.h"
#include "core/PromptService.h"
#include "text/TextOutput.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace orvix::editors {

namespace {

const QString kLongCaption = u"Converted Location Description"_s;
const QString kShortCaption = u"Converted Short Description"_s;

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(u"font-weight: bold"_s);
    return label;
}

} // namespace

// The controls are created and laid out first, then registered for checks, connected and put in
// tab order, because those later steps use the member pointers. cmdUpdate, cmdExit and cmdHelp at
// the end of the tab chain are not created here.
frmOrvLocation::frmOrvLocation(QWidget *parent)
    : frmEntryEditor(u"frmOrvLocation"_s, u"Location Table Editor"_s, core::HelpLocationEditor, parent)
{
    lblLocNum = NamedControl<QLabel>(u"lblLocNum"_s, this);
    body()->addWidget(lblLocNum);

    auto *top = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(caption(u"Location Description"_s, this));
    txtDEscription = NamedControl<QPlainTextEdit>(u"txtDEscription"_s, this);
    txtDEscription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtDEscription->setMinimumSize(420, 110);
    left->addWidget(txtDEscription, 1);
    left->addWidget(lineFeedHint());

    auto *exitRow = new QHBoxLayout;
    exitRow->addWidget(new QLabel(u"Exit:"_s, this));
    cboExit = NamedControl<QComboBox>(u"cboExit"_s, this);
    cboExit->setMinimumContentsLength(10);
    exitRow->addWidget(cboExit);
    exitRow->addWidget(new QLabel(u" To"_s, this));
    cboLoc = NamedControl<QComboBox>(u"cboLoc"_s, this);
    cboLoc->setEditable(true);
    // Without NoInsert, Enter on a typed target would append that text to the list, which should
    // hold just the targets loaded from m_edit.
    cboLoc->setInsertPolicy(QComboBox::NoInsert);
    cboLoc->setMinimumContentsLength(5);
    exitRow->addWidget(cboLoc);
    cmdAdd = NamedControl<QPushButton>(u"cmdAdd"_s, u"&Add to Exits"_s, this);
    // In a QDialog a push button is auto-default unless told otherwise, and Enter in another field
    // could then press it.
    cmdAdd->setAutoDefault(false);
    // A click leaves the focus in the target box, so the target is checked
    // once, by the click, and a refused one keeps the focus there.
    cmdAdd->setFocusPolicy(Qt::TabFocus);
    exitRow->addWidget(cmdAdd);
    exitRow->addStretch();
    left->addLayout(exitRow);
    Label4 = NamedControl<QLabel>(
        u"Label4"_s,
        u"Enter the Exit information in the above fields and click the Add button, it will be "_s
        u"added to the below Exits. "_s,
        this);
    Label4->setWordWrap(true);
    left->addWidget(Label4);
    left->addWidget(caption(u"Combined Exits"_s, this));
    txtExits = NamedControl<QPlainTextEdit>(u"txtExits"_s, this);
    txtExits->setToolTip(u"All Exits"_s);
    txtExits->setMaximumHeight(60);
    left->addWidget(txtExits);
    left->addWidget(caption(u"Short Description"_s, this));
    txtShortDesc = NamedControl<QPlainTextEdit>(u"txtShortDesc"_s, this);
    txtShortDesc->setMaximumHeight(60);
    left->addWidget(txtShortDesc);
    top->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    right->addWidget(caption(u"Location Picture"_s, this));
    Image1 = NamedControl<QLabel>(u"Image1"_s, this);
    Image1->setToolTip(u"Location Picture"_s);
    // showPicture scales to this label's size, so the fixed size is also the upper limit for the
    // picture drawn in it.
    Image1->setFixedSize(256, 176);
    Image1->setFrameShape(QFrame::StyledPanel);
    Image1->setAlignment(Qt::AlignCenter);
    right->addWidget(Image1);
    cmdGetPic = NamedControl<QPushButton>(u"cmdGetPic"_s, u"Browse..."_s, this);
    cmdGetPic->setAutoDefault(false);
    cmdClearPic = new QPushButton(u"Remove Picture"_s, this);
    cmdClearPic->setObjectName(u"cmdClearPic"_s);
    cmdClearPic->setAutoDefault(false);
    auto *pictureButtons = new QHBoxLayout;
    pictureButtons->addWidget(cmdGetPic);
    pictureButtons->addWidget(cmdClearPic);
    right->addLayout(pictureButtons);
    right->addStretch();
    top->addLayout(right);
    body()->addLayout(top, 1);
    addPreview(kLongCaption);

    addTextBox(txtDEscription);
    addTextBox(txtExits);
    addTextBox(txtShortDesc);
    addCheck(txtDEscription, [this] { return txtDEscription_Validate(); });
    addCheck(txtShortDesc, [this] { return txtShortDesc_Validate(); });
    addCheck(cboExit, [this] { return cboExit_Validate(); });
    addCheck(cboLoc, [this] { return cboLoc_Validate(); });
    addCheck(txtExits, [this] { return txtExits_Validate(); });
    connect(cmdAdd, &QPushButton::clicked, this, &frmOrvLocation::cmdAdd_Click);
    connect(cmdGetPic, &QPushButton::clicked, this, &frmOrvLocation::cmdGetPic_Click);
    connect(cmdClearPic, &QPushButton::clicked, this, &frmOrvLocation::cmdClearPic_Click);
    // textChanged also fires when the code itself calls setPlainText, so text set by showExits
    // passes through capitaliseExits too, while txtExits_Validate blocks the signal.
    connect(txtExits, &QPlainTextEdit::textChanged, this, &frmOrvLocation::capitaliseExits);
    cboExit->installEventFilter(this);

    // Each call places its second widget straight after its first, so the calls must run in chain
    // order; a new control has to be linked in between its two neighbours.
    setTabOrder(txtDEscription, cboExit);
    setTabOrder(cboExit, cboLoc);
    setTabOrder(cboLoc, cmdAdd);
    setTabOrder(cmdAdd, txtExits);
    setTabOrder(txtExits, txtShortDesc);
    setTabOrder(txtShortDesc, cmdGetPic);
    setTabOrder(cmdGetPic, cmdClearPic);
    setTabOrder(cmdClearPic, cmdUpdate);
    setTabOrder(cmdUpdate, cmdExit);
    setTabOrder(cmdExit, cmdHelp);
    txtDEscription->setFocus();
}

void frmOrvLocation::beforeLoad()
{
    // The preview is measured in the adventure's own font size.
    const QVariant size = core::AdventureConnection().scalar(u"SELECT fontsize FROM adventure LIMIT 1"_s);
    // An invalid or null value would turn into 0 through toInt(), so in that case the font size is
    // left as it stands.
    if (size.isValid() && !size.isNull())
        text::FNTSIZE(size.toInt());
}

// Used after loading and after an exit is added. The box is filled before the message appears, so
// the exits are already in place when the note about them is read.
void frmOrvLocation::showExits()
{
    txtExits->setPlainText(m_edit.exits);
    // An exit the box shows by its number is said, not left to be found.
    txtExits->setToolTip(m_edit.exitsNote.isEmpty() ? u"All Exits"_s : m_edit.exitsNote);
    if (!m_edit.exitsNote.isEmpty())
        core::prompts().message(m_edit.exitsNote, u"Locations"_s, core::PromptButtons::Ok, core::PromptIcon::Warning);
}

void frmOrvLocation::loadEntry()
{
    m_edit.load(core::coreState().CurrentRecord);
    lblLocNum->setText(u"Location #:"_s + QString::number(m_edit.number));
    {
        // Adding items to an empty combo box makes the first one current. The blocker keeps that
        // from being signalled, and index -1 afterwards leaves no target chosen.
        const QSignalBlocker block(cboLoc);
        cboLoc->clear();
        for (const ListItem &item : m_edit.targets)
            cboLoc->addItem(item.text, item.number);
        cboLoc->setCurrentIndex(-1);
    }
    {
        const QSignalBlocker block(cboExit);
        cboExit->clear();
        cboExit->addItems(m_edit.exitWords);
    }
    showExits();
    txtDEscription->setPlainText(StoredToBox(m_edit.description));
    // Shown as stored: only its CR LF become the box's line breaks.
    txtShortDesc->setPlainText(QString(m_edit.shortDescription).replace(u"\r\n"_s, u"\n"_s));
    showPicture();
    drawPreview(m_edit.description, kLongCaption);
}

// Brings m_edit up to date with the boxes. The exit and target combo boxes are not read here:
// their content is no part of the entry until it is added to the exits text.
void frmOrvLocation::take()
{
    // A box left as filled hands on its text as read, byte for byte.
    m_edit.description = leftAsFilled(txtDEscription) ? m_edit.loadedDescription()
                                                      : BoxToCrLf(txtDEscription->toPlainText());
    m_edit.shortDescription = leftAsFilled(txtShortDesc) ? m_edit.loadedShortDescription()
                                                         : BoxToCrLf(txtShortDesc->toPlainText());
    m_edit.exits = txtExits->toPlainText();
    // A snapshot of the changed mark, not a link to it: later setChanged() calls do not reach
    // m_edit until the next take().
    m_edit.changed = blnChanged();
}

void frmOrvLocation::showPicture()
{
    // Depends on the path alone, so a picture that is named but cannot be shown can still be
    // removed.
    cmdClearPic->setEnabled(!m_edit.picturePath.isEmpty());
    QPixmap picture;
    QString why;
    // Kept in the database, the stored picture shows until another is chosen.
    const QByteArray bytes = m_edit.shownPicture(&why);
    // A reason already given by shownPicture is kept; this one is added only when bytes arrived
    // but could not be decoded. Either way picture stays null and the branch below explains it.
    if (!bytes.isEmpty() && !picture.loadFromData(bytes) && why.isEmpty())
        why = m_edit.picturePath + u" cannot be read as a picture."_s;
    if (picture.isNull()) {
        Image1->setPixmap(QPixmap());
        // A picture named by the row that cannot be shown is kept, and the box says why.
        Image1->setWordWrap(true);
        // No path leaves the box blank, a path without a reason shows the path and "(not found)",
        // and a reason is shown in brackets.
        Image1->setText(m_edit.picturePath.isEmpty() ? QString()
                        : why.isEmpty()              ? m_edit.picturePath + u"\n(not found)"_s
                                                     : u"("_s + why + u")"_s);
        return;
    }
    Image1->setText(QString());
    // The shape is kept, so one side may stay short of the box: a 320 x 200 picture is scaled by
    // 0.8 to 256 x 160 in the 256 x 176 label.
    Image1->setPixmap(picture.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Rewrites the typed exits through TypedExits and puts the cursor back, since setPlainText moves
// it to the start. setPlainText also clears the box's undo history, one more reason to return
// early when nothing differs.
void frmOrvLocation::capitaliseExits()
{
    const QString typed = txtExits->toPlainText();
    const QString upper = LocationEditing::TypedExits(typed);
    // This also ends the recursion: setPlainText below fires textChanged and calls this slot
    // again. TypedExits must therefore return its own output unchanged.
    if (upper == typed)
        return;
    const int position = txtExits->textCursor().position();
    txtExits->setPlainText(upper);
    QTextCursor cursor = txtExits->textCursor();
    // The new text may be shorter than the typed one: with the cursor at 10 and 8 characters left,
    // it goes to 8, as a position past the end is not valid.
    cursor.setPosition(std::min(position, int(upper.size())));
    txtExits->setTextCursor(cursor);
}

// The preview is redrawn only for accepted text, so after a refusal it still shows what it showed
// before.
bool frmOrvLocation::txtDEscription_Validate()
{
    take();
    if (m_edit.checkDescription())
        return false;
    drawPreview(m_edit.description, kLongCaption);
    return true;
}

// Shares the one preview with the long description; the caption tells which of the two was checked
// last.
bool frmOrvLocation::txtShortDesc_Validate()
{
    take();
    if (m_edit.checkShortDescription())
        return false;
    drawPreview(m_edit.shortDescription, kShortCaption);
    return true;
}

// Never refuses; its work is to empty the target when no exit word is chosen.
bool frmOrvLocation::cboExit_Validate()
{
    if (!cboExit->currentText().isEmpty())
        return true;
    // No word: no target either, and the exits text is where the author goes next.
    cboLoc->setCurrentIndex(-1);
    cboLoc->clearEditText();
    // The focus is moved on only if it has already reached the target box, so an author who went
    // to some other control stays there.
    if (isVisible() && cboLoc->hasFocus())
        txtExits->setFocus();
    return true;
}

// Needs no take(), as the text is passed directly. It is trimmed just as in cmdAdd_Click, so " 12
// " is judged as "12" in both places.
bool frmOrvLocation::cboLoc_Validate()
{
    return !m_edit.checkTarget(cboLoc->currentText().trimmed());
}

// The text goes back into the box after a refusal too, so box and m_edit.exits agree either way.
// The result is stored first and returned only after the box is refilled.
bool frmOrvLocation::txtExits_Validate()
{
    take();
    const bool refused = m_edit.checkExits();
    {
        // The compressed text goes back into the box; that is no edit of the author's.
        const bool wasChanged = blnChanged();
        const QSignalBlocker block(txtExits);
        txtExits->setPlainText(m_edit.exits);
        setChanged(wasChanged);
    }
    return !refused;
}

void frmOrvLocation::cmdAdd_Click()
{
    // Exits typed by hand must be in m_edit before the new one is added, or showExits would
    // overwrite them with the older text.
    take();
    const QString word = cboExit->currentText();
    if (word.isEmpty())
        return;
    if (!m_edit.addToExits(word, cboLoc->currentText().trimmed())) {
        cboLoc->setFocus();
        return;
    }
    showExits();
    setChanged();
    // Moving the focus here makes eventFilter select the first word, ready for the next exit.
    cboExit->setFocus();
}

void frmOrvLocation::comboEntered(QComboBox *combo)
{
    if (combo != cboLoc) {
        frmEntryEditor::comboEntered(combo);
        return;
    }
    // The target box ends the exit being built: Enter there adds it.
    if (runCheck(cboLoc))
        cmdAdd_Click();
}

void frmOrvLocation::cmdGetPic_Click()
{
    take();
    const QString before = m_edit.picturePath;
    m_edit.choosePicture();
    // The path alone does not decide: m_edit.changed is tested as well. It holds the mark copied
    // by take(), so on an entry already edited the lines below run even if the path stayed the
    // same, and merely redraw.
    if (m_edit.picturePath == before && !m_edit.changed)
        return;
    setChanged();
    showPicture();
}

void frmOrvLocation::cmdClearPic_Click()
{
    take();
    if (m_edit.picturePath.isEmpty())
        return;
    m_edit.clearPicture();
    setChanged();
    showPicture();
}

// Stops at the first refusal and puts the focus on the box concerned. A refused number moves no
// focus, because it is shown in a label and cannot be typed.
bool frmOrvLocation::checkEntry()
{
    take();
    if (m_edit.checkNumber())
        return false;
    if (!txtDEscription_Validate()) {
        txtDEscription->setFocus();
        return false;
    }
    if (!txtShortDesc_Validate()) {
        txtShortDesc->setFocus();
        return false;
    }
    if (!txtExits_Validate()) {
        txtExits->setFocus();
        return false;
    }
    return true;
}

void frmOrvLocation::writeEntry()
{
    take();
    m_edit.write();
}

bool frmOrvLocation::eventFilter(QObject *watched, QEvent *event)
{
    // Each return to the exit box starts again at the first word, even if another was chosen
    // before. An empty list has no index 0 to select.
    if (watched == cboExit && event->type() == QEvent::FocusIn && cboExit->count() > 0)
        cboExit->setCurrentIndex(0);
    return frmEntryEditor::eventFilter(watched, event);
}

bool EditLocation(QWidget *parent)
{
    return RunEntryEditor<frmOrvLocation>(parent);
}

} // namespace orvix::editors
