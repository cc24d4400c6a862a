// The chain's entry and link procedure: detection, the change list and the
// Updating window, one transaction per link, the re-key, the shared helpers.

#include "UpgradeTestBase.h"
#include "upgrades/UpgradeHelpers.h"
#include "upgrades/UpgradesV1To10.h"

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::core;
using namespace orvix::test;

namespace {

using Chain = UpgradeTest;

TEST_F(Chain, ACurrentDatabaseOpensWithNothingDetectedShownOrWritten)
{
    // Each adventure type is built as a database of its own, so a correction that wrongly applies
    // to just one type shows up under its trace.
    for (const QString &type : {u"Brenn"_s, u"ORV"_s, u"Orvix"_s}) {
        SCOPED_TRACE(type.toStdString());
        coreState().DeveloperMode = false;
        const QString path = CreateCurrentDatabase(type + u".tqx"_s, type);
        coreState().DeveloperMode = true; // a change list would be shown as a message box
        // Window texts and marker are reset after the build, so whatever the checks below find
        // there comes from the open itself.
        windows().updatingTexts.clear();
        coreState().UpgradeMarker.clear(); // the build's own corrections set it
        const QString before = DumpDatabase(path);
        const QByteArray bytes = FileBytes(path);
        // The time catches a rewrite that happens to produce the same bytes, which the byte
        // comparison alone would miss. It is read after DumpDatabase, which opens the file too.
        const QDateTime modified = QFileInfo(path).lastModified();

        open(path);

        // Asked directly while the adventure is still open: the link itself must report nothing to
        // do, not merely stay silent.
        const upgrades::LinkResult again = upgrades::UpgradeV1To10();
        EXPECT_TRUE(again.upToDate()) << again.changeList.toStdString();
        CloseDatabase();
        EXPECT_TRUE(test::prompts().shown().empty());
        EXPECT_TRUE(windows().updatingTexts.isEmpty()) << windows().updatingTexts.join(u", "_s).toStdString();
        EXPECT_TRUE(coreState().UpgradeMarker.isEmpty());
        EXPECT_EQ(DumpDatabase(path), before);
        EXPECT_EQ(FileBytes(path), bytes);
        EXPECT_EQ(QFileInfo(path).lastModified(), modified);
    }
}

// Records the order in which the developer's box and the Updating window come.
class OrderedWindows final : public SharedWindows
{
public:
    void showStatus(const QString &, const QString &) override {}
    void showUpdating() override
    {
        // Later windows, such as one for the corrections, must not overwrite the count. A value of
        // 0 would mean that the window came before the change list, and -1 that no window came at
        // all.
        if (promptsBefore < 0) // the first window: the link's
            promptsBefore = int(test::prompts().shown().size());
        updatingTexts << UpdatingText(coreState().UpgradeMarker, coreState().SearchFileName);
        updatingVisible = true;
    }
    void setUpdatingText(const QString &) override {}
    void hideUpdating() override { updatingVisible = false; }
    bool chooseAdventureType() override { return false; }

    int promptsBefore = -1;
    QStringList updatingTexts;
    bool updatingVisible = false;
};

TEST_F(Chain, OnlyUpgrade3MissingListsItAndShowsItsLevel)
{
    const QString path = fixture({3});
    // Replaces the fixture's own window recorder, so this test reads its results from the recorder
    // and not from windows().
    OrderedWindows recorder;
    setSharedWindows(&recorder);
    coreState().DeveloperMode = true;
    test::prompts()
        .expectMessage(u"3 - Add of PkgPackage to Package"_s)
        // The corrections' own list: the new column is as narrow as upgrade 3 makes it.
        .expectMessage(u"32 - Change of PkgPackage in Package to 50 characters"_s);

    open(path);
    // The recorder is a local object, so the global pointer to it must be cleared before the test
    // returns.
    setSharedWindows(nullptr);

    ASSERT_EQ(test::prompts().shown().size(), 2u);
    EXPECT_EQ(test::prompts().shown().front().text, u"3 - Add of PkgPackage to Package\r\n"_s);
    // Exactly 1: the upgrade's list had been shown, the corrections' list had not.
    EXPECT_EQ(recorder.promptsBefore, 1) << "the change list comes before the window";
    ASSERT_FALSE(recorder.updatingTexts.isEmpty());
    EXPECT_EQ(recorder.updatingTexts.front(), u"Updating Database to Level V3"_s);
    EXPECT_FALSE(recorder.updatingVisible);
    EXPECT_EQ(count(u"SELECT count(*) FROM Tables WHERE TableNum = 14"_s), 4);
}

TEST_F(Chain, UpgradesAreListedInNumberOrderAndTheMarkerNamesTheHighest)
{
    // The numbers are given in descending order, so the ascending list below cannot simply echo
    // the order in which they were taken out.
    const QString path = fixture({7, 3});
    // The link is called without open() here, so the test itself sets the path and keys the file
    // first.
    databaseState().DatabasePath = path;
    ReKeyDatabase(path);

    const upgrades::LinkResult result = upgrades::UpgradeV1To10();

    EXPECT_EQ(result.changeList,
              u"3 - Add of PkgPackage to Package\r\n7 - Add of NumericCondActs to ProcessTables\r\n"_s);
    EXPECT_EQ(result.highest, 7);
    EXPECT_EQ(coreState().UpgradeMarker, u"V7"_s);
    // Two missing upgrades still give a single window, which names the highest number.
    EXPECT_EQ(windows().updatingTexts, QStringList{u"Updating Database to Level V7"_s});
    EXPECT_TRUE(upgrades::UpgradeV1To10().upToDate());
}

TEST_F(Chain, NewDictionaryRowsTakeConsecutiveKeysAndOnlyTheGroupsTablesHas)
{
    const QString path = fixture({1, 4});
    {
        Connection c;
        OpenOwn(c, path);
        // Takes out one group of permission columns but leaves AllowPrint and AllowPrPre, so the
        // row writer meets a dictionary that has only part of them.
        DropColumns(c, u"Tables"_s,
                    {u"AllowAdd"_s, u"AllowAddBef"_s, u"AllowDelete"_s, u"AllowEdit"_s, u"AllowLoad"_s,
                     u"AllowSave"_s});
    }
    int highest = 0;
    {
        Connection c;
        OpenOwn(c, path);
        // Read before the link runs, as the mark that separates the new rows from the old: if it
        // is 200, the three new rows must get 201, 202 and 203.
        highest = c.scalar(u"SELECT max(TableKey) FROM Tables"_s).toInt();
    }
    databaseState().DatabasePath = path;
    ReKeyDatabase(path);

    upgrades::UpgradeV1To10();

    EXPECT_EQ(dictionaryRowsAfter(highest),
              (QStringList{QString::number(highest + 1) + u" 5 AdvDesc adlongvarwchar 0"_s,
                           QString::number(highest + 2) + u" 5 AdvPicLoc advarwchar 0"_s,
                           QString::number(highest + 3) + u" 5 AdvContactInfo adlongvarwchar 0"_s}));
    // The writer must leave out a column that Tables lacks, not create it.
    EXPECT_FALSE(hasColumn(u"Tables"_s, u"AllowAdd"_s));
    // The columns that remain must be filled with real values: a NULL in one of them would fail
    // its comparison and drop the row from the count.
    EXPECT_EQ(count(u"SELECT count(*) FROM Tables WHERE TableKey > ? AND Search = 'N' AND Expand = 'N' "
                    "AND See = 0 AND Export = 0 AND AllowPrint = 'N' AND AllowPrPre = 'N'"_s,
                    {highest}),
              3);
}

// An old dictionary without TableKey, Search and the permissions still takes
// the rows of a missing upgrade; an empty one starts its keys at 1.
TEST_F(Chain, TheRowWriterFitsAnOlderDictionary)
{
    const QString path = fixture({9});
    {
        Connection c;
        OpenOwn(c, path);
        // The opposite case to the test above: here the print permissions and the key go, while
        // Search and AllowAdd stay and must still receive their 'N'.
        DropColumns(c, u"Tables"_s, {u"TableKey"_s, u"AllowPrint"_s, u"AllowPrPre"_s});
    }
    databaseState().DatabasePath = path;
    ReKeyDatabase(path);
    EXPECT_EQ(upgrades::UpgradeV1To10().highest, 9);
    EXPECT_EQ(count(u"SELECT count(*) FROM Tables WHERE TableNum = 1 AND FieldName = 'LocShortDesc' "
                    "AND Search = 'N' AND AllowAdd = 'N'"_s),
              1);

    // With no rows left there is no highest key to continue from, so the first key has to be 1.
    // The column dropped above is put back for this.
    AdventureConnection().execute(u"DELETE FROM Tables"_s);
    AdventureConnection().execute(u"ALTER TABLE Tables ADD COLUMN TableKey SMALLINT"_s);
    upgrades::AddDictionaryRow(u"Package"_s, 14, u"PkgInclude"_s, u"advarwchar"_s, 1);
    EXPECT_EQ(scalar(u"SELECT TableKey FROM Tables"_s).toInt(), 1);
}

TEST_F(Chain, HelpersIgnoreLetterCase)
{
    const QString path = CreateCurrentDatabase();
    databaseState().DatabasePath = path;
    EXPECT_TRUE(upgrades::ColumnExists(u"tables"_s, u"See"_s));
    EXPECT_TRUE(upgrades::ColumnExists(u"TABLES"_s, u"fieldname"_s));
    EXPECT_FALSE(upgrades::ColumnExists(u"Tables"_s, u"Nothing"_s));
    EXPECT_TRUE(upgrades::TableExists(u"package"_s));
    EXPECT_FALSE(upgrades::TableExists(u"Nothing"_s));
    // The letter case of the compared values must not matter either, whether they stand in the
    // condition or are bound to a placeholder. SQLite's = tells upper from lower case unless a
    // NOCASE collation applies.
    EXPECT_TRUE(upgrades::DictionaryHasRow(u"tablenum=6 and fieldname='Condacts'"_s));
    EXPECT_TRUE(upgrades::DictionaryHasRow(u"tablenum=12 and fieldname=?"_s, {u"ALLOWPRPRE"_s}));
    EXPECT_EQ(upgrades::TypeName(202), u"advarwchar"_s);
    EXPECT_EQ(upgrades::TypeName(205), u"adlongvarbinary"_s);
    // A type number without a name throws, so it cannot slip into the dictionary as an empty type.
    EXPECT_THROW(upgrades::TypeName(130), OrvixError);
}

// A step that fails rolls its whole link back and takes the window down;
// the next open without the fault brings the database forward completely.
TEST_F(Chain, AFailingStepLeavesTheDatabaseAsItWasBeforeTheLink)
{
    const QList<int> all{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    struct Fault
    {
        int number;
        upgrades::UpgradePhase phase;
    };
    std::vector<Fault> faults;
    // An upgrade may lack some of the three steps, and a fault in an absent step would never fire.
    // The list is therefore built from the steps that exist.
    for (const upgrades::Upgrade &u : upgrades::UpgradesV1To10()) {
        if (u.schema)
            faults.push_back({u.number, upgrades::UpgradePhase::Schema});
        if (u.data)
            faults.push_back({u.number, upgrades::UpgradePhase::Data});
        if (u.dictionary)
            faults.push_back({u.number, upgrades::UpgradePhase::Dictionary});
    }
    // Pins the number of steps, so that the loop cannot quietly cover fewer. A step added to or
    // removed from these upgrades changes it.
    ASSERT_EQ(faults.size(), 24u);
    for (const Fault &fault : faults) {
        SCOPED_TRACE(fault.number);
        SCOPED_TRACE(int(fault.phase));
        // All ten upgrades are missing each time, so a fault in a later one, say number 7, strikes
        // when earlier ones have already done work that must be undone too.
        const QString path = fixture(all, u"Faulty.tqx"_s);
        const QString before = DumpDatabase(path);
        const QByteArray bytes = FileBytes(path);
        // The lambda holds a reference to this round's fault and stays installed until it is
        // replaced below.
        upgrades::setUpgradeStepObserver([&](int number, upgrades::UpgradePhase phase) {
            if (number == fault.number && phase == fault.phase)
                throw OrvixError(u"injected"_s);
        });
        try {
            open(path);
            ADD_FAILURE() << "the fault did not reach the caller";
        } catch (const OrvixError &e) {
            EXPECT_TRUE(e.message().contains(u"injected"_s));
            // The message must name the upgrade that failed, not the highest of the link: a fault
            // in number 3 has to start with "The upgrade "3 - ".
            EXPECT_TRUE(e.message().startsWith(u"The upgrade \""_s + QString::number(fault.number) + u" - "_s))
                << e.message().toStdString();
        }
        EXPECT_FALSE(windows().updatingVisible);
        CloseDatabase();
        // Both comparisons wait for the close, so they see what is really in the file. The dump
        // shows which row or table differs, the bytes catch everything else.
        EXPECT_EQ(DumpDatabase(path), before);
        EXPECT_EQ(FileBytes(path), bytes);

        // Without this reset the second open would meet the same fault again.
        upgrades::setUpgradeStepObserver({});
        open(path);
        EXPECT_TRUE(upgrades::UpgradeV1To10().upToDate());
        CloseDatabase();
        // The next round builds its fixture under the same name.
        QFile::remove(path);
    }
}

// The file gets its password at the open, also when it had none.
TEST_F(Chain, APlainFileIsKeyedOnce)
{
    const QString path = fixture({9});
    {
        Connection c;
        OpenOwn(c, path);
    }
    ASSERT_TRUE(ExportWithKey(path, DerivedPassword(path), QString()));
    // Forgets the password kept in the program's state, so the open has to work it out for this
    // file anew.
    databaseState().DatabasePassword.clear();

    open(path);
    CloseDatabase();

    Connection keyed;
    // A separate connection with the derived password shows that the key is on the file itself and
    // not just in the program's state.
    EXPECT_EQ(keyed.open(path, DerivedPassword(path)), Connection::OpenStatus::Ok);
    // The row that upgrade 9 adds is there exactly once, so the upgrade ran on this file as well
    // and did not run twice.
    EXPECT_EQ(keyed.scalar(u"SELECT count(*) FROM Tables WHERE FieldName = 'LocShortDesc'"_s).toInt(), 1);
}

} // namespace
