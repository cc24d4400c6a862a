#include "map/MapLayout.h"

#include <QHash>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::map;

namespace {

// A source from "number: WORD target, WORD target" lines; a word's number
// is the starting vocabularies' (NORTH 2 ... DOWN 11, IN 12).
MapSource SourceOf(std::initializer_list<const char *> lines)
{
    static const QHash<QString, int> kWords = {
        {u"NORTH"_s, North}, {u"SOUTH"_s, South}, {u"EAST"_s, East},  {u"WEST"_s, West},
        {u"NE"_s, NorthEast}, {u"NW"_s, NorthWest}, {u"SE"_s, SouthEast}, {u"SW"_s, SouthWest},
        {u"UP"_s, Up},        {u"DOWN"_s, Down},    {u"IN"_s, 12}};
    MapSource s;
    for (const char *line : lines) {
        const QString text = QString::fromUtf8(line);
        MapLocation l;
        l.number = text.section(u':', 0, 0).toInt();
        l.title = u"Room "_s + QString::number(l.number);
        for (const QString &exit : text.section(u':', 1).split(u',', Qt::SkipEmptyParts)) {
            const QStringList parts = exit.split(u' ', Qt::SkipEmptyParts);
            l.exits.push_back({kWords.value(parts[0]), parts[0], parts[1].toInt()});
        }
        s.locations.push_back(l);
    }
    return s;
}

std::vector<const MapLine *> LinesOf(const MapLayout &map, LineKind kind)
{
    std::vector<const MapLine *> found;
    for (const MapLine &l : map.lines)
        if (l.kind == kind)
            found.push_back(&l);
    return found;
}

bool AnyOverlap(const MapLayout &map)
{
    for (size_t i = 0; i < map.boxes.size(); ++i)
        for (size_t j = i + 1; j < map.boxes.size(); ++j)
            if (map.boxes[i].rect().intersects(map.boxes[j].rect()))
                return true;
    return false;
}

// A world of `count` rooms, each with up to `exits` exits to rooms chosen
// by a fixed sequence: contradictions, one-way exits and loops aplenty.
MapSource Tangle(int count, int exits)
{
    MapSource s;
    quint32 seed = 12345;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, int((seed >> 8) & 0xffff); };
    for (int n = 0; n < count; ++n) {
        MapLocation l{n, u"Room"_s, {}};
        const int k = next() % (exits + 1);
        for (int e = 0; e < k; ++e)
            l.exits.push_back({2 + next() % 12, u"W"_s, next() % count});
        s.locations.push_back(l);
    }
    return s;
}

} // namespace

TEST(MapLayout, ThreeByThreeGridStandsAsItsDirectionsSay)
{
    // 0 1 2 / 3 4 5 / 6 7 8: every room joined to each neighbour, diagonals too.
    MapSource s;
    for (int n = 0; n < 9; ++n) {
        MapLocation l{n, QString(), {}};
        for (int word = North; word <= SouthWest; ++word) {
            const QPoint step = DirectionStep(word);
            const int c = n % 3 + step.x(), r = n / 3 + step.y();
            if (c >= 0 && c < 3 && r >= 0 && r < 3)
                l.exits.push_back({word, u"W"_s, r * 3 + c});
        }
        s.locations.push_back(l);
    }
    const MapLayout map = LayOutMap(s);
    const QPointF centre = map.box(4)->at;
    for (int n = 0; n < 9; ++n) {
        const QPointF expected = centre + QPointF((n % 3 - 1) * CellWidth, (n / 3 - 1) * CellHeight);
        EXPECT_EQ(map.box(n)->at, expected) << "location " << n;
    }
    // 20 pairs of exits, each one straight line with nothing written on it.
    ASSERT_EQ(map.lines.size(), 20u);
    for (const MapLine &l : map.lines) {
        EXPECT_EQ(l.kind, LineKind::Pair);
        EXPECT_FALSE(l.bent()) << l.from << "-" << l.to;
        EXPECT_TRUE(l.label.isEmpty());
    }
    EXPECT_EQ(map.unreachable, 0);
    EXPECT_TRUE(map.box(0)->start);
}

TEST(MapLayout, LinesTellPairsOneWayBrokenAndLabelledExits)
{
    // Nine rooms; 3 has an exit to 99; 0 -> 1 one way; 4 UP to 5 and back DOWN.
    const MapLayout map = LayOutMap(SourceOf({"0: EAST 1", "1:", "2: SOUTH 5", "3: NORTH 99, EAST 4",
                                              "4: UP 5, WEST 3", "5: DOWN 4, NORTH 2", "6: IN 7", "7:", "8:"}));
    const auto oneWay = LinesOf(map, LineKind::OneWay);
    ASSERT_EQ(oneWay.size(), 2u);
    EXPECT_EQ(oneWay[0]->from, 0);
    EXPECT_EQ(oneWay[0]->to, 1);
    EXPECT_TRUE(oneWay[0]->label.isEmpty()); // the arrow says it
    EXPECT_EQ(oneWay[1]->label, u"IN"_s);    // a word that is no direction is written
    const auto broken = LinesOf(map, LineKind::Broken);
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_EQ(broken[0]->from, 3);
    EXPECT_EQ(broken[0]->to, 99);
    EXPECT_EQ(broken[0]->label, u"NORTH: no location 99"_s);
    EXPECT_EQ(map.broken, 1);
    const auto pairs = LinesOf(map, LineKind::Pair);
    ASSERT_EQ(pairs.size(), 3u);
    const auto upDown = std::find_if(pairs.begin(), pairs.end(), [](const MapLine *l) { return l->from == 4 && l->to == 5; });
    ASSERT_NE(upDown, pairs.end());
    EXPECT_EQ((*upDown)->label, u"UP / DOWN"_s);
    EXPECT_FALSE(AnyOverlap(map));
}

TEST(MapLayout, UnreachableRoomsAreShadedAndCountedGotosDashedWithTheirWords)
{
    MapSource s = SourceOf({"0: EAST 1", "1: WEST 0", "2:", "3:", "4:", "5:"});
    s.gotos = {{1, 3, u"OPEN DOOR"_s}, {std::nullopt, 4, u"XYZZY"_s}, {2, 5, u"process 1"_s}};
    const MapLayout map = LayOutMap(s);
    // 3 by a GOTO at 1, 4 by a GOTO anywhere; 2 by nothing, and so 5 neither.
    EXPECT_EQ(map.unreachable, 2);
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(map.box(n)->unreachable, n == 2 || n == 5) << n;
    EXPECT_TRUE(map.summary().contains(u"2 locations no exit or GOTO reaches"_s)) << map.summary().toStdString();
    const auto gotos = LinesOf(map, LineKind::Goto);
    ASSERT_EQ(gotos.size(), 3u);
    EXPECT_EQ(gotos[0]->from, 1);
    EXPECT_EQ(gotos[0]->to, 3);
    EXPECT_EQ(gotos[0]->label, u"OPEN DOOR"_s);
    EXPECT_EQ(gotos[1]->from, -1); // from nowhere: no AT governs it
    EXPECT_EQ(gotos[1]->label, u"XYZZY"_s);
}

TEST(MapLayout, ContradictionsStillPlaceEveryRoomApartAndTheLineBends)
{
    // A loop that does not close: 0 E 1, 1 S 2, 2 W 0 (0 is north of 2's west).
    // And two exits to one place: 3 NORTH and EAST to 4.
    const MapLayout map = LayOutMap(SourceOf({"0: EAST 1", "1: SOUTH 2", "2: WEST 0", "3: NORTH 4, EAST 4", "4:"}));
    ASSERT_EQ(map.boxes.size(), 5u);
    EXPECT_FALSE(AnyOverlap(map));
    const auto loopBack = std::find_if(map.lines.begin(), map.lines.end(),
                                       [](const MapLine &l) { return l.from == 2 && l.to == 0; });
    ASSERT_NE(loopBack, map.lines.end());
    EXPECT_TRUE(loopBack->bent());
    // The parts no exit joins stand side by side, apart.
    const double rightOfFirst = std::max({map.box(0)->rect().right(), map.box(1)->rect().right(),
                                          map.box(2)->rect().right()});
    EXPECT_GT(std::min(map.box(3)->at.x(), map.box(4)->at.x()), rightOfFirst);
}

TEST(MapLayout, SameWorldSameMapAndNoBoxesOverlap)
{
    const MapSource s = Tangle(300, 10);
    const MapLayout a = LayOutMap(s), b = LayOutMap(s);
    ASSERT_EQ(a.boxes.size(), 300u);
    for (size_t i = 0; i < a.boxes.size(); ++i)
        ASSERT_EQ(a.boxes[i].at, b.boxes[i].at);
    ASSERT_EQ(a.lines.size(), b.lines.size());
    for (size_t i = 0; i < a.lines.size(); ++i)
        ASSERT_EQ(a.lines[i].points, b.lines[i].points);
    EXPECT_FALSE(AnyOverlap(a));
    // Boxes the author dragged stay where they were put; the rest make way.
    KeptPositions kept{{7, a.box(8)->at + QPointF(10, 5)}, {9, a.box(8)->at}};
    const MapLayout moved = LayOutMap(s, kept);
    EXPECT_EQ(moved.box(7)->at, a.box(8)->at + QPointF(10, 5));
    EXPECT_TRUE(moved.box(7)->kept);
    EXPECT_FALSE(moved.box(9)->kept); // it would lie on 7
    EXPECT_FALSE(AnyOverlap(moved));
}

TEST(MapSource, GotosTakeTheirEntrysFirstAt)
{
    const struct
    {
        const char *condacts;
        std::vector<std::pair<std::optional<int>, int>> gotos;
    } cases[] = {
        {"AT 3 GOTO 5 DESC", {{3, 5}}},
        {"PRESENT 2\r\nGOTO 7\r\nAT 1 GOTO 8", {{1, 7}, {1, 8}}},
        {"MES 3 NEWLINE GOTO 3 DESC", {{std::nullopt, 3}}},
        {"NOTAT 4 GOTO X", {}},
        {"AT 2 DONE", {}},
    };
    for (const auto &c : cases) {
        const std::vector<MapGoto> found = GotosIn(QString::fromUtf8(c.condacts), u"GO"_s);
        ASSERT_EQ(found.size(), c.gotos.size()) << c.condacts;
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].at, c.gotos[i].first) << c.condacts;
            EXPECT_EQ(found[i].target, c.gotos[i].second) << c.condacts;
            EXPECT_EQ(found[i].words, u"GO"_s);
        }
    }
}
