/*
 * Resets the shared program and database state, and seeds the random generator on request.
 */
#include "CoreState.h"

#include "Database.h"
#include "LineReader.h"

namespace orvix::core {

void resetCoreState()
{
    coreState() = CoreState{};
    resetDatabaseState();
}

void setRandomStart(unsigned int value)
{
    coreState().RandomGenerator.emplace(value);
}

} // namespace orvix::core
