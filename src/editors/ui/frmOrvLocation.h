#pragma once

#include "frmEntryEditor.h"

#include "editors/LocationEditing.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace orvix::editors {

// The location editor: a location's long and short descriptions, its exits
// (chosen word by word or typed as text) and its picture. The work is
// LocationEditing's; the window shows its fields and hands the controls'
// values back before each check.
class frmOrvLocation : public frmEntryEditor
{
    Q_OBJECT

public:
    // The location is CurrentRecord (core::coreState()).
    explicit frmOrvLocation(QWidget *parent = nullptr);

    // The controls' checks (as leaving the control runs them): true when they pass.
    bool txtDEscription_Validate();
    bool txtShortDesc_Validate();
    bool cboExit_Validate();
    bool cboLoc_Validate();
    bool txtExits_Validate();
    void cmdAdd_Click();
    void cmdGetPic_Click();
    // A location's picture can be taken away again (a missing file is kept
    // on Update, so this is the way to drop it).
    void cmdClearPic_Click();

    const LocationEditing &editing() const { return m_edit; }

    QLabel *lblLocNum = nullptr;
    QPlainTextEdit *txtDEscription = nullptr;
    QComboBox *cboExit = nullptr;
    QComboBox *cboLoc = nullptr;
    QPushButton *cmdAdd = nullptr;
    QLabel *Label4 = nullptr;
    QPlainTextEdit *txtExits = nullptr;
    QPlainTextEdit *txtShortDesc = nullptr;
    QLabel *Image1 = nullptr;
    QPushButton *cmdGetPic = nullptr;
    QPushButton *cmdClearPic = nullptr;

protected:
    void beforeLoad() override;
    void loadEntry() override;
    bool checkEntry() override;
    void writeEntry() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void comboEntered(QComboBox *combo) override;

private:
    // The exits in their box, and what the box shows by number said.
    void showExits();
    void take();
    void showPicture();
    void capitaliseExits();

    LocationEditing m_edit{row()};
};

// Opens the location editor on CurrentRecord (the caller has closed the
// database); true when it stored the row.
bool EditLocation(QWidget *parent);

} // namespace orvix::editors
