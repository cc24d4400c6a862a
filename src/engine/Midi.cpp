/*
 * Keeps one sound state for the whole program and turns voice and note calls into MIDI messages on
 * its current channel. Volume and voice are stored per channel even while no port is open; the
 * messages themselves go out only after OpenMidiOut has succeeded.
 */
#include "Midi.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::engine {

namespace {

SoundState &instance()
{
    static SoundState state;
    return state;
}

// Channel 16 passes here and so keeps its settings, but sendShort drops its messages.
bool inTable(int channel)
{
    return channel >= 0 && channel < SoundState::Channels;
}

void sendShort(int status, int data1, int data2)
{
    SoundState &s = instance();
    const int channel = s.MidiChannel;
    if (!s.MidiIsOpen || !s.Output || channel < 0 || channel > 15 || data1 < 0 || data1 > 127 || data2 < 0
        || data2 > 127)
        return;
    // The channel fills the low four bits of the status: 0x90 on channel 3 goes out as 0x93.
    s.Output->send(uint8_t(status + channel), uint8_t(data1), uint8_t(data2));
}

} // namespace

SoundState &soundState()
{
    return instance();
}

void resetSoundState()
{
    // The output survives the reset but MidiIsOpen does not, so nothing is sent until OpenMidiOut
    // succeeds again.
    MidiOutput *output = instance().Output;
    instance() = SoundState{};
    instance().Output = output;
}

void SetMidiVolume(int v)
{
    SoundState &s = instance();
    if (inTable(s.MidiChannel))
        s.ChannelVolume[size_t(s.MidiChannel)] = v;
}

QString SoundStatusText()
{
    const SoundState &s = instance();
    const bool playing = s.SoundOn && s.Output && (s.MidiIsOpen || s.Output->available());
    return playing ? u"Sound ON"_s : u"Sound OFF"_s;
}

void OpenMidiOut(const QString &name, int device)
{
    SoundState &s = instance();
    if (s.Output && s.Output->open(device, name)) {
        s.MidiIsOpen = true;
    } else {
        // A later success does not turn SoundOn back on.
        s.MidiIsOpen = false;
        s.SoundOn = false;
    }
}

void CloseMidiOut()
{
    SoundState &s = instance();
    if (s.Output)
        s.Output->close();
    s.MidiIsOpen = false;
}

void SetMidiVoice(int v)
{
    SoundState &s = instance();
    s.MidiVoice = v;
    if (inTable(s.MidiChannel))
        s.ChannelVoice[size_t(s.MidiChannel)] = v;
    sendShort(0xC0, v, 0);
}

void SendNoteOn(int p)
{
    SoundState &s = instance();
    if (inTable(s.MidiChannel))
        sendShort(0x90, s.ChannelBase[size_t(s.MidiChannel)] + p, s.ChannelVolume[size_t(s.MidiChannel)]);
}

void SendNoteOff(int p)
{
    // The base and channel are read afresh, so they must be those of the note-on, or another note
    // is released.
    SoundState &s = instance();
    if (inTable(s.MidiChannel))
        sendShort(0x80, s.ChannelBase[size_t(s.MidiChannel)] + p, 0);
}

void MidiNoteOn(int p)
{
    if (p != -1)
        SendNoteOn(p);
}

void MidiNoteOff(int p)
{
    if (p != -1)
        SendNoteOff(p);
}

} // namespace orvix::engine
