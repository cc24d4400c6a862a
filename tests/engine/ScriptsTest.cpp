// Scripts and transcripts: SCRIPT 1, 2 and 0, the status texts, the replay
// of an input script command by command, and damaged script files.

#include "support/PlayHarness.h"
#include "support/TinyAdventures.h"

#include "EngineTestSupport.h"
#include "FileLimit.h"

#include "core/CoreState.h"
#include "core/Cp1252.h"

#include <QFile>

#include <cerrno>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {
namespace {

// Plays small adventures whose commands run SCRIPT 1, 2 and 0, then checks flag 1001, the status
// text and the files on disk. A test queues the file name or message box it expects in prompts(),
// and only then types the command, because the prompt is answered while the command runs. A loaded
// script is played by calling nextScriptCommand once for each command, with runWaits finishing
// what a command left waiting. The engine state is global and outlives a PlayHarness, so a test
// that plays a second game resets it in between.
AdventureFixture scriptingAdventure()
{
    AdventureFixture f = TinyOrvAdventure();
    // The input-prompt messages as the transcript shows them before a command.
    f.sysMessage(33, u">"_s).sysMessage(34, u">"_s);
    // The tests type REPLAY in full, so finding REPLA relies on the game comparing only the first
    // five letters. The Brenn game further down stores REPL, as its words are compared by four.
    f.word(41, u"TRANS"_s, 0).word(42, u"REPLA"_s, 0).word(43, u"STOP"_s, 0);
    f.entry(0, u"TRANS"_s, u"_"_s, u"SCRIPT 1"_s);
    f.entry(0, u"REPLA"_s, u"_"_s, u"SCRIPT 2"_s);
    f.entry(0, u"STOP"_s, u"_"_s, u"SCRIPT 0"_s);
    return f;
}

QString readText(const QString &path)
{
    // The file is opened without text translation, so the "\r\n" line ends the tests look for are
    // kept. A file that cannot be opened gives an empty text, which then fails the caller's check
    // on its content.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? core::fromCp1252(file.readAll()) : QString();
}

class EngineScriptsTest : public ::testing::Test
{
protected:
    void start(PlayHarness &game, const QString &name)
    {
        // With a fixed start the engine's random picks repeat, so two sessions given the same
        // commands can be compared.
        core::setRandomStart(9);
        QString error;
        ASSERT_TRUE(game.start(scriptingAdventure(), tempPath(name), &error)) << error.toStdString();
        engine::engineState().setFlag(42, 2); // one prompt message, so two sessions compare
    }
    int flag(int f) { return engine::engineState().flag(f); }
};

TEST_F(EngineScriptsTest, TheStatusFollowsFlag1001AndAScriptOpensOnce)
{
    PlayHarness game;
    start(game, u"a.tqx"_s);
    EXPECT_EQ(game.host.scriptStatus, u"Script Off"_s);
    prompts().expectSaveFile(u"Output SCRIPT Name"_s, tempPath(u"out.scr"_s));
    game.type(u"TRANS"_s);
    EXPECT_EQ(flag(1001), 1);
    EXPECT_EQ(game.host.scriptStatus, u"Script Writing"_s);
    // Only a message is expected this time and no file name: while a transcript is open, SCRIPT 1
    // keeps it and does not ask for another.
    prompts().expectMessage(u"Script is already on!"_s);
    game.type(u"TRANS"_s);
    writeFile(tempPath(u"in.scr"_s), ">>LOOK\r\n");
    prompts().expectOpenFile(u"Input SCRIPT Name"_s, tempPath(u"in.scr"_s));
    game.type(u"REPLAY"_s);
    EXPECT_EQ(game.host.scriptStatus, u"Script Loaded & Writing"_s);
    EXPECT_TRUE(game.host.nextScriptEnabled);
    prompts().expectMessage(u"Script is already loaded!"_s);
    game.type(u"REPLAY"_s);
    // One SCRIPT 0 ends both directions: the transcript being written and the script loaded for
    // replay.
    game.type(u"STOP"_s);
    EXPECT_EQ(flag(1001), 0);
    EXPECT_EQ(game.host.scriptStatus, u"Script Off"_s);
    EXPECT_FALSE(game.host.nextScriptEnabled);
    const QString transcript = readText(tempPath(u"out.scr"_s));
    EXPECT_TRUE(transcript.contains(u">>REPLAY\r\n"_s)) << transcript.toStdString();
    // STOP is itself the last line kept, so a command must reach the file before its own SCRIPT 0
    // closes it.
    EXPECT_TRUE(transcript.endsWith(u">>STOP\r\n"_s));
}

// A transcript the disk stops taking (a file-size limit here, a full disk
// the same) is closed and said once, naming it and why; the game goes on,
// and SCRIPT 1 may open another.
TEST_F(EngineScriptsTest, ATranscriptTheDiskStopsTakingIsClosedAndSaid)
{
    PlayHarness game;
    start(game, u"a.tqx"_s);
    const QString path = tempPath(u"out.scr"_s);
    // The checks made under the limit are gathered as texts and returned, and judged by the
    // EXPECT_TRUE after the call. A failure recorded inside a child process would not reach the
    // test in this one.
    const QStringList findings = InChildWithFileLimit(200, [&] {
        prompts().allowAnyMessage();
        prompts().expectSaveFile(u"Output SCRIPT Name"_s, path);
        game.type(u"TRANS"_s);
        // A command line takes 18 bytes with its mark and line end, so ten make 180; with a reply
        // of "[SM7]" after each, the total is 230 and passes the limit of 200.
        for (int i = 0; i < 10; ++i)
            game.type(u"EXAMI RED BALL"_s);
        QStringList wrong;
        // Comparing the whole filtered list with a list of one text also proves that the notice
        // came once: a second one would make the lists differ.
        const QStringList said = prompts().messages().filter(u"transcript"_s);
        if (said != QStringList{u"Error: The transcript cannot be written to "_s + path + u": "_s
                                + qt_error_string(EFBIG) + u". It is closed; what it holds was written before."_s})
            wrong << u"said: "_s + said.join(u" | "_s);
        if (flag(1001) != 0 || game.host.scriptStatus != u"Script Off"_s)
            wrong << u"still writing: "_s + game.host.scriptStatus;
        if (!game.type(u"EXAMI RED BALL"_s).contains(u"[SM7]"_s))
            wrong << u"the game did not go on"_s;
        return wrong;
    });
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
    const QString kept = readText(path);
    // Code page 1252 has one byte for each character, so the length of the decoded text is the
    // size of the file and can be held against the limit of 200.
    EXPECT_TRUE(kept.contains(u">>EXAMI RED BALL\r\n"_s) && kept.size() <= 200) << kept.toStdString();
}

TEST_F(EngineScriptsTest, AnswersAreMarkedAndTagsLeftOut)
{
    PlayHarness game;
    start(game, u"a.tqx"_s);
    prompts().expectSaveFile(u"Output SCRIPT Name"_s, tempPath(u"out.scr"_s));
    game.type(u"TRANS"_s);
    // The move matters: typed without it, in the test above, EXAMI RED BALL gets "[SM7]" and not
    // the description.
    game.type(u"N"_s);
    game.type(u"EXAMI RED BALL"_s);
    game.type(u"S"_s);
    game.type(u"OPEN BOX"_s);
    game.type(u"Y"_s);
    game.type(u"STOP"_s);
    const QString transcript = readText(tempPath(u"out.scr"_s));
    EXPECT_TRUE(transcript.contains(u">>EXAMI RED BALL\r\nA red ball."_s)) << transcript.toStdString();
    // An answer stands after four marks on the line of its question, where a command has two on a
    // line of its own.
    EXPECT_TRUE(transcript.contains(u"Do you really want to open the box?>>>>Y\r\nThe box creaks open."_s))
        << transcript.toStdString();
}

TEST_F(EngineScriptsTest, ATranscriptReplaysToTheSameTranscript)
{
    const QStringList commands = {u"GET LAMP"_s, u"N"_s, u"EXAMI RED BALL"_s, u"GET ALL"_s, u"S"_s, u"I"_s,
                                  u"FOO"_s};
    QString first;
    {
        // The inner block ends the first game before the engine state is reset and the second game
        // starts.
        PlayHarness game;
        start(game, u"a.tqx"_s);
        prompts().expectSaveFile(u"Output SCRIPT Name"_s, tempPath(u"first.scr"_s));
        game.type(u"TRANS"_s);
        for (const QString &c : commands)
            game.type(c);
        // STOP closes the file before it is read back, and is recorded in it, so the replay below
        // ends by itself.
        game.type(u"STOP"_s);
        first = readText(tempPath(u"first.scr"_s));
    }
    engine::resetEngineState();
    QString second;
    {
        PlayHarness game;
        start(game, u"b.tqx"_s);
        prompts().expectSaveFile(u"Output SCRIPT Name"_s, tempPath(u"second.scr"_s));
        // The new transcript is opened before the script is loaded, so that it records all the
        // replayed commands.
        game.type(u"TRANS"_s);
        prompts().expectOpenFile(u"Input SCRIPT Name"_s, tempPath(u"first.scr"_s));
        game.type(u"REPLAY"_s);
        // STOP, the last command of the script, is run too, and closes both scripts.
        for (int i = 0; i < 20 && game.host.nextScriptEnabled; ++i) {
            // Twenty rounds are more than the seven commands and STOP need. The bound makes a
            // replay that never ends fail the check below and not hang the test.
            game.engine.nextScriptCommand();
            game.host.runWaits();
        }
        EXPECT_FALSE(game.host.nextScriptEnabled);
        EXPECT_EQ(flag(1001), 0);
        second = readText(tempPath(u"second.scr"_s));
    }
    // A replayed command shows as ">>Read:>>" and the command, then the command.
    for (const QString &c : commands + QStringList{u"STOP"_s})
        second.replace(u">>>>Read:>>"_s + c + u"\r\n"_s + c + u"\r\n"_s, u">>"_s + c + u"\r\n"_s);
    // By now ">>>>Read:>>N", its line end and the second "N" have become ">>N", as in the first
    // transcript. The openings still differ, since only the second session typed REPLAY, so both
    // texts are compared from the first common command on.
    const qsizetype from = first.indexOf(u">>GET LAMP"_s);
    const qsizetype to = second.indexOf(u">>GET LAMP"_s);
    // indexOf gives -1 when the text is absent; the ASSERTs end the test before mid is handed such
    // a position.
    ASSERT_GE(from, 0);
    ASSERT_GE(to, 0);
    EXPECT_EQ(second.mid(to).toStdString(), first.mid(from).toStdString());
}

TEST_F(EngineScriptsTest, ReplayRunsEveryCommandLineThenReportsTheEnd)
{
    PlayHarness game;
    start(game, u"a.tqx"_s);
    // Five lines hold two commands: the notes have no mark, the bare ">>" has nothing after it,
    // and the final ">>N" counts although no line end follows.
    writeFile(tempPath(u"in.scr"_s), "notes\r\n>>GET LAMP\r\nmore notes\r\n>>\r\n>>N");
    prompts().expectOpenFile(u"Input SCRIPT Name"_s, tempPath(u"in.scr"_s));
    game.type(u"REPLAY"_s);
    game.engine.nextScriptCommand();
    EXPECT_TRUE(game.output().contains(u"\n>>Read:>>GET LAMP\n[SM36]"_s));
    game.engine.nextScriptCommand();
    EXPECT_EQ(engine::engineState().flag(38), 1); // the last line, a command, is run
    prompts().expectMessage(u"End-of-file reached."_s);
    // The end is reported by the call after the last command, not together with that command, so
    // the script is still enabled until here.
    game.engine.nextScriptCommand();
    EXPECT_FALSE(game.host.nextScriptEnabled);
    game.engine.nextScriptCommand(); // nothing more
}

// A replayed command is taken as a typed one: the host hears it (so a play
// is recorded whole) and it holds no more than the input line takes.
TEST_F(EngineScriptsTest, AReplayedCommandIsTakenAsATypedOne)
{
    PlayHarness game;
    start(game, u"a.tqx"_s);
    writeFile(tempPath(u"in.scr"_s), ">>GET LAMP\r\n>>" + QByteArray(400, 'A') + "\r\n>>N\r\n");
    prompts().expectOpenFile(u"Input SCRIPT Name"_s, tempPath(u"in.scr"_s));
    game.type(u"REPLAY"_s);
    for (int i = 0; i < 3; ++i) {
        game.engine.nextScriptCommand();
        game.host.runWaits();
    }
    // The 400 letters are cut to what an input line takes, and the rest is dropped: the next input
    // is N, not the remaining letters.
    const QStringList expected = {u"REPLAY"_s, u"GET LAMP"_s, QString(engine::LongestInputLine, u'A'), u"N"_s};
    EXPECT_EQ(game.host.inputsTaken, expected);
    // 254 is the place of carried objects, so GET LAMP was played and not merely passed to the
    // host.
    EXPECT_EQ(engine::engineState().object(0, 0), 254);
}

// A replayed line while a question waits is its answer, under both rule sets,
// and the replay then plays on.
TEST_F(EngineScriptsTest, AReplayedLineAnswersAWaitingQuestion)
{
    // The Brenn game gets its own OPEN, WAIT and REPL entries so that one script file can serve
    // both rule sets.
    AdventureFixture brenn = TinyBrennAdventure();
    brenn.word(30, u"OPEN"_s, 0).word(31, u"WAIT"_s, 0).word(32, u"REPL"_s, 0).word(53, u"BOX"_s, 2);
    brenn.message(1, u"The box creaks open."_s).message(2, u"Open it?"_s).message(3, u"Time passes."_s);
    brenn.entry(0, u"OPEN"_s, u"_"_s, u"YESNO 2 MES 1 DONE"_s);
    brenn.entry(0, u"WAIT"_s, u"_"_s, u"ANYKEY MES 3 DONE"_s);
    brenn.entry(0, u"REPL"_s, u"_"_s, u"SCRIPT 2"_s);
    for (const AdventureFixture &f : {scriptingAdventure(), brenn}) {
        engine::resetEngineState();
        PlayHarness game;
        QString error;
        ASSERT_TRUE(game.start(f, tempPath(u"q.tqx"_s), &error)) << error.toStdString();
        writeFile(tempPath(u"answers.scr"_s), ">>OPEN BOX\r\n>>Y\r\n>>WAIT\r\n>>X\r\n>>QUIT\r\n>>N\r\n>>GET LAMP\r\n>>end\r\n");
        prompts().expectOpenFile(u"Input SCRIPT Name"_s, tempPath(u"answers.scr"_s));
        game.type(u"REPLAY"_s);
        // The text so far is taken off here, so that the checks below see only what the replay
        // printed.
        game.output();
        // Seven calls use up three questions with their answers (OPEN BOX and Y, WAIT and X, QUIT
        // and N) and then GET LAMP. The line ">>end" stays unread, so the end of the file is not
        // reached.
        for (int i = 0; i < 7; ++i) {
            game.engine.nextScriptCommand();
            game.host.runWaits();
        }
        const QString out = game.output();
        const std::string type = f.type.toStdString();
        EXPECT_TRUE(out.contains(u"creaks"_s)) << type << ": " << out.toStdString();
        EXPECT_TRUE(out.contains(u"passes."_s)) << type;
        EXPECT_EQ(flag(1017), 0) << type;
        EXPECT_EQ(engine::engineState().object(0, 0), 254) << type; // GET LAMP played as a command
        EXPECT_EQ(game.engine.awaitedInput(), engine::InputKind::Command) << type;
    }
}

TEST_F(EngineScriptsTest, DamagedScriptFilesAreRefusedOrPlayedSafely)
{
    PlayHarness game;
    start(game, u"a.tqx"_s);
    // The length is given because the bytes include zeros, which would end a plain C string. The
    // marks inside do not make the file a script.
    writeFile(tempPath(u"binary.scr"_s), QByteArray("\x00\x01>>GET\xff\x00LAMP", 12).repeated(100));
    prompts().expectOpenFile(u"Input SCRIPT Name"_s, tempPath(u"binary.scr"_s));
    prompts().expectMessage(u"The file binary.scr is not a script file."_s);
    game.type(u"REPLAY"_s);
    EXPECT_EQ(flag(1001), 0);

    // A pipe would block the game; a line of megabytes is no command.
    ASSERT_EQ(::mkfifo(QFile::encodeName(tempPath(u"pipe.scr"_s)).constData(), 0600), 0);
    prompts().expectOpenFile(u"Input SCRIPT Name"_s, tempPath(u"pipe.scr"_s));
    prompts().expectMessage(u"pipe.scr is not a regular file."_s);
    game.type(u"REPLAY"_s);
    // The second line is twice the permitted length. The good first line does not save the file:
    // it is refused whole, and lines are counted from 1 in the message.
    writeFile(tempPath(u"long.scr"_s), ">>LOOK\r\n>>" + QByteArray(2 * 1024 * 1024, 'A') + "\r\n");
    prompts().expectOpenFile(u"Input SCRIPT Name"_s, tempPath(u"long.scr"_s));
    prompts().expectMessage(u"Line 2 of long.scr is longer than 1048576 characters."_s);
    game.type(u"REPLAY"_s);
    EXPECT_EQ(flag(1001), 0);

    // A Brenn game's transcript: its typed commands carry no mark.
    writeFile(tempPath(u"plain.scr"_s), "What now?\r\nGET LAMP\r\nTaken.\r\n> N\r\n");
    prompts().expectOpenFile(u"Input SCRIPT Name"_s, tempPath(u"plain.scr"_s));
    prompts().expectMessage(u"The file plain.scr holds no commands to replay: none of its lines begins with \">>\"."_s);
    game.type(u"REPLAY"_s);
    EXPECT_EQ(flag(1001), 0);
    EXPECT_FALSE(game.host.nextScriptEnabled);

    // Here the odd bytes and the 5000 letters stay within what a script may hold, so the file is
    // loaded. GET LAMP ends in a lone "\r" and must still be found.
    writeFile(tempPath(u"noise.scr"_s), ">>\x01\x02\xfe\xfd\r\n>>" + QByteArray(5000, 'A') + "\r\n>>GET LAMP\r");
    prompts().expectOpenFile(u"Input SCRIPT Name"_s, tempPath(u"noise.scr"_s));
    game.type(u"REPLAY"_s);
    // Boxes are allowed only from here on, for the play itself; five calls are enough for three
    // commands and the end of the file.
    prompts().allowAnyMessage();
    for (int i = 0; i < 5; ++i) {
        game.engine.nextScriptCommand();
        game.host.runWaits();
    }
    EXPECT_EQ(engine::engineState().object(0, 0), 254); // the good command ran
    EXPECT_FALSE(game.host.nextScriptEnabled);
}

TEST_F(EngineScriptsTest, WritingATranscriptAsksBeforeReplacingAFile)
{
    PlayHarness game;
    start(game, u"a.tqx"_s);
    writeFile(tempPath(u"old.scr"_s), "keep");
    prompts().expectSaveFile(u"Output SCRIPT Name"_s, tempPath(u"old.scr"_s));
    prompts().expectMessage(u"already exists. Do you want to replace it?"_s, core::PromptAnswer::No);
    game.type(u"TRANS"_s);
    // After the answer No nothing is opened. The old content also shows that the question comes
    // before the file is opened for writing, which would have emptied it.
    EXPECT_EQ(flag(1001), 0);
    EXPECT_EQ(readText(tempPath(u"old.scr"_s)), u"keep"_s);
}

} // namespace
} // namespace orvix::test
