// What an author types or pastes into a box of the About page or an editor:
// a line break only where the field takes several lines, a TAB as the tab
// tag where the field takes tags and refused where it takes none, any other
// control character refused at the box, naming it; a word keeps the letters
// the code page holds; a length is counted as the field stores it.

#include "EditingFixture.h"

#include "core/Connection.h"
#include "core/Cp1252.h"
#include "core/Error.h"
#include "core/Routines.h"
#include "editors/AdventureSettings.h"
#include "editors/EntryRow.h"
#include "editors/LocationEditing.h"
#include "editors/ObjectEditing.h"
#include "editors/SoundSettings.h"
#include "editors/VocabularyEntry.h"

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::editors;

namespace {

using PastedTextTest = test::EditingTest;

// What a field does with a pasted character.
enum class Outcome { Refused, Kept, Tagged };

struct Pasted
{
    const char *name;
    QString text;
    QString refusal; // the part of the refusal that names the character
};
const Pasted kPasted[] = {
    {"line feed", u"Smith\nJones"_s, u"holds a line break, and this field takes one line"_s},
    {"TAB", u"Smith\tJones"_s, u"holds a TAB, and this field takes no tags"_s},
    {"BEL", u"Smith\u0007Jones"_s, u"holds the control character 0x07, which no text may hold"_s},
};

// Each box of the About page: the page takes no tags, and only the author,
// the description and the contact box take several lines.
TEST_F(PastedTextTest, EachBoxOfTheAboutPageRefusesWhatItCannotHoldNamingTheBox)
{
    create(u"Orvix"_s);
    const struct
    {
        AboutBox box;
        const char16_t *name;
        bool oneLine;
    } boxes[] = {
        {AboutBox::AdventureName, u"Adventure Name", true}, {AboutBox::SaveName, u"Save Name", true},
        {AboutBox::Version, u"Adventure Version", true},     {AboutBox::Author, u"Author", false},
        {AboutBox::Description, u"Adventure Desc", false},   {AboutBox::ContactInfo, u"Contact Info", false},
    };
    for (const auto &b : boxes) {
        for (const Pasted &p : kPasted) {
            const QString name = QString::fromUtf16(b.name);
            SCOPED_TRACE(name.toStdString() + " / " + p.name);
            const bool kept = p.text.contains(u'\n') && !b.oneLine;
            if (!kept)
                test::prompts().expectMessage(name + u": The text "_s + p.refusal);
            EXPECT_EQ(CheckAboutBox(b.box, p.text), kept);
            test::prompts().verifyAllMet();
        }
    }
    // A row the page did not check is refused whole when written, naming the box.
    const QString before = value(u"SELECT savename FROM Adventure"_s).toString();
    AdventureSettingsRow row = ReadAdventureSettings();
    row.SaveName = u"Castle\nPart 1"_s;
    try {
        WriteAdventureSettings(row, false);
        ADD_FAILURE() << "a save name of two lines was stored";
    } catch (const core::OrvixError &e) {
        EXPECT_TRUE(e.message().startsWith(u"Save Name: The text holds a line break"_s)) << e.message().toStdString();
    }
    EXPECT_EQ(value(u"SELECT savename FROM Adventure"_s).toString(), before);
}

// The Update of entry 1 in the editor `Editing` with only its text field
// `field` set to what is given.
template <class Editing>
std::function<bool(const QString &)> UpdateOf(QString Editing::*field)
{
    return [field](const QString &text) {
        EntryRow row;
        Editing editing(row);
        editing.load(1);
        editing.*field = text;
        editing.changed = true;
        return editing.update();
    };
}

// The descriptions of objects and locations take tags and several lines: a
// TAB is stored as the tab tag, a BEL refused at Update naming the box; the
// word box takes one line and no tags.
TEST_F(PastedTextTest, TheEditorsStoreATabAsItsTagWhereTagsAreTakenAndRefuseTheRest)
{
    create(u"Orvix"_s);
    const QString mark = QChar(core::StoredNewlineMark);
    const struct
    {
        const char *field;
        const char16_t *box;
        const char16_t *select;
        std::function<bool(const QString &)> update;
        QString storedBreak;
    } fields[] = {
        {"objdesc", u"Description", u"SELECT objdesc FROM Objects WHERE objnum = 1",
         UpdateOf<ObjectEditing>(&ObjectEditing::description), mark},
        {"locdesc", u"Description", u"SELECT locdesc FROM Locations WHERE locnum = 1",
         UpdateOf<LocationEditing>(&LocationEditing::description), mark},
        {"locshortdesc", u"Short Description", u"SELECT locshortdesc FROM Locations WHERE locnum = 1",
         UpdateOf<LocationEditing>(&LocationEditing::shortDescription), u"\r\n"_s},
    };
    for (const auto &f : fields) {
        for (const Pasted &p : kPasted) {
            SCOPED_TRACE(std::string(f.field) + " / " + p.name);
            const QString select = QString::fromUtf16(f.select);
            const QString before = value(select).toString();
            const QString typed = QString(p.text).replace(u"\n"_s, u"\r\n"_s);
            const Outcome expected = p.text.contains(u'\n') ? Outcome::Kept
                                     : p.text.contains(u'\t') ? Outcome::Tagged
                                                              : Outcome::Refused;
            if (expected == Outcome::Refused)
                test::prompts().expectMessage(QString::fromUtf16(f.box) + u": The text "_s + p.refusal);
            EXPECT_EQ(f.update(typed), expected != Outcome::Refused);
            test::prompts().verifyAllMet();
            const QString stored = value(select).toString();
            switch (expected) {
            case Outcome::Refused: EXPECT_EQ(stored, before); break;
            case Outcome::Kept: EXPECT_EQ(stored, u"Smith"_s + f.storedBreak + u"Jones"_s); break;
            case Outcome::Tagged: EXPECT_EQ(stored, u"Smith<tab>Jones"_s); break;
            }
        }
    }
    // A word the mark-up check refuses is named at its box too.
    for (const auto &f : fields) {
        SCOPED_TRACE(std::string(f.field) + " / bare &");
        const QString before = value(QString::fromUtf16(f.select)).toString();
        test::prompts().expectMessage(QString::fromUtf16(f.box) + u": Word: 2 Cannot use & by itself"_s);
        EXPECT_FALSE(f.update(u"Caves & more"_s));
        test::prompts().verifyAllMet();
        EXPECT_EQ(value(QString::fromUtf16(f.select)).toString(), before);
    }
    for (const Pasted &p : kPasted) {
        SCOPED_TRACE(std::string("word / ") + p.name);
        const std::optional<QString> refusal = WordRefusal(CutWord(p.text, 30));
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(*refusal, u"Word: The text "_s + p.refusal + (p.text.contains(u'\t') ? u": type blanks instead."_s
                                                               : p.text.contains(u'\n') ? u": type it on one line."_s
                                                                                        : u"."_s));
    }
}

// µ has no capital in Windows-1252 (its capital is Greek): a word typed
// "µm" keeps the author's letter, in the editors, in the statements and in
// the engine alike; letters with a capital in the code page still fold.
TEST_F(PastedTextTest, AWordKeepsALetterWhoseCapitalTheCodePageLacks)
{
    create(u"Orvix"_s);
    const struct
    {
        QString typed, word;
    } cases[] = {
        {u"\u00B5m"_s, u"\u00B5M"_s},
        {u"caf\u00E9"_s, u"CAF\u00C9"_s},
        {u"\u00FFes"_s, u"\u0178ES"_s},
        {u"stra\u00DFe"_s, u"STRA\u00DFE"_s},
        {u"\u0161ka"_s, u"\u0160KA"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        EXPECT_EQ(CutWord(c.typed, 30), c.word);
        EXPECT_EQ(core::FoldLetters(c.typed), c.word);
        EXPECT_EQ(value(u"SELECT upperword(?)"_s, {c.typed}).toString(), c.word);
        bool lossless = false;
        core::toCp1252(c.word, &lossless);
        EXPECT_TRUE(lossless);
    }
}

// A length is counted as the field stores it: the letter Œ is its tag of
// seven characters, so the author is told at the box, not by the database.
TEST_F(PastedTextTest, ALengthCountsTheLetterOeAsTheTagItIsStoredAs)
{
    create(u"Orvix"_s);
    const QString oe = QString(QChar(core::StoredNewlineMark));
    // `n` characters of short words.
    const auto letters = [](int n) { return QString(u"word "_s).repeated(n / 5 + 1).left(n); };
    const auto update = [](const QString &text) {
        EntryRow row;
        ObjectEditing object(row);
        object.load(1);
        object.description = text;
        object.changed = true;
        return object.update();
    };
    // 255 letters with one Œ: 261 as stored.
    test::prompts().expectMessage(u"Description: A maximum of 255 characters is allowed.\r\nYou have 261"_s);
    EXPECT_FALSE(update(letters(254) + oe));
    test::prompts().verifyAllMet();
    EXPECT_TRUE(update(letters(248) + oe));
    EXPECT_EQ(value(u"SELECT objdesc FROM Objects WHERE objnum = 1"_s).toString(), letters(248) + u"<#=140>"_s);

    // The author's box against its 100 characters, and the TAB's tag counted too.
    test::prompts().expectMessage(u"Author: A maximum of 100 characters is allowed.\r\nYou have 106"_s);
    EXPECT_FALSE(CheckAboutBox(AboutBox::Author, letters(99) + oe));
    test::prompts().verifyAllMet();
    EXPECT_TRUE(CheckAboutBox(AboutBox::Author, letters(93) + oe));
    AdventureSettingsRow row = ReadAdventureSettings();
    row.Author = letters(93) + oe;
    WriteAdventureSettings(row, false);
    EXPECT_EQ(value(u"SELECT author FROM Adventure"_s).toString(), letters(93) + u"<#=140>"_s);
    test::prompts().expectMessage(u"Short Description: A maximum of 255 characters is allowed.\r\nYou have 259"_s);
    EntryRow locationRow;
    LocationEditing location(locationRow);
    location.load(1);
    location.shortDescription = letters(254) + u'\t';
    EXPECT_TRUE(location.checkShortDescription());
    test::prompts().verifyAllMet();
    location.exit();
}

// `n` characters of short words, ending in a letter where n is not a multiple of 5.
QString Letters(int n)
{
    return QString(u"word "_s).repeated(n / 5 + 1).left(n);
}

// The description is counted as stored: 255 characters are stored as 255
// (no blank pushes them past the page's limit), one Œ among them makes 261
// (its tag), refused at the box naming it; a description the author did not
// touch never blocks an Update made for another box, and keeps every byte.
TEST_F(PastedTextTest, TheDescriptionIsCountedAsStoredAndAnUntouchedOneNeverBlocksUpdate)
{
    create(u"Orvix"_s);
    const QString oe = QString(QChar(core::StoredNewlineMark));
    const QString select = u"SELECT advdesc FROM Adventure"_s;
    AdventureSettingsRow row = ReadAdventureSettings();
    row.AdvDesc = Letters(254) + u'x';
    EXPECT_TRUE(CheckAboutBox(AboutBox::Description, row.AdvDesc));
    WriteAdventureSettings(row, false);
    EXPECT_EQ(value(select).toString(), Letters(254) + u'x');
    const AdventureSettingsRow read = ReadAdventureSettings();
    for (const AboutBox box : {AboutBox::AdventureName, AboutBox::Author, AboutBox::SaveName, AboutBox::Version,
                               AboutBox::Description, AboutBox::ContactInfo})
        EXPECT_TRUE(CheckChangedAboutBox(box, AboutBoxText(read, box), read));

    const QString refusal = u"Adventure Desc: A maximum of 255 characters is allowed.\r\nYou have 261"_s;
    test::prompts().expectMessage(refusal);
    EXPECT_FALSE(CheckAboutBox(AboutBox::Description, Letters(253) + oe + u'x'));
    test::prompts().verifyAllMet();
    row.AdvDesc = Letters(253) + oe + u'x';
    try {
        WriteAdventureSettings(row, false);
        ADD_FAILURE() << "a description of 261 characters as stored was written";
    } catch (const core::OrvixError &e) {
        EXPECT_EQ(e.message(), refusal);
    }
    EXPECT_EQ(value(select).toString(), Letters(254) + u'x');

    // 256 characters stored by an older program, and a word past 30 letters
    // in the author's name: another box's Update goes through and keeps them.
    const QString old = Letters(255) + u'x', author = QString(31, u'A');
    core::AdventureConnection().execute(u"UPDATE Adventure SET advdesc = ?, author = ?"_s, {old, author});
    const AdventureSettingsRow stored = ReadAdventureSettings();
    row = stored;
    row.MaxObj = u"9"_s;
    for (const AboutBox box : {AboutBox::Author, AboutBox::Description})
        EXPECT_TRUE(CheckChangedAboutBox(box, AboutBoxText(row, box), stored));
    WriteAdventureSettings(row, false);
    EXPECT_EQ(value(select).toString(), old);
    EXPECT_EQ(value(u"SELECT author FROM Adventure"_s).toString(), author);
    EXPECT_EQ(value(u"SELECT maxobj FROM Adventure"_s).toInt(), 9);
}

// Every refusal of the About page names the box as the author sees it: the
// mark-up check's, and the letter Œ in a box whose column takes no tags.
TEST_F(PastedTextTest, EveryRefusalOfTheAboutPageNamesItsBox)
{
    create(u"Orvix"_s);
    const QString oe = QString(QChar(core::StoredNewlineMark));
    const struct
    {
        AboutBox box;
        QString typed;
        QString refusal;
    } cases[] = {
        {AboutBox::Author, u"Ann "_s + QString(31, u'B'), u"Author: Word: 2 "_s},
        {AboutBox::AdventureName, u"&"_s, u"Adventure Name: Word: 1 Cannot use & by itself"_s},
        {AboutBox::ContactInfo, u"Write & ask"_s, u"Contact Info: Word: 2 Cannot use & by itself"_s},
        {AboutBox::Description, u"Caves & more"_s, u"Adventure Desc: Word: 2 Cannot use & by itself"_s},
        {AboutBox::AdventureName, u"Castle"_s + oe, u"Adventure Name: The letter \u0152 cannot be kept in this field"_s},
        {AboutBox::SaveName, u"CASTLE"_s + oe, u"Save Name: The letter \u0152 cannot be kept in this field"_s},
        {AboutBox::Version, u"1"_s + oe, u"Adventure Version: The letter \u0152 cannot be kept in this field"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.refusal.toStdString());
        test::prompts().expectMessage(c.refusal);
        EXPECT_FALSE(CheckAboutBox(c.box, c.typed));
        test::prompts().verifyAllMet();
    }
    // A write without the page is refused naming the box, and stores nothing.
    const QString before = value(u"SELECT savename FROM Adventure"_s).toString();
    AdventureSettingsRow row = ReadAdventureSettings();
    row.SaveName = u"CASTLE"_s + oe;
    try {
        WriteAdventureSettings(row, false);
        ADD_FAILURE() << "a save name with the letter was stored";
    } catch (const core::OrvixError &e) {
        EXPECT_TRUE(e.message().startsWith(u"Save Name: The letter \u0152 cannot be kept in this field"_s))
            << e.message().toStdString();
    }
    EXPECT_EQ(value(u"SELECT savename FROM Adventure"_s).toString(), before);
}

// A word holding a character the player's input line turns into a blank
// (€ here) can never be typed: the word box refuses it, naming the box and
// the character; letters beyond ASCII are kept.
TEST_F(PastedTextTest, AWordWithACharacterTheInputLineDropsIsRefused)
{
    create(u"Orvix"_s);
    EXPECT_EQ(WordRefusal(CutWord(u"\u00E9t\u00E9\u00DF\u00B5\u20AC"_s, 30)),
              u"Word: The word \u00C9T\u00C9\u00DF\u00B5\u20AC holds the character \u20AC, which the input line "
              u"takes for a blank: the player cannot type it."_s);
    EXPECT_EQ(WordRefusal(CutWord(u"\u00E9t\u00E9\u00DF\u00B5"_s, 30)), std::nullopt);
    EXPECT_TRUE(WordRefusal(CutWord(u"L\u0152MP"_s, 30))
                    .value_or(QString())
                    .startsWith(u"Word: The letter \u0152 cannot be kept in the word L\u0152MP"_s));
}

} // namespace

