#include "ImportTestSupport.h"

#include "support/PlayHarness.h"

#include "core/Database.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {
namespace {

using BrennPlay = ImportTest;

// The imported game plays: its first turn describes the starting location and
// its entries answer the player.
TEST_F(BrennPlay, ImportedGamePlaysFromItsFirstTurn)
{
    ASSERT_TRUE(run(listing(fixture())).ok()) << log.text.toStdString();
    core::CloseDatabase();
    PlayHarness harness;
    core::databaseState().DatabasePath = gamePath();
    core::databaseState().DatabasePassword = core::DerivedPassword(gamePath());
    ASSERT_TRUE(harness.engine.start());
    harness.host.runWaits();
    const QString first = harness.output();
    EXPECT_TRUE(first.contains(u"You are in a dark cave."_s)) << first.toStdString();
    const QString transcript = harness.play({u"GET LAMP"_s, u"I"_s, u"N"_s});
    EXPECT_TRUE(transcript.contains(u"a brass lamp"_s)) << transcript.toStdString();
    EXPECT_TRUE(transcript.contains(u"A narrow passage."_s)) << transcript.toStdString();
}

} // namespace
} // namespace orvix::test
