#pragma once

#include "GridLayout.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace orvix::ide {

// One View command of the IDE: which slot it opens, on what, for which table.
struct TableView
{
    int currentSet = 0;
    int esNum = -1;         // the process view, or -1
    int slot = 0;
    QString fields;          // "*" or, for the free slots, the whole middle of the statement
    QString where;
    QString order;           // "" = the slot's default order
    QString keyField;        // the field LastTable searches ("" = none)
    QString menuName;        // the View menu entry, e.g. "mnuViewLocs"
    QString menuCaption;
};

// The views of the View menu, in menu order.
const std::vector<TableView> &TableViews();
// The view of a table (for table 6 by the process view; 3 or more is "3 and above"),
// or nullopt when the table has none.
std::optional<TableView> ViewOf(int currentSet, int esNum);

// The entry name used in the Edit captions ("Location", "Vocabulary ", ...).
QString EntryName(int currentSet, int esNum);

// The eleven edit switches of a table's key row in the dictionary: AllowAdd,
// AllowAddBef, AllowDelete, AllowEdit, AllowLoad, AllowSave, AllowPrint,
// AllowPrPre, AllowImpExp, AllowExp, AllowChgSort; true only for exactly "Y".
std::array<bool, 11> ReadEditSwitches(int currentSet);

// The View command of a tree node's tag (its catalogue tree order): 0 and 10
// the adventure settings, 5-8 the four process views; nullopt for any other tag.
std::optional<TableView> ViewOfTag(int tag);

// The view of `currentSet` / `esNum` when one of the tree's nodes (by their
// tags, in tree order) shows it; otherwise the first view the tree shows (a
// table remembered from another mode or adventure type is not shown). With
// no tree the view of the table itself.
std::optional<TableView> ShownViewOf(int currentSet, int esNum, const QList<int> &treeTags);

// Opens the view's slot and lays out its grid (the slot's rows, the columns
// to hide, their widths and captions, and the grid caption).
struct OpenedView
{
    int slot = 0;
    GridLayout layout;
    QStringList hiddenFields; // the layout's hidden fields, by name
    QString caption;
};
OpenedView OpenView(const TableView &view);

// The row of `rows` whose `keyField` equals `bookmark`, else the one equal to
// `altBookmark`; -1 when neither is there (or the key is not a field).
int FindKeyRow(const core::Recordset &rows, const QString &keyField, int bookmark, int altBookmark);

// The searchable fields of the shown table for the find box, sorted.
QStringList SearchableFields(int currentSet, int esNum);

} // namespace orvix::ide
