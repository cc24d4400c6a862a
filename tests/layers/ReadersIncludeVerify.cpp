// Must build: every reader sees the checks of stored rows and their gate.
#include "verify/ImportGate.h"
#include "verify/PlayChecks.h"
