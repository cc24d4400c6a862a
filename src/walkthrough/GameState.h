#pragma once

#include "engine/GamePosition.h"

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace orvix::walkthrough {

// What a game holds after a turn that the turns after it play from, as one
// number: where each object is (carried and worn are places too), the
// values of `flags` (the player's location is flag 38), whether a key or an
// answer is waited for, the rest of a line of several sentences, and the
// dice. Two games of the same objects hold the same when their numbers are
// equal.
std::size_t GameStateDigest(const QList<int> &flags);

// The positions of one game before some of its steps (engine::GamePosition),
// kept as what changed from the one before: a long walkthrough's positions
// take little more than what its turns change.
class PositionTrail
{
public:
    // The position before step `step` (an index of the walkthrough's
    // steps), after every step added before.
    void add(std::size_t step, const engine::GamePosition &position);
    bool isEmpty() const { return m_entries.empty(); }
    std::size_t size() const { return m_entries.size(); }
    // The bytes the kept changes take.
    std::size_t bytes() const;

    // The positions read in the order of their steps.
    class Reader
    {
    public:
        explicit Reader(const PositionTrail &trail) : m_trail(trail) {}
        // The position before `step` when the trail holds one, else null;
        // steps are asked for in increasing order. The position is the
        // reader's own: it lasts until the next call or the reader's end.
        const engine::GamePosition *at(std::size_t step);

    private:
        const PositionTrail &m_trail;
        std::size_t m_next = 0;
        engine::GamePosition m_current;
        std::vector<uint64_t> m_diceWords; // the dice of m_current as words
    };

private:
    struct Entry
    {
        std::size_t step = 0;
        bool whole = false;  // `numbers` holds every number, else the changed ones
        QByteArray numbers;  // packed: the gap to each changed number and its value
        std::vector<std::pair<int, QString>> texts; // the texts that changed
        // The dice, packed as the numbers are: empty when unchanged, else a
        // mark (none, whole, changed words) and the words. Most turns only
        // move the generator's place, not its 5,000 bytes.
        QByteArray dice;
    };
    std::vector<Entry> m_entries;
    engine::GamePosition m_last; // the last added: the next is kept against it
};

} // namespace orvix::walkthrough
