#include "ConnectionValues.h"

#include "AdoTypes.h"
#include "Connection.h"

#include <QDateTime>
#include <QMutex>

#include <cerrno>

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

namespace orvix::core {

QString engineMessage(sqlite3 *db, int rc)
{
    if (db)
        return QString::fromUtf8(sqlite3_errmsg(db));
    return QString::fromUtf8(sqlite3_errstr(rc));
}

void bindValue(sqlite3_stmt *stmt, int index, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int64(stmt, index, value.toBool() ? 1 : 0);
        break;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        sqlite3_bind_int64(stmt, index, value.toLongLong());
        break;
    case QMetaType::Double: case QMetaType::Float:
        sqlite3_bind_double(stmt, index, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QDateTime:
        sqlite3_bind_text(stmt, index, dateToStorage(value.toDateTime()).toUtf8().constData(), -1,
                          SQLITE_TRANSIENT);
        break;
    default: {
        const QByteArray utf8 = value.toString().toUtf8();
        sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

QVariant columnValue(sqlite3_stmt *stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)),
                                          sqlite3_column_bytes(stmt, i)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, i)),
                                   sqlite3_column_bytes(stmt, i)));
    default:
        return QVariant();
    }
}

// Whether the engine's last error on `db` was a write the disk refused
// (full, or past the size the system allows a file).
bool diskRefusedWrite(sqlite3 *db)
{
    switch (sqlite3_extended_errcode(db)) {
    case SQLITE_FULL:
    case SQLITE_IOERR_WRITE:
    case SQLITE_IOERR_FSYNC:
    case SQLITE_IOERR_DIR_FSYNC:
    case SQLITE_IOERR_TRUNCATE:
        return true;
    default:
        return false;
    }
}

// Why the disk refused a write on `db`, in the system's words where it
// said any ("No space left on device"), else the engine's. The engine keeps
// no system error for a write the disk took in part, which only a full disk
// does: that is said as the system says a full disk.
QString diskReason(sqlite3 *db, int rc)
{
    const int code = sqlite3_system_errno(db);
    if (code == 0 && sqlite3_extended_errcode(db) == SQLITE_FULL)
        return qt_error_string(ENOSPC);
    return code != 0 ? qt_error_string(code) : engineMessage(db, rc);
}

namespace {
QMutex g_diskRefusalLock;
DiskRefusal g_diskRefusal;
} // namespace

// Keeps the disk's refusal of a write on `path` for LastDiskRefusal.
QString noteDiskRefusal(const QString &path, const QString &reason)
{
    const QMutexLocker locker(&g_diskRefusalLock);
    g_diskRefusal = {g_diskRefusal.count + 1, path, reason};
    return reason;
}

DiskRefusal LastDiskRefusal()
{
    const QMutexLocker locker(&g_diskRefusalLock);
    return g_diskRefusal;
}

} // namespace orvix::core
