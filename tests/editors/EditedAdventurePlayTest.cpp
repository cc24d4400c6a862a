// An object and a location edited through the editors' logic play as edited:
// for each adventure type, a new location reached by a new exit, holding a
// new object.

#include "EditingFixture.h"

#include "editors/LocationEditing.h"
#include "editors/ObjectEditing.h"
#include "support/PlayHarness.h"

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::editors;

namespace {

class EditedAdventurePlayTest : public test::EditingTest, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(EditedAdventurePlayTest, ANewExitLeadsToTheNewLocationAndItsObject)
{
    create(QString::fromLatin1(GetParam()));
    {
        EntryRow terraceRow;
        LocationEditing terrace(terraceRow);
        terrace.load(3);
        terrace.description = u"A sunny terrace above the storeroom."_s;
        terrace.shortDescription = u"The terrace."_s;
        terrace.addToExits(u"S"_s, u"1"_s);
        ASSERT_TRUE(terrace.update());
    }
    {
        EntryRow storeroomRow;
        LocationEditing storeroom(storeroomRow);
        storeroom.load(1);
        storeroom.exits += LocationEditing::TypedExits(u" n 3"_s);
        storeroom.changed = true;
        ASSERT_TRUE(storeroom.update());
    }
    {
        EntryRow keyRow;
        ObjectEditing key(keyRow);
        key.load(3);
        key.description = u"A golden key."_s;
        key.chooseOption(ObjectEditing::InRoom);
        key.room = LastIndexOfText(key.rooms, u"3"_s);
        ASSERT_TRUE(key.update());
    }
    const QString path = core::databaseState().DatabasePath;
    core::CloseDatabase();

    test::PlayHarness harness;
    core::databaseState().DatabasePath = path;
    core::databaseState().DatabasePassword = core::DerivedPassword(path);
    ASSERT_TRUE(harness.engine.start());
    harness.host.runWaits();
    harness.output();
    harness.type(u"n"_s);
    // Lines are wrapped at the print width: compare with single blanks.
    const QString there = harness.type(u"n"_s).simplified();
    EXPECT_TRUE(there.contains(u"A sunny terrace above the storeroom."_s)) << there.toStdString();
    EXPECT_TRUE(there.contains(u"golden key"_s, Qt::CaseInsensitive)) << there.toStdString();
    const QString back = harness.type(u"s"_s).simplified();
    EXPECT_FALSE(back.contains(u"A sunny terrace"_s)) << back.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EachType, EditedAdventurePlayTest, ::testing::Values("ORV", "Brenn", "Orvix"));

} // namespace
