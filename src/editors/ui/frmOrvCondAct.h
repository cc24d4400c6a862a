#pragma once

#include "editors/ProcessEntryEditing.h"
#include "frmEntryEditor.h"

#include <QString>

#include <array>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace orvix::editors {

// The process-table entry editor: for a new entry its process table and its
// verb and noun, for every entry its conditions and actions, typed or put
// together from the condact and parameter lists. Every condact is checked;
// Update stores the text with its numeric form and count. The entry is
// CurrentRecord, its table CurrentESNum (core::coreState()).
class frmOrvCondAct : public frmEntryEditor
{
    Q_OBJECT

public:
    // `context` stays the caller's: a new entry stored raises its NextCaNum.
    explicit frmOrvCondAct(ProcessEntryContext &context, QWidget *parent = nullptr);

    // Fills a parameter list for a parameter kind and sets its label.
    void SetupComboBox(QComboBox *CboBox, int iType, int Max, int intActNum, QLabel *LblBox);
    void cmdAdd_Click();
    void cboCA_GotFocus();
    // The checks, as leaving each control runs them: true when it passes.
    bool cboCA_Validate();
    bool cboParam1_Validate();
    bool cboParam2_Validate();
    bool txtAllCAs_Validate();
    bool txtType_Validate();

    bool isNewEntry() const { return m_new; }

    QLabel *Label3 = nullptr; // "Process Table #:"
    QLineEdit *txtType = nullptr;
    QLabel *Label4 = nullptr; // "Verb:"
    QComboBox *cboWord1 = nullptr;
    QLabel *Label5 = nullptr; // "Noun:"
    QComboBox *cboWord2 = nullptr;
    QLabel *lblRecKey = nullptr;
    QLabel *Label1 = nullptr; // "Cond/Act"
    QComboBox *cboCA = nullptr;
    QLabel *lblParam1 = nullptr;
    QComboBox *cboParam1 = nullptr;
    QLabel *lblParam2 = nullptr;
    QComboBox *cboParam2 = nullptr;
    QPushButton *cmdAdd = nullptr;
    QLabel *Label6 = nullptr; // "Combined Condition/Actions"
    QPlainTextEdit *txtAllCAs = nullptr;
    QLabel *Label2 = nullptr;
    std::array<QLabel *, 8> Label7{};

protected:
    void loadEntry() override;
    bool checkEntry() override;
    void writeEntry() override;
    void stored() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The words, the table number and the condact lists with Add.
    void buildLists();
    // The eight colour swatches of PAPER and INK.
    void buildSwatches();
    void fillWordList(QComboBox *box, const std::vector<WordItem> &words);
    void selectWord(QComboBox *box, const std::vector<WordItem> &words, const QString &word);
    // The VocIndex of the entry the box names; none when its text is no entry.
    std::optional<int> chosenWord(QComboBox *box) const;
    bool checkLine(const QString &line);
    // What a refusal calls the list box: its label's caption.
    QString boxName(const QComboBox *box) const;
    void resetParameterLabels();

    ProcessEntryContext &m_context;
    ProcessEntryWords m_words;
    std::optional<adventure::detail::CondActDefinition> m_condAct;
    bool m_new = false;
    int m_esType = 0;
    // A new table the author has already confirmed is not asked about again.
    std::optional<int> m_confirmedTable;
    ProcessEntryUpdate m_update;
    // Update found the condacts as read: nothing to write.
    bool m_leftAlone = false;
};

// Opens the process-entry editor on CurrentRecord (the caller has closed the
// database); true when it stored the entry.
bool EditProcessEntry(QWidget *parent, ProcessEntryContext &context);

} // namespace orvix::editors
