#include "frmEntryEditor.h"

#include "MarkupPreview.h"

#include "adventure/CharSetLetters.h"
#include "core/CoreState.h"
#include "core/Error.h"
#include "core/Markup.h"
#include "core/PromptService.h"
#include "core/gui/HelpWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace orvix::editors {

frmEntryEditor::frmEntryEditor(const QString &name, const QString &caption, int helpContext, QWidget *parent)
    : QDialog(parent), m_name(name), m_helpContext(helpContext)
{
    setObjectName(name);
    setWindowTitle(caption);
    // Modal to the authoring window only: the help window opened from the
    // editor must take clicks while the editor is open.
    setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(this);
    m_body = new QVBoxLayout;
    layout->addLayout(m_body, 1);
    auto *buttons = new QHBoxLayout;
    cmdUpdate = NamedControl<QPushButton>(u"cmdUpdate"_s, u"&Update"_s, this);
    cmdExit = NamedControl<QPushButton>(u"cmdExit"_s, u"&Exit"_s, this);
    cmdHelp = NamedControl<QPushButton>(u"cmdHelp"_s, u"&Help"_s, this);
    buttons->addStretch();
    for (QPushButton *b : {cmdUpdate, cmdExit, cmdHelp}) {
        // Clicking a button leaves the focus where it is, so the click starts
        // no check; Tab still reaches the buttons.
        b->setFocusPolicy(Qt::TabFocus);
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    cmdUpdate->setDefault(true);
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, &frmEntryEditor::cmdExit_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmEntryEditor::cmdHelp_Click);
    connect(qApp, &QApplication::focusChanged, this, &frmEntryEditor::focusMoved);
}

frmEntryEditor::~frmEntryEditor()
{
    // The base class destroys the controls after this, and each destroyed
    // control that had the focus moves it: the program-wide signal must not
    // reach a window whose own part is gone.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void frmEntryEditor::errorBox(const QString &text)
{
    RefuseEntry(text);
}

bool frmEntryEditor::markupPasses(const QString &text, bool tagsAllowed, const QString &box)
{
    return !core::ValidateText(text, tagsAllowed, true, box);
}

bool frmEntryEditor::Form_Load()
{
    m_loading = true;
    try {
        beforeLoad();
        if (m_preview)
            m_preview->setUp();
        loadEntry();
    } catch (const core::OrvixError &e) {
        m_loading = false;
        m_row.close();
        if (!e.wasShown())
            errorBox(e.message());
        return false;
    }
    m_loading = false;
    m_changed = false;
    m_loaded = true;
    m_filled.take({m_watched.begin(), m_watched.end()});
    buttonsLastInTabOrder();
    return true;
}

void frmEntryEditor::buttonsLastInTabOrder()
{
    // The editor's own controls come first; the buttons follow the last of them.
    QWidget *last = nullptr;
    for (QWidget *w = cmdHelp->nextInFocusChain(); w && w != cmdHelp; w = w->nextInFocusChain()) {
        if (w != cmdUpdate && w != cmdExit && isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus))
            last = w;
    }
    if (!last)
        return;
    setTabOrder(last, cmdUpdate);
    setTabOrder(cmdUpdate, cmdExit);
    setTabOrder(cmdExit, cmdHelp);
}

void frmEntryEditor::setChanged(bool changed)
{
    if (!m_loading)
        m_changed = changed;
}

void frmEntryEditor::setUpdateDefault(bool isDefault)
{
    m_updateDefault = isDefault;
    cmdUpdate->setDefault(isDefault);
}

bool frmEntryEditor::cmdUpdate_Click()
{
    if (!m_loaded || m_closing)
        return false;
    const bool write = m_changed || writesWhenUnchanged();
    if (!write && !checksWhenUnchanged()) {
        leave();
        return true;
    }
    m_validating = true;
    const bool pass = checkEntry();
    m_validating = false;
    if (!pass)
        return false;
    if (!write) {
        // Nothing typed: a new entry is not added, an existing one not rewritten.
        leave();
        return true;
    }
    try {
        writeEntry();
        m_row.store();
        stored();
    } catch (const core::OrvixError &e) {
        // The row stays as stored; the window stays open to try again or Exit.
        errorBox(u"The entry could not be saved: "_s + e.message());
        return false;
    }
    m_updated = true;
    leave();
    return true;
}

void frmEntryEditor::cmdExit_Click()
{
    leave();
}

void frmEntryEditor::cmdHelp_Click()
{
    core::ShowHelp(m_helpContext);
}

void frmEntryEditor::leave()
{
    m_closing = true;
    m_row.close();
    if (m_updated)
        accept();
    else
        QDialog::reject();
}

void frmEntryEditor::reject()
{
    // Esc and the window's close button leave as Exit does, without a check;
    // what the author typed is only dropped once they say so.
    if (!m_closing && m_loaded && !core::MayDiscardChanges(m_changed, windowTitle()))
        return;
    cmdExit_Click();
}

void frmEntryEditor::closeEvent(QCloseEvent *event)
{
    if (isVisible() && !m_closing && m_loaded) {
        reject();
        if (!m_closing) {
            event->ignore(); // the author kept the changes: the window stays
            return;
        }
    }
    m_closing = true;
    m_row.close();
    QDialog::closeEvent(event);
}

bool frmEntryEditor::runCheck(QWidget *control)
{
    for (const auto &[w, check] : m_checks)
        if (w == control || (w && w->isAncestorOf(control)))
            return check();
    return true;
}

void frmEntryEditor::addCheck(QWidget *control, std::function<bool()> check)
{
    m_checks.emplace_back(control, std::move(check));
}

void frmEntryEditor::addTextBox(QPlainTextEdit *box)
{
    box->installEventFilter(this);
    box->setTabChangesFocus(true);
    watch(box);
}

void frmEntryEditor::watch(QWidget *control)
{
    m_watched.push_back(control);
    auto mark = [this] { setChanged(); };
    if (auto *text = qobject_cast<QPlainTextEdit *>(control))
        connect(text, &QPlainTextEdit::textChanged, this, mark);
    else if (auto *line = qobject_cast<QLineEdit *>(control))
        connect(line, &QLineEdit::textChanged, this, mark);
    else if (auto *combo = qobject_cast<QComboBox *>(control))
        connect(combo, &QComboBox::currentIndexChanged, this, mark);
    else if (auto *button = qobject_cast<QAbstractButton *>(control))
        connect(button, &QAbstractButton::toggled, this, mark);
}

MarkupPreview *frmEntryEditor::addPreview(const QString &caption)
{
    m_preview = new MarkupPreview(caption, this);
    m_previewCaption = caption;
    m_body->addWidget(m_preview);
    return m_preview;
}

void frmEntryEditor::drawPreview(const QString &boxText, const QString &caption)
{
    if (!m_preview)
        return;
    if (!caption.isEmpty())
        m_previewCaption = caption;
    // The preview draws what the player sees: the letters the adventure's
    // own character sets draw otherwise are named beside it.
    const QString letters = core::coreState().UseCharSets ? adventure::LettersDrawnAsGlyphs(boxText, false) : QString();
    m_preview->setCaption(letters.isEmpty() ? m_previewCaption
                                            : m_previewCaption + u" - "_s + adventure::GlyphLettersNote(letters));
    m_preview->draw(BoxToMarkedUp(boxText));
}

QLabel *frmEntryEditor::lineFeedHint()
{
    return NamedControl<QLabel>(u"Label5"_s, u"Use CTRL/Enter for Line Feed"_s, this);
}

void frmEntryEditor::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (auto *button = qobject_cast<QPushButton *>(focusWidget()); enter && button && isAncestorOf(button)) {
        // Enter on a button with the focus presses that button.
        button->click();
        event->accept();
        return;
    }
    if (QComboBox *combo = editableComboWithFocus(); enter && combo) {
        // Enter in a box the author types into finishes that box, not the entry.
        comboEntered(combo);
        event->accept();
        return;
    }
    if (enter && m_updateDefault && !(event->modifiers() & Qt::ControlModifier)) {
        cmdUpdate_Click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QComboBox *frmEntryEditor::editableComboWithFocus() const
{
    for (QWidget *w = focusWidget(); w && w != this; w = w->parentWidget()) {
        if (auto *combo = qobject_cast<QComboBox *>(w))
            return combo->isEditable() ? combo : nullptr;
    }
    return nullptr;
}

void frmEntryEditor::comboEntered(QComboBox *combo)
{
    // The typed text is the box's choice (the box has picked the item it
    // names); its check runs as leaving the box would run it.
    runCheck(combo);
}

bool frmEntryEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *box = qobject_cast<QPlainTextEdit *>(watched);
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (box && enter) {
            if ((key->modifiers() & Qt::ControlModifier) || !m_updateDefault) {
                box->insertPlainText(u"\n"_s);
            } else {
                cmdUpdate_Click();
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmEntryEditor::focusMoved(QWidget *old, QWidget *now)
{
    // Only a move between two controls of this window checks the one left:
    // a message box taking the focus, or the focus coming back from it, does
    // not; nor does a move the layer makes itself.
    if (m_validating || m_refocusing || m_closing || !m_loaded || !old || !now || !isAncestorOf(old) ||
        !isAncestorOf(now))
        return;
    // Exit and Help may take the focus without the check: the author leaves
    // or asks for help, whatever the box holds.
    if (now == cmdExit || now == cmdHelp)
        return;
    QPointer<QWidget> left(old);
    // The check runs once the focus change is over, so its message box does
    // not open inside it.
    QTimer::singleShot(0, this, [this, left] {
        if (!left || m_closing || m_validating || !isVisible())
            return;
        m_validating = true;
        const bool ok = runCheck(left);
        m_validating = false;
        if (!ok && !m_closing) {
            m_refocusing = true;
            activateWindow();
            left->setFocus(Qt::OtherFocusReason);
            m_refocusing = false;
        }
    });
}

} // namespace orvix::editors
