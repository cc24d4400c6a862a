// Every export replays the author's walkthroughs on the read-back of its
// file, and names each turn answered otherwise with the report line that
// explains it, or as unexplained; an import replays those beside its file.

#include "ExtractFixture.h"
#include "VerifierText.h"

#include "ide/AdventureFiles.h"
#include "ide/ImportExportRun.h"
#include "ide/StatusLogView.h"
#include "ide/frmSrcImport.h"
#include "walkthrough/Replay.h"
#include "walkthrough/WalkthroughSet.h"

#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <set>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::tempPath;

namespace {

class WalkthroughExport : public test::ExtractTest
{
protected:
    void SetUp() override
    {
        test::ExtractTest::SetUp();
        QDir().mkpath(tempPath(u"out"_s));
        test::prompts().allowAnyMessage();
    }
    void TearDown() override
    {
        ide::verifyState() = ide::VerifyState();
        test::ExtractTest::TearDown();
    }

    // A walkthrough written by hand beside `game`, replayed once and accepted.
    static void recordWalkthrough(const QString &game, const QString &name, const QByteArray &commands)
    {
        const QString walk = test::writeFile(walkthrough::WalkthroughPath(game, name), commands);
        const walkthrough::ReplayOutcome first = walkthrough::ReplayFile(walk, game);
        ASSERT_TRUE(first.error.isEmpty()) << first.error.toStdString();
        QString error;
        ASSERT_TRUE(walkthrough::AcceptReplay(walk, first, &error)) << error.toStdString();
    }

    static void open(const QString &game)
    {
        core::CloseDatabase();
        core::databaseState().DatabasePath = game;
        core::databaseState().DatabasePassword = core::DerivedPassword(game);
        ide::ReadAdventureSettings();
        core::coreState().UseGraphics = false;
        core::coreState().UseCharSets = false;
        core::AdventureConnection().execute(u"UPDATE Adventure SET charsets = 0"_s);
    }

    // The open game exported to PC ORV in a folder of its own, the
    // walkthroughs `names` copied beside the file: what an import of it
    // replays. The file's path.
    static QString exportedWithWalkthroughs(const QString &game, const QString &folder, const QStringList &names)
    {
        QDir().mkpath(tempPath(folder));
        const QString target = tempPath(folder + u'/' + QFileInfo(game).completeBaseName() + u".sce"_s);
        test::RecordingReporter reporter;
        const bool done = ide::ExportIt(u"PCORV"_s, target, reporter, [](const QString &) { return true; }).done;
        EXPECT_TRUE(done) << reporter.status.toStdString();
        core::CloseDatabase();
        for (const QString &name : names)
            EXPECT_TRUE(QFile::copy(walkthrough::WalkthroughPath(game, name), walkthrough::WalkthroughPath(target, name)));
        return target;
    }
};

// Each differing turn's line names its cause or says it is unexplained.
void ExpectEveryTurnNamed(const QString &status)
{
    static const QRegularExpression turn(u"^    (?:turn [0-9]+|turns [0-9]+ to [0-9]+) \\(.*?\\): (.*)$"_s);
    for (const QString &line : status.split(u"\r\n"_s)) {
        const auto m = turn.match(line);
        if (!m.hasMatch())
            continue;
        const QString what = m.captured(1);
        EXPECT_TRUE(what.startsWith(u"explained by \""_s) || what.startsWith(u"follows from turn "_s)
                    || what.startsWith(u"unexplained: "_s))
            << line.toStdString();
    }
}

// What an import of `source` into `adventure` says of the walkthroughs beside
// the source, against Tools > Walkthroughs on the new adventure: each the
// import says it replayed, the window replays and Accept keeps; each it names
// another adventure's, the window does not replay; each it says cannot be
// replayed, the window lists refused. Every one is named once.
void ExpectTheWindowsRule(const QString &status, const QString &source, const QString &adventure)
{
    const QString file = QFileInfo(source).fileName();
    const QString replayedHead = u"The walkthroughs beside "_s + file + u", replayed on the new adventure:"_s;
    const QString refusedHead =
        u"The walkthroughs beside "_s + file + u" that are the new adventure's and cannot be replayed:"_s;
    const QString otherHead =
        u"The walkthroughs beside "_s + file + u" that are another adventure's, not replayed on the new adventure:"_s;
    QStringList replayed, refused, other;
    QStringList *now = nullptr;
    for (const QString &line : status.split(u"\r\n"_s)) {
        if (line == replayedHead || line == refusedHead || line == otherHead) {
            now = line == replayedHead ? &replayed : line == refusedHead ? &refused : &other;
            continue;
        }
        if (now && line.startsWith(u"  "_s) && !line.startsWith(u"    "_s))
            *now << line.mid(2, line.indexOf(u": "_s) - 2);
        else if (!line.startsWith(u"    "_s))
            now = nullptr;
    }
    const QStringList beside = walkthrough::WalkthroughsOf(source);
    EXPECT_EQ(replayed.size() + refused.size() + other.size(), beside.size()) << status.toStdString();
    walkthrough::WalkthroughSet set(adventure);
    set.replayAll({});
    for (std::size_t i = 0; i < set.entries().size(); ++i) {
        const auto &e = set.entries()[i];
        if (!beside.contains(e.path))
            continue; // the new adventure's own, not beside the file imported
        SCOPED_TRACE(e.name.toStdString());
        ASSERT_TRUE(e.outcome);
        if (replayed.contains(e.name)) {
            EXPECT_TRUE(e.outcome->error.isEmpty()) << e.outcome->error.toStdString();
            QString error;
            EXPECT_TRUE(set.accept(i, &error)) << error.toStdString();
        } else if (refused.contains(e.name)) {
            EXPECT_FALSE(e.outcome->error.isEmpty());
            EXPECT_FALSE(e.outcome->otherAdventure);
        } else {
            EXPECT_TRUE(other.contains(e.name)) << status.toStdString();
            EXPECT_FALSE(e.outcome->error.isEmpty());
        }
    }
    // Named the new adventure's only when the window lists it.
    for (const QString &name : replayed)
        EXPECT_TRUE(std::any_of(set.entries().begin(), set.entries().end(),
                                [&](const auto &e) { return e.name == name; }))
            << name.toStdString();
}

TEST_F(WalkthroughExport, EveryFormatOfEachTypeReplaysTheWalkthroughsOnItsReadBack)
{
    const struct
    {
        QString type;
        QString format;
        QString file;
    } cases[] = {
        {u"ORV"_s, u"UnOrv"_s, u"Orv.orx"_s},   {u"ORV"_s, u"PCORV"_s, u"Orv.sce"_s},
        {u"ORV"_s, u"ACE"_s, u"Orv.txt"_s},     {u"Orvix"_s, u"Orvix"_s, u"Orvix.ext"_s},
        {u"Brenn"_s, u"UnOrv"_s, u"Brenn.orx"_s}, {u"Brenn"_s, u"PCORV"_s, u"Brenn.sce"_s},
        {u"Brenn"_s, u"ACE"_s, u"Brenn.txt"_s},
    };
    const QByteArray commands = "LOOK\nGET LAMP\nINVENTORY\nNORTH\nWEAR LAMP\nSOUTH\nDROP LAMP\nZQXJK\n";
    for (const auto &c : cases) {
        SCOPED_TRACE((c.type + u" as "_s + c.format).toStdString());
        const QString game = create(c.type, c.type + c.format + u".tqx"_s);
        open(game);
        ASSERT_NO_FATAL_FAILURE(recordWalkthrough(game, u"round"_s, commands));
        open(game);
        QDir().mkpath(tempPath(u"out/"_s + c.type + c.format));
        // Named as the adventure, as the export proposes.
        const QString target =
            tempPath(u"out/"_s + c.type + c.format + u'/' + c.type + c.format + u'.' + QFileInfo(c.file).suffix());
        test::RecordingReporter reporter;
        QString findings;
        const ide::RunOutcome exported = ide::ExportIt(c.format, target, reporter, [&](const QString &format) {
            const auto [ok, text] = test::VerifierText(format);
            findings = text;
            return ok;
        });
        ASSERT_TRUE(exported.done) << findings.toStdString() << exported.message.toStdString()
                                   << reporter.status.toStdString();
        const QString &status = reporter.status;
        ASSERT_TRUE(status.contains(u"The author's walkthroughs, replayed on the read-back:\r\n  round: "_s))
            << status.toStdString();
        EXPECT_FALSE(status.contains(u"cannot be replayed"_s)) << status.toStdString();
        ExpectEveryTurnNamed(status);
        // The finishing line says so exactly when a turn is unexplained.
        const bool unexplained = status.contains(u"): unexplained: "_s);
        EXPECT_EQ(exported.unexplainedWalkthroughs, unexplained ? 1 : 0) << status.toStdString();
        EXPECT_EQ(ide::ExportFinishedLine(exported.differences, exported.unexplainedWalkthroughs)
                      .contains(u"1 walkthrough answers otherwise on the read-back, unexplained"_s),
                  unexplained);
        EXPECT_FALSE(unexplained) << status.toStdString();

        // The file imported again beside itself, a copy of the walkthrough beside it by its name:
        // the import replays it or names it another adventure's, as Tools > Walkthroughs does.
        core::CloseDatabase();
        ASSERT_TRUE(QFile::copy(walkthrough::WalkthroughPath(game, u"round"_s),
                                walkthrough::WalkthroughPath(target, u"round"_s)));
        // And one the reader refuses: the new adventure's, but never replayed.
        const QString broken = test::writeFile(walkthrough::WalkthroughPath(target, u"broken"_s), "LOOK\n\xff\n");
        test::RecordingReporter imported;
        const QString again =
            QFileInfo(target).absolutePath() + u'/' + QFileInfo(target).completeBaseName() + u".tqx"_s;
        const ide::RunOutcome done =
            ide::ImportIt(c.format == u"ACE"_s ? u"PCORV"_s : c.format, target, again, imported);
        ASSERT_TRUE(done.done) << done.message.toStdString() << imported.status.toStdString();
        ExpectTheWindowsRule(imported.status, target, again);
        // A Brenn game's walkthrough is of a Brenn adventure, and the new one is an ORV adventure;
        // the others are the new adventure's, of its name.
        const bool brenn = c.type == u"Brenn"_s;
        EXPECT_EQ(imported.status.contains(u"  round: The walkthrough is of a Brenn adventure, and this adventure "
                                           u"is of the type ORV."_s),
                  brenn)
            << imported.status.toStdString();
        EXPECT_EQ(imported.status.contains(u", replayed on the new adventure:\r\n  round: "_s), !brenn)
            << imported.status.toStdString();
        EXPECT_TRUE(imported.status.contains(u" cannot be replayed:\r\n  broken: Line 2 of "_s))
            << imported.status.toStdString();
        QFile::remove(broken);
        QFile::remove(walkthrough::WalkthroughPath(target, u"round"_s));
        core::CloseDatabase();
    }
}

// A letter the export file's code page lacks becomes '?': the import of that
// file replays the walkthrough beside it, and its line on the turn that
// shows the letter quotes both answers where they differ, far into a long
// description, and names the letter.
TEST_F(WalkthroughExport, TheImportQuotesWhereTheAnswersDifferAndNamesTheLettersLost)
{
    const QString game = create(u"Orvix"_s, u"Letters.tqx"_s);
    open(game);
    const QString crystal = QString(u"Bergkristall funkelt an den Waenden. "_s).repeated(8);
    core::AdventureConnection().execute(u"UPDATE Locations SET locdesc = ?"_s,
                                        {u"Der Kristallsaal: "_s + crystal + u"Hier wohnt Łukasz. "_s + crystal});
    core::CloseDatabase();
    ASSERT_NO_FATAL_FAILURE(recordWalkthrough(game, u"hall"_s, "LOOK\n"));
    open(game);
    const QString target = tempPath(u"out/Letters/Letters.ext"_s);
    QDir().mkpath(tempPath(u"out/Letters"_s));
    test::RecordingReporter reporter;
    ASSERT_TRUE(ide::ExportIt(u"Orvix"_s, target, reporter, [](const QString &) { return true; }).done)
        << reporter.status.toStdString();
    core::CloseDatabase();
    ASSERT_TRUE(QFile::copy(walkthrough::WalkthroughPath(game, u"hall"_s), walkthrough::WalkthroughPath(target, u"hall"_s)));
    test::RecordingReporter imported;
    const QString again = tempPath(u"out/Letters/Letters.tqx"_s);
    ASSERT_TRUE(ide::ImportIt(u"Orvix"_s, target, again, imported).done) << imported.status.toStdString();
    const QString &status = imported.status;
    EXPECT_TRUE(status.contains(u"Hier wohnt Łukasz."_s) && status.contains(u"Hier wohnt ?ukasz."_s))
        << status.toStdString();
    EXPECT_TRUE(status.contains(u"(letters the file's code page lacks became '?': Ł)"_s)) << status.toStdString();
    core::CloseDatabase();
}

// The finishing line counts what happened: a walkthrough that cannot be
// replayed (a TAB in its second command) is counted as such, apart from those
// the read-back answers otherwise, and none of those is said.
TEST_F(WalkthroughExport, TheFinishingLineCountsAWalkthroughThatCannotBeReplayedApart)
{
    const QString game = create(u"ORV"_s, u"Finish.tqx"_s);
    open(game);
    ASSERT_NO_FATAL_FAILURE(recordWalkthrough(game, u"win"_s, "LOOK\nGET LAMP\nNORTH\n"));
    test::writeFile(walkthrough::WalkthroughPath(game, u"tabbed"_s), "LOOK\nGET\tLAMP\n");
    open(game);
    test::RecordingReporter reporter;
    const ide::RunOutcome exported =
        ide::ExportIt(u"PCORV"_s, tempPath(u"out/Finish.sce"_s), reporter, [](const QString &) { return true; });
    ASSERT_TRUE(exported.done) << exported.message.toStdString() << reporter.status.toStdString();
    EXPECT_TRUE(reporter.status.contains(u"  tabbed: cannot be replayed: Line 2 of Finish - tabbed.walk: the command "
                                         u"holds a control character."_s))
        << reporter.status.toStdString();
    EXPECT_EQ(exported.unexplainedWalkthroughs, 0) << reporter.status.toStdString();
    EXPECT_EQ(exported.unreplayableWalkthroughs, 1);
    const QString line = ide::ExportFinishedLine(exported.differences, exported.unexplainedWalkthroughs,
                                                 exported.unreplayableWalkthroughs);
    EXPECT_TRUE(line.endsWith(u"1 walkthrough cannot be replayed, listed above"_s)) << line.toStdString();
    EXPECT_FALSE(line.contains(u"answers otherwise"_s)) << line.toStdString();
    core::CloseDatabase();

    const struct
    {
        int differences, unexplained, unreplayable;
        const char16_t *line;
    } lines[] = {
        {0, 0, 0, u"Export finished"},
        {0, 1, 0, u"Export finished; 1 walkthrough answers otherwise on the read-back, unexplained, listed above"},
        {0, 0, 2, u"Export finished; 2 walkthroughs cannot be replayed, listed above"},
        {3, 2, 1, u"Export finished with 3 differences; 2 walkthroughs answer otherwise on the read-back, unexplained; "
                  u"1 walkthrough cannot be replayed, listed above"},
    };
    for (const auto &c : lines)
        EXPECT_EQ(ide::ExportFinishedLine(c.differences, c.unexplained, c.unreplayable), QString::fromUtf16(c.line));
}

// An import kept in another folder than its file: the walkthroughs beside the
// file are not the new adventure's (Tools > Walkthroughs does not list them),
// and the import says so instead of replaying them.
TEST_F(WalkthroughExport, AnImportElsewhereNamesTheWalkthroughsBesideItsFileAnotherAdventures)
{
    const QString game = create(u"ORV"_s, u"Elsewhere.tqx"_s);
    open(game);
    ASSERT_NO_FATAL_FAILURE(recordWalkthrough(game, u"win"_s, "LOOK\nGET LAMP\nNORTH\n"));
    open(game);
    const QString target = tempPath(u"out/Elsewhere.sce"_s);
    test::RecordingReporter reporter;
    ASSERT_TRUE(ide::ExportIt(u"PCORV"_s, target, reporter, [](const QString &) { return true; }).done)
        << reporter.status.toStdString();
    core::CloseDatabase();
    ASSERT_TRUE(QFile::copy(walkthrough::WalkthroughPath(game, u"win"_s), walkthrough::WalkthroughPath(target, u"win"_s)));
    QDir().mkpath(tempPath(u"elsewhere"_s));
    const QString again = tempPath(u"elsewhere/Elsewhere.tqx"_s);
    test::RecordingReporter imported;
    ASSERT_TRUE(ide::ImportIt(u"PCORV"_s, target, again, imported).done) << imported.status.toStdString();
    EXPECT_FALSE(imported.status.contains(u"Elsewhere.sce, replayed on the new adventure:"_s))
        << imported.status.toStdString();
    EXPECT_TRUE(imported.status.contains(u"  win: it does not stand beside the new adventure Elsewhere.tqx"_s))
        << imported.status.toStdString();
    ExpectTheWindowsRule(imported.status, target, again);
    core::CloseDatabase();
}

// The bar in the export window while the proof replays the author's three
// walkthroughs: shown, counting the walkthroughs and moving within each by
// its turns, read back from the window at every step it paints.
TEST_F(WalkthroughExport, TheBarIsShownAndMovesWhileTheWalkthroughsReplay)
{
    const QString game = create(u"ORV"_s, u"Shown.tqx"_s);
    open(game);
    const QByteArray commands = "LOOK\nGET LAMP\nINVENTORY\nNORTH\nSOUTH\nDROP LAMP\nLOOK\n";
    for (const QString &name : {u"one"_s, u"two"_s, u"three"_s})
        ASSERT_NO_FATAL_FAILURE(recordWalkthrough(game, name, commands));
    open(game);
    ide::SourceType() = u"PCORV"_s;
    ide::frmSrcImport dialog(ide::SourceMode::Export);
    dialog.verify = [](const QString &) { return true; };
    dialog.lblSource->setText(tempPath(u"out/Shown.sce"_s));
    dialog.setPaintInterval(0);
    dialog.show();
    std::set<int> shownValues;
    int hiddenPolls = 0, proofPolls = 0;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The proof's bar counts the walkthroughs by thousands.
        if (!dialog.running() || !dialog.statusText().contains(u"Reading the file back"_s)
            || dialog.ProgressBar1->maximum() != 3000)
            return;
        ++proofPolls;
        if (dialog.ProgressBar1->isVisible())
            shownValues.insert(dialog.ProgressBar1->value());
        else
            ++hiddenPolls;
    });
    poll.start();
    dialog.cmdImport->click();
    poll.stop();
    ASSERT_TRUE(dialog.statusText().contains(u"Export finished"_s)) << dialog.statusText().toStdString();
    EXPECT_GT(proofPolls, 0);
    EXPECT_EQ(hiddenPolls, 0);
    for (const int walk : {0, 1000, 2000, 3000})
        EXPECT_TRUE(shownValues.count(walk)) << walk;
    for (const int walk : {0, 1000, 2000})
        EXPECT_TRUE(std::any_of(shownValues.begin(), shownValues.end(),
                                [walk](int value) { return value > walk && value < walk + 1000; }))
            << "the bar stood still through walkthrough " << walk / 1000 + 1;
    core::CloseDatabase();
}

// Without a window, the proof of one long walkthrough moves the bar turn by
// turn, never back, and leaves it full: the author does not wait on a bar
// that stands at 0%.
TEST_F(WalkthroughExport, TheProofsBarMovesByTurnWithoutAWindow)
{
    const QString game = create(u"Brenn"_s, u"Moving.tqx"_s);
    open(game);
    QByteArray commands;
    for (int i = 0; i < 8; ++i)
        commands += "LOOK\nGET LAMP\nINVENTORY\nNORTH\nWEAR LAMP\nSOUTH\nDROP LAMP\n";
    ASSERT_NO_FATAL_FAILURE(recordWalkthrough(game, u"long"_s, commands));
    open(game);
    struct BarReporter : test::RecordingReporter
    {
        void setProgress(int minimum, int maximum, int value) override
        {
            if (status.contains(u"Reading the file back"_s) && minimum == 0 && maximum == 1000)
                values.push_back(value);
        }
        std::vector<int> values; // the proof's bar, as set
    } reporter;
    const ide::RunOutcome out =
        ide::ExportIt(u"PCORV"_s, tempPath(u"out/Moving.sce"_s), reporter, [](const QString &) { return true; });
    ASSERT_TRUE(out.done) << reporter.status.toStdString();
    ASSERT_FALSE(reporter.values.empty());
    EXPECT_TRUE(std::is_sorted(reporter.values.begin(), reporter.values.end()));
    const std::set<int> between(std::find_if(reporter.values.begin(), reporter.values.end(), [](int v) { return v > 0; }),
                                std::find(reporter.values.begin(), reporter.values.end(), 1000));
    EXPECT_GE(between.size(), 20u) << "the bar moves by turn";
    EXPECT_EQ(reporter.values.front(), 0);
    EXPECT_EQ(reporter.values.back(), 1000);
    core::CloseDatabase();
}

// The box that ends an export says its differences are "listed in the
// status": when it shows, the status box shows every line written so far,
// however long the window waits between paints, and the proof's bar its end.
TEST_F(WalkthroughExport, TheOutcomesBoxComesWithTheStatusItSpeaksOf)
{
    const QString game = create(u"ORV"_s, u"Listed.tqx"_s);
    open(game);
    ASSERT_NO_FATAL_FAILURE(recordWalkthrough(game, u"one"_s, "LOOK\nGET LAMP\nNORTH\n"));
    open(game);
    ide::SourceType() = u"PCORV"_s;
    ide::frmSrcImport dialog(ide::SourceMode::Export);
    dialog.verify = [](const QString &) { return true; };
    dialog.lblSource->setText(tempPath(u"out/Listed.sce"_s));
    dialog.setPaintInterval(3600 * 1000);
    // A box of a few lines, so that the report's lines scroll it.
    dialog.txtStatus->setFixedHeight(4 * dialog.fontMetrics().height());
    dialog.show();
    int boxes = 0;
    test::prompts().whileShown([&](const test::ScriptedPromptService::Shown &shown) {
        if (!shown.text.contains(u"listed in the status"_s))
            return;
        ++boxes;
        const qsizetype lines = dialog.txtStatus->lines().lineCount();
        ASSERT_GT(lines, dialog.txtStatus->visibleLines());
        const QScrollBar *bar = dialog.txtStatus->verticalScrollBar();
        EXPECT_EQ(bar->maximum(), std::max<qsizetype>(0, lines - dialog.txtStatus->visibleLines()));
        EXPECT_EQ(bar->value(), bar->maximum());
        EXPECT_TRUE(dialog.statusText().contains(u"Read back, the file gives another adventure"_s))
            << dialog.statusText().toStdString();
        // The proof of the one walkthrough has ended: its bar stands full.
        EXPECT_TRUE(dialog.ProgressBar1->isVisible());
        EXPECT_EQ(dialog.ProgressBar1->value(), dialog.ProgressBar1->maximum());
    });
    dialog.cmdImport->click();
    test::prompts().whileShown({});
    EXPECT_EQ(boxes, 1) << dialog.statusText().toStdString();
    core::CloseDatabase();
}

// Cancel pressed in the export window while the file is read back, or while
// the proof replays the author's walkthroughs on the read-back: the export
// stops there, the target keeps what it held, no work
// file stays beside it, and the log says the export was cancelled.
TEST_F(WalkthroughExport, CancelAtEachStepLeavesTheTargetAndSaysTheExportWasCancelled)
{
    const QString game = create(u"Brenn"_s, u"Cancelled.tqx"_s);
    open(game);
    const QByteArray commands = "LOOK\nGET LAMP\nINVENTORY\nNORTH\nWEAR LAMP\nSOUTH\nDROP LAMP\nLOOK\n";
    ASSERT_NO_FATAL_FAILURE(recordWalkthrough(game, u"one"_s, commands));
    ASSERT_NO_FATAL_FAILURE(recordWalkthrough(game, u"two"_s, commands));
    const QString folder = tempPath(u"cancelled"_s);
    QDir().mkpath(folder);
    const QString target = folder + u"/Cancelled.sce"_s;
    test::writeFile(target, "what the target held\n");

    // When Cancel is pressed; the proof's bar counts the two walkthroughs by
    // thousands, the reader's counts its rows.
    const struct
    {
        const char *step;
        std::function<bool(const ide::frmSrcImport &)> now;
    } steps[] = {
        {"reading back",
         [](const ide::frmSrcImport &d) {
             return d.statusText().contains(u"Reading the file back"_s) && d.ProgressBar1->maximum() != 2000;
         }},
        {"replaying",
         [](const ide::frmSrcImport &d) {
             return d.statusText().contains(u"Reading the file back"_s) && d.ProgressBar1->maximum() == 2000;
         }},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.step);
        open(game);
        ide::SourceType() = u"PCORV"_s;
        ide::frmSrcImport dialog(ide::SourceMode::Export);
        dialog.verify = [](const QString &) { return true; };
        dialog.lblSource->setText(target);
        dialog.setPaintInterval(0);
        bool pressed = false;
        int walkAfter = 0; // the proof's bar after the press
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (pressed && dialog.ProgressBar1->maximum() == 2000)
                walkAfter = std::max(walkAfter, dialog.ProgressBar1->value());
            if (!pressed && dialog.running() && step.now(dialog)) {
                pressed = true;
                dialog.cmdCancel->click();
            }
        });
        poll.start();
        dialog.cmdImport->click();
        poll.stop();

        ASSERT_TRUE(pressed) << dialog.statusText().toStdString();
        const QString status = dialog.statusText();
        EXPECT_TRUE(status.contains(u"Export cancelled by the user"_s)) << status.toStdString();
        EXPECT_FALSE(status.contains(u"Import cancelled"_s)) << status.toStdString();
        EXPECT_FALSE(status.contains(u"The author's walkthroughs, replayed on the read-back:"_s))
            << status.toStdString();
        EXPECT_FALSE(status.contains(u"Export finished"_s)) << status.toStdString();
        EXPECT_LT(walkAfter, 1000) << "the replays went on to the second walkthrough";
        EXPECT_FALSE(dialog.running());
        QFile kept(target);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("what the target held\n"));
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{u"Cancelled.sce"_s});
        // No error box: the user asked for it.
        for (const QString &shown : test::prompts().messages())
            EXPECT_FALSE(shown.startsWith(u"Error"_s)) << shown.toStdString();
        core::CloseDatabase();
    }
}

// The import window while the walkthroughs beside its file replay on the new
// adventure: the bar shown, counting them by tens, and Cancel taken between
// turns. A cancelled replay keeps the import and says where it stopped.
TEST_F(WalkthroughExport, TheImportsBarIsShownAndTakesCancelWhileItReplays)
{
    const QString game = create(u"ORV"_s, u"Replayed.tqx"_s);
    open(game);
    const QByteArray commands = "LOOK\nGET LAMP\nINVENTORY\nNORTH\nSOUTH\nDROP LAMP\nLOOK\n";
    const QStringList names = {u"one"_s, u"three"_s, u"two"_s};
    for (const QString &name : names)
        ASSERT_NO_FATAL_FAILURE(recordWalkthrough(game, name, commands));
    open(game);
    const QString source = exportedWithWalkthroughs(game, u"replayed"_s, names);
    const struct
    {
        const char *what;
        int cancelAt; // the bar's value at which Cancel is pressed; -1 never
    } cases[] = {{"to the end", -1}, {"cancelled in the second", 11}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString database = tempPath(u"replayed/Replayed.tqx"_s);
        QFile::remove(database);
        ide::SourceType() = u"PCORV"_s;
        ide::frmSrcImport dialog(ide::SourceMode::Import);
        dialog.lblSource->setText(source);
        dialog.lblDataBase->setText(database);
        dialog.setPaintInterval(0);
        dialog.show();
        std::set<int> shownValues;
        int hiddenPolls = 0, replayPolls = 0;
        bool pressed = false;
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // The replays' bar counts the three walkthroughs by tens.
            if (!dialog.running() || !dialog.statusText().contains(u"Correcting the new database"_s)
                || dialog.ProgressBar1->maximum() != 30)
                return;
            ++replayPolls;
            if (!dialog.ProgressBar1->isVisible()) {
                ++hiddenPolls;
                return;
            }
            shownValues.insert(dialog.ProgressBar1->value());
            if (c.cancelAt >= 0 && !pressed && dialog.ProgressBar1->value() >= c.cancelAt) {
                pressed = true;
                dialog.cmdCancel->click();
            }
        });
        poll.start();
        dialog.cmdImport->click();
        poll.stop();
        const QString status = dialog.statusText();
        EXPECT_GT(replayPolls, 0) << status.toStdString();
        EXPECT_EQ(hiddenPolls, 0);
        EXPECT_TRUE(QFileInfo::exists(database));
        EXPECT_TRUE(status.contains(u"Replayed.sce, replayed on the new adventure:\r\n  one: plays as recorded\r\n"_s))
            << status.toStdString();
        EXPECT_FALSE(status.contains(u"cancelled by the user"_s)) << status.toStdString();
        if (c.cancelAt < 0) {
            EXPECT_TRUE(shownValues.contains(0) && shownValues.contains(10) && shownValues.contains(20)
                        && shownValues.contains(30))
                << ::testing::PrintToString(shownValues);
            EXPECT_TRUE(status.contains(u"  three: plays as recorded\r\n  two: plays as recorded\r\n"_s))
                << status.toStdString();
        } else {
            ASSERT_TRUE(pressed);
            EXPECT_LT(*shownValues.rbegin(), 20) << "the replays went on to the third walkthrough";
            EXPECT_TRUE(status.contains(u"  three: cancelled after "_s)) << status.toStdString();
            EXPECT_TRUE(status.contains(u"  two: not replayed: the replay was cancelled\r\n"_s))
                << status.toStdString();
        }
        for (const QString &shown : test::prompts().messages())
            EXPECT_FALSE(shown.startsWith(u"Error"_s)) << shown.toStdString();
        core::CloseDatabase();
    }
}

// The box that ends an import ("... Loaded") comes after the lines about the
// walkthroughs it replayed.
TEST_F(WalkthroughExport, TheImportsClosingBoxComesAfterItsWalkthroughLines)
{
    const QString game = create(u"ORV"_s, u"Boxed.tqx"_s);
    open(game);
    ASSERT_NO_FATAL_FAILURE(recordWalkthrough(game, u"one"_s, "LOOK\nGET LAMP\nNORTH\n"));
    open(game);
    const QString source = exportedWithWalkthroughs(game, u"boxed"_s, {u"one"_s});
    ide::SourceType() = u"PCORV"_s;
    ide::frmSrcImport dialog(ide::SourceMode::Import);
    dialog.lblSource->setText(source);
    dialog.lblDataBase->setText(tempPath(u"boxed/Boxed.tqx"_s));
    dialog.show();
    int boxes = 0;
    test::prompts().whileShown([&](const test::ScriptedPromptService::Shown &shown) {
        if (!shown.text.endsWith(u"Boxed.sce Loaded"_s))
            return;
        ++boxes;
        EXPECT_TRUE(dialog.statusText().contains(u"replayed on the new adventure:\r\n  one: plays as recorded\r\n"_s))
            << dialog.statusText().toStdString();
    });
    dialog.cmdImport->click();
    test::prompts().whileShown({});
    EXPECT_EQ(boxes, 1) << dialog.statusText().toStdString();
    core::CloseDatabase();
}

} // namespace
