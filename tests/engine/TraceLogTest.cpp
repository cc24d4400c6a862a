// The trace log: its switches, its file and how lines are built.

#include "EngineTestSupport.h"
#include "FileLimit.h"

#include "core/Cp1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {
namespace {

// Runs small process tables with the trace switched on and compares the file they leave, line by
// line, with the expected text. The fixture fixes folder and clock before it loads a game, so the
// tests know the file's path beforehand. traceLines reads that file back; one that cannot be
// opened gives an empty list. The last test works on a TraceLog of its own, without a game, to see
// how pieces join into a line.
QStringList traceLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = core::fromCp1252(file.readAll());
    EXPECT_TRUE(text.endsWith(u"\r\n"_s));
    // Without this, the split would return an extra empty string after the last line. Blank lines
    // inside the text stay, and the expected list below counts on them.
    text.chop(2);
    return text.split(u"\r\n"_s);
}

class EngineTraceTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        engine.traceLog().setFolder(tempDir());
        engine.traceLog().setClock([] { return QDateTime(QDate(2009, 1, 31), QTime(14, 25, 30)); });
        AdventureFixture f;
        f.location(0, u"Room"_s);
        // PROCESS 3 nests the second table. Its ADJECT1 9 fails because flag 35 holds 255, so SET
        // 8 is not reached; control comes back here and DONE ends the run.
        f.entry(0, 255, 255, u"ZERO 5 PLUS 7 1 PROCESS 3 DONE"_s);
        f.entry(3, 255, 255, u"ADJECT1 9 SET 8"_s);
        ASSERT_TRUE(load(f));
    }
};

TEST_F(EngineTraceTest, WritesTheStepsOfARunWhileBothSwitchesAreSet)
{
    setFlag(1004, 1);
    setFlag(1005, 1);
    // These two values show up in the trace as verb=20 and noun=30. They decide nothing: both
    // words of each entry are 255, which matches whatever was typed.
    setFlag(33, 20);
    setFlag(34, 30);
    run(0);
    const QString path = tempPath(u"TRC20090131_142530.trc"_s);
    ASSERT_TRUE(QFile::exists(path));
    const QStringList expected = {
        u"Process 0 stack -1 - Flag(33):Null(20) Flag(34):Null(30) StartX: 0 StartY: 4 End of Table: 0"_s,
        u"word1=255, word2=255,verb=20, noun=30. Matched using Both words wild"_s,
        u"Process 0 position 0 255 255 zero(5) plus 7,1 process 3 process 3"_s,
        u"Process 3 stack 0 - Flag(33):Null(20) Flag(34):Null(30) StartX: 0 StartY: 4 End of Table: 0"_s,
        u"word1=255, word2=255,verb=20, noun=30. Matched using Both words wild"_s,
        u"Process 3 position 0 255 255 adject1(9) 35:255 Exiting record because condition not satisfied"_s,
        QString(),
        u"Normal end of process table"_s,
        u"Returning to stack -1 and process 3"_s,
        u"done Exiting record because of Done"_s,
        QString(),
        u"Exiting process because of Done"_s,
    };
    // The test does not close the log first, so the lines have to be in the file by the time run()
    // returns.
    EXPECT_EQ(traceLines(path), expected);
}

// A trace the disk stops taking (a file-size limit here, a full disk the
// same) ends with its last whole line and is said once, naming the file and
// why; one that cannot be made is said once too. The game goes on.
TEST_F(EngineTraceTest, ATraceThatCannotBeWrittenIsSaidOnceAndStops)
{
    const QString path = tempPath(u"TRC20090131_142530.trc"_s);
    // The body returns its findings as text instead of using EXPECT; an empty list means that the
    // message came exactly as worded.
    const QStringList findings = InChildWithFileLimit(200, [&] {
        prompts().allowAnyMessage();
        setFlag(1004, 1);
        setFlag(1005, 1);
        run(0);
        run(0);
        QStringList wrong;
        const QStringList said = prompts().messages().filter(u"trace log"_s);
        // Comparing the whole list catches a missing message as well as a second one from the
        // second run.
        if (said != QStringList{u"Error: The trace log cannot be written to "_s + path + u": "_s
                                + qt_error_string(EFBIG) + u". It is closed; it holds the lines written before."_s})
            wrong << u"said: "_s + said.join(u" | "_s);
        return wrong;
    });
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
    const QStringList kept = traceLines(path);
    ASSERT_FALSE(kept.isEmpty());
    EXPECT_TRUE(kept.first().startsWith(u"Process 0 stack -1"_s)) << kept.join(u'\n').toStdString();
    // Together with the line-end check in traceLines, this shows that the file was not simply cut
    // in mid-line at byte 200.
    EXPECT_LE(QFileInfo(path).size(), 200);

    prompts().allowAnyMessage();
    engine.traceLog().setFolder(tempPath(u"no/such/folder"_s));
    engine.traceLog().reset();
    setFlag(1004, 1);
    setFlag(1005, 1);
    run(0);
    run(0);
    const QStringList said = prompts().messages().filter(u"trace log"_s);
    ASSERT_EQ(said.size(), 1) << said.join(u'\n').toStdString();
    // Only the start and the end are compared; the reason between them is the system's own text.
    EXPECT_TRUE(said.first().startsWith(u"Error: The trace log cannot be made as "_s
                                        + QDir(tempPath(u"no/such/folder"_s)).filePath(u"TRC20090131_142530.trc"_s)
                                        + u": "_s))
        << said.first().toStdString();
    EXPECT_TRUE(said.first().endsWith(u". No trace is written while flags 1004 and 1005 stay set."_s));
}

TEST_F(EngineTraceTest, OneSwitchAloneWritesNothing)
{
    // Both flags are cleared in each round, so the second one tests 1005 alone and not 1005 on top
    // of 1004.
    for (int f : {1004, 1005}) {
        setFlag(1004, 0);
        setFlag(1005, 0);
        setFlag(f, 1);
        run(0);
    }
    EXPECT_TRUE(QDir(tempDir()).entryList({u"*.trc"_s}, QDir::Files).isEmpty());
}

TEST(EngineTraceLogPiecesTest, PiecesMakeOneLineAndPaddingFollowsTheMod8Rule)
{
    engine::TraceLog log;
    log.setFolder(tempDir());
    // The blanks depend on the length of the whole pending line, not of the piece: 2 characters
    // get 2 blanks, and "cdef" brings the line to 8 and gets 8.
    log.write(u"ab"_s, engine::TraceLog::Padded);
    EXPECT_EQ(log.pendingLine(), u"ab  "_s);
    log.write(u"cdef"_s, engine::TraceLog::Padded); // 8 characters: 8 blanks follow
    EXPECT_EQ(log.pendingLine(), u"ab  cdef        "_s);
    log.write(u"x"_s, engine::TraceLog::Line);
    // Continued pieces are joined without blanks until a Line piece ends the line, hence "1234".
    log.write(u"1"_s, engine::TraceLog::Continued);
    log.write(u"2"_s, engine::TraceLog::Continued);
    log.write(u"3"_s, engine::TraceLog::Continued);
    log.write(u"4"_s, engine::TraceLog::Line);
    log.close();
    EXPECT_EQ(traceLines(log.fileName()), (QStringList{u"ab  cdef        x"_s, u"1234"_s}));
    // No clock is set on this log, so only the fixed parts of the name can be checked.
    EXPECT_TRUE(log.fileName().endsWith(u".trc"_s));
    EXPECT_TRUE(QFileInfo(log.fileName()).fileName().startsWith(u"TRC"_s));
}

} // namespace
} // namespace orvix::test
