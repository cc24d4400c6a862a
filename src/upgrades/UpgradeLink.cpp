/*
 * Finds out which upgrades a database lacks and runs their steps inside one transaction. A first
 * pass over the list collects the change lines and the highest missing number; runPhase then walks
 * the list once per phase up to that number, so the schema steps are through before a data step
 * starts. The pointer `running` is carried through the phases so that the error handler can name
 * the upgrade.
 */
#include "UpgradeLink.h"

#include "UpgradeHelpers.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Routines.h"
#include "core/SharedWindows.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::upgrades {

namespace {

UpgradeStepObserver &observer()
{
    static UpgradeStepObserver o;
    return o;
}

void runPhase(const std::vector<Upgrade> &upgrades, int highest, UpgradePhase phase,
              std::function<void()> Upgrade::*step, const Upgrade *&running)
{
    for (const Upgrade &upgrade : upgrades) {
        // Ends the walk rather than skipping one entry, so the list must ascend by number.
        if (upgrade.number > highest)
            break;
        const auto &body = upgrade.*step;
        if (!body)
            continue;
        // Set before the observer is called, so an exception thrown there is reported under this
        // upgrade too.
        running = &upgrade;
        if (observer())
            observer()(upgrade.number, phase);
        body();
    }
}

} // namespace

void setUpgradeStepObserver(UpgradeStepObserver o)
{
    observer() = std::move(o);
}

LinkResult RunUpgradeLink(const std::vector<Upgrade> &upgrades)
{
    core::CoreState &cs = core::coreState();
    LinkResult result;
    for (const Upgrade &upgrade : upgrades) {
        if (!upgrade.missing())
            continue;
        // The last assignment wins: with 12 and 15 missing this ends at 15, and the steps of 13
        // and 14 are called as well.
        result.highest = upgrade.number;
        cs.UpgradeMarker = u"V"_s + QString::number(upgrade.number);
        core::AppendText(result.changeList, upgrade.description + u"\r\n"_s);
    }
    if (result.upToDate())
        return result;

    if (cs.DeveloperMode)
        core::sharedWindows().showNotice(QString(), result.changeList, core::PromptIcon::None);

    const Upgrade *running = nullptr;
    // Both locals end before the handler runs, the transaction first and then the window.
    try {
        core::UpdatingNotice window;
        core::Connection::Transaction tx(core::AdventureConnection());
        runPhase(upgrades, result.highest, UpgradePhase::Schema, &Upgrade::schema, running);
        // The data steps read the new columns and tables through fresh recordsets.
        ResetSlotRecordsets();
        runPhase(upgrades, result.highest, UpgradePhase::Data, &Upgrade::data, running);
        runPhase(upgrades, result.highest, UpgradePhase::Dictionary, &Upgrade::dictionary, running);
        ResetSlotRecordsets();
        tx.commit();
    } catch (const core::OrvixError &e) {
        // The transaction has put the database back as it was before the link.
        ResetSlotRecordsets();
        if (e.wasShown())
            throw;
        const QString which = running ? u"The upgrade \""_s + running->description.trimmed() + u"\" failed"_s
                                      : u"The upgrade of the database failed"_s;
        throw core::OrvixError(which + u"; the database was left as it was. "_s + e.message());
    }
    return result;
}

} // namespace orvix::upgrades
