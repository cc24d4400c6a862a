/*
 * Joins a RecordingHost and an Engine so that a test can play a game without a window. Starting
 * points the shared database state at a file and runs the engine to its first input; each typed
 * line then goes to the engine, pending waits are ended, and the new screen text is returned.
 */
#include "PlayHarness.h"

#include "engine/EngineState.h"
#include "text/TextOutput.h"

#include "core/Database.h"

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {

// The engine is built on host, so host must stay declared before it.
PlayHarness::PlayHarness() : engine(host)
{
    engine::resetEngineState();
    host.setEngine(&engine);
}

PlayHarness::~PlayHarness() = default;

bool PlayHarness::start(const AdventureFixture &fixture, const QString &path, QString *error)
{
    // Closed before writing because fixture.write() deletes and recreates the file.
    core::CloseDatabase();
    if (fixture.write(path, error).isEmpty())
        return false;
    return startFile(path, error);
}

bool PlayHarness::startFile(const QString &path, QString *error)
{
    core::CloseDatabase();
    engine.traceLog().setFolder(QFileInfo(path).absolutePath()); // the adventure's folder
    // The path and password must be in place before engine.start().
    core::databaseState().DatabasePath = path;
    core::databaseState().DatabasePassword = core::DerivedPassword(path);
    if (!engine.start()) {
        if (error)
            *error = u"The adventure could not be started"_s;
        return false;
    }
    host.runWaits();
    return true;
}

QString PlayHarness::type(const QString &line)
{
    // A line appears on the screen, but a single key press does not.
    if (engine.awaitedInput() != engine::InputKind::AnyKey)
        host.echo(line);
    engine.submitLine(line);
    host.runWaits();
    return host.take();
}

QString PlayHarness::play(const QStringList &lines)
{
    // Begins with text not yet fetched, such as the opening screen.
    QString transcript = host.take();
    for (const QString &line : lines) {
        transcript += u"> "_s;
        transcript += type(line);
    }
    return transcript;
}

} // namespace orvix::test
