// A run of positions kept as what changes from one to the next reads back
// whole, the dice included, and a long run takes little memory.

#include "walkthrough/GameState.h"

#include <gtest/gtest.h>

#include <QString>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

// Position `t` of a long game, made from the one before: a flag or two
// moves each turn, the dice are drawn a few times a turn (past the point
// the generator makes its next table), and now and then a text changes or
// the dice are gone and back.
void NextTurn(engine::GamePosition &p, int t)
{
    if (t == 0) {
        p.numbers.assign(300, 0);
        p.texts = QStringList{u"LAMP"_s, u""_s};
        p.dice = std::mt19937(1234);
    }
    p.numbers[std::size_t(t % 300)] = t;
    p.numbers[299] = -t;
    if (t % 97 == 0)
        p.texts[1] = u"word "_s + QString::number(t);
    if (t == 50)
        p.dice.reset();
    else if (t == 51)
        p.dice = std::mt19937(99);
    else if (p.dice)
        p.dice->discard(std::size_t(t % 5));
}

std::vector<engine::GamePosition> Turns(int count)
{
    std::vector<engine::GamePosition> out;
    engine::GamePosition p;
    for (int t = 0; t < count; ++t) {
        NextTurn(p, t);
        out.push_back(p);
    }
    return out;
}

} // namespace

TEST(PositionTrail, ReadsBackEveryPositionKeptWithItsDice)
{
    const std::vector<engine::GamePosition> turns = Turns(3000);
    walkthrough::PositionTrail trail;
    // Every third step kept, as a proof keeps those before the turns that differ.
    for (std::size_t i = 0; i < turns.size(); i += 3)
        trail.add(i, turns[i]);
    walkthrough::PositionTrail::Reader reader(trail);
    for (std::size_t i = 0; i < turns.size(); ++i) {
        const engine::GamePosition *at = reader.at(i);
        if (i % 3 != 0) {
            EXPECT_EQ(at, nullptr) << i;
            continue;
        }
        ASSERT_NE(at, nullptr) << i;
        ASSERT_EQ(*at, turns[i]) << "step " << i;
    }
    // The dice read back draw as the ones kept would.
    walkthrough::PositionTrail::Reader again(trail);
    const engine::GamePosition *last = again.at(2997);
    ASSERT_TRUE(last && last->dice && turns[2997].dice);
    std::mt19937 read = *last->dice, kept = *turns[2997].dice;
    for (int d = 0; d < 1000; ++d)
        ASSERT_EQ(read(), kept());
}

TEST(PositionTrail, ALongRunTakesWhatItsTurnsChangeNotAWholeGeneratorEach)
{
    walkthrough::PositionTrail trail;
    engine::GamePosition p;
    for (int t = 0; t < 20000; ++t) {
        NextTurn(p, t);
        trail.add(std::size_t(t), p);
    }
    // A generator is 5,000 bytes: kept whole each turn the run would take
    // 100 MB. Its changes, a new table every few hundred turns, take far less.
    EXPECT_LT(trail.bytes(), std::size_t(8 * 1024 * 1024)) << trail.bytes();
}
