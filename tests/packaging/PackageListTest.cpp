// The package list as the package window's opening, engine box, Add Files
// and Delete Selected File leave it in the adventure database.

#include "FileLimit.h"
#include "PackagingFixture.h"
#include "core/Database.h"
#include "core/StartupSettings.h"
#include "packaging/EngineCheck.h"
#include "packaging/PackageList.h"

#include <QDir>
#include <QFile>

#include <cerrno>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::packaging;
using orvix::test::PackagingTest;
using orvix::test::prompts;
using orvix::test::tempPath;
using orvix::test::writeFile;

namespace {

// Checks the outcome and returns the session in each case. Tests that care about the stored rows
// alone drop the result. An expected refusal or missing engine has to be named, since Ready is the
// default.
PackageSession openSession(bool includeEngine = false, OpenOutcome expected = OpenOutcome::Ready)
{
    PackageSession session;
    session.minimumEngineVersion = u"6.0"_s;
    EXPECT_EQ(OpenPackage(session, includeEngine), expected);
    return session;
}

} // namespace

// The dictionary lacks the key the package table needs, as in an adventure of an older layout. The
// refusal must come before the first row is written, so the table is counted whole and not just
// for this package.
TEST_F(PackagingTest, OpeningWithoutThePackageKeyInTheDictionaryWritesNothing)
{
    exec(u"DELETE FROM Tables WHERE tablenum = 14 AND fieldname = 'PkgPackage'"_s);
    prompts().expectMessage(u"Cannot do Packaging yet. Database needs updated.\r\nReload using Load Database"_s);
    openSession(false, OpenOutcome::Refused);
    EXPECT_EQ(prompts().shown().back().title, u"Reload Database"_s);
    EXPECT_EQ(core::AdventureConnection().scalar(u"SELECT count(*) FROM Package"_s).toInt(), 0);
}

// Pictures are gathered from the adventure's own fields, the locations and the Pictures table, and
// joined with rows already stored under the package's name.
TEST_F(PackagingTest, OpeningListsTheDatabaseEachPictureOnceAndTheReadMe)
{
    setAdventure(u"DefPicLoc"_s, u"pics/Title.bmp"_s);
    setAdventure(u"AdvPicLoc"_s, u"PICS/title.BMP"_s); // the same name in other letters
    // Two locations share one picture, which must give one row.
    exec(u"UPDATE Locations SET PicLoc = 'hall.jpg' WHERE locnum IN (0, 1)"_s);
    exec(u"UPDATE Locations SET PicLoc = 'O''Brien.gif' WHERE locnum = 2"_s);
    // The second name repeats a location's picture in capitals. The list below keeps "hall.jpg",
    // the spelling of the location.
    exec(u"INSERT INTO Pictures (LocNum, PicName) VALUES (7, 'extra.bmp'), (8, 'HALL.JPG')"_s);
    // Rows of an earlier opening: stale pictures go, added files stay.
    exec(u"INSERT INTO Package VALUES ('X', 'Graphic', 'old.bmp', 'Castle'), ('X', 'File', '/x/notes.txt', 'Castle'),"
         " ('X', 'Graphic', 'other.bmp', 'Other')"_s);

    const PackageSession session = openSession();
    EXPECT_EQ(session.PackageName, u"Castle"_s);
    EXPECT_EQ(session.readMeName, u"Castle.ReadMe"_s);
    // One picture in a subfolder is enough to set this; the next test shows it unset when no
    // picture row remains.
    EXPECT_TRUE(session.blnSubDirs); // pics/Title.bmp
    // Names differing only in case give one row. The pictures stand in an order that ignores case:
    // by character code the capital O would come before "extra".
    EXPECT_EQ(rowsOf(u"Castle"_s), QStringList({u"DB:Castle.tqx"_s, u"File:/x/notes.txt"_s, u"Graphic:extra.bmp"_s,
                                                u"Graphic:hall.jpg"_s, u"Graphic:O'Brien.gif"_s,
                                                u"Graphic:pics/Title.bmp"_s, u"ReadMe:Castle.ReadMe"_s}));
    // Stale pictures are removed for the opened package alone; another package in the same table
    // keeps its rows.
    EXPECT_EQ(rowsOf(u"Other"_s), QStringList({u"Graphic:other.bmp"_s}));

    // A second opening makes the same rows, not twice as many.
    openSession();
    // Seven is one adventure, one added file, four pictures and one ReadMe.
    EXPECT_EQ(rowsOf(u"Castle"_s).size(), 7);
}

// A picture needs no file when the database holds its bytes and the old name equals the current
// one; both are set up here for the title and for the locations.
TEST_F(PackagingTest, PicturesInsideTheDatabaseGiveNoGraphicRows)
{
    setAdventure(u"GraphicsInDB"_s, true);
    setAdventure(u"DefPicLoc"_s, u"title.bmp"_s);
    setAdventure(u"OldDefPicLoc"_s, u"title.bmp"_s);
    setAdventure(u"DefPicGraphic"_s, QByteArray("kept"));
    exec(u"UPDATE Locations SET PicLoc = 'hall.jpg', OldPicLoc = 'hall.jpg', PicGraphic = ?"_s, {QByteArray("kept")});
    const PackageSession session = openSession();
    EXPECT_FALSE(session.blnSubDirs);
    EXPECT_EQ(rowsOf(u"Castle"_s), QStringList({u"DB:Castle.tqx"_s, u"ReadMe:Castle.ReadMe"_s}));
    // A picture the database holds no copy of (PICTURE's, saved for no room) travels as its file.
    exec(u"INSERT INTO Pictures (locnum, loctype, drawstring, picname) VALUES (3, 'Picture', 'END', 'inline.bmp')"_s);
    // Opening again rebuilds the rows. The inserted picture has a name but no stored bytes, so it
    // is the one that gets a row although the adventure keeps its graphics inside.
    openSession();
    EXPECT_EQ(rowsOf(u"Castle"_s),
              QStringList({u"DB:Castle.tqx"_s, u"Graphic:inline.bmp"_s, u"ReadMe:Castle.ReadMe"_s}));
}

// Rows are kept by package name, which comes from the save name. Changing it begins a fresh list
// and leaves the old one in the table.
TEST_F(PackagingTest, ANewSaveNameStartsANewPackageAndAnApostropheIsStoredAsItIs)
{
    openSession();
    exec(u"INSERT INTO Package VALUES ('X', 'File', '/x/a.txt', 'Castle')"_s);
    setAdventure(u"SaveName"_s, u"Ann's"_s);
    const PackageSession session = openSession();
    // The adventure row still carries the file's own name; the ReadMe takes the new save name. The
    // file added under the old name does not come along.
    EXPECT_EQ(rowsOf(u"Ann's"_s), QStringList({u"DB:Castle.tqx"_s, u"ReadMe:Ann's.ReadMe"_s}));
    // The adventure, the ReadMe and the added file.
    EXPECT_EQ(rowsOf(u"Castle"_s).size(), 3); // left as it was
}

TEST_F(PackagingTest, ASaveNameThatIsNoPlainFileNameIsRefused)
{
    // The save name becomes the name of the ReadMe file, so one that climbs out of the folder,
    // holds a separator, is the parent folder itself or is empty must be refused.
    for (const QString &name : {u"../evil"_s, u"a/b"_s, u".."_s, QString()}) {
        setAdventure(u"SaveName"_s, name);
        prompts().expectMessage(u"cannot name the ReadMe file"_s);
        openSession(false, OpenOutcome::Refused);
    }
    // Counted after the loop, so it holds for the four refusals together.
    EXPECT_EQ(core::AdventureConnection().scalar(u"SELECT count(*) FROM Package"_s).toInt(), 0);
}

TEST_F(PackagingTest, VersionsCompareAsNumbersFieldByField)
{
    struct Case
    {
        QString a, b;
        int sign;
    } cases[] = {{u"10.0.0.0"_s, u"6.0"_s, 1}, {u"6.0.0.0"_s, u"6.0"_s, 0}, {u"5.12.0.0"_s, u"6.0"_s, -1},
                 {u"6.0.1"_s, u"6.0.0.9"_s, 1},  {u"6"_s, u"6.0.0.0"_s, 0},      {u"x.1"_s, u"0.1"_s, -1}};
    for (const Case &c : cases) {
        const int got = CompareVersions(c.a, c.b);
        // Reduces the result to 1, 0 or -1, because the sign is what counts and not the size of
        // the number returned.
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a.toStdString() << " vs " << c.b.toStdString();
    }
}

// A file without a stamped version counts as too old, not as missing. A subfolder named bin is
// searched too, while a name in other capitals is not accepted.
TEST_F(PackagingTest, TheEngineIsFoundByItsExactNameAndItsStampedVersion)
{
    struct Case
    {
        QString file;
        QString version;
        EngineStatus status;
    } cases[] = {
        {u"orvix-engine"_s, u"10.0.0.0"_s, EngineStatus::Found},
        {u"orvix-engine"_s, u"6.0.0.0"_s, EngineStatus::Found},
        {u"orvix-engine"_s, u"5.12.0.0"_s, EngineStatus::TooOld},
        {u"orvix-engine"_s, QString(), EngineStatus::TooOld},
        {u"bin/orvix-engine"_s, u"7.1.0.0"_s, EngineStatus::Found},
        {u"Orvix-Engine"_s, u"7.1.0.0"_s, EngineStatus::NotFound},
    };
    for (const Case &c : cases) {
        // The position of the case in the array gives each one its own folder, so an engine from
        // an earlier case cannot be found by a later one.
        const QString where = tempPath(u"engines/"_s + QString::number(int(&c - cases)));
        fakeEngine(where + u'/' + c.file, c.version);
        const EngineSearch found = FindEngine(where, u"6.0"_s);
        EXPECT_EQ(found.status, c.status) << c.file.toStdString() << " " << c.version.toStdString();
        // The version is reported for an engine that is too old as well; it stays empty when none
        // was found.
        EXPECT_EQ(found.version, c.status == EngineStatus::NotFound ? QString() : c.version);
    }
}

TEST_F(PackagingTest, TheBuiltPlayerCarriesTheProgramVersion)
{
    const QString engine = QString::fromUtf8(ORVIX_ENGINE_PROGRAM);
    // The stamp is the program's version with one more field, so the two have to be raised
    // together.
    EXPECT_EQ(ReadEngineVersion(engine), core::ProgramVersionText() + u".0"_s);
    // The built player has to meet the program's own minimum, or it would be turned down as too
    // old when packaged.
    EXPECT_GE(CompareVersions(ReadEngineVersion(engine), MinimumEngineVersion()), 0);
}

// The result tells whether the engine is in the list afterwards, so a successful removal returns
// false just like a failed search.
TEST_F(PackagingTest, TheEngineBoxAddsAndRemovesTheEngineRow)
{
    PackageSession session = openSession();
    // No engine: the program's title, the information icon; no row.
    prompts().expectMessage(u"Engine not found on folder for this database"_s);
    EXPECT_FALSE(SetEngineIncluded(session, true));
    // The title is left empty here, while the same message during opening is titled "Error".
    EXPECT_TRUE(prompts().shown().back().title.isEmpty());

    // Replaces the missing engine with one below the minimum of 6.0, which gets a message of its
    // own.
    fakeEngine(inFolder(u"orvix-engine"_s), u"5.12.0.0"_s);
    prompts().expectMessage(u"Wrong version of Engine. Must be 6.0 or above."_s);
    EXPECT_FALSE(SetEngineIncluded(session, true));

    fakeEngine(inFolder(u"orvix-engine"_s), u"10.0.0.0"_s);
    EXPECT_TRUE(SetEngineIncluded(session, true));
    EXPECT_TRUE(SetEngineIncluded(session, true)); // already there: no search, no second row
    // The row holds the full path of the engine, and there is one row after two calls.
    EXPECT_EQ(rowsOf(u"Castle"_s).filter(u"Engine:"_s), QStringList({u"Engine:"_s + inFolder(u"orvix-engine"_s)}));
    EXPECT_FALSE(SetEngineIncluded(session, false));
    EXPECT_TRUE(rowsOf(u"Castle"_s).filter(u"Engine:"_s).isEmpty());
}

// With no engine in the adventure folder, the player that came with the
// program is offered as a copy (a package holds only the folder's files).
TEST_F(PackagingTest, TheProgramsOwnEngineIsOfferedAsACopyIntoTheFolder)
{
    PackageSession session = openSession();
    // The first folder holds no engine, so the search has to go on to the second.
    session.programEngineFolders = {tempPath(u"none"_s), tempPath(u"program"_s)};
    const QString own = fakeEngine(tempPath(u"program/orvix-engine"_s), u"6.1.0.0"_s);

    // After No the search ends as if no engine existed, with the usual message, and the folder
    // stays without a copy.
    prompts()
        .expectMessage(u"Copy the engine that came with Orvix"_s, core::PromptAnswer::No)
        .expectMessage(u"Engine not found on folder for this database"_s);
    EXPECT_FALSE(SetEngineIncluded(session, true));
    EXPECT_FALSE(QFile::exists(inFolder(u"orvix-engine"_s)));

    prompts().expectMessage(u"Copy the engine that came with Orvix"_s, core::PromptAnswer::Yes);
    EXPECT_TRUE(SetEngineIncluded(session, true));
    // The row names the copy in the adventure folder and not the program's own file.
    EXPECT_EQ(rowsOf(u"Castle"_s).filter(u"Engine:"_s), QStringList({u"Engine:"_s + inFolder(u"orvix-engine"_s)}));
    QFile copy(inFolder(u"orvix-engine"_s));
    QFile original(own);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), original.readAll());
    // The copy must keep the original's right to execute, whichever way the fake engine was made.
    EXPECT_TRUE(QFileInfo(inFolder(u"orvix-engine"_s)).isExecutable() == QFileInfo(own).isExecutable());

    // An own engine too old to play the adventure is not offered.
    QFile::remove(inFolder(u"orvix-engine"_s));
    // Deleting the file leaves its row, and with a row present the next call would return true
    // without searching. The row is therefore taken out first.
    EXPECT_FALSE(SetEngineIncluded(session, false));
    fakeEngine(own, u"5.0.0.0"_s);
    prompts().expectMessage(u"Engine not found on folder for this database"_s);
    EXPECT_FALSE(SetEngineIncluded(session, true));
}

// A copy of the program's engine, or of a file Add Files takes in, that
// cannot be made says why: what stands at the name, or the system's reason
// (here a file-size limit; a full disk the same). What stood there stays, and
// no part of a copy is left.
TEST_F(PackagingTest, ACopyThatFailsSaysWhy)
{
    // Two causes are tested in turn: a folder standing at the engine's name, and a limit on file
    // size that stops the writing midway.
    PackageSession session = openSession();
    session.programEngineFolders = {tempPath(u"program"_s)};
    fakeEngine(tempPath(u"program/orvix-engine"_s), u"6.1.0.0"_s);
    const QString target = inFolder(u"orvix-engine"_s);
    const QString outside = writeFile(tempPath(u"Adv2/notes.txt"_s), QByteArray(8000, 'n'));
    // Taken before the failures and including hidden files, so a temporary file left by a broken
    // copy shows in the comparison at the end.
    const QStringList before = QDir(folder()).entryList(QDir::Files | QDir::Hidden);

    // The inner folder shows that the failed copy did not clear what stood at the name.
    ASSERT_TRUE(QDir().mkpath(target + u"/kept"_s));
    prompts()
        .expectMessage(u"Copy the engine that came with Orvix"_s, core::PromptAnswer::Yes)
        .expectMessage(u"The engine could not be copied to "_s + target + u": it is a folder."_s)
        .expectMessage(u"Engine not found on folder for this database"_s);
    EXPECT_FALSE(SetEngineIncluded(session, true));
    EXPECT_TRUE(QFileInfo(target + u"/kept"_s).isDir());
    // Removed so that the second attempt meets the size limit and not the folder again.
    QDir(target).removeRecursively();

    // The limit applies to a child process, where a failed expectation would not reach this test.
    // The function therefore gathers its findings as text, and the parent checks them.
    const QStringList findings = test::InChildWithFileLimit(1024, [&] {
        // Messages are let through here and compared by their text afterwards.
        prompts().allowAnyMessage();
        QStringList wrong;
        if (SetEngineIncluded(session, true))
            wrong << u"the engine was included"_s;
        prompts().expectSaveFile(u"Save Name for Orvix Directory Tree"_s, inFolder(u"notes.txt"_s));
        if (AddPackageFile(session, outside))
            wrong << u"the file was added"_s;
        // The reason is taken from the system's own text for this error, so the comparison does
        // not depend on its wording or language.
        const QString tooLarge = u": "_s + qt_error_string(EFBIG) + u"."_s;
        for (const QString &said : {u"The engine could not be copied to "_s + target + tooLarge,
                                    u"The file could not be copied to "_s + inFolder(u"notes.txt"_s) + tooLarge})
            if (prompts().messages().filter(said).isEmpty())
                wrong << u"not said: "_s + said;
        // The messages that were shown are added only when something is wrong, to explain the
        // failure; an empty list means success.
        return wrong.isEmpty() ? wrong : wrong << prompts().messages();
    });
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), before) << "no copy, nor part of one";
}

// Unlike a refusal, a missing engine does not keep the package from opening: the other rows are
// written, and a later opening with an engine in place adds its row.
TEST_F(PackagingTest, AFailedEngineSearchAtOpeningKeepsTheRowsAndTheWindowUsable)
{
    prompts().expectMessage(u"Engine not found on folder for this database"_s);
    openSession(true, OpenOutcome::EngineRefused);
    EXPECT_EQ(prompts().shown().back().title, u"Error"_s);
    EXPECT_EQ(rowsOf(u"Castle"_s), QStringList({u"DB:Castle.tqx"_s, u"ReadMe:Castle.ReadMe"_s}));

    fakeEngine(inFolder(u"orvix-engine"_s), u"6.0.0.0"_s);
    openSession(true);
    // The adventure, the engine and the ReadMe.
    EXPECT_EQ(rowsOf(u"Castle"_s).size(), 3);
}

// Comparing paths as text would be wrong in both directions, so the cases include dots, a link and
// a folder that does not exist yet.
TEST_F(PackagingTest, InsideTheFolderMeansTheFolderOrBelowItOnResolvedPaths)
{
    QDir().mkpath(inFolder(u"sub"_s));
    // Made for real, as the link below needs a target that can be resolved.
    QDir().mkpath(tempPath(u"Adv2"_s));
    EXPECT_TRUE(IsInsideFolder(folder(), folder()));
    EXPECT_TRUE(IsInsideFolder(inFolder(u"sub"_s), folder()));
    EXPECT_TRUE(IsInsideFolder(inFolder(u"new/deeper"_s), folder())); // not there yet
    EXPECT_FALSE(IsInsideFolder(tempPath(u"Adv2"_s), folder()));
    // From "sub", the first step up reaches the adventure folder and the second leaves it,
    // although the text of the path begins with that folder.
    EXPECT_FALSE(IsInsideFolder(inFolder(u"sub/../../Adv2"_s), folder()));
    ASSERT_TRUE(QFile::link(tempPath(u"Adv2"_s), inFolder(u"link"_s)));
    // The link itself lies in the folder, but what it points to does not, and the target decides.
    EXPECT_FALSE(IsInsideFolder(inFolder(u"link"_s), folder()));
}

// The attempts share one session and one outside file. Those that are refused must leave neither a
// copy nor a row, which the list at the end confirms.
TEST_F(PackagingTest, AddFilesOffersToCopyAFileFromOutsideTheFolder)
{
    PackageSession session = openSession();
    // Seven bytes with the CR LF, so the size check further down also shows that the line end was
    // copied unchanged.
    const QString outside = writeFile(tempPath(u"Adv2/notes.txt"_s), "notes\r\n");

    // No: nothing happens.
    prompts().expectMessage(u"The File must be at or below the directory of the game\r\nWould you like to copy it there"_s,
                            core::PromptAnswer::No);
    EXPECT_FALSE(AddPackageFile(session, outside));

    // A target outside the folder again.
    prompts()
        .expectMessage(u"Would you like to copy it there"_s, core::PromptAnswer::Yes)
        .expectSaveFile(u"Save Name for Orvix Directory Tree"_s, tempPath(u"Adv2/copy.txt"_s))
        .expectMessage(u"You changed the parent directory again. Command aborted."_s);
    EXPECT_FALSE(AddPackageFile(session, outside));
    // The target is checked before the copying, so nothing has been written outside the folder.
    EXPECT_FALSE(QFile::exists(tempPath(u"Adv2/copy.txt"_s)));

    // The open database is never the copy's target.
    prompts()
        .expectMessage(u"Would you like to copy it there"_s, core::PromptAnswer::Yes)
        .expectSaveFile(u"Save Name for Orvix Directory Tree"_s, dbPath)
        .expectMessage(u"is the open adventure database"_s);
    EXPECT_FALSE(AddPackageFile(session, outside));

    // A target inside: copied and listed by its new path.
    prompts()
        .expectMessage(u"Would you like to copy it there"_s, core::PromptAnswer::Yes)
        .expectSaveFile(u"Save Name for Orvix Directory Tree"_s, inFolder(u"docs/notes.txt"_s));
    // The subfolder is made before the call, because the queued answer names a file in it.
    QDir().mkpath(inFolder(u"docs"_s));
    EXPECT_TRUE(AddPackageFile(session, outside));
    EXPECT_EQ(QFile(inFolder(u"docs/notes.txt"_s)).size(), 7);
    // The same file again (already inside): listed once.
    EXPECT_FALSE(AddPackageFile(session, inFolder(u"docs/notes.txt"_s)));

    // An existing file is replaced only after asking.
    writeFile(inFolder(u"keep.txt"_s), "mine");
    prompts()
        .expectMessage(u"Would you like to copy it there"_s, core::PromptAnswer::Yes)
        .expectSaveFile(u"Save Name for Orvix Directory Tree"_s, inFolder(u"keep.txt"_s))
        .expectMessage(u"already exists"_s, core::PromptAnswer::No);
    EXPECT_FALSE(AddPackageFile(session, outside));
    // Still the four bytes of "mine", not the seven of the file offered.
    EXPECT_EQ(QFile(inFolder(u"keep.txt"_s)).size(), 4);

    EXPECT_EQ(rowsOf(u"Castle"_s).filter(u"File:"_s), QStringList({u"File:"_s + inFolder(u"docs/notes.txt"_s)}));
}

// Rows that opening or the engine box makes cannot be deleted here; an added file can, and that
// removes its row alone.
TEST_F(PackagingTest, OnlyAddedFilesCanBeDeletedAndOnlyAfterAsking)
{
    PackageSession session = openSession();
    // The apostrophe and the blank check that such a name passes through adding, the question and
    // the deletion unchanged.
    const QString added = writeFile(inFolder(u"O'Neil notes.txt"_s), "x");
    ASSERT_TRUE(AddPackageFile(session, added));
    for (const PackageRow &row : PackageRows(session.PackageName)) {
        if (row.type == u"File"_s)
            continue;
        // "a DB record", "a Graphic record", "an Engine record"
        const QString article = row.type.startsWith(u'E') ? u"an "_s : u"a "_s;
        prompts().expectMessage(u"You cannot delete "_s + article + row.type + u" record"_s);
        EXPECT_FALSE(DeletePackageRow(session, row));
    }
    // The rows come as adventure, added file, ReadMe, so the file is the second. The type is
    // asserted next, before a deletion relies on that order.
    const PackageRow file = PackageRows(session.PackageName)[1];
    ASSERT_EQ(file.type, u"File"_s);
    // The question shows the full path. After No the row must still be there, or the second
    // deletion could not succeed.
    prompts().expectMessage(u"Delete Selected File ("_s + added + u')', core::PromptAnswer::No);
    EXPECT_FALSE(DeletePackageRow(session, file));
    prompts().expectMessage(u"Are You Sure"_s, core::PromptAnswer::Yes);
    EXPECT_TRUE(DeletePackageRow(session, file));
    EXPECT_EQ(rowsOf(u"Castle"_s), QStringList({u"DB:Castle.tqx"_s, u"ReadMe:Castle.ReadMe"_s}));
    EXPECT_TRUE(QFile::exists(added)); // the file itself stays
}
