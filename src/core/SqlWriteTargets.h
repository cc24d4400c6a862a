#pragma once

#include <QString>

#include <vector>

namespace orvix::core {

// Where the values bound to a writing statement go: for each value placed
// straight into a column (INSERT ... VALUES (?, ...), UPDATE ... SET c = ?,
// an upsert's DO UPDATE SET c = ?), its 1-based parameter number and the
// column, by name or, for an INSERT without a column list, by position.
// Values inside expressions, in WHERE clauses or in other statements are not
// listed: what they become is up to the expression.
struct SqlWriteTargets
{
    struct Target
    {
        int parameter;    // 1-based, as SQLite numbers the statement's parameters
        QString column;   // empty when `position` names the column
        int position = -1; // 0-based column of the table, for INSERT without a column list
    };
    QString table;
    std::vector<Target> targets;
};

// Reads the statement far enough to find its write targets; an empty table
// when the statement writes no table in a form this reads.
SqlWriteTargets FindWriteTargets(const QString &sql);

} // namespace orvix::core
