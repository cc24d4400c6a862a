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

} // namespace orvix::core
