// The object editor's logic: a new object's defaults, the initial location,
// the container, weight and attribute rules, the word written for a chosen
// noun, a stored word found by the letters its type reads, an existing
// object never taken for a new one, and the Brenn form.

#include "EditingFixture.h"

#include "editors/ObjectEditing.h"

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::editors;

namespace {

// Drives the object editor without a window: a test creates an adventure, loads an object by
// number, sets the editor's public fields as the form would, and calls update() or exit(). The
// result is then read back from the Objects table by SQL, so what counts is the stored row and not
// the editor's own state. Messages the editor is to show are announced to the prompts before the
// call that raises them. The last test needs no adventure and checks the list and number helpers
// alone.
class ObjectEditingTest : public test::EditingTest
{
protected:
    // A column name cannot be bound as an SQL parameter, so it is joined into the text, while the
    // object number is bound. For a number with no row the result equals an empty QVariant, which
    // the container test relies on.
    QVariant field(int object, const QString &name)
    {
        return value(u"SELECT "_s + name + u" FROM Objects WHERE objnum = ?"_s, {object});
    }
    int objects() { return value(u"SELECT count(*) FROM Objects"_s).toInt(); }
    static int indexOf(const ListItems &items, const QString &text) { return LastIndexOfText(items, text); }
};

TEST_F(ObjectEditingTest, ANewObjectOpensWithItsDefaultsAndExitAddsNothing)
{
    create(u"ORV"_s);
    // The objects are numbered 0, 1 and 2, so 3 is the first free number and load(3) opens a new
    // object.
    ASSERT_EQ(objects(), 3);
    EntryRow editorRow;
    ObjectEditing editor(editorRow);
    editor.load(3);
    EXPECT_TRUE(editor.isNew);
    EXPECT_EQ(editor.option, ObjectEditing::NotCreated);
    EXPECT_FALSE(editor.roomEnabled);
    EXPECT_EQ(editor.room, -1);
    EXPECT_EQ(editor.weight, u"1"_s);
    EXPECT_TRUE(editor.description.isEmpty());
    EXPECT_FALSE(editor.container || editor.wearable);
    // The lists in text order: "_" before the letters; "*" never offered.
    ASSERT_GE(editor.nouns.size(), 2u);
    EXPECT_EQ(editor.nouns.front().text, u"_"_s);
    EXPECT_EQ(indexOf(editor.nouns, u"*"_s), -1);
    EXPECT_EQ(editor.noun, 0);
    // The two lists have different defaults: the noun starts at index 0, "_", but the adjective at
    // index 1, the first real word.
    ASSERT_EQ(editor.adjectives.size(), 3u); // _, BIG, SMALL
    EXPECT_EQ(editor.adjective, 1);
    EXPECT_EQ(editor.adjectives[1].text, u"BIG"_s);
    EXPECT_EQ(editor.rooms.front().text, u"0"_s);
    // Leaving without Update must insert no row; number 3 therefore stays free and the second
    // editor below again opens a new object.
    editor.exit();
    EXPECT_EQ(objects(), 3);

    // Update stores it not created, with the defaults.
    EntryRow againRow;
    ObjectEditing again(againRow);
    again.load(3);
    again.description = u"A rope.\r\nCoiled."_s;
    ASSERT_TRUE(again.update());
    EXPECT_EQ(objects(), 4);
    // Locations that are not rooms are stored as codes in the same column: 252 here for not
    // created, 254 for carried, 255 for unset.
    EXPECT_EQ(field(3, u"objloc"_s).toInt(), 252);
    EXPECT_EQ(field(3, u"objlocdesc"_s).toString(), u"Not created."_s);
    EXPECT_EQ(field(3, u"objweight"_s).toInt(), 1);
    EXPECT_EQ(field(3, u"objnoun"_s).toString(), u"_"_s);
    EXPECT_EQ(field(3, u"objadject"_s).toString(), u"BIG"_s);
    // The CR LF pair typed in the box becomes one mark character in the stored text.
    EXPECT_EQ(field(3, u"objdesc"_s).toString(), u"A rope."_s + QChar(core::StoredNewlineMark) + u"Coiled."_s);
}

TEST_F(ObjectEditingTest, AnUnsetLocationIsReportedAndKept)
{
    create(u"ORV"_s);
    db().execute(u"UPDATE Objects SET objloc = 255 WHERE objnum = 1"_s);
    EntryRow editorRow;
    ObjectEditing editor(editorRow);
    editor.load(1);
    EXPECT_EQ(editor.option, ObjectEditing::NoOption);
    // This message informs but does not refuse: update() still returns true and leaves both the
    // 255 and the old location text in place.
    test::prompts().expectMessage(u"No Initial Location is set"_s);
    ASSERT_TRUE(editor.update());
    EXPECT_EQ(field(1, u"objloc"_s).toInt(), 255);
    EXPECT_EQ(field(1, u"objlocdesc"_s).toString(), u"In Room 2."_s);
}

TEST_F(ObjectEditingTest, LocationOptionsAndTheRoomCheck)
{
    create(u"ORV"_s);
    db().execute(u"DELETE FROM Locations WHERE locnum = 1"_s); // a gap in the numbering
    EntryRow editorRow;
    ObjectEditing editor(editorRow);
    editor.load(0);
    EXPECT_EQ(editor.option, ObjectEditing::InRoom);
    EXPECT_TRUE(editor.roomEnabled);
    // editor.room is an index into the list, not a room number. The list is in text order, so the
    // two can differ and the entry's text has to be compared.
    EXPECT_EQ(editor.rooms[size_t(editor.room)].text, u"0"_s);

    // Choosing through the method, rather than setting the option field, also switches the room
    // box on or off.
    editor.chooseOption(ObjectEditing::Carried);
    EXPECT_FALSE(editor.roomEnabled);
    ASSERT_TRUE(editor.update());
    EXPECT_EQ(field(0, u"objloc"_s).toInt(), 254);
    EXPECT_EQ(field(0, u"objlocdesc"_s).toString(), u"Carried."_s);

    EntryRow roomRow;

    ObjectEditing room(roomRow);
    // The object was just stored as carried, so InRoom has to be chosen again before a room
    // counts.
    room.load(0);
    room.chooseOption(ObjectEditing::InRoom);
    room.room = -1;
    test::prompts().expectMessage(u"No room specified"_s);
    EXPECT_FALSE(room.update());
    // Room 1 was deleted but the list still offers its number; otherwise the index would be -1 and
    // the message would be the one for no room. The gap is caught at Update.
    room.room = indexOf(room.rooms, u"1"_s);
    test::prompts().expectMessage(u"Invalid location"_s);
    EXPECT_FALSE(room.update());
    // A refused Update leaves the editor usable: the same one goes on to a third try with an
    // existing room and succeeds.
    room.room = indexOf(room.rooms, u"2"_s);
    ASSERT_TRUE(room.update());
    EXPECT_EQ(field(0, u"objloc"_s).toInt(), 2);
    EXPECT_EQ(field(0, u"objlocdesc"_s).toString(), u"In Room 2."_s);
}

TEST_F(ObjectEditingTest, ARoomNumberedFrom256IsShownAndDescribedAsARoom)
{
    create(u"Orvix"_s);
    db().execute(u"INSERT INTO Locations (locnum, numexits, exits, locdesc, locshortdesc) VALUES (300, 0, '', 'x', 'x')"_s);
    // 300 lies above the codes 252 to 255 and must be read in full: cut to one byte it would
    // become 44.
    db().execute(u"UPDATE Objects SET objloc = 300 WHERE objnum = 1"_s);
    EntryRow editorRow;
    ObjectEditing editor(editorRow);
    editor.load(1);
    EXPECT_EQ(editor.option, ObjectEditing::InRoom);
    ASSERT_GE(editor.room, 0);
    EXPECT_EQ(editor.rooms[size_t(editor.room)].text, u"300"_s);
    ASSERT_TRUE(editor.update());
    EXPECT_EQ(field(1, u"objloc"_s).toInt(), 300);
    EXPECT_EQ(field(1, u"objlocdesc"_s).toString(), u"In Room 300."_s);
}

TEST_F(ObjectEditingTest, AContainerNeedsALocationWithoutExits)
{
    create(u"ORV"_s);
    EntryRow lampRow;
    ObjectEditing lamp(lampRow); // location 0 has an exit
    lamp.load(0);
    // The inside of a container is the location that has the object's own number, so object 0 is
    // checked against location 0.
    lamp.container = true;
    test::prompts().expectMessage(u"This Location has exits. A container cannot have exits."_s);
    EXPECT_FALSE(lamp.update());
    lamp.exit();

    EntryRow ropeRow;

    ObjectEditing rope(ropeRow); // no location 30
    rope.load(30);
    rope.container = true;
    test::prompts().expectMessage(u"There is no location with this object number"_s);
    // The check methods return true when they found a problem, the reverse of update(), which
    // returns true on success.
    EXPECT_TRUE(rope.checkContainer());
    rope.exit();
    EXPECT_EQ(field(30, u"objnum"_s), QVariant());

    EntryRow chestRow;

    ObjectEditing chest(chestRow); // location 2, the inside of the chest, has none
    chest.load(2);
    EXPECT_TRUE(chest.container);
    chest.wearable = true;
    ASSERT_TRUE(chest.update());
    // The attribute number is a sum: 1 for a container plus 2 for wearable gives 3, and the
    // letters C and WR are joined in the same order.
    EXPECT_EQ(field(2, u"objattrn"_s).toInt(), 3);
    EXPECT_EQ(field(2, u"objattr"_s).toString(), u"CWR"_s);

    EntryRow hatRow;

    ObjectEditing hat(hatRow);
    hat.load(1);
    hat.wearable = true;
    ASSERT_TRUE(hat.update());
    EXPECT_EQ(field(1, u"objattrn"_s).toInt(), 2);
    EXPECT_EQ(field(1, u"objattr"_s).toString(), u"WR"_s);
}

TEST_F(ObjectEditingTest, WeightIsAWholeNumberFrom0To63)
{
    create(u"ORV"_s);
    EntryRow editorRow;
    ObjectEditing editor(editorRow);
    editor.load(1);
    // The two ends of the range are accepted, and so are blanks around the number.
    for (const QString &good : {u"0"_s, u"63"_s, u" 7 "_s}) {
        editor.weight = good;
        EXPECT_FALSE(editor.checkWeight()) << good.toStdString();
    }
    // -1 and 64 lie just outside the range. 2.5 and 1e1 are not written as whole numbers, though
    // 1e1 would equal 10, and 99999999999 does not fit a 32-bit int, so it must be refused and not
    // wrap into the range.
    for (const QString &bad : {u"-1"_s, u"64"_s, u"abc"_s, u"2.5"_s, u""_s, u"1e1"_s, u"99999999999"_s}) {
        editor.weight = bad;
        test::prompts().expectMessage(u"Weight must be from 0 to 63"_s);
        EXPECT_TRUE(editor.checkWeight()) << bad.toStdString();
    }
    // Update runs the weight check itself, so a value that was not checked when the box was left
    // still cannot be stored.
    editor.weight = u"64"_s;
    test::prompts().expectMessage(u"Weight must be from 0 to 63"_s);
    EXPECT_FALSE(editor.update());
    editor.weight = u" 12"_s;
    ASSERT_TRUE(editor.update());
    EXPECT_EQ(field(1, u"objweight"_s).toInt(), 12);
}

TEST_F(ObjectEditingTest, ASynonymNounStoresTheFirstWordOfItsNumber)
{
    create(u"ORV"_s);
    EntryRow editorRow;
    ObjectEditing editor(editorRow);
    editor.load(0);
    EXPECT_EQ(editor.nouns[size_t(editor.noun)].text, u"LAMP"_s);
    // TORCH and LAMP share number 50. The choice is stored by number, and the word written beside
    // it is the first one of that number, so LAMP returns.
    editor.noun = indexOf(editor.nouns, u"TORCH"_s);
    editor.adjective = indexOf(editor.adjectives, u"SMALL"_s);
    ASSERT_TRUE(editor.update());
    EXPECT_EQ(field(0, u"objnumnoun"_s).toInt(), 50);
    EXPECT_EQ(field(0, u"objnoun"_s).toString(), u"LAMP"_s);
    EXPECT_EQ(field(0, u"objnumadject"_s).toInt(), 3);
    EXPECT_EQ(field(0, u"objadject"_s).toString(), u"SMALL"_s);
}

// An Update of the description alone writes nothing else: the noun LAMP
// stays though HEADLAMP comes first of its number, and every other value
// keeps its bytes.
TEST_F(ObjectEditingTest, AnUpdateOfTheDescriptionAloneLeavesEveryOtherValueAsStored)
{
    create(u"Orvix"_s);
    db().execute(u"UPDATE Objects SET objnoun = 'LAMP', objnumnoun = 50 WHERE objnum = 0"_s);
    // Proves the premise: if HEADLAMP were not first of number 50, the test would pass even when
    // Update rewrote the noun.
    ASSERT_EQ(value(u"SELECT word FROM Vocabulary WHERE vocnum = 50 AND voctypen = 2 ORDER BY "_s
                    + core::VocabularyViewOrder() + u" LIMIT 1"_s)
                  .toString(),
              u"HEADLAMP"_s);
    const QStringList before = test::wholeRow(u"Objects"_s, u"objnum = 0"_s);
    EntryRow editorRow;
    ObjectEditing editor(editorRow);
    editor.load(0);
    editor.description = u"A new lamp."_s;
    ASSERT_TRUE(editor.update());
    // The expected row is the earlier one with a single column replaced. Values are spelled as SQL
    // literals, hence the quotes inside the string.
    EXPECT_EQ(test::wholeRow(u"Objects"_s, u"objnum = 0"_s), test::withValue(before, u"objdesc"_s, u"'A new lamp.'"_s));
}

// A description an upgrade kept longer than its column (256 characters for
// 255) never stops an Update of another field: the weight changes and the
// description keeps every byte. Typed, the same text is refused at its box.
TEST_F(ObjectEditingTest, AnUpdateOfTheWeightKeepsADescriptionLongerThanItsColumn)
{
    create(u"Orvix"_s);
    // Spelled into the statement, so that no write path sees the value.
    db().execute(u"UPDATE Objects SET objdesc = replace(hex(zeroblob(127)), '0', 'w') || 'x.' WHERE objnum = 0"_s);
    const QString old = value(u"SELECT objdesc FROM Objects WHERE objnum = 0"_s).toString();
    // zeroblob(127) gives 127 bytes, hex writes them as 254 zeros, each turned into "w", and "x."
    // adds two: 256.
    ASSERT_EQ(old.size(), 256);
    const QStringList before = test::wholeRow(u"Objects"_s, u"objnum = 0"_s);
    {
        EntryRow editorRow;
        ObjectEditing editor(editorRow);
        editor.load(0);
        editor.weight = u"5"_s;
        ASSERT_TRUE(editor.update());
    }
    EXPECT_EQ(test::wholeRow(u"Objects"_s, u"objnum = 0"_s), test::withValue(before, u"objweight"_s, u"5"_s));
    EntryRow editorRow;
    ObjectEditing editor(editorRow);
    editor.load(0);
    // One more character makes the text differ from the stored one, so the limit now applies and
    // counts 257.
    editor.description = old + u'!';
    test::prompts().expectMessage(u"Description: A maximum of 255 characters is allowed.\r\nYou have 257"_s);
    EXPECT_FALSE(editor.update());
    test::prompts().verifyAllMet();
    editor.exit();
    EXPECT_EQ(field(0, u"objdesc"_s).toString(), old);
}

TEST_F(ObjectEditingTest, AStoredWordIsFoundByTheLettersItsTypeReads)
{
    // ORV reads five letters of a word, Brenn four. A refused word leaves the
    // list's default: "_" for a noun, "BIG" for an adjective.
    struct Case
    {
        const char16_t *type;
        int wordType; // 2 noun, 3 adjective
        // Entries are separated by blanks, and a colon parts the word from its number.
        const char16_t *vocabulary; // rows added as WORD:number
        const char16_t *stored;
        const char16_t *shown;
        int number; // -1: refused
    };
    // An exact match wins over a shortened one: with LANTE:60 and LANTERN:61, a stored LANTERN
    // gives 61. Without it the first letters decide, whatever their case, so "lanterns" finds
    // LANTE in ORV, while LANTI differs in the fifth letter and is refused.
    const Case cases[] = {
        {u"ORV", 2, u"LANTE:60", u"LANTERN", u"LANTE", 60},
        {u"ORV", 2, u"LANTERN:60", u"LANTE", u"LANTERN", 60},
        {u"ORV", 2, u"LANTE:60", u"lanterns", u"LANTE", 60},
        {u"ORV", 2, u"LANTE:60 LANTERN:61", u"LANTERN", u"LANTERN", 61},
        {u"ORV", 2, u"LANTE:60", u"LANTI", u"_", -1},
        {u"ORV", 3, u"GLOWI:40", u"GLOWING", u"GLOWI", 40},
        {u"ORV", 3, u"GLOWI:40", u"GLOWS", u"BIG", -1},
        {u"Brenn", 2, u"LANT:60", u"LANTERN", u"LANT", 60},
        {u"Brenn", 2, u"LANT:60 LANTERN:61", u"LANTERN", u"LANTERN", 61},
        {u"Brenn", 2, u"LANT:60", u"LANX", u"_", -1},
    };
    for (const Case &c : cases) {
        const QString stored = QString::fromUtf16(c.stored);
        SCOPED_TRACE(QString::fromUtf16(c.type).toStdString() + " " + stored.toStdString());
        create(QString::fromUtf16(c.type));
        const bool isNoun = c.wordType == 2;
        int index = 900;
        for (const QString &entry : QString::fromUtf16(c.vocabulary).split(u' ')) {
            const QStringList parts = entry.split(u':');
            db().execute(u"INSERT INTO Vocabulary (vocindex, vocnum, word, voctype, voctypen) VALUES (?, ?, ?, ?, ?)"_s,
                         {index++, parts[1].toInt(), parts[0], isNoun ? u"Noun"_s : u"Adjective"_s, c.wordType});
        }
        const QString column = isNoun ? u"objnoun"_s : u"objadject"_s;
        // Just the word column is changed, not its number, so the number checked after Update
        // shows which vocabulary word was matched.
        db().execute(u"UPDATE Objects SET "_s + column + u" = ? WHERE objnum = 0"_s, {stored});
        {
            // The inner block ends the editor and its row before the adventure is closed below.
            EntryRow editorRow;
            ObjectEditing editor(editorRow);
            editor.load(0);
            const ListItems &items = isNoun ? editor.nouns : editor.adjectives;
            const int chosen = isNoun ? editor.noun : editor.adjective;
            // A negative index cast to size_t would become huge and read outside the list, so the
            // test stops here first.
            ASSERT_GE(chosen, 0);
            EXPECT_EQ(items[size_t(chosen)].text, QString::fromUtf16(c.shown));
            if (c.number >= 0) {
                // The word found keeps its number when written back.
                ASSERT_TRUE(editor.update());
                EXPECT_EQ(field(0, isNoun ? u"objnumnoun"_s : u"objnumadject"_s).toInt(), c.number);
                EXPECT_EQ(field(0, column).toString(), QString::fromUtf16(c.shown));
            } else {
                editor.exit();
            }
        }
        // Each case on a new adventure of its own.
        test::closeAdventure();
        // The directory is removed after closing, when the adventure no longer uses it, so that
        // the next case can create its own.
        QDir(test::tempPath(u"Adv"_s)).removeRecursively();
    }
}

TEST_F(ObjectEditingTest, AnExistingObjectPastTheCountIsNotTakenForANewOne)
{
    create(u"ORV"_s);
    // Objects 0, 1 and 3: the count (3) is the number of an existing object.
    db().execute(u"UPDATE Objects SET objnum = 3 WHERE objnum = 2"_s);
    // The inside of the chest moves along with the chest; without a location 3 the container check
    // would refuse the Update below.
    db().execute(u"UPDATE Locations SET locnum = 3 WHERE locnum = 2"_s); // the chest's inside
    EntryRow editorRow;
    ObjectEditing editor(editorRow);
    editor.load(3);
    EXPECT_FALSE(editor.isNew);
    EXPECT_TRUE(editor.container);
    EXPECT_EQ(editor.weight, u"50"_s);
    ASSERT_TRUE(editor.update());
    // The count stays at 3 because the existing row was updated; treating number 3 as new would
    // have tried to add a fourth.
    EXPECT_EQ(objects(), 3);
    EXPECT_EQ(field(3, u"objdesc"_s).toString(), u"A wooden chest with a hinged lid."_s);
    EXPECT_EQ(field(3, u"objweight"_s).toInt(), 50);
    EXPECT_EQ(field(3, u"objloc"_s).toInt(), 1);
}

TEST_F(ObjectEditingTest, ABadDescriptionIsRefused)
{
    create(u"ORV"_s);
    EntryRow editorRow;
    ObjectEditing editor(editorRow);
    editor.load(0);
    // "<" opens a tag in a description, and here none follows, so the text is refused and the
    // stored one stays.
    editor.description = u"A lamp < bright"_s;
    test::prompts().expectMessage(QString());
    EXPECT_FALSE(editor.update());
    editor.exit();
    EXPECT_EQ(field(0, u"objdesc"_s).toString(), u"A head lamp on an elastic strap."_s);
}

TEST_F(ObjectEditingTest, BrennObjectsHaveNoWeightAdjectiveOrAttributesToEdit)
{
    create(u"Brenn"_s);
    EntryRow editorRow;
    ObjectEditing editor(editorRow);
    editor.load(0);
    EXPECT_TRUE(editor.brenn);
    // A Brenn object shows weight 0, not the 1 a new ORV object starts with, and its adjective
    // stays at "_", the first entry.
    EXPECT_EQ(editor.weight, u"0"_s);
    EXPECT_EQ(editor.adjective, 0);
    EXPECT_TRUE(editor.wearable); // kept as stored, written back unchanged
    ASSERT_TRUE(editor.update());
    EXPECT_EQ(field(0, u"objweight"_s).toInt(), 0);
    EXPECT_EQ(field(0, u"objattrn"_s).toInt(), 2);
    EXPECT_EQ(field(0, u"objadject"_s).toString(), u"_"_s);
}

TEST(EntryListsTest, TextOrderAndWholeNumbers)
{
    // The argument is the last number, not the count: 11 gives twelve entries from 0. In text
    // order "10" and "11" come before "2".
    const ListItems numbers = NumberEntries(11);
    QStringList texts;
    for (const ListItem &item : numbers)
        texts.append(item.text);
    EXPECT_EQ(texts, QStringList({u"0"_s, u"1"_s, u"10"_s, u"11"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s,
                                  u"8"_s, u"9"_s}));
    // By character code "_" and small letters come after the capitals, so a plain comparison would
    // fail both of these checks.
    EXPECT_TRUE(TextOrderLess(u"_"_s, u"BIG"_s));
    EXPECT_TRUE(TextOrderLess(u"apple"_s, u"BIG"_s));
    int v = 0;
    // A sign is accepted here; keeping negative numbers out is left to the caller's range check,
    // as for the weight.
    EXPECT_TRUE(ParseWholeNumber(u"-12"_s, v));
    EXPECT_EQ(v, -12);
    // A sign without digits, a base prefix, a decimal point and a blank between digits are each
    // refused.
    for (const QString &bad : {u""_s, u"-"_s, u"1.0"_s, u"0x1"_s, u"1 2"_s, u"+"_s})
        EXPECT_FALSE(ParseWholeNumber(bad, v)) << bad.toStdString();
}

} // namespace
