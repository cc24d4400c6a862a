// Damaged saved games and scripts through the one mutation driver: a refused
// file changes nothing in the game, a read one plays, and neither crashes or
// hangs the engine.

#include "support/PlayHarness.h"
#include "support/TinyAdventures.h"

#include "EngineTestSupport.h"
#include "FuzzDriver.h"

#include "engine/SaveGameFile.h"

#include "core/CoreState.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {
namespace {

// The first message shown since `from`, if any.
std::optional<QString> messageSince(size_t from)
{
    // The list grows through the whole test, so callers note its size before an action and pass it
    // as `from`; prompts of other kinds are skipped.
    const auto &shown = prompts().shown();
    for (size_t i = from; i < shown.size(); ++i)
        if (shown[i].kind == ScriptedPromptService::Kind::Message)
            return shown[i].text;
    return std::nullopt;
}

// The stores a saved game fills, slot by slot, as text.
QString position(const engine::EngineState &s)
{
    QStringList parts;
    // The history slots count too, since a refused file that had altered only an older slot would
    // otherwise go unnoticed.
    for (int slot = 0; slot < engine::HistorySlots; ++slot)
        for (int f = 0; f < s.F; ++f)
            if (f != 200 && (f < 1014 || f > 1016)) // what running the LOAD entry itself changes
                parts << QString::number(s.flag(f, slot));
    for (const auto v : s.intObjects)
        parts << QString::number(v);
    for (const auto v : s.intExits)
        parts << QString::number(v);
    // The separator keeps neighbouring values apart: 1,12 and 11,2 would otherwise read the same.
    return parts.join(u',');
}

// Process 1 of this adventure holds a single entry that runs LOAD, so each damaged file passes
// through the action a player would use, with its file prompt and messages, and not just through a
// reading function.
class SavedGameFuzz : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        AdventureFixture f;
        for (int n = 0; n <= 4; ++n)
            f.location(n, u"Room"_s);
        for (int n = 0; n < 6; ++n)
            f.object(n, u"A thing."_s, n);
        f.entry(1, 255, 255, u"LOAD SET 200"_s);
        ASSERT_TRUE(load(f));
    }
};

TEST_F(SavedGameFuzz, DamagedSavedGamesChangeNothing)
{
    prompts().allowAnyMessage();
    FuzzReader reader;
    reader.name = u"saved game"_s;
    for (int variant = 1; variant <= 3; ++variant) {
        for (int slot = 0; slot < engine::HistorySlots; ++slot) {
            // Values depend on flag, variant and slot, so data read into the wrong place shows:
            // flag 7 of variant 1 is 20 in slot 0 and 21 in slot 1. Object places are taken modulo
            // 5 to stay within locations 0 to 4.
            for (int f = 0; f < s().F; f += 7)
                s().setFlag(f, (f + variant * 13 + slot) % 300, slot);
            for (int o = 0; o < s().O; ++o)
                s().setObject(o, 0, (o + variant + slot) % 5, slot);
        }
        reader.goodInputs << engine::WriteSaveGame(s());
    }
    // A full copy, made after the loop, so the state put back by undo holds the values of variant
    // 3.
    const engine::EngineState start = s();
    const QString file = tempPath(u"game.sav"_s);
    reader.read = [this, file](const QByteArray &bytes) {
        writeFile(file, bytes);
        const size_t shown = prompts().shown().size();
        // Queued before run(1), because LOAD asks for its file while the process is running.
        prompts().expectOpenFile(u"Open Existing Orvix Save File"_s, file);
        setFlag(200, 0);
        run(1);
        const std::optional<QString> message = messageSince(shown);
        // Silence counts as acceptance: a file is taken as refused exactly when a message
        // appeared, and that text becomes the reason.
        return FuzzOutcome{!message, message.value_or(QString())};
    };
    reader.target = [this] { return position(s()); };
    reader.undo = [this, &start] { s() = start; };
    reader.ordinaryCases = 150;
    RunFuzz(reader);
}

// Adds to the tiny adventure a command that starts a script from a file. The word is stored by its
// first five letters, which the typed REPLAY must match.
AdventureFixture scriptingAdventure()
{
    AdventureFixture f = TinyOrvAdventure();
    f.word(42, u"REPLA"_s, 0);
    f.entry(0, u"REPLA"_s, u"_"_s, u"SCRIPT 2"_s);
    return f;
}

TEST(ScriptFuzz, DamagedScriptsLoadWholeOrNotAtAll)
{
    prompts().allowAnyMessage();
    FuzzReader reader;
    reader.name = u"script"_s;
    reader.goodInputs = {">>GET LAMP\r\nYou take it.\r\n>>N\r\n>>EXAMI RED BALL\r\n>>GET ALL\r\n>>S\r\n>>I\r\n>>FOO\r\n"};
    const QString file = tempPath(u"in.scr"_s);
    // Declared outside the lambdas and captured by reference, so that reading and comparing use
    // the current game after `fresh` has replaced it.
    std::unique_ptr<PlayHarness> game;
    auto fresh = [&game] {
        // The old harness goes before the shared engine state is reset, and the random start is
        // set before the new game begins, so each case starts from the same position.
        game.reset();
        engine::resetEngineState();
        core::setRandomStart(9);
        game = std::make_unique<PlayHarness>();
        QString error;
        EXPECT_TRUE(game->start(scriptingAdventure(), tempPath(u"games/a.tqx"_s), &error)) << error.toStdString();
    };
    fresh();
    reader.read = [&game, file](const QByteArray &bytes) {
        writeFile(file, bytes);
        const size_t shown = prompts().shown().size();
        prompts().expectOpenFile(u"Input SCRIPT Name"_s, file);
        game->type(u"REPLAY"_s);
        // Acceptance is judged by whether the next-script control became enabled, not by the
        // absence of a message.
        if (!game->host.nextScriptEnabled)
            return FuzzOutcome{false, messageSince(shown).value_or(QString())};
        // A loaded script plays to its end (or the game's).
        for (int i = 0; i < 5000 && game->host.nextScriptEnabled; ++i) {
            // The limit of 5000 commands in the loop ends a case whose script would otherwise
            // never finish.
            game->engine.nextScriptCommand();
            game->host.runWaits();
        }
        return FuzzOutcome{true, {}};
    };
    // Typing REPLAY plays a turn; what a refused script must leave is the script state.
    reader.target = [&game] {
        return QString::number(engine::engineState().flag(1001)) + u'|'
               + QString::number(game->host.nextScriptEnabled);
    };
    // Playing a script changes the game and its host, so undoing means starting a whole new game.
    reader.undo = fresh;
    reader.ordinaryCases = 60;
    RunFuzz(reader);
    game.reset();
}

} // namespace
} // namespace orvix::test
