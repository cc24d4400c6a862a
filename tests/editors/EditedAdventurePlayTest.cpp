// An object and a location edited through the editors' logic play as edited:
// for each adventure type, a new location reached by a new exit, holding a
// new object.

#include "EditingFixture.h"

#include "editors/LocationEditing.h"
#include "editors/ObjectEditing.h"
#include "editors/ProcessEntryEditing.h"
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

// The letter Œ typed in a description is stored apart from the line break
// whose mark is the same character, and the game shows the letter.
using TypedLetterTest = test::EditingTest;

TEST_F(TypedLetterTest, ATypedLetterOeIsNoLineBreak)
{
    create(u"ORV"_s);
    {
        EntryRow row;
        LocationEditing gallery(row);
        gallery.load(0);
        gallery.description = u"A gallery. The \u0152uvre of a master.\r\nA door."_s;
        gallery.changed = true;
        ASSERT_TRUE(gallery.update());
    }
    EXPECT_EQ(core::AdventureConnection().scalar(u"SELECT locdesc FROM Locations WHERE locnum = 0"_s).toString().toStdString(),
              (u"A gallery. The <#=140>uvre of a master."_s + QChar(core::StoredNewlineMark) + u"A door."_s)
                  .toStdString());
    const QString path = core::databaseState().DatabasePath;
    core::CloseDatabase();
    test::PlayHarness harness;
    core::databaseState().DatabasePath = path;
    core::databaseState().DatabasePassword = core::DerivedPassword(path);
    ASSERT_TRUE(harness.engine.start());
    harness.host.runWaits();
    const QString shown = harness.output();
    EXPECT_TRUE(shown.contains(u"The \u0152uvre of a master.\nA door."_s)) << shown.toStdString();
}

// A description that takes no tags cannot hold the letter apart from a
// line break: typed there, it is refused, and the row keeps its text.
TEST_F(TypedLetterTest, ATextWithoutTagsRefusesTheLetterOe)
{
    create(u"ORV"_s);
    const QString before =
        core::AdventureConnection().scalar(u"SELECT flgdesc FROM Flags WHERE flgnum = 0"_s).toString();
    test::prompts().expectMessage(u"The letter \u0152 cannot be kept in this description"_s);
    EntryRow row;
    row.open(u"flags"_s, u"flgnum"_s, 0);
    EXPECT_FALSE(StoreEntry(row, true, [&] { row.setText(u"flgdesc"_s, u"\u0152uvre count"_s); }));
    test::prompts().verifyAllMet();
    row.close();
    EXPECT_EQ(core::AdventureConnection().scalar(u"SELECT flgdesc FROM Flags WHERE flgnum = 0"_s).toString(), before);
}

// An ORV adventure keeps five letters of its words (EXAMI, NOTEB): the
// entry editor takes its words typed in full, in its word boxes and in the
// condacts, and the game plays the entry.
using EditedEntryPlayTest = test::EditingTest;

TEST_F(EditedEntryPlayTest, AnOrvEntryTakesLongWordsTypedInFullAndPlays)
{
    create(u"ORV"_s);
    const ProcessEntryWords words = ProcessEntryWordLists();
    const int verb = TypedWordIndex(words.verbs, u"examine"_s);
    const int noun = TypedWordIndex(words.nouns, u"NOTEBOOK"_s);
    ASSERT_GE(verb, 0);
    ASSERT_GE(noun, 0);
    EXPECT_EQ(words.verbs[size_t(verb)].word, u"EXAMI"_s);
    EXPECT_EQ(TypedWordIndex(words.nouns, u"NOTES"_s), -1); // the same four letters are not enough
    const QString message = core::AdventureConnection().scalar(u"SELECT msgmsg FROM Messages WHERE msgnum = 1"_s).toString();
    ASSERT_FALSE(message.isEmpty());

    QString why;
    const std::optional<ProcessEntryFields> under = ProcessEntryFieldsOf(u"prep underneath done"_s, why);
    ASSERT_TRUE(under) << why.toStdString();
    EXPECT_EQ(under->numericCondActs.section(u' ', 1, 1), u"7"_s); // UNDER
    EXPECT_FALSE(ProcessEntryFieldsOf(u"noun2 notes done"_s, why)); // not NOTEB
    const std::optional<ProcessEntryFields> entry = ProcessEntryFieldsOf(u"adverb slowly message 1 done"_s, why);
    ASSERT_TRUE(entry) << why.toStdString();
    EXPECT_EQ(entry->numericCondActs.section(u' ', 1, 1), u"3"_s); // SLOWL

    ProcessEntryUpdate update;
    update.isNew = true;
    update.verb = *StoredWordOf(words.verbs[size_t(verb)].vocIndex);
    update.noun = *StoredWordOf(words.nouns[size_t(noun)].vocIndex);
    update.fields = *entry;
    const int canum = core::AdventureConnection().scalar(u"SELECT max(canum) + 1 FROM ProcessTables"_s).toInt();
    {
        EntryRow row;
        row.open(u"ProcessTables"_s, u"canum"_s, canum);
        ASSERT_TRUE(StoreEntry(row, true, [&] {
            WriteProcessEntry(update, [&row](const QString &field, const QVariant &value) { row.setValue(field, value); });
        }));
    }
    const QString path = core::databaseState().DatabasePath;
    core::CloseDatabase();

    test::PlayHarness harness;
    core::databaseState().DatabasePath = path;
    core::databaseState().DatabasePassword = core::DerivedPassword(path);
    ASSERT_TRUE(harness.engine.start());
    harness.host.runWaits();
    harness.output();
    const QString played = harness.type(u"EXAMINE NOTEBOOK SLOWLY"_s).simplified();
    EXPECT_TRUE(played.contains(message.simplified())) << played.toStdString();
}

} // namespace
