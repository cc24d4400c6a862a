#include "core/gui/WidgetPromptService.h"
#include "engine/ui/frmOrvEngMain.h"
#include "ide/frmOrvIDEMain.h"

#include <QAction>
#include <QApplication>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(ProgramWindows, IdeWindowOpensAndQuitsFromItsMenu)
{
    orvix::ide::frmOrvIDEMain window;
    window.show();
    EXPECT_EQ(window.windowTitle(), u"Orvix IDE"_s);
    EXPECT_TRUE(window.isVisible());
    window.mnuFileExit->trigger();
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

TEST(ProgramWindows, FileFiltersInQtForm)
{
    EXPECT_EQ(orvix::core::toQtFileFilter(u"Orvix Database|*.tqx"_s), u"Orvix Database (*.tqx)"_s);
    EXPECT_EQ(orvix::core::toQtFileFilter(u"Pictures|*.bmp;*.jpg|All|*.*"_s),
              u"Pictures (*.bmp *.jpg);;All (*.*)"_s);
}

} // namespace
