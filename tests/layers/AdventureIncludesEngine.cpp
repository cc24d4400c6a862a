// Must not build: what the adventure defines does not see the engine.
#include "engine/Engine.h"
