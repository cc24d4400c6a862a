#pragma once

#include "core/AdoTypes.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <vector>

namespace orvix::upgrades {

// The column types the upgrades create, by their ADO numbers (2 adsmallint,
// 3 adinteger, 5 addouble, 7 addate, 11 adboolean, 17 adunsignedtinyint,
// 202 advarwchar, 203 adlongvarwchar, 205 adlongvarbinary). A number outside
// the nine raises core::OrvixError.
QString TypeName(int adoType);
core::ColumnType ColumnTypeOf(int adoType, int size = 0);

// True when the data dictionary (table Tables) has a row for `where`, a
// condition of the program's own text; values from files or data go in
// `params` as "?" placeholders. Text compares without regard to case.
bool DictionaryHasRow(const QString &where, const QVariantList &params = {});
// True when the table of that name has the column (names in any case).
bool ColumnExists(const QString &table, const QString &column);
// True when the database has a table of that name (any case).
bool TableExists(const QString &table);

// One attribute group of a new dictionary row: written only when Tables has
// the test column, and of its fields only those Tables has.
struct DictionaryGroup
{
    QString testColumn;
    QList<QPair<QString, QVariant>> fields;
};
// The groups the first links write: Search, AllowAdd and AllowPrint, with See 0.
const std::vector<DictionaryGroup> &BaseDictionaryGroups();
// The attribute groups of a new dictionary row, the first `count` of the
// eight, in order: Search (Search "N", Expand "N", See `see`, Export 0),
// AllowAdd (six permissions "N"), AllowPrint (two "N"), AllowKeyChg "N",
// AllowImpExp "N", GridWidth (AllowExp "N", GridWidth 0), AltName (TqbExp 0,
// AltName "") and AllowChgSort "N". See is 0 (hidden) or 2 (developers only).
std::vector<DictionaryGroup> DictionaryGroups(int see, int count);

// Adds the dictionary row of a new field: TableKey one above the highest
// (1 in an empty dictionary), table name and number, field name, type name
// and size, then the groups. Every value is written only into a column that
// Tables has, so an older dictionary (without TableKey, Search or the
// permissions) takes the row too. A key beyond 32767 raises core::OrvixError.
void AddDictionaryRow(const QString &tableName, int tableNum, const QString &fieldName,
                      const QString &fieldType, const QVariant &fieldSize,
                      const std::vector<DictionaryGroup> &groups = BaseDictionaryGroups());

// Adds a dictionary row of the given values (field names in any case), with
// TableKey one above the highest when Tables has that column; a value whose
// column Tables lacks is left out. A key beyond 32767 raises core::OrvixError.
void AddDictionaryRowValues(const QList<QPair<QString, QVariant>> &values);

// Appends a column (ADO type number, size 0 for none) unless the table has
// one of that name already; true when it was added. A column left by an older
// run without its dictionary row is so taken as it is.
bool AddUpgradeColumn(const QString &table, const QString &column, int adoType, int size = 0);

struct UpgradeColumn
{
    QString name;
    int adoType = 0;
    int size = 0;
};
// Creates a table with the columns in order unless it exists; true when created.
bool CreateUpgradeTable(const QString &table, const std::vector<UpgradeColumn> &columns);

// Writes the values (column names in any case) into every row of the table,
// or only into its first row; a table without rows is left as it is.
void SetEveryRow(const QString &table, const QList<QPair<QString, QVariant>> &values);
void SetFirstRow(const QString &table, const QList<QPair<QString, QVariant>> &values);

// Closes every slot's recordset (dropping pending edits) and keeps the
// connection, so the next OpenTable sees the schema as it is now.
void ResetSlotRecordsets();

} // namespace orvix::upgrades
