/*
 * Keeps the single state of the game being played and does the parts of its work that are not
 * inline in the header. Numbers outside a store end in an EngineError thrown from one helper. Each
 * process table is indexed by verb once its entries are in, and the search for fitting entries
 * relies on that index. Sentence history is kept by copying whole slot blocks, and a stamp taken
 * on changes to the live objects tells when results worked out from them are stale.
 */
#include "EngineState.h"

#include "EngineError.h"

#include <algorithm>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace orvix::engine {

namespace {

EngineState &instance()
{
    static EngineState state;
    return state;
}

[[noreturn]] void outOfRange(const QString &what, int number)
{
    throw EngineError(what + u' ' + QString::number(number) + u" does not exist in this adventure"_s);
}

void checkSlot(int slot)
{
    if (slot < 0 || slot >= HistorySlots)
        outOfRange(u"History slot"_s, slot);
}

// Copies one slot's block of a store onto another slot's block.
void copyBlock(std::vector<int16_t> &store, int from, int to)
{
    // The slot size follows from the store's length: 2816 numbers in 11 slots make blocks of 256,
    // so slot 2 starts at 512. A store not yet filled gives 0 and is left alone.
    const size_t block = store.size() / HistorySlots;
    if (block == 0)
        return;
    std::memmove(store.data() + size_t(to) * block, store.data() + size_t(from) * block, block * sizeof(int16_t));
}

} // namespace

// The first stamp is 1, so a cache whose `at` is still 0 never matches. The counter lives outside
// the state and runs on through a reset.
uint64_t NewObjectStamp()
{
    static uint64_t last = 0;
    return ++last;
}

EngineState &engineState()
{
    return instance();
}

void resetEngineState()
{
    // Assigns into the same object, so references from engineState() stay valid, but pointers into
    // its vectors do not.
    instance() = EngineState{};
}

void EngineState::badFlag(int f)
{
    outOfRange(u"Flag"_s, f);
}

void EngineState::badObject(int obj)
{
    outOfRange(u"Object"_s, obj);
}

void EngineState::badSlot(int slot)
{
    outOfRange(u"History slot"_s, slot);
}

void EngineState::setObject(int obj, int attribute, int value, int slot)
{
    intObjects[objectIndex(obj, slot) * ObjectAttributes + size_t(attribute)] = int16_t(value);
    // The stamps speak for the live game only, so a write to a history slot leaves them as they
    // are.
    if (slot != 0)
        return;
    objectsChanged = NewObjectStamp();
    if (attribute == ObjNoun || attribute == ObjAdjective)
        objectWordsChanged = objectsChanged;
}

int16_t EngineState::exitItem(int loc, int item, int slot) const
{
    if (loc < 0 || loc >= locationRows())
        outOfRange(u"Location"_s, loc);
    if (item < 0 || item >= exitItems())
        outOfRange(u"Exit item"_s, item);
    checkSlot(slot);
    if (item == 0)
        return intExits[size_t(slot) * size_t(locationRows()) + size_t(loc)];
    const size_t at = exitRowStart[size_t(loc)] + size_t(item - 1);
    // A row ends where the next begins. With starts 0, 3, 4, location 1 holds one number: item 1
    // is at 3, while item 2 would be at 4 and reads 0.
    return at < exitRowStart[size_t(loc) + 1] ? exitNumbers[at] : int16_t(0);
}

void EngineState::setExitItem(int loc, int item, int value, int slot)
{
    if (loc < 0 || loc >= locationRows())
        outOfRange(u"Location"_s, loc);
    if (item < 0 || item >= exitItems())
        outOfRange(u"Exit item"_s, item);
    checkSlot(slot);
    if (item == 0) {
        intExits[size_t(slot) * size_t(locationRows()) + size_t(loc)] = int16_t(value);
        return;
    }
    // The exits are the same in every slot; only items a row holds can change.
    const size_t at = exitRowStart[size_t(loc)] + size_t(item - 1);
    if (at >= exitRowStart[size_t(loc) + 1])
        outOfRange(u"Exit item"_s, item);
    exitNumbers[at] = int16_t(value);
}

void EngineState::setExitNumbers(int loc, const std::vector<int16_t> &items)
{
    // Rows are written in location order, each once, by the loader.
    if (loc < 0 || loc >= locationRows() || exitRowStart.size() != size_t(loc) + 1)
        outOfRange(u"Location"_s, loc);
    exitNumbers.insert(exitNumbers.end(), items.begin(), items.end());
    // The end of this row is the start of the next. The check above needs one start in place
    // before row 0 is written.
    exitRowStart.push_back(exitNumbers.size());
}

void EngineState::checkLocation(int loc) const
{
    if (!locationExists(loc))
        outOfRange(u"Location"_s, loc);
}

void ProcessTable::index()
{
    entriesByVerb.clear();
    wildOrvEntries.clear();
    wildBrennEntries.clear();
    for (size_t e = 0; e < entryWords.size(); ++e) {
        const int16_t verb = entryWords[e][0];
        entriesByVerb.emplace_back(verb, int32_t(e));
        if (verb == 1 || verb == 255)
            wildOrvEntries.push_back(int32_t(e));
        if (verb == 255)
            wildBrennEntries.push_back(int32_t(e));
    }
    // The wild lists need no sorting, as they were filled in entry order.
    std::sort(entriesByVerb.begin(), entriesByVerb.end());
    // With sorted verbs 0, 3, 3 the starts are 0 for verb 0, 1 for verbs 1 to 3 and 3 from verb 4
    // on; a verb without entries gets an empty range.
    verbStart.clear();
    for (int verb = 0; verb <= 256; ++verb)
        verbStart.push_back(int32_t(std::lower_bound(entriesByVerb.begin(), entriesByVerb.end(),
                                                     std::pair<int16_t, int32_t>(int16_t(verb), 0))
                                    - entriesByVerb.begin()));
}

int ProcessTable::nextMatchingEntry(int from, int last, bool brenn, int verb, int noun) const
{
    const int count = std::min(int(entryWords.size()), last + 1);
    // Two lists in entry order, walked side by side: the entries of the
    // sentence's verb and those whose verb fits any sentence. A verb that
    // is itself wild finds its entries in the second list alone.
    const std::vector<int32_t> &wild = brenn ? wildBrennEntries : wildOrvEntries;
    const bool wildVerb = verb == 255 || (!brenn && verb == 1);
    using Entries = std::vector<std::pair<int16_t, int32_t>>::const_iterator;
    std::pair<Entries, Entries> ofVerb;
    if (verb >= 0 && verb < 256 && verbStart.size() == 257)
        ofVerb = {entriesByVerb.begin() + verbStart[size_t(verb)], entriesByVerb.begin() + verbStart[size_t(verb) + 1]};
    else
        ofVerb = std::equal_range(entriesByVerb.begin(), entriesByVerb.end(),
                                  std::pair<int16_t, int32_t>(int16_t(verb), 0),
                                  [](const auto &a, const auto &b) { return a.first < b.first; });
    auto a = std::lower_bound(wild.begin(), wild.end(), from);
    auto b = wildVerb ? ofVerb.second
                 : std::lower_bound(ofVerb.first, ofVerb.second, std::pair<int16_t, int32_t>(int16_t(verb), from));
    // The lower entry of the two lists is tried first, so table order holds. With wild entries 2
    // and 7, verb entries 3 and 5 and `from` 3, the order is 3, 5, 7.
    for (;;) {
        const int nextA = a != wild.end() ? *a : count;
        const int nextB = b != ofVerb.second ? b->second : count;
        const int e = std::min(nextA, nextB);
        if (e >= count)
            break;
        if (EntryWordFits(entryWords[size_t(e)][1], noun, brenn))
            return e;
        if (e == nextA)
            ++a;
        else
            ++b;
    }
    // Past the entries every item reads 0.
    const int e = std::max(from, count);
    // These entries all read alike, so testing the first one settles the rest.
    if (e <= last && EntryWordFits(0, verb, brenn) && EntryWordFits(0, noun, brenn))
        return e;
    return last + 1;
}

int EngineState::entryCount(int p) const
{
    if (!hasTable(p))
        return 0;
    return int(processTables[size_t(p)].entryStart.size());
}

void EngineState::badTable(int p)
{
    outOfRange(u"Process table"_s, p);
}

void EngineState::badCondact(int code)
{
    throw EngineError(u"Condact code "_s + QString::number(code) + u" has no row in table CondActs"_s);
}

void EngineState::shiftHistory()
{
    // Runs from the oldest slot down, since going upwards would spread slot 0 over all the others.
    // The old slot 10 is lost.
    for (int a = HistorySlots - 1; a >= 1; --a) {
        copyBlock(intFlags, a - 1, a);
        copyBlock(intExits, a - 1, a);
        copyBlock(intObjects, a - 1, a);
    }
}

void EngineState::restoreSlot(int n)
{
    checkSlot(n);
    copyBlock(intFlags, n, 0);
    copyBlock(intExits, n, 0);
    copyBlock(intObjects, n, 0);
    // The block copy bypasses setObject, so without new stamps the cached weight and noun index
    // would still pass as current.
    objectsReplaced();
}

} // namespace orvix::engine
