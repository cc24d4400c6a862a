// Tools > Map from the authoring window, as the author uses it: a
// double-click opens the location editor and its Update shows on the map;
// an exit stored by another path shows on Refresh, red and named as Verify
// names it.

#include "IdeWindowFixture.h"
#include "TestSupport.h"

#include "core/Database.h"
#include "editors/ui/frmOrvLocation.h"
#include "ide/frmOrvIDEMain.h"
#include "map/ui/frmMap.h"
#include "verify/References.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::tempPath;

namespace {

class MapCommand : public test::IdeWindowFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(newAdventure(tempPath(u"games/World.tqx"_s), {u"ORV"_s, false, false}));
        ASSERT_TRUE(test::showActive(w));
    }
};

struct Kept : verify::FindingSink
{
    std::vector<verify::Finding> findings;
    void found(const verify::Finding &f) override { findings.push_back(f); }
};

const map::MapLine *LineOf(const map::MapLayout &m, map::LineKind kind, int from, int to)
{
    for (const map::MapLine &l : m.lines)
        if (l.kind == kind && l.from == from && l.to == to)
            return &l;
    return nullptr;
}

} // namespace

TEST_F(MapCommand, TheEditorsUpdateAndAnyStoredExitShowOnTheMap)
{
    bool drawn = false;
    whenShown<map::frmMap>([&](map::frmMap &m) {
        // The starting adventure: the workshop (0) south of the storeroom (1), and the chest (2).
        ASSERT_EQ(m.mapLayout().boxes.size(), 3u);
        EXPECT_NE(LineOf(m.mapLayout(), map::LineKind::Pair, 0, 1), nullptr);
        EXPECT_TRUE(m.mapLayout().box(2)->unreachable);
        bool edited = false;
        test::whenShown<editors::frmOrvLocation>(&m, [&edited](editors::frmOrvLocation &e) {
            e.txtExits->setFocus();
            e.txtExits->selectAll();
            QTest::keyClicks(e.txtExits, u"SOUTH 0 EAST 2"_s);
            QTest::mouseClick(e.cmdUpdate, Qt::LeftButton);
            edited = true;
        });
        m.openBox(1);
        EXPECT_TRUE(edited);
        EXPECT_NE(LineOf(m.mapLayout(), map::LineKind::OneWay, 1, 2), nullptr);
        EXPECT_FALSE(m.mapLayout().box(2)->unreachable);

        // As an import or a correction might store it.
        core::AdventureConnection().execute(
            u"UPDATE Locations SET exits = 'SOUTH 0 NORTH 99', numericexits = '3 0 2 99', numexits = 4 "
            u"WHERE locnum = 1"_s);
        m.findChild<QAction *>(u"mnuRefresh"_s)->trigger();
        const map::MapLine *broken = LineOf(m.mapLayout(), map::LineKind::Broken, 1, 99);
        ASSERT_NE(broken, nullptr);
        EXPECT_EQ(broken->label, u"NORTH: no location 99"_s);
        EXPECT_EQ(m.mapLayout().broken, 1);
        Kept verified;
        verify::CheckReferences(core::AdventureConnection(), verified, {});
        ASSERT_EQ(verified.findings.size(), 1u);
        EXPECT_EQ(verified.findings.front().table, u"Locations"_s);
        EXPECT_EQ(verified.findings.front().written, u"NORTH 99"_s);
        EXPECT_TRUE(verified.findings.front().what.startsWith(u"location 1: the exit NORTH leads to location 99"_s));
        drawn = true;
        m.reject();
    });
    w.action(u"mnuUToolMap"_s)->trigger();
    EXPECT_TRUE(drawn);
}
