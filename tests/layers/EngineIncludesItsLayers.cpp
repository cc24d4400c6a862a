// Must build: the engine sees its own headers and those of what it links.
#include "core/Database.h"
#include "engine/Engine.h"
#include "text/TextOutput.h"
