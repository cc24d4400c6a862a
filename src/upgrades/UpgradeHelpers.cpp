/*
 * Building blocks for the upgrade steps: tests on tables, columns and dictionary rows, and the
 * writes that add them or fill them. Each function works on the open adventure connection and
 * looks columns up in the database at the time of the call, because the layout changes while
 * upgrades run. Dictionary writes drop fields that Tables does not have yet, whereas writes to
 * other tables raise an error for an unknown field. Adding a column or table that exists does
 * nothing, so an interrupted run can be repeated.
 */
#include "UpgradeHelpers.h"

#include "core/Database.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::upgrades {

namespace {

// Serves the column lookups only; the SQL statements below spell the table name out themselves.
const QString kDictionary = u"Tables"_s;

// Guards the casts to core::AdoType below: a cast from int accepts any number, so an unlisted one
// has to be refused first.
bool isKnownType(int adoType)
{
    switch (adoType) {
    case 2: case 3: case 5: case 7: case 11: case 17: case 202: case 203: case 205:
        return true;
    default:
        return false;
    }
}

} // namespace

QString TypeName(int adoType)
{
    if (!isKnownType(adoType))
        throw core::OrvixError(u"Unknown column type "_s + QString::number(adoType));
    return core::adoTypeName(core::AdoType(adoType));
}

core::ColumnType ColumnTypeOf(int adoType, int size)
{
    if (!isKnownType(adoType))
        throw core::OrvixError(u"Unknown column type "_s + QString::number(adoType));
    const auto type = core::AdoType(adoType);
    return core::ColumnType{type, type == core::AdoType::VarWChar ? size : 0};
}

// The condition goes into the SQL as written, so values belong in params, one for each question
// mark and in the same order.
bool DictionaryHasRow(const QString &where, const QVariantList &params)
{
    return core::AdventureConnection()
        .scalar(u"SELECT count(*) FROM Tables WHERE "_s + where, params)
        .toInt()
        > 0;
}

bool ColumnExists(const QString &table, const QString &column)
{
    return core::AdventureConnection().column(table, column).has_value();
}

bool TableExists(const QString &table)
{
    return core::AdventureConnection().hasTable(table);
}

// DictionaryGroups takes the second and third entries from here by position, so a change of order
// here changes its result as well. The list is built on the first call and the reference stays
// valid afterwards.
const std::vector<DictionaryGroup> &BaseDictionaryGroups()
{
    static const std::vector<DictionaryGroup> groups = {
        {u"Search"_s, {{u"Search"_s, u"N"_s}, {u"Expand"_s, u"N"_s}, {u"See"_s, 0}, {u"Export"_s, 0}}},
        {u"AllowAdd"_s,
         {{u"AllowAdd"_s, u"N"_s}, {u"AllowAddBef"_s, u"N"_s}, {u"AllowDelete"_s, u"N"_s},
          {u"AllowEdit"_s, u"N"_s}, {u"AllowLoad"_s, u"N"_s}, {u"AllowSave"_s, u"N"_s}}},
        {u"AllowPrint"_s, {{u"AllowPrint"_s, u"N"_s}, {u"AllowPrPre"_s, u"N"_s}}},
    };
    return groups;
}

std::vector<DictionaryGroup> DictionaryGroups(int see, int count)
{
    const std::vector<DictionaryGroup> all = {
        {u"Search"_s, {{u"Search"_s, u"N"_s}, {u"Expand"_s, u"N"_s}, {u"See"_s, see}, {u"Export"_s, 0}}},
        BaseDictionaryGroups().at(1),
        BaseDictionaryGroups().at(2),
        {u"AllowKeyChg"_s, {{u"AllowKeyChg"_s, u"N"_s}}},
        {u"AllowImpExp"_s, {{u"AllowImpExp"_s, u"N"_s}}},
        {u"GridWidth"_s, {{u"AllowExp"_s, u"N"_s}, {u"GridWidth"_s, 0}}},
        {u"AltName"_s, {{u"TqbExp"_s, 0}, {u"AltName"_s, QString()}}},
        {u"AllowChgSort"_s, {{u"AllowChgSort"_s, u"N"_s}}},
    };
    // Callers get the first groups of the list: a count of 3 gives Search, AllowAdd and
    // AllowPrint, 20 gives all eight and a negative count none. New groups therefore belong at the
    // end, or existing counts would select different ones.
    return std::vector<DictionaryGroup>(all.begin(), all.begin() + std::clamp(count, 0, int(all.size())));
}

void AddDictionaryRowValues(const QList<QPair<QString, QVariant>> &values)
{
    core::Connection &c = core::AdventureConnection();
    QStringList columns;
    QStringList marks;
    QVariantList params;
    // Names, marks and parameters grow together, which keeps each value bound to its own column. A
    // field Tables lacks is left out of all three, so the same list of values fits older and newer
    // dictionaries.
    auto put = [&](const QString &name, const QVariant &value) {
        const auto column = c.column(kDictionary, name);
        if (!column)
            return;
        columns.append(core::QuoteIdentifier(column->name));
        marks.append(u"?"_s);
        params.append(core::coerceForColumn(value, column->type, column->name));
    };

    if (c.column(kDictionary, u"TableKey"_s)) {
        // Negative keys are ignored. With no other key max gives Null and the first key is 1; a
        // highest key of 41 gives 42. A highest key of 32767 would give 32768, so the error is
        // raised before anything is inserted. The maximum is read again for each row, which makes
        // successive rows get consecutive keys.
        const QVariant highest = c.scalar(u"SELECT max(TableKey) FROM Tables WHERE TableKey >= 0"_s);
        const qint64 key = highest.isNull() ? 1 : highest.toLongLong() + 1;
        if (key > 32767) {
            QString field;
            for (const auto &[name, value] : values) {
                if (name.compare(u"FieldName"_s, Qt::CaseInsensitive) == 0)
                    field = value.toString();
            }
            throw core::OrvixError(u"Overflow: the data dictionary has no key left for the field "_s + field);
        }
        put(u"TableKey"_s, key);
    }
    for (const auto &[name, value] : values)
        put(name, value);
    c.execute(u"INSERT INTO Tables ("_s + columns.join(u", "_s) + u") VALUES ("_s + marks.join(u", "_s) + u')',
              params);
}

void AddDictionaryRow(const QString &tableName, int tableNum, const QString &fieldName, const QString &fieldType,
                      const QVariant &fieldSize, const std::vector<DictionaryGroup> &groups)
{
    core::Connection &c = core::AdventureConnection();
    QList<QPair<QString, QVariant>> values{{u"TableName"_s, tableName},
                                           {u"TableNum"_s, tableNum},
                                           {u"FieldName"_s, fieldName},
                                           {u"FieldType"_s, fieldType},
                                           {u"FieldSize"_s, fieldSize}};
    for (const DictionaryGroup &group : groups) {
        // One column stands for its whole group: without AllowAdd in Tables, none of that group's
        // six fields is passed on.
        if (!c.column(kDictionary, group.testColumn))
            continue;
        values.append(group.fields);
    }
    AddDictionaryRowValues(values);
}

bool AddUpgradeColumn(const QString &table, const QString &column, int adoType, int size)
{
    core::Connection &c = core::AdventureConnection();
    // An existing column is left as it is, whatever its type or size; false tells the caller that
    // nothing was added.
    if (c.column(table, column))
        return false;
    c.addColumn(table, core::ColumnDef{column, ColumnTypeOf(adoType, size)});
    return true;
}

bool CreateUpgradeTable(const QString &table, const std::vector<UpgradeColumn> &columns)
{
    core::Connection &c = core::AdventureConnection();
    // Only the name is tested: a table that exists is not compared with the columns asked for.
    if (c.hasTable(table))
        return false;
    std::vector<core::ColumnDef> defs;
    for (const UpgradeColumn &column : columns)
        defs.push_back(core::ColumnDef{column.name, ColumnTypeOf(column.adoType, column.size)});
    c.createTable(table, defs);
    return true;
}

namespace {

// All names are resolved before the UPDATE runs, so an unknown field raises its error with no row
// changed. The list needs at least one value, or nothing would follow SET.
void setRows(const QString &table, const QList<QPair<QString, QVariant>> &values, bool firstOnly)
{
    core::Connection &c = core::AdventureConnection();
    QStringList sets;
    QVariantList params;
    for (const auto &[name, value] : values) {
        const auto column = c.column(table, name);
        if (!column)
            throw core::OrvixError(u"The table "_s + table + u" has no field "_s + name);
        sets << core::QuoteIdentifier(column->name) + u" = ?"_s;
        params << core::coerceForColumn(value, column->type, column->name);
    }
    const QString quoted = core::QuoteIdentifier(table);
    QString sql = u"UPDATE "_s + quoted + u" SET "_s + sets.join(u", "_s);
    // First means the lowest rowid. In an empty table the subquery gives Null, which equals no
    // rowid, so no row is written.
    if (firstOnly)
        sql += u" WHERE rowid = (SELECT min(rowid) FROM "_s + quoted + u')';
    c.execute(sql, params);
}

} // namespace

void SetEveryRow(const QString &table, const QList<QPair<QString, QVariant>> &values)
{
    setRows(table, values, false);
}

void SetFirstRow(const QString &table, const QList<QPair<QString, QVariant>> &values)
{
    setRows(table, values, true);
}

void ResetSlotRecordsets()
{
    // Slots are numbered from 1 up to and including SlotCount. Empty or closed ones are skipped,
    // and a pending edit is cancelled before the close, so it is not written.
    for (int slot = 1; slot <= core::SlotCount; ++slot) {
        const core::RecordsetPtr rs = core::SlotRecordsetPtr(slot);
        if (!rs || !rs->isOpen())
            continue;
        if (rs->editMode() != core::Recordset::EditMode::None)
            rs->cancelUpdate();
        rs->close();
    }
}

} // namespace orvix::upgrades
