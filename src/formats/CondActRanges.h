#pragma once

// The one rule every reader of an import holds a condact text to: each
// parameter a number within what its table holds, or a word or a place
// name where the condact takes one.

#include <QHash>
#include <QString>

namespace orvix::formats {

struct CondActParameters
{
    int count = 0;
    int kind[2] = {0, 0};
    int limit[2] = {0, 0};
};

// Every condact of the open adventure (table CondActs) by upper-case name.
QHash<QString, CondActParameters> ReadCondActParameters();

// Why a condact text ("SET 300 DONE") gives a parameter a number its table
// cannot hold, or a word where a number belongs; empty when it gives none.
// Names that are no condact are left to the caller's conversion.
QString CondActRangeProblem(const QString &condacts, const QHash<QString, CondActParameters> &known);

} // namespace orvix::formats
