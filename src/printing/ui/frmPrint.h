#pragma once

#include "printing/PrintOptions.h"
#include "printing/ui/PrintRun.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace orvix::printing {

// The print options dialog, set up for the table the IDE shows
// (CurrentSet, CurrentESNum) and for a print or a preview
// (PrintPreviewFlag). Print runs the print run; a refused choice leaves
// the dialog as it was, a print or a closed preview ends it.
class FrmPrint : public QDialog
{
    Q_OBJECT

public:
    FrmPrint(int currentSet, int esNum, bool preview, QWidget *parent = nullptr);

    void chkComplete_Click();
    void optCOpt_Click(int index);
    void optTOpt_Click(int index);
    void chkSpecial_Click();
    void cmdPrint_Click();
    void cmdHelp_Click();

    // What Print hands the print run, from the controls.
    PrintDialogValues values() const;
    int PrintType() const { return m_printType; }
    PrintRunHooks hooks;

    QGroupBox *Frame1;
    QCheckBox *chkComplete;
    std::array<QRadioButton *, 3> optCOpt{};
    QGroupBox *FraTableName;
    std::array<QRadioButton *, 3> optTOpt{};
    QGroupBox *Frame4;
    QCheckBox *chkSpecial;
    QLabel *Label1;
    QLabel *Label2;
    QLineEdit *txtNum;
    QLabel *Label6;
    QLabel *Label7;
    QComboBox *cboVerbType;
    QLabel *Label8;
    QComboBox *cboNoun;
    QPushButton *cmdPrint;
    QPushButton *cmdExit;
    QPushButton *cmdHelp;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void setSpecialListVisible(bool verb, bool noun, bool hint);
    int selectedIndex(const std::array<QRadioButton *, 3> &options) const;

    PrintOptionsSetup m_setup;
    int m_currentSet;
    int m_esNum;
    bool m_preview;
    int m_printType = RegularFirst;
    QString m_rememberedRange;
};

// File > Print and File > Print Preview: shows the dialog modally.
void ShowPrintDialog(int currentSet, int esNum, bool preview, QWidget *parent = nullptr);

// My Tools > ELSE Template Print: the printer dialog, then the template "Else".
void PrintElseTemplate();

} // namespace orvix::printing
