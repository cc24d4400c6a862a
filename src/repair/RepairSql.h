#pragma once

#include "core/Database.h"
#include "core/TableCatalogue.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <map>

// Small read helpers of the corrections, on the open adventure connection.
// Values always travel as bound parameters.
namespace orvix::repair::sql {

inline core::Connection &Db()
{
    return core::AdventureConnection();
}

inline bool HasRow(const QString &statement, const QVariantList &params = {})
{
    return !Db().query(statement, params).rows.empty();
}

// The first value of the first row, or a null QVariant when there is no row.
inline QVariant First(const QString &statement, const QVariantList &params = {})
{
    return Db().scalar(statement, params);
}

// The default order of a slot's view, so that a read-only walk sees the rows
// as the slot would show them (the row order for a slot without one).
inline QString ViewOrder(int slot)
{
    const QString order = core::DefaultSortOrder(slot);
    return order.isEmpty() ? QStringLiteral("rowid") : order;
}

// Parameter counts of the condacts by upper-case name, read once per use
// rather than looked up word by word.
inline std::map<QString, int> CondActParameterCounts()
{
    std::map<QString, int> counts;
    const core::QueryResult r = Db().query(QStringLiteral("SELECT caname, canumparam FROM condacts ORDER BY canum"));
    for (const auto &row : r.rows)
        counts.emplace(row[0].toString().toUpper(), row[1].toInt());
    return counts;
}

} // namespace orvix::repair::sql
