/*
 * Shows one object row and collects the author's changes: loadEntry copies m_edit into the
 * controls, and take copies the controls back before a check looks at them. Nouns, adjectives and
 * rooms travel as positions in their lists, and the initial location as the id of an option
 * button, with -1 for none. Leaving a control runs its own check, while checkEntry has m_edit
 * judge the whole entry at once and puts the focus on the field it names. writeEntry then stores
 * m_edit as that check left it.
 */
#include "frmOrvObjects.h"

#include "MarkupPreview.h"

#include "core/CoreState.h"
#include "core/HelpContexts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace orvix::editors {

namespace {

// Replaces the list and selects by position, not by item number: with items numbered 5, 9 and 12,
// chosen = 1 shows the one numbered 9. A chosen of -1 selects nothing. The index is set last
// because adding to an empty box selects the first item, and the blocker keeps the refill from
// being signalled.
void fill(QComboBox *box, const ListItems &items, int chosen)
{
    const QSignalBlocker block(box);
    box->clear();
    for (const ListItem &item : items)
        box->addItem(item.text, item.number);
    box->setCurrentIndex(chosen);
}

} // namespace

// Creates the controls before registering them, as the checks and the event filter work through
// the member pointers. The option buttons and the attribute controls are children of their group
// boxes, so disabling Frame2 disables everything in it.
frmOrvObjects::frmOrvObjects(QWidget *parent)
    : frmEntryEditor(u"frmOrvObjects"_s, u"Objects Table Editor"_s, core::HelpObjectEditor, parent)
{
    auto *number = new QHBoxLayout;
    number->addWidget(new QLabel(u"Object #:"_s, this));
    lblObjNum = NamedControl<QLabel>(u"lblObjNum"_s, this);
    number->addWidget(lblObjNum);
    number->addStretch();
    body()->addLayout(number);

    auto *descriptionLabel = new QHBoxLayout;
    descriptionLabel->addWidget(new QLabel(u"Description"_s, this));
    descriptionLabel->addWidget(new QLabel(u"(Use CTRL/Enter for Line Feed)"_s, this));
    descriptionLabel->addStretch();
    body()->addLayout(descriptionLabel);
    txtDEscription = NamedControl<QPlainTextEdit>(u"txtDEscription"_s, this);
    txtDEscription->setMinimumSize(460, 80);
    body()->addWidget(txtDEscription, 1);

    auto *words = new QFormLayout;
    cboObjWord = NamedControl<QComboBox>(u"cboObjWord"_s, this);
    words->addRow(u"Object Noun:"_s, cboObjWord);
    cboAdjective = NamedControl<QComboBox>(u"cboAdjective"_s, this);
    lblAdjective = new QLabel(u"Object Adjective:"_s, this);
    words->addRow(lblAdjective, cboAdjective);

    fraLocation = NamedControl<QGroupBox>(u"fraLocation"_s, u"Initial Location"_s, this);
    auto *locationLayout = new QVBoxLayout(fraLocation);
    m_options = new QButtonGroup(this);
    static const char16_t *const captions[] = {u"&In Room", u"&NotCreated", u"&Worn", u"&Carried"};
    for (int i = 0; i < 4; ++i) {
        optInitiaLloc[size_t(i)] = NamedControl<QRadioButton>(u"optInitiaLloc"_s + QString::number(i),
                                                              QString::fromUtf16(captions[i]), fraLocation);
        // The group id equals the array index, which lets checkedId() serve directly as
        // m_edit.option and idClicked pass the index to optInitiaLloc_Click.
        m_options->addButton(optInitiaLloc[size_t(i)], i);
    }
    auto *inRoom = new QHBoxLayout;
    inRoom->addWidget(optInitiaLloc[0]);
    cboInRoom = NamedControl<QComboBox>(u"cboInRoom"_s, fraLocation);
    cboInRoom->setMinimumContentsLength(5);
    inRoom->addWidget(cboInRoom);
    inRoom->addStretch();
    locationLayout->addLayout(inRoom);
    // Starts at 1 because option 0 already shares a row with the room list.
    for (int i = 1; i < 4; ++i)
        locationLayout->addWidget(optInitiaLloc[size_t(i)]);

    Frame2 = NamedControl<QGroupBox>(u"Frame2"_s, u"Attributes"_s, this);
    auto *attributes = new QVBoxLayout(Frame2);
    chkContainer = NamedControl<QCheckBox>(u"chkContainer"_s, u"C&ontainer"_s, Frame2);
    chkWearRemove = NamedControl<QCheckBox>(u"chkWearRemove"_s, u"Wearable/&Removable"_s, Frame2);
    attributes->addWidget(chkContainer);
    attributes->addWidget(chkWearRemove);
    auto *weight = new QHBoxLayout;
    weight->addWidget(new QLabel(u"Weight:"_s, Frame2));
    txtWeight = NamedControl<QLineEdit>(u"txtWeight"_s, Frame2);
    txtWeight->setMaximumWidth(60);
    weight->addWidget(txtWeight);
    weight->addStretch();
    attributes->addLayout(weight);

    auto *middle = new QHBoxLayout;
    middle->addLayout(words, 1);
    middle->addWidget(fraLocation);
    middle->addWidget(Frame2);
    body()->addLayout(middle);
    addPreview(u"Converted Description"_s);

    addTextBox(txtDEscription);
    // The option buttons are left out of this list; optInitiaLloc_Click marks the entry as changed
    // for them.
    for (QWidget *w : std::initializer_list<QWidget *>{cboObjWord, cboAdjective, cboInRoom, chkContainer,
                                                        chkWearRemove, txtWeight})
        watch(w);
    addCheck(txtDEscription, [this] { return txtDEscription_Validate(); });
    addCheck(cboInRoom, [this] { return cboInRoom_Validate(); });
    addCheck(chkContainer, [this] { return chkContainer_Validate(); });
    addCheck(txtWeight, [this] { return txtWeight_Validate(); });
    for (int i = 0; i < 4; ++i) {
        // Leaving an option button is never refused: the check just passes the choice on to m_edit
        // and reports success.
        addCheck(optInitiaLloc[size_t(i)], [this] {
            optInitiaLloc_Validate();
            return true;
        });
    }
    // idClicked comes from clicks and not from setChecked, so showOption can set the buttons
    // during loading without marking the entry as changed.
    connect(m_options, &QButtonGroup::idClicked, this, &frmOrvObjects::optInitiaLloc_Click);
    txtWeight->installEventFilter(this);
    txtDEscription->setFocus();
}

void frmOrvObjects::loadEntry()
{
    m_edit.load(core::coreState().CurrentRecord);
    lblObjNum->setText(QString::number(m_edit.number));
    txtDEscription->setPlainText(StoredToBox(m_edit.description));
    fill(cboObjWord, m_edit.nouns, m_edit.noun);
    fill(cboAdjective, m_edit.adjectives, m_edit.adjective);
    fill(cboInRoom, m_edit.rooms, m_edit.room);
    showOption(m_edit.option);
    cboInRoom->setEnabled(m_edit.roomEnabled);
    chkContainer->setChecked(m_edit.container);
    chkWearRemove->setChecked(m_edit.wearable);
    txtWeight->setText(m_edit.weight);
    // Brenn adventures know neither attributes, weights nor adjectives.
    Frame2->setVisible(!m_edit.brenn);
    // Hidden controls keep the values filled in above and take() still reads them, so a Brenn
    // object's adjective, attributes and weight go back to m_edit as they were loaded.
    Frame2->setEnabled(!m_edit.brenn);
    lblAdjective->setVisible(!m_edit.brenn);
    cboAdjective->setVisible(!m_edit.brenn);
    cboAdjective->setEnabled(!m_edit.brenn);
    drawPreview(m_edit.description);
}

// Checks the button with this index and clears the others; an index outside 0 to 3, such as -1,
// clears all four.
void frmOrvObjects::showOption(int index)
{
    // No option at all is a state of its own (an object stored elsewhere).
    m_options->setExclusive(false);
    // An exclusive group does not let its checked button be unchecked, so without the switch above
    // an option left from an earlier state could not be cleared.
    for (int i = 0; i < 4; ++i)
        optInitiaLloc[size_t(i)]->setChecked(i == index);
    m_options->setExclusive(true);
}

// Must run before m_edit is asked to judge anything, or it would judge older values. The three
// combo boxes give list positions, the counterpart of what fill() selects.
void frmOrvObjects::take()
{
    // A box left as filled hands on the description as read, byte for byte.
    m_edit.description = leftAsFilled(txtDEscription) ? m_edit.loadedDescription()
                                                      : BoxToCrLf(txtDEscription->toPlainText());
    m_edit.noun = cboObjWord->currentIndex();
    m_edit.adjective = cboAdjective->currentIndex();
    m_edit.room = cboInRoom->currentIndex();
    // checkedId() is -1 when no button is checked, so the state without an option survives the way
    // through the window.
    m_edit.option = m_options->checkedId();
    m_edit.container = chkContainer->isChecked();
    m_edit.wearable = chkWearRemove->isChecked();
    m_edit.weight = txtWeight->text();
}

// The room list is usable only when m_edit says so after the choice, the same rule loadEntry
// applies.
void frmOrvObjects::optInitiaLloc_Click(int index)
{
    m_edit.chooseOption(index);
    cboInRoom->setEnabled(m_edit.roomEnabled);
    setChanged();
}

// take() comes first so that the location is worked out from the option and room now on screen.
void frmOrvObjects::optInitiaLloc_Validate()
{
    take();
    m_edit.takeLocationFromOption();
}

// The check methods of m_edit return true for a refusal, while checks registered with addCheck
// return true for a pass, hence the negation here and in the checks below.
bool frmOrvObjects::cboInRoom_Validate()
{
    take();
    return !m_edit.checkRoom();
}

bool frmOrvObjects::chkContainer_Validate()
{
    take();
    return !m_edit.checkContainer();
}

// Accepted text alone reaches the preview; a refused description leaves the previous drawing in
// place.
bool frmOrvObjects::txtDEscription_Validate()
{
    take();
    if (m_edit.checkDescription())
        return false;
    drawPreview(m_edit.description);
    return true;
}

bool frmOrvObjects::txtWeight_Validate()
{
    take();
    return !m_edit.checkWeight();
}

// Makes one call for the whole entry instead of running the single checks in turn. Every Refusal
// other than None must have a case that sets the focus; one without would still block Update, but
// without leading the author to a field.
bool frmOrvObjects::checkEntry()
{
    take();
    const ObjectEditing::Refusal refusal = m_edit.check();
    switch (refusal) {
    case ObjectEditing::Refusal::None: return true;
    case ObjectEditing::Refusal::Container: chkContainer->setFocus(); break;
    case ObjectEditing::Refusal::Room: cboInRoom->setFocus(); break;
    case ObjectEditing::Refusal::Description: txtDEscription->setFocus(); break;
    case ObjectEditing::Refusal::Weight: txtWeight->setFocus(); break;
    }
    return false;
}

// Does not call take() again, so anything m_edit settled during its check is what gets written.
void frmOrvObjects::writeEntry()
{
    m_edit.write();
}

bool frmOrvObjects::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the weight box selects its text; the focus given back after a
    // refused check leaves the text as the author left it.
    if (watched == txtWeight && event->type() == QEvent::FocusIn) {
        // The cast is valid because the event type was tested just before.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // A plain setFocus(), as used by checkEntry, carries Qt::OtherFocusReason and so selects
        // nothing. The selection waits for the next turn of the event loop, since a mouse press
        // handled after the focus change would place the cursor and undo it. With txtWeight as
        // context, the timer does nothing if the box is destroyed first.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason
            || reason == Qt::ShortcutFocusReason)
            QTimer::singleShot(0, txtWeight, [box = txtWeight] { box->selectAll(); });
    }
    return frmEntryEditor::eventFilter(watched, event);
}

bool EditObject(QWidget *parent)
{
    return RunEntryEditor<frmOrvObjects>(parent);
}

} // namespace orvix::editors
