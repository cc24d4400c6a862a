#pragma once

#include "EngineLayout.h"
#include "EngineLoading.h"
#include "frmDebug.h"

#include "engine/EngineHost.h"
#include "engine/RtMidiOutput.h"
#include "walkthrough/Recorder.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QEventLoop;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QTimer;
class QToolBar;

namespace orvix::engine {

class CharSetScreen;
class Engine;
class RichTextScreen;

// The engine window: plays one adventure on the rich-text screen or on the
// character-set screen drawn from the glyph cache. It is the start-up window
// of the stand-alone player (no database until File > Load Adventure) and the
// window Run & Test shows inside the authoring program (startedFromIde: the
// adventure of DatabasePath loads at once and the Debug button is offered).
// An ended game stays on the screen with the Exit button, which closes the
// window (and hands back to the authoring program).
//
// The window is the engine's host: it owns the screens, the timers of pauses,
// notes and the input time-out, the status texts and the location picture.
class frmOrvEngMain : public QMainWindow, public EngineHost, public TimeoutTimerControl
{
    Q_OBJECT

public:
    // `upgrade`: the upgrade chain run on a database before it is played.
    explicit frmOrvEngMain(bool startedFromIde = false, UpgradeStep upgrade = DefaultUpgradeStep(),
                           QWidget *parent = nullptr);
    ~frmOrvEngMain() override;

    // Shows the window application-modal and returns when it closes or hides.
    void showModal();

    // File > Load Adventure after the dialog (also used by tests).
    bool loadAdventure(const QString &path);
    // The toolbar's "Diagnostics" (Debug_Click).
    void Debug_Click();
    // The layout (Form_Resize).
    void Form_Resize();

    // What other parts of the program supply. Unset hooks leave their
    // commands disabled.
    std::function<void()> showAboutAdventure;
    std::function<void()> showAboutEngine;
    // Tools > Sound SetUp: shows the sound settings; returns the sound switch
    // (SoundOn) as they leave it.
    std::function<bool(QWidget *parent, bool soundOn)> soundSetUp;
    // Told when the window starts and ends a game inside the authoring program.
    std::function<void(bool loaded)> engineLoadedChanged;
    // The upgrade chain run before a database is played.
    UpgradeStep upgrade;
    // File > Save Walkthrough is offered (Run & Test, and the player while
    // an author tests a game): the game played since its start is recorded.
    void setWalkthroughsOffered(bool offered);
    QAction *mnuFileSaveWalk = nullptr;
    walkthrough::Recorder &recorder() { return m_recorder; }
    // The Diagnostics window while it is open (for checks).
    frmDebug *debugWindow() const { return m_debug; }

    Engine &engine() { return *m_engine; }
    bool startedFromIde() const { return m_startedFromIde; }

    // ---- Controls, named as the program knows them -------------------------
    RichTextScreen *RichTextBox1 = nullptr;
    QFrame *fraStatus = nullptr;
    CharSetScreen *txtStatus = nullptr;
    QWidget *UpDown1 = nullptr;
    QLabel *Image1 = nullptr;
    QToolBar *Toolbar1 = nullptr;
    QLabel *Status1 = nullptr;
    QLabel *Status2 = nullptr;
    QLabel *lblLocation = nullptr;
    QLabel *lblCommand = nullptr;
    QPushButton *cmdExit = nullptr;
    QCheckBox *Check1 = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *TimerTimeOut = nullptr;
    QTimer *TimerWait = nullptr;
    QAction *MnuFileLoad = nullptr;
    QAction *mnuFileExit = nullptr;
    QAction *mnuToolsSound = nullptr;
    QAction *mnuHelpDoc = nullptr;
    QAction *mnuHelpAdventure = nullptr;
    QAction *mnuHelpAbout = nullptr;
    // Holds the window's controls; scrolls them when the window is smaller
    // than the adventure's screen needs.
    QScrollArea *scroller() const { return m_scroller; }
    // Toolbar buttons by key: "LoadAdv", "Next", "Debug", "Sound", "Exit".
    QAction *toolbarButton(const QString &key) const;
    const EngineLayout &layout() const { return m_layout; }

    // ---- TextSurface -----------------------------------------------------------
    void printPiece(const QString &piece, bool overLoneBlank) override;
    void newLine() override;
    void clearScreen() override;
    bool breaksBefore(int length) override;

    // ---- EngineHost ------------------------------------------------------------
    void beginWait(int milliseconds) override;
    void startTimeoutTimer(int milliseconds) override;
    void stopTimeoutTimer() override;
    void inputAwaited(InputKind kind) override;
    void inputTaken(TakenInput kind, const QString &text) override;
    void savedGameChosen(const SavedGameChoice &choice) override;
    void gameOver(bool startedFromIde) override;
    void loadingStarted() override;
    void setCaption(const QString &caption) override;
    void prepareScreen(bool useCharSets) override;
    bool showLocationPicture(const QByteArray &bytes) override;
    int inlinePictureFit(const QByteArray &bytes) override;
    void paintInlinePicture(const QByteArray &bytes) override;
    void setScriptStatus(const QString &text) override;
    void setSoundStatus(const QString &text) override;
    void setNextScriptEnabled(bool enabled) override;

    // ---- TimeoutTimerControl -----------------------------------------------------
    bool timeoutRunning() const override;
    void setTimeoutRunning(bool running) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildMenus();
    void buildToolbar();
    void Form_Load();
    void Timer1_Timer();
    void MnuFileLoad_Click();
    void mnuFileExit_Click();
    void mnuToolsSound_Click();
    void showSoundStatus();
    void setLoadingEnabled(bool enabled);
    // Ends the game played: its turn, its timers and its notes.
    void endGame();
    // Starts the engine on the loaded adventure, recording the game.
    void startGame();
    bool charSetScreenInUse() const;
    // The screen that takes typed keys gets the focus and shows its caret.
    void focusInput();
    // Scrolls the window's controls so that the input line is in view.
    void keepInputInView();
    // Grows the window to show the loaded adventure's screen and controls
    // whole, as far as its screen allows, wholly on that screen.
    void fitToAdventure();

    // Typed input from either screen.
    void screenKeyTyped(QChar key);
    void screenBackspace();
    void screenEnter();

    RtMidiOutput m_midi;
    std::unique_ptr<Engine> m_engine;
    bool m_startedFromIde = false;
    bool m_loadingLocked = false;
    int m_timeoutInterval = 0;
    QScrollArea *m_scroller = nullptr;
    QWidget *m_client = nullptr;
    QEventLoop *m_modalLoop = nullptr;
    frmDebug *m_debug = nullptr;
    EngineLayout m_layout;
    walkthrough::Recorder m_recorder;
    bool m_echoing = false; // the window echoes typing: no text of the game's
};

} // namespace orvix::engine
