/*
 * Turns sound settings and a trial of MIDI voices into changes of the engine's shared sound state
 * and messages to its output. The channel, voice and volume chosen on the page go into per-channel
 * arrays of engine::soundState(), and every tone reads them back from there through intChannel.
 * Tones pass through sendShort, which drops a message when no output is open or a value is out of
 * range. A device must therefore be opened before a test can be heard. blnTested goes false when
 * device, channel or voice is chosen, and true again after a full test or when no output is open.
 */
#include "SoundSettings.h"

#include "engine/Midi.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::editors {

namespace {
const QString kCrLf = u"\r\n"_s;
} // namespace

void WriteAdventureSettings(const AdventureSettingsRow &r, bool soundOnly)
{
    // The row is stored first, so if that throws, the engine keeps its former sound values. All
    // sound fields are copied below whatever soundOnly says.
    StoreAdventureSettings(r, soundOnly);
    engine::SoundState &s = engine::soundState();
    s.MidiVoice = r.DefSndVoice;
    s.MidiBalance = r.DefSndBal;
    s.MidiVolume = r.DefSndVol;
    s.MidiChannel = r.DefSndChan;
    s.MidiDevice = r.DefSndDev;
    s.MidiBass = r.DefSndBass;
    s.MidiDeviceName = r.DefSndDevName;
    s.SoundOn = r.Sound;
}

// ---- Sound test ----------------------------------------------------------------

QString DeviceInfoText(const MidiDeviceCaps &c)
{
    QString t = u"Manufacturer: "_s + QString::number(c.wMid) + kCrLf;
    t += u"Product ID: "_s + QString::number(c.wPid) + kCrLf;
    t += u"Driver Version: "_s + QString::number(c.vDriverVersion) + kCrLf;
    // The name is cut at its first NUL, so padding after it does not reach the text.
    t += u"Product Name: "_s + c.szPname.section(QChar(0), 0, 0).trimmed() + kCrLf;
    static const char16_t *const technologies[] = {u"MIDI Hardware Port", u"Synthesizer", u"Square Wave Synthesizer",
                                                   u"FM Synthesizer", u"Microsoft MIDI Mapper"};
    // Technology numbers start at 1 and the array at 0: 2 picks element 1, "Synthesizer". Any
    // number outside 1 to 5 leaves the line out.
    if (c.wTechnology >= 1 && c.wTechnology <= 5)
        t += u"Technology: "_s + QString::fromUtf16(technologies[c.wTechnology - 1]) + kCrLf;
    if (c.wVoices != 0)
        t += u"Voices: "_s + QString::number(c.wVoices) + kCrLf;
    if (c.wNotes != 0)
        t += u"Notes: "_s + QString::number(c.wNotes) + kCrLf;
    // Bit 2 is tested first, so a support value of 3 gives only the stereo line. Neither line ends
    // with CR LF, which is why the notes below add one when it is missing.
    if (c.dwSupport & 2u)
        t += u"Supports: Stereo Volume Control"_s;
    else if (c.dwSupport & 1u)
        t += u"Supports: Volume Control"_s;
    if (c.nameOnly) {
        if (!t.endsWith(kCrLf))
            t += kCrLf;
        t += kCrLf + u"This system's MIDI service tells only the device's name; its maker, product, driver "_s
            u"version, technology, voices, notes and volume control are not known (shown as 0)."_s;
    }
    if (c.noDevice) {
        if (!t.endsWith(kCrLf))
            t += kCrLf;
        t += kCrLf + u"No MIDI output device was found: the notes are not played."_s;
    }
    return t;
}

namespace {
void sendShort(int channel, int status, int data1, int data2)
{
    engine::SoundState &s = engine::soundState();
    // A data byte of 128 or more would corrupt the message.
    if (!s.MidiIsOpen || !s.Output || channel < 0 || channel > 15 || data1 < 0 || data1 > 127 || data2 < 0
        || data2 > 127)
        return;
    // The channel is the low half of the status byte: a note-on, 0x90, for channel 3 goes out as
    // 0x93.
    s.Output->send(uint8_t(status + channel), uint8_t(data1), uint8_t(data2));
}
size_t slot(int channel)
{
    // An out-of-range channel is clamped here to stay inside the arrays, whereas sendShort drops
    // its message.
    return size_t(std::clamp(channel, 0, engine::SoundState::Channels - 1));
}
} // namespace

SoundTest::SoundTest(Wait wait) : m_wait(std::move(wait))
{
}

void SoundTest::OpenMidi(const QString &device, int devNum)
{
    engine::OpenMidiOut(device, devNum);
}

void SoundTest::CloseMIDI()
{
    engine::CloseMidiOut();
}

void SoundTest::SetVoice(int voice)
{
    engine::soundState().ChannelVoice[slot(intChannel)] = voice;
    // A MIDI program change has a single data byte; the 0 only fills the third argument.
    sendShort(intChannel, 0xC0, voice, 0);
}

void SoundTest::SetVolume(int value)
{
    engine::soundState().ChannelVolume[slot(intChannel)] = value;
}

void SoundTest::setBalance(int value)
{
    engine::soundState().ChannelBalance[slot(intChannel)] = value;
}

void SoundTest::DoTone(int pitch, int duration)
{
    // A pitch of -1 is a rest and returns at once, without waiting.
    if (pitch != -1)
        playTone(pitch, duration);
}

void SoundTest::playTone(int pitch, int duration)
{
    engine::SoundState &s = engine::soundState();
    // The pitch is an offset from the channel's base note: base 60 and pitch -6 give note 54. It
    // is worked out once, so note-on and note-off carry the same number.
    const int note = s.ChannelBase[slot(intChannel)] + pitch;
    s.TonePlaying = true;
    sendShort(intChannel, 0x90, note, s.ChannelVolume[slot(intChannel)]);
    m_wait(duration);
    s.TonePlaying = false;
    sendShort(intChannel, 0x80, note, 0);
}

void SoundTest::chooseDevice(int listIndex, const QString &text)
{
    CloseMIDI();
    // The list has the default output ahead of the devices: index 0 gives -1, index 3 gives device
    // 2.
    intDevNum = listIndex - 1;
    OpenMidi(text, intDevNum);
    blnTested = false;
}

SoundTest::ChannelView SoundTest::chooseChannel(int channel)
{
    intChannel = std::clamp(channel, 0, 15);
    const engine::SoundState &s = engine::soundState();
    // The view is a copy; the substitutes below go into it alone and leave the stored channel
    // values as they are.
    ChannelView v{s.ChannelVoice[slot(intChannel)], s.ChannelVolume[slot(intChannel)],
                  s.ChannelBalance[slot(intChannel)]};
    if (v.volume == 0)
        v.volume = 102;
    if (v.balance == 0)
        v.balance = 64;
    blnTested = false;
    return v;
}

void SoundTest::chooseVoice(int voice)
{
    SetVoice(voice);
    blnTested = false;
}

bool SoundTest::outputOpen() const
{
    return engine::soundState().MidiIsOpen;
}

bool SoundTest::TestVoice(int voice)
{
    if (m_testing)
        return false; // one test at a time
    if (!outputOpen()) {
        // Nothing to play on: the scale would only wait out its notes. The
        // voice cannot be tried, so Update does not wait for a test either.
        blnTested = true;
        return false;
    }
    // m_wait may let other calls in, so this flag must be set before the first note and cleared on
    // the way out. stop() takes effect between notes: the sounding note finishes its wait and gets
    // its note-off. An unbroken scale is 13 notes of 500 ms, each followed by 250 ms, or 9750 ms.
    m_testing = true;
    m_stop = false;
    SetVoice(voice);
    // The scale's semitone below the base is a note here, not a rest.
    for (int p = -6; p <= 6 && !m_stop; ++p) {
        playTone(p, 500);
        if (!m_stop)
            m_wait(250);
    }
    if (!m_stop) {
        SetVoice(14);
        DoTone(0, 1000);
    }
    // The last tone used voice 14, so the tested voice is put back, after a stop as well.
    SetVoice(voice);
    m_testing = false;
    if (m_stop)
        return false;
    blnTested = true;
    return true;
}

} // namespace orvix::editors
