#pragma once

#include "Walkthrough.h"

#include "engine/EngineHost.h"

#include <QString>

#include <map>
#include <utility>

namespace orvix::walkthrough {

// Records a game as it is played: the text the screen is given and each input
// the engine takes, into the steps of a walkthrough. The engine window feeds
// it while Run & Test plays; the replay's own host feeds it with no window,
// so that a game recorded and the same game replayed give the same text.
//
// A step's answer is everything the screen is given after the engine took
// its input, up to the next input; the opening is what came before the first.
class Recorder
{
public:
    // Starts a new recording of a game begun with `randomStart`.
    void begin(quint32 randomStart);
    // Starts the program's random numbers from a fresh value and a new
    // recording from it (a game about to start).
    void beginFresh();
    bool started() const { return m_started; }
    quint32 randomStart() const { return m_walk.randomStart; }

    // What the screen is given (what the window itself echoes of typing is
    // not given: it is no answer of the game's).
    void printed(const QString &piece);
    void lineEnded();
    void screenCleared();
    void inputTaken(engine::TakenInput kind, const QString &text);
    // What came of a SAVE or LOAD dialog, kept with the input it came in:
    // the file it names by the name of the file itself (a link's is the file
    // it leads to) and which file of that name the recording met (the first,
    // the second in another place, ...), so that its replay loads the very
    // game the recording loaded.
    void dialogChosen(const engine::SavedGameChoice &choice);

    // Puts what the screen was given since the last input into the answer
    // it belongs to.
    void closeAnswer();

    // The steps so far (those let go of included in the count).
    std::size_t stepCount() const { return m_forgotten + m_walk.steps.size(); }
    // Step `i`, of those not let go of.
    const Step &step(std::size_t i) const { return m_walk.steps.at(i - m_forgotten); }
    // Lets go of every step but the last: a replay takes each step as it
    // ends, and a long one would otherwise hold every answer twice.
    // walkthrough() then holds only the steps kept.
    void forgetAllButLast();
    const QString &opening() const { return m_walk.opening; }

    // The game played since begin() as a walkthrough of the adventure `who`.
    Walkthrough walkthrough(const AdventureIdentity &who);

private:
    Walkthrough m_walk;
    // The files the recording's dialogs named, each by where it is, with
    // which file of its name it is; and how many files of each name it met.
    std::map<QString, std::pair<QString, int>> m_files;
    std::map<QString, int> m_namesMet;
    std::size_t m_forgotten = 0; // steps let go of, before those in m_walk
    QString m_pending; // the screen's text since the last input
    bool m_started = false;
};

// Makes the walkthrough of a recorded game: "" and the file written through
// the one replace, or the reason it was not (a name that cannot name a file,
// a game with no command yet, a command longer than the input line, a file
// that could not be written).
QString SaveRecording(Recorder &recorder, const QString &adventurePath, const QString &name,
                      const AdventureIdentity &who);

// The command that saves the game played so far: asks for the name through
// the prompt service ("Save Walkthrough") and says what came of it. True
// when the walkthrough was saved.
bool AskAndSaveRecording(Recorder &recorder, const QString &adventurePath);

// The identity of the adventure the engine has loaded from `adventurePath`.
AdventureIdentity LoadedAdventure(const QString &adventurePath);

} // namespace orvix::walkthrough
