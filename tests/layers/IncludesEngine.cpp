// Must not build: this library does not link the engine.
#include "engine/Engine.h"
