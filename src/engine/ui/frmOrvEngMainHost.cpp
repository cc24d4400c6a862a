// What the engine asks of the engine window: the screens, the timers of
// pauses, notes and the input time-out, the pictures and the status texts;
// and the typed input of both screens.

#include "frmOrvEngMain.h"

#include "CharSetScreen.h"
#include "RichTextScreen.h"

#include "engine/Engine.h"
#include "engine/EngineState.h"
#include "text/TextOutput.h"

#include "core/CoreState.h"
#include "core/graphics/GlyphStore.h"

#include <QAction>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace orvix::engine {

bool frmOrvEngMain::charSetScreenInUse() const
{
    return core::coreState().UseCharSets;
}

// ---- TextSurface -----------------------------------------------------------------

void frmOrvEngMain::printPiece(const QString &piece, bool overLoneBlank)
{
    if (!m_echoing)
        m_recorder.printed(piece);
    if (charSetScreenInUse())
        txtStatus->printPiece(piece, overLoneBlank);
    else
        RichTextBox1->printPiece(piece, overLoneBlank);
}

void frmOrvEngMain::newLine()
{
    if (!m_echoing)
        m_recorder.lineEnded();
    if (charSetScreenInUse())
        txtStatus->newLine();
    else
        RichTextBox1->newLine();
}

void frmOrvEngMain::clearScreen()
{
    m_recorder.screenCleared();
    if (charSetScreenInUse())
        txtStatus->clearScreen();
    else
        RichTextBox1->clearScreen(outputState().ScreenPaper);
}

bool frmOrvEngMain::breaksBefore(int length)
{
    return charSetScreenInUse() && txtStatus->breaksBefore(length);
}

// ---- Timers ------------------------------------------------------------------------

void frmOrvEngMain::beginWait(int milliseconds)
{
    TimerWait->start(std::max(1, milliseconds));
}

void frmOrvEngMain::startTimeoutTimer(int milliseconds)
{
    if (milliseconds <= 0)
        return; // an interval of 0 would fire at once and again
    m_timeoutInterval = milliseconds;
    TimerTimeOut->start(milliseconds);
}

void frmOrvEngMain::stopTimeoutTimer()
{
    TimerTimeOut->stop();
}

bool frmOrvEngMain::timeoutRunning() const
{
    return TimerTimeOut->isActive();
}

void frmOrvEngMain::setTimeoutRunning(bool running)
{
    if (!running)
        TimerTimeOut->stop();
    else if (m_timeoutInterval > 0)
        TimerTimeOut->start(m_timeoutInterval);
}

// ---- The game's course ----------------------------------------------------------

void frmOrvEngMain::inputAwaited(InputKind kind)
{
    Q_UNUSED(kind);
    RichTextBox1->startInput();
    focusInput();
}

void frmOrvEngMain::inputTaken(TakenInput kind, const QString &text)
{
    m_recorder.inputTaken(kind, text);
}

void frmOrvEngMain::savedGameChosen(const SavedGameChoice &choice)
{
    m_recorder.dialogChosen(choice);
}

void frmOrvEngMain::gameOver(bool startedFromIde)
{
    TimerTimeOut->stop();
    // Inside the authoring program the ended game stays on the screen too, so
    // that it can still be saved as a walkthrough; Exit hands back.
    if (startedFromIde)
        core::coreState().RunMode = u"IDE"_s;
    // Exit (and Save Walkthrough where offered); the player may also load
    // another adventure, Run & Test plays only the author's.
    setLoadingEnabled(!m_loadingLocked);
    txtStatus->setCaretShown(false);
    cmdExit->setEnabled(true);
    cmdExit->show();
    cmdExit->raise();
    cmdExit->setFocus();
}

void frmOrvEngMain::loadingStarted()
{
    // Run & Test plays the adventure open in the authoring program, and only
    // it; the player loads another whenever the player likes.
    m_loadingLocked = m_startedFromIde;
    setLoadingEnabled(!m_loadingLocked);
    cmdExit->setEnabled(false);
    cmdExit->hide();
    core::CapturePalette();
}

void frmOrvEngMain::setCaption(const QString &caption)
{
    setWindowTitle(caption);
}

void frmOrvEngMain::prepareScreen(bool useCharSets)
{
    // The glyph cache of this load: the character rows are read once, now.
    core::CharacterHost().load();
    if (useCharSets) {
        core::CharacterHost().readRows();
        RichTextBox1->hide();
        RichTextBox1->setEnabled(false);
        fraStatus->show();
        txtStatus->setEnabled(true);
    } else {
        RichTextBox1->clear();
        RichTextBox1->setBackground(outputState().AdventureBackColor);
        RichTextBox1->setEnabled(true);
        RichTextBox1->show();
        fraStatus->hide();
        txtStatus->setEnabled(false);
    }
    // The window keeps the size it opened at (the one the player gave it
    // last): maximised, the game's screen would sit small in a sea of grey.
    Form_Resize();
}

// ---- Pictures ----------------------------------------------------------------------

bool frmOrvEngMain::showLocationPicture(const QByteArray &bytes)
{
    QImage picture;
    if (bytes.isEmpty() || !picture.loadFromData(bytes))
        return false;
    const bool first = Image1->pixmap().isNull();
    Image1->setPixmap(QPixmap::fromImage(picture));
    if (first)
        Form_Resize(); // the text gives the first picture its place
    return true;
}

int frmOrvEngMain::inlinePictureFit(const QByteArray &bytes)
{
    QImage picture;
    if (bytes.isEmpty() || !picture.loadFromData(bytes))
        return -1;
    return txtStatus->pictureFit(picture);
}

void frmOrvEngMain::paintInlinePicture(const QByteArray &bytes)
{
    QImage picture;
    if (!bytes.isEmpty() && picture.loadFromData(bytes))
        txtStatus->paintPicture(picture);
}

// ---- Status texts --------------------------------------------------------------------

void frmOrvEngMain::setScriptStatus(const QString &text)
{
    Status1->setText(text);
}

void frmOrvEngMain::setSoundStatus(const QString &text)
{
    Status2->setText(text);
}

void frmOrvEngMain::setNextScriptEnabled(bool enabled)
{
    toolbarButton(u"Next"_s)->setEnabled(enabled);
}

// ---- Typed input -------------------------------------------------------------------------

void frmOrvEngMain::screenKeyTyped(QChar key)
{
    if (!m_engine->loaded())
        return;
    key = TypedKey(key);
    const bool charSets = charSetScreenInUse();
    if (charSets) {
        // Keys typed while a turn runs are lost on the character-set screen.
        if (!engineState().blnInputAwaited)
            return;
        txtStatus->scrollToBottom();
    }
    if (!m_engine->keyTyped(key))
        return;
    if (!charSets) {
        RichTextBox1->echo(key);
        return;
    }
    // The character goes where the cursor stood, and the cursor after it.
    const bool brenn = core::coreState().AdventureType == u"Brenn"_s;
    if (!brenn && txtStatus->penX() > outputState().TwipsPerPixelX + core::coreState().GlyphSize)
        txtStatus->stepBack();
    // The echo and the cursor are the screen's alone: the transcript takes
    // the command whole at Enter, so a command that wraps on the screen
    // leaves no empty lines before it there, and no walkthrough records them.
    m_echoing = true;
    {
        const ScreenOnlyOutput screenOnly;
        PrintPiece(QString(key));
    }
    m_engine->ShowCursor();
    m_echoing = false;
}

void frmOrvEngMain::screenBackspace()
{
    if (!m_engine->backspace())
        return;
    if (!charSetScreenInUse()) {
        RichTextBox1->unechoLast();
        return;
    }
    // The character and the cursor after it are blanked; the cursor moves back.
    const bool brenn = core::coreState().AdventureType == u"Brenn"_s;
    OutputState &o = outputState();
    const int cells = brenn ? 1 : 2;
    txtStatus->eraseBack(cells);
    o.OutputColumn = std::max(0, o.OutputColumn - cells);
    m_echoing = true;
    m_engine->ShowCursor();
    m_echoing = false;
}

void frmOrvEngMain::screenEnter()
{
    if (!m_engine->loaded())
        return;
    // The caret comes back when the engine asks for input again.
    if (engineState().blnInputAwaited)
        txtStatus->setCaretShown(false);
    m_engine->keyTyped(QChar(u'\r'));
}

} // namespace orvix::engine
