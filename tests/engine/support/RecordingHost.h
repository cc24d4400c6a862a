#pragma once

#include "engine/EngineHost.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace orvix::engine {
class Engine;
}

namespace orvix::test {

// A host for whole games in tests: it writes the engine's screen into a plain
// text (a clear screen shows as "[CLS]" on a line of its own), keeps a
// virtual clock, records the waits, the time-out timer, the pictures and the
// status texts, and lets the test end waits and fire the time-out.
class RecordingHost : public engine::EngineHost
{
public:
    struct Piece
    {
        QString text;
        int inkIndex;
        int paperIndex;
        int bright;
        unsigned int inkColor;
    };

    void setEngine(engine::Engine *engine) { m_engine = engine; }

    // The screen text since the last take(), and forgets it.
    QString take();
    const QString &screen() const { return m_screen; }
    const std::vector<Piece> &pieces() const { return m_pieces; }

    // Ends pending waits one after another, moving the clock, until the
    // engine no longer waits (at most `limit` waits).
    void runWaits(int limit = 100000);
    bool waiting() const { return m_pendingWait > 0; }
    qint64 clock() const { return m_clock; }
    const std::vector<int> &waits() const { return m_waits; }

    // The time-out timer: its period while it runs, else 0.
    int timeoutInterval() const { return m_timeout; }
    int timeoutStarts() const { return m_timeoutStarts; }
    // Fires the running time-out timer (false when it is not running).
    bool fireTimeout();

    // Text typed by the player as the text box shows it.
    void echo(const QString &typed) { m_screen += typed; }

    // TextSurface
    void printPiece(const QString &piece, bool overLoneBlank) override;
    void newLine() override;
    void clearScreen() override;
    bool breaksBefore(int length) override { return false; }

    // EngineHost
    void beginWait(int milliseconds) override;
    void startTimeoutTimer(int milliseconds) override;
    void stopTimeoutTimer() override;
    void inputAwaited(engine::InputKind kind) override { lastInput = kind; ++inputRequests; }
    void gameOver(bool startedFromIde) override { ended = true; }
    void setCaption(const QString &caption) override { this->caption = caption; }
    void prepareScreen(bool useCharSets) override { charSetScreen = useCharSets; }
    // A whole one-pixel GIF whose comment is `label`: the engine takes only
    // whole pictures, and the host records a picture by its label.
    static QByteArray picture(const QByteArray &label);
    bool showLocationPicture(const QByteArray &bytes) override;
    int inlinePictureFit(const QByteArray &bytes) override;
    void paintInlinePicture(const QByteArray &bytes) override { inlinePictures << labelOf(bytes); }
    void setScriptStatus(const QString &text) override { scriptStatus = text; }
    void setSoundStatus(const QString &text) override { soundStatus = text; }
    void setNextScriptEnabled(bool enabled) override { nextScriptEnabled = enabled; }
    void inputTaken(engine::TakenInput kind, const QString &text) override
    {
        inputsTaken << text;
        if (listener.inputTaken)
            listener.inputTaken(kind, text);
    }
    void savedGameChosen(const engine::SavedGameChoice &choice) override
    {
        if (listener.savedGameChosen)
            listener.savedGameChosen(choice);
    }

    engine::InputKind lastInput = engine::InputKind::Command;
    int inputRequests = 0;
    bool ended = false;
    bool charSetScreen = false;
    QString caption;
    QStringList pictures;       // the location pictures shown, by their labels
    QStringList inlinePictures; // the pictures PICTURE painted, by their labels
    QString scriptStatus;
    QString soundStatus;
    bool nextScriptEnabled = false;
    QStringList inputsTaken; // every command, answer and key the engine took, as a recorder hears them
    // What a window passes on to a recording of the play.
    struct Listener
    {
        std::function<void(const QString &)> printed;
        std::function<void()> lineEnded;
        std::function<void()> screenCleared;
        std::function<void(engine::TakenInput, const QString &)> inputTaken;
        std::function<void(const engine::SavedGameChoice &)> savedGameChosen;
    } listener;
    int lineWidthForPictures = 0;
    // The range of stack addresses seen while printing: how deep the engine
    // calls when it prints.
    std::uintptr_t stackLowest = UINTPTR_MAX;
    std::uintptr_t stackHighest = 0;

private:
    // The label of a picture() (empty for other bytes).
    static QString labelOf(const QByteArray &bytes);

    engine::Engine *m_engine = nullptr;
    QString m_screen;
    qsizetype m_taken = 0;
    std::vector<Piece> m_pieces;
    std::vector<int> m_waits;
    int m_pendingWait = 0;
    qint64 m_clock = 0;
    int m_timeout = 0;
    int m_timeoutStarts = 0;
};

} // namespace orvix::test
