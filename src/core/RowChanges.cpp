#include "RowChanges.h"

#include "Connection.h"
#include "ConnectionValues.h"
#include "Error.h"

#include <QHash>

#include <algorithm>

#include <map>
#include <memory>
#include <optional>

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

struct Clause
{
    QStringList columns; // quoted
    QStringList parts;
    QVariantList values;
};

QString Where(const Clause &key)
{
    return key.parts.isEmpty() ? QString() : u" WHERE "_s + key.parts.join(u" AND "_s);
}

// The changes of one call written set by set: each table's columns looked
// up once, each shape of statement prepared once, and a table's key
// columns indexed for the call when many changes find their rows by them
// (the tables have no index of their own: each look-up would read the
// whole table). The index goes before the transaction ends: the file keeps
// its schema.
class ChangeWriter
{
public:
    explicit ChangeWriter(Connection &db) : m_db(db) {}
    ~ChangeWriter()
    {
        // Before the index they may read is dropped.
        m_probes.clear();
    }
    ChangeWriter(const ChangeWriter &) = delete;
    ChangeWriter &operator=(const ChangeWriter &) = delete;

    // Indexes the key columns of each table many of `changes` find rows by.
    void prepareFor(const std::vector<RowChange> &changes)
    {
        constexpr int kIndexedFrom = 4;
        QHash<QString, int> uses;
        for (const RowChange &c : changes)
            if (!c.key.isEmpty())
                ++uses[c.table.toLower() + u'|' + QStringList(c.key.keys()).join(u',').toLower()];
        for (const RowChange &c : changes) {
            const QString shape = c.table.toLower() + u'|' + QStringList(c.key.keys()).join(u',').toLower();
            if (uses.value(shape) < kIndexedFrom)
                continue;
            uses.remove(shape);
            const Table *table = tableOf(c.table);
            const auto key = table ? equalities(*table, c.key) : std::nullopt;
            if (!key)
                continue; // said when the change is applied
            const QString name = u"orvix_change_key_"_s + QString::number(m_indexes.size() + 1);
            m_db.execute(u"CREATE INDEX "_s + quoted(name) + u" ON "_s + quoted(table->name) + u" ("_s
                         + key->columns.join(u", "_s) + u')');
            m_indexes << name;
        }
    }

    // Drops the indexes made for the call.
    void finish()
    {
        m_probes.clear();
        for (const QString &name : std::as_const(m_indexes))
            m_db.execute(u"DROP INDEX "_s + quoted(name));
        m_indexes.clear();
    }

    // Whether the row `change` names holds what the change says it holds:
    // each column of `before` as written there. A row added claims nothing
    // of the row it adds (its place may be taken: see freeKey).
    bool holds(const RowChange &change)
    {
        if (change.before.isEmpty())
            return true;
        const Table *table = tableOf(change.table);
        if (!table)
            return false;
        auto where = equalities(*table, change.key);
        if (!where)
            return false;
        for (auto it = change.before.cbegin(); it != change.before.cend(); ++it) {
            const auto found = table->columns.constFind(it.key().toLower());
            if (found == table->columns.cend())
                return false;
            // IS, not =: a column may hold no value at all.
            where->parts << quoted(*found) + u" IS ?"_s;
            where->values << it.value();
        }
        return probe(u"SELECT 1 FROM "_s + quoted(table->name) + Where(*where) + u" LIMIT 1"_s, where->values);
    }

    void apply(const RowChange &change)
    {
        const Table *table = tableOf(change.table);
        if (!table)
            throw OrvixError(u"The adventure has no table "_s + change.table + u'.');
        const QString target = quoted(table->name);
        const auto key = equalities(*table, change.key);
        const auto after = equalities(*table, change.after);
        if (!key || !after)
            throw OrvixError(u"The table "_s + change.table + u" has no such column."_s);
        if (change.before.isEmpty()) {
            QVariantMap row = change.key;
            if (!freeKey(*table, row, *key))
                return; // the place is taken: the row cannot stand there
            row.insert(change.after);
            QStringList names, marks;
            QVariantList values;
            for (auto it = row.cbegin(); it != row.cend(); ++it) {
                names << quoted(table->columns.value(it.key().toLower()));
                marks << u"?"_s;
                values << it.value();
            }
            m_db.execute(u"INSERT INTO "_s + target + u" ("_s + names.join(u", "_s) + u") VALUES ("_s
                             + marks.join(u", "_s) + u')',
                         values);
            keysChanged(table->name, &row);
            return;
        }
        // Every row at once only where the table is one row (the settings).
        if (key->parts.isEmpty() && m_db.scalar(u"SELECT count(*) FROM "_s + target).toInt() > 1)
            throw OrvixError(u"A change of the table "_s + change.table + u" names no row."_s);
        keysChanged(table->name, nullptr);
        if (change.after.isEmpty()) {
            m_db.execute(u"DELETE FROM "_s + target + Where(*key), key->values);
            return;
        }
        m_db.execute(u"UPDATE "_s + target + u" SET "_s + after->parts.join(u", "_s) + Where(*key),
                     after->values + key->values);
    }

private:
    struct Table
    {
        QString name;                    // as the catalogue names it
        QHash<QString, QString> columns; // by lower-case name, as `db` spells them
    };

    // The table `name` names as `db` has it; null when it has none.
    const Table *tableOf(const QString &name)
    {
        const QString lower = name.toLower();
        auto found = m_tables.find(lower);
        if (found == m_tables.end()) {
            std::optional<Table> table;
            if (m_db.hasTable(name)) {
                table.emplace();
                table->name = name;
                for (const ColumnInfo &c : m_db.columns(name))
                    table->columns.insert(c.name.toLower(), c.name);
            }
            found = m_tables.emplace(lower, std::move(table)).first;
        }
        return found->second.has_value() ? &*found->second : nullptr;
    }

    // `"column" = ?` for each of `values`, or nothing when a column is not there.
    std::optional<Clause> equalities(const Table &table, const QVariantMap &values)
    {
        Clause out;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            const auto found = table.columns.constFind(it.key().toLower());
            if (found == table.columns.cend())
                return std::nullopt;
            out.columns << quoted(*found);
            out.parts << out.columns.back() + u" = ?"_s;
            out.values << it.value();
        }
        return out;
    }

    // Whether `sql` with `values` gives a row, through a statement kept for
    // the call (bound as the connection binds).
    bool probe(const QString &sql, const QVariantList &values)
    {
        auto found = m_probes.find(sql);
        if (found == m_probes.end()) {
            sqlite3_stmt *made = nullptr;
            const QByteArray utf8 = sql.toUtf8();
            const int rc = sqlite3_prepare_v2(m_db.handle(), utf8.constData(), int(utf8.size()), &made, nullptr);
            Probe probe(made, &sqlite3_finalize);
            if (rc != SQLITE_OK || !made)
                throw DatabaseError(u"Cannot run the statement \""_s + sql + u"\": "_s
                                        + engineMessage(m_db.handle(), rc),
                                    rc);
            found = m_probes.emplace(sql, std::move(probe)).first;
        }
        sqlite3_stmt *stmt = found->second.get();
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        for (int i = 0; i < values.size(); ++i)
            bindValue(stmt, i + 1, values.at(i));
        const int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            throw DatabaseError(u"The statement \""_s + sql + u"\" failed: "_s + engineMessage(m_db.handle(), rc), rc);
        return rc == SQLITE_ROW;
    }

    // A row added where its key is taken: the next free number of a key of
    // one numeric column, or none.
    bool freeKey(const Table &table, QVariantMap &key, const Clause &where)
    {
        if (!probe(u"SELECT 1 FROM "_s + quoted(table.name) + Where(where) + u" LIMIT 1"_s, where.values))
            return true;
        if (key.size() != 1)
            return false;
        bool numeric = false;
        key.first().toLongLong(&numeric);
        if (!numeric)
            return false;
        const QString column = quoted(key.firstKey());
        // Looked up once for a run of rows added: each takes the next.
        const QString at = table.name.toLower() + u'|' + key.firstKey().toLower();
        if (const auto next = m_nextKeys.find(at); next != m_nextKeys.end()) {
            key.first() = next->second;
            return true;
        }
        key.first() = m_db.scalar(u"SELECT coalesce(max("_s + column + u"), 0) + 1 FROM "_s + quoted(table.name));
        if (key.first().typeId() == QMetaType::LongLong)
            m_nextKeys.emplace(at, key.first().toLongLong());
        return true;
    }

    // The next free numbers of the keys of table `name` kept as rows are
    // added (`added`: the row's columns), while each adds a whole number;
    // looked up again after any other change of the table.
    void keysChanged(const QString &name, const QVariantMap *added)
    {
        const QString prefix = name.toLower() + u'|';
        for (auto it = m_nextKeys.begin(); it != m_nextKeys.end();) {
            if (!it->first.startsWith(prefix)) {
                ++it;
                continue;
            }
            const auto value = added ? added->constFind(it->first.mid(prefix.size())) : QVariantMap::const_iterator();
            const bool whole = added && value != added->cend()
                               && (value->typeId() == QMetaType::Int || value->typeId() == QMetaType::LongLong);
            if (whole) {
                it->second = std::max(it->second, value->toLongLong() + 1);
                ++it;
            } else {
                it = m_nextKeys.erase(it);
            }
        }
    }

    // QuoteIdentifier, its check made once a name: a call of thousands of
    // changes names the same few columns again and again.
    const QString &quoted(const QString &name)
    {
        auto found = m_quoted.constFind(name);
        if (found == m_quoted.cend())
            found = m_quoted.insert(name, QuoteIdentifier(name));
        return *found;
    }

    Connection &m_db;
    QHash<QString, QString> m_quoted;
    std::map<QString, std::optional<Table>> m_tables; // by lower-case name
    using Probe = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)>;
    std::map<QString, Probe> m_probes;
    std::map<QString, qlonglong> m_nextKeys; // by lower-case table|column
    QStringList m_indexes;
};

} // namespace

RowChange Inverse(const RowChange &change)
{
    RowChange out{change.table, change.key, change.after, change.before};
    if (change.before.isEmpty()) {
        // The row added is removed: what it holds beside its key is `before`.
        if (out.before.isEmpty())
            out.before = change.key;
        return out;
    }
    if (change.after.isEmpty()) {
        // The row removed is added again, its key apart from its columns.
        for (auto it = change.key.cbegin(); it != change.key.cend(); ++it)
            out.after.remove(it.key());
        if (out.after.isEmpty())
            out.after = change.key;
        out.before.clear();
        return out;
    }
    for (auto it = out.key.begin(); it != out.key.end(); ++it)
        if (const auto set = change.after.constFind(it.key()); set != change.after.cend())
            it.value() = *set;
    return out;
}

std::vector<RowChange> Inverse(const std::vector<RowChange> &changes)
{
    std::vector<RowChange> out;
    out.reserve(changes.size());
    for (const RowChange &c : changes)
        out.push_back(Inverse(c));
    return out;
}

bool ApplyRowChanges(Connection &db, const std::vector<RowChange> &changes, QString *error)
{
    try {
        Connection::Transaction transaction(db);
        ChangeWriter writer(db);
        writer.prepareFor(changes);
        // A change written over a row that holds something else would give
        // the change's answer whatever the row held: each is applied only
        // where its row holds what it replaces, as the rows stood or as the
        // changes before it left them (a change that follows another).
        std::vector<bool> held;
        held.reserve(changes.size());
        for (const RowChange &change : changes)
            held.push_back(writer.holds(change));
        for (std::size_t i = 0; i < changes.size(); ++i) {
            if (!held[i] && !writer.holds(changes[i]))
                throw OrvixError(u"The table "_s + changes[i].table
                                 + u" does not hold what a change names as its row."_s);
            writer.apply(changes[i]);
        }
        writer.finish();
        transaction.commit();
        return true;
    } catch (const OrvixError &e) {
        if (error)
            *error = e.message();
        return false;
    }
}

} // namespace orvix::core
