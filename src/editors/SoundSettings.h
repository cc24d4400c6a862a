#pragma once

#include "editors/AdventureSettings.h"

#include <QString>

#include <functional>

// The settings editor's sound page over the engine's MIDI output. Kept apart
// from the rest of the editors' logic so that only what plays sound links the
// engine.
namespace orvix::editors {

// Writes the row (StoreAdventureSettings) and makes the engine's sound state
// follow it, so the next play uses the new voice, volume and device.
void WriteAdventureSettings(const AdventureSettingsRow &row, bool soundOnly);

// ---- Sound test ----------------------------------------------------------------

// What a MIDI output tells of itself. On Linux (ALSA through RtMidi) only the
// port name is known: `nameOnly` says so.
struct MidiDeviceCaps
{
    int wMid = 0;
    int wPid = 0;
    unsigned int vDriverVersion = 0;
    QString szPname;
    int wTechnology = 0;
    int wVoices = 0;
    int wNotes = 0;
    unsigned int dwSupport = 0;
    bool nameOnly = false;
    // No output device at all: the notes go nowhere.
    bool noDevice = false;
};
QString DeviceInfoText(const MidiDeviceCaps &caps);
inline const QString DeviceInfoTitle = QStringLiteral("Current Device Information");

// The Sound page's logic over the engine's MIDI state. Waiting is handed to
// `wait` (milliseconds), so tests need no clock.
class SoundTest
{
public:
    using Wait = std::function<void(int ms)>;
    explicit SoundTest(Wait wait);

    bool blnTested = true;
    int intChannel = 0;
    int intDevNum = -1;

    void OpenMidi(const QString &device, int devNum);
    void CloseMIDI();
    void SetVoice(int voice);
    void SetVolume(int value);
    void DoTone(int pitch, int duration);

    // cboDevice_Click: list index 0 is the default output.
    void chooseDevice(int listIndex, const QString &text);
    // cboChannel_Click; the channel's stored voice, volume and balance, with
    // 102 and 64 for a channel never set.
    struct ChannelView
    {
        int voice, volume, balance;
    };
    ChannelView chooseChannel(int channel);
    void chooseVoice(int voice);
    void setBalance(int value);

    // Test Voice; false when stopped part-way (stop()) or when no MIDI
    // output is open, which plays nothing and waits for nothing.
    bool TestVoice(int voice);
    // Whether a MIDI output is open for the test to play on.
    bool outputOpen() const;
    void stop() { m_stop = true; }
    bool testing() const { return m_testing; }

private:
    void playTone(int pitch, int duration);

    Wait m_wait;
    bool m_testing = false;
    bool m_stop = false;
};

} // namespace orvix::editors
