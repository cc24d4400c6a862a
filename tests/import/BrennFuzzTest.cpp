#include "FuzzDriver.h"
#include "ImportTestSupport.h"

#include "core/Database.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {
namespace {

// Damaged listings: none may crash or hang the reader, and none may leave a
// file behind when it fails; every failure names its line.
class BrennFuzz : public ImportTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        // One empty import database, copied for every case: the reader is
        // under test here, not the builder.
        templatePath = tempPath(u"template/Cave.tqx"_s);
        QDir().mkpath(tempPath(u"template"_s));
        core::coreState().AdventureTypeLower = u"brenn"_s;
        ASSERT_TRUE(dbcreate::CreateNewDatabase(true, templatePath).created());
        closeAll();
    }

    import::ImportOptions options() const { return copyTemplateOptions(templatePath); }

    QString templatePath;
};

TEST_P(BrennFuzz, DamagedListingsFailCleanly)
{
    FuzzReader reader;
    reader.name = u"Brenn listing"_s;
    reader.goodInputs = {fixture()};
    reader.read = [this](const QByteArray &bytes) {
        const auto result = run(listing(bytes, u"variant.unb"_s), gamePath(), options());
        return FuzzOutcome{result.ok(), result.message};
    };
    reader.undo = [] {
        core::CloseDatabase();
        QFile::remove(gamePath());
    };
    reader.watched = {gamesDir()};
    reader.checkMessage = [](const QString &message) {
        return message.startsWith(u"Line "_s) ? QString() : u"the message names no line: "_s + message;
    };
    reader.ordinaryCases = 200;
    RunFuzz(reader, GetParam(), 2);
}

INSTANTIATE_TEST_SUITE_P(Shards, BrennFuzz, ::testing::Range(0, 2));

} // namespace
} // namespace orvix::test
