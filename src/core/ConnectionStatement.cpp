#include "Connection.h"
#include "ConnectionValues.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

using namespace Qt::Literals::StringLiterals;

// Statements prepared once and kept for a run of many rows or reads.

namespace orvix::core {

Connection::Statement::Statement(Connection &connection, const QString &sql) : m_connection(connection), m_sql(sql)
{
    if (!connection.m_db)
        throw DatabaseError(u"The database is not open"_s, SQLITE_MISUSE);
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(connection.m_db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        connection.fail(u"Cannot run the statement \""_s + sql + u"\""_s, rc);
    }
    if (m_stmt) // an empty text prepares nothing
        connection.m_statements.push_back(this);
}

Connection::Statement::~Statement()
{
    if (!m_stmt)
        return; // ended by close(), which forgot it
    sqlite3_finalize(m_stmt);
    std::erase(m_connection.m_statements, this);
}

sqlite3_stmt *Connection::Statement::live() const
{
    if (!m_stmt)
        throw DatabaseError(u"The database is not open"_s, SQLITE_MISUSE);
    return m_stmt;
}

sqlite3_stmt *Connection::Statement::ready(int values) const
{
    sqlite3_stmt *stmt = live();
    const int expected = sqlite3_bind_parameter_count(stmt);
    if (expected != values)
        throw DatabaseError(u"The statement \""_s + m_sql + u"\" takes "_s + QString::number(expected)
                                + u" values, not "_s + QString::number(values),
                            SQLITE_RANGE);
    sqlite3_reset(stmt);
    return stmt;
}

std::optional<QString> Connection::Statement::firstText(qint64 key)
{
    sqlite3_stmt *stmt = ready(1);
    sqlite3_bind_int64(stmt, 1, key);
    return stepFirst(stmt);
}

std::optional<QString> Connection::Statement::firstText()
{
    return stepFirst(ready(0));
}

std::optional<QString> Connection::Statement::stepFirst(sqlite3_stmt *stmt)
{
    const int rc = sqlite3_step(stmt);
    std::optional<QString> text;
    if (rc == SQLITE_ROW) {
        const QVariant value = columnValue(stmt, 0);
        text = value.isNull() ? QString() : value.toString();
    }
    sqlite3_reset(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        m_connection.fail(u"The statement \""_s + m_sql + u"\" failed"_s, rc);
    return text;
}

void Connection::Statement::run(const QVariantList &params)
{
    ready(int(params.size()));
    sqlite3_clear_bindings(m_stmt);
    // Values are bound as they are: a row a writer moves keeps every byte,
    // and what enters from an author or a file met its column's rule there.
    for (int i = 0; i < params.size(); ++i)
        bindValue(m_stmt, i + 1, params.at(i));
    int rc;
    while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
    }
    sqlite3_reset(m_stmt);
    if (rc != SQLITE_DONE)
        m_connection.fail(u"The statement \""_s + m_sql + u"\" failed"_s, rc);
}

} // namespace orvix::core
