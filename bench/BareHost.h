// The engine's host that keeps nothing: the floor of the benchmarks that play
// a walkthrough's lines bare through the engine.
#pragma once

#include "core/Database.h"
#include "core/CoreState.h"
#include "engine/Engine.h"

namespace bench {

class BareHost final : public orvix::engine::EngineHost
{
public:
    orvix::engine::Engine *engine = nullptr;
    bool pending = false;
    long pieces = 0;
    void printPiece(const QString &, bool) override { ++pieces; }
    void newLine() override {}
    void clearScreen() override {}
    void beginWait(int) override { pending = true; }
    void startTimeoutTimer(int) override {}
    void stopTimeoutTimer() override {}
    // Ends each wait at once, as no one is there to see it.
    void runWaits()
    {
        while (pending && engine) {
            pending = false;
            engine->waitFinished();
        }
    }
};

// A game played bare: `game` started from `randomStart` on a host that
// keeps nothing; each line typed is played to its end.
class BarePlay
{
public:
    BarePlay(const QString &game, quint32 randomStart) : m_engine(m_host)
    {
        m_host.engine = &m_engine;
        orvix::core::databaseState().DatabasePath = game;
        orvix::core::databaseState().DatabasePassword = orvix::core::DerivedPassword(game);
        orvix::core::setRandomStart(randomStart);
        m_engine.start();
        m_host.runWaits();
    }
    ~BarePlay() { m_engine.abort(); }
    void type(const QString &line)
    {
        m_engine.submitLine(line);
        m_host.runWaits();
    }

private:
    BareHost m_host;
    orvix::engine::Engine m_engine;
};

} // namespace bench
