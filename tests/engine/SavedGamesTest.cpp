// Saved games and memory saves: the file format, LOAD's checks before
// anything changes, and damaged files.

#include "EngineTestSupport.h"

#include "engine/SaveGameFile.h"

#include "core/Cp1252.h"

#include <QFile>

#include <random>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {
namespace {

class EngineSavedGamesTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        AdventureFixture f;
        for (int n = 0; n <= 4; ++n)
            f.location(n, u"Room"_s);
        for (int n = 0; n < 6; ++n)
            f.object(n, u"A thing."_s, n);
        f.entry(0, 255, 255, u"SAVE SET 200"_s);
        f.entry(1, 255, 255, u"LOAD SET 200"_s);
        f.entry(2, 255, 255, u"RAMSAVE"_s);
        f.entry(3, 255, 255, u"RAMLOAD 30"_s);
        ASSERT_TRUE(load(f));
    }

    // A position with something different in every store and slot.
    void scramble(int variant)
    {
        for (int slot = 0; slot < engine::HistorySlots; ++slot) {
            for (int f = 0; f < s().F; f += 7)
                s().setFlag(f, (f + variant * 13 + slot) % 300, slot);
            for (int o = 0; o < s().O; ++o)
                s().setObject(o, 0, (o + variant + slot) % 5, slot);
            for (int l = 0; l < s().locationRows(); ++l)
                s().setExitItem(l, 0, (l + variant + slot) % 2, slot);
        }
    }

    QString savePath() { return tempPath(u"game.sav"_s); }

    // The flags of slot 0 that running the test's entries changes.
    static bool isRunFlag(int f) { return f == 200 || (f >= 1014 && f <= 1016); }
    void expectSamePosition(const engine::EngineState &before, const char *name)
    {
        for (int slot = 0; slot < engine::HistorySlots; ++slot)
            for (int f = 0; f < s().F; ++f)
                if (slot > 0 || !isRunFlag(f)) {
                    ASSERT_EQ(s().flag(f, slot), before.flag(f, slot)) << name << " flag " << f << " slot " << slot;
                }
        EXPECT_EQ(s().intObjects, before.intObjects) << name;
        EXPECT_EQ(s().intExits, before.intExits) << name;
    }

    void save()
    {
        prompts().expectSaveFile(u"Save as an Orvix Save File"_s, savePath());
        setFlag(200, 0);
        run(0);
        prompts().verifyAllMet();
    }

    void loadFile(const QString &refusal = QString())
    {
        prompts().expectOpenFile(u"Open Existing Orvix Save File"_s, savePath());
        if (!refusal.isEmpty())
            prompts().expectMessage(refusal);
        setFlag(200, 0);
        run(1);
    }
};

TEST_F(EngineSavedGamesTest, SaveWritesThirtyFiveLinesAndLoadRestoresEverySlot)
{
    scramble(1);
    save();
    const engine::EngineState before = s();
    EXPECT_NE(flag(1014), 0); // as DESC
    EXPECT_EQ(flag(200), 0);
    QFile file(savePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 36); // 35 lines, each ended by CR LF
    EXPECT_EQ(lines[0], "Orvix,testgame,10,10,1024\r");
    EXPECT_EQ(lines[1], "10\r");
    EXPECT_EQ(lines[2].count(','), 5);  // locations 0-5 (the default-picture row included)
    EXPECT_EQ(lines[13].count(','), 5); // objects 0-5
    EXPECT_EQ(lines[24].count(','), 1024);
    file.close();

    scramble(2);
    setFlag(1004, 1);
    setFlag(1005, 1);
    loadFile();
    EXPECT_EQ(flag(1004), 1); // the trace switches survive
    EXPECT_EQ(flag(1005), 1);
    EXPECT_NE(flag(1014), 0);
    setFlag(1004, before.flag(1004));
    setFlag(1005, before.flag(1005));
    expectSamePosition(before, "load");
}

// A save name holding a line break or a comma (pasted into the About page
// before it refused them) still gives a first line of one line and five
// fields, which LOAD reads back; a plain name is written as it always was.
TEST_F(EngineSavedGamesTest, ASaveNameWithALineBreakOrACommaSavesAndLoads)
{
    const struct
    {
        QString name;
        QByteArray written;
    } cases[] = {
        {u"castle"_s, "castle"},
        {u"100%"_s, "100%"},
        {u"Castle\nPart 1"_s, "Castle%0APart 1"},
        {u"Castle\r\nPart 2"_s, "Castle%0D%0APart 2"},
        {u"Smith, 100%"_s, "Smith%2C 100%25"},
        {u"Bell\u0007\tTab"_s, "Bell%07%09Tab"},
        {u"Kra\u0101"_s, "Kra?"}, // a letter the code page lacks, compared as written
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.written.toStdString());
        s().Adventure.SaveName = c.name;
        s().Adventure.SaveNameIsNull = false;
        QFile::remove(savePath());
        scramble(1);
        save();
        const engine::EngineState before = s();
        QFile file(savePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        ASSERT_EQ(lines.size(), 36);
        EXPECT_EQ(lines[0], "Orvix," + c.written + ",10,10,1024\r");
        file.close();
        scramble(2);
        loadFile();
        expectSamePosition(before, "load");
    }
    // Another name's save is still another adventure's.
    s().Adventure.SaveName = u"Castle,Part 3"_s;
    loadFile(u"Invalid Save File for this Adventure: the game was saved by another adventure."_s);
    prompts().verifyAllMet();
}

TEST_F(EngineSavedGamesTest, SaveAsksBeforeReplacingAFile)
{
    writeFile(savePath(), "keep me");
    prompts().expectSaveFile(u"Save as an Orvix Save File"_s, savePath());
    prompts().expectMessage(u"already exists. Do you want to replace it?"_s, core::PromptAnswer::No);
    run(0);
    QFile file(savePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "keep me");
    EXPECT_EQ(flag(1014), 0);
    EXPECT_EQ(flag(200), 255); // no DESC: the entry goes on
}

TEST_F(EngineSavedGamesTest, ABadFileIsRefusedAndNothingChanges)
{
    scramble(1);
    save();
    QFile good(savePath());
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    good.close();
    const QList<QByteArray> lines = bytes.split('\n');

    auto replaceLine = [&](int n, const QByteArray &with) {
        QList<QByteArray> copy = lines;
        copy[n] = with;
        return copy.join('\n');
    };
    // Flag 38, the current location, of a slot (lines 24-34 hold the flags).
    auto withLocation = [&](int slot, const QByteArray &location) {
        QList<QByteArray> flags = lines[24 + slot].split(',');
        flags[38] = location;
        return replaceLine(24 + slot, flags.join(','));
    };
    // The refusal says what is wrong where it can tell: an empty file, one cut
    // short (also inside its last row) and one another adventure saved.
    const QString invalid = u"Invalid Save File for this Adventure"_s;
    const QString empty = invalid + u": the file is empty."_s;
    const QString cut = invalid + u": the file is cut short."_s;
    const QString other = invalid + u": the game was saved by another adventure."_s;
    const QString version = u"This game was saved by another version of the adventure (or by another adventure of "
                            u"its save name) and cannot be loaded: the saved game holds "_s;
    // Every object row one value short, as a version with one object fewer wrote it.
    QList<QByteArray> fewerObjects = lines;
    for (int slot = 0; slot < engine::HistorySlots; ++slot)
        fewerObjects[13 + slot] = lines[13 + slot].left(lines[13 + slot].lastIndexOf(',')) + '\r';
    // Object 0 of slot 0 (line 13) at a place no game holds.
    auto withPlace = [&](const QByteArray &place) {
        return replaceLine(13, place + lines[13].mid(lines[13].indexOf(',')));
    };
    const QString places = u"outside the places of this adventure (0 to 255)."_s;
    struct Case
    {
        const char *name;
        QByteArray file;
        QString message;
    };
    const Case cases[] = {
        {"LowerCaseHeader", replaceLine(0, "orvix,testgame,10,10,1024\r"), invalid},
        {"OtherAdventure", replaceLine(0, "Orvix,othergame,10,10,1024\r"), other},
        {"OtherFlagCount", replaceLine(0, "Orvix,testgame,10,10,255\r"), version + u"256 flags, this adventure 1025."_s},
        {"FewerObjects", fewerObjects.join('\n'), version + u"5 objects, this adventure 6."_s},
        {"ObjectAtTheHighest", withPlace("32767"), invalid + u": object 0 is at 32767, "_s + places},
        {"ObjectAtTheLowest", withPlace("-32768"), invalid + u": object 0 is at -32768, "_s + places},
        {"FlagNegative", replaceLine(24, "-5" + lines[24].mid(lines[24].indexOf(','))),
         invalid + u": flag 0 holds -5, outside 0 to 32767."_s},
        {"VisitedMarkOfTwo", replaceLine(3, "2" + lines[3].mid(lines[3].indexOf(','))),
         invalid + u": the visited mark of location 0 is 2, neither 0 nor 1 (1 turn back)."_s},
        {"ShortHeader", replaceLine(0, "Orvix,testgame,10\r"), invalid},
        {"HeaderNotANumber", replaceLine(0, "Orvix,testgame,ten,10,1024\r"), invalid},
        {"OtherSlotCount", replaceLine(1, "9\r"), invalid},
        {"CutShort", bytes.left(bytes.size() / 2), cut},
        {"CutInTheLastRow", bytes.left(bytes.size() - 40), cut},
        {"CutInTheHeader", bytes.left(12), cut},
        {"ARowShort", replaceLine(30, "1,2,3\r"), invalid},
        {"HugeNumber", replaceLine(14, "99999,0,0,0,0,0\r"), invalid},
        {"NotANumber", replaceLine(5, "0,x,0,0,0,0\r"), invalid},
        {"BinaryNoise", QByteArray("\x00\xff\x13Orvix\x00", 9).repeated(50), invalid},
        {"Empty", QByteArray(), empty},
        {"Blank", QByteArray("\r\n"), empty},
        {"LocationBeyondTheLast", withLocation(0, "5"), invalid + u": the player's location 5 is no location of this adventure."_s},
        {"LocationNegative", withLocation(0, "-1"), invalid + u": the player's location -1 is no location of this adventure."_s},
        {"LocationAPlaceCode", withLocation(0, "254"), invalid + u": the player's location 254 is no location of this adventure."_s},
        {"HistoryLocationBeyondTheLast", withLocation(7, "300"),
         invalid + u": the player's location 300 is no location of this adventure (7 turns back)."_s},
    };
    for (const Case &c : cases) {
        writeFile(savePath(), c.file);
        scramble(3);
        const engine::EngineState before = s();
        s().blnRestart = false;
        loadFile(c.message);
        prompts().verifyAllMet();
        ASSERT_FALSE(prompts().shown().empty());
        EXPECT_EQ(prompts().shown().back().text, c.message) << c.name;
        expectSamePosition(before, c.name);
        EXPECT_TRUE(s().blnRestart) << c.name;
        EXPECT_EQ(flag(200), 0) << c.name; // DONE
    }
    ASSERT_FALSE(prompts().shown().empty());
    EXPECT_EQ(prompts().shown().back().title, u"Error"_s);
}

// The author's next version of the adventure (one object more) refuses the
// games saved by the last one saying so and what differs, not as a damaged
// file; the game goes on as it was.
TEST_F(EngineSavedGamesTest, AGameOfTheLastVersionIsRefusedNamingWhatDiffers)
{
    scramble(1);
    save();
    AdventureFixture next;
    for (int n = 0; n <= 4; ++n)
        next.location(n, u"Room"_s);
    for (int n = 0; n < 7; ++n)
        next.object(n, u"A thing."_s, n % 5);
    next.entry(1, 255, 255, u"LOAD SET 200"_s);
    ASSERT_TRUE(load(next));
    const engine::EngineState before = s();
    loadFile(u"This game was saved by another version of the adventure (or by another adventure of its save name) "
             u"and cannot be loaded: the saved game holds 6 objects, this adventure 7."_s);
    prompts().verifyAllMet();
    expectSamePosition(before, "next version");
}

// A pipe named as the saved game must not block the game; a saved game with a
// line of megabytes is not one of this adventure.
TEST_F(EngineSavedGamesTest, OnlyAFileOfSaneLinesIsRead)
{
    scramble(7);
    const engine::EngineState before = s();
    ASSERT_EQ(::mkfifo(QFile::encodeName(tempPath(u"pipe.sav"_s)).constData(), 0600), 0);
    prompts().expectOpenFile(u"Open Existing Orvix Save File"_s, tempPath(u"pipe.sav"_s));
    prompts().expectMessage(u"pipe.sav is not a regular file."_s);
    setFlag(200, 0);
    run(1);
    expectSamePosition(before, "pipe");

    QByteArray padded = engine::WriteSaveGame(s());
    padded.insert(padded.indexOf("\r\n"), QByteArray(2 * 1024 * 1024, '0').prepend(','));
    writeFile(savePath(), padded);
    scramble(8);
    const engine::EngineState scrambled = s();
    loadFile(u"Invalid Save File for this Adventure"_s);
    expectSamePosition(scrambled, "long line");
}

TEST_F(EngineSavedGamesTest, DamagedFilesNeverPassHalfRead)
{
    scramble(4);
    const QByteArray good = engine::WriteSaveGame(s());
    ASSERT_TRUE(engine::ReadSaveGame(good, s()).has_value());
    std::mt19937 random(12345);
    for (int i = 0; i < 400; ++i) {
        QByteArray damaged = good;
        switch (i % 4) {
        case 0: damaged.truncate(qsizetype(random() % size_t(good.size()))); break;
        case 1: damaged[qsizetype(random() % size_t(good.size()))] = char(random() % 256); break;
        case 2: damaged.insert(qsizetype(random() % size_t(good.size())), ",7"); break;
        default: damaged.replace(",0,", ",123456,"); break;
        }
        const std::optional<engine::SavedPosition> read = engine::ReadSaveGame(damaged, s());
        if (read) { // a change that leaves a valid file must give a whole position
            EXPECT_EQ(read->flags.size(), s().intFlags.size());
            EXPECT_EQ(read->objects.size(), size_t(engine::HistorySlots * s().O));
        }
    }
}

TEST_F(EngineSavedGamesTest, RamSaveAndRamLoadUpToAFlag)
{
    scramble(5);
    const engine::EngineState saved = s();
    run(2);
    scramble(6);
    const engine::EngineState changed = s();
    run(3);
    for (int f = 0; f < s().F; ++f)
        if (!isRunFlag(f)) {
            EXPECT_EQ(flag(f), f <= 30 ? saved.flag(f) : changed.flag(f)) << f;
        }
    for (int o = 0; o < s().O; ++o)
        EXPECT_EQ(s().object(o, 0), saved.object(o, 0));
    for (int l = 0; l < s().locationRows(); ++l)
        EXPECT_EQ(s().exitItem(l, 0), saved.exitItem(l, 0));
    EXPECT_EQ(s().flag(7, 3), changed.flag(7, 3)); // only slot 0 comes back
}

} // namespace
} // namespace orvix::test
