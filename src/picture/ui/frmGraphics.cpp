/*
 * Shows the picture editor's state in a dialog and passes the author's typing, keys and clicks to
 * m_editor, which does the drawing and saving. Text flows both ways: edits are copied into the
 * editor as they happen, and refreshControls writes the editor's fields back with m_refreshing set
 * so that its own changes do not return as edits. Drawing can let events run before it ends, so
 * handlers test busy(), typed keys are held and replayed afterwards, and a request to close is
 * kept in m_closePending until an action ends in afterAction.
 */
#include "frmGraphics.h"

#include "core/HelpContexts.h"
#include "core/PromptService.h"
#include "core/Palette.h"
#include "core/RunAndWait.h"
#include "core/CoreState.h"
#include "core/gui/HelpWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::picture {

namespace {

QColor qColour(unsigned int rgb)
{
    return QColor(core::RedOf(rgb), core::GreenOf(rgb), core::BlueOf(rgb));
}

} // namespace

// Paces the window's fills on its wait timer; once the window has been asked
// to close the fill finishes at full speed.
class frmGraphics::Pacer : public FillPacer
{
public:
    // Keeps a reference to the closing flag, not a copy, so a close requested in the middle of a
    // fill is seen at the next span. The flag must outlive the pacer.
    Pacer(QTimer *timer, const bool &closing)
        : m_timer(timer)
        , m_closing(closing)
    {
    }
    void spanPainted(const PaintedSpan &, int waitMs) override
    {
        // A wait below 1 ms is skipped altogether, so the fill goes straight on to its next span.
        if (waitMs >= 1 && !m_closing)
            core::WaitForTimer(m_timer, waitMs);
    }

private:
    QTimer *m_timer;
    const bool &m_closing;
};

// The program-wide filter that hands the window's keys to holdKey.
class frmGraphics::KeyHold : public QObject
{
public:
    explicit KeyHold(frmGraphics &window)
        : m_window(window)
    {
    }
    bool eventFilter(QObject *watched, QEvent *event) override { return m_window.holdKey(watched, event); }

private:
    frmGraphics &m_window;
};

PictureView::PictureView(const PictureBox &box, int zoom, QWidget *parent)
    : QWidget(parent)
    , m_box(box)
    , m_zoom(zoom)
{
    // The view never scales: its size is fixed from the zoom, which must be set before this line.
    setFixedSize(sizeHint());
}

QSize PictureView::sizeHint() const
{
    // The extra 4 pixels are a border of 2 on each side. At zoom 2, a box side of 100 pixels would
    // give 204.
    return {PictureBox::Width * m_zoom + 4, PictureBox::Height * m_zoom + 4};
}

void PictureView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().mid());
    // Starting at 2,2 leaves the fill from the line before visible as the border. The picture is
    // converted again at each paint, so calling update() is enough to show new drawing.
    painter.drawImage(QRect(2, 2, PictureBox::Width * m_zoom, PictureBox::Height * m_zoom), m_box.toImage());
}

// The order matters. The controls are built before the editor is given the window, because the
// editor's calls to the window write to them, and the pacer is set before load. Focus changes are
// connected after load, so loading sets off no checks.
frmGraphics::frmGraphics(int pictureNumber, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"frmGraphics"_s);
    // Modal to the authoring window only, so the help window stays usable.
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(u"Timer2"_s);
    Timer2->setSingleShot(true);
    connect(Timer2, &QTimer::timeout, this, [this] {
        core::coreState().WaitFlag = false;
        Timer2->stop();
    });
    m_pacer = std::make_unique<Pacer>(Timer2, m_closePending);
    build();
    m_editor.setWindow(this);
    m_editor.setPacer(m_pacer.get());
    m_editor.load(pictureNumber);
    connect(qApp, &QApplication::focusChanged, this, &frmGraphics::onFocusChanged);
    m_replay = new QTimer(this);
    // Single shot, because replayHeldKeys starts the timer again itself for as long as a drawing
    // is running.
    m_replay->setSingleShot(true);
    m_replay->setInterval(10);
    connect(m_replay, &QTimer::timeout, this, &frmGraphics::replayHeldKeys);
    // Sees the keys of every control, also of one the focus moved to while the boxes were off.
    m_keyHold = std::make_unique<KeyHold>(*this);
    qApp->installEventFilter(m_keyHold.get());
    txtCommand->setFocus();
}

frmGraphics::~frmGraphics()
{
    // The base class destroys the controls after this, and each destroyed
    // control that had the focus moves it: the program-wide signal must not
    // reach a window whose own part is gone.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // The filter calls holdKey, which reads m_editor and m_heldKeys, so it comes out while those
    // members still exist.
    qApp->removeEventFilter(m_keyHold.get());
    m_editor.setWindow(nullptr);
}

// Creates the controls, lays them out and connects them. The views and boxes start without the
// editor's texts; refreshControls fills them in.
void frmGraphics::build()
{
    lblLocation = new QLabel(this);
    lblLocation->setObjectName(u"lblLocation"_s);
    lblLocation->setWordWrap(true);
    Picture1 = new PictureView(m_editor.drawer().Picture1, 2, this);
    Picture1->setObjectName(u"Picture1"_s);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(u"lblStatus"_s);
    lblStatus->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Room for four lines is reserved, so a shorter status text does not make the fixed-size
    // window shrink and jump.
    lblStatus->setMinimumHeight(lblStatus->fontMetrics().lineSpacing() * 4 + 4);
    txtResult = new QPlainTextEdit(this);
    txtResult->setObjectName(u"txtResult"_s);
    txtResult->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtResult->setFixedHeight(txtResult->fontMetrics().lineSpacing() * 4 + 12);
    txtResult->setTabChangesFocus(true);
    // This filter sees the box's keys before the box does, which is how Enter and lower-case
    // letters are caught in eventFilter. The same holds for txtRoomNum and txtCommand.
    txtResult->installEventFilter(this);

    auto *frame = new QGroupBox(u"Save Picture Information"_s, this);
    frame->setObjectName(u"Frame1"_s);
    Label3 = new QLabel(frame);
    Label3->setObjectName(u"Label3"_s);
    Label3->setWordWrap(true);
    chkSaveAsRoomPic = new QCheckBox(u"&Save as a Room Picture for Room # : "_s, frame);
    chkSaveAsRoomPic->setObjectName(u"chkSaveAsRoomPic"_s);
    txtRoomNum = new QLineEdit(frame);
    txtRoomNum->setObjectName(u"txtRoomNum"_s);
    txtRoomNum->setMaximumWidth(80);
    txtRoomNum->installEventFilter(this);
    auto *label2 = new QLabel(u"File Name:"_s, frame);
    lblSaveName = new QLabel(frame);
    lblSaveName->setObjectName(u"lblSaveName"_s);
    lblSaveName->setFrameShape(QFrame::StyledPanel);
    cmdBrowse = new QPushButton(u"&Browse..."_s, frame);
    cmdBrowse->setObjectName(u"cmdBrowse"_s);
    auto *frameLayout = new QGridLayout(frame);
    frameLayout->addWidget(Label3, 0, 0, 1, 4);
    frameLayout->addWidget(chkSaveAsRoomPic, 1, 0);
    frameLayout->addWidget(txtRoomNum, 1, 1);
    frameLayout->addWidget(label2, 2, 0);
    frameLayout->addWidget(lblSaveName, 2, 1, 1, 2);
    frameLayout->addWidget(cmdBrowse, 2, 3);
    frameLayout->setColumnStretch(2, 1);

    auto *label1 = new QLabel(u"Command:"_s, this);
    txtCommand = new QLineEdit(this);
    txtCommand->setObjectName(u"txtCommand"_s);
    txtCommand->installEventFilter(this);
    label1->setBuddy(txtCommand);
    cmdUpdate = new QPushButton(u"&Update"_s, this);
    cmdUpdate->setObjectName(u"cmdUpdate"_s);
    cmdExit = new QPushButton(u"&Exit"_s, this);
    cmdExit->setObjectName(u"cmdExit"_s);
    cmdHelp = new QPushButton(u"&Help"_s, this);
    cmdHelp->setObjectName(u"cmdHelp"_s);
    // Enter belongs to the command box, never to a default button.
    for (QPushButton *b : {cmdBrowse, cmdUpdate, cmdExit, cmdHelp}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto *key = new QVBoxLayout;
    // The colour key shows the numbers 0 to 7, each on its own colour. Number 0 is black and takes
    // colour 7 for its digit; the other seven take colour 0, so the digit stays readable.
    for (int i = 0; i < 8; ++i) {
        auto *l = new QLabel(QString::number(i), this);
        l->setObjectName(u"Label4_"_s + QString::number(i));
        l->setAlignment(Qt::AlignCenter);
        l->setAutoFillBackground(true);
        l->setMinimumSize(28, 22);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, qColour(core::SpectrumColor(i)));
        p.setColor(QPalette::WindowText, qColour(core::SpectrumColor(i == 0 ? 7 : 0)));
        l->setPalette(p);
        key->addWidget(l);
        Label4[size_t(i)] = l;
    }
    key->addStretch();

    auto *pictureRow = new QHBoxLayout;
    pictureRow->addStretch();
    pictureRow->addWidget(Picture1);
    pictureRow->addStretch();
    pictureRow->addLayout(key);
    auto *commandRow = new QHBoxLayout;
    commandRow->addWidget(label1);
    commandRow->addWidget(txtCommand, 1);
    commandRow->addSpacing(12);
    commandRow->addWidget(cmdUpdate);
    commandRow->addWidget(cmdExit);
    commandRow->addWidget(cmdHelp);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblLocation);
    layout->addLayout(pictureRow);
    layout->addWidget(lblStatus);
    layout->addWidget(txtResult);
    layout->addWidget(frame);
    layout->addLayout(commandRow);
    // The window follows its layout's size hint and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdExit, &QPushButton::clicked, this, &frmGraphics::reject);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmGraphics::cmdUpdate_Click);
    connect(cmdHelp, &QPushButton::clicked, this, [] { core::ShowHelp(core::HelpPictureEditor); });
    connect(cmdBrowse, &QPushButton::clicked, this, [this] {
        m_editor.browse();
        afterAction();
    });
    // toggled also fires when refreshControls sets the box, so the guard keeps a refresh from
    // being taken for a click and calling the editor again.
    connect(chkSaveAsRoomPic, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_refreshing)
            m_editor.setSaveAsRoomPic(on);
    });
    // The boxes' texts are the editor's as the user types them.
    connect(txtCommand, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!m_refreshing)
            m_editor.commandText = text;
    });
    connect(txtResult, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_refreshing)
            m_editor.drawstringText = txtResult->toPlainText();
    });
    // textEdited fires only for the user's own typing and not for setText, so no m_refreshing
    // guard is needed, and m_roomEdited marks nothing but typed changes.
    connect(txtRoomNum, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_editor.roomNumText = text;
        m_roomEdited = true;
    });
}

// ---- showing the editor's state -----------------------------------------

void frmGraphics::refreshControls()
{
    // While this is set the boxes' change signals are ignored and onFocusChanged checks nothing.
    // It must be cleared on the way out, or later typing would no longer reach the editor.
    m_refreshing = true;
    setWindowTitle(m_editor.caption);
    lblLocation->setText(m_editor.locationText);
    lblStatus->setText(m_editor.statusCaption.isEmpty() ? m_editor.statusLines().join(u'\n')
                                                        : m_editor.statusCaption);
    // The text is replaced only when it differs, since setPlainText loses the caret and the undo
    // history. After a replacement the caret goes to the end; drawstringEntered puts it elsewhere
    // afterwards when the editor asks for that.
    if (txtResult->toPlainText() != m_editor.drawstringText) {
        txtResult->setPlainText(m_editor.drawstringText);
        txtResult->moveCursor(QTextCursor::End);
    }
    // onFocusChanged reads this flag, so leaving the box checks the drawstring only if it was
    // changed after the latest refresh.
    txtResult->document()->setModified(false);
    if (txtCommand->text() != m_editor.commandText)
        txtCommand->setText(m_editor.commandText);
    lblSaveName->setText(m_editor.saveName);
    chkSaveAsRoomPic->setChecked(m_editor.saveAsRoomPic);
    txtRoomNum->setEnabled(m_editor.saveAsRoomPic);
    if (txtRoomNum->text() != m_editor.roomNumText)
        txtRoomNum->setText(m_editor.roomNumText);
    Label3->setText(m_editor.saveInfoText);
    // The emphasis is undone as well as set here: without it the label returns to normal weight
    // and the application's own point size.
    QFont font = Label3->font();
    font.setBold(m_editor.saveInfoEmphasised);
    font.setPointSize(m_editor.saveInfoEmphasised ? 14 : QApplication::font().pointSize());
    Label3->setFont(font);
    Picture1->update();
    m_refreshing = false;
}

void frmGraphics::focusCommand()
{
    if (txtCommand->isEnabled())
        txtCommand->setFocus();
}

void frmGraphics::setStatusCaption(const QString &caption)
{
    lblStatus->setText(caption);
    Picture1->update();
}

// update() only asks for a repaint; processEvents carries it out. Clicks, keys and close requests
// are handled in here too, so any handler may run in the middle of a drawing and has to test
// busy() first.
void frmGraphics::yieldToEvents()
{
    Picture1->update();
    QCoreApplication::processEvents();
}

void frmGraphics::setControlsEnabled(bool enabled)
{
    // The box the author typed in before the drawing took the keys.
    if (!enabled && !m_keyTarget) {
        QWidget *focus = QApplication::focusWidget();
        m_keyTarget = focus == txtResult ? static_cast<QWidget *>(txtResult) : txtCommand;
    } else if (enabled && m_heldKeys.empty()) {
        m_keyTarget = nullptr;
    }
    for (QWidget *w : std::initializer_list<QWidget *>{txtResult, txtCommand, cmdExit, cmdHelp, cmdUpdate})
        w->setEnabled(enabled);
}

// ---- keys and focus ------------------------------------------------------

bool frmGraphics::holdKey(QObject *watched, QEvent *event)
{
    // Returning false lets an event through and true swallows it. Replayed keys pass this
    // program-wide filter again, so the one named by m_passing is exempt; otherwise it would be
    // held a second time.
    if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) || !watched->isWidgetType()
        || event == m_passing)
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (widget->window() != this)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // Escape asks for Exit, which waits for the drawing itself.
    if (key->key() == Qt::Key_Escape || (!m_editor.busy() && m_heldKeys.empty()))
        return false;
    // Only presses are stored. Releases are swallowed, because replayHeldKeys makes one for each
    // press it sends.
    if (event->type() == QEvent::KeyPress) {
        if (!m_keyTarget)
            m_keyTarget = txtCommand;
        // A copy is stored, since the event itself belongs to Qt and is gone once this filter
        // returns.
        m_heldKeys.push_back(std::make_unique<QKeyEvent>(QEvent::KeyPress, key->key(), key->modifiers(),
                                                         key->text(), key->isAutoRepeat(), key->count()));
        m_replay->start();
    }
    return true;
}

void frmGraphics::replayHeldKeys()
{
    // Looks again every 10 ms until the drawing is over.
    if (m_editor.busy()) {
        m_replay->start();
        return;
    }
    std::vector<std::unique_ptr<QKeyEvent>> keys;
    // The queue is emptied first, so keys typed while a replayed one is drawing collect in
    // m_heldKeys apart from this batch.
    keys.swap(m_heldKeys);
    QPointer<QWidget> target = m_keyTarget;
    m_keyTarget = nullptr;
    for (size_t i = 0; i < keys.size(); ++i) {
        // A key replayed may start another drawing: the rest wait behind it, in order.
        if (m_editor.busy() || !target || !target->isEnabled()) {
            // Puts the unsent keys in front of any typed meanwhile. With A, B and C in the batch,
            // a stop at B and D newly held, B goes in at 0 and C at 1, which gives B, C, D.
            for (size_t j = i; j < keys.size(); ++j)
                m_heldKeys.insert(m_heldKeys.begin() + qsizetype(j - i), std::move(keys[j]));
            // A drawing started by a replayed key may have noted a target of its own, and that one
            // is kept.
            if (!m_keyTarget)
                m_keyTarget = target;
            m_replay->start();
            return;
        }
        QKeyEvent release(QEvent::KeyRelease, keys[i]->key(), keys[i]->modifiers(), keys[i]->text());
        m_passing = keys[i].get();
        QCoreApplication::sendEvent(target, keys[i].get());
        m_passing = &release;
        // The press may have destroyed the control; the QPointer is then null and the release is
        // dropped.
        if (target)
            QCoreApplication::sendEvent(target, &release);
        // Cleared before release goes out of scope, so a later event at the same address is not
        // let through by mistake.
        m_passing = nullptr;
    }
}

bool frmGraphics::eventFilter(QObject *watched, QEvent *event)
{
    // The selection waits for the event loop, because the mouse click that brings the focus places
    // the caret afterwards and would undo it.
    if (watched == txtRoomNum && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtRoomNum, [this] { txtRoomNum->selectAll(); });
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    if (watched == txtCommand)
        return commandKey(keyEvent);
    // Enter draws the text instead of adding a line to it.
    if (watched == txtResult && (keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter)) {
        drawstringEntered();
        return true;
    }
    if (watched == txtResult) {
        // Letters typed into the drawstring are capitals.
        const QString text = keyEvent->text();
        // A typed "a" goes in as "A", and returning true keeps the small letter out. Pasted text
        // does not come this way and keeps its case.
        if (text.size() == 1 && text.at(0) >= u'a' && text.at(0) <= u'z') {
            txtResult->insertPlainText(text.toUpper());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Returns true when the key has been dealt with and must not reach the box. Letters and Enter end
// here, while the editing keys go on to the box after the editor has acted on them.
bool frmGraphics::commandKey(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        return false; // the window's Exit
    if (m_editor.busy())
        return event->key() != Qt::Key_Escape; // held off while a fill paints
    const QString text = event->text();
    if (text.size() == 1 && text.at(0) >= u'a' && text.at(0) <= u'z') {
        txtCommand->insert(text.toUpper());
        return true;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The command may draw, so the controls are refreshed afterwards, and afterAction comes
        // last because it may close the window.
        m_editor.validateCommand(txtCommand->text());
        refreshControls();
        afterAction();
        return true;
    }
    static const QHash<int, EditorKey> keys = {
        {Qt::Key_Left, EditorKey::Left},     {Qt::Key_Right, EditorKey::Right},
        {Qt::Key_Up, EditorKey::Up},         {Qt::Key_Down, EditorKey::Down},
        {Qt::Key_Insert, EditorKey::Insert}, {Qt::Key_Home, EditorKey::Home},
        {Qt::Key_Delete, EditorKey::Delete}, {Qt::Key_End, EditorKey::End},
        {Qt::Key_PageDown, EditorKey::PageDown}, {Qt::Key_PageUp, EditorKey::PageUp},
    };
    const auto found = keys.constFind(event->key());
    if (found == keys.cend())
        return false;
    // The keypad's own flag does not count as a modifier.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // Shift counts only on its own: Shift+Left passes true, while Ctrl+Shift+Left passes false, as
    // plain Left does.
    m_editor.key(*found, modifiers == Qt::ShiftModifier);
    afterAction();
    // The key keeps its ordinary effect in the box as well.
    return false;
}

void frmGraphics::drawstringEntered()
{
    if (m_editor.busy())
        return;
    // The caret goes along with the text, and the editor may return a place for it. That place is
    // applied after refreshControls, which can move the caret to the end.
    const std::optional<int> caret =
        m_editor.enterDrawstring(txtResult->toPlainText(), txtResult->textCursor().position());
    refreshControls();
    // The author goes on typing where they were; the drawing had handed the focus on.
    if (txtResult->isEnabled())
        txtResult->setFocus();
    if (caret) {
        QTextCursor cursor = txtResult->textCursor();
        // The text may have become shorter: a caret of 12 in a text of 10 characters is set to 10,
        // since setPosition does not accept a place beyond the end.
        cursor.setPosition(std::clamp(*caret, 0, int(txtResult->toPlainText().size())));
        txtResult->setTextCursor(cursor);
    }
    afterAction();
}

void frmGraphics::onFocusChanged(QWidget *old, QWidget *now)
{
    // Controls disabled by a drawing hand the focus on; nothing is checked then.
    if (m_closed || m_refreshing || m_editor.busy() || !old || !isAncestorOf(old))
        return;
    // Leaving for a button does not check: Update checks everything itself, Exit discards.
    if (qobject_cast<QPushButton *>(now) || now == nullptr || !isAncestorOf(now))
        return;
    // A refused text gets the focus back through a zero timer, because Qt is still in the middle
    // of moving the focus when this signal arrives.
    if (old == txtResult && txtResult->document()->isModified()) {
        if (!m_editor.validateDrawstring(txtResult->toPlainText()))
            QTimer::singleShot(0, txtResult, [this] { txtResult->setFocus(); });
        refreshControls();
        afterAction();
    } else if (old == txtCommand && !txtCommand->text().trimmed().isEmpty()) {
        if (!m_editor.validateCommand(txtCommand->text()))
            QTimer::singleShot(0, txtCommand, [this] { txtCommand->setFocus(); });
        refreshControls();
        // Going from the number to its tick box is let by with m_roomEdited still set, so the
        // author can untick the box instead of correcting the number. Otherwise the flag is
        // cleared first, and one typed change is checked once.
        afterAction();
    } else if (old == txtRoomNum && m_roomEdited && now != chkSaveAsRoomPic) {
        m_roomEdited = false;
        if (!m_editor.validateRoomNum())
            QTimer::singleShot(0, txtRoomNum, [this] { txtRoomNum->setFocus(); });
    }
}

// ---- Update, Exit and closing --------------------------------------------

void frmGraphics::cmdUpdate_Click()
{
    if (m_editor.busy())
        return;
    const bool saved = m_editor.update();
    refreshControls();
    if (saved) {
        // Set before accept(), so the focus changes and any close event that follow find the
        // window already finished and ask nothing.
        m_closed = true;
        accept();
        return;
    }
    afterAction();
}

// Carries out a close that was asked for during a drawing. Actions that may draw call this as
// their last step; without it, the close would stay pending.
void frmGraphics::afterAction()
{
    if (m_closePending && !m_editor.busy())
        finishExit();
}

void frmGraphics::finishExit()
{
    // Cleared before the question, so that after a No the window stays open and later fills are
    // paced again.
    m_closePending = false;
    if (m_closed)
        return;
    // Typed commands are not thrown away unasked; No goes back to the editor.
    if (!core::MayDiscardChanges(m_editor.drawstringChanged(), windowTitle())) {
        focusCommand();
        return;
    }
    m_closed = true;
    // Done before the dialog closes, as update() does after a successful save, so both ways out
    // restore the attributes.
    m_editor.restoreAttributes();
    // The base class is named because a plain reject() would come back through this class's own
    // version.
    QDialog::reject();
}

// Exit and Escape both arrive here. While a drawing runs, the request is noted if cmdExit is
// enabled and dropped if it is not; with no drawing running, finishExit decides at once.
void frmGraphics::reject()
{
    // Escape is Exit only while Exit can be pressed.
    if (!cmdExit->isEnabled() && !m_editor.busy())
        return;
    if (m_editor.busy()) {
        if (cmdExit->isEnabled())
            m_closePending = true;
        return;
    }
    finishExit();
}

void frmGraphics::closeEvent(QCloseEvent *event)
{
    // The decision has been made by then, so the event passes without a second question.
    if (m_closed) {
        event->accept();
        return;
    }
    // The event is refused first, because finishExit closes the dialog itself through
    // QDialog::reject, and after a No the window must stay. Unlike reject, this notes a close
    // during a drawing even when cmdExit is disabled.
    event->ignore();
    if (m_editor.busy()) {
        // The drawing finishes at full speed, then the window closes.
        m_closePending = true;
        return;
    }
    finishExit();
}

} // namespace orvix::picture
