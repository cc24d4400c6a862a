// Where the engine starts a new line: what follows a location's description
// and the prompt begin a line of their own even when the author's text does
// not end with a line break; texts that do end with one print as they are.

#include "support/PlayHarness.h"

#include "EngineTestSupport.h"

#include "core/CoreState.h"
#include "core/Cp1252.h"

#include <QFile>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {
namespace {

// A cave with a lamp and a hall north of it; process 1 (Brenn) or 2 (Orv)
// welcomes once, process 1 speaks of the water in the hall. With `breaks`
// every author's text ends with a stored line break, else none does.
AdventureFixture CaveAdventure(const QString &type, bool breaks)
{
    const bool brenn = type == u"Brenn"_s;
    const QString end = breaks ? QString(QChar(core::StoredNewlineMark)) : QString();
    AdventureFixture f(type);
    f.word(2, u"N"_s, brenn ? 0 : 2).word(50, u"LAMP"_s, 2);
    f.location(0, u"A damp cave with a low ceiling."_s + end, u"2 1"_s);
    f.location(1, u"A bright hall."_s + end);
    f.object(0, u"A lamp."_s, 0, 1, 0, 50);
    f.message(0, u"Welcome."_s + end);
    f.message(1, u"Water drips."_s + end);
    // The object list's heading as the starting adventures have it: no break.
    f.sysMessage(1, u"You can also see:"_s);
    for (int n = 2; n <= 5; ++n)
        f.sysMessage(n, u"What will you do?"_s);
    f.entry(brenn ? 1 : 2, u"_"_s, u"_"_s, u"ZERO 100 MES 0 SET 100"_s);
    if (!brenn)
        f.entry(1, u"_"_s, u"_"_s, u"LISTOBJ"_s); // the Brenn rules list the objects themselves
    f.entry(1, u"_"_s, u"_"_s, u"AT 1 MES 1"_s);
    return f;
}

TEST(EngineLineBreaks, TextAfterADescriptionAndThePromptStartTheirOwnLines)
{
    struct Case
    {
        const char16_t *type;
        const char16_t *mark; // what ends the prompt: the input mark and cursor under the Orv rules
    };
    for (const Case c : {Case{u"ORV", u"[SM33][SM34]"}, Case{u"Orvix", u"[SM33][SM34]"}, Case{u"Brenn", u""}}) {
        const QString type = QString::fromUtf16(c.type);
        const QString mark = QString::fromUtf16(c.mark);
        // The screen is the same whether the texts end with a break or not
        // (loading clears it once, the description again).
        const QString first = u"[CLS]\n[CLS]\nA damp cave with a low ceiling.\nYou can also see:\na lamp\nWelcome.\n"
                              u"What will you do?\n"_s
                              + mark;
        const QString north = u"N\n[CLS]\nA bright hall.\nWater drips.\nWhat will you do?\n"_s + mark;
        for (const bool breaks : {false, true}) {
            SCOPED_TRACE(type.toStdString() + (breaks ? " with breaks" : " without breaks"));
            PlayHarness game;
            QString error;
            ASSERT_TRUE(game.start(CaveAdventure(type, breaks), tempPath(u"cave.tqx"_s), &error))
                << error.toStdString();
            EXPECT_EQ(game.output().toStdString(), first.toStdString());
            EXPECT_EQ(game.type(u"N"_s).toStdString(), north.toStdString());
        }
    }
}

// A description the player leaves at once (nothing printed after it) owes
// nothing, and an empty text starts no line: no blank lines appear.
TEST(EngineLineBreaks, NothingIsAddedWhereALineHasEnded)
{
    AdventureFixture f = CaveAdventure(u"ORV"_s, false);
    f.sysMessage(6, u"Pardon?"_s + QString(QChar(core::StoredNewlineMark)));
    f.message(1, QString());
    PlayHarness game;
    ASSERT_TRUE(game.start(f, tempPath(u"cave.tqx"_s)));
    game.output();
    EXPECT_EQ(game.type(u"FOO"_s).toStdString(), "FOO\nPardon?\nWhat will you do?\n[SM33][SM34]");
    EXPECT_EQ(game.type(u"N"_s).toStdString(), "N\n[CLS]\nA bright hall.\nWhat will you do?\n[SM33][SM34]");
}

// The line ends the engine adds of its own are line ends the game makes: the
// transcript has them where the screen has them.
TEST(EngineLineBreaks, TheTranscriptEndsTheLinesTheScreenEnds)
{
    AdventureFixture f = CaveAdventure(u"ORV"_s, false);
    f.sysMessage(33, u">"_s).sysMessage(34, QString());
    f.word(41, u"TRANS"_s, 0).word(43, u"STOP"_s, 0);
    f.entry(0, u"TRANS"_s, u"_"_s, u"SCRIPT 1"_s);
    f.entry(0, u"STOP"_s, u"_"_s, u"SCRIPT 0"_s);
    PlayHarness game;
    ASSERT_TRUE(game.start(f, tempPath(u"cave.tqx"_s)));
    prompts().expectSaveFile(u"Output SCRIPT Name"_s, tempPath(u"cave.scr"_s));
    game.type(u"TRANS"_s);
    game.type(u"N"_s);
    game.type(u"STOP"_s);
    QFile file(tempPath(u"cave.scr"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString transcript = core::fromCp1252(file.readAll());
    EXPECT_EQ(transcript.toStdString(),
              "What will you do?\r\n>N\r\nA bright hall.\r\nWater drips.\r\nWhat will you do?\r\n>STOP\r\n");
}

} // namespace
} // namespace orvix::test
