#pragma once

#include <QString>

namespace orvix::repair {

// Brings the database at `path` into line with the current rules and the
// definitions file: every open, creation and import ends with it. Shows the
// Updating window when `showProgress`. Raises core::OrvixError on failure.
void CorrectDatabase(const QString &path, bool showProgress);

} // namespace orvix::repair
