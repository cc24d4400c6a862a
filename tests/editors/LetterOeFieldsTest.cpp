// The letter Œ typed into each text field of the editors and the settings
// page: kept as its tag where the text takes tags, refused naming why where
// it takes none, never kept as the character that is the stored line-break
// mark. The data layer itself writes what it is given.

#include "EditingFixture.h"

#include "core/Connection.h"
#include "core/Recordset.h"
#include "editors/AdventureSettings.h"
#include "editors/EntryRow.h"
#include "editors/LocationEditing.h"
#include "editors/ObjectEditing.h"
#include "editors/SoundSettings.h"

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::editors;

namespace {

const QString kTyped = u"Jean \u0152uvre"_s;
const QString kTagged = u"Jean <#=140>uvre"_s;

QVariant stored(const QString &sql)
{
    return core::AdventureConnection().scalar(sql);
}

using LetterOeFieldsTest = test::EditingTest;

// Every entry editor's text field, as its window stores what was typed.
TEST_F(LetterOeFieldsTest, EachEntryEditorKeepsTheLetterAsItsTagOrRefusesIt)
{
    create(u"Orvix"_s);
    const struct
    {
        const char16_t *table, *key, *column;
        bool takesTags;
    } fields[] = {
        {u"messages", u"msgnum", u"msgmsg", true},      {u"systemmessages", u"smsgnum", u"smsgmsg", true},
        {u"Objects", u"objnum", u"objdesc", true},      {u"locations", u"locnum", u"locdesc", true},
        {u"flags", u"flgnum", u"flgdesc", false},       {u"ProcDesc", u"pmsgnum", u"pmsgmsg", false},
    };
    for (const auto &f : fields) {
        const QString table = QString::fromUtf16(f.table), column = QString::fromUtf16(f.column);
        SCOPED_TRACE(column.toStdString());
        const QString select = u"SELECT "_s + column + u" FROM "_s + table + u" WHERE "_s
                               + QString::fromUtf16(f.key) + u" = 1"_s;
        const QVariant before = stored(select);
        if (!f.takesTags)
            test::prompts().expectMessage(u"The letter \u0152 cannot be kept in this description"_s);
        EntryRow row;
        row.open(table, QString::fromUtf16(f.key), 1);
        // A line break typed beside the letter stays the stored mark.
        EXPECT_EQ(StoreEntry(row, true, [&] { row.setText(column, kTyped + u"\r\nNext."_s); }), f.takesTags);
        test::prompts().verifyAllMet();
        row.close();
        if (f.takesTags)
            EXPECT_EQ(stored(select).toString(), kTagged + QChar(core::StoredNewlineMark) + u"Next."_s);
        else
            EXPECT_EQ(stored(select), before);
    }
}

// The location's short description and the About page, which store their
// texts as typed: the letter is its tag there too, and is shown back so.
TEST_F(LetterOeFieldsTest, TheShortDescriptionAndTheAboutPageKeepTheLetterAsItsTag)
{
    create(u"Orvix"_s);
    {
        EntryRow row;
        LocationEditing location(row);
        location.load(1);
        location.shortDescription = kTyped;
        location.changed = true;
        ASSERT_TRUE(location.update());
    }
    EXPECT_EQ(stored(u"SELECT locshortdesc FROM Locations WHERE locnum = 1"_s).toString(), kTagged);
    {
        EntryRow row;
        LocationEditing location(row);
        location.load(1);
        EXPECT_EQ(location.shortDescription, kTagged);
        location.exit();
    }

    AdventureSettingsRow about = ReadAdventureSettings();
    about.Author = kTyped;
    about.AdvDesc = kTyped + u"\nA game."_s;
    about.AdvContactInfo = kTyped;
    WriteAdventureSettings(about, false);
    EXPECT_EQ(stored(u"SELECT author FROM Adventure"_s).toString(), kTagged);
    EXPECT_EQ(stored(u"SELECT advdesc FROM Adventure"_s).toString(),
              kTagged + QChar(core::StoredNewlineMark) + u"A game. "_s);
    EXPECT_EQ(stored(u"SELECT advcontactinfo FROM Adventure"_s).toString(), kTagged);
    // Shown back as the letter, which the page's own check takes (it takes
    // no tags), and stored as the tag again: the settings can be updated.
    AdventureSettingsRow again = ReadAdventureSettings();
    EXPECT_EQ(again.Author, kTyped);
    EXPECT_EQ(again.AdvDesc, kTyped + u"\nA game. "_s);
    EXPECT_EQ(again.AdvContactInfo, kTyped);
    EXPECT_TRUE(CheckMarkupText(again.Author) && CheckMarkupText(again.AdvContactInfo) && CheckDescription(again.AdvDesc));
    again.Version = u"1.1"_s;
    WriteAdventureSettings(again, false);
    EXPECT_EQ(stored(u"SELECT author FROM Adventure"_s).toString(), kTagged);
    EXPECT_EQ(stored(u"SELECT advdesc FROM Adventure"_s).toString(),
              kTagged + QChar(core::StoredNewlineMark) + u"A game. "_s);
    EXPECT_EQ(stored(u"SELECT advcontactinfo FROM Adventure"_s).toString(), kTagged);

    // The adventure's name takes no tags: refused, and nothing is stored.
    about = ReadAdventureSettings();
    about.AdvName = kTyped;
    EXPECT_THROW(WriteAdventureSettings(about, false), core::OrvixError);
    EXPECT_NE(stored(u"SELECT advname FROM Adventure"_s).toString(), kTyped);
}

// The data layer writes what it is given: a value bound to a statement,
// prepared once for many rows or not, or set in a recordset, is stored as it
// is, the character Œ included, wherever it stands. An upgrade, a correction
// or Key Change moves a stored value so; the rule for the letter is held
// where text enters (the editors and the settings page above, the readers).
TEST_F(LetterOeFieldsTest, TheDataLayerWritesWhatItIsGiven)
{
    create(u"Orvix"_s);
    core::Connection &db = core::AdventureConnection();
    const struct
    {
        const char16_t *table, *key, *column;
    } columns[] = {
        {u"Locations", u"locnum", u"locshortdesc"}, {u"Vocabulary", u"vocindex", u"word"},
        {u"Flags", u"flgnum", u"flgdesc"},          {u"Adventure", u"1", u"author"},
    };
    for (const auto &c : columns) {
        const QString table = QString::fromUtf16(c.table), column = QString::fromUtf16(c.column);
        SCOPED_TRACE(column.toStdString());
        const QString where = u" WHERE "_s + QString::fromUtf16(c.key) + u" = 1"_s;
        const auto expectStored = [&](const QString &text) {
            EXPECT_EQ(stored(u"SELECT "_s + column + u" FROM "_s + table + where).toString(), text);
        };
        const QString update = u"UPDATE "_s + table + u" SET "_s + column + u" = ?"_s + where;
        db.execute(update, {u"\u0152UF"_s});
        expectStored(u"\u0152UF"_s);
        core::Connection::Statement many(db, update);
        many.run({u"\u0152UG"_s});
        expectStored(u"\u0152UG"_s);
        const core::RecordsetPtr rs = core::Recordset::open(db, u"SELECT * FROM "_s + table + where);
        rs->setValue(column, u"\u0152UH"_s);
        rs->update();
        expectStored(u"\u0152UH"_s);
    }
}

} // namespace
