#include "TestSupport.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Settings.h"
#include "core/gui/ProgramStartup.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;
using namespace orvix::test;

namespace {

TEST(ProgramStartup, ADatabaseThatCannotBeOpenedIsReportedAndLeftClosed)
{
    writeFile(tempPath(u"program/Orvix.ini"_s), "ANSI\r\n");
    writeFile(tempPath(u"program/Orvix.chm"_s), "help");
    coreState().SearchRoots = {tempPath(u"program"_s)};
    const QString broken = writeFile(tempPath(u"Broken.tqx"_s), QByteArray(4096, 'x'));
    SaveSetting(u"Startup"_s, u"File"_s, broken);

    // Not a database at all: said so, not taken for a password problem.
    orvix::test::prompts().expectMessage(u"Broken.tqx is not an Orvix adventure, or it is damaged."_s);
    EXPECT_TRUE(RunStartupSettings(u"IDE"_s));
    EXPECT_EQ(coreState().RunMode, u"IDE"_s);
    EXPECT_TRUE(databaseState().DatabasePath.isEmpty());
    EXPECT_EQ(GetSetting(u"Startup"_s, u"File"_s), broken);
}

TEST(ProgramStartup, NoDefinitionsFileEndsTheProgram)
{
    coreState().SearchRoots = {tempPath(u"empty"_s)};
    QDir().mkpath(tempPath(u"empty"_s));
    orvix::test::prompts().expectMessage(u"Cannot find the Orvix.ini. Aborting!"_s);
    EXPECT_FALSE(RunStartupSettings(u"IDE"_s));
}

} // namespace
