#include "TestSupport.h"
#include "support/TinyAdventures.h"

#include "core/Connection.h"
#include "core/Database.h"
#include "map/MapLayout.h"
#include "map/WalkOverlay.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::map;
using orvix::test::tempPath;

namespace {

// The tiny Orv game: a hall (0), the garden north of it (1), the cellar (2)
// a GOTO at the hall leads to, and the attic (3) XYZZY leads to from anywhere;
// with an exit from the garden to a location 99 there is not.
QString WriteTiny()
{
    orvix::test::AdventureFixture f = orvix::test::TinyOrvAdventure();
    f.setting(u"advname"_s, u"Tiny"_s);
    f.locations[1].exits = u"3 0 6 99"_s;
    QString error;
    const QString path = f.write(tempPath(u"Tiny.tqx"_s), &error);
    EXPECT_FALSE(path.isEmpty()) << error.toStdString();
    orvix::core::CloseDatabase();
    return path;
}

MapSource Read(const QString &path)
{
    orvix::core::Connection db;
    EXPECT_EQ(db.open(path, orvix::core::DerivedPassword(path)), orvix::core::Connection::OpenStatus::Ok);
    return ReadMapSource(db);
}

} // namespace

TEST(MapSource, ReadsLocationsExitsAndGotosAsThePlayFollowsThem)
{
    const MapSource s = Read(WriteTiny());
    ASSERT_EQ(s.locations.size(), 4u);
    EXPECT_EQ(s.start, 0);
    EXPECT_EQ(s.locations[0].title, u"The hall."_s);
    ASSERT_EQ(s.locations[1].exits.size(), 2u);
    EXPECT_EQ(s.locations[1].exits[0].word, South);
    EXPECT_EQ(s.locations[1].exits[0].label, u"SOUTH"_s); // spelled as the vocabulary does
    EXPECT_EQ(s.locations[1].exits[1].target, 99);
    // "AT 0 SET 0 GOTO 2 DESC", "AT 2 CLEAR 0 GOTO 0 DESC", "MES 3 NEWLINE GOTO 3 DESC".
    ASSERT_EQ(s.gotos.size(), 3u);
    int anywhere = 0;
    for (const MapGoto &g : s.gotos) {
        if (!g.at) {
            ++anywhere;
            EXPECT_EQ(g.target, 3);
        } else {
            EXPECT_EQ(g.target, *g.at == 0 ? 2 : 0);
        }
    }
    EXPECT_EQ(anywhere, 1);
    const MapLayout map = LayOutMap(s);
    EXPECT_EQ(map.broken, 1);
    EXPECT_EQ(map.unreachable, 0);
}

TEST(MapSource, WalkthroughNumbersRoomsInOrderAndListsWhatItNeverUses)
{
    const QString adventure = WriteTiny();
    // East to the cellar by the GOTO, back west, north to the garden.
    const QString walk = orvix::test::writeFile(tempPath(u"Tiny - round.walk"_s), "E\nW\nN\n");
    const WalkOverlay overlay = PlayWalkOnMap(walk, adventure);
    ASSERT_TRUE(overlay.error.isEmpty()) << overlay.error.toStdString();
    EXPECT_EQ(overlay.walk, u"round"_s);
    EXPECT_EQ(overlay.visits, (std::vector<int>{0, 2, 1}));
    const MapSource s = Read(adventure);
    MapLayout map = LayOutMap(s);
    ApplyOverlay(map, overlay);
    EXPECT_EQ(map.box(0)->visit, 1);
    EXPECT_EQ(map.box(2)->visit, 2);
    EXPECT_EQ(map.box(1)->visit, 3);
    EXPECT_EQ(map.box(3)->visit, 0);
    const QStringList unused = UnusedLines(map, s, overlay);
    EXPECT_EQ(unused.filter(u"location 3 ("_s).size(), 1) << unused.join(u'\n').toStdString();
    EXPECT_TRUE(unused.filter(u"location 3 ("_s).value(0).endsWith(u" is never visited"_s));
    // The garden's exit south back to the hall was never taken.
    EXPECT_TRUE(unused.contains(u"location 1: SOUTH to 0 is never taken"_s)) << unused.join(u'\n').toStdString();
    EXPECT_FALSE(unused.contains(u"location 0: NORTH to 1 is never taken"_s));
    // The line hall-garden was taken one way; the GOTO to the attic never.
    for (const MapLine &l : map.lines) {
        if (l.kind == LineKind::Goto && l.to == 3) {
            EXPECT_TRUE(l.unused);
        }
    }
}
