// Must not build: the checks of stored rows see no reader.
#include "formats/ImportTarget.h"
