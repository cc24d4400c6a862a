#pragma once

#include "frmEntryEditor.h"

class QLabel;
class QPlainTextEdit;

namespace orvix::editors {

// What the message editor edits, by the table the authoring window shows
// (CurrentSet): messages, system messages or process-table descriptions.
struct MessageEditorMode
{
    int set = 0;
    QString caption;
    QString numberCaption;
    QString previewCaption; // empty: no preview
    QString table;
    QString keyField;
    QString textField;
    bool tagsAllowed = true;
};
// The mode of table `set`; nullptr for a table the editor does not edit.
const MessageEditorMode *MessageEditorModeOf(int set);

// The message editor: the text of one message, system message or process
// description, checked for its mark-up and (for the first two) drawn as the
// game prints it.
class frmBothMessages : public frmEntryEditor
{
    Q_OBJECT

public:
    // The mode follows CurrentSet, the row CurrentRecord (core::coreState()).
    explicit frmBothMessages(QWidget *parent = nullptr);

    // The text's check (as leaving the box runs it): true when it passes.
    bool txtDEscription_Validate();
    const MessageEditorMode *mode() const { return m_mode; }

    QLabel *Label1 = nullptr;
    QLabel *lblMsgNo = nullptr;
    QPlainTextEdit *txtDEscription = nullptr;
    QLabel *Label5 = nullptr;

protected:
    void loadEntry() override;
    bool checkEntry() override;
    void writeEntry() override;

private:
    const MessageEditorMode *m_mode = nullptr;
    QString m_storedShown;
};

// Opens the message editor on CurrentSet and CurrentRecord (the caller has
// closed the database); true when it stored the row.
bool EditMessage(QWidget *parent);

} // namespace orvix::editors
