#include "RowChanges.h"

#include "Connection.h"
#include "Error.h"

#include <QHash>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

// The table's columns by lower-case name, as `db` spells them.
QHash<QString, QString> ColumnsOf(Connection &db, const QString &table)
{
    QHash<QString, QString> out;
    for (const ColumnInfo &c : db.columns(table))
        out.insert(c.name.toLower(), c.name);
    return out;
}

struct Clause
{
    QStringList parts;
    QVariantList values;
};

// `"column" = ?` for each of `values`, or nothing when a column is not there.
std::optional<Clause> Equalities(const QVariantMap &values, const QHash<QString, QString> &columns)
{
    Clause out;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const auto found = columns.constFind(it.key().toLower());
        if (found == columns.cend())
            return std::nullopt;
        out.parts << QuoteIdentifier(*found) + u" = ?"_s;
        out.values << it.value();
    }
    return out;
}

QString Where(const Clause &key)
{
    return key.parts.isEmpty() ? QString() : u" WHERE "_s + key.parts.join(u" AND "_s);
}

// A row added where its key is taken: the next free number of a key of one
// numeric column, or none.
bool FreeKey(Connection &db, const QString &table, QVariantMap &key, const Clause &where)
{
    if (db.scalar(u"SELECT count(*) FROM "_s + QuoteIdentifier(table) + Where(where), where.values).toInt() == 0)
        return true;
    if (key.size() != 1)
        return false;
    bool numeric = false;
    key.first().toLongLong(&numeric);
    if (!numeric)
        return false;
    const QString column = QuoteIdentifier(key.firstKey());
    key.first() = db.scalar(u"SELECT coalesce(max("_s + column + u"), 0) + 1 FROM "_s + QuoteIdentifier(table));
    return true;
}

void ApplyOne(Connection &db, const RowChange &change)
{
    if (!db.hasTable(change.table))
        throw OrvixError(u"The adventure has no table "_s + change.table + u'.');
    const QHash<QString, QString> columns = ColumnsOf(db, change.table);
    const QString table = QuoteIdentifier(change.table);
    const auto key = Equalities(change.key, columns);
    const auto after = Equalities(change.after, columns);
    if (!key || !after)
        throw OrvixError(u"The table "_s + change.table + u" has no such column."_s);
    if (change.before.isEmpty()) {
        QVariantMap row = change.key;
        if (!FreeKey(db, change.table, row, *key))
            return; // the place is taken: the row cannot stand there
        row.insert(change.after);
        QStringList names, marks;
        QVariantList values;
        for (auto it = row.cbegin(); it != row.cend(); ++it) {
            names << QuoteIdentifier(columns.value(it.key().toLower()));
            marks << u"?"_s;
            values << it.value();
        }
        db.execute(u"INSERT INTO "_s + table + u" ("_s + names.join(u", "_s) + u") VALUES ("_s + marks.join(u", "_s)
                       + u')',
                   values);
        return;
    }
    // Every row at once only where the table is one row (the settings).
    if (key->parts.isEmpty() && db.scalar(u"SELECT count(*) FROM "_s + table).toInt() > 1)
        throw OrvixError(u"A change of the table "_s + change.table + u" names no row."_s);
    if (change.after.isEmpty()) {
        db.execute(u"DELETE FROM "_s + table + Where(*key), key->values);
        return;
    }
    db.execute(u"UPDATE "_s + table + u" SET "_s + after->parts.join(u", "_s) + Where(*key), after->values + key->values);
}

// Whether the row `change` names holds what the change says it holds: each
// column of `before` as written there. A row added claims nothing of the
// row it adds (its place may be taken: see FreeKey).
bool Holds(Connection &db, const RowChange &change)
{
    if (change.before.isEmpty())
        return true;
    if (!db.hasTable(change.table))
        return false;
    const QHash<QString, QString> columns = ColumnsOf(db, change.table);
    const auto key = Equalities(change.key, columns);
    if (!key)
        return false;
    Clause where = *key;
    for (auto it = change.before.cbegin(); it != change.before.cend(); ++it) {
        const auto found = columns.constFind(it.key().toLower());
        if (found == columns.cend())
            return false;
        // IS, not =: a column may hold no value at all.
        where.parts << QuoteIdentifier(*found) + u" IS ?"_s;
        where.values << it.value();
    }
    const QString sql = u"SELECT count(*) FROM "_s + QuoteIdentifier(change.table) + Where(where);
    return db.scalar(sql, where.values).toInt() > 0;
}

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
        // A change written over a row that holds something else would give
        // the change's answer whatever the row held: each is applied only
        // where its row holds what it replaces, as the rows stood or as the
        // changes before it left them (a change that follows another).
        std::vector<bool> held;
        held.reserve(changes.size());
        for (const RowChange &change : changes)
            held.push_back(Holds(db, change));
        for (std::size_t i = 0; i < changes.size(); ++i) {
            if (!held[i] && !Holds(db, changes[i]))
                throw OrvixError(u"The table "_s + changes[i].table
                                 + u" does not hold what a change names as its row."_s);
            ApplyOne(db, changes[i]);
        }
        transaction.commit();
        return true;
    } catch (const OrvixError &e) {
        if (error)
            *error = e.message();
        return false;
    }
}

} // namespace orvix::core
