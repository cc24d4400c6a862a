#pragma once

// The conversions between the program's values and the database engine's,
// shared by the connection and its prepared statements.

#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace orvix::core {

// The engine's message for `rc`, of `db` when it is open.
QString engineMessage(sqlite3 *db, int rc);
// Binds `value` as parameter `index` (from 1): Null, number, bytes or text.
void bindValue(sqlite3_stmt *stmt, int index, const QVariant &value);
// Column `i` of the statement's current row, as stored.
QVariant columnValue(sqlite3_stmt *stmt, int i);

// Whether the engine's last error on `db` was a write the disk refused
// (full, or past the size the system allows a file).
bool diskRefusedWrite(sqlite3 *db);
// Why the disk refused a write on `db`, in the system's words where it said
// any, else the engine's.
QString diskReason(sqlite3 *db, int rc);
// Keeps the disk's refusal of a write on `path` for LastDiskRefusal; gives `reason`.
QString noteDiskRefusal(const QString &path, const QString &reason);

} // namespace orvix::core
