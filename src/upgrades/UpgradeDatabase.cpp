#include "UpgradeDatabase.h"

#include "repair/CorrectDatabase.h"

namespace orvix::upgrades {

void UpgradeDatabase(const QString &path)
{
    // Databases of older layouts are brought forward here, link by link; every
    // open ends in the corrections.
    repair::CorrectDatabase(path, true);
}

} // namespace orvix::upgrades
