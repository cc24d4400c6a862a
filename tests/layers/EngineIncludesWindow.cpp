// Must not build: the engine links no window library.
#include "core/gui/HelpWindow.h"
