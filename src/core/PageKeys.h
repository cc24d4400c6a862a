#pragma once

#include <QByteArray>

namespace orvix::core {

// The length of the salt at the start of every keyed adventure file.
inline constexpr int PageKeySaltBytes = 16;

// The engine's key phrase for a keyed file with `salt`: the page key the
// engine would derive from `password` (PBKDF2-HMAC-SHA1, `iterations`
// rounds, 32 bytes) given raw with the salt, so the engine derives nothing.
// A derivation costs milliseconds and every open of a file would repeat
// it; the program opens the same files again and again (an import opens its
// new file several times), so each password and salt is derived once per
// run. Empty when `salt` is not PageKeySaltBytes long.
QByteArray RawPageKey(const QByteArray &password, const QByteArray &salt, int iterations);

// A new random salt for a new keyed file.
QByteArray NewPageKeySalt();

// PBKDF2-HMAC-SHA1 of `password` and `salt`: `length` bytes.
QByteArray Pbkdf2Sha1(const QByteArray &password, const QByteArray &salt, int iterations, int length);

} // namespace orvix::core
