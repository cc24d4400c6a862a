#include "TestSupport.h"
#include "core/CoreState.h"
#include "core/gui/ProgramStartup.h"
#include "core/gui/HelpWindow.h"
#include "core/gui/WidgetPromptService.h"
#include "engine/ui/frmOrvEngMain.h"
#include "ide/frmOrvIDEMain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>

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

// A packaged game's player has no help file beside it: it starts without a
// box, and its Help menu says the file is missing when asked.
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
    orvix::test::prompts().expectMessage(u"Cannot find the Orvix.chm."_s);
    player.mnuHelpDoc->trigger();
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
