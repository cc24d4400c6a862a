/*
 * Checks what the authoring program decides from its tables and state, with little use of its
 * windows: where tables are placed, how views are named and filtered, which files closing removes,
 * and how the About boxes are worded. The tree and view tests are plain calls with an input and an
 * expected result. The others work through shared program state, such as the adventure folder and
 * the open database, so that state has to be set before the window or box that uses it is built.
 */
#include "LeftoverFiles.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Settings.h"
#include "core/WorkFiles.h"
#include "ide/frmOrvIDEMain.h"
#include "core/gui/AboutTexts.h"
#include "ide/TableTree.h"
#include "ide/TableViews.h"
#include "core/gui/frmAboutOrvix.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;

namespace {

TEST(TableTree, RowsPlacedByTypeAndSwitches)
{
    struct Case
    {
        QString tableType;
        QString adventureType;
        bool charSets, graphics, developer, placed;
    };
    // The rows come in contrasting pairs. "KZ" is placed for ORV and Orvix but not for Brenn,
    // while "KJZ" is placed for Brenn and for an unknown type too. "C" follows the character set
    // switch, "G" the graphics switch and "D" the developer switch alone. The last row shows that
    // small letters do not match, even with all switches on.
    const Case cases[] = {
        {u"KJZ"_s, u"Brenn"_s, false, false, false, true},  {u"KZ"_s, u"Brenn"_s, false, false, false, false},
        {u"KZ"_s, u"ORV"_s, false, false, false, true},     {u"KZ"_s, u"Orvix"_s, false, false, false, true},
        {u"KJZ"_s, u"Unknwn"_s, false, false, false, true},  {u"C"_s, u"ORV"_s, true, false, false, true},
        {u"C"_s, u"ORV"_s, false, true, false, false},      {u"G"_s, u"ORV"_s, false, true, false, true},
        {u"D"_s, u"ORV"_s, true, true, false, false},       {u"D"_s, u"ORV"_s, false, false, true, true},
        {u"kz"_s, u"ORV"_s, true, true, true, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ide::TableTypePlaced(c.tableType, c.adventureType, c.charSets, c.graphics, c.developer), c.placed)
            << c.tableType.toStdString() << " " << c.adventureType.toStdString();
    EXPECT_EQ(ide::AdventureStatusText(u"ORV"_s, true, false),
              u"Adventure Type: ORV     Graphics: ON    CharSets: OFF"_s);
}

TEST(TableViews, EntryNamesAndViews)
{
    EXPECT_EQ(ide::EntryName(8, 0), u"Vocabulary "_s);
    EXPECT_EQ(ide::EntryName(6, 1), u"Process Record 1"_s);
    // Process tables from 3 up share one view: number 7 gets the name "3 or above" and the filter
    // "estype>2", not a filter for 7 alone.
    EXPECT_EQ(ide::EntryName(6, 7), u"Process Record 3 or above"_s);
    EXPECT_EQ(ide::EntryName(3, 0), QString());
    EXPECT_EQ(ide::ViewOf(6, 7)->where, u"estype>2"_s);
    // A pair without a view gives an empty result, so callers have to test it before they use ->
    // on it.
    EXPECT_FALSE(ide::ViewOf(6, -1));
    EXPECT_FALSE(ide::ViewOf(3, 0));
    EXPECT_EQ(ide::ViewOf(12, 0)->slot, 24);
}

// Closing the authoring program removes from the adventure folder only what
// ended runs of the programs recorded as their own work files. A list of
// old work files that no program writes (by hand, with the real identity of
// the user's saved game and log) deletes nothing, however old they are.
TEST(WorkFiles, ClosingTheProgramSweepsOnlyWhatTheProgramsRecorded)
{
    // Made absolute, because the list written below names its files by full path.
    const QString folder = QFileInfo(tempPath(u"game"_s)).absoluteFilePath();
    QStringList users;
    QByteArray handWritten;
    for (const auto &[name, days] : {std::pair{u"old.sav"_s, 400}, std::pair{u"old.log"_s, 30},
                                     std::pair{u"temp1.txt"_s, 2}, std::pair{u"TRC1.trc"_s, 9}}) {
        const QString path = writeFile(folder + u'/' + name, "the user's");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The time is set and the file closed before stat() is called, so the recorded time is the
        // one the file really has and the entry matches in every part.
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-days), QFileDevice::FileModificationTime));
        file.close();
        users << path;
        struct stat info{};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        // One line for each file: identity, size and time in nanoseconds, parted by colons, then a
        // bar and the path. The seconds are widened to 64 bits before the multiplication; 5
        // seconds and 7 nanoseconds give 5000000007.
        handWritten += (core::FileIdentity(path) + u':' + QString::number(info.st_size) + u':'
                        + QString::number(qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec) + u'|'
                        + path + u'\n')
                           .toUtf8();
    }
    // The list is put in the settings file's folder under the name work-files.list.
    writeFile(QFileInfo(core::SettingsFileName()).absolutePath() + u"/work-files.list"_s, handWritten);
    writeFile(folder + u"/Castle.tqx"_s, "the adventure");
    const QString leftover = writeFile(folder + u"/.Castle.tqx-new-Ab12Cd"_s, "what a killed build left");
    // The one file that may go: it is registered as the work file of a process that has already
    // ended.
    RegisterLeftover(EndedProcessId(), leftover);

    core::databaseState().AdventureFolder = folder;
    {
        // Form_Load is not called: building and closing the window is enough for the sweep.
        ide::frmOrvIDEMain w;
        w.close();
    }
    EXPECT_FALSE(QFileInfo::exists(leftover));
    for (const QString &path : users)
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
}

TEST(AboutBoxes, WordedByRunModeAndAdventure)
{
    const core::AboutOrvixTexts engine = core::AboutOrvix(u"Engine"_s);
    EXPECT_EQ(engine.caption, u"About Orvix Engine"_s);
    EXPECT_EQ(engine.title, u"Windows Talewright (Orvix) Engine"_s);
    EXPECT_TRUE(engine.description.contains(u"Talewright.  The Engine"_s));
    EXPECT_TRUE(engine.description.endsWith(u"IDE. Most features have been implemented."_s));
    EXPECT_TRUE(engine.version.startsWith(u"Orvix Engine Version "_s));
    const core::AboutOrvixTexts ideTexts = core::AboutOrvix(u"IDE"_s);
    EXPECT_EQ(ideTexts.caption, u"About Orvix IDE"_s);
    EXPECT_TRUE(ideTexts.description.startsWith(u"This is the Windows version of the Talewright. The IDE"_s));

    {
        // Built before any database is in use, so the box has to fall back on its texts for no
        // adventure.
        core::frmAboutAdventure none;
        EXPECT_EQ(none.windowTitle(), u"About MyApp"_s);
        EXPECT_EQ(none.lblTitle->text(), u"No Adventure Loaded"_s);
        EXPECT_TRUE(none.lblDescription->text().isEmpty());
    }

    // A small database with only the two tables the box needs here. The description is empty and
    // the named picture does not exist, to reach both fallbacks checked below.
    UseDatabase(CreateTestDatabase(tempPath(u"Tale.tqx"_s),
        {{u"adventure"_s,
          {Text(u"AdvName"_s), Text(u"Version"_s), Text(u"Author"_s), Memo(u"AdvDesc"_s), Text(u"AdvPicLoc"_s),
           Binary(u"AdvPicGraphic"_s), Boolean(u"GraphicsInDB"_s), Memo(u"AdvContactInfo"_s)},
          {{u"The Tale"_s, u"1.2"_s, u"Ann"_s, u""_s, u"pics/none.bmp"_s, QVariant(), false, u"ann@example.org"_s}}},
         {u"tables"_s, {SmallInt(u"TableNum"_s), Text(u"FieldName"_s)},
          {{5, u"AdvDesc"_s}, {5, u"AdvContactInfo"_s}}}}));
    core::frmAboutAdventure box;
    // When ORVIX_SCREENSHOTS names a folder, pictures of both boxes are saved there; otherwise
    // nothing is shown on screen. The checks that follow are the same either way.
    const QString keep = qEnvironmentVariable("ORVIX_SCREENSHOTS");
    if (!keep.isEmpty()) {
        box.show();
        box.grab().save(keep + u"/frmAboutAdventure.png"_s);
        core::coreState().RunMode = u"IDE"_s;
        core::frmAboutOrvix about;
        about.show();
        about.grab().save(keep + u"/frmAboutOrvix.png"_s);
    }
    EXPECT_EQ(box.windowTitle(), u"About this Adventure"_s);
    EXPECT_EQ(box.lblTitle->text(), u"The Tale"_s);
    EXPECT_EQ(box.lblVersion->text(), u"Version: 1.2"_s);
    EXPECT_EQ(box.lblAuthor->text(), u"Written by Ann"_s);
    EXPECT_EQ(box.lblDescription->text(), u"No description available"_s); // empty keeps the design text
    EXPECT_EQ(box.lblContactInfo->text(), u"ann@example.org"_s);         // the picture is missing: still opens

    // No author and no version: nothing is shown for them, not a bare lead-in.
    core::AdventureConnection().execute(u"UPDATE adventure SET Author = '', Version = ' '"_s);
    // A new box is built to read the changed row. The version holds a blank and not an empty text,
    // so blank text has to count as no version too.
    core::frmAboutAdventure unnamed;
    EXPECT_TRUE(unnamed.lblAuthor->text().isEmpty()) << unnamed.lblAuthor->text().toStdString();
    EXPECT_TRUE(unnamed.lblVersion->text().isEmpty()) << unnamed.lblVersion->text().toStdString();
}

TEST(AboutBoxes, SystemInformationMissing)
{
    // The search path is pointed at a folder that was never created, so no system information
    // program can be found, whatever the machine has installed.
    const ScopedEnvironmentVariable path("PATH", tempPath(u"nothing"_s).toLocal8Bit());
    EXPECT_TRUE(core::FindSystemInfoProgram().isEmpty());
    prompts().expectMessage(u"System Information Is Unavailable At This Time"_s);
    // The failure is reported twice: by the message to the user and by the false result to the
    // caller.
    EXPECT_FALSE(core::StartSysInfo());
}

} // namespace
