// An adventure without a system message the engine prints of its own accord
// plays on: the author is told once in the "Error" box, nothing is printed in
// the message's place, and every turn ends at the prompt.

#include "support/PlayHarness.h"
#include "support/TinyAdventures.h"

#include "EngineTestSupport.h"

#include "adventure/SystemNumbers.h"
#include "core/CoreState.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {
namespace {

struct Rules
{
    const char16_t *type;
    AdventureFixture (*adventure)();
    QStringList lines; // three turns
};

const Rules &rulesOf(int i)
{
    static const Rules kRules[] = {
        {u"ORV", TinyOrvAdventure, {u"GET LAMP AND WEAR HAT"_s, u"I, FOO"_s, u"DROP LAMP, E"_s}},
        {u"Orvix", TinyOrvAdventure, {u"GET LAMP AND WEAR HAT"_s, u"I, FOO"_s, u"DROP LAMP, E"_s}},
        {u"Brenn", TinyBrennAdventure, {u"GET LAMP"_s, u"INVE"_s, u"FOO"_s}},
    };
    return kRules[i];
}

struct Played
{
    QString screen;
    QStringList errors; // the texts of the "Error" boxes
};

// Plays the three turns; every turn must end waiting for a command.
Played play(const AdventureFixture &f, const Rules &rules)
{
    prompts().allowAnyMessage();
    const size_t shownBefore = prompts().shown().size();
    core::setRandomStart(3);
    PlayHarness game;
    QString error;
    EXPECT_TRUE(game.start(f, tempPath(u"game.tqx"_s), &error)) << error.toStdString();
    Played played;
    played.screen = game.play(rules.lines);
    EXPECT_FALSE(game.engine.busy());
    EXPECT_FALSE(game.engine.gameOver());
    EXPECT_EQ(game.engine.awaitedInput(), engine::InputKind::Command);
    EXPECT_TRUE(engine::engineState().blnInputAwaited);
    const auto &shown = prompts().shown();
    for (size_t i = shownBefore; i < shown.size(); ++i)
        played.errors << shown[i].title + u": "_s + shown[i].text;
    return played;
}

QString withoutMessages(QString screen, const QList<int> &numbers)
{
    for (int n : numbers)
        screen.remove(u"[SM"_s + QString::number(n) + u']');
    // A message gone may leave the line break after it where it stood alone.
    return screen.replace(QRegularExpression(u"\n+"_s), u"\n"_s);
}

// Each system message of the engine's own list, removed one at a time. The
// ORV and Brenn types keep their system messages numbered without a gap, so
// there the table ends before it (as in an adventure of the oldest layout);
// an Orvix adventure, read from its tables, just lacks that one.
TEST(EngineMissingSystemMessages, EachMessageTheEnginePrintsIsMissedQuietlyOnce)
{
    for (int r = 0; r < 3; ++r) {
        const Rules &rules = rulesOf(r);
        const QString type = QString::fromUtf16(rules.type);
        AdventureFixture full = rules.adventure();
        full.type = type;
        full.setting(u"adventype"_s, type);
        const Played complete = play(full, rules);
        ASSERT_TRUE(complete.errors.isEmpty()) << complete.errors.join(u'\n').toStdString();
        for (const adventure::EngineSystemMessage &m : adventure::EngineSystemMessages) {
            SCOPED_TRACE(type.toStdString() + " without system message " + std::to_string(m.number));
            AdventureFixture f = full;
            QList<int> gone;
            for (int n : full.sysMessages.keys())
                if (n == m.number || (type != u"Orvix"_s && n > m.number))
                    gone << n;
            for (int n : gone)
                f.sysMessages.remove(n);
            const Played played = play(f, rules);
            EXPECT_EQ(withoutMessages(played.screen, {}).toStdString(),
                      withoutMessages(complete.screen, gone).toStdString());
            // One box for each missing message the game wanted, and no other.
            QStringList expected;
            for (int n : gone)
                if (complete.screen.contains(u"[SM"_s + QString::number(n) + u']'))
                    expected << u"Error: System message "_s + QString::number(n) + u" does not exist in this adventure"_s;
            QStringList errors = played.errors;
            errors.sort();
            expected.sort();
            EXPECT_EQ(errors.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
        }
    }
}

} // namespace
} // namespace orvix::test
