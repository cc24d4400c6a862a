/*
 * Runs the form for one process-table entry, from reading its row to handing over the checked
 * fields. loadEntry fills the word and condact lists, then offers the words for a new entry or
 * locks them for a stored one. Choosing a condact sets m_condAct, which decides which parameter
 * lists are open, and cmdAdd_Click joins the pieces into a line of txtAllCAs. checkEntry repeats
 * the single checks and turns that text into m_update. It must come before writeEntry and stored,
 * which rely on m_update and m_leftAlone.
 */
#include "frmOrvCondAct.h"

#include "adventure/CondActText.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Palette.h"

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

using namespace Qt::Literals::StringLiterals;

namespace orvix::editors {

namespace {

constexpr int kHelpContext = 4843;
// Each swatch number indexes Label7, so this must not exceed that array's size of 8.
constexpr int kSwatches = 8;

QComboBox *newList(QWidget *parent, const QString &name)
{
    auto *box = NamedControl<QComboBox>(name, parent);
    // Typed text is taken as well as a choice; typing never adds an entry.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(20);
    // The width follows from ten characters and not from the longest entry, so refilling a
    // parameter list does not push the grid about.
    box->setMinimumContentsLength(10);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

QLabel *newLabel(QWidget *parent, const QString &name, const QString &caption)
{
    auto *label = NamedControl<QLabel>(name, caption, parent);
    return label;
}

// A stored colour (red in the low byte) as a style sheet colour.
QString colourStyle(unsigned int rgb)
{
    // name() gives the "#rrggbb" form: a stored 0x0000FF has its red in the low byte and becomes
    // "#ff0000".
    return QColor(core::RedOf(rgb), core::GreenOf(rgb), core::BlueOf(rgb)).name();
}

} // namespace

frmOrvCondAct::frmOrvCondAct(ProcessEntryContext &context, QWidget *parent)
    : frmEntryEditor(u"frmOrvCondAct"_s, u"Process Table Editor"_s, kHelpContext, parent), m_context(context)
{
    // The lists come first because the tab order, the checks and the event filter below need the
    // controls built there.
    buildLists();
    buildSwatches();
    Label6 = newLabel(this, u"Label6"_s, u"Combined Condition/Actions"_s);
    txtAllCAs = NamedControl<QPlainTextEdit>(u"txtAllCAs"_s, this);
    txtAllCAs->setToolTip(u"ALL Conditions/Actions"_s);
    txtAllCAs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtAllCAs->setMinimumHeight(txtAllCAs->fontMetrics().lineSpacing() * 6);
    Label6->setBuddy(txtAllCAs);
    body()->addWidget(Label6);
    body()->addWidget(txtAllCAs, 1);
    Label2 = newLabel(this, u"Label2"_s,
                      u"Type your Conditions/Actions directly into the above fields and then click the Add to "
                      "Conditions/Actions button. They will be checked for validity."_s);
    Label2->setWordWrap(true);
    body()->addWidget(Label2);

    // Tab follows the way an entry is put together: table, words, condact, parameters, Add, and
    // last the combined text.
    setTabOrder(txtType, cboWord1);
    setTabOrder(cboWord1, cboWord2);
    setTabOrder(cboWord2, cboCA);
    setTabOrder(cboCA, cboParam1);
    setTabOrder(cboParam1, cboParam2);
    setTabOrder(cboParam2, cmdAdd);
    setTabOrder(cmdAdd, txtAllCAs);

    watch(cboWord1);
    watch(cboWord2);
    watch(txtType);
    addTextBox(txtAllCAs);
    addCheck(txtType, [this] { return txtType_Validate(); });
    addCheck(cboCA, [this] { return cboCA_Validate(); });
    addCheck(cboParam1, [this] { return cboParam1_Validate(); });
    addCheck(cboParam2, [this] { return cboParam2_Validate(); });
    addCheck(txtAllCAs, [this] { return txtAllCAs_Validate(); });
    // The form has to see the focus arriving at cboCA, which eventFilter answers by resetting the
    // parameter labels.
    cboCA->installEventFilter(this);
    connect(cmdAdd, &QPushButton::clicked, this, &frmOrvCondAct::cmdAdd_Click);
    resize(860, 420);
}

void frmOrvCondAct::buildLists()
{
    auto *grid = new QGridLayout;
    Label3 = newLabel(this, u"Label3"_s, u"Process Table #:"_s);
    txtType = NamedControl<QLineEdit>(u"txtType"_s, this);
    // Digits only; the editing keys stay usable.
    txtType->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,5}"_s), txtType));
    txtType->setMaximumWidth(txtType->fontMetrics().horizontalAdvance(u"000000"_s) + 16);
    Label4 = newLabel(this, u"Label4"_s, u"Verb:"_s);
    cboWord1 = newList(this, u"cboWord1"_s);
    Label5 = newLabel(this, u"Label5"_s, u"Noun:"_s);
    cboWord2 = newList(this, u"cboWord2"_s);
    lblRecKey = newLabel(this, u"lblRecKey"_s, u"Record Key: "_s);
    for (QLabel *l : {Label3, Label4, Label5})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label3->setBuddy(txtType);
    Label4->setBuddy(cboWord1);
    Label5->setBuddy(cboWord2);
    grid->addWidget(Label3, 0, 0);
    grid->addWidget(txtType, 0, 1);
    grid->addWidget(Label4, 0, 2);
    grid->addWidget(cboWord1, 0, 3);
    grid->addWidget(Label5, 0, 4);
    grid->addWidget(cboWord2, 0, 5);
    grid->addWidget(lblRecKey, 0, 6);

    Label1 = newLabel(this, u"Label1"_s, u"Cond/Act"_s);
    cboCA = newList(this, u"cboCA"_s);
    lblParam1 = newLabel(this, u"lblParam1"_s, u"Param1"_s);
    cboParam1 = newList(this, u"cboParam1"_s);
    lblParam2 = newLabel(this, u"lblParam2"_s, u"Param2"_s);
    cboParam2 = newList(this, u"cboParam2"_s);
    cmdAdd = NamedControl<QPushButton>(u"cmdAdd"_s, u"&Add to Conditions/Actions"_s, this);
    cmdAdd->setAutoDefault(false);
    // As the frame's buttons: a click leaves the focus (and its check) alone.
    cmdAdd->setFocusPolicy(Qt::TabFocus);
    for (QLabel *l : {Label1, lblParam1, lblParam2})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setBuddy(cboCA);
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(cboCA, 1, 1);
    grid->addWidget(lblParam1, 1, 2);
    grid->addWidget(cboParam1, 1, 3);
    grid->addWidget(lblParam2, 1, 4);
    grid->addWidget(cboParam2, 1, 5);
    grid->addWidget(cmdAdd, 1, 6);
    // Spare width goes to the columns of the second word list and the two parameter lists; the
    // other columns keep their size.
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 1);
    body()->addLayout(grid);

}

void frmOrvCondAct::buildSwatches()
{
    // The colours PAPER and INK take, by number; the number is written in
    // white on the three dark colours and in black on the others.
    auto *swatches = new QHBoxLayout;
    swatches->addStretch();
    for (int i = 0; i < kSwatches; ++i) {
        auto *swatch = newLabel(this, u"Label7_"_s + QString::number(i), QString::number(i));
        swatch->setAlignment(Qt::AlignCenter);
        swatch->setMinimumSize(28, 22);
        swatch->setStyleSheet(u"QLabel { background-color: "_s + colourStyle(core::SpectrumColor(i)) + u"; color: "_s
                              + colourStyle(core::SpectrumColor(i <= 2 ? 7 : 0)) + u"; }"_s);
        // Hidden swatches keep their room, so the text box does not jump.
        QSizePolicy policy = swatch->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        swatch->setSizePolicy(policy);
        swatch->setVisible(false);
        Label7[size_t(i)] = swatch;
        swatches->addWidget(swatch);
    }
    swatches->addStretch();
    body()->addLayout(swatches);

}

// Rows keep the order of words, so an index found in the word list is also the row in the box. The
// vocabulary index travels along as item data, for chosenWord to read.
void frmOrvCondAct::fillWordList(QComboBox *box, const std::vector<WordItem> &words)
{
    box->clear();
    for (const WordItem &w : words)
        box->addItem(w.word, w.vocIndex);
}

void frmOrvCondAct::selectWord(QComboBox *box, const std::vector<WordItem> &words, const QString &word)
{
    // A word that is not in the list leaves the box without a row and without text, so no other
    // word seems to be chosen.
    const int index = WordItemIndex(words, word);
    box->setCurrentIndex(index);
    if (index < 0)
        box->setEditText(QString());
}

std::optional<int> frmOrvCondAct::chosenWord(QComboBox *box) const
{
    const QString text = box->currentText();
    // In an editable box the current row can lag behind the typed text, so the row counts only if
    // its text is what the box shows. Otherwise the text is looked up in the verbs or the nouns,
    // whichever this box was filled from.
    int index = box->currentIndex();
    if (index < 0 || box->itemText(index) != text)
        index = TypedWordIndex(box == cboWord1 ? m_words.verbs : m_words.nouns, text);
    if (index < 0 || text.isEmpty())
        return std::nullopt;
    return box->itemData(index).toInt();
}

void frmOrvCondAct::loadEntry()
{
    const core::CoreState &cs = core::coreState();
    row().open(u"ProcessTables"_s, u"canum"_s, cs.CurrentRecord);
    // An entry is new when it has no row: a stale next number never makes
    // an existing entry take new words.
    m_new = row().isNew();

    // The lists must be filled before selectWord runs, since it picks rows by their position in
    // them.
    m_words = ProcessEntryWordLists();
    fillWordList(cboWord1, m_words.verbs);
    fillWordList(cboWord2, m_words.nouns);
    cboCA->clear();
    cboCA->addItems(CondActNameList());
    cboCA->setCurrentIndex(0);

    lblRecKey->setText(u"Record Key: "_s + QString::number(cs.CurrentRecord));
    // For a stored entry this is provisional: the table number in its own row replaces it below.
    txtType->setText(QString::number(cs.CurrentESNum));
    m_esType = cs.CurrentESNum;

    if (m_new) {
        if (m_context.blnAddBefore) {
            // The new entry takes the verb and noun of the entry it precedes.
            const core::QueryResult next = core::AdventureConnection().query(
                u"SELECT w1, w2 FROM ProcessTables WHERE canum=? LIMIT 1"_s, {m_context.intSaveCaNum});
            // When the entry to precede is not found, both words are taken as empty.
            const QString w1 = next.rows.empty() ? QString() : next.rows.front().at(0).toString();
            const QString w2 = next.rows.empty() ? QString() : next.rows.front().at(1).toString();
            selectWord(cboWord1, m_words.verbs, w1);
            selectWord(cboWord2, m_words.nouns, w2);
            // The words are fixed by the place chosen for the entry, so they cannot be edited.
            cboWord1->setEnabled(false);
            cboWord2->setEnabled(false);
        } else {
            // An empty word list has no row 0, so the box is then left without a choice.
            cboWord1->setCurrentIndex(cboWord1->count() > 0 ? 0 : -1);
            cboWord2->setCurrentIndex(cboWord2->count() > 0 ? 0 : -1);
        }
        // Entries of the engine's tables 0, 1 and 2 stay in their table.
        txtType->setEnabled(cs.CurrentESNum >= 3);
    } else {
        m_esType = row().value(u"estype"_s).toInt();
        txtType->setText(QString::number(m_esType));
        selectWord(cboWord1, m_words.verbs, row().text(u"w1"_s));
        selectWord(cboWord2, m_words.nouns, row().text(u"w2"_s));
        txtAllCAs->setPlainText(row().text(u"condacts"_s));
        cboWord1->setEnabled(false);
        cboWord2->setEnabled(false);
        txtType->setEnabled(false);
    }
    // No condact has been checked yet; cboCA_Validate shows the swatches again for PAPER and INK.
    for (QLabel *swatch : Label7)
        swatch->setVisible(false);
}

void frmOrvCondAct::SetupComboBox(QComboBox *CboBox, int iType, int Max, int intActNum, QLabel *LblBox)
{
    // The namespace is needed: inside the class the plain name would find this method and not the
    // free function that makes the list.
    const ParameterList list = editors::SetupComboBox(iType, Max, intActNum);
    CboBox->clear();
    CboBox->addItems(list.entries);
    // Adding entries to an empty box selects the first one. It is deselected so that a parameter
    // counts only when the author gives it.
    CboBox->setCurrentIndex(-1);
    CboBox->setEditText(QString());
    // Without a caption the label stays as it was, which is why cboCA_Validate clears both labels
    // before calling this.
    if (list.caption && LblBox)
        LblBox->setText(*list.caption);
}

void frmOrvCondAct::resetParameterLabels()
{
    lblParam1->setText(u"Param1"_s);
    lblParam2->setText(u"Param2"_s);
}

void frmOrvCondAct::cboCA_GotFocus()
{
    resetParameterLabels();
}

bool frmOrvCondAct::checkLine(const QString &line)
{
    // Named as Update names it: at the place Add would put it.
    QString message;
    // A pasted control character is named at the box that holds it.
    for (QComboBox *box : {cboCA, cboParam1, cboParam2}) {
        if (RefuseTypedCharacters(box->currentText(), true, false, boxName(box)))
            return false;
    }
    // A true result means refused, with the reason in message. The line is judged together with
    // the text already collected, not by itself.
    if (adventure::ValidateNextCondAct(txtAllCAs->toPlainText(), line.trimmed(), message)) {
        errorBox(message);
        return false;
    }
    return true;
}

QString frmOrvCondAct::boxName(const QComboBox *box) const
{
    const QLabel *label = box == cboCA ? Label1 : box == cboParam1 ? lblParam1 : lblParam2;
    // A parameter's label may be empty while the condact takes no parameter.
    const QString caption = label->text();
    // For a condact with one parameter the second label is cleared, so a refusal about that box
    // calls it "Param2".
    return caption.isEmpty() ? box == cboParam1 ? u"Param1"_s : box == cboParam2 ? u"Param2"_s : u"Cond/Act"_s
                             : caption;
}

bool frmOrvCondAct::cboCA_Validate()
{
    // The text is looked at before trimming, because trimmed() would silently drop a tab or line
    // break at either end.
    if (RefuseTypedCharacters(cboCA->currentText(), true, false, boxName(cboCA)))
        return false;
    const QString text = cboCA->currentText().trimmed();
    auto emptyList = [](QComboBox *box) {
        box->clear();
        box->setEditText(QString());
        box->setEnabled(false);
    };
    bool pass = true;
    // An empty name passes: no condact is being put together, so there is nothing to check and the
    // parameter boxes are closed.
    if (text.isEmpty()) {
        m_condAct.reset();
        cboParam1->setEnabled(false);
        cboParam2->setEnabled(false);
    } else {
        m_condAct = AvailableCondAct(text);
        // An unknown name leaves m_condAct empty, so the parameter checks have nothing to judge
        // until a valid name is given.
        if (!m_condAct) {
            errorBox(u"Invalid Condition/Action"_s);
            return false;
        }
        lblParam1->clear();
        lblParam2->clear();
        // The form has two parameter boxes, so a condact with more parameters is handled like one
        // with two.
        switch (std::min(m_condAct->parameterCount, 2)) {
        case 0: {
            // Tabbing on from the name lands in a list that has no use now:
            // Add is next. A place the author clicked keeps the focus.
            QWidget *focused = QApplication::focusWidget();
            // Read before emptyList runs, because disabling the box that has the focus moves the
            // focus elsewhere. An editable box may hold the focus in its inner line edit, hence
            // the ancestor tests.
            const bool inLists = cboParam1->isAncestorOf(focused) || cboParam2->isAncestorOf(focused)
                                 || focused == cboParam1 || focused == cboParam2;
            // Without parameters the name is already the whole line, so it is checked here;
            // otherwise the check waits for the parameter boxes.
            pass = checkLine(text);
            emptyList(cboParam1);
            emptyList(cboParam2);
            if (pass && inLists)
                cmdAdd->setFocus(Qt::TabFocusReason);
            break;
        }
        case 1:
            cboParam1->setEnabled(true);
            // Refilling empties the box, so a parameter given for an earlier condact is not
            // carried over to this one.
            SetupComboBox(cboParam1, m_condAct->kind[0], m_condAct->limit[0], m_condAct->number, lblParam1);
            emptyList(cboParam2);
            break;
        default:
            cboParam1->setEnabled(true);
            SetupComboBox(cboParam1, m_condAct->kind[0], m_condAct->limit[0], m_condAct->number, lblParam1);
            cboParam2->setEnabled(true);
            SetupComboBox(cboParam2, m_condAct->kind[1], m_condAct->limit[1], m_condAct->number, lblParam2);
            break;
        }
    }
    // The comparison wants exact capitals. Any other name, or an empty one, hides the swatches
    // again.
    const bool colours = text == u"PAPER"_s || text == u"INK"_s;
    for (QLabel *swatch : Label7)
        swatch->setVisible(colours);
    return pass;
}

bool frmOrvCondAct::cboParam1_Validate()
{
    if (!m_condAct)
        return true;
    // With a single parameter the line is complete here, for example "INK 3", and can be checked
    // at once.
    if (m_condAct->parameterCount == 1) {
        cboParam2->setEnabled(false);
        return checkLine(cboCA->currentText().trimmed() + u' ' + cboParam1->currentText().trimmed());
    }
    return true; // the pair is checked when the second is chosen
}

bool frmOrvCondAct::cboParam2_Validate()
{
    if (!m_condAct)
        return true;
    // Both parameters go into one line, so a refusal here can also be about the first, which
    // cboParam1_Validate lets pass unchecked for a pair.
    return checkLine(cboCA->currentText().trimmed() + u' ' + cboParam1->currentText().trimmed() + u' '
                     + cboParam2->currentText().trimmed());
}

bool frmOrvCondAct::txtAllCAs_Validate()
{
    // A text left as read is not checked again (nor written).
    if (!m_new && leftAsFilled(txtAllCAs))
        return true;
    // A pasted control character is named at its box, never taken for a blank.
    if (RefuseTypedCharacters(txtAllCAs->toPlainText(), false, false, Label6->text()))
        return false;
    QString message;
    adventure::CondActPlace place;
    // A true result means refused; place holds where in the text, for the wording of the error.
    if (adventure::ValidateCondAct(txtAllCAs->toPlainText(), message, &place)) {
        errorBox(adventure::PlacedRefusal(place, message));
        return false;
    }
    return true;
}

bool frmOrvCondAct::txtType_Validate()
{
    const std::optional<int> number = ProcessTableNumber(txtType->text());
    // The test for a value comes first because two empty optionals compare equal: without it, text
    // that gives no number would pass as already confirmed.
    if (number && m_confirmedTable == number)
        return true;
    if (!ProcessTableNumberAccepted(txtType->text(), core::coreState().CurrentESNum))
        return false;
    // Remembered only after acceptance, and only the latest number, so a change to another table
    // is checked anew.
    m_confirmedTable = number;
    return true;
}

void frmOrvCondAct::cmdAdd_Click()
{
    const QString ca = cboCA->currentText().trimmed();
    if (ca.isEmpty())
        return;
    // Parameters that are not used are empty here; the blanks they leave at the end of the line
    // are trimmed off in checkLine.
    const QString p1 = cboParam1->currentText().trimmed();
    const QString p2 = cboParam2->currentText().trimmed();
    // A parameter typed and never left was never checked: Add refuses what
    // Update would, by the check Update runs on the whole text.
    if (!checkLine(ca + u' ' + p1 + u' ' + p2))
        return;
    txtAllCAs->setPlainText(AddCondActLine(txtAllCAs->toPlainText(), ca, p1, p2));
    // Replacing the text puts the cursor at the start; moving it to the end brings the added line
    // into view.
    txtAllCAs->moveCursor(QTextCursor::End);
    for (QComboBox *box : {cboParam1, cboParam2, cboCA}) {
        box->setCurrentIndex(-1);
        box->setEditText(QString());
    }
    // With no condact set, the checks of the emptied parameter boxes pass. Both boxes are opened
    // again for the next condact.
    m_condAct.reset();
    cboParam1->setEnabled(true);
    cboParam2->setEnabled(true);
    resetParameterLabels();
    for (QLabel *swatch : Label7)
        swatch->setVisible(false);
    // checkEntry writes nothing for an entry that is unchanged, so the added line is marked as a
    // change here.
    setChanged();
    cboCA->setFocus(Qt::OtherFocusReason);
}

bool frmOrvCondAct::checkEntry()
{
    // A closed table box holds a number the author could not edit, so it is not checked.
    if (txtType->isEnabled() && !txtType_Validate())
        return false;
    // This has to run before the two parameter checks, because it decides which parameter boxes
    // are enabled and sets the m_condAct they use.
    if (!cboCA_Validate())
        return false;
    if (cboParam1->isEnabled() && !cboParam1_Validate())
        return false;
    if (cboParam2->isEnabled() && !cboParam2_Validate())
        return false;
    if (!txtAllCAs_Validate())
        return false;
    // Starts afresh, so nothing from an attempt that was refused before can reach the row.
    m_update = {};
    // Nothing typed, or typed and put back as read: nothing is written.
    m_leftAlone = !blnChanged() || (!m_new && leftAsFilled(txtAllCAs));
    // writeEntry and stored see the same flag and do nothing either, though the checks above have
    // still been run.
    if (m_leftAlone)
        return true;
    const QString text = txtAllCAs->toPlainText();
    if (text.trimmed().isEmpty()) {
        errorBox(u"Cannot have a record with no Condition/Actions"_s);
        return false;
    }
    m_update.isNew = m_new;
    // Right for a stored entry, which keeps its table; for a new one the typed number replaces it
    // below.
    m_update.esType = m_esType;
    if (m_new) {
        // Each word passes two steps, from the box to its vocabulary index and from there to the
        // stored word. Failing either step refuses the entry.
        const std::optional<int> verb = chosenWord(cboWord1);
        const std::optional<int> noun = chosenWord(cboWord2);
        const std::optional<StoredWord> verbWord = verb ? StoredWordOf(*verb) : std::nullopt;
        const std::optional<StoredWord> nounWord = noun ? StoredWordOf(*noun) : std::nullopt;
        if (!verbWord || !nounWord) {
            errorBox(u"Choose the Verb and the Noun of the new entry from their lists"_s);
            return false;
        }
        m_update.verb = *verbWord;
        m_update.noun = *nounWord;
        // If the box gives no number, the table set by loadEntry is kept.
        m_update.esType = ProcessTableNumber(txtType->text()).value_or(m_esType);
    }
    QString message;
    // Turning the text into fields can still fail. No value means refused, with the reason in
    // message.
    const std::optional<ProcessEntryFields> fields = ProcessEntryFieldsOf(text, message);
    if (!fields) {
        errorBox(message);
        return false;
    }
    m_update.fields = *fields;
    return true;
}

void frmOrvCondAct::writeEntry()
{
    if (m_leftAlone)
        return;
    // The callback puts each value into the row that loadEntry opened, so the writing code needs
    // to know nothing of this form.
    WriteProcessEntry(m_update, [this](const QString &field, const QVariant &value) { row().setValue(field, value); });
}

void frmOrvCondAct::stored()
{
    if (m_leftAlone)
        return;
    AddProcessDescriptionIfMissing(m_update.esType);
    // The next number ends up above both values: with NextCaNum 12 and record 15 it becomes 16,
    // and with 15 and 12 it becomes 16 as well.
    if (m_new)
        m_context.NextCaNum = std::max(m_context.NextCaNum, core::coreState().CurrentRecord) + 1;
}

bool frmOrvCondAct::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only noticed, not consumed: it still goes on to the base class below.
    if (watched == cboCA && event->type() == QEvent::FocusIn)
        cboCA_GotFocus();
    if (watched == txtAllCAs && event->type() == QEvent::KeyPress) {
        // Condact text is upper case: typed letters become capitals.
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString typed = key->text();
        // Only a single plain a to z is changed. Accented letters, pasted text and keys held with
        // Ctrl or Alt take the normal way.
        if (typed.size() == 1 && typed.at(0) >= u'a' && typed.at(0) <= u'z'
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // Inserting replaces a selection just as typing does. Returning true then stops the
            // original key, which would otherwise add the small letter too.
            txtAllCAs->insertPlainText(typed.toUpper());
            return true;
        }
    }
    return frmEntryEditor::eventFilter(watched, event);
}

bool EditProcessEntry(QWidget *parent, ProcessEntryContext &context)
{
    return RunEntryEditor<frmOrvCondAct>(context, parent);
}

} // namespace orvix::editors
