#pragma once

#include <QString>

namespace orvix::core {

// What both programs do before their first window: name the application,
// install the widget prompt service, and make sure the database library is
// SQLCipher. Returns false (after telling the user) when the program must not go on.
bool StartProgram(const QString &programTitle, const QString &displayName);

} // namespace orvix::core
