/*
 * Sends three-byte MIDI messages to one ALSA output port through a client made on first need and
 * kept across close and reopen. Listing the ports and opening one share that client; an exception
 * in either discards it, so the next call builds a new one. Messages sent while no port is open
 * are dropped.
 */
#include "RtMidiOutput.h"

#include <RtMidi.h>

#include <vector>

namespace orvix::engine {

namespace {
// RtMidi reports warnings on the error output by default; a missing device is
// not worth a word.
void quiet(RtMidiError::Type, const std::string &, void *)
{
}
} // namespace

RtMidiOutput::RtMidiOutput() = default;

RtMidiOutput::~RtMidiOutput()
{
    close();
}

bool RtMidiOutput::open(int device, const QString &name)
{
    close();
    try {
        if (!m_out) {
            // ALSA only: the JACK interface fails hard when no server runs.
            m_out = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, "Orvix");
            m_out->setErrorCallback(&quiet, nullptr);
        }
        const unsigned int count = m_out->getPortCount();
        if (count == 0)
            return false;
        unsigned int port = 0;
        // An index outside the ports, such as -1, or 5 where there are 3, leaves port 0 chosen.
        if (device >= 0 && unsigned(device) < count)
            port = unsigned(device);
        // A name that is not blank outranks the index: the first port containing it wins, and
        // without a match the index's choice stands.
        if (!name.trimmed().isEmpty()) {
            for (unsigned int i = 0; i < count; ++i)
                if (QString::fromStdString(m_out->getPortName(i)).contains(name.trimmed(), Qt::CaseInsensitive)) {
                    port = i;
                    break;
                }
        }
        m_out->openPort(port, "Orvix");
        m_open = m_out->isPortOpen();
    } catch (const std::exception &) {
        m_out.reset();
        m_open = false;
    }
    return m_open;
}

QStringList RtMidiOutput::deviceNames()
{
    QStringList names;
    try {
        if (!m_out) {
            m_out = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, "Orvix");
            m_out->setErrorCallback(&quiet, nullptr);
        }
        const unsigned int count = m_out->getPortCount();
        for (unsigned int i = 0; i < count; ++i)
            names.append(QString::fromStdString(m_out->getPortName(i)));
    } catch (const std::exception &) {
        m_out.reset();
    }
    return names;
}

bool RtMidiOutput::available()
{
    if (m_open)
        return true;
    if (m_noSequencer)
        return false;
    const bool any = !deviceNames().isEmpty();
    // deviceNames() leaves no client only after an exception, which stops later tries; a mere lack
    // of ports keeps the client, so the next call looks again.
    m_noSequencer = !m_out;
    return any;
}

void RtMidiOutput::close()
{
    if (m_out && m_open) {
        try {
            m_out->closePort();
        } catch (const std::exception &) {
        }
    }
    m_open = false;
}

void RtMidiOutput::send(uint8_t status, uint8_t data1, uint8_t data2)
{
    if (!m_out || !m_open)
        return;
    const std::vector<unsigned char> message = {status, data1, data2};
    try {
        m_out->sendMessage(&message);
    } catch (const std::exception &) {
    }
}

} // namespace orvix::engine
