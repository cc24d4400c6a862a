// Saved games (SAVE, LOAD) and memory saves (RAMSAVE, RAMLOAD).

#include "Engine.h"

namespace orvix::engine {

void Engine::RAMSAVE()
{
    for (int loc = 0; loc < m_s.locationRows(); ++loc)
        m_s.intRamVisited[size_t(loc)] = m_s.exitItem(loc, 0);
    for (int o = 0; o < m_s.O; ++o)
        m_s.intRamObjects[size_t(o)] = m_s.object(o, ObjLocation);
    for (int f = 0; f < m_s.F; ++f)
        m_s.intRamFlags[size_t(f)] = m_s.flag(f);
}

void Engine::RAMLOAD(int n)
{
    for (int loc = 0; loc < m_s.locationRows(); ++loc)
        m_s.setExitItem(loc, 0, m_s.intRamVisited[size_t(loc)]);
    for (int o = 0; o < m_s.O; ++o)
        m_s.setObject(o, ObjLocation, m_s.intRamObjects[size_t(o)]);
    // Flags beyond the last one are not there to restore.
    const int last = std::min(n, m_s.F - 1);
    for (int f = 0; f <= last; ++f)
        m_s.setFlag(f, m_s.intRamFlags[size_t(f)]);
}

} // namespace orvix::engine
