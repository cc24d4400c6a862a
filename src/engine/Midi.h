#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace orvix::engine {

// Where the notes go: the MIDI output of the platform (RtMidiOutput) or a
// recording double in tests.
class MidiOutput
{
public:
    virtual ~MidiOutput() = default;
    // Opens output `device` (-1: the first one), or the port whose name holds
    // `name` when one does. False when there is no such device, which is the
    // normal case on a machine without MIDI.
    virtual bool open(int device, const QString &name) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual void send(uint8_t status, uint8_t data1, uint8_t data2) = 0;
    // The names of the output devices, in device order (none known by default).
    virtual QStringList deviceNames() { return {}; }
    // Whether there is a device to open.
    virtual bool available() { return isOpen() || !deviceNames().isEmpty(); }
};

// The sound state, shared by the engine and the settings editor's sound test.
struct SoundState
{
    static constexpr int Channels = 17; // the tables run 0-16; MIDI has 0-15

    bool SoundOn = false;
    bool MidiIsOpen = false;
    int MidiChannel = 0;
    int MidiDevice = 0;
    int MidiVoice = 0;
    int MidiVolume = 0;
    int MidiBalance = 0;
    int MidiBass = 0;
    QString MidiDeviceName;
    std::array<int, Channels> ChannelBase{};
    std::array<int, Channels> ChannelVolume{};
    std::array<int, Channels> ChannelVoice{};
    std::array<int, Channels> ChannelBalance{};
    bool TonePlaying = false;

    // The output in use (not owned); none means no device.
    MidiOutput *Output = nullptr;
};

SoundState &soundState();
void resetSoundState();

// The windows' sound status: "Sound ON" while sound is on and there is a
// MIDI output to play it, else "Sound OFF" (a switch left on without a
// device plays nothing).
QString SoundStatusText();

// The MIDI procedures. A message whose channel, note or voice lies outside
// MIDI's range is not sent.
void SetMidiVolume(int v);
// On failure sound is switched off (SoundOn false), silently.
void OpenMidiOut(const QString &name, int device);
void CloseMidiOut();
void SetMidiVoice(int v);
// -1 is a rest: nothing is sent.
void MidiNoteOn(int p);
void MidiNoteOff(int p);
// The same for every note, -1 included (the engine marks rests apart).
void SendNoteOn(int p);
void SendNoteOff(int p);

} // namespace orvix::engine
