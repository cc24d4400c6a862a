#pragma once

#include <QStringList>

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace orvix::engine {

// Where a game stands between two inputs, whole: everything the engine
// carries from one input to the next, as SAVE and RAMSAVE keep a game and
// more. The flags of every history slot and the word texts beside them,
// every attribute of every object in every slot, the locations visited,
// the memory save, the rest of a line of several sentences, the answer
// being typed, the point a table waiting for a key or an answer resumes at
// and its calls, what the parser keeps for AGAIN, the time-out, the dice.
//
// The engine alone lays it out (Engine::position, Engine::putPosition), so
// that no caller leaves a part of it out: `numbers` and `texts` are its
// layout, the same length for every position of one adventure, which lets
// a caller keep a run of positions as what changes from one to the next.
struct GamePosition
{
    std::vector<int32_t> numbers;
    QStringList texts;
    std::optional<std::mt19937> dice;

    bool isEmpty() const { return numbers.empty(); }
    bool operator==(const GamePosition &) const = default;
};

// The flags of slot 0 of `position` (none when it is empty): the flag
// numbers index it.
std::vector<int32_t> PositionFlags(const GamePosition &position);
// Sets flag `f` of slot 0 of `position`; false when it has no such flag.
bool SetPositionFlag(GamePosition &position, int f, int value);

} // namespace orvix::engine
