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

} // namespace orvix::engine
