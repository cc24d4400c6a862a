// A long walkthrough replayed as Tools > Walkthroughs replays it keeps its
// memory flat: its steps are read as they are played, and of its turns only
// what the window lists and what Accept writes is kept.

#include "TestSupport.h"
#include "support/TinyAdventures.h"

#include "core/Database.h"
#include "walkthrough/Replay.h"
#include "walkthrough/WalkthroughSet.h"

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

} // namespace
