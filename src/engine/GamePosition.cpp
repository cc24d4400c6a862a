// The position of a game between two inputs, taken and put whole.

#include "Engine.h"

#include "core/CoreState.h"

#include <algorithm>

namespace orvix::engine {

namespace {

// The layout's first numbers: what tells a position of one adventure from
// one of another, then the flags of slot 0 onwards.
enum Header { Layout, Flags, Objects, Locations, RamFlags, RamObjects, RamVisited, HeaderSize };
// Stands first in every position, and putPosition refuses any other value. When numbers change
// order or meaning but the length stays the same, only a new value here keeps an older position
// from being read into the wrong fields.
constexpr int32_t kLayout = 1;

// Appends or takes the numbers of one store in turn.
struct Numbers
{
    std::vector<int32_t> &out;
    template <typename T> void add(const std::vector<T> &store)
    {
        // The old end is kept as an index because resize may move the storage, which would leave
        // an iterator dangling.
        const std::size_t at = out.size();
        out.resize(at + store.size());
        std::copy(store.begin(), store.end(), out.begin() + std::ptrdiff_t(at));
    }
    void add(int32_t value) { out.push_back(value); }
};

// Reads the numbers back in the order Numbers appended them, starting past the header, which
// putPosition checks by itself. Nothing here tests for the end of `in`, so the length must be
// checked before the first take.
struct Taken
{
    const std::vector<int32_t> &in;
    std::size_t at = HeaderSize;
    template <typename T> void take(std::vector<T> &store)
    {
        // The store's present size decides how many numbers are taken, so it must already have the
        // size it had when the position was taken.
        std::transform(in.begin() + std::ptrdiff_t(at), in.begin() + std::ptrdiff_t(at + store.size()), store.begin(),
                       [](int32_t v) { return T(v); });
        at += store.size();
    }
    int32_t next() { return in[at++]; }
};

// The numbers a position holds in all, by its header.
std::size_t SizeOf(const std::vector<int32_t> &header)
{
    // A negative count would turn into a huge size_t, so it counts as 0.
    const auto n = [&header](Header h) { return std::size_t(std::max(header[h], 0)); };
    // Must match what position() appends, or putPosition refuses every position. The extra one
    // beside HistorySlots is for intAutoFlags, 20 is the count of single values listed in
    // position(), and each call level holds 3 numbers. With 10 flags and the other counts 0, the
    // size is 7 + 10 * (HistorySlots + 1) + 20 + CallStackLevels * 3.
    return HeaderSize + n(Flags) * (HistorySlots + 1) + n(Objects) * HistorySlots * ObjectAttributes
           + n(Locations) * HistorySlots + n(RamFlags) + n(RamObjects) + n(RamVisited) + 20
           + std::size_t(CallStackLevels) * 3;
}

} // namespace

GamePosition Engine::position() const
{
    GamePosition p;
    // Room for the whole layout at once: a replay takes a position a turn.
    p.numbers.reserve(SizeOf({kLayout, m_s.F, m_s.O, m_s.locationRows(), int32_t(m_s.intRamFlags.size()),
                              int32_t(m_s.intRamObjects.size()), int32_t(m_s.intRamVisited.size())}));
    Numbers n{p.numbers};
    n.add(kLayout);
    n.add(m_s.F);
    n.add(m_s.O);
    n.add(m_s.locationRows());
    n.add(int32_t(m_s.intRamFlags.size()));
    n.add(int32_t(m_s.intRamObjects.size()));
    n.add(int32_t(m_s.intRamVisited.size()));
    // The flags first, so that PositionFlags finds slot 0's at the start.
    n.add(m_s.intFlags);
    n.add(m_s.intAutoFlags);
    n.add(m_s.intObjects);
    n.add(m_s.intExits);
    n.add(m_s.intRamFlags);
    n.add(m_s.intRamObjects);
    n.add(m_s.intRamVisited);
    const SentenceParser::Carried words = m_parser.carried();
    // putPosition takes these back one by one in this same order. A value added here needs its
    // next() there and one more in SizeOf's 20.
    for (const int32_t v : {m_s.intSkipToProcNum, m_s.intEntryNo, m_s.intCANo, m_s.intSavedParentProcNum,
                            m_s.intParentProcNum, m_s.intCurProcNum, int32_t(m_s.intCallDepth),
                            int32_t(m_s.blnInputAwaited), int32_t(m_s.blnRestart), int32_t(m_s.blnStopDoAll),
                            int32_t(m_s.blnParseResult), m_s.lngSaveTurn, int32_t(m_s.TimeOutEnabled),
                            int32_t(m_s.TimeOutInterval), int32_t(m_lastLocation), int32_t(m_answerAwaited),
                            int32_t(m_gameOver), int32_t(words.cleared), int32_t(words.verb), int32_t(words.adverb)})
        n.add(v);
    for (const auto &level : m_s.intCallStack)
        for (const int16_t v : level)
            n.add(v);
    for (const QString &t : m_s.strWordTexts)
        p.texts << t;
    // These three follow the word texts, so putPosition finds them at WordFlagTexts, + 1 and + 2.
    p.texts << m_s.EngineInputLine << m_s.strAnswer << m_s.strShownPicture;
    p.dice = core::coreState().RandomGenerator;
    return p;
}

// Every check comes before the first write, so a false return leaves the game as it was. An empty
// position is refused by its length, before its layout number is looked at.
bool Engine::putPosition(const GamePosition &p)
{
    if (busy() || p.numbers.size() < HeaderSize || p.numbers[Layout] != kLayout)
        return false;
    const std::vector<int32_t> header(p.numbers.begin(), p.numbers.begin() + HeaderSize);
    if (header[Flags] != m_s.F || header[Objects] != m_s.O || header[Locations] != m_s.locationRows()
        || header[RamFlags] != int32_t(m_s.intRamFlags.size()) || header[RamObjects] != int32_t(m_s.intRamObjects.size())
        || header[RamVisited] != int32_t(m_s.intRamVisited.size()) || p.numbers.size() != SizeOf(header)
        || p.texts.size() != WordFlagTexts + 3)
        return false;
    Taken t{p.numbers};
    t.take(m_s.intFlags);
    t.take(m_s.intAutoFlags);
    // The objects only where they differ: a game that stands where the
    // position says (most turns) keeps what it worked out of them.
    const auto objects = p.numbers.begin() + std::ptrdiff_t(t.at);
    // Comparing without an end for the position's side is fine here, since the whole length was
    // checked above.
    if (!std::equal(m_s.intObjects.begin(), m_s.intObjects.end(), objects)) {
        t.take(m_s.intObjects);
        m_s.objectsReplaced();
    } else {
        // The cursor must still pass the objects, or the exits would be read from the objects'
        // numbers.
        t.at += m_s.intObjects.size();
    }
    t.take(m_s.intExits);
    t.take(m_s.intRamFlags);
    t.take(m_s.intRamObjects);
    t.take(m_s.intRamVisited);
    m_s.intSkipToProcNum = t.next();
    m_s.intEntryNo = t.next();
    m_s.intCANo = t.next();
    m_s.intSavedParentProcNum = t.next();
    m_s.intParentProcNum = t.next();
    m_s.intCurProcNum = t.next();
    // Held between -1 and the last level, so a depth equal to CallStackLevels comes back as
    // CallStackLevels - 1.
    m_s.intCallDepth = std::clamp(t.next(), -1, CallStackLevels - 1);
    m_s.blnInputAwaited = t.next() != 0;
    m_s.blnRestart = t.next() != 0;
    m_s.blnStopDoAll = t.next() != 0;
    m_s.blnParseResult = t.next() != 0;
    m_s.lngSaveTurn = t.next();
    m_s.TimeOutEnabled = t.next() != 0;
    m_s.TimeOutInterval = t.next();
    m_lastLocation = t.next();
    m_answerAwaited = t.next() != 0;
    m_gameOver = t.next() != 0;
    SentenceParser::Carried words;
    words.cleared = t.next() != 0;
    words.verb = t.next();
    words.adverb = t.next();
    m_parser.putCarried(words);
    for (auto &level : m_s.intCallStack)
        for (int16_t &v : level)
            v = int16_t(t.next());
    for (int i = 0; i < WordFlagTexts; ++i)
        m_s.strWordTexts[std::size_t(i)] = p.texts.at(i);
    m_s.EngineInputLine = p.texts.at(WordFlagTexts);
    m_s.strAnswer = p.texts.at(WordFlagTexts + 1);
    m_s.strShownPicture = p.texts.at(WordFlagTexts + 2);
    // The generator lives in the core state, not in m_s. With its whole state put back, the draws
    // that follow repeat those that followed when the position was taken.
    core::coreState().RandomGenerator = p.dice;
    return true;
}

std::vector<int32_t> PositionFlags(const GamePosition &p)
{
    if (p.numbers.size() < HeaderSize)
        return {};
    // The count comes from the position itself, so it is checked against the numbers really there
    // before the range is copied.
    const auto flags = std::size_t(std::max(p.numbers[Flags], 0));
    if (p.numbers.size() < HeaderSize + flags)
        return {};
    return {p.numbers.begin() + HeaderSize, p.numbers.begin() + std::ptrdiff_t(HeaderSize + flags)};
}

// Changes the position only; a running game sees the value once putPosition takes it. Flag 3, for
// example, is number 7 + 3 = 10.
bool SetPositionFlag(GamePosition &p, int f, int value)
{
    if (p.numbers.size() < HeaderSize || f < 0 || f >= p.numbers[Flags]
        || p.numbers.size() <= HeaderSize + std::size_t(f))
        return false;
    p.numbers[HeaderSize + std::size_t(f)] = value;
    return true;
}

} // namespace orvix::engine
