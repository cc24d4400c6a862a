#pragma once

#include "frmEntryEditor.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;

namespace orvix::editors {

// The flag editor: the description and the use of one flag, as far as the
// flag's FlgMod lets them change; the type is shown and written back as it is.
// Update is not the default button, so Enter in the description starts a new
// line.
class frmFlags : public frmEntryEditor
{
    Q_OBJECT

public:
    // The flag is CurrentRecord (core::coreState()).
    explicit frmFlags(QWidget *parent = nullptr);

    // The checks (as leaving the control runs them): true when the value passes.
    bool cboFlgType_Validate();
    bool cboFlgUse_Validate();
    bool txtDEscription_Validate();

    QLabel *lblFlgNum = nullptr;
    QComboBox *cboFlgType = nullptr;
    QComboBox *cboFlgUse = nullptr;
    QPlainTextEdit *txtDEscription = nullptr;

protected:
    void loadEntry() override;
    bool checkEntry() override;
    void writeEntry() override;
    bool checksWhenUnchanged() const override { return false; }
};

// Opens the flag editor on CurrentRecord (the caller has closed the
// database); true when it stored the row.
bool EditFlag(QWidget *parent);

} // namespace orvix::editors
