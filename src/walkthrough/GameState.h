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
// dice, and the same of the memory save RAMLOAD goes back to. Two games of
// the same objects hold the same when their numbers are equal.
std::size_t GameStateDigest(const QList<int> &flags);

// The positions of one game before some of its steps (engine::GamePosition),
// kept as what changed from the one before: a long walkthrough's positions
// take little more than what its turns change.
class PositionTrail
{
public:
    // The position before step `step` (an index of the walkthrough's
    // steps), after every step added before.
    void add(std::size_t step, engine::GamePosition position);
    bool isEmpty() const { return m_count == 0; }
    std::size_t size() const { return m_count; }
    // The bytes the kept changes take.
    std::size_t bytes() const { return std::size_t(m_bytes.capacity()); }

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
        // Puts the entry at m_at into m_current.
        void apply();

        const PositionTrail &m_trail;
        qsizetype m_at = 0;       // where the next entry starts in the trail's bytes
        std::size_t m_step = 0;   // the step of the last entry read
        bool m_any = false;       // an entry has been read
        engine::GamePosition m_current;
        std::vector<uint64_t> m_diceWords; // the dice of m_current as words
    };

private:
    // The entries one after another, packed: the gap from the step before,
    // what the entry holds (every number or the changed ones, changed texts,
    // changed dice), then each of those. One run of bytes: a position a turn
    // takes what it changes, with no allocation of its own.
    QByteArray m_bytes;
    std::size_t m_count = 0;
    std::size_t m_lastStep = 0;
    engine::GamePosition m_last; // the last added: the next is kept against it
};

} // namespace orvix::walkthrough
