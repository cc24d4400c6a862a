#include "TestSupport.h"
#include "core/PromptService.h"
#include "core/Settings.h"

#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;

namespace {

TEST(Settings, ReadWriteAndDeleteInTheTestsOwnFolder)
{
    EXPECT_EQ(GetSetting(u"Startup"_s, u"File"_s, u"none"_s), u"none"_s);
    SaveSetting(u"Startup"_s, u"File"_s, u"/games/Castle.tqx"_s);
    EXPECT_EQ(GetSetting(u"Startup"_s, u"File"_s), u"/games/Castle.tqx"_s);
    const QString file = QSettings(QSettings::IniFormat, QSettings::UserScope, u"Orvix"_s, u"Orvix"_s).fileName();
    EXPECT_TRUE(file.startsWith(orvix::test::tempDir())) << file.toStdString();
    DeleteSetting(u"Startup"_s, u"File"_s);
    EXPECT_EQ(GetSetting(u"Startup"_s, u"File"_s), QString());
}

TEST(PromptService, ScriptedAnswersAndRecord)
{
    orvix::test::prompts()
        .expectMessage(u"Are You Sure"_s, PromptAnswer::Yes)
        .expectInput(u"Key"_s, u"12"_s)
        .expectOpenFile(u"Open Existing"_s, u"/x/a.tqx"_s);
    EXPECT_TRUE(AskYesNo(u"Delete it?"_s, u"Are You Sure"_s));
    EXPECT_EQ(prompts().input(u"New Key"_s, u"Key Change"_s), std::optional<QString>(u"12"_s));
    EXPECT_EQ(prompts().openFile(u"Open Existing Orvix Database"_s, u"Orvix Database|*.tqx"_s), u"/x/a.tqx"_s);
    EXPECT_EQ(orvix::test::prompts().shown().size(), 3u);
    EXPECT_EQ(orvix::test::prompts().messages(), QStringList{u"Are You Sure: Delete it?"_s});
}

} // namespace
