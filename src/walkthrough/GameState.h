#pragma once

#include <cstdint>
#include <vector>

namespace orvix::walkthrough {

// What a game holds after a turn that the turns after it play from: where
// each object is (carried and worn are places too) and every flag, the
// player's location among them.
struct GameState
{
    std::vector<int16_t> objects; // each object's place
    std::vector<int16_t> flags;
};

// The live game of the engine's state.
GameState CurrentGameState();

} // namespace orvix::walkthrough
