#pragma once

#include "core/Database.h"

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

// The default order of the views of tables 1, 2, 4, 7, 9 and 15, so that a
// read-only walk sees the rows as the slot would show them.
inline QString ViewOrder(int slot)
{
    switch (slot) {
    case 1: return QStringLiteral("locnum");
    case 2: return QStringLiteral("msgnum");
    case 4: return core::databaseState().ObjectsOrder;
    case 7: return QStringLiteral("smsgnum");
    case 9: return QStringLiteral("flgnum");
    case 15: return QStringLiteral("pmsgnum");
    default: return QStringLiteral("rowid");
    }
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
