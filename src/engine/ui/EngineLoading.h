#pragma once

#include <QString>

#include <functional>

namespace orvix::engine {

// The upgrade chain run on a database before it is played (the program's
// own, or a stand-in in tests). Raises core::OrvixError on failure.
using UpgradeStep = std::function<void(const QString &path)>;
UpgradeStep DefaultUpgradeStep();

struct OpenForPlayResult
{
    bool ok = false;
    QString error; // in the program's words
};

// File > Load Adventure after the dialog: closes the open database, names
// the chosen one with its own password, makes its folder current, gives a
// database without sort fields the default sort orders, runs the upgrade
// chain and reads the sort orders the adventure keeps (only orders made of
// its tables' columns are taken). On failure no database is open and
// DatabasePath is empty.
OpenForPlayResult OpenAdventureForPlay(const QString &path, const UpgradeStep &upgrade);

// The Adventure row's Sound switch (false when it cannot be read).
bool AdventureSoundOn();

} // namespace orvix::engine
