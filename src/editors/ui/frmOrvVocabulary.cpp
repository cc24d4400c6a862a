#include "frmOrvVocabulary.h"

#include "editors/VocabularyEntry.h"

#include "core/Routines.h"
#include "core/CoreState.h"
#include "core/HelpContexts.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace orvix::editors {

namespace {
constexpr int kNoun = 2;

bool brenn()
{
    return core::coreState().AdventureTypeLower == u"brenn"_s;
}
} // namespace

frmOrvVocabulary::frmOrvVocabulary(QWidget *parent)
    : frmEntryEditor(u"frmOrvVocabulary"_s, u"Vocabulary Table Editor"_s, core::HelpVocabularyEditor, parent)
{
    auto *form = new QFormLayout;
    lblVocIndex = NamedControl<QLabel>(u"lblVocIndex"_s, this);
    form->addRow(u"Index #:"_s, lblVocIndex);
    txtWord = NamedControl<QLineEdit>(u"txtWord"_s, this);
    form->addRow(u"Word:"_s, txtWord);
    lblStoredAs = NamedControl<QLabel>(u"lblStoredAs"_s, this);
    lblStoredAs->setWordWrap(true);
    form->addRow(QString(), lblStoredAs);
    txtWordNum = NamedControl<QLineEdit>(u"txtWordNum"_s, this);
    txtWordNum->installEventFilter(this);
    form->addRow(u"Word #:"_s, txtWordNum);
    body()->addLayout(form);

    Frame1 = NamedControl<QGroupBox>(u"Frame1"_s, u"Word Type"_s, this);
    auto *grid = new QGridLayout(Frame1);
    for (int i = 0; i < OfferedWordTypes; ++i) {
        optType[size_t(i)] = NamedControl<QRadioButton>(u"optType"_s + QString::number(i), WordTypeCaption(i), Frame1);
        grid->addWidget(optType[size_t(i)], i / 2, i % 2);
        connect(optType[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optType_Validate(i);
        });
    }
    body()->addWidget(Frame1);
    Label4 = NamedControl<QLabel>(u"Label4"_s, this);
    Label4->setWordWrap(true);
    body()->addWidget(Label4);

    // Letters are typed as capitals.
    connect(txtWord, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString upper = core::FoldLetters(text);
        if (upper != text) {
            const int cursor = txtWord->cursorPosition();
            txtWord->setText(upper);
            txtWord->setCursorPosition(cursor);
        }
    });
    // Before Update, never after: what a word the type cuts is stored as.
    connect(txtWord, &QLineEdit::textChanged, this, [this](const QString &text) {
        const QString note = StoredWordNote(text, core::coreState().AdventureTypeLower);
        lblStoredAs->setText(note);
        lblStoredAs->setVisible(!note.isEmpty());
    });
    // The tab order of the form: the word, its number, then its type. A
    // number typed before the type is chosen stays (see optType_Validate).
    setTabOrder(txtWord, txtWordNum);
    setTabOrder(txtWordNum, optType[0]);
    for (int i = 0; i + 1 < OfferedWordTypes; ++i)
        setTabOrder(optType[size_t(i)], optType[size_t(i) + 1]);
    watch(txtWord);
    watch(txtWordNum);
    addCheck(txtWord, [this] { return txtWord_Validate(); });
    addCheck(txtWordNum, [this] { return txtWordNum_Validate(); });
    setMinimumWidth(420);
}

void frmOrvVocabulary::loadEntry()
{
    const core::CoreState &cs = core::coreState();
    Label4->setText(QString(WordConventions(cs.AdventureTypeLower)).replace(u"\r\n"_s, u"\n"_s));
    m_addKey = cs.CurrentRecord;
    row().open(u"vocabulary"_s, u"vocindex"_s, cs.CurrentRecord);
    lblVocIndex->setText(QString::number(cs.CurrentRecord));
    txtWord->clear();
    lblStoredAs->hide();
    txtWordNum->clear();
    m_proposed.clear();
    if (brenn()) {
        // Every Brenn word is a noun.
        Frame1->setEnabled(false);
        Frame1->hide();
        {
            const QSignalBlocker quiet(optType[kNoun]);
            optType[kNoun]->setChecked(true);
        }
        m_type = kNoun;
        m_typeName = WordTypeName(kNoun);
        // The type is fixed, so the number is proposed at once, as choosing
        // a type proposes one in the other adventure types.
        propose(kNoun);
    }
    txtWord->setFocus();
}

QString frmOrvVocabulary::storedWord() const
{
    return CutWord(txtWord->text(), LongestWord(core::coreState().AdventureTypeLower));
}

bool frmOrvVocabulary::txtWord_Validate()
{
    // The box keeps what the author typed: a word longer than the vocabulary
    // holds is refused here, and one the type cuts is said (lblStoredAs).
    if (const QString folded = core::FoldLetters(txtWord->text()); folded != txtWord->text())
        txtWord->setText(folded);
    if (const auto refusal = LongWordRefusal(txtWord->text(), core::coreState().AdventureTypeLower)) {
        errorBox(*refusal);
        return false;
    }
    const QString word = storedWord();
    if (const auto refusal = WordRefusal(word)) {
        errorBox(*refusal);
        return false;
    }
    if (brenn() && txtWordNum->text().isEmpty())
        propose(kNoun);
    return true;
}

void frmOrvVocabulary::optType_Validate(int index)
{
    if (index < 0 || index >= OfferedWordTypes)
        return;
    m_type = index;
    m_typeName = WordTypeName(index);
    // A number the author typed stays: only an empty box, or one still
    // holding the last proposal, takes the chosen type's next number.
    if (txtWordNum->text().isEmpty() || txtWordNum->text() == m_proposed)
        propose(index);
    setChanged();
}

void frmOrvVocabulary::propose(int type)
{
    m_proposed = QString::number(ProposeWordNumber(type, brenn()));
    txtWordNum->setText(m_proposed);
    // A proposal is there to be typed over: the word box proposes once the
    // focus has already come here, after the box selected its old text.
    txtWordNum->selectAll();
}

bool frmOrvVocabulary::txtWordNum_Validate()
{
    const QStringList refusals = WordNumberRefusals(txtWordNum->text(), storedWord(), m_typeName, &m_number);
    for (const QString &refusal : refusals)
        errorBox(refusal);
    return refusals.isEmpty();
}

bool frmOrvVocabulary::checkEntry()
{
    if (!txtWord_Validate())
        return false;
    int chosen = -1;
    for (int i = 0; i < OfferedWordTypes && chosen < 0; ++i)
        if (optType[size_t(i)]->isChecked())
            chosen = i;
    if (chosen < 0) {
        errorBox(u"No value set for word type"_s);
        return false;
    }
    m_type = chosen;
    m_typeName = WordTypeName(chosen);
    return txtWordNum_Validate();
}

void frmOrvVocabulary::writeEntry()
{
    row().setValue(u"vocindex"_s, core::coreState().CurrentRecord);
    // The checked number, not the text it was typed as.
    row().setValue(u"vocnum"_s, m_number);
    row().setValue(u"word"_s, storedWord());
    row().setValue(u"voctypen"_s, m_type);
    row().setValue(u"voctype"_s, m_typeName);
}

bool frmOrvVocabulary::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the number box selects its whole text, ready to be typed over.
    if (watched == txtWordNum && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtWordNum, &QLineEdit::selectAll);
    return frmEntryEditor::eventFilter(watched, event);
}

bool AddWord(QWidget *parent)
{
    return RunEntryEditor<frmOrvVocabulary>(parent);
}

} // namespace orvix::editors
