#include "CoreState.h"

#include "Database.h"
#include "LineReader.h"

namespace orvix::core {

namespace {
CoreState &instance()
{
    static CoreState state;
    return state;
}
} // namespace

CoreState &coreState()
{
    return instance();
}

void resetCoreState()
{
    instance() = CoreState{};
    resetDatabaseState();
}

void setRandomStart(unsigned int value)
{
    instance().RandomGenerator.emplace(value);
}

} // namespace orvix::core
