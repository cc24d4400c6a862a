// Movement along the exits of a location, and the automatic flag steps.

#include "Engine.h"

#include "core/PromptService.h"

#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace orvix::engine {

// An exit row holds a count in item 1 and then pairs of word and destination from item 2 on; a
// count of 4 makes the loop visit k = 2 and k = 4. The result is 0 only when the player has moved;
// otherwise it is 1 or 2, chosen by the verb number on the last line.
void Engine::SearchConnections(int locNo, bool &done, int &result)
{
    m_s.setFlag(Flag::DescriptionDue, 0);
    const bool trace = TraceOn();
    if (trace)
        WriteTrace(u"Searching Connections..."_s, TraceLog::Line);
    const int count = m_s.exitItem(locNo, 1);
    if (count == 0) {
        if (trace)
            WriteTrace(u"     No connections"_s, TraceLog::Line);
    } else {
        const int verb = m_s.flag(Flag::Verb);
        // The second bound keeps item k + 1 inside the row even when the stored count is larger
        // than the row allows.
        for (int k = 2; k <= count + 1 && k + 1 < m_s.exitItems(); k += 2) {
            const int word = m_s.exitItem(locNo, k);
            const int destination = m_s.exitItem(locNo, k + 1);
            if (trace)
                WriteTrace(u"     Position: "_s + QString::number(k) + u" Location: "_s + QString::number(locNo)
                               + u" Verb: "_s + QString::number(verb) + u" Connection: "_s + QString::number(word)
                               + u' ' + QString::number(destination),
                           TraceLog::Line);
            if (verb == word) {
                // A matching exit to a missing location ends the search, so a later pair for the
                // same word is not tried and the result is that of no exit at all.
                if (!canEnter(destination))
                    break;
                GOTO(destination);
                DESC(done);
                result = 0;
                return;
            }
        }
        if (trace)
            WriteTrace(u"     No valid connections"_s, TraceLog::Line);
    }
    // Verb 13 gives 1, verb 14 gives 2, and so does 255, the value of a sentence without a verb.
    result = m_s.flag(Flag::Verb) < 14 ? 1 : 2;
}

// Falls back in a fixed order: the current location, the last one playerLocation() found valid,
// then the lowest number that exists. It changes nothing, so the report and the repair in
// playerLocation() arrive at the same location.
int Engine::knownLocation() const
{
    const int now = m_s.flag(Flag::Location);
    if (m_s.locationExists(now))
        return now;
    if (m_s.locationExists(m_lastLocation))
        return m_lastLocation;
    for (int loc = 0; loc <= m_s.L; ++loc) {
        if (m_s.locationExists(loc))
            return loc;
    }
    return 0; // the loader refuses an adventure without locations
}

// Repairs the location flag when an action has set it to a number without a location, so callers
// get a location to work with.
int Engine::playerLocation()
{
    const int loc = m_s.flag(Flag::Location);
    if (m_s.locationExists(loc)) {
        m_lastLocation = loc;
        return loc;
    }
    reportMissingLocation(loc);
    const int stay = knownLocation();
    m_s.setFlag(Flag::Location, stay);
    return stay;
}

// Asked before GOTO, so a refused move leaves the location flag as it was.
bool Engine::canEnter(int loc)
{
    if (m_s.locationExists(loc))
        return true;
    reportMissingLocation(loc);
    return false;
}

void Engine::reportMissingLocation(int loc)
{
    const QString text = u"Location "_s + QString::number(loc)
                         + u" does not exist in this adventure: the player stays in location "_s
                         + QString::number(knownLocation());
    if (TraceOn())
        WriteTrace(text, TraceLog::Line);
    // An author error, not the player's: named once, and the game goes on.
    if (m_missingReported.insert(loc).second)
        core::prompts().message(text, u"Error"_s);
}

// Each flag has one slot, so a later AUTOINC on the same flag replaces this step. The sign holds
// the direction and the size the condition: code 3 is stored as -3, and code 0 switches the step
// off.
void Engine::AUTODEC(int f, int code)
{
    if (f < 0 || f >= int(m_s.intAutoFlags.size()))
        m_s.flag(f); // reports the flag that does not exist
    m_s.intAutoFlags[size_t(f)] = int16_t(-code);
}

void Engine::AUTOINC(int f, int code)
{
    if (f < 0 || f >= int(m_s.intAutoFlags.size()))
        m_s.flag(f);
    m_s.intAutoFlags[size_t(f)] = int16_t(code);
}

// The caller's desc picks the group of codes: 4 to 6 when true, 1 to 3 and 7 when false.
void Engine::DoAutoFlags(bool desc)
{
    // Object 0 is the light source; an adventure without objects has none.
    auto lightAbsent = [this] { return m_s.O == 0 || ABSENT(0); };
    auto lightExists = [this] { return m_s.O > 0 && ISNOTAT(0, LocNotCreated); };
    // Read through a pointer: most steps are 0, and the walk over them (for
    // every sentence and description) passes eight at a time.
    const int16_t *steps = m_s.intAutoFlags.data();
    const int count = m_s.F;
    for (int i = 0; i < count; ++i) {
        if (i % 8 == 0 && i + 8 <= count) {
            uint64_t eight[2];
            std::memcpy(eight, steps + i, sizeof eight);
            if ((eight[0] | eight[1]) == 0) {
                // Seven here and one from the loop header make the eight flags passed.
                i += 7;
                continue;
            }
        }
        const int step = steps[i];
        if (step == 0)
            continue;
        const int sign = step < 0 ? -1 : 1;
        // Read again for each step, since an earlier step may have changed the darkness flag
        // itself.
        const bool dark = m_s.flag(Flag::Darkness) != 0;
        bool applies = false;
        switch (step * sign) {
        case 1: applies = !desc; break;
        case 2: applies = !desc && dark; break;
        case 3: applies = !desc && dark && lightAbsent(); break;
        case 4: applies = desc; break;
        case 5: applies = desc && dark; break;
        case 6: applies = desc && dark && lightAbsent(); break;
        case 7: applies = !desc && lightExists(); break;
        default: break;
        }
        // A decrease stops at 0: a flag already there is left alone.
        if (!applies || (sign < 0 && m_s.flag(i) == 0))
            continue;
        PLUS(i, sign);
    }
}

} // namespace orvix::engine
