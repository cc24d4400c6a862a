#include "UpgradeDatabase.h"

#include "UpgradesV1To10.h"
#include "UpgradesV11To20.h"
#include "UpgradesV21To31.h"
#include "UpgradesV32To44.h"
#include "UpgradesV45To50.h"

#include "core/Database.h"
#include "repair/CorrectDatabase.h"

#include <QFileInfo>

namespace orvix::upgrades {

void UpgradeDatabase(const QString &path)
{
    core::DatabaseState &state = core::databaseState();
    if (!path.isEmpty() && QFileInfo(path).absoluteFilePath() != QFileInfo(state.DatabasePath).absoluteFilePath()) {
        core::CloseDatabase();
        state.DatabasePath = QFileInfo(path).absoluteFilePath();
    }
    // Once per open: re-keying rewrites the whole file when the key changes,
    // and does nothing when the file already has its password. A file that
    // cannot be re-keyed is reported by the first statement that reads it.
    core::ReKeyDatabase(state.DatabasePath);

    UpgradeV1To10();
    UpgradeV11To20();
    UpgradeV21To31();
    UpgradeV32To44();
    UpgradeV45To50();
    // The hand-over: once, after every link, whether or not anything was upgraded.
    repair::CorrectDatabase(state.DatabasePath, true);
}

} // namespace orvix::upgrades
