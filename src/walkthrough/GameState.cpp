#include "GameState.h"

#include "core/CoreState.h"
#include "engine/EngineState.h"

#include <QHash>

#include <algorithm>

#include <vector>

namespace orvix::walkthrough {

std::size_t GameStateDigest(const QList<int> &flags)
{
    const engine::EngineState &s = engine::engineState();
    std::vector<int16_t> values;
    values.reserve(size_t(std::max(s.O, 0)) + size_t(flags.size()) + 1);
    for (int o = 0; o < s.O; ++o)
        values.push_back(s.object(o, engine::ObjLocation));
    // A flag the game does not have reads as a value no flag holds.
    for (const int f : flags)
        values.push_back(f >= 0 && f < s.F ? s.flag(f) : int16_t(-32768));
    std::size_t digest = qHashBits(values.data(), values.size() * sizeof(int16_t));
    // The dice: the same start and the same draws give the same generator.
    if (const auto &dice = core::coreState().RandomGenerator)
        digest = qHashMulti(digest, qHashBits(&*dice, sizeof(*dice)));
    return digest;
}

GamePosition TakeGamePosition()
{
    const engine::EngineState &s = engine::engineState();
    GamePosition out;
    out.flags = s.intFlags;
    for (int slot = 0; slot < engine::HistorySlots; ++slot) {
        for (int o = 0; o < s.O; ++o)
            out.objects.push_back(s.object(o, engine::ObjLocation, slot));
        for (int loc = 0; loc < s.locationRows(); ++loc)
            out.visited.push_back(s.exitItem(loc, 0, slot));
    }
    out.dice = core::coreState().RandomGenerator;
    return out;
}

bool PutGamePosition(const GamePosition &position)
{
    engine::EngineState &s = engine::engineState();
    const auto slots = std::size_t(engine::HistorySlots);
    if (position.flags.size() != s.intFlags.size() || position.objects.size() != slots * std::size_t(std::max(s.O, 0))
        || position.visited.size() != slots * std::size_t(std::max(s.locationRows(), 0)))
        return false;
    // Only what differs is set: a game that stands where the position says
    // (most turns) keeps what it has worked out of its objects.
    std::size_t o = 0, v = 0;
    for (int slot = 0; slot < engine::HistorySlots; ++slot) {
        for (int n = 0; n < s.O; ++n, ++o)
            if (s.object(n, engine::ObjLocation, slot) != position.objects[o])
                s.setObject(n, engine::ObjLocation, position.objects[o], slot);
        for (int loc = 0; loc < s.locationRows(); ++loc, ++v)
            if (s.exitItem(loc, 0, slot) != position.visited[v])
                s.setExitItem(loc, 0, position.visited[v], slot);
    }
    s.intFlags = position.flags;
    core::coreState().RandomGenerator = position.dice;
    return true;
}

} // namespace orvix::walkthrough
