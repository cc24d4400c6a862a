// PAUSE and the Brenn pause selector: a wait is a resume point, the turn
// goes on when the host reports that the time has passed.

#include "EngineRun.h"

#include "Midi.h"
#include "text/TextOutput.h"

#include "core/CoreState.h"
#include "core/Database.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::engine {

Task<> Engine::PAUSE(int n, bool &done, int noSelector)
{
    const int selector = m_s.flag(Flag::BrennPause);
    if (noSelector == 0 && m_brenn && selector != 0 && selector <= 21) {
        co_await pauseEffect(selector, n, done);
        CLEAR(Flag::BrennPause);
        co_return;
    }
    // In 32 bits: a long pause waits its full time and a negative one not at all.
    const int units = n == 0 ? 256 : n;
    co_await waitFor(units > 0 ? units * 20 : 0);
}

// Notes of a pause effect in `voice`, then the voice of before. Effects 1
// and 3 play their notes without the pause of flag 1012.
Task<> Engine::pauseNotes(int voice, int duration, std::vector<int> pitches, bool withPause, bool &done)
{
    const int remembered = soundState().MidiVoice;
    SOUND(voice);
    const int pause = m_s.flag(Flag::BeepPause);
    if (!withPause)
        CLEAR(Flag::BeepPause);
    for (int pitch : pitches)
        co_await BEEP(duration, pitch, done);
    if (!withPause)
        LET(Flag::BeepPause, pause);
    SOUND(remembered);
}

Task<> Engine::pauseEffect(int selector, int n, bool &done)
{
    std::vector<int> pitches;
    switch (selector) {
    case 1:
    case 3:
        for (int k = 0; k <= std::max(n, 0); ++k)
            pitches.push_back(selector == 1 ? 100 + k : 100 - k);
        co_await pauseNotes(56, 50, pitches, false, done);
        break;
    case 2:
    case 5:
    case 6:
        pitches.assign(size_t(std::max(n, 0)), 120);
        co_await pauseNotes(selector == 2 ? 124 : (selector == 5 ? 56 : 126), selector == 2 ? 100 : (selector == 5 ? 150 : 50),
                            pitches, true, done);
        break;
    case 7:
        if (core::coreState().CurrentCharSet != 0)
            engine::CHARSET(0);
        break;
    case 8: {
        const bool hasSet1 =
            !core::AdventureConnection().query(u"SELECT charkey FROM characters WHERE charset = 1"_s).rows.empty();
        if (hasSet1 && core::coreState().CurrentCharSet != 1)
            engine::CHARSET(1);
        break;
    }
    case 10:
        // System message n takes the place of system message 1, both forms.
        if (n >= 0 && n <= 28 && !m_orvix && n < m_s.S && m_s.S > 1)
            m_s.strSysMessages[1] = m_s.strSysMessages[size_t(n)];
        break;
    case 11: LET(Flag::MaxCarried, n); break;
    case 12:
    case 13:
        m_s.blnRestart = true;
        DONE(done);
        break;
    case 14: PLUS(Flag::MaxCarried, n); break;
    case 15: MINUS(Flag::MaxCarried, n); break;
    case 19: GRAPHIC(n == 0 ? 0 : (n == 255 ? 1 : 2)); break;
    case 21:
        if (n == 50)
            RAMSAVE();
        else
            RAMLOAD(28);
        break;
    default: break;
    }
    co_return;
}

} // namespace orvix::engine
