#pragma once

#include <QByteArray>
#include <QString>

#include <utility>

#include "text/TextOutput.h"
#include "text/TextSurface.h"

namespace orvix::engine {

// The engine prints through the text library and speaks its names.
using namespace orvix::text;

// The most characters the input line takes, of a command or of an answer:
// a key typed beyond them is not taken. A walkthrough holds no longer command.
inline constexpr qsizetype LongestInputLine = 255;

// A key as the engine takes it from the keyboard: the letters a to z as
// capitals, every other character as it is.
inline QChar TypedKey(QChar key)
{
    return key >= u'a' && key <= u'z' ? QChar(key.unicode() - 32) : key;
}
// A line as the engine takes it when it is typed key by key: a script's line
// and a walkthrough's input are the keys a player types, under one rule.
inline QString TypedLine(QString line)
{
    for (QChar &c : line)
        c = TypedKey(c);
    return line;
}

// What the engine waits for after a turn.
enum class InputKind { Command, Answer, AnyKey };
// What the engine took from the player: a command, an answer to a question,
// a key pressed at a wait, or the input time-out.
enum class TakenInput { Command, Answer, Key, TimeOut };

// What came of a file dialog SAVE or LOAD opened: a game saved or loaded
// under a file's name, nothing (the player cancelled, or the file could not
// be written or read), or a file LOAD read and refused as no saved game of
// the adventure. A recording keeps it, so that its replay does the same there.
struct SavedGameChoice
{
    enum class Dialog { Save, Load };
    enum class Outcome { Nothing, Done, Refused };
    SavedGameChoice() = default;
    SavedGameChoice(Dialog d, Outcome o, QString fileName = {}, int number = 1, QString fullPath = {})
        : dialog(d), outcome(o), name(std::move(fileName)), file(number), path(std::move(fullPath))
    {
    }

    Dialog dialog = Dialog::Save;
    Outcome outcome = Outcome::Nothing;
    QString name; // the file's name without its folder (Done, Refused)
    // Which file of that name: 1 the first a recording met, 2 the next file
    // of the same name in another place, and so on; so that a replay loads
    // the very game the recording loaded.
    int file = 1;
    // The file as the dialog gave it, in full (the engine's, for the
    // recording to tell the files of one name apart; never written).
    QString path;

    bool operator==(const SavedGameChoice &) const = default;
};

// Everything the engine asks of the window that plays it. The engine window is
// one host; the recording host of the tests is another. Messages and file
// choices go through the program's prompt service, not through the host.
//
// Timers never block: beginWait() returns at once, and the host calls
// Engine::waitFinished() when the time has passed (never from inside
// beginWait()). The time-out timer fires once; the engine starts it again.
class EngineHost : public TextSurface
{
public:
    // A pause or a note of `milliseconds` (always above 0).
    virtual void beginWait(int milliseconds) = 0;
    // (Re)starts the input time-out; it calls Engine::timeoutFired() once.
    virtual void startTimeoutTimer(int milliseconds) = 0;
    virtual void stopTimeoutTimer() = 0;

    // The engine now waits for typed input of this kind.
    virtual void inputAwaited(InputKind kind) {}
    // The engine took an input (`text`: the command or answer as typed),
    // before it prints anything of its own for it.
    virtual void inputTaken(TakenInput kind, const QString &text) {}
    // A file dialog of SAVE or LOAD was answered, and this came of it.
    virtual void savedGameChosen(const SavedGameChoice &choice) {}
    // The game has ended without a restart: the window offers only Exit (and
    // Save Walkthrough where it is offered).
    virtual void gameOver(bool startedFromIde) {}

    // Loading: the loading commands are locked for good when a load starts.
    virtual void loadingStarted() {}
    // The window's caption, and the screen the game is shown on with its colours.
    virtual void setCaption(const QString &caption) {}
    virtual void prepareScreen(bool useCharSets) {}

    // The location picture: the picture file's bytes. False when they are no
    // picture the host can show (the old picture then stays).
    virtual bool showLocationPicture(const QByteArray &bytes) { return false; }
    // PICTURE: -1 when the bytes are no picture, 1 when the picture does not
    // fit on the rest of the character-set screen's line, else 0.
    virtual int inlinePictureFit(const QByteArray &bytes) { return -1; }
    virtual void paintInlinePicture(const QByteArray &bytes) {}

    // Status texts of the window ("Script Off", "Sound ON", ...).
    virtual void setScriptStatus(const QString &text) {}
    virtual void setSoundStatus(const QString &text) {}
    virtual void setNextScriptEnabled(bool enabled) {}
};

} // namespace orvix::engine
