/*
 * Tells whether the linked library is SQLCipher by asking a throwaway in-memory database for its
 * cipher version.
 */
#include "DatabaseLibrary.h"

#include <sqlcipher/sqlite3.h>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

bool CheckDatabaseLibrary(QString *error)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        if (error)
            *error = u"The database library cannot open a database."_s;
        // A failed open can still hand back a handle, which must be closed; closing a null one
        // does nothing.
        sqlite3_close(db);
        return false;
    }
    sqlite3_stmt *stmt = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db, "PRAGMA cipher_version", -1, &stmt, nullptr) == SQLITE_OK)
        found = sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0) != nullptr;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    if (!found && error)
        *error = u"The database library in use is not SQLCipher: adventures would be stored unencrypted."_s;
    return found;
}

} // namespace orvix::core
