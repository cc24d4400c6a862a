// Engine sound: BEEP plays a note and the pause of flag 1012, SOUND chooses
// the voice; PlayTone opens the MIDI output with the adventure's defaults on
// first use and waits for the note's length as a resume point.

#include "EngineRun.h"
#include "Midi.h"

#include "core/CoreState.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace orvix::engine {

void Engine::showSoundStatus()
{
    if (core::coreState().RunMode == u"Engine"_s)
        m_host.setSoundStatus(SoundStatusText());
}

void Engine::loadSoundDefaults()
{
    SoundState &s = soundState();
    const AdventureSettings &a = m_s.Adventure;
    s.MidiChannel = a.DefSndChan;
    s.MidiDevice = a.DefSndDev;
    s.MidiVoice = a.DefSndVoice;
    s.MidiVolume = a.DefSndVol;
    s.MidiBalance = a.DefSndBal;
    s.MidiBass = a.DefSndBass;
    s.MidiDeviceName = a.DefSndDevName;
    if (s.MidiChannel >= 0 && s.MidiChannel < SoundState::Channels)
        s.ChannelBase[size_t(s.MidiChannel)] = s.MidiBass;
}

Task<> Engine::PlayTone(std::optional<int> note, int length)
{
    SoundState &s = soundState();
    showSoundStatus();
    if (!s.SoundOn || !note)
        co_return;
    if (!s.MidiIsOpen) {
        if (s.MidiDeviceName.isEmpty())
            loadSoundDefaults();
        if (s.MidiChannel >= 0 && s.MidiChannel < SoundState::Channels) {
            s.ChannelBase[size_t(s.MidiChannel)] = s.MidiBass;
            s.ChannelBalance[size_t(s.MidiChannel)] = s.MidiBalance;
        }
        CloseMidiOut();
        OpenMidiOut(s.MidiDeviceName, s.MidiDevice);
        if (!s.SoundOn) {
            showSoundStatus();
            co_return; // no device: sound is off from now on
        }
        SetMidiVoice(s.MidiVoice);
        SetMidiVolume(s.MidiVolume);
    }
    s.TonePlaying = true;
    SendNoteOn(*note);
    showSoundStatus();
    // A note of no length ends at once (a timer cannot run for 0 ms).
    co_await waitFor(length);
    s.TonePlaying = false;
    SendNoteOff(*note);
}

Task<> Engine::BEEP(int duration, int pitch, bool &done)
{
    if (!soundState().SoundOn)
        co_return;
    // In 32 bits; the note is the pitch halved, halves to even, less 60. Every
    // pitch sounds: a computed -1 is a note, not the rest marker.
    const int length = duration * 10;
    const int note = int(std::nearbyint(double(pitch) / 2.0)) - 60;
    co_await PlayTone(note, length);
    if (m_s.flag(Flag::BeepPause) != 0)
        co_await PAUSE(m_s.flag(Flag::BeepPause), done, -1);
}

void Engine::SOUND(int v)
{
    SetMidiVoice(v);
}

} // namespace orvix::engine
