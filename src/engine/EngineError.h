#pragma once

#include "core/Error.h"

namespace orvix::engine {

// An error of the running game that the adventure's data causes: a flag,
// object, message or location number outside its store, a PROCESS chain
// deeper than the call stack, a condact code without a definition. The engine
// catches it at the end of the turn, reports it and waits for input again.
class EngineError : public core::OrvixError
{
public:
    explicit EngineError(const QString &message, bool placed = false)
        : core::OrvixError(message), m_placed(placed) {}
    // True once the message names the process table, entry and position.
    bool placed() const noexcept { return m_placed; }

private:
    bool m_placed = false;
};

} // namespace orvix::engine
