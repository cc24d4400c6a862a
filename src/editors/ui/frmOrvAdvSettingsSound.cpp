// The settings editor's Sound page: the MIDI device, channel and voice, the
// volume and balance, and the voice test.
#include "frmOrvAdvSettings.h"

#include "core/HelpContexts.h"
#include "core/PromptService.h"
#include "engine/Midi.h"
#include "engine/RtMidiOutput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace orvix::editors {

// Sound.
void frmOrvAdvSettings::buildSoundPage()
{
    QVBoxLayout *body = nullptr;
    addPage(u"Sound"_s, u"Sound information"_s, u"Sound"_s, core::HelpSettingsSound, body);
    auto *soundForm = new QFormLayout;
    cboDevice = new QComboBox;
    cboDevice->setObjectName(u"cboDevice"_s);
    cboChannel = new QComboBox;
    cboChannel->setObjectName(u"cboChannel"_s);
    cboVoice = new QComboBox;
    cboVoice->setObjectName(u"cboVoice"_s);
    hsVolume = new QSlider(Qt::Horizontal);
    hsVolume->setObjectName(u"hsVolume"_s);
    // MIDI controller values have seven bits, hence 0 to 127 for both sliders.
    hsVolume->setRange(0, 127);
    hsBalance = new QSlider(Qt::Horizontal);
    hsBalance->setObjectName(u"hsBalance"_s);
    hsBalance->setRange(0, 127);
    // The caption is only a start value; loadSoundPage sets it again from the tick.
    chkOnOff = new QCheckBox(u"Sound OFF"_s);
    chkOnOff->setObjectName(u"chkOnOff"_s);
    soundForm->addRow(u"Device:"_s, cboDevice);
    soundForm->addRow(u"Channel:"_s, cboChannel);
    soundForm->addRow(u"Voice:"_s, cboVoice);
    soundForm->addRow(u"Volume:"_s, hsVolume);
    soundForm->addRow(u"Balance:"_s, hsBalance);
    soundForm->addRow(chkOnOff);
    body->addLayout(soundForm);
    auto *soundButtons = new QHBoxLayout;
    cmdTest = new QPushButton(u"&Test Voice"_s);
    cmdTest->setObjectName(u"cmdTest"_s);
    cmdInfo = new QPushButton(u"Device &Info"_s);
    cmdInfo->setObjectName(u"cmdInfo"_s);
    for (QPushButton *b : {cmdTest, cmdInfo}) {
        b->setAutoDefault(false);
        soundButtons->addWidget(b);
    }
    soundButtons->addStretch();
    body->addLayout(soundButtons);
    body->addStretch();
}

// Sound: the page starts from the stored defaults, so an Update made on
// another page keeps them.
void frmOrvAdvSettings::loadSoundPage()
{
    // Taken by reference: the device name and the channel values set below go into the shared
    // engine state, not into a copy.
    engine::SoundState &s = engine::soundState();
    // An output that is already there is used as it is. Otherwise the page makes one, which
    // m_ownOutput owns while the shared state holds a bare pointer to it, so that pointer must not
    // be used once m_ownOutput is gone.
    if (!s.Output) {
        m_ownOutput = std::make_unique<engine::RtMidiOutput>();
        m_previousOutput = s.Output;
        s.Output = m_ownOutput.get();
    }
    s.MidiDeviceName = m_row.DefSndDevName;
    // Filling a combo box moves its current row, which would set off the handlers too early. The
    // blockers last to the end of the method, which is why the device and channel handlers are
    // called by hand below.
    const QSignalBlocker blockDevice(cboDevice), blockChannel(cboChannel), blockVoice(cboVoice);
    // This extra first row shifts the real devices by one: device 0 is in row 1. deviceCaps allows
    // for the same shift.
    cboDevice->addItem(u"MIDI Mapper"_s);
    cboDevice->addItems(s.Output->deviceNames());
    // Sixteen rows in number order, so the row index is the channel number itself.
    for (int c = 0; c < 16; ++c)
        cboChannel->addItem(QString::number(c).rightJustified(2));
    cboVoice->addItems(VoiceEntries());
    cboVoice->setCurrentIndex(0);
    // Start values only: cboChannel_Click below replaces both with those of the chosen channel.
    hsVolume->setValue(102);
    hsBalance->setValue(64);
    // The clamp keeps the array indexes below in range: a stored 20 becomes 15 and a stored -1
    // becomes 0.
    const int channel = std::clamp(m_row.DefSndChan, 0, 15);
    s.ChannelVoice[size_t(channel)] = m_row.DefSndVoice;
    s.ChannelVolume[size_t(channel)] = m_row.DefSndVol;
    s.ChannelBalance[size_t(channel)] = m_row.DefSndBal;
    // A stored device that is no longer in the list gives -1, and the box then falls back to row
    // 0.
    const int device = cboDevice->findText(m_row.DefSndDevName);
    cboDevice->setCurrentIndex(device < 0 ? 0 : device);
    // The handlers return at once while this is false, so it has to be set before the two direct
    // calls below.
    m_loaded = true;
    cboDevice_Click();
    cboChannel->setCurrentIndex(channel);
    cboChannel_Click();
    s.ChannelBase[size_t(m_sound.intChannel)] = 60;
    // In the engine the switch in force counts; the IDE has only the stored one.
    chkOnOff->setChecked(m_engineMode ? s.SoundOn : m_row.Sound);
    chkOnOff->setText(chkOnOff->isChecked() ? u"Sound ON"_s : u"Sound OFF"_s);
    // Set last, because cboChannel_Click above clears the flag.
    m_sound.blnTested = true;
}

void frmOrvAdvSettings::cboDevice_Click()
{
    if (!m_loaded)
        return;
    m_sound.chooseDevice(cboDevice->currentIndex(), cboDevice->currentText());
}

void frmOrvAdvSettings::cboChannel_Click()
{
    if (!m_loaded)
        return;
    const SoundTest::ChannelView v = m_sound.chooseChannel(cboChannel->currentIndex());
    // A voice outside the list leaves the box as it is. During loadSoundPage the box's signals are
    // blocked, so there the row changes silently.
    if (v.voice >= 0 && v.voice < cboVoice->count() && v.voice != cboVoice->currentIndex())
        cboVoice->setCurrentIndex(v.voice); // sends the program change
    hsVolume->setValue(v.volume);
    hsBalance->setValue(v.balance);
    m_sound.blnTested = false;
}

void frmOrvAdvSettings::cboVoice_Click()
{
    if (!m_loaded)
        return;
    m_sound.chooseVoice(cboVoice->currentIndex());
}

// Waits without freezing the window, since the nested loop goes on handling events. The time is
// scaled by waitScale: 500 ms at a scale of 0.1 waits 50 ms.
void frmOrvAdvSettings::waitMs(int ms)
{
    QEventLoop loop;
    m_wait = &loop;
    QTimer::singleShot(int(ms * waitScale), &loop, &QEventLoop::quit);
    loop.exec();
    // The loop lives on this method's stack, so the pointer must be cleared before it goes.
    m_wait = nullptr;
}

void frmOrvAdvSettings::setTesting(bool testing)
{
    // While the notes play the window must stay: closing it under the
    // waiting loop would pull it away from under the test.
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b != cmdInfo)
            b->setEnabled(!testing);
    TabStrip1->tabBar()->setEnabled(!testing);
}

void frmOrvAdvSettings::cmdTest_Click()
{
    // Events are still handled while a test waits, so a further call can arrive in the middle of
    // one; it is dropped.
    if (m_sound.testing())
        return;
    // Without an output the test returns at once: one message says why.
    const bool canPlay = m_sound.outputOpen();
    setTesting(canPlay);
    // With no voice chosen the index is -1, and voice 0 is tested instead.
    m_sound.TestVoice(std::max(0, cboVoice->currentIndex()));
    setTesting(false);
    if (!canPlay)
        core::prompts().message(u"No MIDI output was found, so the voice cannot be played."_s, QString());
}

MidiDeviceCaps frmOrvAdvSettings::deviceCaps() const
{
    MidiDeviceCaps caps;
    caps.nameOnly = true;
    caps.noDevice = cboDevice->count() <= 1;
    // Device numbers start at 0 while row 0 is the MIDI Mapper: number 1 reads row 2, and a
    // negative number reads row 1. A number past the end of the list leaves the name unset.
    const int device = m_sound.intDevNum;
    if (device >= 0 && device + 1 < cboDevice->count())
        caps.szPname = cboDevice->itemText(device + 1);
    else if (device < 0 && cboDevice->count() > 1)
        caps.szPname = cboDevice->itemText(1); // the default output is the first device
    return caps;
}

void frmOrvAdvSettings::cmdInfo_Click()
{
    core::prompts().message(DeviceInfoText(deviceCaps()), DeviceInfoTitle);
}

} // namespace orvix::editors
