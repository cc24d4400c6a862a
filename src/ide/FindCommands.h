#pragma once

#include "core/Recordset.h"

#include <QString>
#include <QStringList>

namespace orvix::ide {

class frmOrvIDEMain;

// What Edit > Find decided: the row to stand on (-1: stay), and a message
// to show (empty: none), with its title ("" for the program's title).
struct FindOutcome
{
    int row = -1;
    QString message;
    QString title;
};

// Finds the next row of `rows` after `currentRow` whose `field` matches
// `text`, starting over from the first row once. `field` must be one of
// `searchable` (the find box's list) and a field of the rows. Numeric fields
// match the number exactly; text fields match `text` anywhere, without regard
// to case, every character taken literally. Refusals and "not found" come
// back as a message with the row unchanged.
FindOutcome FindInRows(const core::Recordset &rows, const QStringList &searchable, const QString &field,
                       const QString &text, int currentRow, int currentSet);

// The sort orders a table offers and the Adventure field that keeps the
// choice; empty for tables without them.
struct SortChoice
{
    QString adventureField;
    QString *order = nullptr; // the shared order variable
};
SortChoice SortChoiceOf(int currentSet);

// Keeps `order` as the sort order of table `currentSet`: in the shared
// variable and in the Adventure row. False (nothing stored) for a table
// without sort orders, an order that is not one of the table's columns, or
// an order equal (case-sensitively) to the current one.
bool StoreSortOrder(int currentSet, const QString &order);

// Edit > Find and Edit > Change Sort Sequence. True when `name` was one of
// them (and has run).
bool RunFindCommand(frmOrvIDEMain &window, const QString &name);

} // namespace orvix::ide
