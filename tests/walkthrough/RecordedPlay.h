#pragma once

// A game of the play harness that a walkthrough recorder follows, as the
// engine window feeds it while an author tests.

#include "TestSupport.h"
#include "support/PlayHarness.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "walkthrough/Recorder.h"

#include <gtest/gtest.h>

namespace orvix::test {

inline void FollowWithRecorder(PlayHarness &game, walkthrough::Recorder &recorder)
{
    game.host.listener.printed = [&recorder](const QString &piece) { recorder.printed(piece); };
    game.host.listener.lineEnded = [&recorder] { recorder.lineEnded(); };
    game.host.listener.screenCleared = [&recorder] { recorder.screenCleared(); };
    game.host.listener.inputTaken = [&recorder](engine::TakenInput kind, const QString &text) {
        recorder.inputTaken(kind, text);
    };
    game.host.listener.savedGameChosen = [&recorder](const engine::SavedGameChoice &choice) {
        recorder.dialogChosen(choice);
    };
}

// What a recorded play of a script gave.
struct ScriptedPlay
{
    walkthrough::Walkthrough walk;
    bool ended = false; // the game was over at the end
};

// Plays `f`, written at `adventure`, under a recorder from random start 7:
// REPLAY (which the adventure is given: SCRIPT 2) loads the script file
// `script`, its next command is run `lines` times, then `typedAfter` is typed.
inline ScriptedPlay RecordScriptPlay(AdventureFixture f, const QString &adventure, const QString &script, int lines,
                                     const QStringList &typedAfter = {})
{
    using namespace Qt::Literals::StringLiterals;
    f.word(42, u"REPLA"_s, 0);
    f.entry(0, u"REPLA"_s, u"_"_s, u"SCRIPT 2"_s);
    walkthrough::Recorder recorder;
    ScriptedPlay out;
    {
        PlayHarness game;
        FollowWithRecorder(game, recorder);
        core::setRandomStart(7);
        recorder.begin(7);
        QString error;
        if (!game.start(f, adventure, &error)) {
            ADD_FAILURE() << error.toStdString();
            return out;
        }
        prompts().expectOpenFile(u"Input SCRIPT Name"_s, script);
        game.type(u"REPLAY"_s);
        for (int i = 0; i < lines; ++i) {
            game.engine.nextScriptCommand();
            game.host.runWaits();
        }
        for (const QString &command : typedAfter)
            game.type(command);
        out.ended = game.engine.gameOver();
    }
    out.walk = recorder.walkthrough(walkthrough::LoadedAdventure(adventure));
    core::CloseDatabase();
    return out;
}

} // namespace orvix::test
