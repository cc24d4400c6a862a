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
    values.reserve(2 * (size_t(std::max(s.O, 0)) + size_t(flags.size())) + 1);
    for (int o = 0; o < s.O; ++o)
        values.push_back(s.object(o, engine::ObjLocation));
    // A flag the game does not have reads as a value no flag holds.
    for (const int f : flags)
        values.push_back(f >= 0 && f < s.F ? s.flag(f) : int16_t(-32768));
    // What waits for the next input beside them: a key or an answer a
    // table waits on (where, the games' tables being numbered otherwise,
    // is no part of it), and the rest of a line of several sentences.
    values.push_back(int16_t(s.intSkipToProcNum >= 0 ? 1 : 0));
    // The memory save RAMLOAD goes back to, as the game's own state is told:
    // two games that stand alike but saved otherwise part at the next RAMLOAD.
    for (std::size_t o = 0; o < s.intRamObjects.size(); ++o)
        values.push_back(s.intRamObjects[o]);
    for (const int f : flags)
        values.push_back(f >= 0 && std::size_t(f) < s.intRamFlags.size() ? s.intRamFlags[std::size_t(f)] : int16_t(-32768));
    std::size_t digest = qHashBits(values.data(), values.size() * sizeof(int16_t));
    digest = qHashMulti(digest, s.EngineInputLine.simplified());
    // The dice: the same start and the same draws give the same generator.
    if (const auto &dice = core::coreState().RandomGenerator)
        digest = qHashMulti(digest, qHashBits(&*dice, sizeof(*dice)));
    return digest;
}

namespace {

// Numbers packed by sevens of bits, the last of a number without its high
// bit, into room made beforehand: the end of what was written.
char *Put(char *out, uint64_t n)
{
    while (n >= 0x80) {
        *out++ = char(0x80 | (n & 0x7F));
        n >>= 7;
    }
    *out++ = char(n);
    return out;
}

void PutNumber64(QByteArray &out, uint64_t n)
{
    char room[10];
    out.append(room, Put(room, n) - room);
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

uint32_t TakeNumber(const QByteArray &in, qsizetype &at)
{
    return uint32_t(TakeNumber64(in, at));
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

enum EntryHolds : char { kWhole = 1, kTexts = 2, kDice = 4 };

void PutText(QByteArray &out, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    PutNumber64(out, uint64_t(utf8.size()));
    out.append(utf8);
}

QString TakeText(const QByteArray &in, qsizetype &at)
{
    const auto size = qsizetype(std::min<uint64_t>(TakeNumber64(in, at), uint64_t(in.size() - at)));
    const QString text = QString::fromUtf8(in.constData() + at, size);
    at += size;
    return text;
}

} // namespace

void PositionTrail::add(std::size_t step, engine::GamePosition p)
{
    const bool first = m_count == 0;
    const bool whole = first || p.numbers.size() != m_last.numbers.size() || p.texts.size() != m_last.texts.size();
    std::vector<int> texts;
    for (int i = 0; i < p.texts.size(); ++i)
        if (whole || p.texts.at(i) != m_last.texts.at(i))
            texts.push_back(i);
    const QByteArray dice = PackedDice(p.dice, m_last.dice, first);
    PutNumber64(m_bytes, step - (first ? 0 : m_lastStep));
    m_bytes.append(char((whole ? kWhole : 0) | (texts.empty() ? 0 : kTexts) | (dice.isEmpty() ? 0 : kDice)));
    // Written through a pointer into room made for the most the numbers can
    // take: a game's history slots move every turn, so most numbers change.
    const qsizetype was = m_bytes.size();
    m_bytes.resize(was + 10 + qsizetype(p.numbers.size()) * 15);
    char *out = m_bytes.data() + was;
    if (whole) {
        out = Put(out, p.numbers.size());
        for (const int32_t v : p.numbers)
            out = Put(out, Zigzag(v));
    } else {
        // Each change as the gap to it, one more (0 ends them), and its value.
        const int32_t *now = p.numbers.data(), *before = m_last.numbers.data();
        const std::size_t n = p.numbers.size();
        std::size_t last = 0;
        // A turn changes a few dozen of some thousands: whole blocks alike
        // are passed over at once.
        constexpr std::size_t kBlock = 32;
        for (std::size_t from = 0; from < n; from += kBlock) {
            const std::size_t to = std::min(n, from + kBlock);
            if (std::memcmp(now + from, before + from, (to - from) * sizeof(int32_t)) == 0)
                continue;
            for (std::size_t i = from; i < to; ++i)
                if (now[i] != before[i]) {
                    out = Put(out, i - last + 1);
                    out = Put(out, Zigzag(now[i]));
                    last = i + 1;
                }
        }
        out = Put(out, 0);
    }
    m_bytes.resize(out - m_bytes.constData());
    if (!texts.empty()) {
        PutNumber64(m_bytes, texts.size());
        for (const int i : texts) {
            PutNumber64(m_bytes, uint64_t(i));
            PutText(m_bytes, p.texts.at(i));
        }
    }
    if (!dice.isEmpty()) {
        PutNumber64(m_bytes, uint64_t(dice.size()));
        m_bytes.append(dice);
    }
    ++m_count;
    m_lastStep = step;
    m_last = std::move(p);
}

void PositionTrail::Reader::apply()
{
    const QByteArray &in = m_trail.m_bytes;
    const auto holds = in.at(m_at++);
    if (holds & kWhole) {
        m_current.numbers.assign(std::size_t(std::min<uint64_t>(TakeNumber64(in, m_at), uint64_t(in.size()))), 0);
        for (int32_t &v : m_current.numbers)
            v = Unzigzag(TakeNumber(in, m_at));
        m_current.texts.clear();
    } else {
        std::size_t i = 0;
        while (m_at < in.size()) {
            const uint64_t gap = TakeNumber64(in, m_at);
            if (gap == 0)
                break;
            i += std::size_t(gap - 1);
            const int32_t v = Unzigzag(TakeNumber(in, m_at));
            if (i < m_current.numbers.size())
                m_current.numbers[i] = v;
            ++i;
        }
    }
    if (holds & kTexts) {
        const uint64_t count = TakeNumber64(in, m_at);
        for (uint64_t c = 0; c < count && m_at < in.size(); ++c) {
            const auto i = qsizetype(TakeNumber64(in, m_at));
            QString text = TakeText(in, m_at);
            if (holds & kWhole)
                m_current.texts << std::move(text);
            else if (i < m_current.texts.size())
                m_current.texts[i] = std::move(text);
        }
    }
    if (holds & kDice) {
        const auto size = qsizetype(std::min<uint64_t>(TakeNumber64(in, m_at), uint64_t(in.size() - m_at)));
        const QByteArray dice = in.mid(m_at, size);
        m_at += size;
        qsizetype d = 1;
        switch (dice.front()) {
        case kNoDice:
            m_current.dice.reset();
            m_diceWords.clear();
            break;
        case kWholeDice:
            m_diceWords.assign(kDiceWords, 0);
            for (uint64_t &w : m_diceWords)
                w = TakeNumber64(dice, d);
            m_current.dice = DiceOf(m_diceWords);
            break;
        default:
            for (std::size_t i = 0; d < dice.size();) {
                i += std::size_t(TakeNumber64(dice, d));
                const uint64_t w = TakeNumber64(dice, d);
                if (i < m_diceWords.size())
                    m_diceWords[i] = w;
                ++i;
            }
            m_current.dice = DiceOf(m_diceWords);
            break;
        }
    }
}

const engine::GamePosition *PositionTrail::Reader::at(std::size_t step)
{
    const QByteArray &in = m_trail.m_bytes;
    while (m_at < in.size()) {
        // The entry's step, read ahead: a later step's entry waits.
        qsizetype head = m_at;
        const std::size_t entryStep = (m_any ? m_step : 0) + std::size_t(TakeNumber64(in, head));
        if (entryStep > step)
            return nullptr;
        m_at = head;
        m_step = entryStep;
        m_any = true;
        apply();
        if (entryStep == step)
            return &m_current;
    }
    return nullptr;
}

} // namespace orvix::walkthrough
