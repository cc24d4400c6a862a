// The settings editor's logic without its window: the colour picker, the
// print width and the preview's centring, the sound test's MIDI messages and
// device text, the checks, the pictures' folder rule and the Adventure row.

#include "EditingFixture.h"
#include "TestSupport.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Palette.h"
#include "editors/AdventureSettings.h"
#include "editors/SoundSettings.h"
#include "engine/AdventureLoader.h"
#include "engine/EngineState.h"
#include "engine/Midi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::editors;
using core::RgbValue;
using core::SpectrumColor;

namespace {

// ---- Colour picker -------------------------------------------------------------

TEST(ColourPickerTest, StartsOnTheColourGivenAndAnswersThePaletteColour)
{
    // The colour given and the colour answered are kept apart, because a colour outside the
    // palette is answered with a palette colour.
    struct Case
    {
        int type;
        unsigned int given;
        const char *caption;
        const char *name;
        unsigned int answer;
    };
    // The colour 1, 2, 3 is not in the palette: type 1, ink, falls back to black and type 2,
    // paper, to white, which here is 230, 230, 230.
    const Case cases[] = {
        {2, RgbValue(230, 230, 230), "Set Color for Paper", "White", RgbValue(230, 230, 230)},
        {1, RgbValue(1, 2, 3), "Set Color for Ink", "Black", RgbValue(0, 0, 0)},
        {2, RgbValue(1, 2, 3), "Set Color for Paper", "White", RgbValue(230, 230, 230)},
        {1, RgbValue(255, 255, 0), "Set Color for Ink", "Bright Yellow", RgbValue(255, 255, 0)},
    };
    for (const Case &c : cases) {
        const ColourPicker picker(c.type, c.given);
        EXPECT_EQ(picker.caption(), QString::fromLatin1(c.caption));
        EXPECT_EQ(picker.currentText(),
                  u"Current Color is "_s + QString::fromLatin1(c.name) + u"\r\nClick the Color to Change"_s);
        // The colour given is shown unchanged even when the answer differs: for ink, 1, 2, 3 is
        // shown while the result is 0, 0, 0.
        EXPECT_EQ(picker.shownColor(), c.given);
        EXPECT_EQ(picker.result(), c.answer) << c.name;
    }
    ColourPicker picker(1, RgbValue(255, 255, 0));
    // A bright colour is accepted as the start, here entry 14, although choose() does not take
    // one. After the refused choice the earlier entry 1 stays current.
    EXPECT_EQ(picker.current(), 14);
    picker.choose(1);
    EXPECT_EQ(picker.result(), RgbValue(0, 0, 230));
    EXPECT_TRUE(picker.currentText().startsWith(u"Current Color is Blue\r\n"_s));
    picker.choose(8); // the bright colours are not offered
    EXPECT_EQ(picker.current(), 1);
}

// ---- Print width, centring, font code --------------------------------------------

TEST(FontPageTest, PrintWidthCentringAndFontCode)
{
    // Widths are held to 30 to 80: 100 becomes 80, 5 becomes 30, and 55 is left alone.
    EXPECT_EQ(ClampPrintWidth(100), 80);
    EXPECT_EQ(ClampPrintWidth(5), 30);
    EXPECT_EQ(ClampPrintWidth(55), 55);
    // The sample text counts as 840 wide: (3000 - 840) / 2 is 1080, and 1080 / 120 gives 9 blanks.
    EXPECT_EQ(CentreBlanks(3000, 120), 9);
    EXPECT_TRUE(PreviewSample(3000, 120).startsWith(u"&sp;"_s.repeated(9) + u"&lt;Color&gt;"_s));
    // At exactly 840 nothing is left over to share out, so there are no blanks.
    EXPECT_EQ(CentreBlanks(840, 120), 0);
    // A blank of width 0 must give 0 and not a division by zero.
    EXPECT_EQ(CentreBlanks(100, 0), 0);
    // (1080 - 840) / 2 = 120 exactly one blank; 1100: 130 -> 1.
    EXPECT_EQ(CentreBlanks(1080, 120), 1);
    // A page narrower than the sample would give a negative count; the text then starts at the
    // left edge without blanks.
    EXPECT_EQ(PreviewSample(500, 120), u"&lt;Color&gt;"_s);
    // The code is the number before the dash. A leading blank does not matter, and neither does a
    // further dash in the name, as in Small-Caps.
    EXPECT_EQ(FontCodeFromEntry(u" 12 - Courier New"_s), 12);
    EXPECT_EQ(FontCodeFromEntry(u"3 - Small-Caps"_s), 3);
}

// ---- Sound ---------------------------------------------------------------------

class RecordingMidi : public engine::MidiOutput
{
public:
    // The assignment is also the answer, so isOpen() agrees with what open() reported. Setting
    // available to false imitates a device that cannot be opened.
    bool open(int, const QString &) override { return m_open = available; }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    // Messages are recorded even while the output is closed, so a caller that sends without a
    // device is found out.
    void send(uint8_t status, uint8_t data1, uint8_t data2) override { sent.push_back({status, data1, data2}); }
    QStringList deviceNames() override { return {u"Synth A"_s}; }

    struct Message
    {
        int status, data1, data2;
        // The comparison lets whole message lists be compared, which checks the order and the
        // number of messages together with their values.
        bool operator==(const Message &) const = default;
    };
    std::vector<Message> sent;
    bool available = true;

private:
    bool m_open = false;
};

// The engine's sound state is global and holds a bare pointer to this fixture's midi object, so
// TearDown has to clear it before the object is destroyed.
class SoundTestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine::resetSoundState();
        engine::soundState().Output = &midi;
    }
    void TearDown() override { engine::soundState().Output = nullptr; }

    RecordingMidi midi;
    std::vector<int> waits;
    // The waiting is passed in as a function. Here it only notes the milliseconds, so the tests
    // run without real pauses and can check the timing.
    SoundTest sound{[this](int ms) { waits.push_back(ms); }};
};

TEST_F(SoundTestTest, TestVoicePlaysTheScaleThenVoice14AndOpensTheGate)
{
    sound.chooseDevice(0, u"MIDI Mapper"_s);
    sound.chooseChannel(0);
    sound.SetVolume(90);
    engine::soundState().ChannelBase[0] = 60;
    sound.chooseVoice(3);
    // Choosing a voice leaves the gate shut; it takes a completed test to open it.
    EXPECT_FALSE(sound.blnTested);
    // The choices above may have sent messages of their own, and only those of the test itself are
    // to be compared.
    midi.sent.clear();
    ASSERT_TRUE(sound.TestVoice(3));
    EXPECT_TRUE(sound.blnTested);

    // The first byte is the MIDI status for the first channel: 0xC0 selects a voice, 0x90 starts a
    // note and 0x80 ends it. The scale runs from 6 below the channel's base of 60 to 6 above it,
    // 13 notes in all.
    std::vector<RecordingMidi::Message> expected{{0xC0, 3, 0}};
    for (int note = 54; note <= 66; ++note) {
        expected.push_back({0x90, note, 90});
        expected.push_back({0x80, note, 0});
    }
    // After the scale comes one note at the base in voice 14, and then voice 3 is selected again
    // so that the channel keeps the user's choice.
    expected.push_back({0xC0, 14, 0});
    expected.push_back({0x90, 60, 90});
    expected.push_back({0x80, 60, 0});
    expected.push_back({0xC0, 3, 0});
    EXPECT_EQ(midi.sent, expected);
    // Each scale note takes a wait of 500 and one of 250, and the last note one of 1000, 27 waits
    // in all.
    std::vector<int> expectedWaits;
    for (int i = 0; i < 13; ++i) {
        expectedWaits.push_back(500);
        expectedWaits.push_back(250);
    }
    expectedWaits.push_back(1000);
    EXPECT_EQ(waits, expectedWaits);
}

TEST_F(SoundTestTest, ChannelsKeepTheirSettingsAndNoDeviceIsQuiet)
{
    // Row 0 of the device list is the MIDI Mapper, so row 1 stands for output device 0.
    sound.chooseDevice(1, u"Synth A"_s);
    EXPECT_EQ(sound.intDevNum, 0);
    sound.chooseChannel(2);
    sound.SetVoice(7);
    sound.SetVolume(80);
    sound.setBalance(20);
    // Channel 5 has not been touched, so it shows the defaults and not the values just set on
    // channel 2.
    const SoundTest::ChannelView fresh = sound.chooseChannel(5);
    EXPECT_EQ(fresh.volume, 102);
    EXPECT_EQ(fresh.balance, 64);
    const SoundTest::ChannelView back = sound.chooseChannel(2);
    EXPECT_EQ(back.voice, 7);
    EXPECT_EQ(back.volume, 80);
    EXPECT_EQ(back.balance, 20);
    EXPECT_FALSE(sound.blnTested);

    // A note beyond MIDI's range is not sent at all.
    engine::soundState().ChannelBase[2] = 125;
    midi.sent.clear();
    // Base 125 and tone 6 come to 131, above MIDI's highest note, 127. The note is dropped, not
    // clamped or wrapped.
    sound.DoTone(6, 10);
    EXPECT_TRUE(midi.sent.empty());
    // -1 is a rest.
    engine::soundState().ChannelBase[2] = 60;
    // The rest must be recognised before the base is added: 60 - 1 is 59, which would be a
    // playable note.
    sound.DoTone(-1, 10);
    EXPECT_TRUE(midi.sent.empty());

    engine::soundState().SoundOn = true;
    midi.available = false;
    // A device that will not open switches the sound off. As the recorder also takes messages
    // while closed, the empty list below shows that DoTone itself held the note back.
    sound.chooseDevice(0, u"MIDI Mapper"_s);
    EXPECT_FALSE(engine::soundState().SoundOn);
    sound.DoTone(0, 10);
    EXPECT_TRUE(midi.sent.empty());
}

TEST_F(SoundTestTest, StoppingTheTestLeavesTheGateShut)
{
    sound.chooseDevice(0, u"MIDI Mapper"_s);
    sound.chooseVoice(2);
    engine::soundState().ChannelBase[0] = 60;
    int calls = 0;
    // The callback refers to the object being constructed, which works because it is not called
    // until TestVoice waits. By the order of waits 500, 250, 500 the third one falls in the second
    // note, so the stop comes while a note is sounding.
    SoundTest stopping([&](int) {
        if (++calls == 3)
            stopping.stop();
    });
    stopping.blnTested = false;
    EXPECT_FALSE(stopping.TestVoice(2));
    EXPECT_FALSE(stopping.blnTested);
    EXPECT_FALSE(stopping.testing());
    // The last note played is ended and the voice put back.
    ASSERT_GE(midi.sent.size(), 2u);
    // Both steps are needed on a stop: without the final 0x80 message the note would go on
    // sounding, and without the voice message the channel could keep another voice. The size check
    // above guards the index two from the end.
    EXPECT_EQ(midi.sent.back(), (RecordingMidi::Message{0xC0, 2, 0}));
    EXPECT_EQ(midi.sent[midi.sent.size() - 2].status, 0x80);
}

TEST(DeviceInfoTest, LinesFollowWhatTheDeviceReports)
{
    MidiDeviceCaps caps;
    caps.wMid = 1;
    caps.wPid = 102;
    caps.vDriverVersion = 256;
    // The name ends at the first null character and loses its trailing blanks, so "junk" must not
    // appear and the result is "Synth".
    caps.szPname = u"Synth  \0junk"_s;
    caps.wTechnology = 2;
    caps.wVoices = 32;
    // The support value is a set of bits: 1 is volume control and 2 adds separate left and right
    // volume, so 3 reads as stereo volume control.
    caps.dwSupport = 3;
    EXPECT_EQ(DeviceInfoText(caps), u"Manufacturer: 1\r\nProduct ID: 102\r\nDriver Version: 256\r\n"
                                    "Product Name: Synth\r\nTechnology: Synthesizer\r\nVoices: 32\r\n"
                                    "Supports: Stereo Volume Control"_s);
    caps.dwSupport = 1;
    EXPECT_TRUE(DeviceInfoText(caps).endsWith(u"Supports: Volume Control"_s));
    // With no support bit set the line is left out altogether, and so is the line for a technology
    // number that has no text.
    caps.dwSupport = 0;
    caps.wTechnology = 6;
    const QString text = DeviceInfoText(caps);
    EXPECT_FALSE(text.contains(u"Supports"_s));
    EXPECT_FALSE(text.contains(u"Technology"_s));
    caps.nameOnly = true;
    EXPECT_TRUE(DeviceInfoText(caps).contains(u"tells only the device's name"_s));
    // nameOnly is still set here, and the text must nevertheless end with the notice that no
    // device was found.
    caps.noDevice = true;
    EXPECT_TRUE(DeviceInfoText(caps).endsWith(u"No MIDI output device was found: the notes are not played."_s));
}

// ---- Pictures --------------------------------------------------------------------

// A whole one-pixel GIF: only a whole picture is taken.
const QByteArray kGif("GIF89a\x01\0\x01\0\x80\0\0\0\0\0\xff\xff\xff,\0\0\0\0\x01\0\x01\0\0\x02\x02" "D\x01\0;", 35);

// The first text opens every refusal for this box, the next two name the table and column that
// keep the path, and 255 is the longest path accepted.
const PictureBox kPictureBox{u"About Picture"_s, u"Adventure"_s, u"advpicloc"_s, 255};

// The parent folder is made first, so tests can name nested paths directly. A failed assertion
// only leaves this helper and the calling test runs on; the file is closed on return, so its bytes
// can be read at once.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(PicturesTest, FolderRuleAndRelativePaths)
{
    const QString adv = test::tempPath(u"Adv"_s);
    writeFile(adv + u"/room.gif"_s, kGif);
    writeFile(adv + u"/pics/hall.gif"_s, kGif);
    writeFile(test::tempPath(u"Adv2/out.gif"_s), kGif);
    EXPECT_TRUE(IsInsideFolder(adv + u"/room.gif"_s, adv));
    // A slash at the end of the folder makes no difference to the answer.
    EXPECT_TRUE(IsInsideFolder(adv + u"/pics/hall.gif"_s, adv + u"/"_s));
    // A sibling whose name begins with the folder's name is outside.
    EXPECT_FALSE(IsInsideFolder(test::tempPath(u"Adv2/out.gif"_s), adv));
    // The path begins with the folder's own text, so the ".." has to be resolved before the
    // comparison.
    EXPECT_FALSE(IsInsideFolder(adv + u"/../Adv2/out.gif"_s, adv));
    EXPECT_EQ(RelativeToFolder(adv + u"/pics/hall.gif"_s, adv), u"pics/hall.gif"_s);

    test::prompts().expectOpenFile(u"Load Room Picture"_s, adv + u"/pics/hall.gif"_s);
    // A picture already below the folder is taken without a copy question, and its path is stored
    // relative to that folder.
    PictureChoice inside = ChoosePicture(u"Load Room Picture"_s, adv, kPictureBox);
    EXPECT_TRUE(inside.changed);
    EXPECT_EQ(inside.storedPath, u"pics/hall.gif"_s);

    // Outside: declined, then a save target outside again, then copied.
    const QString outside = test::tempPath(u"Adv2/out.gif"_s);
    test::prompts()
        .expectOpenFile(u"Load About"_s, outside)
        .expectMessage(u"The Picture must be at or below the directory of the game"_s, core::PromptAnswer::No);
    EXPECT_FALSE(ChoosePicture(u"Load About Adventure Picture"_s, adv, kPictureBox).changed);
    test::prompts()
        .expectOpenFile(u"Load About"_s, outside)
        .expectMessage(u"Would you like to copy it there"_s, core::PromptAnswer::Yes)
        .expectSaveFile(u"Save Name for Orvix Directory Tree"_s, test::tempPath(u"elsewhere.gif"_s))
        .expectMessage(u"You changed the parent directory again. Command aborted."_s);
    EXPECT_FALSE(ChoosePicture(u"Load About Adventure Picture"_s, adv, kPictureBox).changed);
    EXPECT_FALSE(QFileInfo::exists(test::tempPath(u"elsewhere.gif"_s)));
    // An existing file of that name is replaced only when the author agrees.
    test::prompts()
        .expectOpenFile(u"Load About"_s, outside)
        .expectMessage(u"copy it there"_s, core::PromptAnswer::Yes)
        .expectSaveFile(u"Save Name"_s, adv + u"/room.gif"_s)
        .expectMessage(u"already exists"_s, core::PromptAnswer::No);
    EXPECT_FALSE(ChoosePicture(u"Load About Adventure Picture"_s, adv, kPictureBox).changed);
    test::prompts()
        .expectOpenFile(u"Load About"_s, outside)
        .expectMessage(u"copy it there"_s, core::PromptAnswer::Yes)
        .expectSaveFile(u"Save Name"_s, adv + u"/pics/about.gif"_s);
    // The stored path is that of the copy, not of the file first chosen, so the adventure does not
    // depend on the outside file.
    const PictureChoice copied = ChoosePicture(u"Load About Adventure Picture"_s, adv, kPictureBox);
    EXPECT_TRUE(copied.changed);
    EXPECT_EQ(copied.storedPath, u"pics/about.gif"_s);
    EXPECT_TRUE(QFileInfo::exists(adv + u"/pics/about.gif"_s));

    // A file that is no picture, or a picture cut short, is refused before anything is copied.
    writeFile(test::tempPath(u"notes.gif"_s), "hello");
    // Dropping the last byte leaves the GIF header intact, so a check of the header alone would
    // still accept this file.
    writeFile(adv + u"/cut.gif"_s, kGif.chopped(1));
    // One refused file lies outside the folder and one inside. For the outside one no copy
    // question is queued, so the picture has to be read before that question comes up.
    for (const QString &refused : {test::tempPath(u"notes.gif"_s), adv + u"/cut.gif"_s}) {
        test::prompts()
            .expectOpenFile(u"Load Room"_s, refused)
            .expectMessage(u"cannot be read as a picture"_s);
        EXPECT_FALSE(ChoosePicture(u"Load Room Picture"_s, adv, kPictureBox).changed) << refused.toStdString();
    }
    // Cancelling the dialog changes nothing and says nothing.
    test::prompts().expectOpenFile(u"Load Room"_s, QString());
    EXPECT_FALSE(ChoosePicture(u"Load Room Picture"_s, adv, kPictureBox).changed);
}

// A picture's path its column cannot hold (a line feed or another control
// character in a file's name, the letter \u0152, more than the column's
// characters) is refused at its box, naming it, and nothing is copied.
TEST(PicturesTest, APathItsColumnCannotHoldIsRefusedAtItsBox)
{
    const QString adv = test::tempPath(u"AdvNames"_s);
    // A line feed in a file name needs a file system that allows it, as those on Linux do and
    // Windows does not.
    writeFile(adv + u"/hall\nway.gif"_s, kGif);
    writeFile(test::tempPath(u"outside.gif"_s), kGif);
    const QString breakRefusal =
        u"About Picture: The picture's path holds a line break, and this field takes one line. Rename the file "
        u"and choose it again."_s;
    test::prompts().expectOpenFile(u"Load About"_s, adv + u"/hall\nway.gif"_s).expectMessage(breakRefusal);
    EXPECT_FALSE(ChoosePicture(u"Load About Adventure Picture"_s, adv, kPictureBox).changed);
    // The chosen file has a good name and the bad one is typed in the save dialog, so the target's
    // path has to be checked too, before the copy is written.
    test::prompts()
        .expectOpenFile(u"Load About"_s, test::tempPath(u"outside.gif"_s))
        .expectMessage(u"copy it there"_s, core::PromptAnswer::Yes)
        .expectSaveFile(u"Save Name"_s, adv + u"/bell\u0007.gif"_s)
        .expectMessage(u"About Picture: The picture's path holds the control character 0x07"_s);
    EXPECT_FALSE(ChoosePicture(u"Load About Adventure Picture"_s, adv, kPictureBox).changed);
    EXPECT_FALSE(QFileInfo::exists(adv + u"/bell\u0007.gif"_s));
    test::prompts().verifyAllMet();

    EXPECT_TRUE(PicturePathRefusal(u"pics/\u0152uvre.gif"_s, kPictureBox)
                    .startsWith(u"About Picture: The letter \u0152 cannot be kept in this field"_s));
    // The limit is inclusive: 256 characters are refused with the count, while 255 give an empty
    // text, which means no objection.
    EXPECT_EQ(PicturePathRefusal(QString(256, u'p'), kPictureBox),
              u"About Picture: A maximum of 255 characters is allowed.\r\nYou have 256"_s);
    EXPECT_EQ(PicturePathRefusal(QString(255, u'p'), kPictureBox), QString());
}

// ---- Checks ----------------------------------------------------------------------

using SettingsChecksTest = test::EditingTest;

// Each refusal names its box; a number is held to its column's range as the
// schema declares it (the carried objects have no other lower bound).
TEST_F(SettingsChecksTest, MessagesOfTheChecks)
{
    create(u"Orvix"_s);
    // A message is queued just before the check that must show it. The checks that return true
    // have none queued, because accepted values are to pass without a word.
    test::prompts().expectMessage(u"Maximum Objects that can be carried: Maximum value allowed is 25"_s);
    EXPECT_FALSE(CheckMaxObjects(u"26"_s));
    EXPECT_TRUE(CheckMaxObjects(u"25"_s));
    EXPECT_TRUE(CheckMaxObjects(u"0"_s));
    // The carried objects have two limits with different messages: 26 breaks the maximum of 25,
    // while -32769 falls below the 16-bit range of the column.
    EXPECT_TRUE(CheckMaxObjects(u"-32768"_s));
    test::prompts().expectMessage(u"Maximum Objects that can be carried: The value must be from -32768 to 32767"_s);
    EXPECT_FALSE(CheckMaxObjects(u"-32769"_s));
    EXPECT_TRUE(CheckMaxWeight(u"32767"_s));
    test::prompts().expectMessage(u"Maximum Weight: The value must be from -32768 to 32767"_s);
    EXPECT_FALSE(CheckMaxWeight(u"40000"_s));
    test::prompts().expectMessage(u"Maximum Weight must be a whole number"_s);
    EXPECT_FALSE(CheckMaxWeight(u"heavy"_s));
    test::prompts().expectMessage(u"Must have Maximum Objects that can be carried"_s);
    // An empty entry is reported as missing, whereas "ten" is reported as not being a whole
    // number.
    EXPECT_FALSE(CheckMaxObjects(u""_s));
    test::prompts().expectMessage(u"whole number"_s);
    EXPECT_FALSE(CheckMaxObjects(u"ten"_s));
    test::prompts().expectMessage(u"Must have a Save Name"_s);
    EXPECT_FALSE(CheckSaveName(QString()));
    test::prompts().expectMessage(u"A maximum of 255 characters is allowed.\r\nYou have 256"_s);
    // Replacing one letter with a blank keeps the length at 256, one more than allowed.
    EXPECT_FALSE(CheckDescription(QString(256, u'a').replace(30, 1, u' ')));
    test::prompts().verifyAllMet();
    // The stored description ends in a blank, which is added only when it is not there already:
    // both "A cave" and "A cave " are stored as "A cave ".
    EXPECT_EQ(StoredDescription(u"A cave"_s), u"A cave "_s);
    EXPECT_EQ(StoredDescription(u"A cave "_s), u"A cave "_s);
}

// ---- The Adventure row -------------------------------------------------------------

class AdventureRowTest : public ::testing::Test
{
protected:
    // The file name contains the type, so adventures of different types do not share a file.
    void create(const QString &type) { test::makeAdventure(type, test::tempPath(type + u"Settings.tqx"_s)); }
    void TearDown() override { test::closeAdventure(); }
};

TEST_F(AdventureRowTest, UpdateWritesTheRowAndTheEngineReadsIt)
{
    create(u"Orvix"_s);
    AdventureSettingsRow row = ReadAdventureSettings();
    EXPECT_TRUE(row.HasAdvDesc);
    // This field is not edited below, so it shows whether a full write carries untouched values
    // through unchanged.
    const int storedChannel = row.DefSndChan;
    row.AdvName = u"Renamed"_s;
    row.SaveName = u"RENAMED"_s;
    row.BackColor = SpectrumColor(1);
    row.TextColor = SpectrumColor(6);
    // Out of range on purpose: the write has to bring it down to 80, which both the editor and the
    // engine then read.
    row.DefPrintWidth = 100;
    row.FontSize = 12;
    row.AdvDesc = u"A cave"_s;
    WriteAdventureSettings(row, false);
    // The row is saved a second time exactly as read, because a blank added on each save would
    // show only now.
    WriteAdventureSettings(ReadAdventureSettings(), false);

    const AdventureSettingsRow again = ReadAdventureSettings();
    EXPECT_EQ(again.AdvName, u"Renamed"_s);
    EXPECT_EQ(again.DefPrintWidth, 80);
    EXPECT_EQ(again.AdvDesc, u"A cave "_s); // one blank, not one per save
    EXPECT_EQ(again.DefSndChan, storedChannel);

    // The engine's own loader reads the row back, so the editor must store colours, width and font
    // size in the form the engine expects.
    engine::EngineState state;
    const engine::LoadOutcome outcome = engine::LoadAdventureData(core::AdventureConnection(), state);
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    EXPECT_EQ(state.Adventure.BackColor, SpectrumColor(1));
    EXPECT_EQ(state.Adventure.TextColor, SpectrumColor(6));
    EXPECT_EQ(state.Adventure.DefPrintWidth, 80);
    EXPECT_EQ(state.Adventure.FontSize, 12);
}

TEST_F(AdventureRowTest, SoundOnlyWriteLeavesTheOtherFields)
{
    create(u"ORV"_s);
    AdventureSettingsRow row = ReadAdventureSettings();
    const QString name = row.AdvName;
    // The changed name must not reach the database, because the second argument of the write
    // limits it to the sound fields.
    row.AdvName = u"Not written"_s;
    row.SaveName.clear();
    row.DefSndChan = 4;
    row.DefSndVoice = 9;
    row.Sound = true;
    WriteAdventureSettings(row, true);
    const AdventureSettingsRow again = ReadAdventureSettings();
    EXPECT_EQ(again.AdvName, name);
    EXPECT_EQ(again.DefSndChan, 4);
    EXPECT_EQ(again.DefSndVoice, 9);
    EXPECT_TRUE(again.Sound);
    // The write also switches the sound on in the running engine. That state is global, so it is
    // reset at the end to keep it from later tests.
    EXPECT_TRUE(engine::soundState().SoundOn);
    engine::resetSoundState();
}

TEST_F(AdventureRowTest, PicturesFollowTheInDatabaseSwitch)
{
    create(u"Orvix"_s);
    // The picture paths in the row are relative to this folder, so the file has to be placed here.
    const QString folder = core::databaseState().AdventureFolder;
    writeFile(folder + u"/room.gif"_s, kGif);
    core::Connection &db = core::AdventureConnection();
    // This is the state just after the switch is turned on: pictures belong in the database but
    // have not been loaded. Only room.gif exists.
    db.execute(u"UPDATE adventure SET defpicloc='room.gif', advpicloc='gone.gif', graphicsindb=1, graphicsadded=0"_s);
    // A missing file is reported, but it does not stop the other picture from being stored or
    // graphicsadded from being set.
    const QStringList problems = ApplyPictureStorage();
    ASSERT_EQ(problems.size(), 1); // the About picture's file is missing
    EXPECT_TRUE(problems.front().contains(u"gone.gif"_s));
    EXPECT_EQ(db.scalar(u"SELECT defpicgraphic FROM adventure"_s).toByteArray(), kGif);
    EXPECT_EQ(db.scalar(u"SELECT olddefpicloc FROM adventure"_s).toString(), u"room.gif"_s);
    EXPECT_TRUE(db.scalar(u"SELECT graphicsadded FROM adventure"_s).toBool());

    db.execute(u"UPDATE adventure SET graphicsindb=0"_s);
    EXPECT_TRUE(ApplyPictureStorage().isEmpty());
    // Switching back does not leave nulls: the old path becomes a single blank and the picture
    // column becomes 1. The path itself stays, so the picture can again be found in the folder.
    EXPECT_EQ(db.scalar(u"SELECT olddefpicloc FROM adventure"_s).toString(), u" "_s);
    EXPECT_EQ(db.scalar(u"SELECT defpicgraphic FROM adventure"_s).toInt(), 1);
    EXPECT_FALSE(db.scalar(u"SELECT graphicsadded FROM adventure"_s).toBool());
    EXPECT_EQ(db.scalar(u"SELECT defpicloc FROM adventure"_s).toString(), u"room.gif"_s);
}

TEST_F(AdventureRowTest, ListsOfFontsSizesAndVoices)
{
    create(u"Orvix"_s);
    const ListEntries sets = FontEntries(true);
    ASSERT_FALSE(sets.texts.isEmpty());
    EXPECT_EQ(sets.codes.front(), 0);
    EXPECT_TRUE(sets.texts.front().startsWith(u"0 - "_s));
    // A set drops duplicates, so equal sizes mean that no two entries share a code.
    EXPECT_EQ(sets.codes.size(), QSet<int>(sets.codes.begin(), sets.codes.end()).size());
    const ListEntries fonts = FontEntries(false);
    ASSERT_FALSE(fonts.texts.isEmpty());
    // The entry's text must lead back to its own code, since FontCodeFromEntry gets the code from
    // the text alone.
    EXPECT_EQ(FontCodeFromEntry(fonts.texts.front()), fonts.codes.front());
    const ListEntries sizes = SizeEntries();
    ASSERT_FALSE(sizes.codes.isEmpty());
    for (int size : sizes.codes)
        EXPECT_LE(size, 20);
    const QStringList voices = VoiceEntries();
    ASSERT_FALSE(voices.isEmpty());
    // The voice number fills the first three characters, so the separator is at the same place
    // whatever the number's size.
    EXPECT_EQ(voices.front().mid(3, 3), u" - "_s);
}

} // namespace
