// PAUSE, the Brenn pause selector, BEEP and SOUND through a recording MIDI
// output, and the real MIDI output on a machine without a device.

#include "EngineTestSupport.h"

#include "engine/Midi.h"
#include "engine/RtMidiOutput.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {
namespace {

// Plays one-entry games and checks what they ask of the host and of the MIDI output, without real
// delays or sound. The host records each wait and the engine goes on when the test runs the waits;
// the MIDI double keeps each message as a triple, and hasDevice decides whether it opens. Each
// entry made by loadWith ends in SET 200, so flag 200 at 255 proves that the entry ran to its end.
class RecordingMidi : public engine::MidiOutput
{
public:
    bool open(int, const QString &) override
    {
        m_open = hasDevice;
        return m_open;
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    // Records even while closed, so an empty list proves that the engine itself sent nothing.
    void send(uint8_t status, uint8_t data1, uint8_t data2) override
    {
        sent.push_back({status, data1, data2});
    }
    bool hasDevice = true;
    std::vector<std::array<int, 3>> sent;

private:
    bool m_open = false;
};

class EngineWaitsTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // The sound state lives outside the fixture; without the reset, a voice or a switched-off
        // sound would carry over from an earlier test.
        engine::resetSoundState();
        engine.setMidiOutput(&midi);
    }
    // midi is destroyed before the GameTest part of the fixture, so the engine must let go of the
    // pointer first.
    void TearDown() override { engine.setMidiOutput(nullptr); }

    bool loadWith(const QString &type, const QString &condacts, bool sound = true)
    {
        AdventureFixture f(type);
        f.location(0, u"Room"_s);
        // The only system message given a text here, so "Five" in the output can come from nowhere
        // else.
        f.sysMessage(5, u"Five"_s);
        f.setting(u"sound"_s, sound).setting(u"defsnddevname"_s, u"Synth"_s);
        f.entry(0, 255, 255, condacts + u" SET 200"_s);
        return load(f);
    }

    RecordingMidi midi;
};

TEST_F(EngineWaitsTest, PauseAsksTheHostForItsTimeInTwentiethsOfASecond)
{
    struct Case
    {
        int n;
        std::vector<int> waits;
    };
    // Each unit asks for 20: 50 gives 1000. Zero counts as 256 units, 5120 in all, and a negative
    // number asks for no wait.
    for (const Case &c : {Case{50, {1000}}, Case{0, {5120}}, Case{1, {20}}, Case{2000, {40000}}, Case{-5, {}}}) {
        ASSERT_TRUE(loadWith(u"ORV"_s, u"PAUSE "_s + QString::number(c.n)));
        // The host's list grows over all the cases, so only the waits added after this point are
        // compared.
        const size_t before = host.waits().size();
        // Launched by hand because run() also carries out the waits, and the checks below need the
        // moment when the entry is still held up.
        engine.launch(engine.ExecuteProcess(0));
        EXPECT_EQ(host.waiting(), !c.waits.empty()) << c.n;
        EXPECT_EQ(flag(200), c.waits.empty() ? 255 : 0); // the entry goes on only after the wait
        host.runWaits();
        EXPECT_EQ(std::vector<int>(host.waits().begin() + long(before), host.waits().end()), c.waits) << c.n;
        EXPECT_EQ(flag(200), 255);
    }
}

// In a Brenn game flag 28 can turn PAUSE into another action: the flag is then cleared, nothing
// waits, and the number of PAUSE becomes the operand. With 22 the flag stays and PAUSE 6 waits 6 *
// 20 = 120, as it does in an ORV game whatever the flag holds.
TEST_F(EngineWaitsTest, TheBrennSelectorOfFlag28)
{
    struct Case
    {
        const char *name;
        const char16_t *type;
        int flag28;
        int n;
        int flag28After;
        std::vector<int> waits;
        std::vector<std::pair<int, int>> flags;
        bool entryGoesOn;
    };
    // Flag 37 starts at 4, as the ORV case shows: selector 11 replaces it with 6, while selector
    // 14 adds 3 and makes it 7.
    const Case cases[] = {
        {"CarryingLimit", u"Brenn", 11, 6, 0, {}, {{37, 6}}, true},
        {"NoSelectorAbove21", u"Brenn", 22, 6, 22, {120}, {}, true},
        {"NothingButTheClear", u"Brenn", 4, 6, 0, {}, {}, true},
        {"Restart", u"Brenn", 12, 6, 0, {}, {}, false},
        {"MorePlusLess", u"Brenn", 14, 3, 0, {}, {{37, 7}}, true},
        {"Pictures", u"Brenn", 19, 255, 0, {}, {{1013, 32}}, true},
        {"OrvHasNoSelector", u"ORV", 11, 6, 11, {120}, {{37, 4}}, true},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(loadWith(QString::fromUtf16(c.type), u"PAUSE "_s + QString::number(c.n)));
        setFlag(28, c.flag28);
        // Cleared for each case, or the restart asked for by selector 12 would still show in the
        // cases after it.
        s().blnRestart = false;
        const size_t before = host.waits().size();
        run(0);
        EXPECT_EQ(flag(28), c.flag28After) << c.name;
        EXPECT_EQ(std::vector<int>(host.waits().begin() + long(before), host.waits().end()), c.waits) << c.name;
        for (const auto &[f, v] : c.flags)
            EXPECT_EQ(flag(f), v) << c.name << " flag " << f;
        EXPECT_EQ(flag(200), c.entryGoesOn ? 255 : 0) << c.name;
        EXPECT_EQ(s().blnRestart, c.flag28 == 12 && QString::fromUtf16(c.type) == u"Brenn"_s) << c.name;
    }
}

TEST_F(EngineWaitsTest, SelectorTenReplacesSystemMessageOne)
{
    // Selector 10 takes the 5 of PAUSE as the message to use, so SYSMESS 1 then prints the text of
    // message 5.
    ASSERT_TRUE(loadWith(u"Brenn"_s, u"PAUSE 5 SYSMESS 1"_s));
    setFlag(28, 10);
    run(0);
    EXPECT_EQ(host.take(), u"Five"_s);
}

TEST_F(EngineWaitsTest, BeepSendsNoteOnWaitsAndSendsNoteOffThenPauses)
{
    // The MIDI note is half the pitch, and a length of 10 holds it for 100. A length of 0 adds no
    // wait of its own: the note goes off at once and only the pause after it remains.
    ASSERT_TRUE(loadWith(u"ORV"_s, u"BEEP 10 120 BEEP 0 118 SOUND 25"_s));
    run(0);
    const std::vector<std::array<int, 3>> expected = {
        {0xC0, 0, 0},     // the voice of the adventure, when the output opens
        {0x90, 60, 100},  // pitch 120: the base note
        {0x80, 60, 0},
        {0x90, 59, 100},  // pitch 118: one below, a note and not a rest
        {0x80, 59, 0},
        {0xC0, 25, 0}};
    EXPECT_EQ(midi.sent, expected);
    EXPECT_EQ(host.waits(), (std::vector<int>{100, 240, 240})); // the note, the pause of flag 1012, the pause
    EXPECT_EQ(engine::soundState().MidiVoice, 25);
    EXPECT_EQ(host.soundStatus, u"Sound ON"_s);
}

TEST_F(EngineWaitsTest, WithSoundOffOrWithoutADeviceNothingFails)
{
    ASSERT_TRUE(loadWith(u"ORV"_s, u"BEEP 10 120 BEEP 10 120"_s, false));
    run(0);
    EXPECT_TRUE(midi.sent.empty());
    EXPECT_TRUE(host.waits().empty());

    midi.hasDevice = false;
    // The first BEEP finds no device, turns the sound off and still makes its pause; the second
    // meets sound already off and, as in the first half, does nothing.
    ASSERT_TRUE(loadWith(u"ORV"_s, u"BEEP 10 120 BEEP 10 120"_s, true));
    engine::soundState().SoundOn = true;
    run(0);
    EXPECT_TRUE(midi.sent.empty());
    EXPECT_FALSE(engine::soundState().SoundOn); // switched off quietly
    EXPECT_EQ(host.waits(), std::vector<int>{240}); // only the first BEEP's pause
    EXPECT_EQ(flag(200), 255);
    EXPECT_EQ(host.soundStatus, u"Sound OFF"_s);
}

TEST_F(EngineWaitsTest, BrennSoundEffectsPlayTheirNotesInTheirVoice)
{
    ASSERT_TRUE(loadWith(u"Brenn"_s, u"PAUSE 2"_s));
    setFlag(28, 1);
    run(0);
    std::vector<int> notes;
    std::vector<int> voices;
    for (const auto &m : midi.sent) {
        if (m[0] == 0x90)
            notes.push_back(m[1]);
        if (m[0] == 0xC0)
            voices.push_back(m[1]);
    }
    // Halving drops the remainder, so pitches 100 and 101 both give note 50.
    EXPECT_EQ(notes, (std::vector<int>{50, 50, 51})); // pitches 100, 101, 102
    EXPECT_EQ(voices, (std::vector<int>{56, 0}));     // the effect's voice, then the one before
    EXPECT_EQ(host.waits(), (std::vector<int>{500, 500, 500})); // no pause between the notes
    EXPECT_EQ(flag(1012), 12);
}

TEST(EngineMidiOutputTest, NoDeviceIsAQuietRefusal)
{
    engine::RtMidiOutput out;
    const bool opened = out.open(-1, QString());
    // Holds with or without a device: the test asks only that isOpen() agrees with what open()
    // returned.
    EXPECT_EQ(out.isOpen(), opened);
    out.send(0x90, 60, 100); // sends nothing when closed, never fails
    out.close();
    EXPECT_FALSE(out.isOpen());
}

} // namespace
} // namespace orvix::test
