// Whole games of both rule sets played in the harness and compared with
// their golden transcripts (tests/engine/data). Set ORVIX_UPDATE_GOLDEN=1 to
// write the transcripts anew after a deliberate change, and read the diff.

#include "support/PlayHarness.h"
#include "support/TinyAdventures.h"

#include "TestSupport.h"

#include "core/CoreState.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {
namespace {

// Plays a fixed list of inputs through a complete game of each rule set and compares the collected
// output with a stored transcript, line by line. Both tests fix the random start before the game
// begins, since a different sequence could change the text. With ORVIX_UPDATE_GOLDEN set, the
// helper writes the output to the transcript and returns without comparing, so such a run does not
// check the text.
void compareWithGolden(const QString &played, const QString &name)
{
    const QString path = dataPath(name);
    if (qEnvironmentVariableIsSet("ORVIX_UPDATE_GOLDEN")) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(played.toUtf8());
        return;
    }
    // Opened without text translation, as is the writing above, so line ends are compared as they
    // stand and a stray carriage return counts as a difference.
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString();
    const QString golden = QString::fromUtf8(in.readAll());
    const QStringList want = golden.split(u'\n');
    const QStringList got = played.split(u'\n');
    for (qsizetype i = 0; i < std::max(want.size(), got.size()); ++i) {
        const QString w = i < want.size() ? want[i] : u"<missing>"_s;
        const QString g = i < got.size() ? got[i] : u"<missing>"_s;
        // Stops at the first difference, but leaves only this helper; the caller's remaining
        // checks still run.
        ASSERT_EQ(g.toStdString(), w.toStdString()) << "line " << i + 1 << " of " << name.toStdString();
    }
}

TEST(EngineGoldenGameTest, TheOrvGamePlaysAsRecorded)
{
    core::setRandomStart(42);
    PlayHarness game;
    QString error;
    ASSERT_TRUE(game.start(TinyOrvAdventure(), tempPath(u"tiny-orv.tqx"_s), &error)) << error.toStdString();
    const QString played = game.play({
        u"E"_s, u"W"_s, u"GET LAMP AND LIGHT IT"_s, u"N"_s, u"EXAMINE RED BALL"_s, u"EXAMI BLUE BALL"_s,
        u"GET ALL"_s, u"I"_s, u"S"_s, u"PUT RED BALL IN BOX"_s, u"WEAR HAT"_s, u"OPEN BOX"_s, u"N"_s,
        u"OPEN BOX"_s, u"Y"_s, u"E"_s, u"GET RUSTY KEY"_s, u"W"_s, u"WAIT"_s, QString(), u"SLEEP"_s,
        u"SAY \"XYZZY\""_s, u"LOOK"_s, u"AGAIN"_s, u"FOO, LOOK"_s, u"GO"_s, u"UP"_s, u",,,"_s, u"SCORE"_s,
        u"TURNS"_s, u"QUIT"_s, u"Y"_s, u"N"_s, u"LOOK"_s});
    compareWithGolden(played, u"golden-orv.txt"_s);
    // After QUIT and Y, the N ends the game for good, so the final LOOK is given to a game that is
    // over.
    EXPECT_TRUE(game.host.ended);
    // The whole game must ask for exactly one wait, so an added or lost pause fails here even if
    // the text is unchanged.
    EXPECT_EQ(game.host.waits(), std::vector<int>{1000});
}

TEST(EngineGoldenGameTest, TheBrennGamePlaysAsRecorded)
{
    core::setRandomStart(42);
    PlayHarness game;
    QString error;
    ASSERT_TRUE(game.start(TinyBrennAdventure(), tempPath(u"tiny-brenn.tqx"_s), &error)) << error.toStdString();
    // WEAR SWORD comes both before and after GET SWORD, so the transcript records the answer in
    // either situation.
    const QString played = game.play({u"GET LAMP"_s, u"NORTH"_s, u"GET COIN AND DROP LAMP"_s, u"INVE"_s,
                                      u"SOUTH"_s, u"WEAR SWORD"_s, u"GET SWORD"_s, u"WEAR SWORD"_s,
                                      u"XYZZ"_s, u"SCOR"_s, u"QUIT"_s, u"Y"_s, QString(), u"LOOK"_s});
    compareWithGolden(played, u"golden-brenn.txt"_s);
    EXPECT_FALSE(game.host.ended); // the empty answer to END starts the game again
}

} // namespace
} // namespace orvix::test
