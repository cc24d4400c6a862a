/*
 * Edits one numbered text in any of three tables, with the differences between them held in a mode
 * record. The constructor picks the mode from the global CurrentSet, and loadEntry then opens the
 * row numbered CurrentRecord and fills the box. Validation compares the box with the text as read,
 * refuses bad input and redraws the preview; writeEntry puts the text into the row. CurrentSet
 * must be set before the window is built, and CurrentRecord before loadEntry runs.
 */
#include "frmBothMessages.h"

#include "MarkupPreview.h"

#include "adventure/StoredText.h"
#include "core/CoreState.h"
#include "core/Error.h"
#include "core/HelpContexts.h"
#include "core/TableCatalogue.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace orvix::editors {

const MessageEditorMode *MessageEditorModeOf(int set)
{
    // Static, so the returned pointers stay valid after the call. An empty preview caption means
    // no preview, as for process table descriptions, which also allow no tags.
    static const MessageEditorMode modes[] = {
        {core::Slot::Messages, u"Messages Editor"_s, u"Message #:"_s, u"Converted Message"_s, u"messages"_s,
         u"msgnum"_s, u"msgmsg"_s, true},
        {core::Slot::SystemMessages, u"System Messages Editor"_s, u"System Message #:"_s,
         u"Converted System Message"_s, u"systemmessages"_s, u"smsgnum"_s, u"smsgmsg"_s, true},
        {core::Slot::ProcDesc, u"Process Table Descriptions Editor"_s, u"Process Table #:"_s, QString(),
         u"procdesc"_s, u"pmsgnum"_s, u"pmsgmsg"_s, false},
    };
    for (const MessageEditorMode &m : modes)
        if (m.set == set)
            return &m;
    return nullptr;
}

frmBothMessages::frmBothMessages(QWidget *parent)
    : frmEntryEditor(u"frmBothMessages"_s, QString(), core::HelpTextEditor, parent),
      m_mode(MessageEditorModeOf(core::coreState().CurrentSet))
{
    setWindowTitle(m_mode ? m_mode->caption : u"Messages Editor"_s);
    auto *number = new QHBoxLayout;
    Label1 = NamedControl<QLabel>(u"Label1"_s, m_mode ? m_mode->numberCaption : QString(), this);
    lblMsgNo = NamedControl<QLabel>(u"lblMsgNo"_s, this);
    number->addWidget(Label1);
    number->addWidget(lblMsgNo);
    number->addStretch();
    body()->addLayout(number);
    txtDEscription = NamedControl<QPlainTextEdit>(u"txtDEscription"_s, this);
    txtDEscription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtDEscription->setMinimumSize(420, 120);
    body()->addWidget(txtDEscription, 1);
    Label5 = lineFeedHint();
    body()->addWidget(Label5);
    addTextBox(txtDEscription);
    addCheck(txtDEscription, [this] { return txtDEscription_Validate(); });
    // The preview is made only when the mode has a caption for it.
    if (m_mode && !m_mode->previewCaption.isEmpty())
        addPreview(m_mode->previewCaption);
    txtDEscription->setFocus();
}

void frmBothMessages::loadEntry()
{
    if (!m_mode)
        throw core::OrvixError(u"Table "_s + QString::number(core::coreState().CurrentSet) +
                               u" cannot be edited in the Messages Editor"_s);
    const int key = core::coreState().CurrentRecord;
    row().open(m_mode->table, m_mode->keyField, key);
    lblMsgNo->setText(QString::number(key));
    // Only a missing row is new: with a gap in the numbers, the entry whose
    // number equals the count is an existing one and shows its text.
    m_storedShown = row().isNew() ? QString() : StoredToBox(row().text(m_mode->textField));
    txtDEscription->setPlainText(m_storedShown);
    drawPreview(m_storedShown);
    if (!m_mode->previewCaption.isEmpty())
        return;
    // No preview: the window holds the text and the buttons alone.
    adjustSize();
}

bool frmBothMessages::txtDEscription_Validate()
{
    const QString text = txtDEscription->toPlainText();
    // The change is marked before the checks, so a refused text still counts as a change.
    if (text != m_storedShown)
        setChanged();
    // A text left as read is not checked again (nor written).
    if (leftAsFilled(txtDEscription)) {
        // The preview is redrawn here too, since it may still show an earlier edit that was since
        // undone.
        drawPreview(text);
        return true;
    }
    const bool tags = m_mode && m_mode->tagsAllowed;
    // The character check comes first, and when it refuses, the markup check does not run. Tabs
    // become tags only in the copy being checked; the box keeps what was typed. After a refusal
    // the preview still shows the text drawn before.
    if (RefuseTypedCharacters(text, false, tags, u"Text"_s)
        || !markupPasses(tags ? adventure::WithTabsAsTags(text) : text, tags, u"Text"_s))
        return false;
    drawPreview(text);
    return true;
}

bool frmBothMessages::checkEntry()
{
    return txtDEscription_Validate();
}

void frmBothMessages::writeEntry()
{
    // A new row gets its text even when the box was left untouched. An existing row is given text
    // only after an edit, so its stored form is not rewritten from the box.
    if (row().isNew() || !leftAsFilled(txtDEscription))
        row().setText(m_mode->textField, txtDEscription->toPlainText());
}

bool EditMessage(QWidget *parent)
{
    return RunEntryEditor<frmBothMessages>(parent);
}

} // namespace orvix::editors
