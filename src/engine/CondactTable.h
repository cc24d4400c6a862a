#pragma once

#include <QString>

namespace orvix::engine {

// The condact codes the engine knows (cc::PLUS and so on). Conditions are 101-128 and 150, actions
// 201-294; every code below 200 is run as a condition, every other one as an
// action. The number of parameters stored after a code in a process entry comes
// from table CondActs; the engine checks it at load against what each handler
// reads (the do-nothing condacts accept any count).
namespace cc {
enum Code : int {
    AT = 101, NOTAT, ATGT, ATLT, PRESENT, ABSENT, WORN, NOTWORN, CARRIED, NOTCARR, ISAT, ISNOTAT, ZERO, NOTZERO,
    EQ, NOTEQ, GT, LT, SAME, NOTSAME, ADJECT1, ADVERB, PREP, NOUN2, ADJECT2, CHANCE, TIMEOUT, YESNO,
    QUIT = 150,
    GET = 201, DROP, WEAR, REMOVE, CREATE, DESTROY, SWAP, PLACE, PUTO, PUTIN, TAKEOUT, DROPALL, AUTOG, AUTOD,
    AUTOW, AUTOR, AUTOP, AUTOT, COPYOO, COPYOF, COPYFO, WHATO, WEIGH, SET, CLEAR, PLUS, MINUS, LET, ADD, SUB,
    COPYFF, RANDOM, MOVE, GOTO, WEIGHT, ABILITY, MODE, LINE, GRAPHIC, PROMPT, INPUT, TIME, PROTECT, PRINT,
    TURNS, SCORE, CLS, NEWLINE, MES, MESSAGE, SYSMESS, PICTURE, PAPER, INK, BORDER, CHARSET, SAVEAT, BACKAT,
    PRINTAT, LISTOBJ, LISTAT, INVEN, DESC, END, DONE, NOTDONE, OK, SAVE, LOAD, RAMSAVE, RAMLOAD, ANYKEY, PAUSE,
    PARSE, NEWTEXT, BEEP, PROCESS, DOALL, RESET, EXTERN, SCRIPT, SOUND, FNTSIZE, BRIGHT, FLASH, INVERSE, OVER,
    AGAIN, OOPS, AUTODEC, AUTOINC, MESF, MESSGF, SYSMSGF
};
} // namespace cc

inline constexpr int LowestCondact = 101;
inline constexpr int HighestCondact = 294;

// How a condact writes itself into the trace log.
enum class TraceStyle {
    Paren,        // "name(p1,p2) "
    ParenAt,      // "at (p) "
    Empty,        // "timeout() "
    YesNo,        // "Yesno(p) "
    WordFlag,     // "adject1(p) 35:v " (the flag tested and its value)
    WordFlagPrep, // "prep(p) 43v " (the preposition writes no colon)
    NoParams,     // "name "
    FirstParam,   // "name p1 "
    BothParams    // "name p1,p2 "
};

struct CondactInfo
{
    int code = 0;
    const char16_t *name = nullptr; // as condact text writes it
    int params = 0;                 // what the handler reads; -1 for any (does nothing)
    TraceStyle trace = TraceStyle::Paren;
    int wordFlag = 0;               // the flag a word condition tests
};

// The definition of a known code, or nullptr.
const CondactInfo *FindCondact(int code);
// The code of a condact name (any case), or 0.
int CondactCode(const QString &name);

} // namespace orvix::engine
