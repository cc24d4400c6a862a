// The adventure settings window's fixture: a new adventure, the window opened
// and driven as the author drives it, and a sound output that records.
#pragma once

#include "EditingFixture.h"
#include "TestSupport.h"
#include "WindowChecks.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Palette.h"
#include "core/gui/HelpWindow.h"
#include "editors/ui/frmColors.h"
#include "editors/ui/frmOrvAdvSettings.h"
#include "engine/AdventureLoader.h"
#include "engine/EngineState.h"
#include "engine/Midi.h"
#include "text/TextOutput.h"
#include "engine/ui/frmOrvEngMain.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace orvix::test {

using namespace Qt::Literals::StringLiterals;

// Gives the settings window tests a new Orvix adventure, a recording sound output and helpers that
// work the window through mouse and key events. SetUp points the engine's shared sound state at
// the fixture's recorder, and TearDown detaches it again. A test calls open before the other
// window helpers, then compares stored values with what the window shows.
class RecordingMidi : public engine::MidiOutput
{
public:
    // Stores and returns the same flag, so isOpen agrees with the result; a test sets device to
    // false to make opening fail.
    bool open(int, const QString &) override { return m_open = device; }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    // Only the status and first data byte are kept; the third byte is dropped.
    void send(uint8_t status, uint8_t data1, uint8_t) override { sent.push_back({status, data1}); }
    QStringList deviceNames() override { return {u"Synth A"_s, u"Synth B"_s}; }
    std::vector<std::pair<int, int>> sent;
    bool device = true; // false: no output can be opened

private:
    bool m_open = false;
};

class AdvSettingsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine::resetSoundState();
        text::resetOutputState();
        engine::soundState().Output = &midi;
        create(u"Orvix"_s);
    }
    void TearDown() override
    {
        // The sound state outlives the fixture, so its pointer is cleared before midi is
        // destroyed.
        engine::soundState().Output = nullptr;
        engine::resetSoundState();
        test::closeAdventure();
    }
    void create(const QString &type)
    {
        ASSERT_NO_FATAL_FAILURE(test::makeAdventure(type, test::tempPath(type + u"Window.tqx"_s)));
        // Closed so that the window under test starts without a connection left from creation.
        core::CloseDatabase();
    }
    static void open(editors::frmOrvAdvSettings &w)
    {
        w.waitScale = 0;
        ASSERT_TRUE(w.Form_Load());
        w.show();
        w.activateWindow();
        // Focus checks need an active window, as hasFocus is false in an inactive one.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    static void clickTab(editors::frmOrvAdvSettings &w, int index)
    {
        QTabBar *bar = w.TabStrip1->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    static QPushButton *button(editors::frmOrvAdvSettings &w, const QString &name)
    {
        // Gives null when no button has that object name.
        return w.findChild<QPushButton *>(name);
    }
    static void retype(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        // Deleting first means an empty text also works and leaves the box empty.
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
    static void tick(QCheckBox *box)
    {
        // Clicks near the left edge, where the tick mark is, because the box can be wider than its
        // label.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }
    static QVariant stored(const QString &field)
    {
        // A column name cannot be a bound parameter, so it is joined into the statement.
        return core::AdventureConnection().scalar(u"SELECT "_s + field + u" FROM adventure"_s);
    }

    RecordingMidi midi;
};

} // namespace orvix::test
