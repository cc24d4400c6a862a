#pragma once

#include <QString>

namespace orvix::repair {

// Compares version texts such as "4.0.0" and "10.1.2" field by field as
// numbers: negative when a < b, 0 when equal, positive when a > b. A missing
// or non-numeric field counts as 0, so "" equals "0.0.0" and "4" equals "4.0.0".
int CompareVersions(const QString &a, const QString &b);

} // namespace orvix::repair
