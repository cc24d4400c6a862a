#pragma once

#include "adventure/EntryCodes.h"

#include <QString>

namespace orvix::engine {

// The condact codes the engine knows (cc::PLUS and so on), as the adventure
// stores them. The number of parameters stored after a code in a process
// entry comes from table CondActs; the engine checks it at load against what
// each handler reads (the do-nothing condacts accept any count).
namespace cc = adventure::cc;
using adventure::HighestCondact;
using adventure::LowestCondact;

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
