#include "TestSupport.h"
#include "core/PromptService.h"
#include "core/Settings.h"

#include <QFile>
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
    // Inside the temporary folder, so a test run cannot change the settings of the user who starts
    // it.
    const QString file = SettingsFileName();
    EXPECT_TRUE(file.startsWith(orvix::test::tempDir())) << file.toStdString();
    EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    // Never the name of the definitions file that the start-up search looks for.
    EXPECT_NE(QFileInfo(file).fileName().toLower(), u"orvix.ini"_s);
    DeleteSetting(u"Startup"_s, u"File"_s);
    EXPECT_EQ(GetSetting(u"Startup"_s, u"File"_s), QString());
}

TEST(Settings, SettingsOfEarlierVersionsMoveToTheNewFile)
{
    const QString old = orvix::test::writeFile(orvix::test::tempPath(u"settings/Orvix/Orvix.ini"_s),
                                               "[Startup]\nFile=/games/Castle.tqx\nDefaultName=/opt/orvix/Orvix.ini\n"
                                               "[WorkFiles]\nFiles=/games/a.log, /games/b.log\n");
    // This first read has to bring over the old file's values. The old file is gone afterwards, so
    // they must already be in the new one.
    EXPECT_EQ(GetSetting(u"Startup"_s, u"File"_s), u"/games/Castle.tqx"_s);
    EXPECT_EQ(GetSetting(u"Startup"_s, u"DefaultName"_s), u"/opt/orvix/Orvix.ini"_s);
    // QSettings reads an unquoted value with commas as a list; the move must keep it as two
    // entries and not as one joined string.
    EXPECT_EQ(UserSettings().value(u"WorkFiles/Files"_s).toStringList(),
              (QStringList{u"/games/a.log"_s, u"/games/b.log"_s}));
    EXPECT_FALSE(QFileInfo::exists(old));

    // A definitions file of that name is no settings file and stays.
    const QString definitions = orvix::test::writeFile(orvix::test::tempPath(u"settings/Orvix/Orvix.ini"_s),
                                                       "ANSI\r\n::INFO\r\nTables=20\r\n::END\r\n");
    // With the new file gone, the next read faces the same situation as the first move. Only the
    // content of the old name differs, so the name alone must not decide whether a file is moved
    // and deleted.
    QFile::remove(SettingsFileName());
    EXPECT_EQ(GetSetting(u"Startup"_s, u"File"_s), QString());
    EXPECT_TRUE(QFileInfo::exists(definitions));
}

TEST(PromptService, ScriptedAnswersAndRecord)
{
    // The expected titles are fragments: "Open Existing" answers the longer title used below.
    orvix::test::prompts()
        .expectMessage(u"Are You Sure"_s, PromptAnswer::Yes)
        .expectInput(u"Key"_s, u"12"_s)
        .expectOpenFile(u"Open Existing"_s, u"/x/a.tqx"_s);
    EXPECT_TRUE(AskYesNo(u"Delete it?"_s, u"Are You Sure"_s));
    // Plain `prompts()` is the program's own service; that it returns the queued answer shows the
    // script is installed behind it.
    EXPECT_EQ(prompts().input(u"New Key"_s, u"Key Change"_s), std::optional<QString>(u"12"_s));
    EXPECT_EQ(prompts().openFile(u"Open Existing Orvix Database"_s, u"Orvix Database|*.tqx"_s), u"/x/a.tqx"_s);
    // The record counts all three kinds of prompt, while `messages()` holds just the message box,
    // as title and text.
    EXPECT_EQ(orvix::test::prompts().shown().size(), 3u);
    EXPECT_EQ(orvix::test::prompts().messages(), QStringList{u"Are You Sure: Delete it?"_s});
}

} // namespace
