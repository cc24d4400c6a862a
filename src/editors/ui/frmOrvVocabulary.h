#pragma once

#include "frmEntryEditor.h"

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace orvix::editors {

// The vocabulary editor: adds one word (its text, number and type) at the
// index CurrentRecord, the next free VocIndex. Existing words are not edited
// here. In a Brenn adventure every word is a noun and the type is not shown.
class frmOrvVocabulary : public frmEntryEditor
{
    Q_OBJECT

public:
    explicit frmOrvVocabulary(QWidget *parent = nullptr);

    // The checks (as leaving the control runs them): true when the value passes.
    bool txtWord_Validate();
    bool txtWordNum_Validate();
    // A type option chosen: the type is taken and its next number proposed,
    // unless the number box holds a number the author typed.
    void optType_Validate(int index);

    int chosenType() const { return m_type; }
    const QString &chosenTypeName() const { return m_typeName; }

    QLabel *lblVocIndex = nullptr;
    QLineEdit *txtWord = nullptr;
    // Says what a word the type cuts is stored as, while it is typed.
    QLabel *lblStoredAs = nullptr;
    QLineEdit *txtWordNum = nullptr;
    QGroupBox *Frame1 = nullptr;
    std::array<QRadioButton *, 7> optType{};
    QLabel *Label4 = nullptr;

protected:
    void loadEntry() override;
    bool checkEntry() override;
    void writeEntry() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The word as the row stores it: cut to the adventure type's letters.
    QString storedWord() const;
    // Puts the next number of word type `type` into the number box.
    void propose(int type);

    int m_addKey = 0;
    int m_type = -1;
    QString m_typeName;
    int m_number = 0;
    QString m_proposed; // the number box's last proposal
};

// Opens the vocabulary editor on CurrentRecord (the caller has closed the
// database); true when it added the word.
bool AddWord(QWidget *parent);

} // namespace orvix::editors
