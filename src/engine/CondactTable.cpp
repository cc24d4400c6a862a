/*
 * Holds the engine's condacts as constant rows and finds them by code or by name. The first lookup
 * builds an index over the rows, an array for codes and a hash for names, and later lookups read
 * that same index. A name leads through the hash to a code, and a code through the array to its
 * row, so text becomes a definition in two steps. The rows only describe: a new condact that is to
 * do something also needs its handler in the interpreter, and the flag numbers of the word
 * conditions stand both here and in runCondition and have to agree.
 */
#include "CondactTable.h"

#include <QHash>

#include <array>

namespace orvix::engine {

namespace {

using T = TraceStyle;
using namespace cc;

// Every condact the engine runs: its name, the parameters its handler reads
// and its trace form.
constexpr CondactInfo kCondacts[] = {
    {AT, u"AT", 1, T::ParenAt}, {NOTAT, u"NOTAT", 1}, {ATGT, u"ATGT", 1}, {ATLT, u"ATLT", 1},
    {PRESENT, u"PRESENT", 1}, {ABSENT, u"ABSENT", 1}, {WORN, u"WORN", 1}, {NOTWORN, u"NOTWORN", 1},
    {CARRIED, u"CARRIED", 1}, {NOTCARR, u"NOTCARR", 1}, {ISAT, u"ISAT", 2}, {ISNOTAT, u"ISNOTAT", 2},
    {ZERO, u"ZERO", 1}, {NOTZERO, u"NOTZERO", 1}, {EQ, u"EQ", 2}, {NOTEQ, u"NOTEQ", 2}, {GT, u"GT", 2},
    {LT, u"LT", 2}, {SAME, u"SAME", 2}, {NOTSAME, u"NOTSAME", 2},
    {ADJECT1, u"ADJECT1", 1, T::WordFlag, 35}, {ADVERB, u"ADVERB", 1, T::WordFlag, 36},
    {PREP, u"PREP", 1, T::WordFlagPrep, 43}, {NOUN2, u"NOUN2", 1, T::WordFlag, 44},
    {ADJECT2, u"ADJECT2", 1, T::WordFlag, 45}, {CHANCE, u"CHANCE", 1}, {TIMEOUT, u"TIMEOUT", 0, T::Empty},
    {YESNO, u"YESNO", 1, T::YesNo}, {QUIT, u"QUIT", 0, T::Empty},

    {GET, u"GET", 1, T::FirstParam}, {DROP, u"DROP", 1, T::FirstParam}, {WEAR, u"WEAR", 1, T::FirstParam},
    {REMOVE, u"REMOVE", 1, T::FirstParam}, {CREATE, u"CREATE", 1, T::FirstParam},
    {DESTROY, u"DESTROY", 1, T::FirstParam}, {SWAP, u"SWAP", 2, T::BothParams},
    {PLACE, u"PLACE", 2, T::BothParams}, {PUTO, u"PUTO", 1, T::FirstParam},
    {PUTIN, u"PUTIN", 2, T::BothParams}, {TAKEOUT, u"TAKEOUT", 2, T::BothParams},
    {DROPALL, u"DROPALL", 0, T::NoParams}, {AUTOG, u"AUTOG", 0, T::NoParams},
    {AUTOD, u"AUTOD", 0, T::NoParams}, {AUTOW, u"AUTOW", 0, T::NoParams}, {AUTOR, u"AUTOR", 0, T::NoParams},
    {AUTOP, u"AUTOP", 1, T::FirstParam}, {AUTOT, u"AUTOT", 1, T::FirstParam},
    {COPYOO, u"COPYOO", 2, T::BothParams}, {COPYOF, u"COPYOF", 2, T::BothParams},
    {COPYFO, u"COPYFO", 2, T::BothParams}, {WHATO, u"WHATO", 0, T::NoParams},
    {WEIGH, u"WEIGH", 2, T::BothParams}, {SET, u"SET", 1, T::FirstParam}, {CLEAR, u"CLEAR", 1, T::FirstParam},
    {PLUS, u"PLUS", 2, T::BothParams}, {MINUS, u"MINUS", 2, T::BothParams}, {LET, u"LET", 2, T::BothParams},
    {ADD, u"ADD", 2, T::BothParams}, {SUB, u"SUB", 2, T::BothParams}, {COPYFF, u"COPYFF", 2, T::BothParams},
    {RANDOM, u"RANDOM", 1, T::FirstParam}, {MOVE, u"MOVE", 1, T::FirstParam}, {GOTO, u"GOTO", 1, T::FirstParam},
    {WEIGHT, u"WEIGHT", 1, T::FirstParam}, {ABILITY, u"ABILITY", 2, T::BothParams},
    {MODE, u"MODE", 2, T::BothParams}, {LINE, u"LINE", -1, T::FirstParam},
    {GRAPHIC, u"GRAPHIC", 1, T::FirstParam}, {PROMPT, u"PROMPT", 1, T::FirstParam},
    {INPUT, u"INPUT", -1, T::FirstParam}, {TIME, u"TIME", 2, T::BothParams},
    {PROTECT, u"PROTECT", -1, T::NoParams}, {PRINT, u"PRINT", 1, T::FirstParam},
    {TURNS, u"TURNS", 0, T::NoParams}, {SCORE, u"SCORE", 0, T::NoParams}, {CLS, u"CLS", 0, T::NoParams},
    {NEWLINE, u"NEWLINE", 0, T::NoParams}, {MES, u"MES", 1, T::FirstParam},
    {MESSAGE, u"MESSAGE", 1, T::FirstParam}, {SYSMESS, u"SYSMESS", 1, T::FirstParam},
    {PICTURE, u"PICTURE", 1, T::FirstParam}, {PAPER, u"PAPER", 1, T::FirstParam},
    {INK, u"INK", 1, T::FirstParam}, {BORDER, u"BORDER", -1, T::FirstParam},
    {CHARSET, u"CHARSET", 1, T::FirstParam}, {SAVEAT, u"SAVEAT", -1, T::NoParams},
    {BACKAT, u"BACKAT", -1, T::NoParams}, {PRINTAT, u"PRINTAT", -1, T::BothParams},
    {LISTOBJ, u"LISTOBJ", 0, T::NoParams}, {LISTAT, u"LISTAT", 1, T::FirstParam},
    {INVEN, u"INVEN", 0, T::NoParams}, {DESC, u"DESC", 0, T::NoParams}, {END, u"END", 0, T::NoParams},
    {DONE, u"DONE", 0, T::NoParams}, {NOTDONE, u"NOTDONE", 0, T::NoParams}, {OK, u"OK", 0, T::NoParams},
    {SAVE, u"SAVE", 0, T::NoParams}, {LOAD, u"LOAD", 0, T::NoParams}, {RAMSAVE, u"RAMSAVE", 0, T::NoParams},
    {RAMLOAD, u"RAMLOAD", 1, T::FirstParam}, {ANYKEY, u"ANYKEY", 0, T::NoParams},
    {PAUSE, u"PAUSE", 1, T::FirstParam}, {PARSE, u"PARSE", 0, T::NoParams},
    {NEWTEXT, u"NEWTEXT", 0, T::NoParams}, {BEEP, u"BEEP", 2, T::BothParams},
    {PROCESS, u"PROCESS", 1, T::FirstParam}, {DOALL, u"DOALL", 1, T::FirstParam},
    {RESET, u"RESET", 1, T::FirstParam}, {EXTERN, u"EXTERN", -1, T::NoParams},
    {SCRIPT, u"SCRIPT", 1, T::NoParams}, {SOUND, u"SOUND", 1, T::FirstParam},
    {FNTSIZE, u"FNTSIZE", 1, T::FirstParam}, {BRIGHT, u"BRIGHT", 1, T::FirstParam},
    {FLASH, u"FLASH", 1, T::FirstParam}, {INVERSE, u"INVERSE", 1, T::FirstParam},
    {OVER, u"OVER", 1, T::FirstParam}, {AGAIN, u"AGAIN", 0, T::NoParams}, {OOPS, u"OOPS", 1, T::FirstParam},
    {AUTODEC, u"AUTODEC", 2, T::BothParams}, {AUTOINC, u"AUTOINC", 2, T::BothParams},
    {MESF, u"MESF", 1, T::FirstParam}, {MESSGF, u"MESSGF", 1, T::FirstParam},
    {SYSMSGF, u"SYSMSGF", 1, T::FirstParam},
};

// The two ways into kCondacts. The array points at the rows instead of copying them; the rows live
// as long as the program, so FindCondact can hand these pointers out and no caller has to free or
// keep them.
struct Index
{
    // One slot for each code from 0 to HighestCondact, hence the + 1. The empty braces set every
    // slot to nullptr, which is how a code within the range but without a row is later told from a
    // known one.
    std::array<const CondactInfo *, HighestCondact + 1> byCode{};
    QHash<QString, int> byName;
    Index()
    {
        // Codes and names must each be unique among the rows: a second row with the same code or
        // name would silently take the place of the first.
        for (const CondactInfo &info : kCondacts) {
            // The index is not checked here, so a row's code has to lie between 0 and
            // HighestCondact; a higher one would be written past the end of the array.
            byCode[size_t(info.code)] = &info;
            // The key is the name exactly as the row spells it, in capitals. A row in small
            // letters could not be found, because CondactCode looks up capitals only.
            byName.insert(QString::fromUtf16(info.name), info.code);
        }
    }
};

const Index &index()
{
    // Built at the first call and not at program start, so a lookup made while other static
    // objects are being set up still finds it filled. The language lets only one thread build it.
    static const Index idx;
    return idx;
}

} // namespace

const CondactInfo *FindCondact(int code)
{
    // Tested before the cast below: as a size_t, -1 would become a huge index.
    if (code < 0 || code > HighestCondact)
        return nullptr;
    return index().byCode[size_t(code)];
}

int CondactCode(const QString &name)
{
    // Blanks around the name and its case do not matter: " plus " is looked up as "PLUS" and gives
    // cc::PLUS. An empty or unknown name gives the 0 passed as the default.
    return index().byName.value(name.trimmed().toUpper(), 0);
}

} // namespace orvix::engine
