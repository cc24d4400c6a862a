// The player plays the starting adventure that a new database holds, built
// from the shipped definitions file, loaded through File > Load Adventure
// with the program's own upgrade chain.

#include "WindowTestSupport.h"

#include "FileLimit.h"
#include "TestSupport.h"

#include "engine/Engine.h"
#include "engine/ui/CharSetScreen.h"
#include "engine/ui/RichTextScreen.h"
#include "engine/ui/frmOrvEngMain.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/SharedWindows.h"
#include "core/StartupSettings.h"
#include "dbcreate/CreateNewDatabase.h"
#include "orvix/Version.h"
#include "upgrades/UpgradeLink.h"
#include "UpgradeLayouts.h"

#include <QAction>
#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <QScrollArea>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

class PlayerProgramTest : public test::EngineWindowTest
{
protected:
    // A new database of `type` as File > New makes it, closed again.
    QString newDatabase(const QString &type, bool charSets)
    {
        QDir().mkpath(test::tempPath(u"defs"_s));
        const QString definitions = test::tempPath(u"defs/Orvix.ini"_s);
        EXPECT_TRUE(QFile::exists(definitions) || QFile::copy(QString::fromUtf8(ORVIX_DEFINITIONS_FILE), definitions));
        const QDir templates(QString::fromUtf8(ORVIX_TEMPLATES_FOLDER));
        for (const QString &name : templates.entryList({u"*.tpl"_s}, QDir::Files))
            QFile::copy(templates.filePath(name), test::tempPath(u"defs/"_s + name));
        core::CoreState &cs = core::coreState();
        cs.DefinitionsPath = definitions;
        cs.AdventureType = type;
        cs.AdventureTypeLower = type.toLower();
        cs.UseGraphics = false;
        cs.UseCharSets = charSets;
        QDir().mkpath(test::tempPath(u"games"_s));
        const QString path = test::tempPath(u"games/"_s + type + u".tqx"_s);
        const dbcreate::CreateResult result = dbcreate::CreateNewDatabase(false, path);
        EXPECT_TRUE(result.created()) << result.message.toStdString();
        core::CloseDatabase();
        core::resetDatabaseState();
        return path;
    }

    // The starting adventure's HELP (MESSAGE 0 DONE) becomes SCRIPT 1 DONE, in both forms.
    static void helpOpensTheTranscript(const QString &path)
    {
        core::Connection c;
        ASSERT_EQ(c.open(path, core::DerivedPassword(path)), core::Connection::OpenStatus::Ok);
        QStringList numeric =
            c.scalar(u"SELECT numericcondacts FROM ProcessTables WHERE w1 = 'HELP'"_s).toString().split(u' ');
        ASSERT_EQ(numeric.size(), 3);
        numeric[0] = u"281"_s;
        numeric[1] = u"1"_s;
        c.execute(u"UPDATE ProcessTables SET condacts = 'SCRIPT 1 DONE', numericcondacts = ? WHERE w1 = 'HELP'"_s,
                  {numeric.join(u' ')});
    }

    // Plays the adventure at `path` in a new window: HELP opens the
    // transcript `name`, then `commands` are typed. The transcript's lines,
    // without the blanks at their ends; none when something failed.
    QStringList playWithTranscript(const QString &path, const QString &name, const QStringList &commands)
    {
        helpOpensTheTranscript(path);
        window = std::make_unique<engine::frmOrvEngMain>();
        window->resize(800, 600);
        window->show();
        if (HasFatalFailure() || !window->loadAdventure(path)) {
            ADD_FAILURE() << "the adventure did not load";
            return {};
        }
        const QString transcriptPath = test::tempPath(name);
        test::prompts().expectSaveFile(u"Output SCRIPT Name"_s, transcriptPath);
        typeLine(u"help"_s);
        test::prompts().verifyAllMet();
        for (const QString &command : commands)
            typeLine(command);
        QApplication::processEvents();
        QFile file(transcriptPath);
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "no transcript";
            return {};
        }
        QStringList lines;
        for (const QString &line : QString::fromLatin1(file.readAll()).split(u"\r\n"_s))
            lines << line.trimmed();
        return lines;
    }
};

TEST_F(PlayerProgramTest, PlaysTheStartingAdventureToItsEnd)
{
    const QString path = newDatabase(u"ORV"_s, false);
    window = std::make_unique<engine::frmOrvEngMain>(); // with the upgrade chain
    window->resize(800, 600);
    window->show();
    test::prompts().expectOpenFile(u"Open an Adventure"_s, path);
    window->MnuFileLoad->trigger();
    ASSERT_TRUE(window->engine().loaded());
    EXPECT_TRUE(screenText().simplified().startsWith(u"You are standing in a small whitewashed workshop."_s))
        << screenText();
    EXPECT_EQ(QDir::currentPath(), QFileInfo(path).absolutePath());

    typeLine(u"inven"_s);
    EXPECT_TRUE(screenText().contains(u"You are carrying:"_s)) << screenText();
    typeLine(u"quit"_s);
    EXPECT_TRUE(screenText().contains(u"Do you really want to stop?"_s)) << screenText();
    typeLine(u"y"_s);
    EXPECT_TRUE(screenText().contains(u"Would you like to play again?"_s)) << screenText();
    typeLine(u"n"_s);
    EXPECT_FALSE(window->cmdExit->isHidden());
    window->cmdExit->click();
    EXPECT_FALSE(window->isVisible());
}

// The player writes an older adventure only through its upgrade: a load
// stopped as the upgrade starts leaves the file byte for byte as it was, and
// a load that runs to its end stamps the player's version into the upgraded file.
TEST_F(PlayerProgramTest, AnOlderAdventureIsWrittenOnlyByItsUpgrade)
{
    const QString path = newDatabase(u"ORV"_s, false);
    {
        core::Connection c;
        ASSERT_EQ(c.open(path, core::DerivedPassword(path)), core::Connection::OpenStatus::Ok);
        test::TakeOutUpgrades(c, {49, 50});
        c.execute(u"UPDATE System SET EngVersion = ' '"_s);
    }
    const auto bytes = [&path] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    core::coreState().ProgramTitle = QString::fromLatin1(EngineProgramTitle);
    upgrades::setUpgradeStepObserver(
        [](int, upgrades::UpgradePhase) { throw core::OrvixError(u"Stopped as the upgrade starts"_s); });
    window = std::make_unique<engine::frmOrvEngMain>();
    window->show();
    test::prompts().expectOpenFile(u"Open an Adventure"_s, path).expectMessage(u"Stopped as the upgrade starts"_s);
    window->MnuFileLoad->trigger();
    upgrades::setUpgradeStepObserver({});
    test::prompts().verifyAllMet();
    EXPECT_FALSE(window->engine().loaded());
    EXPECT_TRUE(bytes() == before) << "the file was written before its upgrade ran";

    test::prompts().expectOpenFile(u"Open an Adventure"_s, path);
    window->MnuFileLoad->trigger();
    ASSERT_TRUE(window->engine().loaded());
    EXPECT_EQ(core::AdventureConnection().scalar(u"SELECT EngVersion FROM System"_s).toString(),
              core::ProgramVersionText());
    EXPECT_EQ(core::AdventureConnection().scalar(u"SELECT IDEVersion FROM System"_s).toString(), QString());
}

// A packaged game of the oldest layout, started with fresh settings: the
// player finds the definitions beside it, where the authoring program looks,
// upgrades the adventure and plays it, showing none of the upgrade's notices
// or reports meant for the author ("Critical Changes", the Updating window).
TEST_F(PlayerProgramTest, AFreshPlayerUpgradesAndPlaysAnAdventureOfTheOldestLayout)
{
    const QString path = newDatabase(u"ORV"_s, false);
    {
        core::Connection c;
        ASSERT_EQ(c.open(path, core::DerivedPassword(path)), core::Connection::OpenStatus::Ok);
        QList<int> all;
        for (int n = 1; n <= 50; ++n)
            all << n;
        test::TakeOutUpgrades(c, all);
    }
    core::CoreState &cs = core::coreState();
    cs.DefinitionsPath.clear();
    cs.SearchRoots = {test::tempPath(u"defs"_s)}; // the program's folder
    cs.RunMode = u"Engine"_s;
    cs.ProgramTitle = QString::fromLatin1(EngineProgramTitle);
    ASSERT_TRUE(core::LoadStartupSettings());
    EXPECT_EQ(cs.DefinitionsPath, test::tempPath(u"defs/Orvix.ini"_s));

    // The untyped old adventure is taken as ORV, on the rich-text screen.
    core::headlessSharedWindows().onChooseAdventureType = [] {
        core::CoreState &state = core::coreState();
        state.AdventureType = u"ORV"_s;
        state.AdventureTypeLower = u"orv"_s;
        state.UseGraphics = false;
        state.UseCharSets = false;
    };
    core::headlessSharedWindows().statusShown.clear();
    core::headlessSharedWindows().updatingTexts.clear();
    core::headlessSharedWindows().adventureTypeShown = 0;
    window = std::make_unique<engine::frmOrvEngMain>();
    window->resize(800, 600);
    window->show();
    test::prompts().expectOpenFile(u"Open an Adventure"_s, path);
    window->MnuFileLoad->trigger();
    test::prompts().verifyAllMet();
    EXPECT_EQ(test::prompts().messages(), QStringList());
    for (const auto &shown : core::headlessSharedWindows().statusShown)
        ADD_FAILURE() << "shown to the player: " << shown.title << "\n" << shown.text;
    EXPECT_EQ(core::headlessSharedWindows().updatingTexts, QStringList());
    EXPECT_EQ(core::headlessSharedWindows().adventureTypeShown, 1);
    ASSERT_TRUE(window->engine().loaded());
    EXPECT_EQ(core::AdventureConnection().scalar(u"SELECT EngVersion FROM System"_s).toString(),
              core::ProgramVersionText());
    typeLine(u"inven"_s);
    EXPECT_TRUE(screenText().contains(u"You are carrying:"_s)) << screenText();
    core::headlessSharedWindows().onChooseAdventureType = {};
}

// A loaded adventure whose screen is wider than the window gets a window
// that shows its screen and controls whole, still wholly on the screen it
// opens on; one wider than the screen gets the whole screen and scrolls.
TEST_F(PlayerProgramTest, ALoadedAdventureShowsItsScreenWhole)
{
    struct Case
    {
        QString type;
        bool charSets;
        int printWidth; // characters
        bool fits;
    };
    const Case cases[] = {
        {u"ORV"_s, false, 64, true},
        {u"Orvix"_s, false, 70, true},
        {u"Orvix"_s, true, 60, true},
        {u"ORV"_s, false, 200, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.type + u' ' + QString::number(c.printWidth)).toStdString());
        QFile::remove(test::tempPath(u"games/"_s + c.type + u".tqx"_s));
        const QString path = newDatabase(c.type, c.charSets);
        {
            core::Connection db;
            ASSERT_EQ(db.open(path, core::DerivedPassword(path)), core::Connection::OpenStatus::Ok);
            db.execute(u"UPDATE adventure SET defprintwidth = ?"_s, {c.printWidth});
        }
        window = std::make_unique<engine::frmOrvEngMain>();
        // The size the player gave the window last, on a screen with room to spare.
        window->resize(420, 330);
        window->move(window->screen()->availableGeometry().topLeft() + QPoint(300, 200));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        test::prompts().expectOpenFile(u"Open an Adventure"_s, path);
        window->MnuFileLoad->trigger();
        ASSERT_TRUE(window->engine().loaded());
        QApplication::processEvents();
        QScrollArea *scroller = window->scroller();
        QWidget *screen = c.charSets ? static_cast<QWidget *>(window->fraStatus) : window->RichTextBox1;
        const QRect shown(screen->mapTo(scroller->viewport(), QPoint(0, 0)), screen->size());
        EXPECT_EQ(scroller->viewport()->rect().contains(shown), c.fits)
            << "screen " << shown.right() << " in a view " << scroller->viewport()->width() << " wide";
        if (c.fits) {
            EXPECT_EQ(scroller->horizontalScrollBar()->maximum(), 0);
            EXPECT_EQ(scroller->verticalScrollBar()->maximum(), 0);
        }
        const QRect available = window->screen()->availableGeometry();
        EXPECT_TRUE(available.contains(window->frameGeometry()));
        test::prompts().verifyAllMet();
        window.reset();
        core::CloseDatabase();
        core::resetDatabaseState();
    }
}

namespace {
// The lines of a text, each without the blanks at its ends (the screen's
// cursor cell trails the typed command).
QStringList trimmedLines(const QStringList &lines)
{
    QStringList out;
    for (const QString &line : lines)
        out << line.trimmed();
    return out;
}
} // namespace

// The transcript a new ORV adventure writes (its HELP made SCRIPT 1), on both
// screens: each line the screen shows is a line of the transcript, and each
// command stands after the prompt as it was typed.
TEST_F(PlayerProgramTest, TheTranscriptHoldsTheScreensLinesAndTheCommandsAsTyped)
{
    for (const bool charSets : {false, true}) {
        SCOPED_TRACE(charSets ? "character-set screen" : "rich-text screen");
        const QString path = newDatabase(u"ORV"_s, charSets);
        const QStringList commands = {u"inven"_s, u"get lamp"_s, u"wear lamp"_s, u"i"_s, u"look"_s, u"n"_s,
                                      u"examine chest"_s, u"fly"_s};
        const QStringList transcript =
            playWithTranscript(path, charSets ? u"charsets.scr"_s : u"rich.scr"_s, commands);
        if (HasFailure())
            return;
        const QStringList screen = trimmedLines(charSets ? window->txtStatus->shownLines()
                                                         : screenText().split(u'\n'));
        // The screen was cleared on the way (a move describes afresh): its
        // lines since then end the transcript.
        ASSERT_GE(transcript.size(), 8);
        const qsizetype shared = std::min(transcript.size(), screen.size());
        ASSERT_GE(shared, 6);
        EXPECT_EQ(transcript.mid(transcript.size() - shared), screen.mid(screen.size() - shared))
            << "transcript:\n" << transcript.join(u'\n') << "\nscreen:\n" << screen.join(u'\n');
        for (const QString &command : commands) {
            const QString typed = (charSets ? u">"_s : u"> "_s) + command.toUpper();
            EXPECT_TRUE(transcript.contains(typed)) << typed << " in\n" << transcript.join(u'\n');
        }
        // Messages that end in a line break end their transcript line too.
        EXPECT_TRUE(std::any_of(transcript.cbegin(), transcript.cend(),
                                [](const QString &line) { return line.endsWith(u"strap."_s); }))
            << transcript.join(u'\n');
        EXPECT_TRUE(transcript.contains(u"Nothing at all."_s)) << transcript.join(u'\n');
        window.reset();
        core::CloseDatabase();
        core::resetDatabaseState();
        QFile::remove(path);
    }
}

// A Brenn command typed past the end of the screen's line wraps on the
// screen; the transcript has it whole on the line the screen starts it on,
// and no line the screen does not show.
TEST_F(PlayerProgramTest, AWrappingBrennCommandStandsInTheTranscriptAsTheScreenShowsIt)
{
    const QString path = newDatabase(u"Brenn"_s, true);
    const QStringList commands = {u"look"_s, u"examine the lamp and the chest and the workshop"_s,
                                  u"examine the lamp and the chest and the workshop and the storeroom door"_s, u"i"_s};
    const QStringList transcript = playWithTranscript(path, u"brenn.scr"_s, commands);
    if (HasFailure())
        return;
    const QStringList screen = trimmedLines(window->txtStatus->shownLines());
    // The screen's lines, each wrapped command joined again into the line it began.
    QStringList typed;
    for (const QString &command : commands)
        typed << command.toUpper();
    const auto begunOnly = [&typed](const QString &line) {
        return !line.isEmpty() && !typed.contains(line)
               && std::any_of(typed.cbegin(), typed.cend(), [&line](const QString &t) { return t.startsWith(line); });
    };
    QStringList joined;
    for (qsizetype i = 0; i < screen.size(); ++i) {
        QString line = screen[i];
        while (begunOnly(line) && i + 1 < screen.size())
            line += screen[++i];
        joined << line;
    }
    const QString shown = u"transcript:\n"_s + transcript.join(u'\n') + u"\nscreen:\n"_s + screen.join(u'\n');
    ASSERT_GE(joined.size(), 12) << shown;
    ASSERT_GE(transcript.size(), joined.size()) << shown;
    EXPECT_EQ(transcript.mid(transcript.size() - joined.size()), joined) << shown;
    // LOOK cleared the screen; the commands after it stand whole on their lines.
    for (const QString &command : typed.mid(1))
        EXPECT_TRUE(joined.contains(command)) << command << "\n" << shown;
}

// A packaged game unzipped where its player cannot write (the game and its
// folder made read-only; a fresh home): the player never writes them, plays
// from a copy in its own folders, SAVE and LOAD go there, and none of the
// author's reports is shown (the game holds a word over 30 letters).
TEST_F(PlayerProgramTest, AGameInAFolderItsPlayerCannotWritePlaysSavesAndLoads)
{
    const QString path = newDatabase(u"ORV"_s, false);
    {
        core::Connection c;
        ASSERT_EQ(c.open(path, core::DerivedPassword(path)), core::Connection::OpenStatus::Ok);
        c.execute(u"UPDATE messages SET msgmsg = ? WHERE rowid = (SELECT min(rowid) FROM messages)"_s,
                  {QString(31, u'w')});
    }
    const QString home = test::tempPath(u"home"_s);
    QDir().mkpath(home);
    const QByteArray oldHome = qgetenv("HOME"), oldData = qgetenv("XDG_DATA_HOME");
    qputenv("HOME", home.toUtf8());
    qunsetenv("XDG_DATA_HOME");
    const QString folder = QFileInfo(path).absolutePath();
    const auto listing = [&folder] { return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System); };
    const auto bytes = [&path] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    const QStringList filesBefore = listing();
    const QDateTime changedBefore = QFileInfo(path).lastModified();
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(path, readOnly));
    ASSERT_TRUE(QFile::setPermissions(folder, readOnly | QFileDevice::ExeOwner | QFileDevice::ExeGroup
                                                  | QFileDevice::ExeOther));
    // Held to the modes as another user is, root too: a write of the game would fail.
    const test::PermissionsHeld asAnotherUser;

    core::coreState().ProgramTitle = QString::fromLatin1(EngineProgramTitle);
    core::headlessSharedWindows().statusShown.clear();
    core::headlessSharedWindows().updatingTexts.clear();
    window = std::make_unique<engine::frmOrvEngMain>();
    window->resize(800, 600);
    window->show();
    test::prompts().expectOpenFile(u"Open an Adventure"_s, path);
    window->MnuFileLoad->trigger();
    test::prompts().verifyAllMet();
    ASSERT_TRUE(window->engine().loaded());
    EXPECT_TRUE(core::databaseState().DatabasePath.startsWith(home + u"/.local/share/Orvix/"_s))
        << core::databaseState().DatabasePath;
    EXPECT_EQ(core::databaseState().AdventureFolder, folder); // its pictures kept as files

    // The game folder's own: named after it, with the code of its place.
    const QString saves = QDir::currentPath();
    EXPECT_TRUE(saves.startsWith(home + u"/.local/share/Orvix/Saved Games/games ("_s)) << saves;
    const QString saved = saves + u"/mine.sav"_s;
    typeLine(u"get lamp"_s);
    test::prompts().expectSaveFile(u"Save as an Orvix Save File"_s, saved);
    typeLine(u"save"_s);
    test::prompts().verifyAllMet();
    EXPECT_TRUE(test::prompts().shown().back().proposed.startsWith(saves)) << test::prompts().shown().back().proposed;
    ASSERT_TRUE(QFileInfo(saved).isFile());
    typeLine(u"drop lamp"_s);
    test::prompts().expectOpenFile(u"Open Existing Orvix Save File"_s, saved);
    typeLine(u"load"_s);
    test::prompts().verifyAllMet();
    typeLine(u"inven"_s);
    EXPECT_TRUE(screenText().section(u"INVEN"_s, -1).contains(u"lamp"_s)) << screenText();

    for (const auto &shown : core::headlessSharedWindows().statusShown)
        ADD_FAILURE() << "shown to the player: " << shown.title << "\n" << shown.text;
    EXPECT_TRUE(core::headlessSharedWindows().updatingTexts.isEmpty())
        << core::headlessSharedWindows().updatingTexts.join(u'\n');
    window.reset();
    core::CloseDatabase();
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(bytes() == before) << "the game was written";
    EXPECT_EQ(QFileInfo(path).lastModified(), changedBefore);
    EXPECT_EQ(listing(), filesBefore);
    qputenv("HOME", oldHome);
    if (!oldData.isEmpty())
        qputenv("XDG_DATA_HOME", oldData);
}

TEST_F(PlayerProgramTest, TheShippedCharacterSetDrawsTheScreen)
{
    const QString path = newDatabase(u"Orvix"_s, true);
    window = std::make_unique<engine::frmOrvEngMain>();
    window->resize(800, 600);
    window->show();
    ASSERT_TRUE(window->loadAdventure(path));
    ASSERT_TRUE(window->txtStatus->isVisible());
    typeLine(u"look"_s);
    const QImage box = window->txtStatus->boxImage();
    // Black ink on the light paper of the new adventure, in the shipped glyphs.
    int ink = 0;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < box.width(); ++x)
            ink += box.pixel(x, y) == qRgb(0, 0, 0) ? 1 : 0;
    EXPECT_GT(ink, 100);
    test::SaveShot(window.get(), u"engine-new-orvix-adventure.png"_s);
}

} // namespace
