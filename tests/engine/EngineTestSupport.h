#pragma once

#include "support/AdventureFixture.h"
#include "support/RecordingHost.h"

#include "engine/Engine.h"
#include "engine/EngineState.h"

#include "core/Database.h"

#include "TestDatabase.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

// Texts show as text in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace orvix::test {

// A test that plays a fixture adventure in the recording host.
class GameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine::resetEngineState();
        host.setEngine(&engine);
        engine.traceLog().setFolder(tempDir()); // trace files stay out of the source tree
    }

    // Writes the fixture and loads it (the data only, no first turn).
    bool load(const AdventureFixture &fixture)
    {
        if (!writeFixture(fixture))
            return false;
        const bool loaded = engine.loadOnly();
        host.take(); // the cleared screen
        return loaded;
    }

    bool writeFixture(const AdventureFixture &fixture)
    {
        QString error;
        const QString path = fixture.write(tempPath(QStringLiteral("adventure.tqx")), &error);
        EXPECT_FALSE(path.isEmpty()) << error.toStdString();
        if (path.isEmpty())
            return false;
        core::CloseDatabase();
        UseDatabase(path);
        return true;
    }

    // Runs a process table as a turn would (the waits ended at once).
    void run(int proc, int startX = -1, int startY = -1)
    {
        engine.launch(engine.ExecuteProcess(proc, startX, startY));
        host.runWaits();
    }

    engine::EngineState &s() { return engine::engineState(); }
    int flag(int f) { return s().flag(f); }
    void setFlag(int f, int v) { s().setFlag(f, v); }

    RecordingHost host;
    engine::Engine engine{host};
};

} // namespace orvix::test
