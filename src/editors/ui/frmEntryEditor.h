#pragma once

#include "editors/EntryRow.h"
#include "FilledBoxes.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace orvix::editors {

class MarkupPreview;

// The frame every entry editor shares: a modal window that edits the one row
// whose key is CurrentRecord (core::coreState()), in table slot 22, through
// row() (EntryRow).
//
// Deriving an editor:
//  - Construct the frame with the window's name, caption and help context,
//    put the controls into body() (and a preview with addPreview() where the
//    editor shows one), register each multi-line box with addTextBox(), each
//    control whose change sets the changed mark with watch(), and each
//    control's check with addCheck().
//  - loadEntry(): open the row (row().open(...)) and fill the controls; it
//    runs with the changed mark held clear, which is cleared again after it.
//    beforeLoad() runs before the preview
//    is set up. Throw core::OrvixError to refuse opening (its message is shown).
//  - checkEntry(): Update's checks in the editor's order; true when all pass.
//    Each check shows its own message (errorBox() for "Error" boxes).
//  - writeEntry(): put the controls' values into row(); the frame then
//    stores the row. Extra work after a successful store goes in stored().
//  - The caller runs Form_Load() (false: it said why; do not show), then exec().
//
// What the frame does: the changed mark (blnChanged, set by typing into a
// watched control); Update ("&Update", the default button: Enter presses it,
// but in an editable combo box Enter finishes that box) runs checkEntry()
// and, with the mark set, writeEntry() and the store, else drops a pending
// new row; Exit ("&Exit") drops any pending edit and
// closes without a check; Esc and the window's close button do the same, but
// with the changed mark set they first ask "Discard your changes?" (No keeps
// the window open); Help ("&Help") opens the program's help file at
// the editor's context. Clicking a button leaves the focus where it is, so
// it starts no check; Tab reaches them, and Tab onto Update runs the check
// of the control left while Tab onto Exit or Help does not.
//
// The validation layer: leaving a control for another control of the window
// runs its check (once the focus change is over). A refusal has shown its
// message and brings the focus back. Focus moves that the layer makes
// itself, and those a message box causes, start no check.
//
// A failed store (a constraint, a locked file) says why in an "Error" box and
// keeps the window open with the row as it was.
class frmEntryEditor : public QDialog
{
    Q_OBJECT

public:
    frmEntryEditor(const QString &name, const QString &caption, int helpContext, QWidget *parent = nullptr);
    ~frmEntryEditor() override;

    // Opens the row and fills the controls; false (after saying why) when the
    // row cannot be read and the window should not be shown.
    bool Form_Load();
    // True when the window closed (written or not); false when a check or
    // the store refused and the window stays open.
    bool cmdUpdate_Click();
    void cmdExit_Click();
    void cmdHelp_Click();

    bool blnChanged() const { return m_changed; }
    void setChanged(bool changed = true);
    // True once Update stored the row.
    bool updated() const { return m_updated; }
    int helpContext() const { return m_helpContext; }
    // Runs the check registered for `control`; true when it passes (or has none).
    bool runCheck(QWidget *control);
    // Whether Enter presses Update (the default); without it Enter in a
    // multi-line box starts a new line as Ctrl+Enter does.
    void setUpdateDefault(bool isDefault);
    bool updateIsDefault() const { return m_updateDefault; }

    EntryRow &row() { return m_row; }
    MarkupPreview *preview() const { return m_preview; }

    QPushButton *cmdUpdate = nullptr;
    QPushButton *cmdExit = nullptr;
    QPushButton *cmdHelp = nullptr;

    // Shows `text` in an OK message box titled "Error".
    static void errorBox(const QString &text);
    // The mark-up check of a text typed in the box called `box`: true when
    // every word passes; otherwise the word's message has been shown, naming
    // the box ("Text: Word: 2 ...").
    static bool markupPasses(const QString &text, bool tagsAllowed, const QString &box);

protected:
    virtual void loadEntry() = 0;
    virtual bool checkEntry() = 0;
    virtual void writeEntry() = 0;
    // After a successful store, before the window closes.
    virtual void stored() {}
    // Whether Update runs the checks when nothing changed (else it just closes).
    virtual bool checksWhenUnchanged() const { return true; }
    // Whether Update writes the row when nothing changed and the checks pass.
    // Esc and the close box still ask only when the author changed something.
    virtual bool writesWhenUnchanged() const { return false; }
    // Runs first in Form_Load, before the preview is set up (an editor that
    // sets the font size the preview is measured in does it here).
    virtual void beforeLoad() {}

    // Whether the text box `box` (a watched one) still shows the text the
    // editor filled it with: the editor then hands its logic the value as
    // read, which is neither checked again nor written (LeftAsRead).
    bool leftAsFilled(const QWidget *box) const { return m_filled.leftAsFilled(box); }

    // The area above the buttons for the editor's controls.
    QVBoxLayout *body() const { return m_body; }
    // Makes a multi-line box follow the frame's keys: Ctrl+Enter inserts a
    // line break; Enter presses Update while it is the default button. Typing
    // into it sets the changed mark.
    void addTextBox(QPlainTextEdit *box);
    // A change of the control's text, selection or state sets the changed mark
    // (line edits, text boxes, combo boxes, buttons that check).
    void watch(QWidget *control);
    void addCheck(QWidget *control, std::function<bool()> check);
    // The converted preview under the body, captioned `caption` (Label2).
    MarkupPreview *addPreview(const QString &caption);
    // Shows a box's text converted in the preview, where the editor has one,
    // under `caption` where one is given.
    void drawPreview(const QString &boxText, const QString &caption = QString());
    // A label reading "Use CTRL/Enter for Line Feed".
    QLabel *lineFeedHint();

    // Enter in an editable combo box: its text is taken and its check runs;
    // an editor whose box adds what was typed somewhere does that too.
    virtual void comboEntered(QComboBox *combo);

    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void focusMoved(QWidget *old, QWidget *now);
    QComboBox *editableComboWithFocus() const;
    void leave();
    void buttonsLastInTabOrder();

    QString m_name;
    int m_helpContext = 0;
    EntryRow m_row;
    QVBoxLayout *m_body = nullptr;
    MarkupPreview *m_preview = nullptr;
    QString m_previewCaption; // the caption the editor gave its preview
    std::vector<std::pair<QWidget *, std::function<bool()>>> m_checks;
    std::vector<QWidget *> m_watched;
    // The text of each watched text box once the editor filled it.
    FilledBoxes m_filled;
    bool m_changed = false;
    bool m_loading = false;
    bool m_loaded = false;
    bool m_validating = false;
    bool m_refocusing = false;
    bool m_closing = false;
    bool m_updated = false;
    bool m_updateDefault = true;
};

// A new control named `name` (the name the help, the layouts and the tests
// find it by), made with `args` (its caption and parent).
template <class W, class... Args>
W *NamedControl(const QString &name, Args &&...args)
{
    auto *control = new W(std::forward<Args>(args)...);
    control->setObjectName(name);
    return control;
}

// Opens an editor of type E on its row and runs it modally, as the
// authoring window does; false when it could not open (it said why) or was
// left without storing, true once Update stored the entry.
template <class E, class... Args>
bool RunEntryEditor(Args &&...args)
{
    E editor(std::forward<Args>(args)...);
    if (!editor.Form_Load())
        return false;
    editor.exec();
    return editor.updated();
}

} // namespace orvix::editors
