#pragma once

#include "Connection.h"
#include "Recordset.h"

#include <QString>
#include <QVariantList>

#include <array>
#include <functional>
#include <memory>

namespace orvix::core {

// One of the 35 numbered views through which the program reads and writes the
// adventure: the table's catalogue name and tree caption, and the parts of the
// last statement opened on it.
struct TableSlot
{
    QString TableName;
    QString TreeCaption;
    QString SelectPart;
    QString WherePart;
    QString OrderPart;
    int TreeOrder = 0;
    QString Statement; // the whole statement last run on the slot
};

inline constexpr int SlotCount = 35;

// The shared state of the database layer.
struct DatabaseState
{
    QString DatabasePath;
    QString DatabasePassword; // never written to a log, a message or a file
    QString AdventureFolder;
    std::unique_ptr<Connection> AdventureConnection;
    std::array<TableSlot, SlotCount + 1> TableSlots; // 1..35
    std::array<RecordsetPtr, SlotCount + 1> SlotRecordsets;

    // Sort orders of slots 4, 8, 10, 12 and 32, set from the adventure's settings.
    QString ObjectsOrder = QStringLiteral("objnum");
    QString VocabularyOrder = QStringLiteral("voctypen, vocnum, word");
    QString CondActsOrder = QStringLiteral("canum");
    QString TablesOrder = QStringLiteral("tablenum, fieldname");
    QString CommandsOrder = QStringLiteral("conum");

    // Called by CloseDatabase before it closes anything, so a window showing a
    // slot's rows can end its edit and let go of them.
    std::function<void()> BeforeClose;
};

DatabaseState &databaseState();
void resetDatabaseState();

// The password of a database file: its base name passed through "scramblec".
// The name is that of the file `path` lands on: a file made or opened through
// a link is keyed for its own name, and opens under it.
QString DerivedPassword(const QString &path);

// Opens the connection on DatabasePath, trying the current, the derived and the
// empty password. After the third refusal it shows "Tried opening DB three
// times with no results" and raises OrvixError (marked as already shown);
// a file that is missing, damaged or not a database raises OrvixError with the cause.
void OpenConnection();
// Closes the connection and every slot recordset, discarding pending edits.
// Keeps DatabasePath, DatabasePassword and the slot table.
void CloseDatabase();
// Finds the key the file at `path` has now: DatabasePassword, the derived
// password or none. Opening it also finishes what an interrupted write left
// (the engine rolls its journal back). False, with *error, when none opens it.
bool FindDatabaseKey(const QString &path, QString *key, QString *error = nullptr);
// Gives the file at `path` its derived password (safely: the file is copied
// under the new key and the copy replaces it). False, with *error, on failure;
// the file then keeps its old key.
bool ReKeyDatabase(const QString &path, QString *error = nullptr);

// The connection, opened when closed.
Connection &AdventureConnection();

// Opens slot `slot` on "Select " + fields + " from " + table + where + order.
// `fields` "def" or "default" means "*"; for the free slots 22-25 it is the
// whole middle of the statement ("* from characters"). `where` and `order`
// are fixed program text; values from users, files or the data go in `params`
// as "?" placeholders. Slots 13, 20 and 26-29 open nothing; a slot outside
// 1-35 raises OrvixError.
void OpenTable(int slot, const QString &fields, const QString &where = QString(),
               const QString &order = QString(), const QVariantList &params = {});
// The recordset of a slot; raises OrvixError when the slot has none open.
Recordset &SlotRecordset(int slot);
RecordsetPtr SlotRecordsetPtr(int slot);
// The adventure's settings row: its slot opened on the whole row and put on
// the first (eof when the adventure has none).
Recordset &OpenAdventureRow();
TableSlot &TableSlots(int slot);

// True when `order` is a sort order of `table`: columns of its schema, each
// optionally followed by "asc" or "desc", separated by commas. Sort orders
// that come from the data must pass this before they reach a statement.
bool IsValidSortOrder(const QString &table, const QString &order);
// The vocabulary view's order: the adventure's own when it is a real sort
// order of the table, else the view's default.
QString VocabularyViewOrder();

// Copies the catalogue (table DataBases) into the slot table.
void FillTableSlots();
// Empties the slot table (names, captions, statements).
void ClearTableSlots();

} // namespace orvix::core
