// Must build: the builder, the corrections, the upgrades, the formats and
// the import see what the adventure itself defines.
#include "adventure/CondActText.h"
#include "adventure/SystemNumbers.h"
#include "adventure/Templates.h"
