#pragma once

#include "editors/GlyphEditing.h"

#include <QDialog>
#include <QImage>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orvix::editors {

// The glyph editor: the glyph of one Characters row (CurrentRecord holds its
// charkey) as 8 by 8 squares the author toggles with the mouse, beside two
// previews that repeat it 8 by 8 times, as drawn and inverse. Typed commands
// redraw (R) and clear (C). While it is open the ink is black and the paper
// plain white; the ink and paper found at opening are put back when it closes.
// Shown modally after the database was closed.
class frmCharEditor : public QDialog
{
    Q_OBJECT

public:
    explicit frmCharEditor(QWidget *parent = nullptr);
    ~frmCharEditor() override;

    // Opens the row; false (after saying why) when it cannot be read, and the
    // window should not be shown.
    bool Form_Load();

    void CharEditorSetUp();
    void ReDraw();
    void ClearChr();

    void lblSquare_Click(int index);
    // False (Cancel) when the box names no command; the focus then stays there.
    bool txtCommand_Validate();
    void cmdUpdate_Click();
    void cmdExit_Click();
    void cmdHelp_Click();

    const GlyphEditing &editing() const { return m_edit; }
    // The previews as last painted.
    const QImage &preview(int which) const { return which == 0 ? m_preview1 : m_preview2; }

    std::array<QLabel *, GlyphEditing::SquareCount> lblSquare{};
    QLabel *Picture1 = nullptr;
    QLabel *Picture2 = nullptr;
    QLabel *lblStatus = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *txtCommand = nullptr;
    QPushButton *cmdUpdate = nullptr;
    QPushButton *cmdExit = nullptr;
    QPushButton *cmdHelp = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void layOut();
    void paintSquares();
    void paintPreviews();
    void restoreAttributes();
    void leave();
    // Esc and the close box: Exit, asking first when squares were changed.
    void escape();
    // Leaves without storing: the squares clicked and the Command box are dropped.
    void discard();
    // Why the Command box holds no command, or nothing (a database error is its message).
    std::optional<QString> commandRefusal();

    GlyphEditing m_edit;
    QImage m_preview1;
    QImage m_preview2;
    // The attributes in force at opening, put back exactly when the window goes.
    int m_saveInkIndex = 0;
    int m_savePaperIndex = 7;
    unsigned int m_saveInkColor = 0;
    unsigned int m_savePaperColor = 0;
    int m_saveInverse = 0;
    bool m_attributesSet = false;
    bool m_leaving = false;
    bool m_checkPending = false;
};

} // namespace orvix::editors
