// Must not build: what the adventure defines sits directly above the core
// and sees no editor.
#include "editors/EntryRow.h"
