#include "GameState.h"

#include "engine/EngineState.h"

namespace orvix::walkthrough {

GameState CurrentGameState()
{
    const engine::EngineState &s = engine::engineState();
    GameState out;
    out.objects.reserve(size_t(std::max(s.O, 0)));
    for (int o = 0; o < s.O; ++o)
        out.objects.push_back(s.object(o, engine::ObjLocation));
    // Slot 0 of the flags store is the live game.
    const size_t flags = std::min(size_t(std::max(s.F, 0)), s.intFlags.size());
    out.flags.assign(s.intFlags.begin(), s.intFlags.begin() + std::ptrdiff_t(flags));
    return out;
}

} // namespace orvix::walkthrough
