// The location editor's logic: the exits typed as text and their checks,
// the two descriptions, and the room picture with the adventure folder's
// rule (inside by its relative path, outside copied in only after asking,
// never over another file without asking, kept while its file is missing).

#include "EditingFixture.h"

#include "core/CoreState.h"
#include "editors/LocationEditing.h"

#include <QFile>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::editors;

namespace {

// Whole 1x1 24-bit BMPs of two colours: only a whole picture is taken.
QByteArray onePixelBmp(char blue)
{
    QByteArray b("BM\x3a\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\x18\0", 30);
    b.append(QByteArray(24, '\0'));
    b.append(blue).append('\0').append('\0').append('\0');
    return b;
}
const QByteArray kBmp = onePixelBmp('\x10');
const QByteArray kOtherBmp = onePixelBmp('\x40');

class LocationEditingTest : public test::EditingTest
{
protected:
    QVariant field(int location, const QString &name)
    {
        return value(u"SELECT "_s + name + u" FROM Locations WHERE locnum = ?"_s, {location});
    }
    QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(LocationEditingTest, TypedExitsAreCompressedAndStoredAsTextAndNumbers)
{
    create(u"ORV"_s);
    EntryRow editorRow;
    LocationEditing editor(editorRow);
    editor.load(1);
    EXPECT_EQ(editor.exits, u"SOUTH 0"_s);
    editor.exits = LocationEditing::TypedExits(u"n  2 s 3 "_s);
    EXPECT_EQ(editor.exits, u"N  2 S 3 "_s);
    db().execute(u"INSERT INTO Locations (locnum, numexits, exits, locdesc, locshortdesc) VALUES (3, 0, '', 'x', 'x')"_s);
    // The locations are those there were when the window opened.
    test::prompts().expectMessage(u"There is not a location with a number of 3 for S"_s);
    EXPECT_TRUE(editor.checkExits());
    EXPECT_EQ(editor.exits, u"N 2 S 3"_s);
    editor.exits = u"n  2 s 0 "_s;
    editor.changed = true;
    ASSERT_TRUE(editor.update());
    EXPECT_EQ(field(1, u"exits"_s).toString(), u"N 2 S 0"_s);
    EXPECT_EQ(field(1, u"numericexits"_s).toString(), u"2 2 3 0"_s);
    EXPECT_EQ(field(1, u"numexits"_s).toInt(), 4);
}

// The exits are stored as the box shows them: adding, changing or removing
// one exit leaves the others' words (SOUTH stays SOUTH though S comes first
// of its number), and a word typed is kept as typed; the numbers are the
// words' own.
TEST_F(LocationEditingTest, ExitsAreStoredAsShownWhateverWordComesFirstOfItsNumber)
{
    const struct
    {
        const char *name;
        QString type;
        int location;
        QString stored;  // Exits before the edit ("" keeps the new adventure's)
        QString add;     // a word and target added with Add to Exits ("" none)
        QString typed;   // the box's text typed over ("" keeps it)
        QString exits;   // stored afterwards
    } cases[] = {
        {"ORV: DOWN added to SOUTH", u"ORV"_s, 1, QString(), u"DOWN 2"_s, QString(), u"SOUTH 0 DOWN 2"_s},
        {"Orvix: S added to NORTH", u"Orvix"_s, 0, u"NORTH 1"_s, u"S 2"_s, QString(), u"NORTH 1 S 2"_s},
        {"ORV: one exit changed", u"ORV"_s, 1, u"SOUTH 0 DOWN 2"_s, QString(), u"SOUTH 0 DOWN 1"_s,
         u"SOUTH 0 DOWN 1"_s},
        {"ORV: one exit removed", u"ORV"_s, 1, u"SOUTH 0 DOWN 2 NORTH 2"_s, QString(), u"SOUTH 0 NORTH 2"_s,
         u"SOUTH 0 NORTH 2"_s},
        {"ORV: synonyms typed", u"ORV"_s, 0, QString(), QString(), u"north 1 walk 2 get 1"_s,
         u"NORTH 1 WALK 2 GET 1"_s},
    };
    int made = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = test::tempPath(u"Exits"_s + QString::number(++made));
        QDir().mkpath(folder);
        ASSERT_NO_FATAL_FAILURE(test::makeAdventure(c.type, folder + u"/Adv.tqx"_s));
        if (!c.stored.isEmpty())
            db().execute(u"UPDATE Locations SET exits = ? WHERE locnum = ?"_s, {c.stored, c.location});
        EntryRow editorRow;
        LocationEditing editor(editorRow);
        editor.load(c.location);
        if (!c.add.isEmpty()) {
            ASSERT_TRUE(editor.addToExits(c.add.section(u' ', 0, 0), c.add.section(u' ', 1, 1)));
        }
        if (!c.typed.isEmpty()) {
            editor.exits = LocationEditing::TypedExits(c.typed);
            editor.changed = true;
        }
        ASSERT_TRUE(editor.update());
        EXPECT_EQ(field(c.location, u"exits"_s).toString(), c.exits);
        // Each number is that of the word as the vocabulary looks it up.
        const QStringList items = c.exits.split(u' ');
        QStringList numbers;
        for (qsizetype i = 0; i < items.size(); i += 2)
            numbers << value(u"SELECT vocnum FROM Vocabulary WHERE word = ? AND voctypen IN (0, 2) LIMIT 1"_s,
                             {items[i]})
                           .toString()
                    << items[i + 1];
        EXPECT_EQ(field(c.location, u"numericexits"_s).toString(), numbers.join(u' '));
        EXPECT_EQ(field(c.location, u"numexits"_s).toInt(), items.size());
        test::closeAdventure();
    }
}

TEST_F(LocationEditingTest, EachExitIsCheckedWithItsMessage)
{
    create(u"ORV"_s);
    EntryRow editorRow;
    LocationEditing editor(editorRow);
    editor.load(3); // a new location: its own number is not yet a target
    EXPECT_TRUE(editor.isNew);
    struct Case
    {
        QString exits;
        QString message;
    };
    const Case cases[] = {
        {u"CHEST 1"_s, u"CHEST is not identified as a movement word (value<20)"_s},
        {u"N"_s, u"TO location for N must be numeric"_s},
        {u"N 1 S X"_s, u"TO location for S must be numeric"_s},
        {u"N 1.5"_s, u"TO location for N must be numeric"_s},
        {u"N 9"_s, u"There is not a location with a number of 9 for N"_s},
        {u"N 3"_s, u"There is not a location with a number of 3 for N"_s},
        {u"BIG 1"_s, u"BIG is not a Verb or conversion Noun"_s},
        {u"O'BRIEN 1"_s, u"O'BRIEN is not a valid word"_s},
    };
    for (const Case &c : cases) {
        editor.exits = c.exits;
        test::prompts().expectMessage(c.message);
        EXPECT_TRUE(editor.checkExits()) << c.exits.toStdString();
        test::prompts().verifyAllMet();
    }
    editor.exits = QString();
    EXPECT_FALSE(editor.checkExits());

    // The target box.
    EXPECT_FALSE(editor.checkTarget(QString()));
    EXPECT_FALSE(editor.checkTarget(u"2"_s));
    test::prompts().expectMessage(u"TO location must be numeric"_s);
    EXPECT_TRUE(editor.checkTarget(u"x"_s));
    test::prompts().expectMessage(u"There is not a location with a number of 9"_s);
    EXPECT_TRUE(editor.checkTarget(u"9"_s));

    // Adding: an empty word does nothing; the blanks go at the check.
    editor.addToExits(QString(), u"1"_s);
    EXPECT_TRUE(editor.exits.isEmpty());
    EXPECT_FALSE(editor.changed);
    test::prompts().expectMessage(u"There is not a location with a number of 9"_s);
    EXPECT_FALSE(editor.addToExits(u"S"_s, u"9"_s));
    EXPECT_TRUE(editor.exits.isEmpty()) << "a refused target adds nothing";
    EXPECT_FALSE(editor.changed);
    EXPECT_TRUE(editor.addToExits(u"S"_s, u"1"_s));
    EXPECT_TRUE(editor.addToExits(u"UP"_s, u"2"_s));
    EXPECT_TRUE(editor.changed);
    EXPECT_FALSE(editor.checkExits());
    EXPECT_EQ(editor.exits, u"S 1 UP 2"_s);
    ASSERT_GE(editor.exitWords.size(), 2);
    EXPECT_TRUE(editor.exitWords.front().isEmpty());
    EXPECT_TRUE(editor.exitWords.contains(u"GET"_s));
    EXPECT_FALSE(editor.exitWords.contains(u"CHEST"_s));
    ASSERT_TRUE(editor.update());
    EXPECT_EQ(field(3, u"exits"_s).toString(), u"S 1 UP 2"_s);
    EXPECT_EQ(field(3, u"pickey"_s).toString(), QString());
    EXPECT_EQ(field(3, u"picloc"_s).toString(), u" "_s);
}

TEST_F(LocationEditingTest, ExitsTooLongForTheRowAreRefusedAndNothingIsWritten)
{
    create(u"ORV"_s);
    EntryRow editorRow;
    LocationEditing editor(editorRow);
    editor.load(0);
    editor.exits = u"N 1 "_s.repeated(80); // 319 characters once compressed
    editor.changed = true;
    test::prompts().expectMessage(u"Combined Exits: A maximum of 255 characters is allowed.\r\nYou have 319"_s);
    EXPECT_FALSE(editor.update());
    editor.exit();
    EXPECT_EQ(field(0, u"exits"_s).toString(), u"NORTH 1"_s);
}

// The game keeps each exit as numbers too, which a one-letter word of a
// two-digit number (U, 10) makes longer than the text: 62 exits fill 247 of
// the box's 255 characters and 309 as numbers. The refusal names the box and
// how many exits fit, never the column; as many as fit are stored.
TEST_F(LocationEditingTest, ExitsWhoseNumbersTheRowCannotHoldSayHowManyFit)
{
    create(u"ORV"_s);
    EntryRow editorRow;
    LocationEditing editor(editorRow);
    editor.load(0);
    editor.exits = u"U 1 "_s.repeated(62);
    editor.changed = true;
    test::prompts().expectMessage(u"Combined Exits: Only 51 of these 62 exits fit. The game keeps each exit as the "
                                  u"numbers of its word and its location, and these 62 exits take 309 characters of "
                                  u"the 255 it keeps."_s);
    EXPECT_FALSE(editor.update());
    test::prompts().verifyAllMet();
    EXPECT_EQ(field(0, u"exits"_s).toString(), u"NORTH 1"_s);
    editor.exits = u"U 1 "_s.repeated(51);
    ASSERT_TRUE(editor.update());
    EXPECT_EQ(field(0, u"numericexits"_s).toString(), u"10 1 "_s.repeated(51).trimmed());
    EXPECT_EQ(field(0, u"exits"_s).toString(), u"U 1 "_s.repeated(51).trimmed());
}

// An Update of the description alone writes nothing else: the exit NORTH
// stays though N comes first of its number, and every other value (a
// character Œ in the short description, a picture path written with "\")
// keeps its bytes.
TEST_F(LocationEditingTest, AnUpdateOfTheDescriptionAloneLeavesEveryOtherValueAsStored)
{
    create(u"Orvix"_s);
    // Spelled into the statement, so that no write path sees the values.
    db().execute(u"UPDATE Locations SET exits = 'NORTH 1', numericexits = '2 1', numexits = 2, "
                 u"locshortdesc = 'Hall' || char(338) || 'way', pickey = 'Room0', picloc = 'pics\\hall.bmp' "
                 u"WHERE locnum = 0"_s);
    const QStringList before = test::wholeRow(u"Locations"_s, u"locnum = 0"_s);
    EntryRow editorRow;
    LocationEditing editor(editorRow);
    editor.load(0);
    editor.description = u"A new hall."_s;
    editor.changed = true;
    ASSERT_TRUE(editor.update());
    EXPECT_EQ(test::wholeRow(u"Locations"_s, u"locnum = 0"_s),
              test::withValue(before, u"locdesc"_s, u"'A new hall.'"_s));
}

TEST_F(LocationEditingTest, DescriptionsKeepTheirLineBreaksAsEachIsStored)
{
    create(u"Orvix"_s);
    EntryRow editorRow;
    LocationEditing editor(editorRow);
    editor.load(2);
    editor.description = u"A dark box.\r\nNo way out."_s;
    editor.shortDescription = u"Box.\r\nDark."_s;
    editor.changed = true;
    ASSERT_TRUE(editor.update());
    EXPECT_EQ(field(2, u"locdesc"_s).toString(), u"A dark box."_s + QChar(core::StoredNewlineMark) + u"No way out."_s);
    EXPECT_EQ(field(2, u"locshortdesc"_s).toString(), u"Box.\r\nDark."_s);

    EntryRow unchangedRow;

    LocationEditing unchanged(unchangedRow);
    unchanged.load(2);
    EXPECT_EQ(unchanged.description, u"A dark box.\r\nNo way out."_s);
    unchanged.shortDescription = u"Bad < text"_s;
    test::prompts().expectMessage(QString());
    EXPECT_FALSE(unchanged.update());
    unchanged.exit();
    EXPECT_EQ(field(2, u"locshortdesc"_s).toString(), u"Box.\r\nDark."_s);
}

TEST_F(LocationEditingTest, APictureInsideTheFolderIsKeptByItsRelativePath)
{
    create(u"ORV"_s);
    const QString room = test::writeFile(folder() + u"/room.bmp"_s, kBmp);
    const QString below = test::writeFile(folder() + u"/pics/a.bmp"_s, kBmp);
    EntryRow editorRow;
    LocationEditing editor(editorRow);
    editor.load(1);
    EXPECT_TRUE(editor.picturePath.isEmpty());
    test::prompts().expectOpenFile(u"Load Default Picture"_s, room);
    editor.choosePicture();
    EXPECT_EQ(editor.picturePath, u"room.bmp"_s);
    EXPECT_TRUE(editor.changed);
    // A folder named like the adventure's own keeps its name in the path.
    const QString repeated = test::writeFile(folder() + u"/Adv/r.bmp"_s, kBmp);
    test::prompts().expectOpenFile(u"Load Default Picture"_s, repeated);
    editor.choosePicture();
    EXPECT_EQ(editor.picturePath, u"Adv/r.bmp"_s);
    test::prompts().expectOpenFile(u"Load Default Picture"_s, below);
    editor.choosePicture();
    EXPECT_EQ(editor.picturePath, u"pics/a.bmp"_s);
    ASSERT_TRUE(editor.update());
    EXPECT_EQ(field(1, u"pickey"_s).toString(), u"Room1"_s);
    EXPECT_EQ(field(1, u"picloc"_s).toString(), u"pics/a.bmp"_s);

    // Not a picture: said so, and the picture stays.
    EntryRow againRow;
    LocationEditing again(againRow);
    again.load(1);
    EXPECT_FALSE(again.pictureFile().isEmpty());
    const QString text = test::writeFile(folder() + u"/notes.txt"_s, "just words");
    test::prompts().expectOpenFile(u"Load Default Picture"_s, text).expectMessage(u"notes.txt"_s);
    again.choosePicture();
    EXPECT_EQ(again.picturePath, u"pics/a.bmp"_s);
    EXPECT_FALSE(again.changed);
}

TEST_F(LocationEditingTest, APictureOutsideIsCopiedInOnlyAfterAsking)
{
    create(u"ORV"_s);
    // "Adv2" begins with the adventure folder's name but is another folder.
    const QString sibling = test::writeFile(test::tempPath(u"Adv2/b.bmp"_s), kBmp);
    EntryRow editorRow;
    LocationEditing editor(editorRow);
    editor.load(0);
    test::prompts()
        .expectOpenFile(u"Load Default Picture"_s, sibling)
        .expectMessage(u"The Picture must be at or below the directory of the game"_s, core::PromptAnswer::No);
    editor.choosePicture();
    EXPECT_TRUE(editor.picturePath.isEmpty());
    EXPECT_FALSE(QFile::exists(folder() + u"/b.bmp"_s));

    // An existing file of the copy's name is not replaced without asking.
    const QString existing = test::writeFile(folder() + u"/b.bmp"_s, kOtherBmp);
    test::prompts()
        .expectOpenFile(u"Load Default Picture"_s, sibling)
        .expectMessage(u"Would you like to copy it there"_s, core::PromptAnswer::Yes)
        .expectSaveFile(u"Save Name for Orvix Directory Tree"_s, existing)
        .expectMessage(u"already exists"_s, core::PromptAnswer::No);
    editor.choosePicture();
    EXPECT_TRUE(editor.picturePath.isEmpty());
    EXPECT_EQ(readAll(existing), kOtherBmp);

    // A copy outside again is refused.
    test::prompts()
        .expectOpenFile(u"Load Default Picture"_s, sibling)
        .expectMessage(u"Would you like to copy it there"_s, core::PromptAnswer::Yes)
        .expectSaveFile(u"Save Name for Orvix Directory Tree"_s, test::tempPath(u"Adv2/c.bmp"_s))
        .expectMessage(u"You changed the parent directory again. Command aborted."_s);
    editor.choosePicture();
    EXPECT_TRUE(editor.picturePath.isEmpty());

    test::prompts()
        .expectOpenFile(u"Load Default Picture"_s, sibling)
        .expectMessage(u"Would you like to copy it there"_s, core::PromptAnswer::Yes)
        .expectSaveFile(u"Save Name for Orvix Directory Tree"_s, folder() + u"/pics/b.bmp"_s);
    QDir().mkpath(folder() + u"/pics"_s);
    editor.choosePicture();
    EXPECT_EQ(editor.picturePath, u"pics/b.bmp"_s);
    EXPECT_EQ(readAll(folder() + u"/pics/b.bmp"_s), kBmp);
    ASSERT_TRUE(editor.update());
    EXPECT_EQ(field(0, u"picloc"_s).toString(), u"pics/b.bmp"_s);
    EXPECT_EQ(field(0, u"pickey"_s).toString(), u"Room0"_s);
}

TEST_F(LocationEditingTest, APictureWhoseFileIsMissingIsKept)
{
    create(u"ORV"_s);
    db().execute(u"UPDATE Locations SET pickey = 'Room1', picloc = 'pics\\gone.bmp', oldpicloc = 'pics/gone.bmp', "
                 u"picgraphic = ? WHERE locnum = 1"_s,
                 {kBmp});
    db().execute(u"UPDATE Adventure SET graphicsindb = 1"_s);
    EntryRow editorRow;
    LocationEditing editor(editorRow);
    editor.load(1);
    EXPECT_EQ(editor.picturePath, u"pics/gone.bmp"_s);
    EXPECT_TRUE(editor.pictureFile().isEmpty());
    EXPECT_EQ(editor.storedPicture(), kBmp);
    EXPECT_EQ(editor.shownPicture(), kBmp);
    editor.description = u"Changed."_s;
    editor.changed = true;
    ASSERT_TRUE(editor.update());
    EXPECT_EQ(field(1, u"pickey"_s).toString(), u"Room1"_s);
    // Left alone, the path keeps the bytes it was stored with.
    EXPECT_EQ(field(1, u"picloc"_s).toString(), u"pics\\gone.bmp"_s);
    EXPECT_EQ(field(1, u"picgraphic"_s).toByteArray(), kBmp);
    EXPECT_EQ(field(1, u"locdesc"_s).toString(), u"Changed."_s);
}

// A picture cut short is never shown nor taken: the preview shows the whole
// copy the game keeps of the very path, else a whole file, else says why.
TEST_F(LocationEditingTest, ACutPictureIsNeitherShownNorTaken)
{
    create(u"ORV"_s);
    db().execute(u"UPDATE Adventure SET graphicsindb = 1"_s);
    test::writeFile(folder() + u"/room.bmp"_s, kBmp);
    const QString cut = test::writeFile(folder() + u"/cut.bmp"_s, kBmp.chopped(1));
    const struct
    {
        const char *what;
        QString picloc, copyFrom;
        QByteArray copy, shown;
    } cases[] = {
        {"a cut copy, a whole file", u"room.bmp"_s, u"room.bmp"_s, kBmp.chopped(1), kBmp},
        {"a whole copy of another path", u"room.bmp"_s, u"old.bmp"_s, kOtherBmp, kBmp},
        {"a cut file, no copy", u"cut.bmp"_s, QString(), QByteArray(), QByteArray()},
        {"a whole copy of the cut file", u"cut.bmp"_s, u"cut.bmp"_s, kOtherBmp, kOtherBmp},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        db().execute(u"UPDATE Locations SET pickey = 'Room1', picloc = ?, oldpicloc = ?, picgraphic = ? "
                     u"WHERE locnum = 1"_s,
                     {c.picloc, c.copyFrom, c.copy.isEmpty() ? QVariant() : QVariant(c.copy)});
        EntryRow row;
        LocationEditing editor(row);
        editor.load(1);
        QString why;
        EXPECT_EQ(editor.shownPicture(&why), c.shown);
        if (c.shown.isEmpty())
            EXPECT_EQ(why, u"cut.bmp cannot be read as a picture."_s);
    }
    EntryRow row;
    LocationEditing editor(row);
    editor.load(0);
    test::prompts().expectOpenFile(u"Load Default Picture"_s, cut).expectMessage(u"cannot be read as a picture"_s);
    editor.choosePicture();
    EXPECT_TRUE(editor.picturePath.isEmpty());
}

TEST_F(LocationEditingTest, WithPicturesInTheDatabaseANewPictureIsStoredAtOnce)
{
    create(u"Orvix"_s);
    db().execute(u"UPDATE Adventure SET graphicsindb = 1"_s);
    const QString room = test::writeFile(folder() + u"/room.bmp"_s, kBmp);
    EntryRow editorRow;
    LocationEditing editor(editorRow);
    editor.load(0);
    EXPECT_TRUE(editor.picturesInDatabase());
    test::prompts().expectOpenFile(u"Load Default Picture"_s, room);
    editor.choosePicture();
    ASSERT_TRUE(editor.update());
    EXPECT_EQ(field(0, u"picgraphic"_s).toByteArray(), kBmp);
    EXPECT_EQ(field(0, u"oldpicloc"_s).toString(), u"room.bmp"_s);
    EXPECT_EQ(field(0, u"pickey"_s).toString(), u"Room0"_s);
}

TEST_F(LocationEditingTest, UnchangedOrExitedNothingIsWritten)
{
    create(u"ORV"_s);
    const int before = value(u"SELECT count(*) FROM Locations"_s).toInt();
    EntryRow addedRow;
    LocationEditing added(addedRow);
    added.load(5);
    ASSERT_TRUE(added.update()); // nothing typed: no row
    EntryRow exitedRow;
    LocationEditing exited(exitedRow);
    exited.load(6);
    exited.description = u"Typed."_s;
    exited.changed = true;
    exited.exit();
    EXPECT_EQ(value(u"SELECT count(*) FROM Locations"_s).toInt(), before);
}

// 252 to 255 stand for places: the editor adds no location numbered so,
// and the numbers around them are added as before. A location stored so
// already may still be edited until it is given another number.
TEST_F(LocationEditingTest, ANewLocationNeverTakesAPlacesNumber)
{
    create(u"Orvix"_s);
    db().execute(u"INSERT INTO Locations (locnum, locdesc) VALUES (253, 'Stored so.')"_s);
    for (const int number : {251, 252, 253, 254, 255, 256}) {
        SCOPED_TRACE(number);
        const bool stored = number == 253;
        const bool refused = !stored && number >= 252 && number <= 255;
        EntryRow row;
        LocationEditing editor(row);
        editor.load(number);
        EXPECT_EQ(editor.isNew, !stored);
        editor.description = u"Typed."_s;
        editor.changed = true;
        if (refused)
            test::prompts().expectMessage(u"Location "_s + QString::number(number)
                                          + u" cannot be added: 252 to 255 stand for places (252 not created, "
                                            u"253 worn, 254 carried, 255 here)."_s);
        EXPECT_EQ(editor.update(), !refused);
        if (refused)
            editor.exit();
        test::prompts().verifyAllMet();
        EXPECT_EQ(value(u"SELECT count(*) FROM Locations WHERE locnum=?"_s, {number}).toInt(), refused ? 0 : 1);
    }
    EXPECT_EQ(field(253, u"locdesc"_s).toString(), u"Typed."_s);
}

} // namespace

// An exit whose word number names no verb or movement noun (an older file
// may hold one) is shown as its number and said; left as shown, Update keeps
// the exits byte for byte; changed, the box names the exit until it has a
// word, and then the exits are stored whole.
TEST_F(LocationEditingTest, AnExitWhoseWordNamesNoWordIsShownByItsNumberAndKept)
{
    create(u"Orvix"_s);
    const struct
    {
        QString text, numbers; // as stored
        QString shown;
        QString note; // how exitsNote begins; "" none
    } cases[] = {
        // A word since taken out of the vocabulary: the others keep their words.
        {u"NORTH 1 LEAP 2"_s, u"2 1 200 2"_s, u"NORTH 1 200 2"_s, u"Combined Exits: the exit to location 2 is word 200, "_s},
        // The text a pair short: each word the first of its number.
        {u"NORTH 1 2"_s, u"2 1 200 2"_s, u"N 1 200 2"_s, u"Combined Exits: the exit to location 2 is word 200, "_s},
        // As an export file's reader left one: no word in the text.
        {u"1"_s, u"200 1"_s, u"200 1"_s, u"Combined Exits: the exit to location 1 is word 200, "_s},
        {u"1"_s, u"255 1"_s, u"255 1"_s, u"Combined Exits: the exit to location 1 is word 255, "_s},
        // Every word named: the text as stored.
        {u"NORTH 1"_s, u"2 1"_s, u"NORTH 1"_s, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.numbers.toStdString());
        db().execute(u"UPDATE Locations SET exits = ?, numericexits = ?, numexits = ? WHERE locnum = 0"_s,
                     {c.text, c.numbers, int(c.numbers.split(u' ').size())});
        const QStringList before = test::wholeRow(u"Locations"_s, u"locnum = 0"_s);
        EntryRow editorRow;
        LocationEditing editor(editorRow);
        editor.load(0);
        EXPECT_EQ(editor.exits, c.shown);
        EXPECT_TRUE(c.note.isEmpty() ? editor.exitsNote.isEmpty() : editor.exitsNote.startsWith(c.note))
            << editor.exitsNote.toStdString();
        // Left as shown: the exits keep every byte.
        editor.description = u"A new hall."_s;
        editor.changed = true;
        ASSERT_TRUE(editor.update());
        EXPECT_EQ(test::wholeRow(u"Locations"_s, u"locnum = 0"_s),
                  test::withValue(before, u"locdesc"_s, u"'A new hall.'"_s));
    }

    // Changed with the number still there: refused, naming the exit, and nothing written.
    db().execute(u"UPDATE Locations SET exits = '1', numericexits = '200 1', numexits = 2 WHERE locnum = 0"_s);
    EntryRow editorRow;
    LocationEditing editor(editorRow);
    editor.load(0);
    ASSERT_TRUE(editor.addToExits(u"S"_s, u"0"_s));
    test::prompts().expectMessage(u"Combined Exits: the exit to location 1 is word 200, and no verb and no noun "_s
                                  u"below 20 of the vocabulary is numbered so."_s);
    EXPECT_FALSE(editor.update());
    test::prompts().verifyAllMet();
    EXPECT_EQ(field(0, u"numericexits"_s).toString(), u"200 1"_s);
    // Given a word: stored whole.
    editor.exits = u"N 1 S 0"_s;
    ASSERT_TRUE(editor.update());
    EXPECT_EQ(field(0, u"exits"_s).toString(), u"N 1 S 0"_s);
    EXPECT_EQ(field(0, u"numericexits"_s).toString(), u"2 1 3 0"_s);

    // A noun of 60 is a sentence's verb under the Brenn rules only: shown by its word there.
    db().execute(u"INSERT INTO Vocabulary (vocindex, word, vocnum, voctypen) "
                 u"SELECT max(vocindex) + 1, 'CHEST', 60, 2 FROM Vocabulary"_s);
    db().execute(u"UPDATE Locations SET exits = 'CHEST 1', numericexits = '60 1', numexits = 2 WHERE locnum = 0"_s);
    for (const QString type : {u"Brenn"_s, u"Orvix"_s}) {
        SCOPED_TRACE(type.toStdString());
        core::coreState().AdventureType = type;
        editor.load(0);
        EXPECT_EQ(editor.exits, type == u"Brenn"_s ? u"CHEST 1"_s : u"60 1"_s);
        EXPECT_EQ(editor.exitsNote.isEmpty(), type == u"Brenn"_s);
        editor.exit();
    }
}
