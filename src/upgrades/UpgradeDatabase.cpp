#include "UpgradeDatabase.h"

#include "UpgradeWorkCopy.h"
#include "UpgradesV1To10.h"
#include "UpgradesV11To20.h"
#include "UpgradesV21To31.h"
#include "UpgradesV32To44.h"
#include "UpgradesV45To50.h"

#include "core/AdventureAccess.h"
#include "core/Database.h"
#include "core/StartupSettings.h"
#include "repair/CorrectDatabase.h"

#include <QFileInfo>

namespace orvix::upgrades {

namespace {

// The links of the chain, in the order they run.
using Link = const std::vector<Upgrade> &(*)();
constexpr Link kLinks[] = {&UpgradesV1To10, &UpgradesV11To20, &UpgradesV21To31, &UpgradesV32To44,
                           &UpgradesV45To50};

// Detection alone, reading only. A rule that cannot be evaluated on this
// file counts as missing: the chain then meets it and reports it.
bool anyUpgradeMissing()
{
    core::AdventureConnection(); // a file that cannot be opened is reported as such
    for (const Link link : kLinks) {
        for (const Upgrade &upgrade : link()) {
            try {
                if (upgrade.missing())
                    return true;
            } catch (const core::OrvixError &) {
                return true;
            }
        }
    }
    return false;
}

void runChain()
{
    for (const Link link : kLinks)
        RunUpgradeLink(link());
}

} // namespace

QString UpgradeDatabase(const QString &path, bool stampVersion)
{
    const auto stamp = [stampVersion] { return stampVersion ? core::StampProgramVersion() : QString(); };
    core::DatabaseState &state = core::databaseState();
    if (!path.isEmpty() && QFileInfo(path).absoluteFilePath() != QFileInfo(state.DatabasePath).absoluteFilePath()) {
        core::CloseDatabase();
        state.DatabasePath = QFileInfo(path).absoluteFilePath();
    }
    const QString original = state.DatabasePath;
    // One program at a time: a work copy of another's would take the file's
    // place under this one's (or this one's under the other's).
    const core::UpgradeHold hold(original);
    if (hold.refused()) {
        core::CloseDatabase();
        throw core::OrvixError(core::BeingUpgradedText(original));
    }
    const QString wanted = core::DerivedPassword(original);
    // The file keeps the key it has until everything has passed. A file that
    // no key opens is reported by the first statement that reads it.
    QString current;
    if (core::FindDatabaseKey(original, &current))
        state.DatabasePassword = current;

    if (anyUpgradeMissing()) {
        // The links and the corrections work on a copy that takes the
        // original's place only when all of them have passed.
        UpgradeWorkCopy copy(original, state.DatabasePassword, wanted);
        runChain();
        repair::CorrectDatabase(copy.path(), true, repair::FailureUndo::WholeOpen);
        const QString change = stamp();
        copy.replaceOriginal();
        return change;
    }
    // The hand-over: once, after every link, whether or not anything was upgraded.
    repair::CorrectDatabase(original, true, repair::FailureUndo::WholeOpen);
    // Once per open: re-keying rewrites the whole file when the key changes.
    if (state.DatabasePassword != wanted)
        core::ReKeyDatabase(original);
    return stamp();
}

} // namespace orvix::upgrades
