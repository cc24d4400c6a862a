#include "WindowTestSupport.h"

#include "TestDatabase.h"
#include "TestSupport.h"

#include "engine/Engine.h"
#include "engine/EngineState.h"
#include "engine/Midi.h"
#include "text/TextOutput.h"
#include "engine/ui/CharSetScreen.h"
#include "engine/ui/RichTextScreen.h"
#include "engine/ui/frmDebug.h"
#include "engine/ui/frmOrvEngMain.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Palette.h"
#include "core/graphics/CharacterDrawing.h"

#include <QFile>
#include <QFileInfo>
#include <QAction>
#include <QDir>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QCheckBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::engine;
using orvix::test::EngineWindowTest;

namespace {

QRgb rgb(int index)
{
    return core::ToQColor(core::SpectrumColor(index)).rgb();
}

// The pixels of one colour in a line of the character-set screen (9 pixels high).
int pixelsOf(const QImage &box, int line, QRgb colour)
{
    int n = 0;
    for (int y = line * 9; y < line * 9 + 9 && y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x)
            n += box.pixel(x, y) == colour ? 1 : 0;
    return n;
}

// A MIDI output that opens when it has a device and plays nothing.
class DeviceOutput : public engine::MidiOutput
{
public:
    bool open(int, const QString &) override { return m_open = !devices.isEmpty(); }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    void send(uint8_t, uint8_t, uint8_t) override {}
    QStringList deviceNames() override { return devices; }
    QStringList devices{u"Synth"_s};

private:
    bool m_open = false;
};

int count(const QString &text, const QString &part)
{
    return int(text.count(part));
}

TEST_F(EngineWindowTest, ThePlayerWaitsForAnAdventure)
{
    frmOrvEngMain &w = openWindow();
    EXPECT_EQ(screenText(), u"An Adventure needs loaded."_s);
    // The player's page tells the words the screen shows.
    QFile page(QStringLiteral(ORVIX_HELP_PAGES "/engine.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(page.readAll()).simplified().contains(u"\""_s + screenText() + u"\""_s));
    EXPECT_FALSE(w.toolbarButton(u"Debug"_s)->isVisible());
    EXPECT_FALSE(w.Timer1->isActive());
    // Sound settings and About boxes come from other windows: without them the commands are off.
    EXPECT_FALSE(w.mnuToolsSound->isEnabled());
    EXPECT_FALSE(w.mnuHelpAbout->isEnabled());
    EXPECT_EQ(w.Status1->text(), u"Script Off"_s);
    EXPECT_EQ(core::coreState().RunMode, u"Engine"_s);

    // Cancelling the dialog changes nothing and shows nothing.
    test::prompts().expectOpenFile(u"Open an Adventure"_s, QString());
    w.toolbarButton(u"LoadAdv"_s)->trigger();
    EXPECT_EQ(test::prompts().shown().back().text, u"Adventure|*.tqx"_s);
    EXPECT_EQ(screenText(), u"An Adventure needs loaded."_s);
    EXPECT_TRUE(w.MnuFileLoad->isEnabled());
}

TEST_F(EngineWindowTest, LoadingDescribesTheStartAndLeavesThePlayerFreeToLoadAnother)
{
    loadThroughFileMenu(test::WindowAdventure());
    frmOrvEngMain &w = *window;
    EXPECT_TRUE(screenText().simplified().startsWith(u"THE GREAT HALL You stand in a vaulted hall of grey stone."_s))
        << screenText();
    EXPECT_TRUE(screenText().contains(u"What now?\n> "_s)) << screenText();
    EXPECT_EQ(w.windowTitle(), u"Test Adventure (Version 1.0) by Tester"_s);
    EXPECT_TRUE(w.MnuFileLoad->isEnabled());
    EXPECT_TRUE(w.toolbarButton(u"LoadAdv"_s)->isEnabled());
    EXPECT_TRUE(w.cmdExit->isHidden());
    EXPECT_FALSE(w.fraStatus->isVisible());
    EXPECT_TRUE(w.RichTextBox1->isVisible());
    // The screen's colours are the adventure's: light text on black.
    EXPECT_EQ(w.RichTextBox1->palette().color(QPalette::Base), core::ToQColor(core::SpectrumColor(0)));
    EXPECT_EQ(w.Status2->text(), u"Sound OFF"_s);
    // The window keeps the size it opened at: the game is not blown up to the whole screen.
    EXPECT_FALSE(w.isMaximized());
}

TEST_F(EngineWindowTest, TypedLettersShowInCapitalsAndEnterRunsATurn)
{
    loadThroughFileMenu(test::WindowAdventure());
    const QString before = screenText();
    type(u"nox"_s);
    EXPECT_EQ(screenText(), before + u"NOX"_s);
    QTest::keyClick(window->RichTextBox1, Qt::Key_Backspace);
    QTest::keyClick(window->RichTextBox1, Qt::Key_Backspace);
    EXPECT_EQ(screenText(), before + u"N"_s) << "a taken-back key leaves the screen too";
    pressEnter();
    // Lines are broken at the adventure's 40 characters.
    EXPECT_EQ(screenText(), u"THE WALLED GARDEN Roses climb the old \nwalls. The hall is south.\n"
                            u"What now?\n> "_s);
}

TEST_F(EngineWindowTest, EnterDuringAPauseStartsNoNestedTurn)
{
    loadThroughFileMenu(test::WindowAdventure());
    typeLine(u"sleep"_s);
    EXPECT_TRUE(window->engine().busy());
    EXPECT_TRUE(window->TimerWait->isActive());
    EXPECT_EQ(window->TimerWait->interval(), 1000);
    const QString during = screenText();
    typeLine(u"look"_s);
    typeLine(u"n"_s);
    EXPECT_EQ(screenText(), during) << "keys and Enter during the pause are lost";

    window->TimerWait->start(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->engine().busy(); }));
    EXPECT_EQ(count(screenText(), u"Time passes."_s), 1);
    EXPECT_EQ(count(screenText(), u"THE GREAT HALL"_s), 1);
    EXPECT_EQ(engineState().flag(38), 0);
}

TEST_F(EngineWindowTest, ClsEmptiesTheScreen)
{
    loadThroughFileMenu(test::WindowAdventure());
    typeLine(u"clear"_s);
    EXPECT_FALSE(screenText().contains(u"GREAT HALL"_s)) << screenText();
    EXPECT_EQ(screenText(), u"What now?\n> "_s);
}

TEST_F(EngineWindowTest, CharacterSetScreenPaintsGlyphsAndScrolls)
{
    loadThroughFileMenu(test::WindowAdventure(u"ORV"_s, true));
    frmOrvEngMain &w = *window;
    CharSetScreen *screen = w.txtStatus;
    ASSERT_TRUE(screen->isVisible());
    EXPECT_FALSE(w.RichTextBox1->isVisible());
    EXPECT_FALSE(w.UpDown1->isVisible());
    EXPECT_EQ(outputState().PrintWidth, 32 * 135);
    EXPECT_EQ(w.fraStatus->width(), TwipsToPixels(32 * 135 + 500, 15));

    // The title in yellow ink (6) on black paper, the rest in white (7).
    QImage box = screen->boxImage();
    EXPECT_GT(pixelsOf(box, 0, rgb(6)), 50);
    EXPECT_EQ(pixelsOf(box, 1, rgb(6)), 0);
    EXPECT_GT(pixelsOf(box, 1, rgb(7)), 50);
    EXPECT_EQ(box.pixel(8, 4), rgb(0));
    // Typed keys are painted where the cursor stands, the cursor after them.
    const int penBefore = screen->penX(); // after ">"
    type(u"n"_s);
    EXPECT_EQ(screen->penX(), penBefore + 2 * 135);
    type(u"o"_s);
    EXPECT_EQ(screen->penX(), penBefore + 3 * 135);
    QTest::keyClick(screen, Qt::Key_Backspace);
    EXPECT_EQ(screen->penX(), penBefore + 2 * 135);

    pressEnter();
    // The garden's title in inverse: white paper behind black ink, seamless.
    box = screen->boxImage();
    EXPECT_EQ(box.pixel(8, 4), rgb(7));
    EXPECT_GT(pixelsOf(box, 0, rgb(7)), 9 * 9 * 10);
    EXPECT_EQ(screen->boxHeight(), screen->screenHeight());

    for (int turn = 0; turn < 4 && !w.UpDown1->isVisible(); ++turn)
        typeLine(u"count"_s);
    EXPECT_TRUE(w.UpDown1->isVisible()) << "the scroll control appears when the text outgrows the area";
    EXPECT_GT(screen->boxHeight(), screen->screenHeight());
    EXPECT_EQ(screen->boxTop() + screen->boxHeight(), screen->screenBottom());

    typeLine(u"clear"_s);
    EXPECT_FALSE(w.UpDown1->isVisible());
    EXPECT_EQ(screen->boxHeight(), screen->screenHeight());
}

// An adventure whose system messages end before the cursor (as those of the
// oldest layout do): the keys on the character-set screen, which print the
// cursor, tell the author once and the game goes on.
TEST_F(EngineWindowTest, AMissingCursorIsReportedOnceAndTheGameGoesOn)
{
    test::AdventureFixture f = test::WindowAdventure(u"ORV"_s, true);
    for (const int n : f.sysMessages.keys())
        if (n >= SysMsg::Cursor)
            f.sysMessages.remove(n);
    loadThroughFileMenu(f);
    ASSERT_TRUE(window->engine().loaded());
    test::prompts().expectMessage(u"System message 34 does not exist in this adventure"_s);
    type(u"nx"_s);
    QTest::keyClick(window->txtStatus, Qt::Key_Backspace);
    pressEnter();
    EXPECT_EQ(engineState().flag(38), 1) << "the line typed was played";
    typeLine(u"s"_s);
    EXPECT_EQ(engineState().flag(38), 0);
    EXPECT_TRUE(engineState().blnInputAwaited);
}

TEST_F(EngineWindowTest, StartedFromTheAuthoringProgram)
{
    const QString path = writeFixture(test::WindowAdventure());
    test::UseDatabase(path);
    bool loaded = false;
    int upgrades = 0;
    window = std::make_unique<frmOrvEngMain>(true, [&upgrades](const QString &) { ++upgrades; });
    frmOrvEngMain &w = *window;
    EXPECT_EQ(upgrades, 1);
    EXPECT_EQ(screenText(), u"One moment while I Inititlize"_s);
    EXPECT_TRUE(w.Timer1->isActive());
    w.engineLoadedChanged = [&loaded](bool on) { loaded = on; };
    w.show();
    EXPECT_TRUE(w.toolbarButton(u"Debug"_s)->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.engine().loaded(); }));
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(screenText().startsWith(u"THE GREAT HALL"_s)) << screenText();
    // Run & Test plays the author's adventure and no other.
    EXPECT_FALSE(w.MnuFileLoad->isEnabled());
    EXPECT_FALSE(w.toolbarButton(u"LoadAdv"_s)->isEnabled());

    // The Diagnostics window on the live game; the empty command closes it.
    QString shown;
    QTimer::singleShot(0, &w, [&w, &shown] {
        frmDebug *debug = w.debugWindow();
        ASSERT_NE(debug, nullptr);
        shown = debug->lblResult->text();
        QTest::keyClick(debug->txtInput, Qt::Key_Return);
    });
    w.toolbarButton(u"Debug"_s)->trigger();
    EXPECT_EQ(shown, u"Flag 38 = 0"_s);
    EXPECT_EQ(w.debugWindow(), nullptr);

    // The ended game stays on the screen, to be saved as a walkthrough; Exit
    // hands back to the authoring program.
    typeLine(u"quit"_s);
    EXPECT_TRUE(screenText().contains(u"Do you really want to stop?"_s)) << screenText();
    typeLine(u"y"_s);
    EXPECT_TRUE(screenText().contains(u"Would you like to play again?"_s)) << screenText();
    typeLine(u"n"_s);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(core::coreState().RunMode, u"IDE"_s);
    EXPECT_TRUE(w.mnuFileSaveWalk->isEnabled());
    EXPECT_FALSE(w.MnuFileLoad->isEnabled());
    ASSERT_FALSE(w.cmdExit->isHidden());
    w.cmdExit->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(loaded);
}

TEST_F(EngineWindowTest, RunAndTestShowsTheWindowModallyUntilItsExit)
{
    test::UseDatabase(writeFixture(test::WindowAdventure()));
    window = std::make_unique<frmOrvEngMain>(true, nullptr);
    frmOrvEngMain &w = *window;
    QTimer::singleShot(0, &w, [this, &w] {
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.engine().loaded(); }));
        EXPECT_TRUE(w.isModal());
        typeLine(u"quit"_s);
        typeLine(u"y"_s);
        typeLine(u"n"_s);
        EXPECT_TRUE(w.isVisible()) << "the ended game stays until Exit";
        w.cmdExit->click();
    });
    w.showModal(); // returns when Exit closes the window
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(core::coreState().RunMode, u"IDE"_s);
}

TEST_F(EngineWindowTest, InThePlayerAnEndedGameLeavesExitAndLoading)
{
    loadThroughFileMenu(test::WindowAdventure());
    typeLine(u"quit"_s);
    typeLine(u"y"_s);
    typeLine(u"n"_s);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->cmdExit->isHidden());
    EXPECT_TRUE(window->cmdExit->isEnabled());
    EXPECT_TRUE(window->MnuFileLoad->isEnabled());
    EXPECT_TRUE(window->toolbarButton(u"LoadAdv"_s)->isEnabled());
    window->cmdExit->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(core::coreState().RunMode, u"Engine"_s);
}

TEST_F(EngineWindowTest, SoundSetUpEndsWithTheSoundStatus)
{
    window = std::make_unique<frmOrvEngMain>(false, nullptr);
    frmOrvEngMain &w = *window;
    w.soundSetUp = [](QWidget *, bool on) { return !on; };
    DeviceOutput withDevice;
    w.engine().setMidiOutput(&withDevice);
    w.show();
    w.mnuToolsSound->trigger();
    EXPECT_EQ(w.Status2->text(), u"Sound ON"_s);
    w.toolbarButton(u"Sound"_s)->trigger();
    EXPECT_EQ(w.Status2->text(), u"Sound OFF"_s);
    // Switched on with no MIDI output to play on, the sound shows as it is: off.
    DeviceOutput none;
    none.devices.clear();
    w.engine().setMidiOutput(&none);
    w.mnuToolsSound->trigger();
    EXPECT_TRUE(soundState().SoundOn);
    EXPECT_EQ(w.Status2->text(), u"Sound OFF"_s);
    w.engine().setMidiOutput(nullptr);
}

// The window's MIDI output is the sound output while the window lives, and
// not after.
TEST_F(EngineWindowTest, AClosedWindowLeavesNoSoundOutputBehind)
{
    window = std::make_unique<frmOrvEngMain>(false, nullptr);
    EXPECT_NE(soundState().Output, nullptr);
    window.reset();
    EXPECT_EQ(soundState().Output, nullptr);
}

// The player loads another adventure over the game in progress, also in
// the middle of a pause: nothing of the old game goes on. A cancelled dialog
// leaves the game as it was; one that cannot be played leaves no game.
TEST_F(EngineWindowTest, ThePlayerLoadsAnotherAdventureOverTheGameInProgress)
{
    loadThroughFileMenu(test::WindowAdventure());
    frmOrvEngMain &w = *window;
    typeLine(u"n"_s);
    ASSERT_TRUE(screenText().contains(u"THE WALLED GARDEN"_s)) << screenText();

    test::prompts().expectOpenFile(u"Open an Adventure"_s, QString());
    w.MnuFileLoad->trigger();
    typeLine(u"s"_s);
    EXPECT_TRUE(screenText().contains(u"THE GREAT HALL"_s)) << screenText();

    test::AdventureFixture second = test::WindowAdventure();
    second.locations[0].desc = u"THE CELLAR Barrels line the walls."_s;
    QString error;
    const QString secondPath = second.write(test::tempPath(u"games/second.tqx"_s), &error);
    ASSERT_FALSE(secondPath.isEmpty()) << error.toStdString();
    typeLine(u"sleep"_s); // a pause of the old game, cut short by the load
    ASSERT_TRUE(w.engine().busy());
    test::prompts().expectOpenFile(u"Open an Adventure"_s, secondPath);
    w.toolbarButton(u"LoadAdv"_s)->trigger();
    EXPECT_TRUE(w.engine().loaded());
    EXPECT_FALSE(w.engine().busy());
    EXPECT_TRUE(screenText().simplified().startsWith(u"THE CELLAR Barrels line the walls."_s)) << screenText();
    QTest::qWait(1200); // past the end of the old game's pause
    EXPECT_FALSE(screenText().contains(u"Time passes."_s)) << screenText();
    typeLine(u"n"_s);
    EXPECT_TRUE(screenText().contains(u"THE WALLED GARDEN"_s)) << screenText();
    EXPECT_EQ(core::databaseState().DatabasePath, QFileInfo(secondPath).absoluteFilePath());

    const QString broken = test::writeFile(test::tempPath(u"games/broken.tqx"_s), "not a database");
    test::prompts().expectOpenFile(u"Open an Adventure"_s, broken);
    test::prompts().allowAnyMessage();
    w.MnuFileLoad->trigger();
    EXPECT_FALSE(test::prompts().messages().isEmpty());
    EXPECT_FALSE(w.engine().loaded());
    EXPECT_EQ(screenText(), u"An Adventure needs loaded."_s);
    EXPECT_EQ(w.windowTitle(), u"Orvix Engine"_s);
    typeLine(u"s"_s);
    EXPECT_EQ(screenText(), u"An Adventure needs loaded."_s);
    EXPECT_TRUE(w.MnuFileLoad->isEnabled());
}

TEST_F(EngineWindowTest, ABadFileIsReportedAndAnotherMayBeChosen)
{
    frmOrvEngMain &w = openWindow();
    const QString path = test::writeFile(test::tempPath(u"games/broken.tqx"_s), "not a database");
    test::prompts().expectOpenFile(u"Open an Adventure"_s, path);
    test::prompts().allowAnyMessage();
    w.MnuFileLoad->trigger();
    EXPECT_FALSE(test::prompts().messages().isEmpty());
    EXPECT_TRUE(w.MnuFileLoad->isEnabled());
    EXPECT_FALSE(w.engine().loaded());
}

TEST_F(EngineWindowTest, ShowsTheLocationPictureAboveTheText)
{
    test::AdventureFixture f = test::WindowAdventure();
    f.setting(u"graphics"_s, true);
    f.locations[0].picLoc = u"hall.png"_s;
    QImage picture(256, 176, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QDir().mkpath(test::tempPath(u"games"_s));
    ASSERT_TRUE(picture.save(test::tempPath(u"games/hall.png"_s)));
    loadThroughFileMenu(f);
    frmOrvEngMain &w = *window;
    ASSERT_FALSE(w.Image1->pixmap().isNull());
    EXPECT_EQ(w.Image1->pixmap().toImage().pixel(10, 10), qRgb(0, 0, 255));
    EXPECT_TRUE(w.Image1->isVisible());
    EXPECT_EQ(w.RichTextBox1->geometry().top(), w.Image1->geometry().bottom() + 1);
    const double aspect = double(w.Image1->width()) / w.Image1->height();
    EXPECT_NEAR(aspect, 1.45, 0.02);
}

TEST_F(EngineWindowTest, TheTimeOutTimerRunsATurnWhenThePlayerWaits)
{
    test::AdventureFixture f = test::WindowAdventure();
    f.sysMessage(35, u"Time passes slowly."_s);
    f.entries.insert(f.entries.begin(), {1, 255, 255, u"TIME 1 1"_s, -1, QString()});
    loadThroughFileMenu(f);
    frmOrvEngMain &w = *window;
    ASSERT_TRUE(w.TimerTimeOut->isActive());
    EXPECT_EQ(w.TimerTimeOut->interval(), 1280);
    type(u"lo"_s); // every key starts the count again
    EXPECT_TRUE(w.TimerTimeOut->isActive());
    w.TimerTimeOut->start(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screenText().contains(u"Time passes slowly."_s); }));
}

// What the player clicks reaches the control drawn there: the click goes
// through the window, as the mouse's does, not to the button directly.
TEST_F(EngineWindowTest, TheExitButtonTakesAClickAtItsCentre)
{
    for (const bool charSets : {false, true}) {
        SCOPED_TRACE(charSets ? "character-set screen" : "rich-text screen");
        SetUp();
        loadThroughFileMenu(test::WindowAdventure(u"ORV"_s, charSets));
        typeLine(u"quit"_s);
        typeLine(u"y"_s);
        typeLine(u"n"_s);
        ASSERT_TRUE(window->cmdExit->isVisible());
        QApplication::processEvents();
        const QPoint centre = window->cmdExit->mapTo(window.get(), window->cmdExit->rect().center());
        EXPECT_EQ(window->childAt(centre), window->cmdExit);
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, centre);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }));
        TearDown();
    }
}

// Typed keys reach the game straight after File > Load, and a caret shows
// where they go, on either screen.
TEST_F(EngineWindowTest, AfterLoadingTheScreenTakesTheKeysAndShowsTheCaret)
{
    for (const bool charSets : {false, true}) {
        SCOPED_TRACE(charSets ? "character-set screen" : "rich-text screen");
        SetUp();
        openWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->Toolbar1->setFocus(); // where the focus may be before the dialog
        loadThroughFileMenu(test::WindowAdventure(u"ORV"_s, charSets));
        QApplication::processEvents();
        QWidget *screen = charSets ? static_cast<QWidget *>(window->txtStatus)
                                   : static_cast<QWidget *>(window->RichTextBox1);
        EXPECT_EQ(QApplication::focusWidget(), screen);
        if (charSets) {
            CharSetScreen *cs = window->txtStatus;
            EXPECT_TRUE(cs->caretShown());
            // Painted under the cell after the prompt, in the ink.
            const QImage shown = cs->grab().toImage();
            const QRect caret = cs->caretRect();
            ASSERT_TRUE(shown.rect().contains(caret)) << caret.x() << "," << caret.y();
            EXPECT_EQ(shown.pixel(caret.center()), rgb(7));
            // At the prompt the next key goes at the pen; once typed, keys
            // leave a cursor cell behind them that the next key takes.
            const int tpp = outputState().TwipsPerPixelX;
            EXPECT_EQ(caret.left(), cs->penX() / tpp);
            QTest::keyClick(cs, Qt::Key_L);
            EXPECT_EQ(cs->caretRect().left(), (cs->penX() - core::coreState().GlyphSize - tpp) / tpp);
            QTest::keyClick(cs, Qt::Key_Backspace);
        } else {
            RichTextScreen *rt = window->RichTextBox1;
            EXPECT_TRUE(rt->textInteractionFlags() & Qt::TextSelectableByKeyboard);
            EXPECT_TRUE(rt->textCursor().atEnd());
            EXPECT_GT(rt->cursorWidth(), 0);
        }
        // Keys typed at the window (not at the screen) play the game.
        for (const char key : QByteArrayView("n"))
            QTest::keyClick(window->windowHandle(), key);
        QTest::keyClick(window->windowHandle(), Qt::Key_Return);
        EXPECT_EQ(engineState().flag(38), 1) << "NORTH was typed into the game";
        TearDown();
    }
}

// However small the window, the input line can be seen: the controls keep
// the size the screen needs and the window scrolls them to the input line.
TEST_F(EngineWindowTest, ASmallWindowScrollsToTheInputLine)
{
    for (const bool charSets : {false, true}) {
        SCOPED_TRACE(charSets ? "character-set screen" : "rich-text screen");
        SetUp();
        loadThroughFileMenu(test::WindowAdventure(u"ORV"_s, charSets));
        for (int turn = 0; turn < 3; ++turn)
            typeLine(u"count"_s);
        for (const QSize size : {QSize(260, 180), QSize(700, 200), QSize(200, 500), QSize(120, 90)}) {
            window->resize(size);
            QApplication::processEvents();
            QApplication::processEvents();
            QScrollArea *scroller = window->scroller();
            const QRect visible(scroller->widget()->mapFrom(scroller->viewport(), QPoint(0, 0)),
                                scroller->viewport()->size());
            QRect input;
            if (charSets) {
                const QRect caret = window->txtStatus->caretRect();
                input = QRect(window->txtStatus->mapTo(scroller->widget(), caret.topLeft()), caret.size());
                EXPECT_TRUE(window->txtStatus->rect().contains(caret));
            } else {
                RichTextScreen *rt = window->RichTextBox1;
                const QRect cursor = rt->cursorRect();
                EXPECT_TRUE(rt->viewport()->rect().contains(cursor.center()))
                    << "the end of the text is in the text box's view";
                input = QRect(rt->viewport()->mapTo(scroller->widget(), cursor.topLeft()), cursor.size());
            }
            EXPECT_TRUE(visible.contains(input.center()))
                << size.width() << "x" << size.height() << ": input at " << input.x() << "," << input.y()
                << ", visible " << visible.x() << "," << visible.y() << " " << visible.width() << "x"
                << visible.height();
        }
        // The screen is never cut to nothing: a window narrower than the
        // screen scrolls sideways.
        EXPECT_GT(window->scroller()->horizontalScrollBar()->maximum(), 0);
        TearDown();
    }
}

TEST_F(EngineWindowTest, ShowsNothingWhereThereIsNothingToShow)
{
    frmOrvEngMain &w = openWindow();
    QApplication::processEvents();
    EXPECT_TRUE(w.Status2->text().isEmpty()) << w.Status2->text();
    EXPECT_FALSE(w.Check1->isVisible()) << "an empty check box would mean nothing to the player";
    loadThroughFileMenu(test::WindowAdventure());
    EXPECT_EQ(w.Status2->text(), u"Sound OFF"_s);
    EXPECT_FALSE(w.Check1->isVisible());
}

// Both screens after a few turns, kept for a look.
TEST_F(EngineWindowTest, Screenshots)
{
    for (const bool charSets : {false, true}) {
        SetUp();
        loadThroughFileMenu(test::WindowAdventure(u"ORV"_s, charSets));
        typeLine(u"get lamp"_s);
        typeLine(u"n"_s);
        typeLine(u"count"_s);
        typeLine(u"inven"_s);
        type(u"look"_s);
        const QString name = charSets ? u"engine-charset-screen.png"_s : u"engine-rich-text-screen.png"_s;
        const QImage shot(test::SaveShot(window.get(), name));
        EXPECT_FALSE(shot.isNull());
        TearDown();
    }
}

} // namespace
