#pragma once

#include "editors/AdventureSettings.h"

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;

namespace orvix::editors {

// The colour picker: eight swatches of the normal colours for the
// adventure's ink (type 1) or paper. Update hands back the chosen colour;
// Exit (and Esc) leave the colour as it was given.
class frmColors : public QDialog
{
    Q_OBJECT

public:
    frmColors(int type, unsigned int formColor, QWidget *parent = nullptr);

    void Label1_Click(int index);
    void cmdUpdate_Click();
    void cmdExit_Click();
    void cmdHelp_Click();

    // The colour in force when the window closes.
    unsigned int intFormColor() const { return m_formColor; }
    const ColourPicker &picker() const { return m_picker; }

    std::array<QLabel *, 8> Label1{};
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QPushButton *CmdUpdate = nullptr;
    QPushButton *cmdExit = nullptr;
    QPushButton *cmdHelp = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showCurrent();

    ColourPicker m_picker;
    unsigned int m_formColor;
};

} // namespace orvix::editors
