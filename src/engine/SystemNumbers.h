#pragma once

#include "adventure/SystemNumbers.h"

// The engine names the adventure's flag and system message numbers as its own.
namespace orvix::engine {
namespace Flag = adventure::Flag;
namespace SysMsg = adventure::SysMsg;
} // namespace orvix::engine
