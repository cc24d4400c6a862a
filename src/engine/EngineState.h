#pragma once

#include "adventure/EntryCodes.h"
#include "adventure/SystemNumbers.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace orvix::engine {

// The game in memory: the stores the loader fills from the adventure database
// and every condact reads and changes. One adventure is played at a time, so
// the stores live in one engine state object (engineState()), named as the
// rest of the program knows them; tests call resetEngineState().
//
// The position (flags, objects, exits) keeps eleven history slots: 0 is the
// live game, 1-10 the position before each of the last ten sentences. Each
// store is one contiguous block laid out slot by slot, so moving the history
// is ten block copies.
//
// The accessors check their indexes and raise EngineError for a number the
// adventure does not have: a bad number in the data ends the turn with a
// report instead of stopping the program.

inline constexpr int HistorySlots = 11;
inline constexpr int ObjectAttributes = 5;
inline constexpr int CallStackLevels = 200;
inline constexpr int HighestProcessTable = adventure::HighestProcessTable;
inline constexpr int WordFlagTexts = 15; // flags 33-47

// Object attributes.
enum ObjectAttribute { ObjLocation = 0, ObjWeight = 1, ObjAttrBits = 2, ObjNoun = 3, ObjAdjective = 4 };

// Object locations with a meaning of their own.
using adventure::LocNotCreated;
using adventure::LocWorn;
using adventure::LocCarried;
using adventure::LocHere;

// The settings of the Adventure row that play needs, read once per load.
struct AdventureSettings
{
    QString AdvName;
    QString Version;
    QString Author;
    QString SaveName;
    bool SaveNameIsNull = false;
    QString AdvenType;
    int MaxObj = 0;
    int MaxWeight = 0;
    int Font = 0;
    int FontSize = 0;
    int DefPrintWidth = 0;
    quint32 BackColor = 0;
    quint32 TextColor = 0;
    QString DefPicKey;
    QString DefPicLoc;
    bool GraphicsInDb = false;
    bool Graphics = false;
    bool CharSets = false;
    bool Sound = false;
    int DefSndChan = 0;
    int DefSndDev = 0;
    int DefSndVoice = 0;
    int DefSndVol = 0;
    int DefSndBal = 0;
    int DefSndBass = 0;
    QString DefSndDevName;
};

// One vocabulary row as the parser looks words up.
struct VocabRow
{
    int num = 0;
    int type = 0; // VocTypeN
    QString word;
    QString typeName; // VocType
};

// Letters of a word the engine reads under the rules of the adventure's type:
// a typed word is cut to them, and so is every stored word in the index the
// parser looks typed words up in.
inline int WordLengthOfRules(bool brenn, bool orvix)
{
    return brenn ? 4 : (orvix ? 30 : 5);
}

// The vocabulary in memory: typed words are looked up here, never in SQL.
struct Vocabulary
{
    // Rows of each word cut to the letters the engine reads (upper case), in
    // the order VocTypeN, VocNum, Word; words that cut the same and carry the
    // same type and number give one row, the first.
    QHash<QString, std::vector<VocabRow>> byWord;
    // The conjunctions (type 5), in that order.
    QStringList conjunctions;
    // The first word of a number by type number and by type name (upper case).
    QHash<qint64, QString> byTypeAndNum;
    QHash<QString, QString> byTypeNameAndNum;
    // The numbers of the nouns (type 2).
    QSet<int> nounNumbers;

    static qint64 key(int type, int num) { return (qint64(type) << 32) | quint32(num); }
};

using adventure::EntryWordFits;

// One process table: the start of each entry in the flat item store. An
// entry's items are: 0 the table's last entry number, 1 verb, 2 noun,
// 3 NumCAs, 4 onwards the condact numbers.
struct ProcessTable
{
    std::vector<int32_t> entryStart;
    std::vector<int32_t> entryLength;
    // The verb and noun of each entry side by side (items 1 and 2, as
    // processItem reads them): the walk over the table reads only these.
    std::vector<std::array<int16_t, 2>> entryWords;
    // Each entry's number as the author sees it (CaNum), for the messages
    // that name an entry.
    std::vector<int32_t> entryKeys;
    // The entries by verb, so that a walk reads only the entries whose verb
    // fits: (verb, entry) in that order; and the entries whose verb fits
    // every sentence, by the Orv rules (1 and 255) and by the Brenn rules
    // (255). Made by index() once the entries are in.
    std::vector<std::pair<int16_t, int32_t>> entriesByVerb;
    // Where the entries of each verb 0-255 start in entriesByVerb (257
    // places, the last the end of verb 255's): a walk finds its verb's
    // entries without a search.
    std::vector<int32_t> verbStart;
    std::vector<int32_t> wildOrvEntries;
    std::vector<int32_t> wildBrennEntries;
    void index();
    // The first entry from `from` to `last` whose words fit the sentence
    // (items past the entries read 0); last + 1 when none does.
    int nextMatchingEntry(int from, int last, bool brenn, int verb, int noun) const;
};

// A number for a change of the objects that no earlier change had.
uint64_t NewObjectStamp();

struct EngineState
{
    // Sizes worked out by the loader (see the Letter table of the stores).
    int F = 0;  // flags
    int O = 0;  // objects
    int M = 0;  // messages
    int S = 0;  // system messages
    int L = -1; // highest location number
    int X = 0;  // longest exit list
    int P = -1; // highest process table number
    int H = 0;  // highest condact code

    std::vector<int16_t> intFlags;   // [slot][flag]
    std::vector<int16_t> intObjects; // [slot][object][attribute]
    // Stamps of the last change of the live objects (slot 0): of any
    // attribute, and of a noun or adjective. What is worked out from the
    // objects is kept with the stamp it was worked out at and used while
    // the stamp stays.
    uint64_t objectsChanged = NewObjectStamp();
    uint64_t objectWordsChanged = objectsChanged;
    // The weight of what the player carries and wears, as WEIGHT adds it up.
    struct CarriedWeight
    {
        uint64_t at = 0;
        int total = 0;
    } carriedWeight;
    // The objects by noun (noun, object number), in that order, and where
    // the objects of each noun 0-255 start among them (257 places, the last
    // the end of noun 255's).
    struct NounIndex
    {
        uint64_t at = 0;
        std::vector<std::pair<int16_t, int16_t>> objects;
        std::vector<int32_t> nounStart;
    } objectsByNoun;
    // The exits store: item 0 of each location row, its visited mark, is
    // part of the position, [slot][location 0..L+1]; items 1 onwards (the
    // count, then the exit numbers) never change in play and are kept once,
    // row after row, each as long as the numbers it has (items past them
    // read 0). So the store grows with the exits that exist, not with the
    // highest location times the longest exit list.
    std::vector<int16_t> intExits;
    std::vector<int16_t> exitNumbers;
    std::vector<size_t> exitRowStart; // 0..L+2: where each row begins in exitNumbers; the last, the end
    std::vector<std::array<QString, 3>> strLocTexts; // 0..L+1: picture, long, short
    std::vector<char> locationHasRow;                // 0..L: whether table Locations has the number
    std::vector<QString> strMessages;
    std::vector<std::array<QString, 2>> strSysMessages; // text, text without tags
    std::vector<QString> strObjTexts;
    // The same as their words: the breaks a listing's layout made joined (see adventure/LaidOutBreaks.h).
    std::vector<QString> strObjWords;

    std::vector<ProcessTable> processTables; // 0..P
    std::vector<int16_t> processItems;
    std::vector<int16_t> intParamCounts;     // by code 0..H; -1 where CondActs has no row
    Vocabulary vocabulary;

    std::array<std::array<int16_t, 3>, CallStackLevels> intCallStack{};
    int intCallDepth = -1;

    std::vector<int16_t> intAutoFlags;
    std::vector<int16_t> intRamFlags;
    std::vector<int16_t> intRamObjects;
    std::vector<int16_t> intRamVisited;
    std::array<QString, WordFlagTexts> strWordTexts;

    QString EngineInputLine;
    QString strAnswer;

    // The resume point of a condact that waits for the player.
    int intSkipToProcNum = -1;
    int intEntryNo = -1;
    int intCANo = -1;
    int intSavedParentProcNum = 0;

    int intParentProcNum = 0;
    int intCurProcNum = 0;

    bool blnInputAwaited = false;
    bool blnRestart = false;
    bool blnStopDoAll = false;
    bool blnParseResult = false;
    QString strShownPicture;
    int32_t lngSaveTurn = 1;
    bool StartedFromIDE = false;

    AdventureSettings Adventure;

    // The letters of a typed word the parser reads, when a replay asks for
    // another rule's than the type's (what an export's read-back reads);
    // 0: the type's. Set before the adventure is loaded.
    int WordLettersRead = 0;

    // The input time-out: whether it runs and its period (TIME).
    bool TimeOutEnabled = false;
    int TimeOutInterval = 0;

    // --- Checked access to the stores -----------------------------------
    // Inline: every condact reads and writes flags and objects through
    // these; only the report of a bad number is out of line.
    int16_t flag(int f, int slot = 0) const
    {
        return intFlags[flagIndex(f, slot)];
    }
    void setFlag(int f, int value, int slot = 0)
    {
        intFlags[flagIndex(f, slot)] = int16_t(value);
    }
    int16_t object(int obj, int attribute, int slot = 0) const
    {
        return intObjects[objectIndex(obj, slot) * ObjectAttributes + size_t(attribute)];
    }
    void setObject(int obj, int attribute, int value, int slot = 0);
    // The live objects were changed other than through setObject.
    void objectsReplaced() { objectWordsChanged = objectsChanged = NewObjectStamp(); }
    int16_t exitItem(int loc, int item, int slot = 0) const;
    void setExitItem(int loc, int item, int value, int slot = 0);
    int exitItems() const { return X + 3; }
    int locationRows() const { return L + 2; }
    // A location of the adventure: a number of 0 to L that table Locations has.
    bool locationExists(int loc) const
    {
        return loc >= 0 && loc <= L && size_t(loc) < locationHasRow.size() && locationHasRow[size_t(loc)];
    }
    // Raises EngineError for a number that is no location of the adventure.
    void checkLocation(int loc) const;

    // Exits: the items 1 onwards of a location row (the loader's part).
    void setExitNumbers(int loc, const std::vector<int16_t> &items);

    // Items of a process entry; items past the entry's numbers read 0, as the
    // zero-filled store of the old program gave them.
    bool hasTable(int p) const { return p >= 0 && p <= P; }
    int16_t processItem(int p, int e, int item) const
    {
        const auto [items, length] = entryItems(p, e);
        return item >= 0 && item < length ? items[item] : int16_t(0);
    }
    // The numbers of an entry and how many there are, as processItem reads
    // them: items from the count on read 0.
    std::pair<const int16_t *, int> entryItems(int p, int e) const
    {
        if (!hasTable(p)) [[unlikely]]
            badTable(p);
        const ProcessTable &table = processTables[size_t(p)];
        // A table without entries reads as one entry of zeros.
        if (e < 0 || size_t(e) >= table.entryStart.size())
            return {nullptr, 0};
        return {processItems.data() + table.entryStart[size_t(e)], table.entryLength[size_t(e)]};
    }
    int entryCount(int p) const;
    // The number the author sees for entry `e` of table `p` (its CaNum);
    // `e` itself where the table keeps none for it.
    int entryKey(int p, int e) const
    {
        if (!hasTable(p))
            return e;
        const std::vector<int32_t> &keys = processTables[size_t(p)].entryKeys;
        return e >= 0 && size_t(e) < keys.size() ? keys[size_t(e)] : e;
    }
    // The parameters that follow condact code c; raises EngineError for a
    // code without a CondActs row (codes 0 and below have none and take none).
    int paramCount(int code) const
    {
        if (code <= 0)
            return 0;
        if (code >= int(intParamCounts.size()) || intParamCounts[size_t(code)] < 0) [[unlikely]]
            badCondact(code);
        return intParamCounts[size_t(code)];
    }

    // The history: slot a receives slot a - 1, for a from 10 down to 1.
    void shiftHistory();
    // Slot 0 receives the whole position of slot n.
    void restoreSlot(int n);

private:
    // Raise EngineError naming the number the adventure does not have.
    [[noreturn]] static void badFlag(int f);
    [[noreturn]] static void badObject(int obj);
    [[noreturn]] static void badSlot(int slot);
    [[noreturn]] static void badCondact(int code);
    [[noreturn]] static void badTable(int p);
    size_t flagIndex(int f, int slot) const
    {
        if (f < 0 || f >= F) [[unlikely]]
            badFlag(f);
        if (slot < 0 || slot >= HistorySlots) [[unlikely]]
            badSlot(slot);
        return size_t(slot) * size_t(F) + size_t(f);
    }
    size_t objectIndex(int obj, int slot) const
    {
        if (obj < 0 || obj >= O) [[unlikely]]
            badObject(obj);
        if (slot < 0 || slot >= HistorySlots) [[unlikely]]
            badSlot(slot);
        return size_t(slot) * size_t(O) + size_t(obj);
    }
};

EngineState &engineState();
void resetEngineState();

} // namespace orvix::engine
