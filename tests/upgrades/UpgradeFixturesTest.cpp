// The fixture kit: each upgrade taken out is found missing again, and the
// first link finds exactly the upgrades of its range that were taken out.

#include "UpgradeTestBase.h"
#include "upgrades/UpgradesV1To10.h"
#include "upgrades/UpgradesV21To31.h"
#include "upgrades/UpgradesV32To44.h"
#include "upgrades/UpgradesV45To50.h"

#include <QDir>
#include <QFile>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::core;
using namespace orvix::test;

namespace {

using FixtureKit = UpgradeTest;

// One probe per upgrade, run as plain SQL without the upgrades' own missing checks, so a fixture
// is judged independently of the code it is meant to test. The count can point either way: an
// upgrade that adds something is missing at 0, while one that corrects or retypes something is
// missing as long as rows of the old kind are there.
struct Detection
{
    // Number handed to RemoveUpgrades, and shown in the trace when a check fails.
    int upgrade;
    const char16_t *sql;  // a count over the database
    bool missingWhenZero; // missing when the count is 0 (else when it is above 0)
};

// An added column is recognised by a single dictionary row even where the upgrade brings several:
// upgrade 1 adds AdvDesc and AdvPicLoc, but only AdvDesc is probed. Seven entries count the old
// state instead: 8 looks for filled condacts with an empty numeric form, 16, 18 and 26 for the
// older type name, 32 to 34 for the older size. With Word back at size 5 the count for 32 is above
// 0, so that upgrade is missing.
const Detection kDetections[] = {
    {1, u"SELECT count(*) FROM Tables WHERE tablenum=5 and fieldname='AdvDesc'", true},
    {2, u"SELECT count(*) FROM Tables WHERE tablenum=14", true},
    {3, u"SELECT count(*) FROM Tables WHERE tablenum=14 AND FIELDNAME='PkgPackage'", true},
    {4, u"SELECT count(*) FROM Tables WHERE tablenum=5 and fieldname='AdvContactInfo'", true},
    {5, u"SELECT count(*) FROM Tables WHERE tablenum=15", true},
    {6, u"SELECT count(*) FROM DataBases WHERE dbnum=15", true},
    {7, u"SELECT count(*) FROM Tables WHERE tablenum=6 and fieldname='NumericCondActs'", true},
    {8, u"SELECT count(*) FROM ProcessTables WHERE numericcondacts='' AND condacts<>''", false},
    {9, u"SELECT count(*) FROM Tables WHERE tablenum=1 and fieldname='LocShortDesc'", true},
    {10, u"SELECT count(*) FROM Tables WHERE tablenum=12", true},
    {11, u"SELECT count(*) FROM Tables WHERE tablenum=30", true},
    {12, u"SELECT count(*) FROM Tables WHERE tablenum=12 and fieldname='TableKey'", true},
    {13, u"SELECT count(*) FROM Tables WHERE tablenum=12 and fieldname='See'", true},
    {14, u"SELECT count(*) FROM Tables WHERE tablenum=30 and fieldname='SysExportVersion'", true},
    {15, u"SELECT count(*) FROM Tables WHERE tablenum=31", true},
    {16, u"SELECT count(*) FROM Tables WHERE tablenum=6 and fieldname='CondActs' and fieldtype='advarwchar'", false},
    {17, u"SELECT count(*) FROM Tables WHERE tablenum=34", true},
    {18, u"SELECT count(*) FROM Tables WHERE tablenum=5 and fieldname='Font' and fieldtype='advarwchar'", false},
    {19, u"SELECT count(*) FROM Tables WHERE tablenum=12 and fieldname='AllowSave'", true},
    {20, u"SELECT count(*) FROM Tables WHERE tablenum=12 and fieldname='AllowPrPre'", true},
    {21, u"SELECT count(*) FROM Tables WHERE tablenum=10 and fieldname='Brenn'", true},
    {22, u"SELECT count(*) FROM Tables WHERE tablenum=32 and fieldname='Brenn'", true},
    {23, u"SELECT count(*) FROM Tables WHERE tablenum=5 and fieldname='AdvenType'", true},
    {24, u"SELECT count(*) FROM Tables WHERE tablenum=5 and fieldname='Graphics'", true},
    {25, u"SELECT count(*) FROM Tables WHERE tablenum=5 and fieldname='Sound'", true},
    {26, u"SELECT count(*) FROM Tables WHERE tablenum=7 and fieldname = 'smsgmsg' and fieldtype = 'advarwchar'", false},
    {27, u"SELECT count(*) FROM Tables WHERE tablenum=12 and fieldname='AllowKeyChg'", true},
    {28, u"SELECT count(*) FROM Tables WHERE tablenum=10 and fieldname='PCOrv'", true},
    {29, u"SELECT count(*) FROM Tables WHERE tablenum=12 and fieldname='AllowImpExp'", true},
    {30, u"SELECT count(*) FROM Tables WHERE tablenum=30 and fieldname='EngVersion'", true},
    {31, u"SELECT count(*) FROM Tables WHERE tablenum=5 and fieldname='CharSets'", true},
    {32, u"SELECT count(*) FROM Tables WHERE tablenum=8 and fieldname = 'word' and fieldsize = 5", false},
    {33, u"SELECT count(*) FROM Tables WHERE tablenum=4 and fieldname = 'objadject' and fieldsize = 5", false},
    {34, u"SELECT count(*) FROM Tables WHERE tablenum=6 and fieldname = 'w2' and fieldsize = 5", false},
    {35, u"SELECT count(*) FROM Tables WHERE tablenum = 35", true},
    {36, u"SELECT count(*) FROM Tables WHERE tablenum = 12 and fieldname = 'GridWidth'", true},
    {37, u"SELECT count(*) FROM Tables WHERE tablenum = 11 and fieldname = 'TableType'", true},
    {38, u"SELECT count(*) FROM Tables WHERE tablenum = 17", true},
    {39, u"SELECT count(*) FROM Tables WHERE tablenum = 5 and fieldname = 'GraphicsAdded'", true},
    {40, u"SELECT count(*) FROM Tables WHERE tablenum = 1 and fieldname = 'PicGraphic'", true},
    {41, u"SELECT count(*) FROM Tables WHERE tablenum = 5 and fieldname = 'OldDefPicLoc'", true},
    {42, u"SELECT count(*) FROM Tables WHERE tablenum = 1 and fieldname = 'OldPicLoc'", true},
    {43, u"SELECT count(*) FROM Tables WHERE tablenum = 5 and fieldname = 'sortcommands'", true},
    {44, u"SELECT count(*) FROM Tables WHERE tablenum = 31 and fieldname = 'ACETag'", true},
    {45, u"SELECT count(*) FROM Tables WHERE tablenum = 31 and fieldname = 'OrvixTagVal'", true},
    {46, u"SELECT count(*) FROM Tables WHERE tablenum = 5 and fieldname = 'Source'", true},
    {47, u"SELECT count(*) FROM Tables WHERE tablenum = 9 and fieldname = 'FlgChg'", true},
    {48, u"SELECT count(*) FROM Tables WHERE tablenum = 30 and fieldname = 'FlagChange'", true},
    {49, u"SELECT count(*) FROM Tables WHERE tablenum = 12 and fieldname = 'AltName'", true},
    {50, u"SELECT count(*) FROM Tables WHERE tablenum = 12 and fieldname = 'AllowChgSort'", true},
};

// Takes each upgrade by itself out of a fresh copy and runs its probe before and after, so that a
// removal made in one round cannot influence the next.
TEST_F(FixtureKit, EveryUpgradeTakenOutIsFoundMissing)
{
    const QString current = CreateCurrentDatabase(u"Current.tqx"_s);
    // The key comes from the file's name: the copy keeps it in a folder of its own.
    QDir().mkpath(tempPath(u"older"_s));
    const QString path = tempPath(u"older/Current.tqx"_s);
    for (const Detection &d : kDetections) {
        SCOPED_TRACE(d.upgrade);
        // QFile::copy does not overwrite an existing file, so the copy of the previous round has
        // to go first.
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(current, path));
        // Opens a connection of its own on each call and lets it go on return, because
        // RemoveUpgrades expects the database to be closed.
        auto missing = [&] {
            Connection c;
            OpenOwn(c, path);
            const int n = c.scalar(QString::fromUtf16(d.sql)).toInt();
            return d.missingWhenZero ? n == 0 : n > 0;
        };
        // The current layout has to pass first: a probe that called its upgrade missing on any
        // database would also satisfy the check after the removal.
        EXPECT_FALSE(missing());
        // Upgrade 8 needs a process entry with CondActs in the starting adventure, since its probe
        // counts existing entries and stays at 0 without one.
        RemoveUpgrades(path, {d.upgrade});
        EXPECT_TRUE(missing());
    }
}

// Compares both the highest number and the number of lines the link reports, so an upgrade
// reported in excess shows as well as one overlooked.
TEST_F(FixtureKit, TheFirstLinkFindsExactlyWhatWasTakenOut)
{
    const QString current = CreateCurrentDatabase(u"Current.tqx"_s);
    // The key comes from the file's name: the copy keeps it in a folder of its own.
    QDir().mkpath(tempPath(u"older"_s));
    const QString path = tempPath(u"older/Current.tqx"_s);
    // Dependent upgrades show in the numbers. Taking out 2 drops table 14 together with the
    // PkgPackage column of 3, so 3 is the highest and there are two lines; {2, 6, 9} gives 2, 3, 6
    // and 9, four lines. {5} stays at one line because the catalogue row of 6 is untouched. {11,
    // 17, 50} lies outside 1 to 10 and has to give 0 and 0.
    const struct
    {
        QList<int> takenOut;
        // Largest number the link should report, 0 when it finds nothing missing.
        int highest;
        // Expected lines in the change list, one for each upgrade found, counted by their line
        // ends.
        int lines;
    } cases[] = {
        {{1}, 1, 1},  {{2}, 3, 2},      {{4}, 4, 1}, {{5}, 5, 1},         {{6}, 6, 1},
        {{7}, 7, 1},  {{8}, 8, 1},      {{9}, 9, 1}, {{10}, 10, 1},       {{2, 6, 9}, 9, 4},
        {{11, 17, 50}, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.takenOut.first());
        // The previous round's database has to be closed before its file is replaced.
        CloseDatabase();
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(current, path));
        RemoveUpgrades(path, c.takenOut);
        // RunUpgradeLink is given neither a path nor a connection, so the copy has to become the
        // program's current database before the link runs.
        databaseState().DatabasePath = path;
        ReKeyDatabase(path);
        // Keeps number, description and missing check and leaves the other three members empty, so
        // the result rests on detection alone.
        std::vector<upgrades::Upgrade> detectOnly;
        for (const upgrades::Upgrade &u : upgrades::UpgradesV1To10())
            detectOnly.push_back(upgrades::Upgrade{u.number, u.description, u.missing, {}, {}, {}});
        const upgrades::LinkResult result = upgrades::RunUpgradeLink(detectOnly);
        EXPECT_EQ(result.highest, c.highest);
        EXPECT_EQ(result.changeList.count(u"\r\n"_s), c.lines) << result.changeList.toStdString();
    }
}

// Puts every copy through all three links, not just the one that holds the upgrade, so a link that
// reports something still present fails as well.
TEST_F(FixtureKit, TheLaterLinksFindExactlyWhatWasTakenOut)
{
    const QString current = CreateCurrentDatabase(u"Current.tqx"_s);
    QDir().mkpath(tempPath(u"older"_s));
    const QString path = tempPath(u"older/Current.tqx"_s);
    const std::vector<upgrades::Upgrade> *links[] = {&upgrades::UpgradesV21To31(), &upgrades::UpgradesV32To44(),
                                                     &upgrades::UpgradesV45To50()};
    // Each upgrade of 21-50 on its own (those that change a type or a size
    // count the other way round), and the link's highest of several.
    QList<QList<int>> cases;
    // A single number is its own expected result here: 35 and 38 drop whole tables, but no other
    // upgrade adds to those.
    for (int n = 21; n <= 50; ++n)
        cases << QList<int>{n};
    // Each pair lies within one link. The numbers have to ascend, because found is filled in the
    // links' order and compared as a list.
    cases << QList<int>{26, 30} << QList<int>{33, 37} << QList<int>{45, 49};
    for (const QList<int> &takenOut : cases) {
        SCOPED_TRACE(takenOut.first());
        CloseDatabase();
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(current, path));
        RemoveUpgrades(path, takenOut);
        databaseState().DatabasePath = path;
        ReKeyDatabase(path);
        QList<int> found;
        for (const auto *link : links) {
            std::vector<upgrades::Upgrade> detectOnly;
            for (const upgrades::Upgrade &u : *link)
                detectOnly.push_back(upgrades::Upgrade{u.number, u.description, u.missing, {}, {}, {}});
            const upgrades::LinkResult result = upgrades::RunUpgradeLink(detectOnly);
            // Turns the change list back into numbers by looking for each description with its
            // line end, which needs descriptions that differ. For {33, 37} the second link
            // contributes 33 and 37 and the others nothing.
            for (const upgrades::Upgrade &u : *link) {
                if (result.changeList.contains(u.description + u"\r\n"_s))
                    found << u.number;
            }
        }
        EXPECT_EQ(found, takenOut);
    }
}

} // namespace
