#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace orvix::upgrades {

enum class UpgradePhase { Schema, Data, Dictionary };

// One numbered change of the layout: its line in the change list, the test
// that finds it missing, and up to one step per phase. Every step tests again
// and does nothing when its upgrade is present.
struct Upgrade
{
    int number = 0;
    QString description; // "n - ..." as the change list shows it
    std::function<bool()> missing = {};
    std::function<void()> schema = {};
    std::function<void()> data = {};
    std::function<void()> dictionary = {};
};

// What one run of a link found.
struct LinkResult
{
    QString changeList; // one description line and CR LF per missing upgrade, in number order
    int highest = 0;    // the highest missing number; 0 when nothing was missing
    bool upToDate() const { return highest == 0; }
};

// Runs one link of the upgrade chain on the open database (DatabasePath):
// detects every upgrade in number order (setting UpgradeMarker to "V" + each
// missing number); when something is missing, shows the change list in
// developer mode, shows the Updating window, and runs the schema, data and
// dictionary steps of upgrades 1..highest, phase after phase, all in one
// transaction. A failing step rolls the whole link back, takes the window
// down and raises core::OrvixError naming the upgrade. Nothing missing: no
// window, no message, nothing written.
LinkResult RunUpgradeLink(const std::vector<Upgrade> &upgrades);

// Called before every step a link runs, with the upgrade's number and the
// phase; for tests that make a step fail. Empty by default.
using UpgradeStepObserver = std::function<void(int number, UpgradePhase phase)>;
void setUpgradeStepObserver(UpgradeStepObserver observer);

} // namespace orvix::upgrades
