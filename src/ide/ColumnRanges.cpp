/*
 * Looks through the adventure's tables for whole numbers that lie outside what their column's
 * declared type can hold. CheckColumnRanges goes through the table slots, and checkTable builds
 * one query per table that returns just the rows with a bad value, then names each bad value
 * through the status sink. The result flag is set to false on a finding and is not set to true
 * here, so the caller must start it off.
 */
#include "ColumnRanges.h"

#include "core/Connection.h"
#include "core/Database.h"
#include "core/TableCatalogue.h"

#include <QSet>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

namespace {

// Enough findings to show what is wrong without burying the rest.
constexpr int kMostPerTable = 50;

struct RangedColumn
{
    QString name;
    core::WholeRange range;
};

// Columns whose type has no whole-number range are left out, as are names that IsValidIdentifier
// turns down.
std::vector<RangedColumn> rangedColumns(core::Connection &db, const QString &table)
{
    std::vector<RangedColumn> columns;
    for (const core::ColumnInfo &column : db.columns(table))
        if (const auto range = core::WholeNumberRange(column.type.type); range && core::IsValidIdentifier(column.name))
            columns.push_back({column.name, *range});
    return columns;
}

// One pass over the table for all its number columns.
void checkTable(core::Connection &db, const QString &table, const QString &key, const StatusSink &add, bool &result)
{
    const std::vector<RangedColumn> columns = rangedColumns(db, table);
    if (columns.empty())
        return;
    // The key, or rowid when the slot names none, is selected first, so the value of columns[i]
    // stands in row[i + 1].
    QStringList selected{key.isEmpty() ? u"rowid"_s : core::QuoteIdentifier(key)};
    QStringList outside;
    for (const RangedColumn &c : columns) {
        const QString name = core::QuoteIdentifier(c.name);
        selected << name;
        // A column n with the range 0 to 255 adds "n < 0 OR n > 255".
        outside << name + u" < "_s + QString::number(c.range.lowest) + u" OR "_s + name + u" > "_s
                       + QString::number(c.range.highest);
    }
    // The limit counts rows, not findings: a row with two bad columns gives two messages.
    const core::QueryResult rows =
        db.query(u"SELECT "_s + selected.join(u", "_s) + u" FROM "_s + core::QuoteIdentifier(table) + u" WHERE "_s
                 + outside.join(u" OR "_s) + u" ORDER BY 1 LIMIT "_s + QString::number(kMostPerTable));
    for (const auto &row : rows.rows) {
        for (size_t i = 0; i < columns.size(); ++i) {
            const QVariant &value = row[i + 1];
            // One bad column brings in the whole row, so each value is tested again. A null must
            // be skipped first, because it would convert to 0 and could be reported for a range
            // that starts above 0.
            if (value.isNull())
                continue;
            const qint64 number = value.toLongLong();
            const RangedColumn &c = columns[i];
            if (number >= c.range.lowest && number <= c.range.highest)
                continue;
            result = false;
            add(u"Table "_s + table + (key.isEmpty() ? u": the row "_s : u": the entry with "_s + key + u' ')
                    + row[0].toString() + u" holds "_s + QString::number(number) + u" in "_s + c.name
                    + u", outside "_s + QString::number(c.range.lowest) + u" to "_s + QString::number(c.range.highest)
                    + u", the numbers that column holds: no save or export can write it."_s,
                false);
        }
    }
}

} // namespace

void CheckColumnRanges(core::Connection &db, const StatusSink &add, bool &result)
{
    // Two slots may name the same table, also in different case; it is checked once, with the key
    // column of the first slot that names it.
    QSet<QString> seen;
    for (int slot = 1; slot <= core::SlotCount; ++slot) {
        const QString table = core::SlotTableName(slot);
        if (table.isEmpty() || seen.contains(table.toLower()) || !db.hasTable(table))
            continue;
        seen.insert(table.toLower());
        checkTable(db, table, core::SlotKeyColumn(slot), add, result);
    }
}

} // namespace orvix::ide
