// Damaged definitions files through the one mutation driver: a build ends in
// time with a new database or a clear message, and a failed one leaves the
// folder and the open database as they were.

#include "DbCreateFixture.h"
#include "FuzzDriver.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;

namespace {

using DefinitionsFuzz = DbCreateTest;

TEST_F(DefinitionsFuzz, DamagedDefinitionsFilesBuildNothingHalfway)
{
    prompts().allowAnyMessage();
    FuzzReader reader;
    reader.name = u"definitions file"_s;
    reader.goodInputs = {baseDefinitions.toLatin1()};
    const QString target = tempPath(u"games/Castle.tqx"_s);
    QDir().mkpath(tempPath(u"games"_s));
    reader.read = [this, target](const QByteArray &bytes) {
        core::coreState().DefinitionsPath = writeFile(tempPath(u"defs/Orvix.ini"_s), bytes);
        const auto result = dbcreate::CreateNewDatabase(false, target);
        return FuzzOutcome{result.created(), result.message};
    };
    reader.target = [] {
        const core::DatabaseState &db = core::databaseState();
        return db.DatabasePath + u'|' + db.DatabasePassword + u'|' + core::TableSlots(1).TableName;
    };
    reader.undo = [target] {
        core::CloseDatabase();
        QFile::remove(target);
        core::databaseState().DatabasePath.clear();
        core::databaseState().DatabasePassword.clear();
    };
    reader.watched = {tempPath(u"games"_s)};
    reader.ordinaryCases = 60;
    reader.caseLimitMs = 15000; // a whole new database is built for every case
    RunFuzz(reader);
}

} // namespace
