// Tools > Walkthroughs driven as an author drives it: a game recorded in
// Run & Test replays clean, a changed message makes exactly its turn differ,
// Accept makes it clean again, and a walkthrough written by hand is replayed
// and recorded.

#include "IdeWindowFixture.h"
#include "TestSupport.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/gui/HelpWindow.h"
#include "engine/Engine.h"
#include "engine/ui/RichTextScreen.h"
#include "engine/ui/frmOrvEngMain.h"
#include "ide/RunAndTest.h"
#include "ide/frmVerify.h"
#include "ide/frmSrcImport.h"
#include "ide/frmWalkthroughs.h"
#include "walkthrough/Walkthrough.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::tempPath;

namespace {

class Walkthroughs : public test::IdeWindowFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(newAdventure(tempPath(u"games/Walk.tqx"_s), {u"ORV"_s, false, false}));
        core::AdventureConnection().execute(u"UPDATE Adventure SET unbrenned = 0"_s);
        ide::runTestHooks().onVerifierShown = [](QWidget &window) {
            static_cast<ide::frmVerify &>(window).Timer1_Timer(); // passes, and closes itself
        };
    }
    void TearDown() override
    {
        ide::runTestHooks() = ide::RunTestHooks();
        IdeWindowFixture::TearDown();
    }

    // Run & Test: types `lines` into the game, then `then` on the window
    // before it is closed.
    void playInRunAndTest(const QStringList &lines, const std::function<void(engine::frmOrvEngMain &)> &then)
    {
        bool played = false;
        ide::runTestHooks().onEngineShown = [&](engine::frmOrvEngMain &eng) {
            ASSERT_TRUE(QTest::qWaitFor([&eng] { return eng.engine().loaded(); }, 5000));
            ASSERT_TRUE(eng.mnuFileSaveWalk->isVisible());
            for (const QString &line : lines) {
                QTest::keyClicks(eng.RichTextBox1, line);
                QTest::keyClick(eng.RichTextBox1, Qt::Key_Return);
            }
            then(eng);
            played = true;
            eng.close();
        };
        w.action(u"mnuFileRunTest"_s)->trigger();
        ASSERT_TRUE(played);
    }

    // Run & Test: types `lines` into the game and saves it as walkthrough `name`.
    void recordInRunAndTest(const QStringList &lines, const QString &name)
    {
        playInRunAndTest(lines, [&](engine::frmOrvEngMain &eng) {
            test::prompts().expectInput(u"walkthrough"_s, name).expectMessage(u"is saved as"_s);
            eng.mnuFileSaveWalk->trigger();
        });
    }

    // Tools > Walkthroughs: Replay, then `check` on the window, which is then closed.
    void replayInWindow(const std::function<void(ide::frmWalkthroughs &)> &check)
    {
        bool shown = false;
        whenShown<ide::frmWalkthroughs>([&](ide::frmWalkthroughs &walks) {
            QTest::mouseClick(walks.cmdReplay, Qt::LeftButton);
            EXPECT_FALSE(walks.busy());
            check(walks);
            shown = true;
            QTest::mouseClick(walks.cmdClose, Qt::LeftButton);
        });
        w.action(u"mnuUToolWalks"_s)->trigger();
        EXPECT_TRUE(shown);
        // The adventure is open again for the author.
        EXPECT_FALSE(core::databaseState().DatabasePath.isEmpty());
    }

    static QString listed(ide::frmWalkthroughs &walks, int row) { return walks.lstWalks->item(row)->text(); }
};

TEST_F(Walkthroughs, RecordedInRunAndTestReplaysCleanUntilAMessageChangesThenAcceptMendsIt)
{
    ASSERT_NO_FATAL_FAILURE(recordInRunAndTest({u"LOOK"_s, u"ZQXJK"_s, u"INVENTORY"_s}, u"first"_s));
    const QString file = tempPath(u"games/Walk - first.walk"_s);
    ASSERT_TRUE(QFile::exists(file));
    const walkthrough::ReadResult read = walkthrough::ReadWalkthrough(file);
    ASSERT_TRUE(read.walk) << read.error.toStdString();
    EXPECT_EQ(read.walk->type, u"ORV"_s);
    ASSERT_EQ(read.walk->steps.size(), 3u);
    EXPECT_EQ(read.walk->steps[1].input, u"ZQXJK"_s);

    replayInWindow([](ide::frmWalkthroughs &walks) {
        EXPECT_EQ(listed(walks, 0), u"first - plays as recorded"_s);
        EXPECT_EQ(walks.grdTurns->rowCount(), 0);
        EXPECT_FALSE(walks.cmdAccept->isEnabled());
        // Nothing of it is shown but that: none of its turns is held.
        ASSERT_TRUE(walks.walkthroughs().entries().at(0).outcome);
        EXPECT_TRUE(walks.walkthroughs().entries().at(0).outcome->rows.empty());
    });

    // The answer to a word the game does not know, changed: only turn 2 shows it.
    core::AdventureConnection().execute(u"UPDATE SystemMessages SET smsgmsg = 'Say that again?' WHERE smsgnum = 6"_s);
    replayInWindow([](ide::frmWalkthroughs &walks) {
        EXPECT_EQ(listed(walks, 0), u"first - 1 turn differs: 2"_s);
        ASSERT_EQ(walks.grdTurns->rowCount(), 1);
        EXPECT_EQ(walks.grdTurns->item(0, 2)->text(), u"> ZQXJK"_s);
        EXPECT_TRUE(walks.grdTurns->item(0, 4)->text().contains(u"Say that again?"_s));
        EXPECT_FALSE(walks.grdTurns->item(0, 3)->text().contains(u"Say that again?"_s));
        ASSERT_TRUE(walks.cmdAccept->isEnabled());
        QTest::mouseClick(walks.cmdAccept, Qt::LeftButton);
        EXPECT_EQ(walks.grdTurns->rowCount(), 0);
    });
    replayInWindow([](ide::frmWalkthroughs &walks) { EXPECT_EQ(listed(walks, 0), u"first - plays as recorded"_s); });
}

TEST_F(Walkthroughs, WrittenByHandIsReplayedAndRecorded)
{
    const QByteArray byHand = "# a look round\nLOOK\nINVENTORY\n";
    const QString file = test::writeFile(tempPath(u"games/Walk - by hand.walk"_s), byHand);
    replayInWindow([&](ide::frmWalkthroughs &walks) {
        EXPECT_EQ(listed(walks, 0), u"by hand - 3 turns have no recorded answer"_s);
        EXPECT_EQ(walks.grdTurns->rowCount(), 3);
        EXPECT_EQ(walks.grdTurns->item(1, 1)->text(), u"2"_s); // its line in the file
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), byHand) << "a replay writes nothing";
        f.close();
        QTest::mouseClick(walks.cmdAccept, Qt::LeftButton);
    });
    const walkthrough::ReadResult read = walkthrough::ReadWalkthrough(file);
    ASSERT_TRUE(read.walk);
    EXPECT_FALSE(read.walk->handWritten);
    EXPECT_EQ(read.walk->title.isEmpty(), false);
    replayInWindow([](ide::frmWalkthroughs &walks) { EXPECT_EQ(listed(walks, 0), u"by hand - plays as recorded"_s); });

    // Print to PDF writes the results.
    whenShown<ide::frmWalkthroughs>([](ide::frmWalkthroughs &walks) {
        const QString pdf = tempPath(u"walks.pdf"_s);
        test::prompts().expectSaveFile(u"Print to PDF"_s, pdf);
        QTest::mouseClick(walks.cmdPrint, Qt::LeftButton);
        EXPECT_TRUE(QFile::exists(pdf));
        QTest::mouseClick(walks.cmdClose, Qt::LeftButton);
    });
    w.action(u"mnuUToolWalks"_s)->trigger();
}

static QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A game played to its end stays in the window with its last text: it is
// saved as a walkthrough there, and replays as recorded.
TEST_F(Walkthroughs, AGamePlayedToItsEndInRunAndTestIsSavedAndReplays)
{
    ASSERT_NO_FATAL_FAILURE(playInRunAndTest({u"LOOK"_s, u"QUIT"_s, u"Y"_s, u"N"_s}, [](engine::frmOrvEngMain &eng) {
        EXPECT_TRUE(eng.engine().gameOver());
        EXPECT_TRUE(eng.isVisible()) << "the ended game stays on the screen";
        EXPECT_FALSE(eng.cmdExit->isHidden());
        ASSERT_TRUE(eng.mnuFileSaveWalk->isEnabled());
        test::prompts().expectInput(u"walkthrough"_s, u"to the end"_s).expectMessage(u"is saved as"_s);
        eng.mnuFileSaveWalk->trigger();
    }));
    const walkthrough::ReadResult read = walkthrough::ReadWalkthrough(tempPath(u"games/Walk - to the end.walk"_s));
    ASSERT_TRUE(read.walk) << read.error.toStdString();
    ASSERT_EQ(read.walk->steps.size(), 4u);
    EXPECT_EQ(read.walk->steps[3].kind, walkthrough::StepKind::Answer);
    replayInWindow([](ide::frmWalkthroughs &walks) { EXPECT_EQ(listed(walks, 0), u"to the end - plays as recorded"_s); });
}

// The input line takes its limit of characters, and no more: what it took
// is saved, and replays.
TEST_F(Walkthroughs, ALinePastTheLimitIsTakenToItAndSaved)
{
    const QString typed = u"LOOK "_s + QString(495, u'Z');
    ASSERT_NO_FATAL_FAILURE(recordInRunAndTest({u"INVENTORY"_s, typed, u"LOOK"_s}, u"long"_s));
    const walkthrough::ReadResult read = walkthrough::ReadWalkthrough(tempPath(u"games/Walk - long.walk"_s));
    ASSERT_TRUE(read.walk) << read.error.toStdString();
    ASSERT_EQ(read.walk->steps.size(), 3u);
    EXPECT_EQ(read.walk->steps[1].input, typed.left(engine::LongestInputLine));
    replayInWindow([](ide::frmWalkthroughs &walks) { EXPECT_EQ(listed(walks, 0), u"long - plays as recorded"_s); });
}

// SAVE, a move and LOAD replay as recorded, and the replay neither reads nor
// writes the saved game the author chose.
TEST_F(Walkthroughs, SaveAndLoadReplayAsRecorded)
{
    const QString saved = tempPath(u"saves/mine.sav"_s);
    ASSERT_TRUE(QDir().mkpath(tempPath(u"saves"_s)));
    test::prompts()
        .expectSaveFile(u"Save as an Orvix Save File"_s, saved)
        .expectOpenFile(u"Open Existing Orvix Save File"_s, saved);
    ASSERT_NO_FATAL_FAILURE(recordInRunAndTest({u"SAVE"_s, u"NORTH"_s, u"LOAD"_s, u"LOOK"_s}, u"saves"_s));
    const QByteArray before = contents(saved);
    ASSERT_FALSE(before.isEmpty());
    test::writeFile(saved, "not a saved game: a replay that loads it differs");
    replayInWindow([](ide::frmWalkthroughs &walks) { EXPECT_EQ(listed(walks, 0), u"saves - plays as recorded"_s); });
    EXPECT_EQ(contents(saved), "not a saved game: a replay that loads it differs");
    EXPECT_EQ(QDir(tempPath(u"saves"_s)).entryList(QDir::Files | QDir::Hidden), QStringList{u"mine.sav"_s});
}

// A SAVE and a LOAD cancelled in their file dialogs while recording are
// cancelled again in the replay: the unchanged adventure plays as recorded.
TEST_F(Walkthroughs, ACancelledSaveAndLoadReplayAsRecorded)
{
    test::prompts()
        .expectSaveFile(u"Save as an Orvix Save File"_s, QString())
        .expectOpenFile(u"Open Existing Orvix Save File"_s, QString());
    ASSERT_NO_FATAL_FAILURE(recordInRunAndTest({u"SAVE"_s, u"LOAD"_s, u"LOOK"_s}, u"cancelled"_s));
    const walkthrough::ReadResult read = walkthrough::ReadWalkthrough(tempPath(u"games/Walk - cancelled.walk"_s));
    ASSERT_TRUE(read.walk) << read.error.toStdString();
    ASSERT_EQ(read.walk->steps.size(), 3u);
    EXPECT_TRUE(read.walk->steps[0].answer.contains(u"Nothing was saved."_s)) << read.walk->steps[0].answer.toStdString();
    replayInWindow([](ide::frmWalkthroughs &walks) { EXPECT_EQ(listed(walks, 0), u"cancelled - plays as recorded"_s); });
}

// Accept keeps the author's notes and blank lines where they stood, in a
// walkthrough written by hand and once it is recorded.
TEST_F(Walkthroughs, AcceptKeepsNotesAndBlankLines)
{
    const QString file = test::writeFile(tempPath(u"games/Walk - notes.walk"_s),
                                         "# a look round\n\nLOOK\n# then what I carry\nZQXJK\n\n# the end\n");
    const auto accept = [](ide::frmWalkthroughs &walks) {
        ASSERT_TRUE(walks.cmdAccept->isEnabled());
        QTest::mouseClick(walks.cmdAccept, Qt::LeftButton);
    };
    const auto notesInPlace = [&file] {
        const QList<QByteArray> lines = contents(file).split('\n');
        const qsizetype look = lines.indexOf("> LOOK"), other = lines.indexOf("> ZQXJK");
        ASSERT_GT(look, 2);
        ASSERT_GT(other, look);
        EXPECT_EQ(lines.mid(look - 2, 2), (QList<QByteArray>{"# a look round", ""}));
        EXPECT_EQ(lines.at(other - 1), "# then what I carry");
        EXPECT_EQ(lines.mid(lines.size() - 3), (QList<QByteArray>{"", "# the end", ""}));
    };
    replayInWindow(accept);
    notesInPlace();
    core::AdventureConnection().execute(u"UPDATE SystemMessages SET smsgmsg = 'Say that again?' WHERE smsgnum = 6"_s);
    replayInWindow([&](ide::frmWalkthroughs &walks) {
        EXPECT_EQ(listed(walks, 0), u"notes - 1 turn differs: 2"_s);
        accept(walks);
    });
    notesInPlace();
    replayInWindow([](ide::frmWalkthroughs &walks) { EXPECT_EQ(listed(walks, 0), u"notes - plays as recorded"_s); });
}

// A link at a walkthrough's name (to a walkthrough in the folder, to a file
// outside it, to a system file) is listed as refused, naming where it leads,
// as soon as the window opens and after a Replay; Accept is never offered for
// it, Save Walkthrough refuses the name, and nothing behind a link is written.
// A replay whose walkthroughs are all refused has gone through them all:
// its bar ends full, as after any replay.
TEST_F(Walkthroughs, AReplayOfRefusedWalkthroughsEndsWithItsBarFull)
{
    const QString games = QFileInfo(test::writeFile(tempPath(u"games/placeholder.txt"_s), "x\n")).absolutePath();
    ASSERT_EQ(::symlink("/etc/hostname", QFile::encodeName(games + u"/Walk - linked.walk"_s).constData()), 0);
    bool shown = false;
    whenShown<ide::frmWalkthroughs>([&](ide::frmWalkthroughs &walks) {
        ASSERT_EQ(walks.lstWalks->count(), 1);
        QTest::mouseClick(walks.cmdReplay, Qt::LeftButton);
        EXPECT_EQ(walks.lblResult->text(), u"1 refused."_s);
        EXPECT_EQ(walks.prgReplay->value(), walks.prgReplay->maximum());
        shown = true;
        QTest::mouseClick(walks.cmdClose, Qt::LeftButton);
    });
    w.action(u"mnuUToolWalks"_s)->trigger();
    EXPECT_TRUE(shown);
}

TEST_F(Walkthroughs, ALinkAtAWalkthroughsNameIsListedAsRefused)
{
    const QByteArray byHand = "LOOK\nINVENTORY\n";
    const QString real = test::writeFile(tempPath(u"games/Walk - real.walk"_s), byHand);
    const QString outside = test::writeFile(tempPath(u"elsewhere/target.txt"_s), "the user's own file\n");
    const QString games = QFileInfo(real).absolutePath();
    const struct
    {
        const char *name, *target;
        int row;
    } links[] = {{"inside", "Walk - real.walk", 0}, {"outside", "../elsewhere/target.txt", 1},
                 {"system", "/etc/hostname", 3}};
    for (const auto &l : links)
        ASSERT_EQ(::symlink(l.target, QFile::encodeName(games + u"/Walk - "_s + QString::fromUtf8(l.name) + u".walk"_s)
                                          .constData()),
                  0);
    const QByteArray system = contents(u"/etc/hostname"_s);
    const auto refusedListed = [&](ide::frmWalkthroughs &walks) {
        ASSERT_EQ(walks.lstWalks->count(), 4);
        for (const auto &l : links) {
            const QString name = QString::fromUtf8(l.name);
            EXPECT_EQ(listed(walks, l.row), name + u" - Walk - "_s + name + u".walk is refused: it is a link to "_s
                                                + QString::fromUtf8(l.target)
                                                + u". A walkthrough is a regular file beside its adventure, never "
                                                  "read or written through a link."_s);
            walks.lstWalks->setCurrentRow(l.row);
            EXPECT_FALSE(walks.cmdAccept->isEnabled()) << l.name;
            // The list shows the start of the reason; the turns' place shows it whole.
            ASSERT_EQ(walks.grdTurns->rowCount(), 1) << l.name;
            EXPECT_EQ(walks.grdTurns->item(0, 0)->text(), listed(walks, l.row).mid(name.size() + 3)) << l.name;
        }
    };
    bool shown = false;
    whenShown<ide::frmWalkthroughs>([&](ide::frmWalkthroughs &walks) {
        refusedListed(walks);
        EXPECT_EQ(listed(walks, 2), u"real"_s);
        QTest::mouseClick(walks.cmdReplay, Qt::LeftButton);
        refusedListed(walks);
        EXPECT_EQ(walks.lblResult->text(), u"1 does not; 3 refused."_s);
        walks.lstWalks->setCurrentRow(2);
        EXPECT_EQ(listed(walks, 2), u"real - 3 turns have no recorded answer"_s);
        EXPECT_TRUE(walks.cmdAccept->isEnabled()) << "the regular file beside it is the author's to accept";
        shown = true;
        QTest::mouseClick(walks.cmdClose, Qt::LeftButton);
    });
    w.action(u"mnuUToolWalks"_s)->trigger();
    EXPECT_TRUE(shown);

    // Save Walkthrough under the name a link stands at is refused before any question.
    ASSERT_NO_FATAL_FAILURE(playInRunAndTest({u"LOOK"_s}, [](engine::frmOrvEngMain &eng) {
        test::prompts().expectInput(u"walkthrough"_s, u"outside"_s).expectMessage(u"is refused: it is a link"_s);
        eng.mnuFileSaveWalk->trigger();
    }));
    test::prompts().verifyAllMet();
    EXPECT_EQ(contents(outside), "the user's own file\n");
    EXPECT_EQ(contents(real), byHand);
    EXPECT_EQ(contents(u"/etc/hostname"_s), system);
    for (const auto &l : links)
        EXPECT_EQ(QFileInfo(games + u"/Walk - "_s + QString::fromUtf8(l.name) + u".walk"_s).symLinkTarget().isEmpty(),
                  false)
            << l.name;
}

// Accept of a walkthrough whose answers would outgrow what the reader takes
// writes nothing and says why: the walkthrough is kept as it was.
TEST_F(Walkthroughs, AcceptOfAHugeWalkthroughRefusesAndKeepsIt)
{
    QString hall;
    for (int i = 0; hall.size() < 64000; ++i)
        hall += u"The hall goes on and on, stone after stone, arch "_s + QString::number(i) + u". "_s;
    core::AdventureConnection().execute(u"UPDATE Locations SET locdesc = ? WHERE locnum = 0"_s, {hall});
    QByteArray looks;
    for (int i = 0; i < 1100; ++i)
        looks += "LOOK\n";
    const QString file = test::writeFile(tempPath(u"games/Walk - huge.walk"_s), looks);
    replayInWindow([](ide::frmWalkthroughs &walks) {
        // The window shows the start of each answer. The first rows keep
        // their answers whole for the print; once they hold a few megabytes,
        // a row keeps what the window shows.
        const int rows = walks.grdTurns->rowCount();
        ASSERT_GT(rows, 100);
        EXPECT_TRUE(walks.grdTurns->item(1, 4)->text().endsWith(u" more characters: Print to PDF shows them all]"_s));
        EXPECT_LE(walks.grdTurns->item(1, 4)->text().size(), 4100);
        EXPECT_TRUE(walks.grdTurns->item(rows - 1, 4)->text().endsWith(u" more characters, not kept]"_s));
        EXPECT_LE(walks.grdTurns->item(rows - 1, 4)->text().size(), 4100);
        ASSERT_TRUE(walks.cmdAccept->isEnabled());
        test::prompts().expectMessage(u"more than the 64 MB a walkthrough may hold"_s);
        QTest::mouseClick(walks.cmdAccept, Qt::LeftButton);
        test::prompts().verifyAllMet();
    });
    EXPECT_EQ(contents(file), looks);
    EXPECT_EQ(QDir(tempPath(u"games"_s)).entryList({u"*huge*"_s}, QDir::Files | QDir::Hidden),
              QStringList{u"Walk - huge.walk"_s});
}

// An import proposes the file's own name, its letters' case kept: the
// walkthroughs beside the file are the new adventure's, listed and replayed.
TEST_F(Walkthroughs, AnImportKeepsTheFilesNameAndItsWalkthroughsAreListed)
{
    ASSERT_NO_FATAL_FAILURE(recordInRunAndTest({u"LOOK"_s, u"INVENTORY"_s}, u"win"_s));
    const QString source = tempPath(u"out/BeaconU.ext"_s);
    ASSERT_TRUE(QDir().mkpath(tempPath(u"out"_s)));
    test::prompts().allowAnyMessage();
    whenShown<ide::frmSrcImport>([&](ide::frmSrcImport &d) {
        d.optOption[2]->click();
        test::prompts().expectSaveFile(u"Save as an Orvix Extract"_s, source);
        QTest::mouseClick(d.cmdBrowse, Qt::LeftButton);
        QTest::mouseClick(d.cmdImport, Qt::LeftButton);
        QTest::mouseClick(d.cmdExit, Qt::LeftButton);
    });
    w.action(u"mnuFileExport"_s)->trigger();
    ASSERT_TRUE(QFile::exists(source));
    ASSERT_TRUE(QFile::copy(tempPath(u"games/Walk - win.walk"_s), tempPath(u"out/BeaconU - win.walk"_s)));

    QString status;
    whenShown<ide::frmSrcImport>([&](ide::frmSrcImport &d) {
        d.optOption[3]->click();
        test::prompts()
            .expectOpenFile(u"Load an Orvix Exportfile"_s, source)
            .expectNewFileAsProposed(u"Create an Orvix Database"_s);
        QTest::mouseClick(d.cmdBrowse, Qt::LeftButton);
        QTest::mouseClick(d.cmdBrowse1, Qt::LeftButton);
        EXPECT_EQ(d.lblDataBase->text(), tempPath(u"out/BeaconU.tqx"_s));
        QTest::mouseClick(d.cmdImport, Qt::LeftButton);
        status = d.statusText();
        QTest::mouseClick(d.cmdExit, Qt::LeftButton);
    });
    w.action(u"mnuFileImport"_s)->trigger();
    test::prompts().verifyAllMet();
    ASSERT_EQ(core::databaseState().DatabasePath, tempPath(u"out/BeaconU.tqx"_s)) << status.toStdString();
    EXPECT_TRUE(status.contains(u"  win: plays as recorded"_s)) << status.toStdString();
    replayInWindow([](ide::frmWalkthroughs &walks) {
        ASSERT_EQ(walks.lstWalks->count(), 1);
        EXPECT_EQ(listed(walks, 0), u"win - plays as recorded"_s);
    });
}

// Help opens the walkthroughs' page; a thousand rows of a walkthrough are
// listed and the rest counted, a run of turns that agree on one row; the
// print is proposed as every print is named, follows its progress and is
// cancelled whole.
TEST_F(Walkthroughs, HelpAThousandTurnsListedAndThePrint)
{
    core::coreState().HelpFilePath = QString::fromUtf8(ORVIX_BUILT_HELP_FILE);
    QByteArray text = "Orvix walkthrough\nadventure: Walk\ntitle: \ntype: ORV\nrandom start: 1\n| (not this)\n";
    for (int i = 0; i < 1500; ++i)
        text += "> LOOK\n| (nor this " + QByteArray::number(i) + ")\n";
    test::writeFile(tempPath(u"games/Walk - many.walk"_s), text);
    // Turns that agree: a run of them on a row, however long (the game's
    // prompt, chosen by chance among four, made one).
    core::AdventureConnection().execute(u"UPDATE SystemMessages SET smsgmsg = 'What now?' WHERE smsgnum BETWEEN 2 AND 5"_s);
    QByteArray agreeing = "Orvix walkthrough\nadventure: Walk\ntitle: \ntype: ORV\nrandom start: 1\n";
    for (int i = 0; i < 5000; ++i)
        agreeing += "> LOOK\n| (nor this)\n";
    test::writeFile(tempPath(u"games/Walk - same.walk"_s), agreeing);
    const QString pdf = tempPath(u"games/Walk - Walkthroughs.pdf"_s);
    replayInWindow([&](ide::frmWalkthroughs &walks) {
        EXPECT_TRUE(listed(walks, 0).startsWith(u"many - 1501 turns differ: the opening, 1, 2, "_s)) << listed(walks, 0).toStdString();
        EXPECT_TRUE(listed(walks, 0).endsWith(u", 19 and 1481 more"_s)) << listed(walks, 0).toStdString();
        ASSERT_EQ(walks.grdTurns->rowCount(), 1001);
        EXPECT_EQ(walks.grdTurns->item(999, 0)->text(), u"999"_s);
        EXPECT_EQ(walks.grdTurns->item(1000, 0)->text(),
                  u"501 more turns differ or have no recorded answer: they are not listed."_s);
        EXPECT_EQ(walks.grdTurns->columnSpan(1000, 0), 5);

        walks.lstWalks->setCurrentRow(1);
        EXPECT_TRUE(listed(walks, 1).startsWith(u"same - 5000 turns differ: 1, 2, "_s)) << listed(walks, 1).toStdString();
        ASSERT_EQ(walks.grdTurns->rowCount(), 2);
        EXPECT_EQ(walks.grdTurns->item(1, 0)->text(), u"1 to 5000"_s);
        EXPECT_EQ(walks.grdTurns->item(1, 1)->text(), u"6 to 10004"_s);
        EXPECT_EQ(walks.grdTurns->item(1, 2)->text(), u"> LOOK"_s);
        EXPECT_EQ(walks.grdTurns->item(1, 3)->text(), u"(nor this)"_s);
        EXPECT_TRUE(walks.cmdAccept->isEnabled());
        walks.lstWalks->setCurrentRow(0);

        QTest::mouseClick(walks.cmdHelp, Qt::LeftButton);
        core::HelpWindow *help = core::OpenHelpWindow();
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->shownPage(), u"walkthroughs.html"_s);
        help->close();

        // Cancelled as it starts: nothing is written.
        test::prompts().expectSaveFile(u"Print to PDF"_s, pdf);
        QTimer::singleShot(0, walks.cmdCancel, [&walks] {
            EXPECT_TRUE(walks.busy());
            QTest::mouseClick(walks.cmdCancel, Qt::LeftButton);
        });
        QTest::mouseClick(walks.cmdPrint, Qt::LeftButton);
        EXPECT_EQ(test::prompts().shown().back().proposed, pdf);
        EXPECT_FALSE(QFile::exists(pdf));
        EXPECT_EQ(walks.lblResult->text(), u"The print was cancelled: nothing was printed."_s);
        EXPECT_FALSE(walks.busy());

        test::prompts().expectSaveFile(u"Print to PDF"_s, pdf);
        QTest::mouseClick(walks.cmdPrint, Qt::LeftButton);
        EXPECT_TRUE(QFile::exists(pdf));
        EXPECT_EQ(walks.prgReplay->value(), walks.prgReplay->maximum());
    });
}

} // namespace
