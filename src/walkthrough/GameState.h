#pragma once

#include <QList>

#include <cstddef>

namespace orvix::walkthrough {

// What a game holds after a turn that the turns after it play from, as one
// number: where each object is (carried and worn are places too), the
// values of `flags` (the player's location is flag 38) and the dice. Two
// games of the same objects hold the same when their numbers are equal.
std::size_t GameStateDigest(const QList<int> &flags);

} // namespace orvix::walkthrough
