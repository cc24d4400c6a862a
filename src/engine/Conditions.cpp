// The conditions: where the player and the objects are, what the flags hold,
// the words of the sentence, chance, the time-out, and the two questions.

#include "Engine.h"

#include "text/Markup.h"

#include "core/Routines.h"

namespace orvix::engine {

bool Engine::AT(int l) const
{
    return m_s.flag(Flag::Location) == l;
}

bool Engine::ATGT(int l) const
{
    return m_s.flag(Flag::Location) > l;
}

bool Engine::ATLT(int l) const
{
    return m_s.flag(Flag::Location) < l;
}

bool Engine::PRESENT(int o) const
{
    return WORN(o) || CARRIED(o) || ISAT(o, LocHere);
}

bool Engine::ZERO(int f) const
{
    return m_s.flag(f) == 0;
}

bool Engine::EQ(int f, int v) const
{
    return m_s.flag(f) == v;
}

bool Engine::GT(int f, int v) const
{
    return m_s.flag(f) > v;
}

bool Engine::LT(int f, int v) const
{
    return m_s.flag(f) < v;
}

bool Engine::SAME(int f, int g) const
{
    return m_s.flag(f) == m_s.flag(g);
}

bool Engine::WordCondition(int flag, int w) const
{
    const int value = m_s.flag(flag);
    return value == w || (w == 255 && value == 0);
}

bool Engine::CHANCE(int p) const
{
    return core::RandomInt(100) <= p;
}

bool Engine::TIMEOUT() const
{
    return IsFlagBitSet(Flag::TimeoutOptions, 7);
}

// The answer begins with the letter of a yes: the first character of system
// message 30 without its tags (an empty answer matches only an empty text).
static bool answerIsYes(const QString &answer, const QString &yes)
{
    return answer.left(1) == yes.left(1);
}

bool Engine::YESNO(int m)
{
    if (m_s.flag(Flag::AnswerPending) == 0) {
        NEWLINE();
        MES(m);
        SET(Flag::AnswerPending);
        m_s.strAnswer.clear();
        LET(Flag::YesNoAnswer, 0);
        return false;
    }
    CLEAR(Flag::AnswerPending);
    m_s.intEntryNo = -1;
    m_s.intCANo = -1;
    const bool yes = answerIsYes(m_s.strAnswer, engineSysMessText(SysMsg::YesLetter, 1));
    LET(Flag::YesNoAnswer, yes ? 2 : 1);
    LET(Flag::Verb, 0);
    return yes;
}

bool Engine::QUIT(bool &done)
{
    if (m_s.flag(Flag::AnswerPending) == 0) {
        NEWLINE();
        ShowSysMess(SysMsg::QuitQuestion);
        SET(Flag::AnswerPending);
        m_s.strAnswer.clear();
        return false;
    }
    CLEAR(Flag::AnswerPending);
    m_s.intEntryNo = -1;
    m_s.intCANo = -1;
    if (answerIsYes(m_s.strAnswer, engineSysMessText(SysMsg::YesLetter, 1)))
        return true;
    NEWTEXT();
    // The table ends as after the action DONE, which marks that an action ran:
    // a player who chose to play on is not told the sentence failed.
    SET(Flag::ActionRun);
    DONE(done);
    return false;
}

// ---- Flag and value actions ----------------------------------------------

// The sums are worked out in 32 bits and then kept between 0 and 999, so a
// flag that LET set high cannot overflow.
void Engine::PLUS(int f, int v)
{
    const int sum = int(m_s.flag(f)) + v;
    m_s.setFlag(f, sum > 999 ? 999 : (sum < 0 ? 0 : sum));
}

void Engine::MINUS(int f, int v)
{
    const int diff = int(m_s.flag(f)) - v;
    m_s.setFlag(f, diff < 0 ? 0 : (diff > 999 ? 999 : diff));
}

void Engine::ADD(int f, int g)
{
    PLUS(g, m_s.flag(f));
}

void Engine::SUB(int f, int g)
{
    MINUS(g, m_s.flag(f));
}

void Engine::COPYFF(int f, int g, int readSlot, int writeSlot)
{
    m_s.setFlag(g, m_s.flag(f, readSlot), writeSlot);
}

void Engine::RANDOM(int f)
{
    m_s.setFlag(f, core::RandomInt(100));
}

} // namespace orvix::engine
