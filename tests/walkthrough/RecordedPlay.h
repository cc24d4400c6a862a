#pragma once

// A game of the play harness that a walkthrough recorder follows, as the
// engine window feeds it while an author tests.

#include "support/PlayHarness.h"

#include "walkthrough/Recorder.h"

namespace orvix::test {

inline void FollowWithRecorder(PlayHarness &game, walkthrough::Recorder &recorder)
{
    game.host.listener.printed = [&recorder](const QString &piece) { recorder.printed(piece); };
    game.host.listener.lineEnded = [&recorder] { recorder.lineEnded(); };
    game.host.listener.screenCleared = [&recorder] { recorder.screenCleared(); };
    game.host.listener.inputTaken = [&recorder](engine::TakenInput kind, const QString &text) {
        recorder.inputTaken(kind, text);
    };
}

} // namespace orvix::test
