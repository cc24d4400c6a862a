// A long walkthrough replayed as Tools > Walkthroughs replays it keeps its
// memory flat: its steps are read as they are played, and of its turns only
// what the window lists and what Accept writes is kept.

#include "TestSupport.h"
#include "support/TinyAdventures.h"

#include "core/Database.h"
#include "walkthrough/ExportPlay.h"
#include "walkthrough/Replay.h"
#include "walkthrough/WalkthroughSet.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <malloc.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::walkthrough;
using orvix::test::tempPath;

namespace {

// The bytes the heap holds in use now (the program's own, large blocks included).
qint64 HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

QString WriteTiny()
{
    orvix::test::AdventureFixture f = orvix::test::TinyOrvAdventure();
    f.setting(u"advname"_s, u"Tiny"_s);
    QString error;
    const QString path = f.write(tempPath(u"long/Tiny.tqx"_s), &error);
    EXPECT_FALSE(path.isEmpty()) << error.toStdString();
    orvix::core::CloseDatabase();
    return path;
}

// A walkthrough of 60,000 turns that plays as recorded, replayed by the set
// of the adventure's walkthroughs: while it plays the heap holds little more
// than its file, and once it has played nothing of its turns.
TEST(LongReplay, HoldsNeitherItsStepsNorItsTurns)
{
    const QString adventure = WriteTiny();
    QByteArray hand;
    for (int i = 0; i < 15000; ++i)
        hand += "N\nS\nLIGHT LAMP\nLOOK\n";
    const QString walk = orvix::test::writeFile(tempPath(u"long/Tiny - long.walk"_s), hand);
    QString error;
    ASSERT_TRUE(AcceptReplay(walk, ReplayFile(walk, adventure), &error)) << error.toStdString();
    QFile recorded(walk);
    const qint64 fileBytes = recorded.size();

    WalkthroughSet set(adventure);
    malloc_trim(0);
    const qint64 before = HeapInUse();
    qint64 most = before;
    ASSERT_TRUE(set.replayAllAt([&](const WalkthroughSet::Place &at) {
        if (at.turn % 1000 == 0)
            most = std::max(most, HeapInUse());
        return true;
    }));
    ASSERT_EQ(set.entries().size(), 1u);
    ASSERT_TRUE(set.entries()[0].outcome);
    EXPECT_EQ(set.entries()[0].outcome->summary(), u"plays as recorded"_s);
    // The file, and what a replay holds whatever its length (the engine, the
    // game's state, one step at a time).
    EXPECT_LT(most - before, fileBytes + 4 * 1024 * 1024) << "the file takes " << fileBytes;
    EXPECT_LT(HeapInUse() - before, 256 * 1024);
}

// An export's proof beside a walkthrough of 2,000,000 short commands written
// by hand, on a read-back that plays alike: the proof reads the steps one at
// a time and keeps nothing of a turn both games answer alike, so the heap
// holds little more than the file while it plays; Cancel stops it at the
// turn it is told.
TEST(LongReplay, AnExportsProofOfTwoMillionTurnsHoldsAboutItsFile)
{
    const QString adventure = WriteTiny();
    const QString readBack = tempPath(u"long/back/Tiny.tqx"_s);
    QDir().mkpath(tempPath(u"long/back"_s));
    ASSERT_TRUE(QFile::copy(adventure, readBack));
    constexpr int kTurns = 2000000;
    const QByteArray hand = QByteArray("N\nS\n").repeated(kTurns / 2);
    const QString walk = orvix::test::writeFile(tempPath(u"long/Tiny - long.walk"_s), hand);
    malloc_trim(0);
    const qint64 before = HeapInUse();
    // The file, and what a proof holds whatever the walkthrough's length;
    // a proof that holds more is stopped there.
    const qint64 most = hand.size() + 16 * 1024 * 1024;
    qint64 held = 0;
    long calls = 0;
    const ExportPlay played = JudgeWalkthroughsOnReadBack(adventure, readBack, {}, [&](int, int, double) {
        if (++calls % 4096 == 0)
            held = std::max(held, HeapInUse() - before);
        return held < most;
    });
    ASSERT_LT(held, most) << "the file takes " << hand.size();
    ASSERT_EQ(played.lines.size(), 2) << played.lines.join(u'\n').toStdString();
    EXPECT_EQ(played.lines.at(1), u"  long: answers on the read-back as on the adventure"_s);
    EXPECT_GE(calls, 2L * kTurns); // both games played every turn

    long told = 0;
    const ExportPlay cancelled =
        JudgeWalkthroughsOnReadBack(adventure, readBack, {}, [&](int, int, double) { return ++told < 100000; });
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(told, 100000);
}

} // namespace
