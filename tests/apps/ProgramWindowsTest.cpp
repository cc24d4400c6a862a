#include "TestSupport.h"
#include "core/CoreState.h"
#include "core/StartupSettings.h"
#include "core/gui/ProgramStartup.h"
#include "core/gui/HelpWindow.h"
#include "core/gui/WidgetPromptService.h"
#include "core/gui/WindowPlacement.h"
#include "engine/ui/frmOrvEngMain.h"
#include "ide/frmOrvIDEMain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(ProgramWindows, IdeWindowOpensAndQuitsFromItsMenu)
{
    orvix::ide::frmOrvIDEMain window;
    window.show();
    EXPECT_EQ(window.windowTitle(), u"Orvix IDE"_s);
    EXPECT_TRUE(window.isVisible());
    window.action(u"mnuFileExit"_s)->trigger();
    EXPECT_FALSE(window.isVisible());
}

// "--help" and "--version" answer on the terminal and end the program: no
// window opens, and none could (no display is named to either program).
TEST(ProgramWindows, HelpAndVersionAnswerWithoutAWindow)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(u"HOME"_s, orvix::test::tempPath(u"home"_s));
    for (const QString &program : {u"orvix"_s, u"orvix-engine"_s}) {
        const QString file = QString::fromUtf8(program == u"orvix"_s ? ORVIX_IDE_FOLDER : ORVIX_PLAYER_FOLDER)
                             + u'/' + program;
        for (const QString &option : {u"--help"_s, u"-h"_s, u"--version"_s}) {
            SCOPED_TRACE((program + u' ' + option).toStdString());
            QProcess run;
            run.setProcessEnvironment(environment);
            run.start(file, {option});
            ASSERT_TRUE(run.waitForFinished(20000));
            EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
            const QString out = QString::fromLocal8Bit(run.readAllStandardOutput());
            if (option == u"--version"_s)
                EXPECT_EQ(out, program + u' ' + orvix::core::ProgramVersionText() + u'\n');
            else
                EXPECT_TRUE(out.startsWith(u"Usage: "_s + program + u" [options]\n"_s)) << out.toStdString();
        }
    }
}

TEST(ProgramWindows, PlayerWindowOpens)
{
    orvix::engine::frmOrvEngMain window;
    window.show();
    EXPECT_TRUE(window.isVisible());
    window.mnuFileExit->trigger();
    EXPECT_FALSE(window.isVisible());
}

TEST(ProgramWindows, BothHelpMenusOpenTheContents)
{
    orvix::core::coreState().HelpFilePath = QString::fromUtf8(ORVIX_BUILT_HELP_FILE);
    orvix::ide::frmOrvIDEMain ide;
    ide.action(u"mnuHelpDoc"_s)->trigger();
    ASSERT_NE(orvix::core::OpenHelpWindow(), nullptr);
    EXPECT_EQ(orvix::core::OpenHelpWindow()->shownPage(), u"index.html"_s);
    orvix::core::OpenHelpWindow()->close();

    orvix::engine::frmOrvEngMain player;
    player.mnuHelpDoc->trigger();
    ASSERT_NE(orvix::core::OpenHelpWindow(), nullptr);
    EXPECT_TRUE(orvix::core::OpenHelpWindow()->shownText().contains(u"Orvix Help"_s));
}

// Help asked for in a game window that stands low on the screen opens over
// that window and wholly on the screen, however far the window reaches.
TEST(ProgramWindows, HelpFromTheGameWindowLiesWhollyOnTheScreen)
{
    orvix::core::InstallWindowPlacement();
    orvix::core::coreState().HelpFilePath = QString::fromUtf8(ORVIX_BUILT_HELP_FILE);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const struct
    {
        const char *where;
        QPoint corner; // the game window's bottom right, from the screen's
    } cases[] = {{"bottom right", {0, 0}}, {"bottom left", {-(screen.width() - 500), 0}}, {"right", {0, -300}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        orvix::engine::frmOrvEngMain player;
        player.resize(480, 400);
        player.move(screen.bottomRight() + c.corner - QPoint(480, 400));
        player.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&player));
        player.activateWindow();
        player.mnuHelpDoc->trigger();
        orvix::core::HelpWindow *help = orvix::core::OpenHelpWindow();
        ASSERT_NE(help, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
        EXPECT_EQ(help->parentWidget(), &player);
        QApplication::processEvents();
        EXPECT_TRUE(screen.contains(help->frameGeometry()))
            << help->frameGeometry().x() << ',' << help->frameGeometry().y() << ' ' << help->frameGeometry().width()
            << 'x' << help->frameGeometry().height();
        // Over the window it was asked from: the two overlap.
        EXPECT_TRUE(help->frameGeometry().intersects(player.frameGeometry()));
        help->close();
        QApplication::processEvents();
    }
    orvix::core::RemoveWindowPlacement();
}

// A packaged game's player has no help file beside it: it starts without a
// box, and its Help menu says, when asked, that the help is not part of the
// package and that the game's ReadMe is beside it.
TEST(ProgramWindows, APlayerWithoutItsHelpFileSaysSoOnlyWhenAsked)
{
    const QString folder = orvix::test::tempPath(u"game"_s);
    QDir().mkpath(folder);
    QDir::setCurrent(folder);
    orvix::core::coreState().SearchRoots = {folder};
    ASSERT_TRUE(orvix::core::RunStartupSettings(u"Engine"_s));
    EXPECT_TRUE(orvix::test::prompts().shown().empty());
    orvix::engine::frmOrvEngMain player;
    player.show();
    EXPECT_TRUE(orvix::test::prompts().shown().empty());
    orvix::test::prompts().expectMessage(u"The Orvix help is not part of this game's package."_s);
    player.mnuHelpDoc->trigger();
    EXPECT_TRUE(orvix::test::prompts().shown().back().text.contains(u"ReadMe"_s));
}

TEST(ProgramWindows, FileFiltersInQtForm)
{
    EXPECT_EQ(orvix::core::toQtFileFilter(u"Orvix Database|*.tqx"_s), u"Orvix Database (*.tqx)"_s);
    EXPECT_EQ(orvix::core::toQtFileFilter(u"Orvix Export (*.ext)|*.ext|All files|*.*"_s),
              u"Orvix Export (*.ext);;All files (*.*)"_s);
    EXPECT_EQ(orvix::core::toQtFileFilter(u"Pictures|*.bmp;*.jpg|All|*.*"_s),
              u"Pictures (*.bmp *.jpg);;All (*.*)"_s);
}

} // namespace

namespace {

// The default pictures an author is told to use lie beside both programs,
// each a whole screen.
TEST(ProgramWindows, DefaultPicturesLieBesideThePrograms)
{
    for (const char *folder : {ORVIX_IDE_FOLDER, ORVIX_PLAYER_FOLDER}) {
        for (const QString &name : {u"black.gif"_s, u"white.bmp"_s}) {
            const QImage picture(QString::fromUtf8(folder) + u'/' + name);
            EXPECT_EQ(picture.size(), QSize(256, 176)) << folder << " " << name.toStdString();
        }
    }
}

} // namespace
