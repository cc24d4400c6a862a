// Must not build: this library does not link the editors.
#include "editors/EntryRow.h"
