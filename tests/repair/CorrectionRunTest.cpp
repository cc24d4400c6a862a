/*
 * Runs the numbered corrections on test databases and checks what is reported as due, what is
 * written and what the user is shown. Most tests spoil a sound database, run once to repair it and
 * run again to prove that nothing is left to do. Others compare a hash of the file before and
 * after, to show that a run wrote nothing. A further group covers the memo of clean checks, which
 * lets an unchanged adventure skip the detections that read every entry. The last tests cover
 * order, rollback and a missing definitions file.
 */
#include "RepairTestBase.h"

#include "core/CheckMemo.h"

#include <QCryptographicHash>
#include <QThread>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {

namespace {

// Reads the whole file, so a single changed byte gives another hash. Callers close the database
// first, so that the bytes on disk are compared and not changes still held by the connection.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

TEST_F(RepairTest, CleanDatabaseHasNothingDueShowsNothingAndWritesNothing)
{
    // The first hash has to be taken from a closed file, and the same goes for the second one
    // below. Otherwise the two could differ, or agree, for reasons that have nothing to do with
    // the run.
    core::CloseDatabase();
    const QByteArray before = fileHash(database);
    const auto report = run(true);
    EXPECT_TRUE(report.due.isEmpty()) << report.listing.toStdString();
    EXPECT_EQ(host.updatingShown, 0);
    EXPECT_TRUE(host.statuses.empty());
    core::CloseDatabase();
    EXPECT_EQ(fileHash(database), before);
}

// Opening an unchanged adventure again skips the detections that read every
// entry; any change to the file, or to what they depend on, brings them back.
class RememberedChecksTest : public RepairTest
{
protected:
    void SetUp() override
    {
        RepairTest::SetUp();
        // The settle time is the age a file needs before a clean result is remembered. It is
        // lowered to 100 ms so that the tests can wait for it.
        core::SetCheckMemoSettleTime(kSettle);
    }
    void TearDown() override
    {
        // The setting outlives the fixture object, so the 2000 ms are put back for the tests that
        // follow.
        core::SetCheckMemoSettleTime(2000);
        RepairTest::TearDown();
    }
    // Lets the file's times fall behind the settle time.
    static void settle() { QThread::msleep(kSettle + 50); }
    // An open whose checks found nothing, remembered.
    void openClean()
    {
        // Without this wait the file would count as just written, the clean result would not be
        // remembered and the next open would check in full again.
        settle();
        const auto first = run();
        ASSERT_TRUE(first.due.isEmpty()) << first.listing.toStdString();
        EXPECT_FALSE(first.entryChecksRemembered);
        // Closed here so that the caller's next run is a fresh open, and so that callers can hash
        // or replace the file.
        core::CloseDatabase();
    }
    static constexpr qint64 kSettle = 100;
};

TEST_F(RememberedChecksTest, AnUnchangedCleanAdventureIsNotReadAgainAndStaysUnwritten)
{
    openClean();
    const QByteArray before = fileHash(database);
    // The second pass shows that an open which relied on the memo leaves the memo valid for the
    // next one.
    for (int i = 0; i < 2; ++i) {
        const auto again = run(true);
        EXPECT_TRUE(again.due.isEmpty()) << again.listing.toStdString();
        EXPECT_TRUE(again.entryChecksRemembered);
        EXPECT_EQ(host.updatingShown, 0);
        core::CloseDatabase();
    }
    EXPECT_EQ(fileHash(database), before);
}

// One way to make a remembered result stale. The change runs on a closed database and gets its
// path, so it may edit rows, swap the file or touch only the settings.
struct ChangeCase
{
    const char *name;
    std::function<void(const QString &database)> change;
    QString due; // "" when the full checks run again and find nothing
};

void PrintTo(const ChangeCase &c, std::ostream *os)
{
    *os << c.name;
}

class ChangedAdventureTest : public RememberedChecksTest, public ::testing::WithParamInterface<ChangeCase>
{
};

// Remembers a clean result, applies the change and expects the next open to check in full. The
// cases with an empty marker prove that the memo is dropped even where the entries themselves are
// still sound.
TEST_P(ChangedAdventureTest, IsCheckedInFullAgain)
{
    const ChangeCase &c = GetParam();
    openClean();
    c.change(database);
    // Closing writes out what the change did and lets the next run open the file anew.
    core::CloseDatabase();
    // The wait rules out the other reason for a full check: a file that is merely too recent. What
    // remains is the change itself.
    settle();
    const auto report = run();
    EXPECT_FALSE(report.entryChecksRemembered);
    if (c.due.isEmpty())
        EXPECT_TRUE(report.due.isEmpty()) << report.listing.toStdString();
    else
        EXPECT_TRUE(report.due.contains(c.due)) << report.listing.toStdString();
}

// The first two cases change the stored data, in place and by swapping the file. The other three
// leave the database file alone: a switched setting, another view order or an empty journal next
// to it has to be enough to bring the full checks back.
INSTANTIATE_TEST_SUITE_P(
    EachChange, ChangedAdventureTest,
    ::testing::Values(
        ChangeCase{"EntryWrittenInPlace", [](const QString &) { ApplyDamage(Damage::LocationWords); }, u"V-8"_s},
        ChangeCase{"FileReplacedByADamagedCopy",
                   [](const QString &db) {
                       const QString copy = db + u".copy"_s;
                       ASSERT_TRUE(QFile::copy(db, copy));
                       // The copy keeps its key: it is renamed to the original's name below.
                       core::databaseState().DatabasePath = copy;
                       // The damage goes to the copy, because the path now points there. The
                       // connection has to be closed before the copy can take the original's
                       // place.
                       ApplyDamage(Damage::HighFlagReference);
                       core::CloseDatabase();
                       // QFile::rename does not overwrite an existing file, so the original has to
                       // go first.
                       ASSERT_TRUE(QFile::remove(db));
                       ASSERT_TRUE(QFile::rename(copy, db));
                       UseDatabase(db);
                   },
                   u"V-29"_s},
        ChangeCase{"CharacterSetsSwitched", [](const QString &) { core::coreState().UseCharSets ^= true; }, QString()},
        ChangeCase{"ViewOrderChanged",
                   [](const QString &) { core::databaseState().ObjectsOrder = u"objnum DESC"_s; }, QString()},
        ChangeCase{"JournalBesideTheFile",
                   [](const QString &db) { writeFile(db + u"-journal"_s, QByteArray()); }, QString()}),
    [](const ::testing::TestParamInfo<ChangeCase> &info) { return std::string(info.param.name); });

TEST_F(RememberedChecksTest, AFileWrittenAMomentAgoOrAnUnreadableMemoMeansFullChecks)
{
    // With a settle time of one minute the test's file counts as just written through both passes.
    // The second pass is the telling one: had the first result been remembered, it would show
    // here.
    core::SetCheckMemoSettleTime(60 * 1000);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(run().entryChecksRemembered);
        core::CloseDatabase();
    }
    core::SetCheckMemoSettleTime(kSettle);
    const QString memo = core::CheckMemoFolder() + u"/checked-adventures"_s;
    // Damaged, a folder in its place, too large: none stops the open.
    for (const auto &damage : std::vector<std::function<void()>>{
             [&] { writeFile(memo, QByteArray(100, '\xff') + "\n" + QByteArray(64, 'z')); },
             [&] { QFile::remove(memo); QDir().mkpath(memo); },
             [&] { QDir(memo).removeRecursively(); writeFile(memo, QByteArray(300 * 1024, 'a')); }}) {
        // The damages build on each other: the second removes the memo file because a folder
        // cannot take its name while it exists, and the third clears that folder away to write a
        // file of 300 * 1024 = 307200 bytes.
        damage();
        // Makes the database old enough to be remembered, so that a full check can only come from
        // the memo being unusable.
        settle();
        const auto report = run();
        EXPECT_TRUE(report.due.isEmpty());
        EXPECT_FALSE(report.entryChecksRemembered);
        core::CloseDatabase();
    }
    // An ordinary file again: the next clean open is remembered.
    QFile::remove(memo);
    // Needs two opens: this one finds nothing and writes the memo, the next one reads it.
    openClean();
    EXPECT_TRUE(run().entryChecksRemembered);
}

// A set of damages, the markers they must bring up and a check of the repaired rows, which runs
// between the first and the second run.
struct DamageCase
{
    const char *name;
    std::vector<Damage> damages;
    QStringList due;
    std::function<void()> check;
};

void PrintTo(const DamageCase &c, std::ostream *os)
{
    *os << c.name;
}

class DamageTest : public RepairTest, public ::testing::WithParamInterface<DamageCase>
{
};

// The expected markers have to be among those reported, but others may appear as well. The second
// run is strict: a correction that repairs its damage only in part, or brings up another one,
// shows as still due.
TEST_P(DamageTest, IsDueThenRepairedThenNotDueAgain)
{
    const DamageCase &c = GetParam();
    for (Damage d : c.damages)
        ApplyDamage(d);
    // Prepared for all cases, but it matters where the adventure type is unknown. The values are
    // the type, graphics and charsets; without an answer the type would stay unknown and the
    // second run would ask again.
    host.typeAnswer = RecordingHost::TypeChoice{u"Orvix"_s, true, false};

    const auto first = run();
    for (const QString &marker : c.due)
        EXPECT_TRUE(first.due.contains(marker)) << marker.toStdString() << " in " << first.listing.toStdString();
    c.check();
    EXPECT_TRUE(first.notes.isEmpty()) << first.notes.join(u'\n').toStdString();

    const auto second = run();
    EXPECT_TRUE(second.due.isEmpty()) << second.listing.toStdString();
}

// The character that stands for a line break in stored texts. V-11 puts it in place of CR LF
// pairs, V-18 in place of the older mark.
const QString kMark = QString(QChar(0x0152));

INSTANTIATE_TEST_SUITE_P(
    EachDefect, DamageTest,
    ::testing::Values(
        DamageCase{"Puto", {Damage::PutoLocation}, {u"V-1"_s},
                   [] { EXPECT_EQ(DbValue(u"SELECT caparam1 FROM condacts WHERE caname='PUTO'"_s), 1); }},
        DamageCase{"AnyKey", {Damage::AnyKey}, {u"V-2"_s},
                   [] {
                       EXPECT_EQ(DbValue(u"SELECT smsgmsg FROM systemmessages WHERE smsgnum=16"_s),
                                 u"Press ENTER to go on, ENTER at all"_s);
                   }},
        DamageCase{"RepeatedFieldNames", {Damage::RepeatedFieldNames}, {u"V-4"_s},
                   [] {
                       EXPECT_EQ(DbCount(u"SELECT count(*) FROM tables WHERE tablenum=1 and fieldname='locnum'"_s), 1);
                   }},
        DamageCase{"OldTableNames", {Damage::OldTableNames}, {u"V-5"_s, u"V-6"_s},
                   [] {
                       EXPECT_EQ(DbCount(u"SELECT count(*) FROM tables WHERE tablenum=14 and tablename<>'Package'"_s), 0);
                       EXPECT_EQ(DbCount(u"SELECT count(*) FROM tables WHERE tablenum=15 and tablename='ProcDesc'"_s), 2);
                   }},
        DamageCase{"LocationWords", {Damage::LocationWords}, {u"V-8"_s},
                   [] {
                       // The entry is kept twice, as words and as numbers, and both have to change
                       // together. AT is 101 and PUTO is 209, so "AT 5 PUTO 254" goes with "101 5
                       // 209 254", and numcas counts those four numbers.
                       EXPECT_EQ(DbValue(u"SELECT condacts FROM processtables WHERE canum=50"_s), u"AT 5 PUTO 254"_s);
                       EXPECT_EQ(DbValue(u"SELECT numericcondacts FROM processtables WHERE canum=50"_s),
                                 u"101 5 209 254"_s);
                       EXPECT_EQ(DbValue(u"SELECT numcas FROM processtables WHERE canum=50"_s), 4);
                   }},
        DamageCase{"LineDelimiters", {Damage::CrLfInFirstLocation}, {u"V-11"_s},
                   [] {
                       EXPECT_EQ(DbValue(u"SELECT locdesc FROM locations WHERE locnum=0"_s),
                                 u"First line"_s + kMark + u"Second line"_s + kMark + u"Third"_s + kMark + u"Fourth"_s);
                   }},
        DamageCase{"OldNewlineMark", {Damage::OldNewlineMark}, {u"V-18"_s},
                   [] {
                       EXPECT_EQ(DbValue(u"SELECT flgdesc FROM flags WHERE flgnum=60"_s), u"a"_s + kMark + u"b"_s);
                       EXPECT_EQ(DbValue(u"SELECT advdesc FROM adventure"_s), u"One"_s + kMark + u"Two"_s);
                       // A mark at the very end of a text is converted too and not trimmed away.
                       EXPECT_EQ(DbValue(u"SELECT advcontactinfo FROM adventure"_s), u"x"_s + kMark);
                   }},
        DamageCase{"CondActLimits", {Damage::CharsetMaximum, Damage::PaperMaximum}, {u"V-16"_s, u"V-20"_s},
                   [] {
                       EXPECT_EQ(DbValue(u"SELECT camaxval1 FROM condacts WHERE caname='CHARSET'"_s), 4);
                       EXPECT_EQ(DbValue(u"SELECT camaxval1 FROM condacts WHERE caname='PAPER'"_s), 15);
                   }},
        DamageCase{"OldActions",
                   {Damage::BoldActions, Damage::MissingActions},
                   {u"V-15"_s, u"V-17"_s, u"V-19"_s, u"V-23"_s, u"V-30"_s, u"V-31"_s},
                   [] {
                       // The order by canum lets row i be compared with code 283 + i and with
                       // names[i]; 283 to 294 makes twelve rows.
                       const auto rows = core::AdventureConnection().query(
                           u"SELECT canum, caname, htmlpage FROM condacts WHERE canum>=283 and canum<=294 ORDER BY canum"_s);
                       const QStringList names{u"FNTSIZE"_s, u"BRIGHT"_s, u"FLASH"_s, u"INVERSE"_s, u"OVER"_s, u"AGAIN"_s,
                                               u"OOPS"_s, u"AUTODEC"_s, u"AUTOINC"_s, u"MESF"_s, u"MESSGF"_s, u"SYSMSGF"_s};
                       // Stops the test before the loop indexes rows that are not there.
                       ASSERT_EQ(rows.rows.size(), 12u);
                       for (int i = 0; i < 12; ++i) {
                           EXPECT_EQ(rows.rows[size_t(i)][0].toInt(), 283 + i);
                           EXPECT_EQ(rows.rows[size_t(i)][1].toString(), names[i]);
                           // FNTSIZE alone holds a single space as its page, the rest an empty
                           // text, and the two are not the same value.
                           EXPECT_EQ(rows.rows[size_t(i)][2].toString(), i == 0 ? u" "_s : u""_s);
                       }
                   }},
        DamageCase{"NoFlagsAbove255", {Damage::NoFlagsAbove255}, {u"V-3"_s},
                   [] {
                       EXPECT_EQ(DbValue(u"SELECT flgdesc FROM flags WHERE flgnum=1024"_s), u"Last engine flag"_s);
                       EXPECT_EQ(DbCount(u"SELECT count(*) FROM flags WHERE flgnum=275"_s), 1);
                       // Added flags take the file's change switch, as the builder's do.
                       EXPECT_EQ(DbValue(u"SELECT flgchg FROM flags WHERE flgnum=275"_s), true);
                       EXPECT_EQ(DbValue(u"SELECT flgchg FROM flags WHERE flgnum=1024"_s), false);
                   }},
        DamageCase{"SystemFlag260", {Damage::SystemFlag260}, {u"V-27"_s},
                   [] {
                       // 256 to 275 inclusive is 20 flags, so none in the range may be missing or
                       // keep another type.
                       EXPECT_EQ(DbCount(u"SELECT count(*) FROM flags WHERE flgnum>=256 and flgnum<=275 and "
                                                   u"flgtype='User' and flguse='Unknown' and flgmod=2 and flgdesc=''"_s),
                                 20);
                       // Flags run from 0 to 1024, which makes 1025. The distinct count shows that
                       // there are no gaps, and the equal plain count below shows that no number
                       // is stored twice.
                       EXPECT_EQ(DbCount(u"SELECT count(DISTINCT flgnum) FROM flags"_s), 1025);
                       EXPECT_EQ(DbCount(u"SELECT count(*) FROM flags"_s), 1025);
                       // Flags made user flags or filled in can be changed by actions, as
                       // the builder's own gap fill makes them; only the file's fixed
                       // system flags 0, 1, 40, 58, 59, 1000 and 1024 cannot.
                       EXPECT_EQ(DbCount(u"SELECT count(*) FROM flags WHERE flgchg=0"_s), 7);
                   }},
        DamageCase{"SystemFlags28And255", {Damage::SystemFlags28And255}, {u"V-28"_s},
                   [] {
                       EXPECT_EQ(DbCount(u"SELECT count(*) FROM flags WHERE (flgnum=28 or flgnum=255) and "
                                                   u"flgtype='User' and flguse='Unknown' and flgmod=2 and flgdesc=''"_s),
                                 2);
                   }},
        DamageCase{"FontSizeCode", {Damage::FontSizeCode}, {u"V-14"_s},
                   [] {
                       EXPECT_EQ(DbValue(u"SELECT font FROM adventure"_s), 8);
                       EXPECT_EQ(DbValue(u"SELECT fontsize FROM adventure"_s), 5);
                       // 15132390 is 230 * 65536 + 230 * 256 + 230, a light grey with 230 in red,
                       // green and blue.
                       EXPECT_EQ(DbValue(u"SELECT textcolor FROM adventure"_s), 15132390);
                   }},
        DamageCase{"CatalogueEntries", {Damage::NoCharacterEntries}, {u"V-22"_s},
                   [] {
                       EXPECT_EQ(DbValue(u"SELECT dbtreename FROM databases WHERE dbnum=33"_s), u"Character Sets"_s);
                       EXPECT_EQ(DbValue(u"SELECT tabletype FROM databases WHERE dbnum=34"_s), u"G"_s);
                   }},
        DamageCase{"SpecialFontSizes", {Damage::NoSpecialFontSizes}, {u"V-24"_s},
                   [] {
                       // 128 to 144 inclusive is 17 codes.
                       EXPECT_EQ(DbCount(u"SELECT count(*) FROM codes WHERE codenum>=128 and codenum<=144"_s), 17);
                       EXPECT_EQ(DbValue(u"SELECT fontsize FROM codes WHERE codenum=137"_s), 9);
                   }},
        DamageCase{"UnknownType", {Damage::UnknownType}, {u"V-25"_s},
                   [] {
                       // Type and charsets are the values of the answer prepared in the test body,
                       // not defaults of the correction.
                       EXPECT_EQ(DbValue(u"SELECT adventype FROM adventure"_s), u"Orvix"_s);
                       EXPECT_EQ(DbValue(u"SELECT charsets FROM adventure"_s), false);
                   }},
        DamageCase{"OlderDefinitions", {Damage::OlderDefinitions}, {u"V-50"_s},
                   [] {
                       EXPECT_EQ(DbValue(u"SELECT sysexportversion FROM system"_s), u"4.0.0"_s);
                       // The date is compared as text, so the result does not depend on the type
                       // the column comes back as. It has to be stored with the version, or V-50
                       // would be due on every open.
                       EXPECT_EQ(core::valueToText(DbValue(u"SELECT sysinidate FROM system"_s)),
                                 u"2024-05-06 07:08:09"_s);
                   }}),
    [](const ::testing::TestParamInfo<DamageCase> &info) { return std::string(info.param.name); });

// All damages at once have to be cleared by a single run with one window and one question. V-50
// comes last in the list and is also the marker the window was given. Only the flag notice, V-29,
// is left for the author.
TEST_F(RepairTest, OldDatabaseIsRepairedInOneRunLeavingOnlyWhatTheAuthorMustSettle)
{
    ApplyAllDamages();
    host.typeAnswer = RecordingHost::TypeChoice{u"ORV"_s, true, true};
    const auto first = run(true);
    EXPECT_EQ(first.due.last(), u"V-50"_s);
    EXPECT_EQ(host.updatingShown, 1);
    EXPECT_EQ(host.updatingHidden, 1);
    EXPECT_EQ(host.updatingMarker, u"V-50"_s);
    EXPECT_EQ(host.typeAsked, 1);
    EXPECT_TRUE(host.statusTitles().contains(u"Version 6 Flag Change"_s));

    // The flag notice stays until the author dismisses it.
    host.statuses.clear();
    // The run in which the notice is cancelled still reports V-29 and shows it. The dismissal
    // counts from the next run on, which has nothing due.
    host.cancelFlagNotice = true;
    EXPECT_EQ(run().due, QStringList{u"V-29"_s});
    EXPECT_EQ(host.statusTitles(), QStringList{u"Version 6 Flag Change"_s});
    EXPECT_TRUE(run().due.isEmpty());
    EXPECT_EQ(host.typeAsked, 1);
}

TEST_F(RepairTest, BodiesRunUpToTheHighestDueNumberEachDecidingAgain)
{
    // An older definitions file still typed flag 260 "System".
    editDefinitions(u"/260\nUser|Unknown|2|True"_s, u"/260\nSystem|Flag|1|False"_s);
    // Flag 260 is removed altogether, so when the due list is made there is no "System" row that
    // V-27 could detect. That row appears only while V-3 is at work.
    const auto restore = [&] {
        Sql(u"DELETE FROM flags WHERE flgnum>=275"_s);
        Sql(u"DELETE FROM flags WHERE flgnum=260"_s);
    };
    restore();
    // V-3 and V-10 due: V-3 brings flag 260 back as "System", but V-27 lies
    // beyond the highest due number and waits for the next run.
    EXPECT_EQ(run().due, (QStringList{u"V-3"_s, u"V-10"_s}));
    EXPECT_EQ(DbValue(u"SELECT flgtype FROM flags WHERE flgnum=260"_s), u"System"_s);
    // Now the "System" row is there from the start, so V-27 is detected in its own right.
    EXPECT_EQ(run().due, QStringList{u"V-27"_s});
    EXPECT_EQ(DbValue(u"SELECT flgtype FROM flags WHERE flgnum=260"_s), u"User"_s);

    // With a higher correction due, V-27 acts in the same run without being detected.
    restore();
    // V-50 raises the highest due number from 10 to 50, and 27 now lies below it. The body of V-27
    // therefore runs after V-3 and finds the row that V-3 has just added.
    ApplyDamage(Damage::OlderDefinitions);
    const auto report = run();
    EXPECT_FALSE(report.due.contains(u"V-27"_s));
    EXPECT_EQ(DbValue(u"SELECT flgtype FROM flags WHERE flgnum=260"_s), u"User"_s);
    EXPECT_TRUE(run().due.isEmpty());
}

TEST_F(RepairTest, DetectedOnlyCorrectionShowsTheWindowAndWritesNothing)
{
    // Done before the hash is taken, so the comparison covers what the run does and not this
    // deletion.
    Sql(u"DELETE FROM flags WHERE flgnum=261"_s);
    core::CloseDatabase();
    const QByteArray before = fileHash(database);
    // V-12 has no write of its own: the missing flag is reported and the window comes and goes,
    // but the file stays the same byte for byte.
    EXPECT_EQ(run(true).due, QStringList{u"V-12"_s});
    EXPECT_EQ(host.updatingShown, 1);
    EXPECT_EQ(host.updatingHidden, 1);
    EXPECT_EQ(host.updatingMarker, u"V-12"_s);
    core::CloseDatabase();
    EXPECT_EQ(fileHash(database), before);
}

TEST_F(RepairTest, FailingCorrectionIsRolledBackAndNamed)
{
    ApplyDamage(Damage::PutoLocation);
    ApplyDamage(Damage::OlderDefinitions);
    // Gives V-50 something to write. Aligned, these rows would say Y, so finding no Y afterwards
    // proves that its writes were undone.
    Sql(u"UPDATE tables SET allowkeychg='N' WHERE tablenum=1"_s);
    // The x makes the line's number unreadable, and V-50 fails on it.
    editDefinitions(u"265|Action|DONE"_s, u"x265|Action|DONE"_s);

    try {
        run(true);
        FAIL() << "the run should fail";
    } catch (const core::OrvixError &e) {
        // The user reads the correction's title and what to do, not its number.
        EXPECT_TRUE(e.message().startsWith(u"Orvix could not apply the correction \".Ini file changed"_s))
            << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(u"V-50"_s)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(u"backup copy"_s)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(u"x265|Action|DONE"_s)) << e.message().toStdString();
    }
    // The window has to be closed on the way out of a failing run too, or it would stay in front
    // of the error message.
    EXPECT_EQ(host.updatingHidden, 1);
    // V-1 before it stays applied; V-50's own writes are undone.
    EXPECT_EQ(DbValue(u"SELECT caparam1 FROM condacts WHERE caname='PUTO'"_s), 1);
    EXPECT_EQ(DbCount(u"SELECT count(*) FROM tables WHERE tablenum=1 and allowkeychg='Y'"_s), 0);
    EXPECT_EQ(DbValue(u"SELECT sysexportversion FROM system"_s), u"2.0.9"_s);
}

TEST_F(RepairTest, ALongFaultyLineIsQuotedByItsStart)
{
    ApplyDamage(Damage::OlderDefinitions);
    // Far longer than a message may be: the error has to stay below 600 characters, give the line
    // number and quote only the beginning of the text.
    const QString longText(200000, u'x');
    editDefinitions(u"265|Action|DONE"_s, longText + u"265|Action|DONE"_s);
    try {
        run();
        FAIL() << "the run should fail";
    } catch (const core::OrvixError &e) {
        EXPECT_LT(e.message().size(), 600) << e.message().left(600).toStdString();
        EXPECT_TRUE(e.message().contains(u", line "_s)) << e.message().left(600).toStdString();
        EXPECT_TRUE(e.message().contains(u"\"xxxx"_s)) << e.message().left(600).toStdString();
    }
}

TEST_F(RepairTest, MissingDefinitionsFileLeavesItsCorrectionsForLater)
{
    ApplyDamage(Damage::NoFlagsAbove255);
    ApplyDamage(Damage::OlderDefinitions);
    // Points into a folder that does not exist. The file is needed both to detect V-50 and to
    // carry out V-3, so the two react differently.
    core::coreState().DefinitionsPath = tempPath(u"nowhere/Orvix.ini"_s);
    const auto report = run();
    // V-50 is not reported although its damage is in place. V-3 is detected from the database
    // alone, but its repair has to wait.
    EXPECT_EQ(report.due, QStringList{u"V-3"_s});
    ASSERT_EQ(report.notes.size(), 1);
    EXPECT_TRUE(report.notes.first().startsWith(u"Correction V-3 needs the definitions file"_s));
    EXPECT_EQ(host.statusTitles(), QStringList{u"Correction Notes"_s});
    // Nothing was marked as done, so V-3 comes up again at each open until the file can be read.
    EXPECT_EQ(run().due, QStringList{u"V-3"_s});
}

} // namespace orvix::test
