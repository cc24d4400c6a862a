#pragma once

// A change of one row of an adventure's tables as data: what one adventure
// holds where another holds something else. Applied to a copy of the first,
// it gives the second's row; a report names the change, a replay proves what
// it causes.

#include <QString>
#include <QVariantMap>

#include <vector>

namespace orvix::core {

class Connection;

struct RowChange
{
    QString table;   // as the catalogue names it, any case
    QVariantMap key; // the columns that find the row (none: every row, as of the Adventure table)
    // The changed columns as the first adventure holds them, and as the
    // second does; `before` empty: the row is added (key and `after` are its
    // columns); `after` empty: the row is removed.
    QVariantMap before;
    QVariantMap after;
};

// The change that gives the first adventure's row back from the second's:
// an added row removed, a removed one added, changed columns set back. The
// row is found by its key as the second adventure holds it (a key column
// the change sets has its new value there).
RowChange Inverse(const RowChange &change);
std::vector<RowChange> Inverse(const std::vector<RowChange> &changes);

// Applies `changes` in their order to `db` in one transaction, each only
// where the row it names holds its `before` (a row added excepted), as
// `db` stood or as the changes before it left it: a change claims what it
// replaces. Tables and
// columns are taken only as `db` has them (quoted), values only as bound
// parameters. A row added whose key is taken gets the table's highest key
// + 1 in the key's one numeric column, or is left out. False and *error
// when a table or column is not there, a row holds otherwise than its change
// says or a statement fails; `db` then holds none of them.
bool ApplyRowChanges(Connection &db, const std::vector<RowChange> &changes, QString *error);

} // namespace orvix::core
