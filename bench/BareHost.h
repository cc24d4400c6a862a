// The engine's host that keeps nothing: the floor of the benchmarks that play
// a walkthrough's lines bare through the engine.
#pragma once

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

} // namespace bench
