// The interpreter's dispatch: each condact code to its procedure, with the
// parameters read from the entry.

#include "CondactTable.h"
#include "EngineRun.h"

namespace orvix::engine {

bool Engine::runCondition(Run &run, int code)
{
    const int a = run.p1;
    const int b = run.p2;
    switch (code) {
    case cc::AT: return AT(a);
    case cc::NOTAT: return NOTAT(a);
    case cc::ATGT: return ATGT(a);
    case cc::ATLT: return ATLT(a);
    case cc::PRESENT: return PRESENT(a);
    case cc::ABSENT: return ABSENT(a);
    case cc::WORN: return WORN(a);
    case cc::NOTWORN: return NOTWORN(a);
    case cc::CARRIED: return CARRIED(a);
    case cc::NOTCARR: return NOTCARR(a);
    case cc::ISAT: return ISAT(a, b);
    case cc::ISNOTAT: return ISNOTAT(a, b);
    case cc::ZERO: return ZERO(a);
    case cc::NOTZERO: return NOTZERO(a);
    case cc::EQ: return EQ(a, b);
    case cc::NOTEQ: return NOTEQ(a, b);
    case cc::GT: return GT(a, b);
    case cc::LT: return LT(a, b);
    case cc::SAME: return SAME(a, b);
    case cc::NOTSAME: return NOTSAME(a, b);
    case cc::ADJECT1: return WordCondition(35, a);
    case cc::ADVERB: return WordCondition(36, a);
    case cc::PREP: return WordCondition(43, a);
    case cc::NOUN2: return WordCondition(44, a);
    case cc::ADJECT2: return WordCondition(45, a);
    case cc::CHANCE: return CHANCE(a);
    case cc::TIMEOUT: return TIMEOUT();
    case cc::YESNO: return YESNO(a);
    case cc::QUIT: return QUIT(run.done);
    default: return run.lastResult; // 129-149 and the like test nothing
    }
}

// The actions that never wait. The answer is MOVE's; the others give true.
bool Engine::runAction(Run &run, int code)
{
    const int a = run.p1;
    const int b = run.p2;
    switch (code) {
    case cc::SET: SET(a); break;
    case cc::CLEAR: CLEAR(a); break;
    case cc::PLUS: PLUS(a, b); break;
    case cc::MINUS: MINUS(a, b); break;
    case cc::LET: LET(a, b); break;
    case cc::ADD: ADD(a, b); break;
    case cc::SUB: SUB(a, b); break;
    case cc::COPYFF: COPYFF(a, b); break;
    case cc::RANDOM: RANDOM(a); break;
    case cc::MES: MES(a); break;
    case cc::MESSAGE: MESSAGE(a); break;
    case cc::SYSMESS: SYSMESS(a); break;
    case cc::NEWLINE: NEWLINE(); break;
    case cc::NEWTEXT: NEWTEXT(); break;
    case cc::DESC: DESC(run.done); break;
    case cc::DONE: DONE(run.done); break;
    case cc::NOTDONE: NOTDONE(run.done); break;
    case cc::OK: OKAction(run.done); break;
    case cc::MESF: MES(m_s.flag(a)); break;
    case cc::MESSGF: MESSAGE(m_s.flag(a)); break;
    case cc::SYSMSGF: SYSMESS(m_s.flag(a)); break;
    default: break; // LINE, INPUT, BORDER, EXTERN, PROTECT, SAVEAT, BACKAT, PRINTAT do nothing
    }
    return true;
}

} // namespace orvix::engine
