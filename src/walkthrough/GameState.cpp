#include "GameState.h"

#include "core/CoreState.h"
#include "engine/EngineState.h"

#include <QHash>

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

} // namespace orvix::walkthrough
