#pragma once

#include <QList>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace orvix::walkthrough {

// What a game holds after a turn that the turns after it play from, as one
// number: where each object is (carried and worn are places too), the
// values of `flags` (the player's location is flag 38) and the dice. Two
// games of the same objects hold the same when their numbers are equal.
std::size_t GameStateDigest(const QList<int> &flags);

// Where the game being played stands between turns, whole: every flag,
// where every object is and the locations visited, in each history slot,
// and the dice.
struct GamePosition
{
    std::vector<int16_t> flags, objects, visited;
    std::optional<std::mt19937> dice;
};
GamePosition TakeGamePosition();
// Puts `position` into the game being played; false, and nothing changed,
// when that game holds other numbers of flags, objects or locations.
bool PutGamePosition(const GamePosition &position);

} // namespace orvix::walkthrough
