// The object actions: moving objects between locations, the carried and worn
// states and containers; weighing; finding the object the sentence names.

#include "Engine.h"
#include "EngineError.h"

#include "BitHelpers.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::engine {

namespace {
constexpr int kContainerBit = 0;
constexpr int kWearableBit = 1;

// Also called with location numbers, because an object inside a container has the container's
// object number as its location. A number outside the object range is simply no container.
bool isContainer(const EngineState &s, int obj)
{
    return obj >= 0 && obj < s.O && IsBitSet(s.object(obj, ObjAttrBits), kContainerBit);
}

// The objects by noun, made again only when a noun or an adjective changed.
const std::vector<std::pair<int16_t, int16_t>> &objectsByNoun(EngineState &s)
{
    EngineState::NounIndex &index = s.objectsByNoun;
    // The index is valid as long as its stamp equals the change counter of the object words; the
    // stamp is renewed only after both tables are rebuilt.
    if (index.at == s.objectWordsChanged)
        return index.objects;
    index.objects.clear();
    index.objects.reserve(size_t(s.O));
    for (int o = 0; o < s.O; ++o)
        index.objects.emplace_back(s.object(o, ObjNoun), int16_t(o));
    // Pairs sort by noun and then by object number, which gives the lower-numbered object
    // precedence in FindObjectByWords.
    std::sort(index.objects.begin(), index.objects.end());
    index.nounStart.clear();
    // nounStart[n] is the position of the first object whose noun is n or higher. If objects 0, 1
    // and 2 have the nouns 60, 50 and 60, the sorted pairs are (50,1), (60,0), (60,2), so
    // nounStart[60] is 1 and nounStart[61] is 3. The extra entry 256 gives noun 255 an end as
    // well.
    for (int noun = 0; noun <= 256; ++noun)
        index.nounStart.push_back(int32_t(std::lower_bound(index.objects.begin(), index.objects.end(),
                                                           std::pair<int16_t, int16_t>(int16_t(noun), INT16_MIN))
                                          - index.objects.begin()));
    index.at = s.objectWordsChanged;
    return index.objects;
}
} // namespace

// Returns nothing, so that an action can leave with "return refuse(...)" before it reaches its
// PLACE.
void Engine::refuse(int message, bool &done)
{
    ShowSysMess(message);
    NEWTEXT();
    DONE(done);
}

// Publishes the object for later conditions and for the tests of the actions here, which read
// ReferencedWeight and ReferencedWearable back. The number 255 means no object, as
// FindObjectByWords reports a failed search, and must not reach the object table.
void Engine::SetObjectFlags(int obj)
{
    LET(Flag::ReferencedObject, obj);
    LET(Flag::ReferencedContainer, 0);
    LET(Flag::ReferencedWearable, 0);
    if (obj == 255) {
        LET(Flag::ReferencedLocation, 0);
        LET(Flag::ReferencedWeight, 0);
        return;
    }
    LET(Flag::ReferencedLocation, m_s.object(obj, ObjLocation));
    LET(Flag::ReferencedWeight, m_s.object(obj, ObjWeight));
    const int bits = m_s.object(obj, ObjAttrBits);
    LET(Flag::ReferencedContainer, IsBitSet(bits, kContainerBit) ? 128 : 0);
    // A Brenn game marks clothing by the noun number, 200 and up, and not by an attribute bit.
    if (m_brenn)
        LET(Flag::ReferencedWearable, m_s.object(obj, ObjNoun) >= 200 ? 128 : 0);
    else
        LET(Flag::ReferencedWearable, IsBitSet(bits, kWearableBit) ? 128 : 0);
}

// An object that is no container moved between places that are no
// container's number changes the carried weight by its own weight alone:
// the kept sum follows it instead of being added up again.
void Engine::followCarriedWeight(int obj, int from, int to, uint64_t before)
{
    EngineState::CarriedWeight &kept = m_s.carriedWeight;
    // A sum that was already out of date before the move cannot be followed. It keeps its old
    // stamp, and WEIGHT adds it up anew.
    if (kept.at != before || isContainer(m_s, obj) || isContainer(m_s, from) || isContainer(m_s, to))
        return;
    auto counted = [this](int where) { return where == LocCarried || (!m_brenn && where == LocWorn); };
    const int own = m_brenn ? 0 : m_s.object(obj, ObjWeight);
    // An object of weight 5 taken from the floor adds 5 - 0; one put on from the hands gives 5 - 5
    // = 0 outside Brenn, where worn objects count too.
    kept.total += (counted(to) ? own : 0) - (counted(from) ? own : 0);
    kept.at = m_s.objectsChanged;
}

// Keeps ObjectsCarried in step with the objects at LocCarried; worn objects are not in that count.
// The old location and the change counter have to be read before setObject overwrites them.
void Engine::PLACE(int obj, int loc)
{
    const int from = m_s.object(obj, ObjLocation);
    const uint64_t before = m_s.objectsChanged;
    if (from == LocCarried) {
        MINUS(Flag::ObjectsCarried, 1);
        if (TraceOn())
            WriteTrace(objectText(obj) + u" removed from carried. Value now "_s
                           + QString::number(m_s.flag(Flag::ObjectsCarried)),
                       TraceLog::Line);
    }
    // LocHere is turned into the number of the current location, so the object stays behind when
    // the player walks on.
    m_s.setObject(obj, ObjLocation, loc == LocHere ? m_s.flag(Flag::Location) : loc);
    followCarriedWeight(obj, from, m_s.object(obj, ObjLocation), before);
    if (m_s.object(obj, ObjLocation) == LocCarried) {
        PLUS(Flag::ObjectsCarried, 1);
        if (TraceOn())
            WriteTrace(objectText(obj) + u" added to carried. Value now "_s
                           + QString::number(m_s.flag(Flag::ObjectsCarried)),
                       TraceLog::Line);
    }
}

// The object at the current location, neither carried nor worn.
static bool isHere(const Engine &e, int obj)
{
    return e.ISAT(obj, LocHere) && !e.WORN(obj) && !e.CARRIED(obj);
}

// The order of the tests decides which message the player sees when several reasons apply. The
// last test is the count of carried objects, and only then does the object move.
void Engine::GET(int obj, bool &done)
{
    SetObjectFlags(obj);
    if (WORN(obj) || CARRIED(obj))
        return refuse(SysMsg::AlreadyHave, done);
    if (ABSENT(obj))
        return refuse(SysMsg::NotHere, done);
    WEIGHT(Flag::WeightWork);
    // The object counts with its own weight from the flag, without its contents. With a limit of
    // 100 and 90 carried, a weight of 10 passes and 11 is refused.
    if (!m_brenn && m_s.flag(Flag::ReferencedWeight) + m_s.flag(Flag::WeightWork) > m_s.flag(Flag::MaxWeight))
        return refuse(SysMsg::TooHeavy, done);
    if (m_s.flag(Flag::ObjectsCarried) + 1 > m_s.flag(Flag::MaxCarried)) {
        refuse(SysMsg::HandsFull, done);
        // Full hands also end a GET ALL, since no further object could be taken; after a refusal
        // for weight a lighter one still might.
        m_s.blnStopDoAll = true;
        return;
    }
    // The object flags were set above and nothing since has changed the
    // object or them (WEIGHT writes flag 1002 alone): they stand as set.
    PLACE(obj, LocCarried);
    if (!m_brenn)
        ShowSysMess(SysMsg::Taken);
}

void Engine::DROP(int obj, bool &done)
{
    SetObjectFlags(obj);
    // Outside Brenn a worn object has to be taken off first. In Brenn it can be dropped directly,
    // unless the carried count stands exactly at its limit.
    if (WORN(obj) && (!m_brenn || m_s.flag(Flag::ObjectsCarried) == m_s.flag(Flag::MaxCarried)))
        return refuse(SysMsg::AlreadyWearing, done);
    if (isHere(*this, obj) || ABSENT(obj))
        return refuse(!m_brenn && isHere(*this, obj) ? SysMsg::NotHolding : SysMsg::NotCarried, done);
    // The object flags stand as set above: only tests came between.
    PLACE(obj, LocHere);
    if (!m_brenn)
        ShowSysMess(SysMsg::PutDown);
}

// PLACE to LocWorn lowers ObjectsCarried, so putting something on frees a hand. Brenn skips the
// test for wearable objects and reports success without a message.
void Engine::WEAR(int obj, bool &done)
{
    SetObjectFlags(obj);
    if (!m_brenn && isHere(*this, obj))
        return refuse(SysMsg::NotHolding, done);
    if (WORN(obj))
        return refuse(SysMsg::AlreadyWornThe, done);
    if (!CARRIED(obj))
        return refuse(SysMsg::NotCarried, done);
    if (!m_brenn && m_s.flag(Flag::ReferencedWearable) != 128)
        return refuse(SysMsg::CannotWear, done);
    SetObjectFlags(obj);
    PLACE(obj, LocWorn);
    if (!m_brenn)
        ShowSysMess(SysMsg::PutOn);
}

void Engine::REMOVE(int obj, bool &done)
{
    SetObjectFlags(obj);
    if (!m_brenn && (CARRIED(obj) || isHere(*this, obj)))
        return refuse(SysMsg::NotWearingThe, done);
    if (ABSENT(obj))
        return refuse(SysMsg::NotWearingThat, done);
    if (!m_brenn && m_s.flag(Flag::ReferencedWearable) != 128)
        return refuse(SysMsg::CannotTakeOff, done);
    // Taking off moves the object into the hands and raises the count by one, so a count equal to
    // the limit is already too many.
    if (!m_brenn && m_s.flag(Flag::ObjectsCarried) >= m_s.flag(Flag::MaxCarried))
        return refuse(SysMsg::HandsTooFullToTakeOff, done);
    SetObjectFlags(obj);
    PLACE(obj, LocCarried);
    if (!m_brenn)
        ShowSysMess(SysMsg::TakenOff);
}

// Writes both locations with setObject and not through PLACE, so ObjectsCarried stays as it is.
// The object flags end up describing obj2 at its new location.
void Engine::SWAP(int obj1, int obj2)
{
    const int loc1 = m_s.object(obj1, ObjLocation);
    m_s.setObject(obj1, ObjLocation, m_s.object(obj2, ObjLocation));
    m_s.setObject(obj2, ObjLocation, loc1);
    SetObjectFlags(obj2);
}

// Here loc is the container's object number: it serves as the new location of obj and as the
// object whose name completes the message.
void Engine::PUTIN(int obj, int loc, bool &done)
{
    SetObjectFlags(obj);
    if (WORN(obj))
        return refuse(SysMsg::AlreadyWearing, done);
    if (isHere(*this, obj))
        return refuse(SysMsg::NotHolding, done);
    if (!CARRIED(obj))
        return refuse(SysMsg::NotCarried, done);
    SetObjectFlags(obj);
    PLACE(obj, loc);
    ShowSysMess(SysMsg::PutInto);
    PrintObjectDescription(loc, 0);
    ShowSysMess(SysMsg::SentenceEnd);
}

void Engine::TAKEOUT(int obj, int loc, bool &done)
{
    SetObjectFlags(obj);
    if (WORN(obj) || CARRIED(obj))
        return refuse(SysMsg::AlreadyHave, done);
    const bool here = isHere(*this, obj);
    // An object lying in the open gets a different message from one that is somewhere else
    // altogether; both are completed with the container's name.
    if (here || m_s.object(obj, ObjLocation) != loc) {
        ShowSysMess(here ? SysMsg::NotInHere : SysMsg::NotInThe);
        PrintObjectDescription(loc, 0);
        ShowSysMess(SysMsg::SentenceEnd);
        NEWTEXT();
        DONE(done);
        return;
    }
    WEIGHT(Flag::WeightWork);
    // What lies in a carried or worn container is already part of the carried weight, so taking it
    // out is not tested against the limit.
    if (!CARRIED(loc) && !WORN(loc)
        && m_s.flag(Flag::ReferencedWeight) + m_s.flag(Flag::WeightWork) > m_s.flag(Flag::MaxWeight))
        return refuse(SysMsg::TooHeavy, done);
    if (m_s.flag(Flag::ObjectsCarried) >= m_s.flag(Flag::MaxCarried)) {
        refuse(SysMsg::HandsFull, done);
        m_s.blnStopDoAll = true;
        return;
    }
    SetObjectFlags(obj);
    PLACE(obj, LocCarried);
    ShowSysMess(SysMsg::Taken);
}

void Engine::DROPALL()
{
    for (int o = 0; o < m_s.O; ++o)
        if (WORN(o) || CARRIED(o))
            PLACE(o, LocHere);
}

// Tries the places in the order given and takes the first match, so the order is the caller's
// preference when several objects fit the words. Without a match the result is 255.
bool Engine::FindObjectByWords(int &result, int loc1, int loc2, int loc3, int loc4, int container)
{
    const int noun = m_s.flag(Flag::Noun);
    const int adjective = m_s.flag(Flag::Adjective);
    // Only the objects of the noun are looked at, in the order of their numbers.
    const auto &byNoun = objectsByNoun(m_s);
    // Its entries may be read only after objectsByNoun() above, which rebuilds them when they are
    // out of date.
    const std::vector<int32_t> &nounStart = m_s.objectsByNoun.nounStart;
    using Objects = std::vector<std::pair<int16_t, int16_t>>::const_iterator;
    std::pair<Objects, Objects> ofNoun;
    // The table covers nouns 0 to 255; for other numbers a search that compares nouns alone finds
    // the range.
    if (noun >= 0 && noun < 256)
        ofNoun = {byNoun.begin() + nounStart[size_t(noun)], byNoun.begin() + nounStart[size_t(noun) + 1]};
    else
        ofNoun = std::equal_range(byNoun.begin(), byNoun.end(), std::pair<int16_t, int16_t>(noun, 0),
                                  [](const auto &a, const auto &b) { return a.first < b.first; });
    const auto [first, end] = ofNoun;
    auto adjectiveMatches = [&](int o) {
        const int a = m_s.object(o, ObjAdjective);
        // An object with adjective 255 answers to any adjective, but one with an adjective of its
        // own needs it in the sentence. Brenn ignores adjectives.
        return m_brenn || a == adjective || a == 255;
    };
    // The pass -1 looks for the named object inside a container: the one
    // given (AUTOT), or any present one. It never takes an object the
    // sentence does not name.
    auto insideContainer = [&](int o) {
        const int c = m_s.object(o, ObjLocation);
        if (!isContainer(m_s, c))
            return false;
        return container >= 0 ? c == container : PRESENT(c);
    };
    const int places[] = {loc1, loc2, loc3, loc4};
    // The fourth place is visited only when it is -1, the search inside containers. The 0 that
    // TAKEOUT's rule has there is therefore never looked up as a location.
    for (int p = 0; p < (loc4 == -1 ? 4 : 3); ++p) {
        const int place = places[p];
        const int where = place == LocHere ? m_s.flag(Flag::Location) : place;
        for (auto it = first; it != end; ++it) {
            const int o = it->second;
            const bool found = place == -1 ? (adjectiveMatches(o) && insideContainer(o))
                                           : (m_s.object(o, ObjLocation) == where && adjectiveMatches(o));
            if (found) {
                result = o;
                return true;
            }
        }
    }
    result = 255;
    return false;
}

// The automatic actions: kind 0 GET, 1 DROP, 2 WEAR, 3 REMOVE, 4 PUTIN, 5 TAKEOUT.
void Engine::autoAction(int kind, int loc, bool &done)
{
    // The places are passed on to FindObjectByWords in this order; notHere is the message for an
    // object that exists but was not found in them.
    struct Rule
    {
        int places[4];
        int notHere;
    };
    static constexpr Rule kRules[] = {{{255, 254, 253, -1}, SysMsg::NotHere},
                                      {{254, 253, 255, -1}, SysMsg::NotCarried},
                                      {{254, 253, 255, -1}, SysMsg::NotCarried},
                                      {{253, 254, 255, -1}, SysMsg::NotWearingThat},
                                      {{254, 253, 255, -1}, SysMsg::NotCarried},
                                      {{-1, 254, 253, 0}, SysMsg::NotInThe}};
    const Rule &rule = kRules[kind];
    int obj = kind == 5 ? loc : 0;
    if (FindObjectByWords(obj, rule.places[0], rule.places[1], rule.places[2], rule.places[3], kind == 5 ? loc : -1)) {
        switch (kind) {
        case 0: GET(obj, done); break;
        case 1: DROP(obj, done); break;
        case 2: WEAR(obj, done); break;
        case 3: REMOVE(obj, done); break;
        case 4: PUTIN(obj, loc, done); break;
        default: TAKEOUT(obj, loc, done); break;
        }
        return;
    }
    int message = rule.notHere;
    if (m_s.vocabulary.nounNumbers.contains(m_s.flag(Flag::Noun))) {
        // A known noun gets the general message unless some object has exactly this noun and
        // adjective. Then the thing exists elsewhere, and the message of the rule is the right
        // one.
        message = SysMsg::NothingToDoWithThat;
        for (int o = 0; o < m_s.O; ++o)
            if (m_s.object(o, ObjNoun) == m_s.flag(Flag::Noun)
                && m_s.object(o, ObjAdjective) == m_s.flag(Flag::Adjective))
                message = rule.notHere;
    }
    ShowSysMess(message);
    if (kind == 5 && message == SysMsg::NotInThe) {
        PrintObjectDescription(loc, 0);
        ShowSysMess(SysMsg::SentenceEnd);
    }
    NEWTEXT();
    DONE(done);
}

void Engine::AUTOG(bool &done) { autoAction(0, 0, done); }
void Engine::AUTOD(bool &done) { autoAction(1, 0, done); }
void Engine::AUTOW(bool &done) { autoAction(2, 0, done); }
void Engine::AUTOR(bool &done) { autoAction(3, 0, done); }
void Engine::AUTOP(int loc, bool &done) { autoAction(4, loc, done); }
void Engine::AUTOT(int loc, bool &done) { autoAction(5, loc, done); }

// Goes through PLACE, so copying a carried location also raises the carried count.
void Engine::COPYOO(int obj1, int obj2)
{
    PLACE(obj2, m_s.object(obj1, ObjLocation));
    SetObjectFlags(obj2);
}

void Engine::COPYOF(int obj, int f)
{
    m_s.setFlag(f, m_s.object(obj, ObjLocation));
}

void Engine::COPYFO(int f, int obj)
{
    m_s.setObject(obj, ObjLocation, m_s.flag(f));
}

// Prefers carried, then worn, then objects lying here, then those inside a present container. If
// nothing fits, 255 reaches SetObjectFlags and the flags say that there is no object.
void Engine::WHATO()
{
    int obj = 0;
    FindObjectByWords(obj, LocCarried, LocWorn, LocHere, -1);
    SetObjectFlags(obj);
}

// The weight of an object with what it holds; a container already being
// weighed (a container inside itself, or a cycle) adds nothing again.
int Engine::weighObject(int obj, std::set<int> &weighing)
{
    const bool container = IsBitSet(m_s.object(obj, ObjAttrBits), kContainerBit);
    const int own = m_s.object(obj, ObjWeight);
    // A container with an own weight of 0 makes its contents weightless too. With own weight 2,
    // holding an object of 3 and a weightless container with 50 inside, the result is 2 + 3 + 0 =
    // 5.
    if (m_brenn || (container && own == 0))
        return 0;
    if (!container)
        return own;
    if (!weighing.insert(obj).second)
        return 0;
    int sum = own;
    for (int o = 0; o < m_s.O; ++o) {
        if (o == obj || m_s.object(o, ObjLocation) != obj)
            continue;
        if (IsBitSet(m_s.object(o, ObjAttrBits), kContainerBit)) {
            // A container inside is weighed through the work flag 1002.
            m_s.setFlag(Flag::WeightWork, 0);
            // The inner weighing runs before this write and may use the same flag for deeper
            // containers, so its result is stored last and read back at once.
            m_s.setFlag(Flag::WeightWork, weighObject(o, weighing));
            sum += m_s.flag(Flag::WeightWork);
        } else {
            sum += m_s.object(o, ObjWeight);
        }
    }
    // Only containers on the current path are kept in the set, which is what detects a cycle.
    weighing.erase(obj);
    return std::clamp(sum, -32768, 32767);
}

void Engine::WEIGH(int obj, int f)
{
    std::set<int> weighing;
    m_s.setFlag(f, weighObject(obj, weighing));
}

void Engine::WEIGHT(int f)
{
    // GET asks this once for every object of a GET ALL: the sum kept since
    // the objects last changed (PLACE keeps it up to date) answers it.
    // The flag 1002 is left as the weighing of the last object leaves it,
    // which for flag 1002 itself is the sum.
    if (f == Flag::WeightWork && m_s.carriedWeight.at == m_s.objectsChanged) {
        m_s.setFlag(f, std::min(m_s.carriedWeight.total, 255));
        return;
    }
    // An object that is no container weighs what WEIGH would give it
    // without the walk over the objects that WEIGH makes for a container.
    int total = 0;
    int last = 0;
    bool weighed = false;
    const int16_t *objects = m_s.intObjects.data();
    for (int o = 0; o < m_s.O; ++o) {
        const int16_t *object = objects + size_t(o) * ObjectAttributes;
        const int where = object[ObjLocation];
        if (where != LocCarried && (m_brenn || where != LocWorn))
            continue;
        if (IsBitSet(object[ObjAttrBits], kContainerBit)) {
            m_s.setFlag(Flag::WeightWork, 0);
            WEIGH(o, Flag::WeightWork);
            last = m_s.flag(Flag::WeightWork);
        } else {
            last = m_brenn ? 0 : object[ObjWeight];
        }
        total += last;
        weighed = true;
    }
    // The sum is kept without the limit of 255 so that PLACE can go on subtracting from it: at 300
    // the flag shows 255, and after dropping 60 it correctly shows 240.
    m_s.carriedWeight = {m_s.objectsChanged, total};
    // This must come before the write to f. When f is flag 1002 itself, the sum then replaces the
    // last weight.
    if (weighed)
        m_s.setFlag(Flag::WeightWork, last);
    m_s.setFlag(f, std::min(total, 255));
}

// Sets the limits that GET, REMOVE and TAKEOUT test. Objects already held stay, even if they
// exceed the new limits.
void Engine::ABILITY(int count, int weight)
{
    m_s.setFlag(Flag::MaxCarried, count);
    m_s.setFlag(Flag::MaxWeight, weight);
}

} // namespace orvix::engine
