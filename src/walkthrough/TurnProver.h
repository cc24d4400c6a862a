#pragma once

// The proofs of the turns of one walkthrough (ReadBackVerdicts.h): the
// games with sets of causes applied are played once each, when a turn
// first needs them.

#include "ReadBackVerdicts.h"

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace orvix::walkthrough {

class TurnProver
{
public:
    // `lastTurn`: the last turn a proof may need; the games with causes
    // applied are played up to it.
    TurnProver(ReadBackProof &proof, const ReadBackProof::StepsPlayed &steps, const Judgement &judged,
               std::size_t lastTurn);

    Verdict prove(std::size_t turn);

private:
    using Set = std::vector<int>; // lines applied to the adventure, in report order
    using Sets = std::vector<Set>;
    using Side = ReadBackProof::Side;

    std::optional<Set> bestSingle(std::size_t turn);
    std::optional<Set> bestSet(std::size_t turn);
    Sets triedSets(const Set &all, const Set &touching, const Set &settings) const;
    std::optional<Set> smallestOf(Set set, std::size_t turn);
    Verdict explained(const Set &set, std::size_t turn);
    std::vector<int> neededOfConversion(const Set &set, std::size_t turn);
    std::vector<int> reasons(std::size_t turn, bool converted);
    std::pair<std::size_t, std::size_t> weight(const Set &set) const;
    bool allowed(const Set &set, std::size_t turn);
    bool gives(const Set &set, std::size_t turn);
    bool played(const Set &set, bool readBack) const;
    bool names(int c, std::size_t turn) const;
    bool touches(int c, bool readBack, std::size_t turn);
    // `set` as it is applied: beside the change of type, without the lines
    // of the conversion it applies itself; without it, without the lines
    // applied beside it alone. Sorted, each line once.
    Set canonical(Set set) const;
    bool converts(const Set &set) const;

    enum Answered : uint8_t { Played = 1, GivesReadBack = 2, AsPlain = 4 };
    uint8_t answer(const std::vector<int> &set, bool readBack, std::size_t turn);
    void answered(const Turn &turn, bool readBack, std::vector<uint8_t> &out) const;
    std::vector<uint8_t> play(const std::vector<int> &set, bool readBack);

    // The rows a change of type counts as, however few it names.
    static constexpr std::size_t kWholeGame = 1000000;
    // Lines that change a turn and settings are tried by twos up to this
    // many of them, by threes up to kTripledLines.
    static constexpr std::size_t kPairedLines = 12;
    static constexpr std::size_t kTripledLines = 6;

    ReadBackProof &m_proof;
    const std::vector<Cause> &m_causes;
    const ReadBackProof::StepsPlayed &m_steps;
    const Judgement &m_judged;
    const int m_lastTurn;
    // By cause: a line of the conversion the change of type applies itself.
    std::vector<bool> m_implied;
    std::map<std::pair<bool, std::vector<int>>, std::vector<uint8_t>> m_played;
    // The index of `turn` among the judgement's turns answered otherwise,
    // or kAlike: none is kept by turn, however long the walkthrough.
    std::size_t otherwiseAt(std::size_t turn) const;
    static constexpr std::size_t kAlike = ~std::size_t(0);
    int m_budget = 0;
};

} // namespace orvix::walkthrough
