#pragma once

#include "frmEntryEditor.h"

#include "editors/ObjectEditing.h"

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace orvix::editors {

// The object editor: one object's description, noun and adjective, initial
// location, attributes and weight. The work is ObjectEditing's; the window
// shows its fields and hands the controls' values back before each check.
class frmOrvObjects : public frmEntryEditor
{
    Q_OBJECT

public:
    // The object is CurrentRecord (core::coreState()).
    explicit frmOrvObjects(QWidget *parent = nullptr);

    // The controls' checks (as leaving the control runs them): true when they pass.
    bool txtDEscription_Validate();
    bool cboInRoom_Validate();
    bool chkContainer_Validate();
    bool txtWeight_Validate();
    void optInitiaLloc_Click(int index);
    void optInitiaLloc_Validate();

    const ObjectEditing &editing() const { return m_edit; }

    QLabel *lblObjNum = nullptr;
    QPlainTextEdit *txtDEscription = nullptr;
    QComboBox *cboObjWord = nullptr;
    QLabel *lblAdjective = nullptr;
    QComboBox *cboAdjective = nullptr;
    QGroupBox *fraLocation = nullptr;
    std::array<QRadioButton *, 4> optInitiaLloc{};
    QComboBox *cboInRoom = nullptr;
    QGroupBox *Frame2 = nullptr;
    QCheckBox *chkContainer = nullptr;
    QCheckBox *chkWearRemove = nullptr;
    QLineEdit *txtWeight = nullptr;

protected:
    void loadEntry() override;
    bool checkEntry() override;
    void writeEntry() override;
    // The container check counts as an edit: Update writes whenever the checks pass.
    bool writesWhenUnchanged() const override { return true; }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showOption(int index);
    // The controls' values into the editing state.
    void take();

    ObjectEditing m_edit{row()};
    QButtonGroup *m_options = nullptr;
};

// Opens the object editor on CurrentRecord (the caller has closed the
// database); true when it stored the row.
bool EditObject(QWidget *parent);

} // namespace orvix::editors
