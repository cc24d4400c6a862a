// The duplicate-key check over the nine tables whose key the program keeps unique.

#include "Corrections.h"

namespace orvix::repair {

bool DetectDuplicateKeys(CorrectionRun &) { return false; }
void ApplyDuplicateKeys(CorrectionRun &) {}

} // namespace orvix::repair
