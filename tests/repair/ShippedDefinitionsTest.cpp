#include "RecordingHost.h"

#include "TestSupport.h"

#include "dbcreate/CreateNewDatabase.h"
#include "repair/CorrectDatabase.h"

#include "core/CoreState.h"
#include "core/Database.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace orvix::test {

// A database made from the definitions file the program ships is complete:
// its creation's corrections report nothing, and the next open finds nothing due.
TEST(ShippedDefinitionsTest, NewDatabaseOfEveryTypeHasNothingDueAtItsNextOpen)
{
    core::CoreState &cs = core::coreState();
    cs.DefinitionsPath = dataPath(u"../../../data/Orvix.ini"_s);
    ASSERT_TRUE(QFileInfo::exists(cs.DefinitionsPath));
    RecordingHost host;
    core::setSharedWindows(&host);
    for (const QString &type : {u"Brenn"_s, u"ORV"_s, u"Orvix"_s}) {
        for (const bool importMode : {false, true}) {
            SCOPED_TRACE(type.toStdString() + (importMode ? " import" : ""));
            cs.AdventureType = type;
            cs.AdventureTypeLower = type.toLower();
            cs.UseGraphics = true;
            cs.UseCharSets = true;
            const QString path = tempPath(type + (importMode ? u"-import.tqx"_s : u".tqx"_s));
            const auto result = dbcreate::CreateNewDatabase(importMode, path);
            ASSERT_TRUE(result.created()) << result.message.toStdString();
            for (const auto &s : host.statuses)
                ADD_FAILURE() << s.title.toStdString() << "\n" << s.text.toStdString();
            host.statuses.clear();
            const auto report = repair::RunCorrections(path, false);
            EXPECT_TRUE(report.due.isEmpty()) << report.listing.toStdString();
            core::CloseDatabase();
        }
    }
    core::setSharedWindows(nullptr);
}

} // namespace orvix::test
