#include "GameState.h"

#include "core/CoreState.h"
#include "engine/EngineState.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <type_traits>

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
    // What waits for the next input beside them: a key or an answer a
    // table waits on (where, the games' tables being numbered otherwise,
    // is no part of it), and the rest of a line of several sentences.
    values.push_back(int16_t(s.intSkipToProcNum >= 0 ? 1 : 0));
    std::size_t digest = qHashBits(values.data(), values.size() * sizeof(int16_t));
    digest = qHashMulti(digest, s.EngineInputLine.simplified());
    // The dice: the same start and the same draws give the same generator.
    if (const auto &dice = core::coreState().RandomGenerator)
        digest = qHashMulti(digest, qHashBits(&*dice, sizeof(*dice)));
    return digest;
}

namespace {

// Numbers packed by sevens of bits, the last of a number without its high bit.
void PutNumber(QByteArray &out, uint32_t n)
{
    while (n >= 0x80) {
        out.append(char(0x80 | (n & 0x7F)));
        n >>= 7;
    }
    out.append(char(n));
}

uint32_t TakeNumber(const QByteArray &in, qsizetype &at)
{
    uint32_t n = 0;
    for (int shift = 0; at < in.size() && shift < 35; shift += 7) {
        const auto byte = uint8_t(in.at(at++));
        n |= uint32_t(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            break;
    }
    return n;
}

// A value and back, small ones in one byte whatever their sign.
uint32_t Zigzag(int32_t v)
{
    return (uint32_t(v) << 1) ^ uint32_t(v >> 31);
}
int32_t Unzigzag(uint32_t n)
{
    return int32_t(n >> 1) ^ -int32_t(n & 1);
}

void PutNumber64(QByteArray &out, uint64_t n)
{
    while (n >= 0x80) {
        out.append(char(0x80 | (n & 0x7F)));
        n >>= 7;
    }
    out.append(char(n));
}

uint64_t TakeNumber64(const QByteArray &in, qsizetype &at)
{
    uint64_t n = 0;
    for (int shift = 0; at < in.size() && shift < 70; shift += 7) {
        const auto byte = uint8_t(in.at(at++));
        n |= uint64_t(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            break;
    }
    return n;
}

// The dice as words and back: the generator is a plain array of its state
// and its place in it, copied as its bytes.
static_assert(std::is_trivially_copyable_v<std::mt19937>);
constexpr std::size_t kDiceWords = (sizeof(std::mt19937) + sizeof(uint64_t) - 1) / sizeof(uint64_t);

std::vector<uint64_t> DiceWords(const std::mt19937 &dice)
{
    std::vector<uint64_t> words(kDiceWords, 0);
    std::memcpy(words.data(), &dice, sizeof(dice));
    return words;
}

std::mt19937 DiceOf(const std::vector<uint64_t> &words)
{
    std::mt19937 dice;
    if (words.size() == kDiceWords)
        std::memcpy(static_cast<void *>(&dice), words.data(), sizeof(dice));
    return dice;
}

enum DiceMark : char { kNoDice = 0, kWholeDice = 1, kChangedDice = 2 };

// `now` packed against `before`: empty when they are the same.
QByteArray PackedDice(const std::optional<std::mt19937> &now, const std::optional<std::mt19937> &before, bool first)
{
    QByteArray out;
    if (!first && now == before)
        return out;
    if (!now) {
        out.append(kNoDice);
        return out;
    }
    const std::vector<uint64_t> words = DiceWords(*now);
    if (first || !before) {
        out.append(kWholeDice);
        for (const uint64_t w : words)
            PutNumber64(out, w);
        return out;
    }
    out.append(kChangedDice);
    const std::vector<uint64_t> was = DiceWords(*before);
    std::size_t last = 0;
    for (std::size_t i = 0; i < words.size(); ++i)
        if (words[i] != was[i]) {
            PutNumber64(out, i - last);
            PutNumber64(out, words[i]);
            last = i + 1;
        }
    return out;
}

} // namespace

void PositionTrail::add(std::size_t step, const engine::GamePosition &p)
{
    Entry e;
    e.step = step;
    const bool first = m_entries.empty();
    e.whole = first || p.numbers.size() != m_last.numbers.size() || p.texts.size() != m_last.texts.size();
    if (e.whole) {
        PutNumber(e.numbers, uint32_t(p.numbers.size()));
        for (const int32_t v : p.numbers)
            PutNumber(e.numbers, Zigzag(v));
        for (int i = 0; i < p.texts.size(); ++i)
            e.texts.emplace_back(i, p.texts.at(i));
    } else {
        std::size_t last = 0;
        for (std::size_t i = 0; i < p.numbers.size(); ++i)
            if (p.numbers[i] != m_last.numbers[i]) {
                PutNumber(e.numbers, uint32_t(i - last));
                PutNumber(e.numbers, Zigzag(p.numbers[i]));
                last = i + 1;
            }
        for (int i = 0; i < p.texts.size(); ++i)
            if (p.texts.at(i) != m_last.texts.at(i))
                e.texts.emplace_back(i, p.texts.at(i));
    }
    e.numbers.squeeze();
    e.texts.shrink_to_fit();
    e.dice = PackedDice(p.dice, m_last.dice, first);
    e.dice.squeeze();
    m_entries.push_back(std::move(e));
    m_last = p;
}

std::size_t PositionTrail::bytes() const
{
    std::size_t n = m_entries.capacity() * sizeof(Entry);
    for (const Entry &e : m_entries)
        n += std::size_t(e.numbers.capacity()) + e.texts.capacity() * sizeof(e.texts.front())
             + std::size_t(e.dice.capacity());
    return n;
}

const engine::GamePosition *PositionTrail::Reader::at(std::size_t step)
{
    const std::vector<Entry> &entries = m_trail.m_entries;
    while (m_next < entries.size() && entries[m_next].step <= step) {
        const Entry &e = entries[m_next++];
        qsizetype at = 0;
        if (e.whole) {
            m_current.numbers.assign(TakeNumber(e.numbers, at), 0);
            for (int32_t &v : m_current.numbers)
                v = Unzigzag(TakeNumber(e.numbers, at));
            m_current.texts.clear();
            for (const auto &[i, text] : e.texts)
                m_current.texts << text;
        } else {
            for (std::size_t i = 0; at < e.numbers.size();) {
                i += TakeNumber(e.numbers, at);
                const int32_t v = Unzigzag(TakeNumber(e.numbers, at));
                if (i < m_current.numbers.size())
                    m_current.numbers[i] = v;
                ++i;
            }
            for (const auto &[i, text] : e.texts)
                if (i < m_current.texts.size())
                    m_current.texts[i] = text;
        }
        if (!e.dice.isEmpty()) {
            qsizetype d = 1;
            switch (e.dice.front()) {
            case kNoDice:
                m_current.dice.reset();
                m_diceWords.clear();
                break;
            case kWholeDice:
                m_diceWords.assign(kDiceWords, 0);
                for (uint64_t &w : m_diceWords)
                    w = TakeNumber64(e.dice, d);
                m_current.dice = DiceOf(m_diceWords);
                break;
            default:
                for (std::size_t i = 0; d < e.dice.size();) {
                    i += std::size_t(TakeNumber64(e.dice, d));
                    const uint64_t w = TakeNumber64(e.dice, d);
                    if (i < m_diceWords.size())
                        m_diceWords[i] = w;
                    ++i;
                }
                m_current.dice = DiceOf(m_diceWords);
                break;
            }
        }
        if (e.step == step)
            return &m_current;
    }
    return nullptr;
}

} // namespace orvix::walkthrough
