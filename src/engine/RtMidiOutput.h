#pragma once

#include "Midi.h"

#include <memory>

class RtMidiOut;

namespace orvix::engine {

// The platform's MIDI output through RtMidi on ALSA. A machine without a
// sequencer or without output ports is the normal headless case: open()
// answers false and nothing else happens.
class RtMidiOutput : public MidiOutput
{
public:
    RtMidiOutput();
    ~RtMidiOutput() override;

    bool open(int device, const QString &name) override;
    void close() override;
    bool isOpen() const override { return m_open; }
    void send(uint8_t status, uint8_t data1, uint8_t data2) override;
    QStringList deviceNames() override;
    // Asked each time a window shows its sound status: a machine found to
    // have no sequencer is not asked again (ALSA reports each try aloud).
    bool available() override;

private:
    std::unique_ptr<RtMidiOut> m_out;
    bool m_open = false;
    bool m_noSequencer = false;
};

} // namespace orvix::engine
