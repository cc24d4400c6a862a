// The engine window: its controls, menus and toolbar, start-up, loading,
// the layout and shut-down. What the engine asks of its host is in
// frmOrvEngMainHost.cpp.

#include "frmOrvEngMain.h"

#include "CharSetScreen.h"
#include "PlayerFolders.h"
#include "RichTextScreen.h"

#include "engine/Engine.h"
#include "engine/EngineState.h"
#include "engine/Midi.h"
#include "text/TextOutput.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/HelpContexts.h"
#include "core/PromptService.h"
#include "core/graphics/CharacterDrawing.h"
#include "core/gui/HelpWindow.h"
#include "core/gui/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace orvix::engine {

namespace {

// The caption while no adventure is played.
constexpr char16_t WindowTitle[] = u"Orvix Engine";
// Design sizes of the controls the layout only moves, in pixels.
constexpr int UpDownWidth = 17;
constexpr int UpDownHeight = 34;
constexpr int ExitWidth = 81;
constexpr int ExitHeight = 25;
constexpr int StatusWidth = 129;
constexpr int StatusHeight = 17;
// The caption and borders the window's outer height includes.
constexpr int WindowChromeHeight = 30;
constexpr int WindowChromeWidth = 8;
// Below these sizes the controls keep their size and the window scrolls them.
constexpr int MinimumClientWidth = 320;
constexpr int MinimumClientHeight = 300;

struct ToolbarButton
{
    const char16_t *key;
    const char16_t *tooltip;
    QStyle::StandardPixmap image;
};

const ToolbarButton ToolbarButtons[] = {
    {u"LoadAdv", u"Load & Run Adventure", QStyle::SP_DialogOpenButton},
    {u"Next", u"Next Script Command", QStyle::SP_MediaSeekForward},
    {u"Debug", u"Diagnostics", QStyle::SP_FileDialogInfoView},
    {u"Sound", u"Sound SetUp", QStyle::SP_MediaVolume},
    {u"Exit", u"Exit Engine", QStyle::SP_DialogCloseButton},
};

QRect pixels(const TwipsRect &r, int tpp)
{
    return {TwipsToPixels(r.left, tpp), TwipsToPixels(r.top, tpp), TwipsToPixels(r.width, tpp),
            TwipsToPixels(r.height, tpp)};
}

TwipsRect twips(const QRect &r, int tpp)
{
    return {PixelsToTwips(r.left(), tpp), PixelsToTwips(r.top(), tpp), PixelsToTwips(r.width(), tpp),
            PixelsToTwips(r.height(), tpp)};
}

QLabel *statusLabel(QWidget *parent, const QString &name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    // The row overlaps the Exit button, which must still take its clicks.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->resize(StatusWidth, StatusHeight);
    return label;
}

} // namespace

frmOrvEngMain::frmOrvEngMain(bool startedFromIde, UpgradeStep upgradeStep, QWidget *parent)
    : QMainWindow(parent), upgrade(std::move(upgradeStep)), m_startedFromIde(startedFromIde)
{
    setObjectName(u"frmOrvEngMain"_s);
    setWindowTitle(QString::fromUtf16(WindowTitle));
    resize(800, 600);
    engineState().StartedFromIDE = startedFromIde;
    m_engine = std::make_unique<Engine>(*this);
    m_engine->setMidiOutput(&m_midi);
    buildControls();
    buildMenus();
    buildToolbar();
    Form_Load();
}

frmOrvEngMain::~frmOrvEngMain()
{
    m_engine->abort();
    // The engine closes its MIDI port as it goes; the port is this window's,
    // so the shared sound state lets go of it (the adventure settings' sound
    // page would play on it next).
    m_engine.reset();
    if (soundState().Output == &m_midi)
        soundState().Output = nullptr;
}

void frmOrvEngMain::buildControls()
{
    m_scroller = new QScrollArea(this);
    m_scroller->setObjectName(u"scroller"_s);
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setWidgetResizable(false);
    m_scroller->setFocusPolicy(Qt::NoFocus);
    m_client = new QWidget;
    m_client->setObjectName(u"client"_s);
    m_scroller->setWidget(m_client);
    setCentralWidget(m_scroller);

    Image1 = new QLabel(m_client);
    Image1->setObjectName(u"Image1"_s);
    Image1->setScaledContents(true);

    fraStatus = new QFrame(m_client);
    fraStatus->setObjectName(u"fraStatus"_s);
    fraStatus->setFrameShape(QFrame::NoFrame);
    fraStatus->hide();
    txtStatus = new CharSetScreen(fraStatus);
    UpDown1 = new QWidget(fraStatus);
    UpDown1->setObjectName(u"UpDown1"_s);
    UpDown1->resize(UpDownWidth, UpDownHeight);
    auto *arrows = new QVBoxLayout(UpDown1);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    for (const Qt::ArrowType arrow : {Qt::UpArrow, Qt::DownArrow}) {
        auto *button = new QToolButton(UpDown1);
        button->setArrowType(arrow);
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        arrows->addWidget(button);
        connect(button, &QToolButton::clicked, txtStatus,
                arrow == Qt::UpArrow ? &CharSetScreen::scrollUp : &CharSetScreen::scrollDown);
    }
    UpDown1->hide();
    txtStatus->setScrollControl(UpDown1);

    RichTextBox1 = new RichTextScreen(m_client);

    cmdExit = new QPushButton(u"E&xit"_s, m_client);
    cmdExit->setObjectName(u"cmdExit"_s);
    cmdExit->resize(ExitWidth, ExitHeight);
    cmdExit->hide();
    connect(cmdExit, &QPushButton::clicked, this, &frmOrvEngMain::mnuFileExit_Click);
    Check1 = new QCheckBox(m_client);
    Check1->setObjectName(u"Check1"_s);
    Check1->resize(17, 17);
    Check1->installEventFilter(this);
    Check1->hide(); // only a focus relay: an empty box would mean nothing to the player

    Status1 = statusLabel(m_client, u"Status1"_s, u"Script status"_s);
    // The sound state is shown once an adventure says it.
    Status2 = statusLabel(m_client, u"Status2"_s, QString());
    lblLocation = statusLabel(m_client, u"lblLocation"_s, QString());
    lblCommand = statusLabel(m_client, u"lblCommand"_s, QString());
    cmdExit->raise();

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &frmOrvEngMain::Timer1_Timer);
    TimerWait = new QTimer(this);
    TimerWait->setSingleShot(true);
    connect(TimerWait, &QTimer::timeout, this, [this] { m_engine->waitFinished(); });
    TimerTimeOut = new QTimer(this);
    TimerTimeOut->setSingleShot(true);
    connect(TimerTimeOut, &QTimer::timeout, this, [this] { m_engine->timeoutFired(); });

    connect(txtStatus, &CharSetScreen::keyTyped, this, &frmOrvEngMain::screenKeyTyped);
    connect(txtStatus, &CharSetScreen::backspacePressed, this, &frmOrvEngMain::screenBackspace);
    connect(txtStatus, &CharSetScreen::enterPressed, this, &frmOrvEngMain::screenEnter);
    connect(RichTextBox1, &RichTextScreen::keyTyped, this, &frmOrvEngMain::screenKeyTyped);
    connect(RichTextBox1, &RichTextScreen::backspacePressed, this, &frmOrvEngMain::screenBackspace);
    connect(RichTextBox1, &RichTextScreen::enterPressed, this, &frmOrvEngMain::screenEnter);
}

void frmOrvEngMain::buildMenus()
{
    QMenu *file = menuBar()->addMenu(u"&File"_s);
    MnuFileLoad = file->addAction(u"&Load Adventure"_s, this, &frmOrvEngMain::MnuFileLoad_Click);
    MnuFileLoad->setObjectName(u"MnuFileLoad"_s);
    mnuFileSaveWalk = file->addAction(u"Save &Walkthrough..."_s, this, [this] {
        walkthrough::AskAndSaveRecording(m_recorder, core::databaseState().DatabasePath);
        // The keys go to the game again, not to whatever the boxes left with them.
        focusInput();
    });
    mnuFileSaveWalk->setObjectName(u"mnuFileSaveWalk"_s);
    setWalkthroughsOffered(m_startedFromIde);
    mnuFileExit = file->addAction(u"E&xit"_s, this, &frmOrvEngMain::mnuFileExit_Click);
    mnuFileExit->setObjectName(u"mnuFileExit"_s);

    QMenu *tools = menuBar()->addMenu(u"&Tools"_s);
    mnuToolsSound = tools->addAction(u"&Sound SetUp"_s, this, &frmOrvEngMain::mnuToolsSound_Click);
    mnuToolsSound->setObjectName(u"mnuToolsSound"_s);

    QMenu *help = menuBar()->addMenu(u"&Help"_s);
    mnuHelpDoc = help->addAction(u"&Help On Orvix"_s, this, [] { core::ShowHelp(core::HelpDefaultTopic); });
    mnuHelpDoc->setObjectName(u"mnuHelpDoc"_s);
    mnuHelpAdventure = help->addAction(u"About this &Adventure"_s, this, [this] {
        if (showAboutAdventure)
            showAboutAdventure();
    });
    mnuHelpAdventure->setObjectName(u"mnuHelpAdventure"_s);
    mnuHelpAbout = help->addAction(u"About Orvix &Engine"_s, this, [this] {
        if (showAboutEngine)
            showAboutEngine();
    });
    mnuHelpAbout->setObjectName(u"mnuHelpAbout"_s);
}

void frmOrvEngMain::buildToolbar()
{
    Toolbar1 = new QToolBar(m_client);
    Toolbar1->setObjectName(u"Toolbar1"_s);
    Toolbar1->setIconSize(QSize(16, 16));
    Toolbar1->setMovable(false);
    for (const ToolbarButton &b : ToolbarButtons) {
        QAction *action = Toolbar1->addAction(style()->standardIcon(b.image), QString::fromUtf16(b.tooltip));
        action->setObjectName(QString::fromUtf16(b.key));
        action->setToolTip(QString::fromUtf16(b.tooltip));
    }
    connect(toolbarButton(u"LoadAdv"_s), &QAction::triggered, this, &frmOrvEngMain::MnuFileLoad_Click);
    connect(toolbarButton(u"Next"_s), &QAction::triggered, this, [this] { m_engine->nextScriptCommand(); });
    connect(toolbarButton(u"Debug"_s), &QAction::triggered, this, &frmOrvEngMain::Debug_Click);
    connect(toolbarButton(u"Sound"_s), &QAction::triggered, this, &frmOrvEngMain::mnuToolsSound_Click);
    connect(toolbarButton(u"Exit"_s), &QAction::triggered, this, &frmOrvEngMain::mnuFileExit_Click);
    toolbarButton(u"Next"_s)->setEnabled(false);
}

QAction *frmOrvEngMain::toolbarButton(const QString &key) const
{
    for (QAction *action : Toolbar1->actions()) {
        if (action->objectName() == key)
            return action;
    }
    return nullptr;
}

void frmOrvEngMain::Form_Load()
{
    core::CoreState &cs = core::coreState();
    cs.SectionPrefix = u"ORV"_s;
    cs.RunMode = u"Engine"_s;
    OutputState &o = outputState();
    o.TwipsPerPixelX = core::TwipsPerPixel();
    o.TwipsPerPixelY = core::TwipsPerPixel();
    txtStatus->setTwipsPerPixel(o.TwipsPerPixelX, o.TwipsPerPixelY);
    m_engine->traceLog().close();

    QAction *debug = toolbarButton(u"Debug"_s);
    debug->setEnabled(m_startedFromIde);
    debug->setVisible(m_startedFromIde);
    Status1->setText(u"Script Off"_s);
    Form_Resize();

    const QString path = core::databaseState().DatabasePath;
    if (path.isEmpty()) {
        RichTextBox1->setPlainText(u"An Adventure needs loaded."_s);
        return;
    }
    soundState().SoundOn = AdventureSoundOn();
    showSoundStatus();
    QDir::setCurrent(QFileInfo(path).absolutePath());
    try {
        if (upgrade)
            upgrade(path);
    } catch (const core::OrvixError &e) {
        if (!e.wasShown())
            core::prompts().message(e.message(), u"Error"_s);
    }
    RichTextBox1->setPlainText(u"One moment while I Inititlize"_s);
    Timer1->start(1);
}

void frmOrvEngMain::Timer1_Timer()
{
    if (core::databaseState().DatabasePath.isEmpty())
        return;
    // Told here rather than at construction, so a hook set after it hears it too.
    if (engineLoadedChanged)
        engineLoadedChanged(true);
    startGame();
    if (m_engine->loaded())
        fitToAdventure();
}

void frmOrvEngMain::MnuFileLoad_Click()
{
    if (m_loadingLocked)
        return;
    const QString path = core::prompts().openFile(u"Open an Adventure"_s, u"Adventure|*.tqx"_s);
    if (path.isEmpty())
        return; // cancelled: nothing changes, the game goes on
    loadAdventure(path);
}

void frmOrvEngMain::endGame()
{
    // A turn waiting for a pause or a note ends here; nothing runs on after.
    m_engine->abort();
    TimerWait->stop();
    TimerTimeOut->stop();
    Timer1->stop();
    CloseMidiOut();
}

bool frmOrvEngMain::loadAdventure(const QString &path)
{
    // The player loads another adventure over the game it plays: nothing of
    // that game survives, also when the new one cannot be played.
    endGame();
    if (m_engine->loaded()) {
        m_engine = std::make_unique<Engine>(*this);
        m_engine->setMidiOutput(&m_midi);
        Image1->clear();
    }
    const OpenForPlayResult opened = OpenAdventureForPlay(path, upgrade);
    if (!opened.ok) {
        setWindowTitle(QString::fromUtf16(WindowTitle));
        RichTextBox1->setPlainText(u"An Adventure needs loaded."_s);
        fraStatus->hide();
        RichTextBox1->show();
        Form_Resize();
        if (!opened.error.isEmpty())
            core::prompts().message(opened.error, u"Error"_s);
        return false;
    }
    QAction *debug = toolbarButton(u"Debug"_s);
    debug->setEnabled(m_startedFromIde);
    debug->setVisible(m_startedFromIde);
    if (!m_startedFromIde)
        cmdExit->hide();
    startGame();
    if (!m_engine->loaded()) {
        // The adventure could not be played (the engine has said why): another may be chosen.
        m_loadingLocked = false;
        setLoadingEnabled(true);
        return false;
    }
    fitToAdventure();
    // Back from the file dialog, typing goes straight to the game.
    activateWindow();
    if (!m_engine->gameOver())
        focusInput();
    return true;
}

void frmOrvEngMain::startGame()
{
    // The game's random numbers start from a value the walkthrough keeps, so
    // that a replay draws the same ones.
    m_recorder.beginFresh();
    m_engine->start();
}

void frmOrvEngMain::setWalkthroughsOffered(bool offered)
{
    mnuFileSaveWalk->setVisible(offered);
    mnuFileSaveWalk->setEnabled(offered);
}

void frmOrvEngMain::setLoadingEnabled(bool enabled)
{
    MnuFileLoad->setEnabled(enabled);
    toolbarButton(u"LoadAdv"_s)->setEnabled(enabled);
}

void frmOrvEngMain::mnuFileExit_Click()
{
    if (m_startedFromIde)
        core::coreState().RunMode = u"IDE"_s;
    m_engine->traceLog().close();
    close();
}

void frmOrvEngMain::mnuToolsSound_Click()
{
    if (!soundSetUp)
        return;
    soundState().SoundOn = soundSetUp(this, soundState().SoundOn);
    showSoundStatus();
}

void frmOrvEngMain::showSoundStatus()
{
    Status2->setText(SoundStatusText());
}

void frmOrvEngMain::Debug_Click()
{
    frmDebug window(*m_engine, this, this);
    m_debug = &window;
    window.exec();
    m_debug = nullptr;
    if (charSetScreenInUse())
        txtStatus->setFocus();
    else
        RichTextBox1->setFocus();
    if (m_engine->loaded() && !m_engine->busy())
        engineState().blnInputAwaited = true;
}

void frmOrvEngMain::showModal()
{
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    QObject::connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    m_modalLoop = &loop;
    loop.exec();
    m_modalLoop = nullptr;
}

void frmOrvEngMain::hideEvent(QHideEvent *event)
{
    QMainWindow::hideEvent(event);
    if (m_modalLoop && !event->spontaneous())
        m_modalLoop->quit();
}

void frmOrvEngMain::closeEvent(QCloseEvent *event)
{
    endGame();
    if (m_startedFromIde) {
        core::coreState().RunMode = u"IDE"_s;
        if (engineLoadedChanged)
            engineLoadedChanged(false);
    } else {
        // The part played is closed: no other player is kept from replacing its copy.
        core::CloseDatabase();
        LetGoOfPlayedCopy();
        QCoreApplication::quit(); // the player ends with its window, help window or not
    }
    QMainWindow::closeEvent(event);
}

bool frmOrvEngMain::eventFilter(QObject *watched, QEvent *event)
{
    // Check1 passes the focus on to the character-set screen.
    if (watched == Check1 && event->type() == QEvent::FocusIn && isVisible() && txtStatus->isVisible())
        txtStatus->setFocus();
    return QMainWindow::eventFilter(watched, event);
}

void frmOrvEngMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void frmOrvEngMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The hooks are set after construction: the commands follow them once shown.
    mnuToolsSound->setEnabled(bool(soundSetUp));
    toolbarButton(u"Sound"_s)->setEnabled(bool(soundSetUp));
    mnuHelpAdventure->setEnabled(bool(showAboutAdventure));
    mnuHelpAbout->setEnabled(bool(showAboutEngine));
    Form_Resize();
}

void frmOrvEngMain::Form_Resize()
{
    const int tpp = outputState().TwipsPerPixelX;
    const core::CoreState &cs = core::coreState();
    const int toolbarHeight = Toolbar1->sizeHint().height();

    EngineLayoutInput in;
    // The controls are laid out for the window's size, or for the least size
    // that shows the adventure's screen whole; the window scrolls them then.
    auto layoutFor = [&](QSize client) {
        in.windowWidth = PixelsToTwips(client.width() + WindowChromeWidth, tpp);
        in.windowHeight = PixelsToTwips(client.height() + menuBar()->sizeHint().height() + WindowChromeHeight, tpp);
        return ComputeEngineLayout(in);
    };
    in.toolbarTop = 0;
    in.toolbarHeight = PixelsToTwips(toolbarHeight, tpp);
    in.adventureOpen = !core::databaseState().DatabasePath.isEmpty() && m_engine->loaded();
    in.printWidth = outputState().PrintWidth;
    in.useCharSets = cs.UseCharSets;
    in.useGraphics = cs.UseGraphics;
    in.pictureShown = !Image1->pixmap().isNull();
    in.twipsPerPixelX = tpp;
    in.richFontSize = cs.CurrentFontSize;
    in.upDownWidth = PixelsToTwips(UpDownWidth, tpp);
    in.upDownHeight = PixelsToTwips(UpDownHeight, tpp);
    in.exitWidth = PixelsToTwips(ExitWidth, tpp);
    in.exitHeight = PixelsToTwips(ExitHeight, tpp);
    in.statusWidths.fill(PixelsToTwips(StatusWidth, tpp));
    in.screen = {m_layout.screen.left, m_layout.screen.top, m_layout.screen.width, m_layout.screen.height};
    in.upDown = twips(UpDown1->geometry(), tpp);
    in.exitButton = twips(cmdExit->geometry(), tpp);
    const QSize viewport = m_scroller->maximumViewportSize();
    QSize client(std::max(viewport.width(), MinimumClientWidth), std::max(viewport.height(), MinimumClientHeight));
    m_layout = layoutFor(client);
    const int screenWidth = TwipsToPixels(m_layout.frame.width + 200, tpp);
    if (in.adventureOpen && in.printWidth > 0 && screenWidth > client.width()) {
        client.setWidth(screenWidth);
        m_layout = layoutFor(client);
    }
    if (client.width() > viewport.width()) // room for the horizontal scroll bar
        client.setHeight(std::max(viewport.height() - m_scroller->horizontalScrollBar()->sizeHint().height(),
                                  MinimumClientHeight));
    m_layout = layoutFor(client);
    m_client->resize(client);
    Toolbar1->setGeometry(0, 0, client.width(), toolbarHeight);

    Image1->setGeometry(pixels(m_layout.image, tpp));
    Image1->setVisible(m_layout.imageVisible);
    fraStatus->setGeometry(pixels(m_layout.frame, tpp));
    txtStatus->setLaidOut(m_layout.screen, m_layout.screenHeight, m_layout.screenBottom, m_layout.scrollStep);
    UpDown1->setGeometry(pixels(m_layout.upDown, tpp));
    cmdExit->setGeometry(pixels(m_layout.exitButton, tpp));
    Check1->move(pixels(m_layout.check, tpp).topLeft());
    QLabel *labels[] = {Status1, Status2, lblLocation, lblCommand};
    for (size_t i = 0; i < m_layout.status.size(); ++i)
        labels[i]->setGeometry(QRect(pixels(m_layout.status[i], tpp).topLeft(), QSize(StatusWidth, StatusHeight)));
    RichTextBox1->setGeometry(pixels(m_layout.richText, tpp));
    keepInputInView();
    // The text box lays its text out again after the resize: once it has,
    // the input line is brought into view where it then is.
    QTimer::singleShot(0, this, [this] { keepInputInView(); });
}

void frmOrvEngMain::fitToAdventure()
{
    if (!isVisible() || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    Form_Resize();
    // The layout gives the controls the size the adventure's screen needs;
    // the window grows by what its view lacks of that.
    const QSize view = m_scroller->maximumViewportSize();
    const QSize lacking = (m_client->size() - view).expandedTo(QSize(0, 0));
    if (lacking == QSize(0, 0))
        return;
    resize(size() + lacking);
    // The frame, not only the client area, stays on the screen.
    core::KeepFrameOnScreen(this);
}

void frmOrvEngMain::focusInput()
{
    const bool charSets = charSetScreenInUse();
    // Given even while the window is not active: Qt hands it over when the window is.
    (charSets ? static_cast<QWidget *>(txtStatus) : static_cast<QWidget *>(RichTextBox1))->setFocus();
    txtStatus->setCaretOnCursorCell(core::coreState().AdventureType != u"Brenn"_s);
    txtStatus->setCaretShown(charSets);
    keepInputInView();
}

void frmOrvEngMain::keepInputInView()
{
    if (!m_engine->loaded())
        return;
    QRect input;
    if (charSetScreenInUse() && txtStatus->isVisible())
        input = QRect(txtStatus->mapTo(m_client, txtStatus->caretRect().topLeft()), txtStatus->caretRect().size());
    else if (RichTextBox1->isVisible())
        input = QRect(RichTextBox1->viewport()->mapTo(m_client, RichTextBox1->cursorRect().topLeft()),
                      RichTextBox1->cursorRect().size());
    if (input.isValid())
        m_scroller->ensureVisible(input.center().x(), input.center().y(), input.width() / 2 + 20,
                                  input.height() / 2 + 20);
}

} // namespace orvix::engine
