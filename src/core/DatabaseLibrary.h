#pragma once

#include <QString>

namespace orvix::core {

// True when the linked database library is SQLCipher (it answers
// "PRAGMA cipher_version"). Both programs refuse to start otherwise: a plain
// SQLite library would write every adventure unencrypted without a word.
bool CheckDatabaseLibrary(QString *error = nullptr);

} // namespace orvix::core
