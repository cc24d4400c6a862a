#pragma once

#include "UpgradeLink.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <vector>

namespace orvix::upgrades {

// Upgrades 32-44: 30-character words (three rebuilds), the Templates and
// Header tables, the dictionary's export and grid-width attributes, the
// catalogue's table types, pictures inside the database, the grid sort
// orders and the mark-up tag columns of Codes.
const std::vector<Upgrade> &UpgradesV32To44();

// The fourth link of the chain: runs upgrades 32-44 on the open database.
LinkResult UpgradeV32To44();

// Writes fields of the "::ORVCODES" lines (field index -> column of Codes)
// into the first Codes row of each line's code number; a later line for the
// same code wins, a code without a row is passed over. A code number that is
// not a whole number, or a value its column refuses, is an error naming the line.
void SetCodeFields(const QList<QPair<int, QString>> &fields);

// The template files of a folder that upgrade 35 loads: ordinary files (no
// links) whose names end in ".tpl" in any letter case, in order of their base
// names without regard to case; "Else" only for developers. Full paths.
QStringList TemplateFilesOf(const QString &folder, bool developerMode);

} // namespace orvix::upgrades
