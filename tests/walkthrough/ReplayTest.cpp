#include "RecordedPlay.h"
#include "TestSupport.h"
#include "support/TinyAdventures.h"
#include "support/PlayHarness.h"

#include "core/CoreState.h"
#include "engine/EngineState.h"

#include "core/Database.h"
#include "walkthrough/ExportPlay.h"
#include "walkthrough/Recorder.h"
#include "walkthrough/Replay.h"
#include "walkthrough/WalkthroughSet.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::walkthrough;
using orvix::test::tempPath;

namespace {

QByteArray Hash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QByteArray Contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString WriteTiny(const QString &message5 = u"The box creaks open."_s)
{
    orvix::test::AdventureFixture f = orvix::test::TinyOrvAdventure();
    f.message(5, message5);
    f.setting(u"advname"_s, u"Tiny"_s);
    QString error;
    const QString path = f.write(tempPath(u"Tiny.tqx"_s), &error);
    EXPECT_FALSE(path.isEmpty()) << error.toStdString();
    orvix::core::CloseDatabase();
    return path;
}

// Commands, a question's answer, a key at a wait and a pause.
const QByteArray kHandWritten = "LIGHT LAMP\nOPEN BOX\nY\nWAIT\nX\nSLEEP\nN\nGET BALL\n";

TEST(Replay, HandWrittenIsReplayedAcceptedAndThenClean)
{
    const QString adventure = WriteTiny();
    const QString walk = orvix::test::writeFile(tempPath(u"Tiny - garden.walk"_s), kHandWritten);
    const QByteArray before = Hash(adventure);
    const ReplayOutcome first = ReplayFile(walk, adventure);
    ASSERT_TRUE(first.error.isEmpty()) << first.error.toStdString();
    EXPECT_EQ(first.turns.size(), 9u);
    EXPECT_EQ(first.differing(), 0);
    EXPECT_EQ(first.unrecorded(), 9); // the opening too
    EXPECT_EQ(first.summary(), u"9 turns have no recorded answer"_s);
    EXPECT_TRUE(first.turns[3].present.contains(u"The box creaks open."_s)) << first.turns[3].present.toStdString();
    EXPECT_EQ(first.present.steps[2].kind, StepKind::Answer);
    EXPECT_EQ(first.present.steps[4].kind, StepKind::Key);
    EXPECT_EQ(Hash(walk), QCryptographicHash::hash(kHandWritten, QCryptographicHash::Sha256)); // replay writes nothing

    QString error;
    ASSERT_TRUE(AcceptReplay(walk, first, &error)) << error.toStdString();
    const ReplayOutcome second = ReplayFile(walk, adventure);
    EXPECT_TRUE(second.clean()) << second.summary().toStdString();
    EXPECT_EQ(second.summary(), u"plays as recorded"_s);
    EXPECT_EQ(Hash(adventure), before); // the adventure is only read
    // An answer given again letter for letter is held once, however many
    // turns a long walkthrough keeps.
    for (const Turn &t : second.turns) {
        if (t.present.isEmpty())
            continue;
        EXPECT_TRUE(t.present.isSharedWith(t.recorded)) << "turn " << t.number;
        const QString *typed = t.number > 0 ? &second.present.steps[size_t(t.number - 1)].input : nullptr;
        if (typed && !typed->isEmpty() && *typed == t.input) {
            EXPECT_TRUE(typed->isSharedWith(t.input)) << "turn " << t.number;
        }
    }
}

TEST(Replay, ChangedMessageMakesExactlyThatTurnDiffer)
{
    QString adventure = WriteTiny();
    const QString walk = orvix::test::writeFile(tempPath(u"Tiny - garden.walk"_s), kHandWritten);
    QString error;
    ASSERT_TRUE(AcceptReplay(walk, ReplayFile(walk, adventure), &error)) << error.toStdString();

    adventure = WriteTiny(u"The lid flies off."_s);
    const ReplayOutcome changed = ReplayFile(walk, adventure);
    ASSERT_EQ(changed.differing(), 1) << changed.summary().toStdString();
    EXPECT_EQ(changed.summary(), u"1 turn differs: 3"_s);
    const Turn &t = changed.turns[3];
    // The turn names the line of the walkthrough its step stands on.
    QFile file(walk);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GT(t.line, 0);
    EXPECT_EQ(lines.value(t.line - 1), ">> Y");
    EXPECT_TRUE(t.recorded.contains(u"creaks"_s));
    EXPECT_TRUE(t.present.contains(u"flies off"_s));
    ASSERT_TRUE(AcceptReplay(walk, changed, &error));
    EXPECT_TRUE(ReplayFile(walk, adventure).clean());
}

TEST(Replay, AcceptRewritesOnlyTheTurnsThatDiffer)
{
    QString adventure = WriteTiny();
    const QString walk = orvix::test::writeFile(tempPath(u"Tiny - garden.walk"_s), kHandWritten);
    QString error;
    ASSERT_TRUE(AcceptReplay(walk, ReplayFile(walk, adventure), &error)) << error.toStdString();

    // The answers laid out as a narrower screen showed them: the same words.
    QFile file(walk);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QList<QByteArray> laidOut;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const qsizetype space = line.indexOf(' ', 2);
        if (line.startsWith("| ") && space > 2) {
            laidOut << line.left(space) << "| " + line.mid(space + 1);
        } else {
            laidOut << line;
        }
    }
    file.close();
    const QByteArray narrow = laidOut.join('\n');
    orvix::test::writeFile(walk, narrow);
    EXPECT_TRUE(ReplayFile(walk, adventure).clean());

    adventure = WriteTiny(u"The lid flies off."_s);
    const ReplayOutcome changed = ReplayFile(walk, adventure);
    ASSERT_EQ(changed.differing(), 1) << changed.summary().toStdString();
    ASSERT_TRUE(AcceptReplay(walk, changed, &error)) << error.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> after = file.readAll().split('\n');
    // Only the lines between the answered question and the next input change.
    qsizetype head = 0;
    while (head < after.size() && head < laidOut.size() && after[head] == laidOut[head])
        ++head;
    qsizetype tail = 0;
    while (tail < after.size() - head && tail < laidOut.size() - head
           && after[after.size() - 1 - tail] == laidOut[laidOut.size() - 1 - tail])
        ++tail;
    ASSERT_GT(head, 0);
    EXPECT_TRUE(laidOut.mid(0, head).contains(">> Y"));
    EXPECT_FALSE(laidOut.mid(0, head).contains("> WAIT"));
    EXPECT_TRUE(laidOut.mid(laidOut.size() - tail).contains("> WAIT"));
    const QByteArray changedLines = after.mid(head, after.size() - head - tail).join('\n');
    EXPECT_TRUE(changedLines.contains("flies off")) << changedLines.toStdString();
    EXPECT_FALSE(changedLines.contains(">")) << changedLines.toStdString();
    EXPECT_TRUE(ReplayFile(walk, adventure).clean());
}

// `played`, saved beside `adventure`, replays turn for turn as recorded.
void ExpectReplaysAsRecorded(const Walkthrough &played, const QString &adventure)
{
    const QString walk = tempPath(u"Tiny - script.walk"_s);
    QString error;
    ASSERT_TRUE(WriteWalkthrough(walk, played, &error)) << error.toStdString();
    const ReplayOutcome again = ReplayFile(walk, adventure);
    EXPECT_TRUE(again.clean()) << again.summary().toStdString();
    for (const Turn &t : again.turns)
        if (t.differs)
            ADD_FAILURE() << t.number << ": " << t.recorded.toStdString() << " | " << t.present.toStdString();
}

// Commands a script replayed in the player are recorded as typed ones, and
// the screen's echo of them is no answer: the saved play replays as recorded.
TEST(Replay, ScriptCommandsAreRecordedAsTypedAndReplay)
{
    orvix::test::AdventureFixture f = orvix::test::TinyOrvAdventure();
    f.setting(u"advname"_s, u"Tiny"_s);
    const QString adventure = tempPath(u"Tiny.tqx"_s);
    orvix::test::writeFile(tempPath(u"in.scr"_s), ">>GET LAMP\r\n>>N\r\n");
    const Walkthrough played =
        orvix::test::RecordScriptPlay(f, adventure, tempPath(u"in.scr"_s), 2, {u"INVENTORY"_s}).walk;
    EXPECT_EQ(orvix::engine::engineState().object(0, 0), 254);
    ASSERT_EQ(played.steps.size(), 4u);
    EXPECT_EQ(played.steps[1].input, u"GET LAMP"_s);
    EXPECT_EQ(played.steps[2].input, u"N"_s);
    EXPECT_FALSE(played.steps[0].answer.contains(u"Read:"_s)) << played.steps[0].answer.toStdString();
    ExpectReplaysAsRecorded(played, adventure);
}

// A script's line is what a player types: its "y" at QUIT's question and its
// "n" at END's are a typed Y and N while the play is recorded, as they are
// when the recording is replayed, and the game ends, goes on or starts again
// alike.
TEST(Replay, AScriptsAnswersAtQuitAndEndAreTakenAsTyped)
{
    orvix::test::AdventureFixture f = orvix::test::TinyOrvAdventure();
    f.setting(u"advname"_s, u"Tiny"_s);
    const QString adventure = tempPath(u"Tiny.tqx"_s);
    const struct
    {
        const char *what;
        QByteArray script;
        bool ended;         // the game is over
        QStringList inputs; // what the recording holds after REPLAY
    } cases[] = {
        {"yes, then no more", ">>quit\r\n>>y\r\n>>n\r\n", true, {u"QUIT"_s, u"Y"_s, u"N"_s}},
        {"no", ">>quit\r\n>>n\r\n>>get lamp\r\n", false, {u"QUIT"_s, u"N"_s, u"GET LAMP"_s}},
        {"yes, then again", ">>quit\r\n>>y\r\n>>y\r\n", false, {u"QUIT"_s, u"Y"_s, u"Y"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        orvix::test::writeFile(tempPath(u"answers.scr"_s), c.script);
        const orvix::test::ScriptedPlay play = orvix::test::RecordScriptPlay(f, adventure, tempPath(u"answers.scr"_s), 3);
        EXPECT_EQ(play.ended, c.ended);
        QStringList inputs;
        for (std::size_t i = 1; i < play.walk.steps.size(); ++i)
            inputs << play.walk.steps[i].input;
        EXPECT_EQ(inputs, c.inputs);
        ExpectReplaysAsRecorded(play.walk, adventure);
    }
}

// A command of blanks is a command the engine takes and answers: the play
// that holds one is saved as a walkthrough, read back with the same inputs,
// and replays with the answers the game gave.
TEST(Replay, ACommandOfBlanksIsSavedReadBackAndReplayed)
{
    orvix::test::AdventureFixture f = orvix::test::TinyOrvAdventure();
    f.setting(u"advname"_s, u"Tiny"_s);
    const QString adventure = tempPath(u"Tiny.tqx"_s);
    const QStringList typed{u"  "_s, u"LIGHT LAMP"_s, u" "_s, u" OPEN  BOX "_s, u"Y"_s};
    Recorder recorder;
    {
        orvix::test::PlayHarness game;
        orvix::test::FollowWithRecorder(game, recorder);
        orvix::core::setRandomStart(7);
        recorder.begin(7);
        QString error;
        ASSERT_TRUE(game.start(f, adventure, &error)) << error.toStdString();
        for (const QString &line : typed)
            game.type(line);
    }
    const AdventureIdentity who = LoadedAdventure(adventure);
    orvix::core::CloseDatabase();
    ASSERT_EQ(recorder.stepCount(), std::size_t(typed.size()));
    ASSERT_EQ(SaveRecording(recorder, adventure, u"blanks"_s, who), QString());

    const QString path = WalkthroughPath(adventure, u"blanks"_s);
    const ReadResult read = ReadWalkthrough(path);
    ASSERT_TRUE(read.walk) << read.error.toStdString();
    ASSERT_EQ(read.walk->steps.size(), std::size_t(typed.size()));
    for (std::size_t i = 0; i < read.walk->steps.size(); ++i) {
        EXPECT_EQ(read.walk->steps[i].input, recorder.step(i).input) << i;
        EXPECT_EQ(read.walk->steps[i].answer, recorder.step(i).answer) << i;
    }
    EXPECT_FALSE(read.walk->steps[0].answer.trimmed().isEmpty()) << "the game answers a command of blanks";

    const ReplayOutcome again = ReplayFile(path, adventure);
    ASSERT_TRUE(again.error.isEmpty()) << again.error.toStdString();
    EXPECT_TRUE(again.clean()) << again.summary().toStdString();
    for (const Turn &t : again.turns)
        if (t.differs)
            ADD_FAILURE() << t.number << ": " << t.recorded.toStdString() << " | " << t.present.toStdString();
}

TEST(Replay, RefusesAnotherAdventureAndLeavesEverythingAsItWas)
{
    const QString adventure = WriteTiny();
    const QByteArray before = Hash(adventure);
    const struct
    {
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {"Orvix walkthrough\nadventure: Tiny\ntitle: Tiny\ntype: Brenn\nrandom start: 1\n> N\n", u"Brenn adventure"_s},
        {"Orvix walkthrough\nadventure: Big\ntitle: Big\ntype: ORV\nrandom start: 1\n> N\n", u"another adventure"_s},
        {"Orvix walkthrough\nadventure: Tiny\ntype: ORV\nrandom start: 1\n> N\n> " + QByteArray(400, 'x') + "\n",
         u"Line 6 of Tiny - bad.walk"_s},
    };
    for (const auto &c : cases) {
        const QString walk = orvix::test::writeFile(tempPath(u"Tiny - bad.walk"_s), c.bytes);
        const ReplayOutcome out = ReplayFile(walk, adventure);
        EXPECT_TRUE(out.error.contains(c.expected)) << out.error.toStdString();
        QString error;
        EXPECT_FALSE(AcceptReplay(walk, out, &error));
        EXPECT_EQ(Hash(walk), QCryptographicHash::hash(c.bytes, QCryptographicHash::Sha256));
    }
    EXPECT_EQ(Hash(adventure), before);
}

TEST(Replay, CancelStopsAndLeavesNothingToAccept)
{
    const QString adventure = WriteTiny();
    const QString walk = orvix::test::writeFile(tempPath(u"Tiny - garden.walk"_s), kHandWritten);
    ReplayOptions options;
    std::vector<int> seen;
    options.progress = [&](int done, int total) {
        seen.push_back(done);
        EXPECT_EQ(total, 8);
        return done < 3;
    };
    const ReplayOutcome out = ReplayFile(walk, adventure, options);
    EXPECT_TRUE(out.cancelled);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    QString error;
    EXPECT_FALSE(AcceptReplay(walk, out, &error));
}

// A replay of the whole set cancelled in its first walkthrough: that one is
// counted as cancelled, not as a walkthrough that does not play as recorded,
// and the one after it as not replayed.
TEST(Replay, ASetCancelledCountsTheWalkthroughCancelledAsSuch)
{
    const QString adventure = WriteTiny();
    orvix::test::writeFile(tempPath(u"Tiny - a garden.walk"_s), kHandWritten);
    orvix::test::writeFile(tempPath(u"Tiny - b garden.walk"_s), kHandWritten);
    WalkthroughSet set(adventure);
    ASSERT_EQ(set.entries().size(), 2u);
    EXPECT_FALSE(set.replayAll([](int done, int) { return done < 3; }));
    ASSERT_TRUE(set.entries()[0].outcome);
    EXPECT_TRUE(set.entries()[0].outcome->cancelled);
    EXPECT_EQ(set.summary(), u"1 cancelled; 1 not replayed."_s);
}

// Files of `folder`, hidden ones too, with their contents' hashes.
QStringList FolderState(const QString &folder)
{
    QStringList out;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name))
        out << name + u' ' + QString::fromLatin1(Hash(dir.filePath(name)).toHex());
    return out;
}

// A step played from the position another game of the adventure stood at
// before it answers as that game did, whatever this game played before:
// the position carries what the parser keeps for AGAIN, a key ANYKEY waits
// for with the rest of the line, a question's resume point, the pronoun and
// the memory save.
TEST(Replay, AStepPlayedFromAnotherGamesPositionAnswersAsThatGameDid)
{
    orvix::test::AdventureFixture f = orvix::test::TinyOrvAdventure();
    f.setting(u"advname"_s, u"Tiny"_s);
    f.word(43, u"RAMSA"_s, 0).word(44, u"RAMLO"_s, 0);
    f.entry(0, u"RAMSA"_s, u"_"_s, u"RAMSAVE MES 6 DONE"_s);
    f.entry(0, u"RAMLO"_s, u"_"_s, u"RAMLOAD 255 DESC"_s);
    QString error;
    const QString adventure = f.write(tempPath(u"Tiny.tqx"_s), &error);
    ASSERT_FALSE(adventure.isEmpty()) << error.toStdString();
    orvix::core::CloseDatabase();
    struct Case
    {
        const char *what;
        QByteArray before, step; // the steps before, the step played from the position
    };
    const Case cases[] = {
        {"AGAIN", "LIGHT LAMP\n", "AGAIN\n"},
        {"a key a second sentence waits on", "WAIT AND LIGHT LAMP\n", "X\n"},
        {"an answer to a question", "OPEN BOX\n", "Y\n"},
        {"a pronoun typed alone", "GET LAMP\nDROP IT\n", "GET IT\n"},
        {"a memory save", "E\nRAMSAVE\nW\n", "RAMLOAD\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The other game plays as many steps, each a LOOK, before the step.
        const QByteArray looks = QByteArray("LOOK\n").repeated(c.before.count('\n'));
        const auto walk = [](const QString &name, const QByteArray &text) {
            const ReadResult read = ReadWalkthrough(orvix::test::writeFile(tempPath(u"Tiny - "_s + name + u".walk"_s), text));
            EXPECT_TRUE(read.walk) << read.error.toStdString();
            return read.walk ? *read.walk : Walkthrough{};
        };
        const Walkthrough own = walk(u"own"_s, c.before + c.step), other = walk(u"other"_s, looks + c.step);
        const std::size_t step = own.steps.size() - 1;
        PositionTrail kept;
        ReplayOptions keep;
        keep.positions = &kept;
        keep.keepPosition = [step](std::size_t i, const QString &) { return i == step; };
        const ReplayOutcome played = Replay(own, adventure, keep);
        ASSERT_TRUE(played.error.isEmpty()) << played.error.toStdString();
        ASSERT_EQ(kept.size(), 1u);
        const QString answer = played.turns.back().present;
        // Played from its own start, the other game answers otherwise.
        EXPECT_FALSE(SameAnswer(Replay(other, adventure).turns.back().present, answer));
        ReplayOptions from;
        from.from = &kept;
        const ReplayOutcome put = Replay(other, adventure, from);
        ASSERT_TRUE(put.error.isEmpty()) << put.error.toStdString();
        EXPECT_TRUE(SameAnswer(put.turns.back().present, answer))
            << "own: " << answer.toStdString() << "\nfrom its position: " << put.turns.back().present.toStdString();
    }
}

// The tiny adventure with SAVE, LOAD, RAMSAVE and RAMLOAD.
orvix::test::AdventureFixture TinyWithSaves()
{
    orvix::test::AdventureFixture f = orvix::test::TinyOrvAdventure();
    f.setting(u"advname"_s, u"Tiny"_s);
    f.word(41, u"SAVE"_s, 0).word(42, u"LOAD"_s, 0).word(43, u"RAMSA"_s, 0).word(44, u"RAMLO"_s, 0);
    f.entry(0, u"SAVE"_s, u"_"_s, u"SAVE"_s);
    f.entry(0, u"LOAD"_s, u"_"_s, u"LOAD"_s);
    f.entry(0, u"RAMSA"_s, u"_"_s, u"RAMSAVE MES 6 DONE"_s);
    f.entry(0, u"RAMLO"_s, u"_"_s, u"RAMLOAD 255 DESC"_s);
    return f;
}

// The state a game of `adventure` holds after the walkthrough `text`
// (written as "Tiny - <name>.walk").
std::size_t StateAfter(const QString &adventure, const QString &name, const QByteArray &text)
{
    const ReadResult read = ReadWalkthrough(orvix::test::writeFile(tempPath(u"Tiny - "_s + name + u".walk"_s), text));
    EXPECT_TRUE(read.walk) << read.error.toStdString();
    ReplayOptions options;
    options.states = true;
    const ReplayOutcome played = read.walk ? Replay(*read.walk, adventure, options) : ReplayOutcome{};
    EXPECT_TRUE(played.error.isEmpty()) << played.error.toStdString();
    return played.turns.empty() ? std::size_t(0) : played.turns.back().state;
}

// Two games that stand alike but saved otherwise (a game SAVE kept, or the
// memory save) hold states of their own: a LOAD or RAMLOAD later parts them.
TEST(Replay, GamesSavedOtherwiseHoldStatesOfTheirOwn)
{
    orvix::test::AdventureFixture f = TinyWithSaves();
    QString error;
    const QString adventure = f.write(tempPath(u"Tiny.tqx"_s), &error);
    ASSERT_FALSE(adventure.isEmpty()) << error.toStdString();
    orvix::core::CloseDatabase();
    const auto stateAfter = [&adventure](const QString &name, const QByteArray &text) {
        return StateAfter(adventure, name, text);
    };
    for (const char *save : {"SAVE", "RAMSAVE"}) {
        SCOPED_TRACE(save);
        // The lamp is where it was in both; one game saved it carried.
        const QByteArray s(save);
        const std::size_t before = stateAfter(u"before"_s, s + "\nGET LAMP\nDROP LAMP\n");
        EXPECT_EQ(stateAfter(u"before again"_s, s + "\nGET LAMP\nDROP LAMP\n"), before);
        EXPECT_NE(stateAfter(u"carried"_s, "GET LAMP\n" + s + "\nDROP LAMP\n"), before);
    }
}

// Games that stand alike but for the rest of a line a key is waited on
// before hold states of their own: the turn after is played from where
// they parted.
TEST(Replay, TheRestOfALineWaitingOnAKeyPartsTheStates)
{
    orvix::test::AdventureFixture f = orvix::test::TinyOrvAdventure();
    QString error;
    const QString adventure = f.write(tempPath(u"Tiny.tqx"_s), &error);
    ASSERT_FALSE(adventure.isEmpty()) << error.toStdString();
    orvix::core::CloseDatabase();
    const auto stateAfter = [&adventure](const QString &name, const QByteArray &text) {
        return StateAfter(adventure, name, text);
    };
    // Both wait on a key; one has a sentence left to play after it.
    const std::size_t waits = stateAfter(u"wait"_s, "WAIT\n");
    EXPECT_EQ(stateAfter(u"wait again"_s, "WAIT\n"), waits);
    EXPECT_NE(stateAfter(u"wait and look"_s, "WAIT AND LOOK\n"), waits);
}

// SAVE, a move and LOAD, RAMSAVE, a move and RAMLOAD play in a replay as in
// a game: the games saved go into a place of the replay's own, gone when it
// ends; the author's files (a saved game of theirs beside the adventure
// among them) are neither read nor written.
TEST(Replay, SaveAndLoadPlayInAPlaceOfTheReplaysOwn)
{
    orvix::test::AdventureFixture f = TinyWithSaves();
    QString error;
    const QString adventure = f.write(tempPath(u"games/Tiny.tqx"_s), &error);
    ASSERT_FALSE(adventure.isEmpty()) << error.toStdString();
    orvix::core::CloseDatabase();
    orvix::test::writeFile(tempPath(u"games/Tiny.sav"_s), "the author's own saved game");
    const QString walk = orvix::test::writeFile(tempPath(u"games/Tiny - saves.walk"_s),
                                                "SAVE\nE\nLOAD\nE\nLOAD\nRAMSA\nE\nRAMLO\n");
    const QStringList before = FolderState(tempPath(u"games"_s));

    // The replay's work goes to a temporary folder of this test's own, looked at after.
    const QString temporary = tempPath(u"tmp"_s);
    ASSERT_TRUE(QDir().mkpath(temporary));
    const ReplayOutcome out = [&] {
        const orvix::test::ScopedEnvironmentVariable tmpdir("TMPDIR", temporary.toLocal8Bit());
        return ReplayFile(walk, adventure);
    }();
    ASSERT_TRUE(out.error.isEmpty()) << out.error.toStdString();
    ASSERT_EQ(out.turns.size(), 9u);
    const struct
    {
        int turn;
        const char16_t *shows;
    } expected[] = {{1, u"You are in a hall"}, {2, u"rusty key"}, {3, u"You are in a hall"}, {4, u"rusty key"},
                    {5, u"You are in a hall"}, {6, u"Time passes."}, {7, u"rusty key"}, {8, u"You are in a hall"}};
    for (const auto &e : expected)
        EXPECT_TRUE(out.turns[size_t(e.turn)].present.contains(QString::fromUtf16(e.shows)))
            << "turn " << e.turn << ": " << out.turns[size_t(e.turn)].present.toStdString();
    EXPECT_EQ(FolderState(tempPath(u"games"_s)), before);
    EXPECT_EQ(QDir(temporary).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList())
        << "the replay's place goes with it";
    // The games saved are kept in the replay, never written: they play the
    // same where no temporary folder can be made (its path runs through a file).
    const ReplayOutcome nowhere = [&] {
        const orvix::test::ScopedEnvironmentVariable tmpdir("TMPDIR", tempPath(u"games/Tiny.sav/tmp"_s).toLocal8Bit());
        return ReplayFile(walk, adventure);
    }();
    ASSERT_EQ(nowhere.turns.size(), out.turns.size());
    for (std::size_t t = 0; t < out.turns.size(); ++t)
        EXPECT_EQ(nowhere.turns[t].present, out.turns[t].present) << "turn " << t;

    // Recorded, it replays as recorded.
    ASSERT_TRUE(AcceptReplay(walk, out, &error)) << error.toStdString();
    const ReplayOutcome again = ReplayFile(walk, adventure);
    EXPECT_TRUE(again.clean()) << again.summary().toStdString();
    for (const Turn &t : again.turns)
        if (t.differs)
            ADD_FAILURE() << t.number << ": " << t.recorded.toStdString() << " | " << t.present.toStdString();
}

// The tiny adventure whose SAVE and LOAD say when nothing was saved or loaded.
orvix::test::AdventureFixture TinyWithDialogs()
{
    orvix::test::AdventureFixture f = orvix::test::TinyOrvAdventure();
    f.setting(u"advname"_s, u"Tiny"_s);
    f.word(41, u"SAVE"_s, 0).word(42, u"LOAD"_s, 0);
    f.message(20, u"Nothing was saved."_s).message(21, u"Nothing was loaded."_s);
    f.entry(0, u"SAVE"_s, u"_"_s, u"SAVE MES 20 DONE"_s);
    f.entry(0, u"LOAD"_s, u"_"_s, u"LOAD MES 21 DONE"_s);
    return f;
}

// `commands` played on `f` at `adventure` under a recorder (the dialogs
// answered as the test's prompts are told).
Walkthrough RecordGame(const orvix::test::AdventureFixture &f, const QString &adventure, const QStringList &commands)
{
    Recorder recorder;
    {
        orvix::test::PlayHarness game;
        orvix::test::FollowWithRecorder(game, recorder);
        orvix::core::setRandomStart(7);
        recorder.begin(7);
        QString error;
        EXPECT_TRUE(game.start(f, adventure, &error)) << error.toStdString();
        for (const QString &command : commands)
            game.type(command);
    }
    Walkthrough out = recorder.walkthrough(LoadedAdventure(adventure));
    orvix::core::CloseDatabase();
    return out;
}

// What the author did at each SAVE and LOAD dialog is recorded with the
// input, and the replay does the same there: a cancelled SAVE or LOAD is
// cancelled again, each game saved is kept under its own name and LOAD takes
// the one named (not the last saved), and a file refused as no saved game is
// refused again. The walkthrough file holds it, and so a fresh recording of
// the unchanged adventure plays as recorded.
TEST(Replay, EachDialogIsAnsweredAsTheRecordingAnsweredIt)
{
    const orvix::test::AdventureFixture f = TinyWithDialogs();
    QString error;
    const QString adventure = f.write(tempPath(u"dialogs/Tiny.tqx"_s), &error);
    ASSERT_FALSE(adventure.isEmpty()) << error.toStdString();
    orvix::core::CloseDatabase();
    const QString hall = tempPath(u"saves/hall.sav"_s), cellar = tempPath(u"saves/cellar%\n.sav"_s);
    const QString junk = orvix::test::writeFile(tempPath(u"saves/junk.sav"_s), "no saved game");
    orvix::test::prompts()
        .expectSaveFile(u"Save as"_s, QString())
        .expectSaveFile(u"Save as"_s, hall)
        .expectSaveFile(u"Save as"_s, cellar)
        .expectOpenFile(u"Open Existing"_s, hall)
        .expectOpenFile(u"Open Existing"_s, QString())
        .expectOpenFile(u"Open Existing"_s, junk)
        .expectMessage(u"Invalid Save File"_s)
        .expectOpenFile(u"Open Existing"_s, cellar);
    const Walkthrough recorded = RecordGame(
        f, adventure, {u"SAVE"_s, u"SAVE"_s, u"E"_s, u"SAVE"_s, u"LOAD"_s, u"LOAD"_s, u"LOAD"_s, u"LOAD"_s});
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(recorded.steps.size(), 8u);
    EXPECT_TRUE(recorded.steps[0].answer.contains(u"Nothing was saved."_s));
    EXPECT_TRUE(recorded.steps[4].answer.contains(u"You are in a hall"_s)) << "the game saved first is loaded";
    EXPECT_FALSE(recorded.steps[4].answer.contains(u"rusty key"_s));
    EXPECT_TRUE(recorded.steps[5].answer.contains(u"Nothing was loaded."_s));
    EXPECT_TRUE(recorded.steps[7].answer.contains(u"rusty key"_s)) << "the cellar, saved second, is loaded";

    const QString walk = WalkthroughPath(adventure, u"dialogs"_s);
    ASSERT_TRUE(WriteWalkthrough(walk, recorded, &error)) << error.toStdString();
    const QByteArray text = Contents(walk);
    for (const char *line : {"> SAVE\n[nothing saved]\n", "> SAVE\n[saved: hall.sav]\n", "[saved: cellar%25%0A.sav]\n",
                             "> LOAD\n[loaded: hall.sav]\n", "> LOAD\n[nothing loaded]\n",
                             "> LOAD\n[not a saved game: junk.sav]\n"})
        EXPECT_TRUE(text.contains(line)) << line << " in:\n" << text.toStdString();
    const QStringList saves = QDir(tempPath(u"saves"_s)).entryList(QDir::Files, QDir::Name);

    const ReplayOutcome out = ReplayFile(walk, adventure);
    EXPECT_TRUE(out.clean()) << out.summary().toStdString();
    for (const Turn &t : out.turns)
        if (t.differs)
            ADD_FAILURE() << InputText(t).toStdString() << ": " << t.recorded.toStdString() << " | "
                          << t.present.toStdString();
    EXPECT_EQ(QDir(tempPath(u"saves"_s)).entryList(QDir::Files, QDir::Name), saves);
    EXPECT_EQ(Contents(junk), "no saved game");
}

// Games saved to two files of one name in two folders (and reached again
// through a link to one of the folders) are told apart: the walkthrough
// names which file each SAVE and LOAD used, and a replay on the unchanged
// adventure loads the game the recording loaded, not the one saved last
// under that name.
TEST(Replay, FilesOfOneNameInTwoFoldersAreToldApart)
{
    const orvix::test::AdventureFixture f = TinyWithDialogs();
    const QString adventure = tempPath(u"apart/Tiny.tqx"_s);
    const QString d1 = tempPath(u"apart/d1/s.sav"_s), d2 = tempPath(u"apart/d2/s.sav"_s);
    QDir().mkpath(tempPath(u"apart/d1"_s));
    QDir().mkpath(tempPath(u"apart/d2"_s));
    ASSERT_TRUE(QFile::link(tempPath(u"apart/d2"_s), tempPath(u"apart/d3"_s)));
    orvix::test::prompts()
        .expectSaveFile(u"Save as"_s, d1)
        .expectSaveFile(u"Save as"_s, d2)
        .expectSaveFile(u"Save as"_s, d1)
        .expectMessage(u"File Exists"_s, orvix::core::PromptAnswer::No)
        .expectOpenFile(u"Open Existing"_s, d1)
        .expectOpenFile(u"Open Existing"_s, tempPath(u"apart/d3/s.sav"_s));
    const Walkthrough recorded =
        RecordGame(f, adventure, {u"SAVE"_s, u"N"_s, u"SAVE"_s, u"SAVE"_s, u"LOAD"_s, u"LOOK"_s, u"LOAD"_s});
    orvix::test::prompts().verifyAllMet();
    ASSERT_EQ(recorded.steps.size(), 7u);
    EXPECT_TRUE(recorded.steps[4].answer.contains(u"You are in a hall"_s)) << recorded.steps[4].answer.toStdString();
    EXPECT_TRUE(recorded.steps[5].answer.contains(u"You are in a hall"_s)) << recorded.steps[5].answer.toStdString();
    EXPECT_TRUE(recorded.steps[6].answer.contains(u"You are in a garden"_s)) << recorded.steps[6].answer.toStdString();

    const QString walk = WalkthroughPath(adventure, u"apart"_s);
    QString error;
    ASSERT_TRUE(WriteWalkthrough(walk, recorded, &error)) << error.toStdString();
    const QByteArray text = Contents(walk);
    for (const char *line : {"> SAVE\n[saved: s.sav]\n", "> SAVE\n[saved: s.sav #2]\n", "> SAVE\n[nothing saved]\n",
                             "> LOAD\n[loaded: s.sav]\n", "> LOAD\n[loaded: s.sav #2]\n"})
        EXPECT_TRUE(text.contains(line)) << line << " in:\n" << text.toStdString();
    const QByteArray saved1 = Contents(d1), saved2 = Contents(d2);

    const ReplayOutcome out = ReplayFile(walk, adventure);
    EXPECT_TRUE(out.clean()) << out.summary().toStdString();
    for (const Turn &t : out.turns)
        if (t.differs)
            ADD_FAILURE() << InputText(t).toStdString() << ": " << t.recorded.toStdString() << " | "
                          << t.present.toStdString();
    EXPECT_EQ(Contents(d1), saved1);
    EXPECT_EQ(Contents(d2), saved2);
}

// A LOAD of a game saved before the recording began finds no game of that
// file in the replay's memory and loads nothing, even where the recording
// saved another file of that name.
TEST(Replay, ALoadOfAGameSavedBeforeTheRecordingLoadsNothing)
{
    const orvix::test::AdventureFixture f = TinyWithDialogs();
    const QString adventure = tempPath(u"before/Tiny.tqx"_s);
    const QString earlier = tempPath(u"before/other/x.sav"_s), now = tempPath(u"before/saves/x.sav"_s);
    QDir().mkpath(tempPath(u"before/other"_s));
    QDir().mkpath(tempPath(u"before/saves"_s));
    orvix::test::prompts().expectSaveFile(u"Save as"_s, earlier);
    RecordGame(f, adventure, {u"N"_s, u"SAVE"_s}); // in the garden
    orvix::test::prompts().expectSaveFile(u"Save as"_s, now).expectOpenFile(u"Open Existing"_s, earlier);
    const Walkthrough recorded = RecordGame(f, adventure, {u"SAVE"_s, u"LOAD"_s});
    orvix::test::prompts().verifyAllMet();
    ASSERT_EQ(recorded.steps.size(), 2u);
    ASSERT_TRUE(recorded.steps[1].answer.contains(u"You are in a garden"_s)) << recorded.steps[1].answer.toStdString();

    const ReplayOutcome out = Replay(recorded, adventure);
    ASSERT_EQ(out.turns.size(), 3u) << out.summary().toStdString();
    EXPECT_TRUE(out.turns[2].present.contains(u"Nothing was loaded."_s)) << out.turns[2].present.toStdString();
    EXPECT_FALSE(out.turns[2].present.contains(u"You are in a hall"_s)) << out.turns[2].present.toStdString();
    EXPECT_EQ(out.summary().toStdString(), "1 turn differs: 2");
}

} // namespace

namespace {

// An export's read-back that shows one message otherwise: the line of the
// report whose change gives that answer explains the turn; a line that
// names the message with another text, or none, leaves it unexplained.
TEST(ExportPlay, EachTurnAnsweredOtherwiseIsExplainedByItsReportLineOrUnexplained)
{
    const QString written = WriteTiny();
    const QString walk = orvix::test::writeFile(tempPath(u"Tiny - garden.walk"_s), kHandWritten);
    QString error;
    ASSERT_TRUE(AcceptReplay(walk, ReplayFile(walk, written), &error)) << error.toStdString();

    orvix::test::AdventureFixture other = orvix::test::TinyOrvAdventure();
    other.message(5, u"The lid flies off."_s);
    other.setting(u"advname"_s, u"Tiny"_s);
    const QString readBack = other.write(tempPath(u"scratch/ReadBack.tqx"_s), &error);
    ASSERT_FALSE(readBack.isEmpty()) << error.toStdString();
    orvix::core::CloseDatabase();

    const auto message5 = [](const QString &text) {
        return orvix::core::RowChange{u"messages"_s, {{u"msgnum"_s, 5}}, {{u"msgmsg"_s, u"The box creaks open."_s}},
                                      {{u"msgmsg"_s, text}}};
    };
    const Cause named{u"1 texts changed: Message 5"_s, {message5(u"The lid flies off."_s)}, 0, {}};
    const Cause otherText{u"1 texts changed: Message 5"_s, {message5(u"The lid sticks."_s)}, 0, {}};
    const ExportPlay explained = JudgeWalkthroughsOnReadBack(written, readBack, {otherText, named});
    EXPECT_EQ(explained.unexplained, 0) << explained.lines.join(u'\n').toStdString();
    ASSERT_EQ(explained.lines.size(), 3) << explained.lines.join(u'\n').toStdString();
    EXPECT_EQ(explained.lines[1], u"  garden: 1 turn answers otherwise"_s);
    EXPECT_EQ(explained.lines[2], u"    turn 3 (>> Y): explained by \"1 texts changed: Message 5\""_s);

    // Undone on the read-back, a line counts only where the row holds the
    // text it names there: the adventure's text written over another proves
    // nothing.
    const auto undoMessage5 = [](const QString &readBackText) {
        return orvix::core::RowChange{u"messages"_s, {{u"msgnum"_s, 5}}, {{u"msgmsg"_s, readBackText}},
                                      {{u"msgmsg"_s, u"The box creaks open."_s}}};
    };
    const Cause undone{u"1 texts lose their <ink> tag: Message 5"_s, {}, 0, {undoMessage5(u"The lid flies off."_s)}};
    const Cause undoneOtherwise{u"1 texts lose their <ink> tag: Message 5"_s, {}, 0,
                                {undoMessage5(u"The lid sticks."_s)}};
    const ExportPlay byUndo = JudgeWalkthroughsOnReadBack(written, readBack, {undoneOtherwise, undone});
    ASSERT_EQ(byUndo.lines.size(), 3) << byUndo.lines.join(u'\n').toStdString();
    EXPECT_EQ(byUndo.lines[2], u"    turn 3 (>> Y): explained by \"1 texts lose their <ink> tag: Message 5\""_s);
    EXPECT_EQ(byUndo.unexplained, 0);

    for (const std::vector<Cause> &causes :
         {std::vector<Cause>{}, std::vector<Cause>{otherText}, std::vector<Cause>{undoneOtherwise}}) {
        const ExportPlay unexplained = JudgeWalkthroughsOnReadBack(written, readBack, causes);
        EXPECT_EQ(unexplained.unexplained, 1);
        ASSERT_EQ(unexplained.lines.size(), 3);
        EXPECT_TRUE(unexplained.lines[2].startsWith(
            u"    turn 3 (>> Y): unexplained: the adventure answers \"The box creaks open."_s))
            << unexplained.lines[2].toStdString();
    }
    EXPECT_EQ(UnexplainedWalkthroughsText(1), u"1 walkthrough answers otherwise on the read-back, unexplained"_s);

    // The same game read back answers as the adventure does.
    const ExportPlay clean = JudgeWalkthroughsOnReadBack(written, written, {});
    EXPECT_EQ(clean.lines, (QStringList{u"The author's walkthroughs, replayed on the read-back:"_s,
                                        u"  garden: answers on the read-back as on the adventure"_s}));
}

// Turns one after another with the same verdict stand on one line; a turn
// apart from them, or with another verdict, on its own.
TEST(ExportPlay, ARunOfTurnsWithOneVerdictIsOneLine)
{
    const QString written = WriteTiny();
    const QString walk = orvix::test::writeFile(tempPath(u"Tiny - lamp.walk"_s),
                                                "LIGHT LAMP\nLIGHT LAMP\nLIGHT LAMP\nLOOK\nLIGHT LAMP\nOPEN BOX\nY\n");
    QString error;
    ASSERT_TRUE(AcceptReplay(walk, ReplayFile(walk, written), &error)) << error.toStdString();
    orvix::test::AdventureFixture other = orvix::test::TinyOrvAdventure();
    other.message(1, u"The lamp flickers."_s);
    other.message(5, u"The lid flies off."_s);
    other.setting(u"advname"_s, u"Tiny"_s);
    const QString readBack = other.write(tempPath(u"scratch/ReadBack.tqx"_s), &error);
    ASSERT_FALSE(readBack.isEmpty()) << error.toStdString();
    orvix::core::CloseDatabase();
    const auto changed = [](int n, const QString &was, const QString &now) {
        return Cause{u"1 texts changed: Message "_s + QString::number(n),
                     {orvix::core::RowChange{u"messages"_s, {{u"msgnum"_s, n}}, {{u"msgmsg"_s, was}}, {{u"msgmsg"_s, now}}}},
                     0, {}};
    };
    const ExportPlay played = JudgeWalkthroughsOnReadBack(
        written, readBack,
        {changed(1, u"The lamp glows brightly."_s, u"The lamp flickers."_s),
         changed(5, u"The box creaks open."_s, u"The lid flies off."_s)});
    EXPECT_EQ(played.lines, (QStringList{u"The author's walkthroughs, replayed on the read-back:"_s,
                                         u"  lamp: 5 turns answer otherwise"_s,
                                         u"    turns 1 to 3 (3 turns): explained by \"1 texts changed: Message 1\""_s,
                                         u"    turn 5 (> LIGHT LAMP): explained by \"1 texts changed: Message 1\""_s,
                                         u"    turn 7 (>> Y): explained by \"1 texts changed: Message 5\""_s}))
        << played.lines.join(u'\n').toStdString();
}

} // namespace
