#pragma once

#include "Engine.h"

namespace orvix::engine {

// The state of one run of ExecuteProcess, its own for every nested run.
struct Engine::Run
{
    int proc = 0;
    int entry = 0;
    int position = 0;
    int p1 = 0; // the parameters of the condact being run
    int p2 = 0;
    bool lastResult = false; // the last condition's answer; false when the run starts
    bool done = false;       // the done signal: ends the entry and the run
};

// One walk of ExecuteProcess over a table: where it stands, and what it read
// of the sentence and the table since the last entry that ran.
struct Engine::TableWalk
{
    Run run;
    int last = 0;     // the table's last entry
    int startX = 0;   // the entry the walk started at
    int startPos = 4; // where the next fitting entry starts its condacts
    int e = 0;        // the entry being walked
    int code = 0;     // the condact that may wait an entry stopped at, and its parameter count
    int count = 0;
    bool reread = true;
    bool everyEntry = false;
    int sentenceVerb = 0;
    int sentenceNoun = 0;
    const ProcessTable *table = nullptr;
    const int16_t *store = nullptr;
};

// A wait on the host's timer: the chain of calls suspends and the host's
// waitFinished() continues it.
struct Engine::WaitAwaiter
{
    Engine &engine;
    int milliseconds;

    bool await_ready() const noexcept { return milliseconds <= 0; }
    void await_suspend(std::coroutine_handle<> h)
    {
        engine.m_waiting = h;
        engine.m_host.beginWait(milliseconds);
    }
    void await_resume() const noexcept {}
};

} // namespace orvix::engine
