/*
 * Follows the built help file from raw archive to visible window: its pages are read and matched
 * to their context numbers, a number is then looked up as a topic, and finally ShowHelp puts that
 * topic on screen. The lookups take the archive's path as an argument, while the window tests set
 * it in coreState().HelpFilePath before they call ShowHelp.
 */
#include "TestSupport.h"
#include "core/CoreState.h"
#include "core/HelpContexts.h"
#include "core/gui/ChmArchive.h"
#include "core/gui/HelpWindow.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;

namespace {

const QString BuiltHelp = QString::fromUtf8(ORVIX_BUILT_HELP_FILE);

TEST(HelpFile, CarriesEveryPageAndItsContextMap)
{
    const ChmArchive archive(BuiltHelp);
    ASSERT_TRUE(archive.isOpen()) << BuiltHelp.toStdString();
    const QHash<int, QString> map = HelpContextMap(archive);
    for (const HelpPage &page : HelpPages) {
        EXPECT_EQ(map.value(page.context), QString::fromLatin1(page.page)) << page.context;
        const auto bytes = archive.read(QString::fromLatin1(page.page));
        // Stops the test here, because the next line dereferences the optional.
        ASSERT_TRUE(bytes.has_value()) << page.page;
        EXPECT_TRUE(bytes->contains("<h1>")) << page.page;
    }
    EXPECT_FALSE(archive.read(u"no-such-page.html"_s).has_value());
}

TEST(HelpFile, TopicsOfContextNumbers)
{
    const HelpTopic flags = FindHelpTopic(BuiltHelp, HelpFlagEditor);
    EXPECT_TRUE(flags.found);
    EXPECT_EQ(flags.page, u"flags.html"_s);
    EXPECT_TRUE(flags.html.contains(u"Flag editor"_s));

    const HelpTopic contents = FindHelpTopic(BuiltHelp, HelpDefaultTopic);
    EXPECT_EQ(contents.page, u"index.html"_s);

    // Two ways to miss: a number without a page in a good archive, and an archive path that does
    // not exist. Both still return HTML, so a caller has something to show.
    for (const HelpTopic &missing : {FindHelpTopic(BuiltHelp, 1234), FindHelpTopic(u"/nowhere/Orvix.chm"_s, 4816)}) {
        EXPECT_FALSE(missing.found);
        EXPECT_TRUE(missing.html.contains(u"There is no help page for context number"_s));
    }
}

TEST(HelpWindow, ShowsThePageOfAContextNumberOrSaysThereIsNone)
{
    coreState().HelpFilePath = BuiltHelp;
    ShowHelp(HelpLocationEditor);
    HelpWindow *window = OpenHelpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->shownPage(), u"locations.html"_s);
    EXPECT_TRUE(window->shownText().contains(u"Location editor"_s));

    // The same window shows the next request.
    ShowHelp(4999);
    EXPECT_EQ(OpenHelpWindow(), window);
    EXPECT_TRUE(window->shownText().contains(u"There is no help page for context number 4999."_s));

    const QString shot = orvix::test::tempPath(u"help.png"_s);
    ShowHelp(HelpMarkup);
    const QImage image = window->grab().toImage();
    EXPECT_TRUE(image.save(shot));
    const QString keep = qEnvironmentVariable("ORVIX_SCREENSHOTS");
    if (!keep.isEmpty())
        image.save(keep + u"/HelpWindow.png"_s);
    // Closed, the window is gone: the next request opens a new one.
    window->close();
    // The window may go only once events are processed, so this polls for up to a second. The
    // window pointer must not be used after the close.
    EXPECT_TRUE(QTest::qWaitFor([] { return OpenHelpWindow() == nullptr; }, 1000));
}

TEST(HelpWindow, WithoutAHelpFileItSaysSo)
{
    coreState().HelpFilePath = orvix::test::tempPath(u"Orvix.chm"_s);
    // The message has to be expected before ShowHelp raises it.
    orvix::test::prompts().expectMessage(u"Cannot find the Orvix.chm."_s);
    ShowHelp(HelpFlagEditor);
    EXPECT_EQ(OpenHelpWindow(), nullptr);
}

} // namespace
