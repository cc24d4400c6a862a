#pragma once

#include "AdoTypes.h"
#include "BusyWait.h"
#include "Error.h"
#include "SqlWriteTargets.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace orvix::core {

// An error of the database engine; `code` is the engine's result code.
class DatabaseError : public OrvixError
{
public:
    DatabaseError(const QString &message, int code, const QString &reason = {})
        : OrvixError(message), m_code(code), m_reason(reason)
    {
    }
    int code() const { return m_code; }
    // The engine's own words for what went wrong, without the statement; empty when not known.
    const QString &reason() const { return m_reason; }

private:
    int m_code;
    QString m_reason;
};

// One column of a table as the schema declares it.
struct ColumnInfo
{
    QString name;
    ColumnType type;
    bool notNull = false;
};

// A column as declared for a new table: the dictionary's type name and size.
struct ColumnDef
{
    QString name;
    ColumnType type;
};

// One column of a query result.
struct ResultColumn
{
    QString name;         // as the statement names it
    QString table;        // the table it comes from; empty for an expression
    QString originColumn; // the table's column; empty for an expression
    ColumnType type;      // from the declared type; Empty for an expression
};

struct QueryResult
{
    std::vector<ResultColumn> columns;
    std::vector<std::vector<QVariant>> rows; // values as valueFromStorage gives them
};

// Identifiers are accepted only in this form and always written quoted.
bool IsValidIdentifier(const QString &name);
QString QuoteIdentifier(const QString &name); // raises OrvixError for an invalid name

// Gives a connection the functions the program's statements use (upperword());
// every Connection has them. For a handle opened without a Connection, such as
// a benchmark's bare replay of the program's statements.
void RegisterStatementFunctions(sqlite3 *db);

// The key derivation the adventure files are written with. Part of the file
// format: the names are derived from the file name anyway, so a costly
// derivation would protect nothing and would slow every open.
inline constexpr int KeyDerivationIterations = 4000;

// One SQLCipher connection. Statement errors raise DatabaseError; values are
// always bound, never spliced into statements.
class Connection
{
public:
    enum class OpenStatus { Ok, WrongKey, NotADatabase, Failed };

    Connection() = default;
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Opens an existing file with a key ("" for a plain file). The file is
    // only read by the check: a refusal leaves it untouched.
    OpenStatus open(const QString &path, const QString &key, QString *error = nullptr);
    // Creates a new, empty database file keyed with `key` ("" for plain),
    // never over one that stands there. A work file registered as pending
    // (WorkFiles.h) is recorded as made before its name stands.
    bool create(const QString &path, const QString &key, QString *error = nullptr);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    // How long a statement waits for another program's write to end (kept
    // when the file is opened again).
    void setBusyWait(int ms) { m_busy.waitMs = ms; }
    int busyWait() const { return m_busy.waitMs; }
    const QString &path() const { return m_path; }

    // Values bound straight into a column of an INSERT or UPDATE are first
    // converted to the column's type as a recordset converts them.
    int execute(const QString &sql, const QVariantList &params = {});
    // The same where `size` is Carried: a stored text an upgrade or a
    // correction rewrites is written whole, however long its column (the
    // caller has held every other value to its column).
    int execute(const QString &sql, const QVariantList &params, TextSize size);
    QueryResult query(const QString &sql, const QVariantList &params = {});
    // The rows of `sql` one at a time, as query() gives them, none held
    // after `row` returns: for a read of a whole table that keeps no rows.
    void forEachRow(const QString &sql, const QVariantList &params,
                    const std::function<void(const std::vector<QVariant> &row)> &row);
    // The same for a reader that keeps the rows: `columns` is told the
    // result's columns, then `take` is given each row's values in a list of
    // its own (one allocation a row, nothing copied).
    void forEachRowList(const QString &sql, const QVariantList &params,
                        const std::function<void(std::vector<ResultColumn> &&columns)> &columns,
                        const std::function<void(QList<QVariant> &&row)> &take);
    // Writes the rows `select` gives on `from` by `insert` on this
    // connection, whose parameters take the selected columns in order, each
    // value as it is stored (a table taken from another file whole, with no
    // value made and converted on the way); the rows written.
    qint64 copyRowsFrom(Connection &from, const QString &select, const QString &insert);
    // The first value of the first row, or a null QVariant when there is none.
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    qint64 lastInsertRowId() const;

    // A transaction; nested ones become savepoints. Rolled back unless committed.
    class Transaction
    {
    public:
        explicit Transaction(Connection &connection);
        ~Transaction();
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;
        void commit();

    private:
        Connection &m_connection;
        int m_depth;
        bool m_done = false;
    };

    // Schema.
    QStringList tableNames();
    bool hasTable(const QString &table);
    // The table's columns in order; empty when the table does not exist.
    const std::vector<ColumnInfo> &columns(const QString &table);
    std::optional<ColumnInfo> column(const QString &table, const QString &name);
    void createTable(const QString &table, const std::vector<ColumnDef> &columns);
    void addColumn(const QString &table, const ColumnDef &column);
    void dropTable(const QString &table);
    void renameTable(const QString &from, const QString &to);
    // Gives a table new columns (create, copy, drop, rename) keeping its rows
    // and their row ids. `sourceOf` names, per new column, the old column its
    // values come from (by default the old column of the same name, if any).
    void rebuildTable(const QString &table, const std::vector<ColumnDef> &newColumns,
                      const QHash<QString, QString> &sourceOf = {});

    sqlite3 *handle() const { return m_db; }
    // Rows inserted, changed or deleted through this connection since it opened.
    qint64 totalChanges() const;

    // A statement prepared once for a run of many rows: each run() binds
    // its values as execute() does and runs it to its end. A schema change
    // is no harm; closing the connection's file ends it (isLive() turns
    // false and a run raises DatabaseError), and one is prepared afresh.
    class Statement
    {
    public:
        Statement(Connection &connection, const QString &sql);
        ~Statement();
        Statement(const Statement &) = delete;
        Statement &operator=(const Statement &) = delete;
        void run(const QVariantList &params);
        // For a read repeated many times (a text of the adventure, by its
        // number): the first column of the first row for `key`, as text
        // (a Null an empty text); none when there is no row.
        std::optional<QString> firstText(qint64 key);
        // The same for a statement without values ("PRAGMA data_version").
        std::optional<QString> firstText();
        bool isLive() const { return m_stmt != nullptr; }
        const Connection &connection() const { return m_connection; }

    private:
        friend class Connection;
        sqlite3_stmt *live() const;
        // The statement reset for a run with `values` values; it must take that many.
        sqlite3_stmt *ready(int values) const;
        std::optional<QString> stepFirst(sqlite3_stmt *stmt);

        Connection &m_connection;
        QString m_sql;
        sqlite3_stmt *m_stmt = nullptr;
    };

private:
    friend class Transaction;
    sqlite3_stmt *prepare(const QString &sql, const QVariantList &params);
    [[noreturn]] void fail(const QString &what, int rc) const;
    void forgetSchema() { m_columnCache.clear(); }
    QVariantList convertForColumns(const QString &sql, const QVariantList &params, TextSize size);
    // Keys the handle; `salt` is the file's (a new one for a new file), empty
    // when unknown. True when the key was given derived (PageKeys.h).
    bool applyKey(const QString &key, const QByteArray &salt);

    sqlite3 *m_db = nullptr;
    QString m_path;
    BusyWait m_busy;
    int m_transactionDepth = 0;
    QHash<QString, std::vector<ColumnInfo>> m_columnCache;
    QHash<QString, SqlWriteTargets> m_writeTargets; // by statement text
    std::vector<Statement *> m_statements;          // the prepared ones, ended by close()
    // execute()'s row writes kept prepared, the latest first: an import
    // writes each row with the same statement, and compiling it again for
    // every row cost as much as the write.
    sqlite3_stmt *keptForExecute(const QString &sql, const QVariantList &params);
    void forgetKeptStatements();
    std::vector<std::pair<QString, sqlite3_stmt *>> m_kept;
};

// Copies the database `source` (opened with `sourceKey`) into a new file
// keyed with `targetKey`, checks the copy, then puts it at `target` (which may
// be `source` itself). Whatever was at `target` survives any failure.
bool CopyDatabaseWithKey(const QString &source, const QString &sourceKey, const QString &target,
                         const QString &targetKey, QString *error = nullptr);

// Gives the database at `path` a new key by copying it (see CopyDatabaseWithKey).
bool ExportWithKey(const QString &path, const QString &currentKey, const QString &newKey,
                   QString *error = nullptr);

// The last write a disk refused on a database file of this program (full,
// or past the size the system allows a file): the file and why, in the
// system's words. `count` grows with each, so that a caller tells a refusal
// during its own work from an older one.
struct DiskRefusal
{
    quint64 count = 0;
    QString path;
    QString reason;
};
DiskRefusal LastDiskRefusal();

} // namespace orvix::core
