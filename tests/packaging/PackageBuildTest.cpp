// The Package button: the ReadMe, the archive and what the user is told.

#include "PackagingFixture.h"
#include "support/PlayHarness.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/CommandLine.h"
#include "core/Settings.h"
#include "dbcreate/CreateNewDatabase.h"
#include "packaging/PackageBuild.h"
#include "packaging/PlayerNeeds.h"
#include "packaging/ReadMe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::packaging;
using orvix::test::dataPath;
using orvix::test::PackagingTest;
using orvix::test::prompts;
using orvix::test::tempPath;
using orvix::test::writeFile;
using orvix::test::zipEntries;
using orvix::test::zipEntry;

namespace {

// A file that cannot be opened comes back as the text "<missing>", so a test that expected real
// content fails with a readable word and not with an empty array.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Each test follows one order: change the adventure, open the package, queue the answers to the
// questions that will come, then build. The adventure has to be changed first because opening
// reads it to make the package list.
class PackageBuild : public PackagingTest
{
protected:
    // Accepts Ready as well as EngineRefused, since a package whose engine was not found can still
    // be built. The check is an EXPECT because a function that returns a value cannot hold an
    // ASSERT; a refused session is still returned, with the failure recorded.
    PackageSession open(bool includeEngine = false)
    {
        PackageSession session;
        session.minimumEngineVersion = u"6.0"_s;
        EXPECT_NE(OpenPackage(session, includeEngine), OpenOutcome::Refused);
        return session;
    }

    // The flag here goes into the build's choices. A test that wants an engine row in the package
    // list must also ask open() for it, as the archive test does with fullPackage().
    BuildOutcome build(PackageSession &session, const QString &text = QString(), bool engine = false)
    {
        PackageChoices choices;
        choices.readMeText = text;
        choices.includeEngine = engine;
        return BuildPackage(session, choices);
    }

    // A package with every block of the ReadMe: description, contact, a
    // picture in a subfolder, an engine, an added file and the user's text.
    PackageSession fullPackage()
    {
        // The first sentence has to wrap: up to "for a" it takes 68 columns, and "hundred" would
        // end at column 76, past the limit of 70. The stored line break is a single mark
        // character, so it is joined in between the two literals.
        setAdventure(u"AdvDesc"_s, u"You wake in the great hall of a castle that nobody has entered for a hundred"
                                   " years. Find the crown and leave alive."_s
                                       + QChar(core::StoredNewlineMark) + u"Good luck!"_s);
        setAdventure(u"AdvContactInfo"_s, u"Write to Ann at ann@example.org."_s);
        setAdventure(u"DefPicLoc"_s, u"pics\\title.bmp"_s); // stored with the old separator
        // The file lies under a forward slash while the adventure names it with a backslash, so
        // the picture is found only if the separator is translated.
        writeFile(inFolder(u"pics/title.bmp"_s), "BM picture bytes");
        // The engine must stand in the folder before open(true), which looks for it and adds its
        // row.
        fakeEngine(inFolder(u"orvix-engine"_s), u"6.1.0.0"_s);
        PackageSession session = open(true);
        writeFile(inFolder(u"docs/notes.txt"_s), "notes");
        // The file lies inside the adventure folder, so it is listed where it is and no offer to
        // copy it comes up.
        EXPECT_TRUE(AddPackageFile(session, inFolder(u"docs/notes.txt"_s)));
        return session;
    }
};

} // namespace

// The save question is answered with an empty name, which stops the build before an archive is
// made. The ReadMe is written before that question, so it can be read although the outcome is
// Stopped. The other ReadMe tests use the same way.
TEST_F(PackageBuild, TheReadMeHoldsEveryBlockInOrderWithCrLfAndWrappedAt70)
{
    PackageSession session = fullPackage();
    prompts().expectSaveFile(u"Save Name for Package Zip File"_s, QString()); // cancelled
    // The typed text has a long line too: "ever" ends at column 69 and "put" would end at 73, so
    // the break falls between them. The typed line feed must stay a line break of its own.
    EXPECT_EQ(build(session, u"Thanks to my testers, who found more faults in the castle than I ever put there.\n"
                             "Have fun!"_s),
              BuildOutcome::Stopped);
    const QByteArray readMe = readAll(inFolder(u"Castle.ReadMe"_s));
    // Compared byte for byte with a stored ReadMe, so a change in the order, wrapping or wording
    // of a block has to be made in that file too.
    EXPECT_EQ(readMe, readAll(dataPath(u"Castle-full.ReadMe"_s)));
    // A blank line between CR LF ends reads LF, CR, LF. Two line feeds side by side can therefore
    // come only from an end without its CR.
    EXPECT_FALSE(readMe.contains("\n\n")) << "every line ends with CR LF";
    EXPECT_FALSE(readMe.contains(" \r\n")) << "no line ends with the blank it was wrapped at";
}

// With the author empty, the title line ends after the version and has no "Written by".
TEST_F(PackageBuild, AnAdventureWithNothingOptionalGivesTheShortReadMe)
{
    setAdventure(u"Author"_s, QString());
    // Blanks and line breaks alone say nothing and give no block.
    setAdventure(u"AdvDesc"_s, u"  "_s + QChar(core::StoredNewlineMark));
    setAdventure(u"AdvContactInfo"_s, u" "_s);
    PackageSession session = open();
    prompts().expectSaveFile(u"Save Name for Package Zip File"_s, QString());
    build(session, u"\n  \n"_s);
    // The whole file is compared, so a heading left behind by an omitted block would show. The
    // closing list names the ReadMe itself as well as the adventure, since both go into the
    // archive.
    EXPECT_EQ(readAll(inFolder(u"Castle.ReadMe"_s)),
              QByteArray("This is the Zip file for the Orvix game\r\n"
                         "\"The Castle\" Version 1.2\r\n"
                         "\r\n"
                         "\r\n"
                         "The game requires that you have the Orvix Engine installed.\r\n"
                         "The latest version of the engine is on the Orvix web page, https://orvix.org/\r\n"
                         "\r\n"
                         "Saved games: SAVE offers the game's own folder. When that folder\r\n"
                         "cannot be written (an install for all users, a shared folder,\r\n"
                         "read-only media), nothing is written there: the game is played from a\r\n"
                         "copy in ~/.local/share/Orvix/Played and SAVE offers a folder of that\r\n"
                         "game folder's own in ~/.local/share/Orvix/Saved Games, named after it\r\n"
                         "with a code of where it lies ($XDG_DATA_HOME/Orvix in place of\r\n"
                         "~/.local/share/Orvix when that is set): the games of one folder share\r\n"
                         "it, two folders never do.\r\n"
                         "\r\n"
                         "\r\n"
                         "Support for problems with the Orvix IDE or Engine will be handled\r\n"
                         "through support@orvix.org. What you typed and what you saw are good to\r\n"
                         "include when reporting bugs or problems.\r\n"
                         "\r\n"
                         "Questions on the Adventure should be directed to the Author.\r\n"
                         "\r\n"
                         "\r\n"
                         "A list of the files in this ZipFile follows:\r\n"
                         "     Castle.tqx\r\n"
                         "     Castle.ReadMe\r\n"));
}

// The adventure keeps the letter Œ as its tag; the plain file holds the letter.
TEST_F(PackageBuild, TheReadMeHoldsTheLetterTheAdventureKeepsAsItsTag)
{
    // The tag carries the letter's code in Windows-1252: 140 is hexadecimal 8C, the byte looked
    // for below. One tag stands inside a word and one at the start of a text.
    setAdventure(u"Author"_s, u"Jean <#=140>uvre"_s);
    setAdventure(u"AdvContactInfo"_s, u"<#=140> mail"_s);
    PackageSession session = open();
    prompts().expectSaveFile(u"Save Name for Package Zip File"_s, QString());
    build(session, QString());
    const QByteArray readMe = readAll(inFolder(u"Castle.ReadMe"_s));
    EXPECT_TRUE(readMe.contains("Written by Jean \x8Cuvre")) << readMe.constData();
    EXPECT_TRUE(readMe.contains("\r\n\x8C mail\r\n")) << readMe.constData();
    // Looks for the beginning of a tag, so one that was translated in part is caught as well.
    EXPECT_FALSE(readMe.contains("<#=")) << readMe.constData();
}

// The About page asks for "&amp;" where "&" is meant: the plain file shows "&".
TEST_F(PackageBuild, TheReadMeShowsTheCharactersTheEntitiesStandFor)
{
    // The name is used in two places of the ReadMe, the title line and the contact heading, and
    // both are checked below.
    setAdventure(u"AdvName"_s, u"Smith &amp; Jones"_s);
    setAdventure(u"Author"_s, u"Ann &amp; Bob"_s);
    // The last entity shows that the text is decoded once: "&amp;lt;" becomes "&lt;" and stays so.
    // Decoding "&amp;" first and "&lt;" in a second pass would wrongly give "<".
    setAdventure(u"AdvDesc"_s, u"Salt &amp; pepper, &lt;here&gt;, &amp;lt; as written."_s);
    setAdventure(u"AdvContactInfo"_s, u"Ann &amp; Bob"_s);
    PackageSession session = open();
    prompts().expectSaveFile(u"Save Name for Package Zip File"_s, QString());
    build(session, QString());
    const QByteArray readMe = readAll(inFolder(u"Castle.ReadMe"_s));
    EXPECT_TRUE(readMe.contains("\"Smith & Jones\" Version 1.2. Written by Ann & Bob\r\n")) << readMe.constData();
    EXPECT_TRUE(readMe.contains("Salt & pepper, <here>, &lt; as written.\r\n")) << readMe.constData();
    EXPECT_TRUE(readMe.contains("Contact information on Smith & Jones follows:\r\nAnn & Bob\r\n"))
        << readMe.constData();
    EXPECT_FALSE(readMe.contains("&amp;")) << readMe.constData();
}

// The author's own text is written as typed, in the ReadMe's Windows-1252:
// the letter Oe is that letter (code 140), never the adventure's line break.
TEST_F(PackageBuild, TheAuthorsOwnTextIsWrittenAsTyped)
{
    PackageSession session = open();
    prompts().expectSaveFile(u"Save Name for Package Zip File"_s, QString());
    // The box's check asks for "&amp;" where the player is to read "&".
    build(session, u"A na\u00EFve \u0152uvre, as typed.\nNext line: Smith &amp; Jones &lt;2&gt;."_s);
    const QByteArray readMe = readAll(inFolder(u"Castle.ReadMe"_s));
    // The expected bytes are the Windows-1252 codes, EF for the i with two dots and 8C for the OE
    // letter. The typed line feed has become CR LF and the entities their characters.
    EXPECT_TRUE(readMe.contains("\r\nA na\xEFve \x8Cuvre, as typed.\r\nNext line: Smith & Jones <2>.\r\n"))
        << readMe.constData();
}

// A package with the player names what the player's machine needs and the
// one command that installs it; one without names none.
TEST_F(PackageBuild, TheReadMeNamesWhatThePlayerNeeds)
{
    // The command is taken from the function that supplies it, so the test follows a change of the
    // package names; what is fixed here is its indent of four blanks and its own line.
    const QByteArray command = "    " + PlayerInstallCommand().toLatin1() + "\r\n";
    for (const bool engine : {false, true}) {
        SCOPED_TRACE(engine ? "with the player" : "without it");
        // The engine stands in the folder in both rounds, so the flag alone decides whether the
        // ReadMe speaks of it.
        fakeEngine(inFolder(u"orvix-engine"_s), u"6.1.0.0"_s);
        PackageSession session = open(engine);
        prompts().expectSaveFile(u"Save Name for Package Zip File"_s, QString());
        build(session, QString(), engine);
        const QByteArray readMe = readAll(inFolder(u"Castle.ReadMe"_s));
        // Comparing with the flag tests both directions: the line must be there with the engine
        // and absent without it.
        EXPECT_EQ(readMe.contains(command), engine) << readMe.constData();
        EXPECT_EQ(readMe.contains("orvix-engine needs Qt 6, SQLCipher, RtMidi"), engine) << readMe.constData();
    }
}

TEST_F(PackageBuild, AReadMeTextWithAMarkupFaultStopsBeforeAnythingIsWritten)
{
    PackageSession session = open();
    // The long word is the second one in the text, and the message counts words from 1. No save
    // question is queued, as the build must not get that far.
    prompts().expectMessage(u"Word: 2"_s);
    EXPECT_EQ(build(session, u"short averyveryveryveryverylongwordofmorethanthirty"_s, true), BuildOutcome::Stopped);
    // The build was asked to include the engine, which a finished build stores as "1". An empty
    // setting shows that the text is checked before the choices are saved.
    EXPECT_TRUE(core::GetSetting(u"Package"_s, u"IncludeEngine"_s).isEmpty());
    EXPECT_FALSE(QFile::exists(inFolder(u"Castle.ReadMe"_s)));
}

// The ReadMe is a Windows-1252 file: a letter the code page lacks is refused
// at the box, named, and nothing is written; its other letters (the euro
// sign and the dash among them) are written as typed, and no writer of the
// ReadMe writes a "?" for a letter.
TEST_F(PackageBuild, ALetterTheReadMesCodePageLacksIsRefusedNamingIt)
{
    PackageSession session = open();
    // Of the letters outside ASCII, three are named. The accented o, the euro sign, the dash and
    // the o with two dots have codes in Windows-1252 and must not be listed.
    prompts().expectMessage(u"which has no \u0141, \u017A, \u0151."_s);
    EXPECT_EQ(build(session, u"Visit \u0141\u00F3d\u017A, pay 5 \u20AC \u2013 G\u00F6del's \u0151."_s, true),
              BuildOutcome::Stopped);
    // Checked at once, so a refusal that did not appear is reported for this round and not mixed
    // up with the next.
    prompts().verifyAllMet();
    EXPECT_TRUE(core::GetSetting(u"Package"_s, u"IncludeEngine"_s).isEmpty());
    EXPECT_FALSE(QFile::exists(inFolder(u"Castle.ReadMe"_s)));
    // One letter is named as one.
    prompts().expectMessage(u"which has no \u0151. Replace it or leave it out."_s);
    EXPECT_EQ(build(session, u"G\u00F6del's \u0151."_s, true), BuildOutcome::Stopped);
    prompts().verifyAllMet();

    // The same sentence with the three letters replaced passes the check and reaches the save
    // question.
    prompts().expectSaveFile(u"Save Name for Package Zip File"_s, QString());
    build(session, u"Visit L\u00F3dz, pay 5 \u20AC \u2013 G\u00F6del's o."_s);
    const QByteArray readMe = readAll(inFolder(u"Castle.ReadMe"_s));
    // 80 is the euro sign and 96 the dash in Windows-1252. The literals are split after F3 and F6
    // because the d that follows is a hexadecimal digit and would be read as part of the escape.
    EXPECT_TRUE(readMe.contains("\r\nVisit L\xF3" "dz, pay 5 \x80 \x96 G\xF6" "del's o.\r\n")) << readMe.constData();

    QString error;
    // Calls the writer directly, past the check of the box: it must refuse for itself, name the
    // letters, and leave the ReadMe of the earlier build byte for byte as it was.
    EXPECT_FALSE(WriteReadMe(inFolder(u"Castle.ReadMe"_s), u"\u0141\u00F3d\u017A"_s, &error));
    EXPECT_TRUE(error.contains(u"\u0141, \u017A"_s)) << error.toStdString();
    EXPECT_EQ(readAll(inFolder(u"Castle.ReadMe"_s)), readMe);
}

// Covers the whole way: a package of each row type is built, its entries compared with the files
// on disk, then unpacked elsewhere and played from there.
TEST_F(PackageBuild, TheArchiveHoldsExactlyThePackageFilesAndTheAdventurePlaysFromIt)
{
    PackageSession session = fullPackage();
    const QString archive = tempPath(u"out/Castle.zip"_s);
    // The folder is made beforehand, since the answer to the save question names a file in it.
    QDir().mkpath(tempPath(u"out"_s));
    prompts()
        .expectSaveFile(u"Save Name for Package Zip File"_s, tempPath(u"out/Castle"_s)) // ".zip" is added
        .expectMessage(u"Castle has been ZIPped into "_s + archive);
    EXPECT_EQ(build(session, QString(), true), BuildOutcome::Finished);
    // The choice to include the engine is kept as a setting once the build has gone through; the
    // tests that stop early check that it is still empty.
    EXPECT_EQ(core::GetSetting(u"Package"_s, u"IncludeEngine"_s), u"1"_s);
    // The list is compared in order: adventure, engine, added file, picture, ReadMe. An extra
    // entry, such as another file of the folder, would fail it too.
    EXPECT_EQ(zipEntries(archive), QStringList({u"Castle.tqx:8"_s, u"orvix-engine:8"_s, u"docs/notes.txt:8"_s,
                                                u"pics/title.bmp:8"_s, u"Castle.ReadMe:8"_s}));
    for (const QString &name : {u"Castle.tqx"_s, u"pics/title.bmp"_s, u"Castle.ReadMe"_s, u"orvix-engine"_s})
        EXPECT_EQ(zipEntry(archive, name), readAll(inFolder(name))) << name.toStdString();

    // Extracted into an empty folder, the adventure opens and plays.
    core::CloseDatabase();
    const QString unpacked = tempPath(u"unpacked"_s);
    for (const QString &entry : zipEntries(archive)) {
        // An entry reads "name:number", so the part before the colon is the path within the
        // archive.
        const QString name = entry.section(u':', 0, 0);
        writeFile(unpacked + u'/' + name, zipEntry(archive, name));
    }
    test::PlayHarness harness;
    // The path is set first because the password is derived from it on the next line.
    core::databaseState().DatabasePath = unpacked + u"/Castle.tqx"_s;
    core::databaseState().DatabasePassword = core::DerivedPassword(core::databaseState().DatabasePath);
    // An ASSERT, since the output and the typed command below mean nothing if the engine has not
    // started.
    ASSERT_TRUE(harness.engine.start());
    harness.host.runWaits();
    const QString opening = harness.output();
    EXPECT_FALSE(opening.trimmed().isEmpty());
    EXPECT_FALSE(harness.type(u"look"_s).trimmed().isEmpty());
}

// The player that came with the program, packaged with a small game: it
// carries no debug information, so the archive stays small, and unpacked
// into another folder it runs there (asked its version: no window, no display).
TEST_F(PackageBuild, TheProgramsOwnPlayerPackagesSmallAndRunsUnpackedElsewhere)
{
    const QString own = QString::fromUtf8(ORVIX_ENGINE_PROGRAM);
    // Made by hand and not through open(), because the program's own engine folder has to be in
    // the session before the package is opened.
    PackageSession session;
    session.programEngineFolders = {QFileInfo(own).absolutePath()};
    // The adventure folder holds no engine, so opening offers the program's own. Yes copies it
    // into the folder, from where it is packaged.
    prompts().expectMessage(u"Copy the engine that came with Orvix"_s, core::PromptAnswer::Yes);
    ASSERT_NE(OpenPackage(session, true), OpenOutcome::Refused);
    const QString archive = tempPath(u"out/Castle.zip"_s);
    QDir().mkpath(tempPath(u"out"_s));
    prompts()
        .expectSaveFile(u"Save Name for Package Zip File"_s, archive)
        .expectMessage(u"Castle has been ZIPped into "_s + archive);
    ASSERT_EQ(build(session, QString(), true), BuildOutcome::Finished);
    // The limit is 5,242,880 bytes, for the player and the small game together.
    EXPECT_LT(QFileInfo(archive).size(), 5 * 1024 * 1024);
    const QByteArray player = zipEntry(archive, u"orvix-engine"_s);
    ASSERT_FALSE(player.isEmpty());
    // An executable on Linux holds the names of its sections as plain text, so a player that still
    // carried these sections would contain their names.
    for (const char *section : {".debug_info", ".debug_line", ".debug_str"})
        EXPECT_FALSE(player.contains(section)) << section;

    const QString unpacked = writeFile(tempPath(u"elsewhere/orvix-engine"_s), player);
    // The bytes were written as an ordinary file, so the right to execute is added to the rights
    // it has; without it the start below would fail.
    ASSERT_TRUE(QFile::setPermissions(unpacked, QFile::permissions(unpacked) | QFileDevice::ExeOwner));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With these variables gone, the program can answer only if it handles the version option
    // before it needs a display.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setWorkingDirectory(tempPath(u"elsewhere"_s));
    run.start(unpacked, {u"--version"_s});
    // Waits at most 20 seconds, so a player that hangs fails the test and does not block the run.
    ASSERT_TRUE(run.waitForFinished(20000));
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromLocal8Bit(run.readAllStandardOutput()), core::VersionLine(u"orvix-engine"_s));
}

// Three builds with one session: the question about replacing refused, a file of the package
// chosen as target, and the question accepted. A stopped build leaves the session fit for the
// next.
TEST_F(PackageBuild, AnExistingArchiveIsReplacedOnlyAfterAskingAndNeverByAPackageFile)
{
    PackageSession session = open();
    // The old archive lies in the adventure folder, yet the final list shows it is not packaged: a
    // file gets in through a row of the list, not by lying there.
    const QString archive = writeFile(inFolder(u"old.zip"_s), "an older archive");

    prompts()
        .expectSaveFile(u"Save Name for Package Zip File"_s, archive)
        .expectMessage(u"already exists"_s, core::PromptAnswer::No);
    EXPECT_EQ(build(session), BuildOutcome::Stopped);
    EXPECT_EQ(readAll(archive), QByteArray("an older archive"));

    // The database exists too, but the refusal comes without the question about replacing it, so
    // the user cannot agree to overwrite the adventure.
    prompts()
        .expectSaveFile(u"Save Name for Package Zip File"_s, dbPath)
        .expectMessage(u"is a file of the package"_s);
    EXPECT_EQ(build(session), BuildOutcome::Stopped);

    prompts()
        .expectSaveFile(u"Save Name for Package Zip File"_s, archive)
        .expectMessage(u"already exists"_s, core::PromptAnswer::Yes)
        .expectMessage(u"has been ZIPped into"_s);
    EXPECT_EQ(build(session), BuildOutcome::Finished);
    EXPECT_EQ(zipEntries(archive), QStringList({u"Castle.tqx:8"_s, u"Castle.ReadMe:8"_s}));
}

TEST_F(PackageBuild, AMissingFileStopsTheArchiveAndNamesItself)
{
    PackageSession session = open();
    // Inserted after opening, because opening removes Graphic rows of pictures the adventure does
    // not use, and this one would be gone before the build.
    exec(u"INSERT INTO Package VALUES ('X', 'Graphic', 'gone.bmp', 'Castle')"_s);
    const QString archive = writeFile(tempPath(u"out/Castle.zip"_s), "an older archive");
    prompts()
        .expectSaveFile(u"Save Name for Package Zip File"_s, archive)
        .expectMessage(u"already exists"_s, core::PromptAnswer::Yes)
        .expectMessage(u"Zip Error code 18: Could Not Open A Specified File To Read Error\r\ngone.bmp"_s);
    // Finished although no archive was made: the error message has told the user, and the outcome
    // does not repeat it.
    EXPECT_EQ(build(session), BuildOutcome::Finished);
    EXPECT_EQ(prompts().shown().back().title, u"Error"_s);
    // The user agreed to the replacement, yet the old archive must survive a failed one. The next
    // check shows that no partly written file is left beside it.
    EXPECT_EQ(readAll(archive), QByteArray("an older archive"));
    EXPECT_EQ(QDir(tempPath(u"out"_s)).entryList(QDir::Files), QStringList({u"Castle.zip"_s}));
}

// A starting adventure, packaged as File > New Adventure made it and the
// location editor wrote it, gives an archive that holds the adventure.
TEST_F(PackageBuild, AStartingAdventureOfEachTypePackagesAsMade)
{
    // The fixture's adventure is closed first, as each round creates and opens a database of its
    // own.
    core::CloseDatabase();
    for (const QString &type : {u"Orvix"_s, u"ORV"_s, u"Brenn"_s}) {
        SCOPED_TRACE(type.toStdString());
        // Both forms of the type are set together, so the new adventure is created from a state in
        // which they agree.
        core::coreState().AdventureType = type;
        core::coreState().AdventureTypeLower = type.toLower();
        core::coreState().UseGraphics = true;
        core::coreState().UseCharSets = true;
        // Each type has its own folder, so the ReadMe and archive of one round do not meet those
        // of the next.
        const QString made = inFolder(type + u"/Start.tqx"_s);
        QDir().mkpath(QFileInfo(made).absolutePath());
        ASSERT_TRUE(dbcreate::CreateNewDatabase(false, made).created());
        // What the location editor stores for a location it wrote without a picture.
        exec(u"UPDATE Locations SET PicLoc = ' ' WHERE locnum = 0"_s);
        PackageSession session = open();
        // A row reads "type:name". Taking what follows the first colon shows that a location whose
        // picture is a single blank gives no row without a name.
        for (const QString &row : rowsOf(session.PackageName))
            EXPECT_FALSE(row.section(u':', 1).trimmed().isEmpty()) << row.toStdString();
        const QString archive = inFolder(type + u"/Start.zip"_s);
        prompts().expectSaveFile(u"Save Name for Package Zip File"_s, archive).expectMessage(u"has been ZIPped into"_s);
        EXPECT_EQ(build(session), BuildOutcome::Finished);
        const QStringList entries = zipEntries(archive);
        EXPECT_TRUE(entries.contains(u"Start.tqx:8"_s)) << entries.join(u' ').toStdString();
        // Closed before the next round creates its adventure; the last round leaves nothing open
        // either.
        core::CloseDatabase();
    }
}
