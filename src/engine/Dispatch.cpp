// The interpreter's dispatch: each condact code to its procedure, with the
// parameters read from the entry.

#include "CondactTable.h"
#include "EngineRun.h"
#include "text/TextOutput.h"

namespace orvix::engine {

// Evaluates one condition with the parameters held in `run`. Most cases only read the game's
// state, but YESNO and QUIT also change it, so a condition must be run just once each time the
// entry reaches it.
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
    // EQ, GT and LT compare flag a with the number b, while SAME compares two flags: EQ 60 5 asks
    // whether flag 60 holds 5, SAME 60 5 whether flags 60 and 5 hold the same.
    case cc::EQ: return EQ(a, b);
    case cc::NOTEQ: return NOTEQ(a, b);
    case cc::GT: return GT(a, b);
    case cc::LT: return LT(a, b);
    case cc::SAME: return SAME(a, b);
    case cc::NOTSAME: return NOTSAME(a, b);
    // The five word conditions differ only in the flag they read. A parameter of 255 also matches
    // a flag of 0, so ADJECT1 255 holds when flag 35 is 0.
    case cc::ADJECT1: return WordCondition(35, a);
    case cc::ADVERB: return WordCondition(36, a);
    case cc::PREP: return WordCondition(43, a);
    case cc::NOUN2: return WordCondition(44, a);
    case cc::ADJECT2: return WordCondition(45, a);
    case cc::CHANCE: return CHANCE(a);
    case cc::TIMEOUT: return TIMEOUT();
    // YESNO and QUIT are run twice for one question. The first run asks it, sets the flag
    // AnswerPending and gives false; the run after the player's answer finds that flag set, clears
    // it and judges the answer.
    case cc::YESNO: return YESNO(a);
    case cc::QUIT: return QUIT(run.done);
    // The earlier result is passed on because a fixed true or false would replace what the last
    // real condition found.
    default: return run.lastResult; // 129-149 and the like test nothing
    }
}

// The actions that never wait. The answer is MOVE's; the others give true.
bool Engine::runAction(Run &run, int code)
{
    const int a = run.p1;
    const int b = run.p2;
    // A reference, so that a handler which sets `done` sets it in `run` itself, where the caller
    // sees it; a copy would lose it.
    bool &done = run.done;
    switch (code) {
    case cc::GET: GET(a, done); break;
    case cc::DROP: DROP(a, done); break;
    case cc::WEAR: WEAR(a, done); break;
    case cc::REMOVE: REMOVE(a, done); break;
    // CREATE, DESTROY and PUTO all end in PLACE, with the location or the object filled in. None
    // of them is given `done`, so they cannot end the table.
    case cc::CREATE: CREATE(a); break;
    case cc::DESTROY: DESTROY(a); break;
    case cc::SWAP: SWAP(a, b); break;
    case cc::PLACE: PLACE(a, b); break;
    case cc::PUTO: PUTO(a); break;
    case cc::PUTIN: PUTIN(a, b, done); break;
    case cc::TAKEOUT: TAKEOUT(a, b, done); break;
    case cc::DROPALL: DROPALL(); break;
    case cc::AUTOG: AUTOG(done); break;
    case cc::AUTOD: AUTOD(done); break;
    case cc::AUTOW: AUTOW(done); break;
    case cc::AUTOR: AUTOR(done); break;
    case cc::AUTOP: AUTOP(a, done); break;
    case cc::AUTOT: AUTOT(a, done); break;
    case cc::COPYOO: COPYOO(a, b); break;
    case cc::COPYOF: COPYOF(a, b); break;
    case cc::COPYFO: COPYFO(a, b); break;
    case cc::WHATO: WHATO(); break;
    case cc::WEIGH: WEIGH(a, b); break;
    case cc::SET: SET(a); break;
    case cc::CLEAR: CLEAR(a); break;
    // PLUS and MINUS change flag a by the number b and keep the result from 0 to 999: 990 plus 20
    // gives 999.
    case cc::PLUS: PLUS(a, b); break;
    case cc::MINUS: MINUS(a, b); break;
    case cc::LET: LET(a, b); break;
    // Here the target is the second parameter: with 5 in flag a and 12 in flag b, ADD leaves 17 in
    // flag b and SUB leaves 7. COPYFF also writes to flag b.
    case cc::ADD: ADD(a, b); break;
    case cc::SUB: SUB(a, b); break;
    case cc::COPYFF: COPYFF(a, b); break;
    case cc::RANDOM: RANDOM(a); break;
    // Returns at once, since a break would lead to the true at the end and lose the result.
    case cc::MOVE: return MOVE(a);
    case cc::GOTO: GOTO(a); break;
    case cc::WEIGHT: WEIGHT(a); break;
    case cc::ABILITY: ABILITY(a, b); break;
    case cc::MODE: MODE(a, b); break;
    case cc::PROMPT: PROMPT(a); break;
    case cc::TIME: TIME(a, b); break;
    case cc::PRINT: PRINT(a); break;
    case cc::TURNS: TURNS(); break;
    case cc::SCORE: SCORE(); break;
    case cc::CLS: CLS(); break;
    case cc::NEWLINE: NEWLINE(); break;
    case cc::MES: MES(a); break;
    case cc::MESSAGE: MESSAGE(a); break;
    case cc::SYSMESS: SYSMESS(a); break;
    case cc::GRAPHIC: GRAPHIC(a); break;
    case cc::PICTURE: PICTURE(a); break;
    // The calls marked engine:: go to free functions of the namespace, not to methods, so they get
    // nothing of this Engine but the parameter.
    case cc::PAPER: engine::PAPER(a); break;
    case cc::INK: engine::INK(a); break;
    case cc::CHARSET: engine::CHARSET(a); break;
    case cc::LISTOBJ: LISTOBJ(); break;
    case cc::LISTAT: LISTAT(a); break;
    case cc::INVEN: INVEN(); break;
    case cc::DESC: DESC(done); break;
    case cc::END: END(); break;
    case cc::DONE: DONE(done); break;
    case cc::NOTDONE: NOTDONE(done); break;
    case cc::OK: OKAction(done); break;
    case cc::ANYKEY: ANYKEY(); break;
    case cc::PARSE: PARSE(); break;
    case cc::NEWTEXT: NEWTEXT(); break;
    case cc::RESET: RESET(a, done); break;
    case cc::FNTSIZE: engine::FNTSIZE(a); break;
    case cc::BRIGHT: engine::BRIGHT(a); break;
    case cc::FLASH: engine::FLASH(a); break;
    case cc::INVERSE: engine::INVERSE(a); break;
    case cc::OVER: engine::OVER(a); break;
    case cc::SAVE: SAVE(done); break;
    case cc::LOAD: LOAD(done); break;
    case cc::RAMSAVE: RAMSAVE(); break;
    case cc::RAMLOAD: RAMLOAD(a); break;
    case cc::SCRIPT: SCRIPT(a, done); break;
    case cc::SOUND: SOUND(a); break;
    case cc::AGAIN: AGAIN(); break;
    case cc::OOPS: OOPS(a); break;
    case cc::AUTODEC: AUTODEC(a, b); break;
    case cc::AUTOINC: AUTOINC(a, b); break;
    // The parameter names a flag, and the flag's value picks the message: with 12 in flag 60, MESF
    // 60 prints what MES 12 would.
    case cc::MESF: MES(m_s.flag(a)); break;
    case cc::MESSGF: MESSAGE(m_s.flag(a)); break;
    case cc::SYSMSGF: SYSMESS(m_s.flag(a)); break;
    // PAUSE, BEEP, PROCESS and DOALL have no case either: they are coroutines that have to be
    // awaited, which this plain method cannot do.
    default: break; // LINE, INPUT, BORDER, EXTERN, PROTECT, SAVEAT, BACKAT, PRINTAT do nothing
    }
    // DONE gives true as well; that the table ends is told through run.done, not through this
    // result.
    return true;
}

} // namespace orvix::engine
