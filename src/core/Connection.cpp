#include "Connection.h"
#include "ConnectionValues.h"

#include "BoundedFile.h"
#include "FileReplace.h"
#include "PageKeys.h"
#include "Routines.h"
#include "WorkFiles.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <array>
#include <cerrno>
#include <algorithm>
#include <memory>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

constexpr char kPlainHeader[] = "SQLite format 3";

// A connection is used by one thread at a time (the program's one): without
// the connection's own lock, each value read costs no lock and unlock.
// CREATE only so that databases attached to one can be new files.
constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;

enum class FileKind { Missing, Empty, Plain, MaybeEncrypted, NotADatabase };

constexpr qint64 kSampleSize = 4096;

// Encrypted pages are indistinguishable from noise: every byte value about
// equally often. Text, pictures, archives and zero-filled files are far from
// that, so no key can open them and they are not asked a password for. The
// bound is many standard deviations above what noise gives.
bool looksEncrypted(const QByteArray &sample)
{
    if (sample.size() < 1024)
        return false;
    std::array<int, 256> counts{};
    for (const char c : sample)
        ++counts[static_cast<unsigned char>(c)];
    const double expected = double(sample.size()) / 256.0;
    double chiSquare = 0.0;
    for (const int n : counts)
        chiSquare += (n - expected) * (n - expected) / expected;
    return chiSquare < 600.0;
}

FileKind fileKind(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return FileKind::Missing;
    const qint64 size = file.size();
    if (size == 0)
        return FileKind::Empty;
    if (!file.open(QIODevice::ReadOnly))
        return FileKind::MaybeEncrypted; // let the engine report why it cannot be read
    const QByteArray head = file.read(kSampleSize);
    if (head.startsWith(kPlainHeader))
        return FileKind::Plain;
    // An encrypted file is whole pages of at least 1 KB each, and reads as noise.
    if (size < 1024 || size % 512 != 0 || !looksEncrypted(head))
        return FileKind::NotADatabase;
    return FileKind::MaybeEncrypted;
}

QString textOrEmpty(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace

bool IsValidIdentifier(const QString &name)
{
    static const QRegularExpression pattern(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
    return pattern.match(name).hasMatch();
}

QString QuoteIdentifier(const QString &name)
{
    if (!IsValidIdentifier(name))
        throw OrvixError(u"Invalid name: \""_s + QuotedStart(name) + u"\""_s);
    return u'"' + name + u'"';
}

Connection::~Connection()
{
    close();
}

namespace {

// upperword(text): the text with its letters folded as a word is compared
// (FoldLetters), so that a statement tells words apart as the program does.
void upperWordFunction(sqlite3_context *context, int, sqlite3_value **values)
{
    if (sqlite3_value_type(values[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(values[0]));
    const QByteArray folded = FoldLetters(QString::fromUtf8(text, sqlite3_value_bytes(values[0]))).toUtf8();
    sqlite3_result_text(context, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

// hascontrol(text): 1 when the text holds a C0 character other than TAB,
// CR and LF, or a C1 character (U+0080 to U+009F), up to its first NUL:
// what a GLOB with that class finds, in one pass over the bytes rather than
// one pass over the class at every character.
void hasControlFunction(sqlite3_context *context, int, sqlite3_value **values)
{
    const auto *text = sqlite3_value_text(values[0]);
    const int size = sqlite3_value_bytes(values[0]);
    int found = 0;
    for (int i = 0; text && i < size && text[i] && !found; ++i) {
        const unsigned char c = text[i];
        // In UTF-8, U+0080 to U+009F are C2 80 to C2 9F.
        found = (c < 0x20 && c != '\t' && c != '\r' && c != '\n')
                || (c == 0xC2 && i + 1 < size && text[i + 1] >= 0x80 && text[i + 1] <= 0x9F);
    }
    sqlite3_result_int(context, found);
}

// Room for every page of any adventure in reach: 64 MiB, where SQLite's
// own default is 2 MiB. A table larger than the cache is read from the file
// and decrypted again, page by page, on every pass over it, so a check making
// several passes over the entries slowed down many times more than the
// adventure grew once it outgrew the cache. Pages take memory only once read.
// Set once the key is known: the setting reads the file.
constexpr int kPageCacheKiB = 64 * 1024;

void setPageCache(sqlite3 *db)
{
    const QByteArray statement = "PRAGMA cache_size = -" + QByteArray::number(kPageCacheKiB);
    sqlite3_exec(db, statement.constData(), nullptr, nullptr, nullptr);
}

} // namespace

void RegisterStatementFunctions(sqlite3 *db)
{
    sqlite3_create_function_v2(db, "upperword", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, upperWordFunction,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "hascontrol", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, hasControlFunction,
                               nullptr, nullptr, nullptr);
}

namespace {

// The salt a keyed file starts with, or empty when it cannot be read.
QByteArray fileSalt(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray salt = file.read(PageKeySaltBytes);
    return salt.size() == PageKeySaltBytes ? salt : QByteArray();
}

} // namespace

bool Connection::applyKey(const QString &key, const QByteArray &salt)
{
    RegisterStatementFunctions(m_db);
    if (key.isEmpty())
        return false;
    const QByteArray bytes = key.toUtf8();
    // A key phrase that is itself raw key data is given as it is.
    const QByteArray raw = bytes.startsWith("x'") || bytes.startsWith("X'")
                               ? QByteArray()
                               : RawPageKey(bytes, salt, KeyDerivationIterations);
    if (raw.isEmpty())
        sqlite3_key(m_db, bytes.constData(), int(bytes.size()));
    else
        sqlite3_key(m_db, raw.constData(), int(raw.size()));
    sqlite3_exec(m_db, "PRAGMA kdf_iter = 4000", nullptr, nullptr, nullptr);
    static_assert(KeyDerivationIterations == 4000, "the statement above must name the same number");
    return !raw.isEmpty();
}

Connection::OpenStatus Connection::open(const QString &path, const QString &key, QString *error)
{
    close();
    auto setError = [&](const QString &text) {
        if (error)
            *error = text;
    };

    // A pipe or a device is never handed to the engine: it could block, or read as endless zeros.
    const QString refusal = FileRefusal(path);
    if (!refusal.isEmpty()) {
        setError(refusal);
        return OpenStatus::Failed;
    }
    const FileKind kind = fileKind(path);
    if (kind == FileKind::Missing) { // gone since it was looked at: never created here
        setError(path + u" does not exist."_s);
        return OpenStatus::Failed;
    }
    if (kind == FileKind::NotADatabase) {
        setError(path + u" is not an Orvix adventure, or it is damaged."_s);
        return OpenStatus::NotADatabase;
    }

    // The key derived from the salt read here, or, when the file changed
    // since (its salt with it), by the engine from the file's own salt.
    const QByteArray salt = key.isEmpty() ? QByteArray() : fileSalt(path);
    int check = SQLITE_NOTADB;
    for (const bool derivedHere : {true, false}) {
        sqlite3 *db = nullptr;
        // CREATE only so that databases attached to this one can be new files:
        // the file itself is known to exist.
        const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, kOpenFlags, nullptr);
        if (rc != SQLITE_OK) {
            setError(u"Cannot open "_s + path + u": "_s + engineMessage(db, rc));
            sqlite3_close(db);
            return OpenStatus::Failed;
        }
        m_db = db;
        m_path = path;
        InstallBusyWait(m_db, &m_busy);
        const bool raw = applyKey(key, derivedHere ? salt : QByteArray());
        // The key is only checked when the first page is read.
        check = sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        if (check != SQLITE_NOTADB || !raw)
            break;
        close();
    }
    if (check == SQLITE_OK) {
        sqlite3_exec(m_db, "PRAGMA foreign_keys = OFF", nullptr, nullptr, nullptr);
        setPageCache(m_db);
        return OpenStatus::Ok;
    }
    const QString message = engineMessage(m_db, check);
    close();
    if (check == SQLITE_NOTADB) {
        if (kind == FileKind::Plain && key.isEmpty()) {
            setError(path + u" is not an Orvix adventure, or it is damaged."_s);
            return OpenStatus::NotADatabase;
        }
        setError(u"The password of "_s + path + u" was refused."_s);
        return OpenStatus::WrongKey;
    }
    if (check == SQLITE_BUSY || check == SQLITE_LOCKED) {
        setError(path + u" is in use by another program."_s);
        return OpenStatus::Failed;
    }
    setError(u"Cannot open "_s + path + u": "_s + message);
    return check == SQLITE_CORRUPT ? OpenStatus::NotADatabase : OpenStatus::Failed;
}


bool Connection::create(const QString &path, const QString &key, QString *error)
{
    close();
    // Made empty here, its identity recorded before its name stands: a kill
    // at any moment leaves nothing the next start does not know. The engine
    // takes an empty file for a new database.
    if (const int made = MakePendingFile(path); made >= 0) {
        ::close(made);
    } else {
        const int code = errno;
        if (error)
            *error = code == EEXIST ? u"The file "_s + path + u" already exists."_s
                                    : u"Cannot create "_s + NamedForUser(path) + u": "_s + qt_error_string(code);
        return false;
    }
    sqlite3 *db = nullptr;
    // The file is made already: opening it must not make another.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, kOpenFlags & ~SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        if (error)
            *error = u"Cannot create "_s + NamedForUser(path) + u": "_s + engineMessage(db, rc);
        sqlite3_close(db);
        QFile::remove(path);
        return false;
    }
    m_db = db;
    m_path = path;
    InstallBusyWait(m_db, &m_busy);
    applyKey(key, NewPageKeySalt());
    // Writing the schema cookie makes the file a database (and fixes its key).
    if (sqlite3_exec(m_db, "PRAGMA user_version = 1", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // A work file is named as the file the user chose, which it is made for.
        if (error)
            *error = u"Cannot create "_s + NamedForUser(path) + u": "_s
                     + (diskRefusedWrite(m_db) ? noteDiskRefusal(path, diskReason(m_db, SQLITE_ERROR))
                                               : engineMessage(m_db, SQLITE_ERROR));
        close();
        QFile::remove(path);
        return false;
    }
    setPageCache(m_db);
    return true;
}

void Connection::close()
{
    if (!m_db)
        return;
    // The prepared statements end with the file: none can run on a file
    // closed under it, nor on the next one this connection opens.
    for (Statement *statement : m_statements) {
        sqlite3_finalize(statement->m_stmt);
        statement->m_stmt = nullptr;
    }
    m_statements.clear();
    forgetKeptStatements();
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_transactionDepth = 0;
    forgetSchema();
}

void Connection::fail(const QString &what, int rc) const
{
    const QString reason = engineMessage(m_db, rc);
    // A full disk is no fault of the statement: the user is told which file
    // could not grow, and why, without it.
    if (m_db && !m_path.isEmpty() && diskRefusedWrite(m_db))
        throw DatabaseError(NamedForUser(m_path) + u" cannot be written: "_s + noteDiskRefusal(m_path, diskReason(m_db, rc)),
                            rc, reason);
    throw DatabaseError(what + u": "_s + reason, rc, reason);
}

namespace {

// Binds `params` to `stmt`, refusing a list of another length than it takes.
void bindAll(sqlite3_stmt *stmt, const QString &sql, const QVariantList &params)
{
    if (const int expected = sqlite3_bind_parameter_count(stmt); expected != params.size())
        throw DatabaseError(u"The statement \""_s + sql + u"\" takes "_s + QString::number(expected)
                                + u" values, not "_s + QString::number(params.size()),
                            SQLITE_RANGE);
    for (int i = 0; i < params.size(); ++i)
        bindValue(stmt, i + 1, params.at(i));
}

} // namespace

sqlite3_stmt *Connection::prepare(const QString &sql, const QVariantList &params)
{
    if (!m_db)
        throw DatabaseError(u"The database is not open"_s, SQLITE_MISUSE);
    sqlite3_stmt *stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        fail(u"Cannot run the statement \""_s + sql + u"\""_s, rc);
    }
    try {
        bindAll(stmt, sql, params);
    } catch (...) {
        sqlite3_finalize(stmt);
        throw;
    }
    return stmt;
}

// A value bound straight into a column is converted as a recordset converts
// it ("True" into a Boolean is true, "12" into a number 12; what the column
// cannot hold is refused), so that no write stores what the column cannot hold.
QVariantList Connection::convertForColumns(const QString &sql, const QVariantList &params, TextSize size)
{
    if (params.isEmpty())
        return params;
    auto it = m_writeTargets.constFind(sql);
    if (it == m_writeTargets.cend()) {
        // Statements with their values spelled out would fill it without end.
        if (m_writeTargets.size() >= 1000)
            m_writeTargets.clear();
        it = m_writeTargets.insert(sql, FindWriteTargets(sql));
    }
    if (it->table.isEmpty() || it->targets.empty())
        return params;
    const std::vector<ColumnInfo> &cols = columns(it->table);
    QVariantList converted = params;
    for (const SqlWriteTargets::Target &target : it->targets) {
        if (target.parameter < 1 || target.parameter > converted.size())
            continue;
        const ColumnInfo *info = nullptr;
        if (target.position >= 0) {
            if (size_t(target.position) < cols.size())
                info = &cols[size_t(target.position)];
        } else {
            for (const ColumnInfo &c : cols) {
                if (c.name.compare(target.column, Qt::CaseInsensitive) == 0) {
                    info = &c;
                    break;
                }
            }
        }
        if (info) {
            QVariant &value = converted[target.parameter - 1];
            value = coerceForColumn(value, info->type, info->name, size);
        }
    }
    return converted;
}

namespace {

// A statement that writes rows, which execute() keeps prepared.
bool WritesRows(const QString &sql)
{
    const QStringView head = QStringView(sql).trimmed().left(7);
    for (const QStringView verb : {u"INSERT ", u"UPDATE ", u"DELETE ", u"REPLACE"})
        if (head.startsWith(verb, Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

sqlite3_stmt *Connection::keptForExecute(const QString &sql, const QVariantList &params)
{
    constexpr size_t kKept = 16;
    auto it = std::find_if(m_kept.begin(), m_kept.end(), [&](const auto &kept) { return kept.first == sql; });
    if (it == m_kept.end()) {
        sqlite3_stmt *stmt = prepare(sql, params);
        if (m_kept.size() >= kKept) {
            sqlite3_finalize(m_kept.back().second);
            m_kept.pop_back();
        }
        m_kept.insert(m_kept.begin(), {sql, stmt});
        return stmt;
    }
    std::rotate(m_kept.begin(), it, it + 1);
    sqlite3_stmt *stmt = m_kept.front().second;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    bindAll(stmt, sql, params);
    return stmt;
}

void Connection::forgetKeptStatements()
{
    for (const auto &kept : m_kept)
        sqlite3_finalize(kept.second);
    m_kept.clear();
}

int Connection::execute(const QString &sql, const QVariantList &params)
{
    return execute(sql, params, TextSize::Binds);
}

int Connection::execute(const QString &sql, const QVariantList &params, TextSize size)
{
    const QVariantList values = convertForColumns(sql, params, size);
    // A row write is kept prepared and reset however the run ends, so it
    // holds nothing between runs; any other statement is finalized.
    const bool kept = WritesRows(sql);
    sqlite3_stmt *stmt = kept ? keptForExecute(sql, values) : prepare(sql, values);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> done(stmt, kept ? &sqlite3_reset : &sqlite3_finalize);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        fail(u"The statement \""_s + sql + u"\" failed"_s, rc);
    const QString head = sql.trimmed().left(6).toUpper();
    if (head.startsWith(u"CREATE"_s) || head.startsWith(u"ALTER"_s) || head.startsWith(u"DROP"_s)) {
        forgetSchema();
        forgetKeptStatements();
    }
    return sqlite3_changes(m_db);
}

namespace {

// The columns of a prepared statement, as a result names and types them.
std::vector<ResultColumn> ColumnsOf(sqlite3_stmt *stmt)
{
    const int count = sqlite3_column_count(stmt);
    std::vector<ResultColumn> columns;
    columns.reserve(count);
    for (int i = 0; i < count; ++i) {
        ResultColumn c;
        c.name = textOrEmpty(sqlite3_column_name(stmt, i));
        c.table = textOrEmpty(sqlite3_column_table_name(stmt, i));
        c.originColumn = textOrEmpty(sqlite3_column_origin_name(stmt, i));
        const char *decl = sqlite3_column_decltype(stmt, i);
        if (decl)
            c.type = columnTypeFromDeclared(QString::fromUtf8(decl));
        columns.push_back(c);
    }
    return columns;
}

template <class Row>
void ReadRow(sqlite3_stmt *stmt, const std::vector<ResultColumn> &columns, Row &row)
{
    row.clear();
    row.reserve(columns.size());
    for (int i = 0; i < int(columns.size()); ++i) {
        QVariant raw = columnValue(stmt, i);
        row.push_back(columns[i].type.type == AdoType::Empty ? std::move(raw)
                                                             : valueFromStorage(std::move(raw), columns[i].type));
    }
}

} // namespace

QueryResult Connection::query(const QString &sql, const QVariantList &params)
{
    sqlite3_stmt *stmt = prepare(sql, params);
    QueryResult result;
    result.columns = ColumnsOf(stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::vector<QVariant> row;
        ReadRow(stmt, result.columns, row);
        result.rows.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        fail(u"The statement \""_s + sql + u"\" failed"_s, rc);
    return result;
}

void Connection::forEachRow(const QString &sql, const QVariantList &params,
                            const std::function<void(const std::vector<QVariant> &row)> &take)
{
    sqlite3_stmt *stmt = prepare(sql, params);
    // Finalized however the reading ends, a throw of `take` included.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> held(stmt, &sqlite3_finalize);
    const std::vector<ResultColumn> columns = ColumnsOf(stmt);
    std::vector<QVariant> row;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        ReadRow(stmt, columns, row);
        take(row);
    }
    if (rc != SQLITE_DONE)
        fail(u"The statement \""_s + sql + u"\" failed"_s, rc);
}

void Connection::forEachRowList(const QString &sql, const QVariantList &params,
                                const std::function<void(std::vector<ResultColumn> &&columns)> &columns,
                                const std::function<void(QList<QVariant> &&row)> &take)
{
    sqlite3_stmt *stmt = prepare(sql, params);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> held(stmt, &sqlite3_finalize);
    std::vector<ResultColumn> described = ColumnsOf(stmt);
    const std::vector<ResultColumn> read = described;
    columns(std::move(described));
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QList<QVariant> row;
        ReadRow(stmt, read, row);
        take(std::move(row));
    }
    if (rc != SQLITE_DONE)
        fail(u"The statement \""_s + sql + u"\" failed"_s, rc);
}

qint64 Connection::copyRowsFrom(Connection &from, const QString &select, const QString &insert)
{
    using Held = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)>;
    // Prepared as they stand: the insert's values are bound row by row.
    const auto prepared = [](Connection &on, const QString &sql) {
        if (!on.m_db)
            throw DatabaseError(u"The database is not open"_s, SQLITE_MISUSE);
        sqlite3_stmt *stmt = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        const int rc = sqlite3_prepare_v2(on.m_db, utf8.constData(), int(utf8.size()), &stmt, nullptr);
        Held held(stmt, &sqlite3_finalize);
        if (rc != SQLITE_OK)
            on.fail(u"Cannot run the statement \""_s + sql + u"\""_s, rc);
        return held;
    };
    const Held reading = prepared(from, select);
    const Held writing = prepared(*this, insert);
    const int columns = sqlite3_column_count(reading.get());
    if (sqlite3_bind_parameter_count(writing.get()) != columns)
        throw DatabaseError(u"The statement \""_s + insert + u"\" does not take the columns of \""_s + select
                                + u"\"."_s,
                            SQLITE_RANGE, QString());
    qint64 rows = 0;
    int rc;
    while ((rc = sqlite3_step(reading.get())) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c)
            sqlite3_bind_value(writing.get(), c + 1, sqlite3_column_value(reading.get(), c));
        if (const int wrote = sqlite3_step(writing.get()); wrote != SQLITE_DONE)
            fail(u"The statement \""_s + insert + u"\" failed"_s, wrote);
        sqlite3_reset(writing.get());
        ++rows;
    }
    if (rc != SQLITE_DONE)
        from.fail(u"The statement \""_s + select + u"\" failed"_s, rc);
    return rows;
}

QVariant Connection::scalar(const QString &sql, const QVariantList &params)
{
    const QueryResult r = query(sql, params);
    if (r.rows.empty() || r.rows.front().empty())
        return QVariant();
    return r.rows.front().front();
}

qint64 Connection::totalChanges() const
{
    return m_db ? sqlite3_total_changes(m_db) : 0;
}

qint64 Connection::lastInsertRowId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

Connection::Transaction::Transaction(Connection &connection)
    : m_connection(connection), m_depth(connection.m_transactionDepth)
{
    if (m_depth == 0)
        m_connection.execute(u"BEGIN IMMEDIATE"_s);
    else
        m_connection.execute(u"SAVEPOINT orvix_"_s + QString::number(m_depth));
    ++m_connection.m_transactionDepth;
}

Connection::Transaction::~Transaction()
{
    if (m_done || !m_connection.isOpen())
        return;
    m_connection.m_transactionDepth = m_depth;
    const QString sql = m_depth == 0 ? u"ROLLBACK"_s
                                     : u"ROLLBACK TO orvix_"_s + QString::number(m_depth)
                                           + u"; RELEASE orvix_"_s + QString::number(m_depth);
    sqlite3_exec(m_connection.m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    // The schema may have changed inside the transaction.
    m_connection.forgetSchema();
}

void Connection::Transaction::commit()
{
    if (m_done)
        return;
    if (m_depth == 0)
        m_connection.execute(u"COMMIT"_s);
    else
        m_connection.execute(u"RELEASE orvix_"_s + QString::number(m_depth));
    m_connection.m_transactionDepth = m_depth;
    m_done = true;
}

QStringList Connection::tableNames()
{
    QStringList names;
    const QueryResult r = query(u"SELECT name FROM sqlite_master WHERE type='table' ORDER BY rowid"_s);
    for (const auto &row : r.rows)
        names.append(row.at(0).toString());
    return names;
}

bool Connection::hasTable(const QString &table)
{
    return scalar(u"SELECT count(*) FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"_s,
                  {table})
               .toInt()
           > 0;
}

const std::vector<ColumnInfo> &Connection::columns(const QString &table)
{
    const QString key = table.toLower();
    auto it = m_columnCache.find(key);
    if (it != m_columnCache.end())
        return it.value();
    std::vector<ColumnInfo> cols;
    if (IsValidIdentifier(table)) {
        const QueryResult r = query(u"PRAGMA table_info("_s + QuoteIdentifier(table) + u')');
        for (const auto &row : r.rows) {
            ColumnInfo c;
            c.name = row.at(1).toString();
            c.type = columnTypeFromDeclared(row.at(2).toString());
            c.notNull = row.at(3).toLongLong() != 0;
            cols.push_back(c);
        }
    }
    return m_columnCache.insert(key, cols).value();
}

std::optional<ColumnInfo> Connection::column(const QString &table, const QString &name)
{
    for (const ColumnInfo &c : columns(table)) {
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return std::nullopt;
}

void Connection::createTable(const QString &table, const std::vector<ColumnDef> &columnDefs)
{
    QStringList defs;
    for (const ColumnDef &c : columnDefs)
        defs.append(QuoteIdentifier(c.name) + u' ' + declaredType(c.type));
    // A new table changes no other table's columns: the builder, which
    // creates a table and then adds its dictionary rows, keeps the columns
    // of the dictionary it has read.
    QHash<QString, std::vector<ColumnInfo>> kept = m_columnCache;
    execute(u"CREATE TABLE "_s + QuoteIdentifier(table) + u" ("_s + defs.join(u", "_s) + u')');
    kept.remove(table.toLower());
    m_columnCache = std::move(kept);
}

void Connection::addColumn(const QString &table, const ColumnDef &c)
{
    execute(u"ALTER TABLE "_s + QuoteIdentifier(table) + u" ADD COLUMN "_s + QuoteIdentifier(c.name) + u' '
            + declaredType(c.type));
}

void Connection::dropTable(const QString &table)
{
    execute(u"DROP TABLE "_s + QuoteIdentifier(table));
}

void Connection::renameTable(const QString &from, const QString &to)
{
    execute(u"ALTER TABLE "_s + QuoteIdentifier(from) + u" RENAME TO "_s + QuoteIdentifier(to));
}

void Connection::rebuildTable(const QString &table, const std::vector<ColumnDef> &newColumns,
                              const QHash<QString, QString> &sourceOf)
{
    const std::vector<ColumnInfo> old = columns(table);
    if (old.empty())
        throw OrvixError(u"The table "_s + table + u" does not exist"_s);

    QStringList targets{u"rowid"_s};
    QStringList sources{u"rowid"_s};
    for (const ColumnDef &c : newColumns) {
        QString from = sourceOf.value(c.name.toLower(), sourceOf.value(c.name, c.name));
        const auto oldColumn = column(table, from);
        if (!oldColumn)
            continue;
        targets.append(QuoteIdentifier(c.name));
        sources.append(QuoteIdentifier(oldColumn->name));
    }
    const QString temp = table + u"_orvix_rebuild"_s;
    Transaction tx(*this);
    if (hasTable(temp))
        dropTable(temp);
    createTable(temp, newColumns);
    execute(u"INSERT INTO "_s + QuoteIdentifier(temp) + u" ("_s + targets.join(u", "_s) + u") SELECT "_s
            + sources.join(u", "_s) + u" FROM "_s + QuoteIdentifier(table));
    dropTable(table);
    renameTable(temp, table);
    tx.commit();
    forgetSchema();
}

} // namespace orvix::core
