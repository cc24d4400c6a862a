#pragma once

#include "AdventureFixture.h"
#include "RecordingHost.h"

#include "engine/Engine.h"

#include <QString>
#include <QStringList>

namespace orvix::test {

// Plays a whole game in the recording host: writes the adventure, starts it,
// feeds typed lines and keys, ends every pause at once (moving the virtual
// clock), and collects what the screen shows. The typed text appears on the
// screen as the text box would show it.
class PlayHarness
{
public:
    PlayHarness();
    ~PlayHarness();

    // Writes `fixture` to `path`, opens it and plays the first turn. False
    // (with *error) when it cannot be written or played.
    bool start(const AdventureFixture &fixture, const QString &path, QString *error = nullptr);
    // Opens the adventure database at `path` as it stands (keyed with its
    // name-derived password) and plays the first turn.
    bool startFile(const QString &path, QString *error = nullptr);

    // Types a line and Enter (or a key, when the engine waits for one);
    // returns what the screen shows from then on.
    QString type(const QString &line);
    // What the screen shows since the last call.
    QString output() { return host.take(); }

    // Plays every line and returns the session as a transcript: the screen
    // text with each typed line marked "> " where it was typed.
    QString play(const QStringList &lines);

    RecordingHost host;
    engine::Engine engine;
};

} // namespace orvix::test
