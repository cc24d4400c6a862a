#pragma once

// The numbers a process entry stores for the engine: its condact codes and
// the word numbers that fit any word. Databases, stored games and the
// engine's numeric forms use them, so they never change; the engine runs
// them, and the checks of stored entries read them.

namespace orvix::adventure {

// The condact codes (cc::PLUS and so on). Conditions are 101-128 and 150,
// actions 201-294; every code below 200 is run as a condition, every other
// one as an action.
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

// Whether an entry's verb or noun fits the sentence's word: 255 fits any
// word, and by the Orv rules 1 does too.
inline bool EntryWordFits(int entryWord, int word, bool brenn)
{
    return entryWord == 255 || entryWord == word || (!brenn && entryWord == 1);
}

} // namespace orvix::adventure
