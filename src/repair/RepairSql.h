#pragma once

#include "core/Database.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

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

} // namespace orvix::repair::sql
