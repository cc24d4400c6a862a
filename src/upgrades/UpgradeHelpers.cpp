#include "UpgradeHelpers.h"

#include "core/Database.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace orvix::upgrades {

namespace {

const QString kDictionary = u"Tables"_s;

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

void AddDictionaryRow(const QString &tableName, int tableNum, const QString &fieldName, const QString &fieldType,
                      const QVariant &fieldSize, const std::vector<DictionaryGroup> &groups)
{
    core::Connection &c = core::AdventureConnection();
    QStringList columns;
    QStringList marks;
    QVariantList values;
    auto put = [&](const QString &name, const QVariant &value) {
        const auto column = c.column(kDictionary, name);
        if (!column)
            return;
        columns.append(core::QuoteIdentifier(column->name));
        marks.append(u"?"_s);
        values.append(core::coerceForColumn(value, column->type, column->name));
    };

    if (c.column(kDictionary, u"TableKey"_s)) {
        const QVariant highest = c.scalar(u"SELECT max(TableKey) FROM Tables WHERE TableKey >= 0"_s);
        const qint64 key = highest.isNull() ? 1 : highest.toLongLong() + 1;
        if (key > 32767)
            throw core::OrvixError(u"Overflow: the data dictionary has no key left for the field "_s + fieldName);
        put(u"TableKey"_s, key);
    }
    put(u"TableName"_s, tableName);
    put(u"TableNum"_s, tableNum);
    put(u"FieldName"_s, fieldName);
    put(u"FieldType"_s, fieldType);
    put(u"FieldSize"_s, fieldSize);
    for (const DictionaryGroup &group : groups) {
        if (!c.column(kDictionary, group.testColumn))
            continue;
        for (const auto &[name, value] : group.fields)
            put(name, value);
    }
    c.execute(u"INSERT INTO Tables ("_s + columns.join(u", "_s) + u") VALUES ("_s + marks.join(u", "_s) + u')',
              values);
}

bool AddUpgradeColumn(const QString &table, const QString &column, int adoType, int size)
{
    core::Connection &c = core::AdventureConnection();
    if (c.column(table, column))
        return false;
    c.addColumn(table, core::ColumnDef{column, ColumnTypeOf(adoType, size)});
    return true;
}

bool CreateUpgradeTable(const QString &table, const std::vector<UpgradeColumn> &columns)
{
    core::Connection &c = core::AdventureConnection();
    if (c.hasTable(table))
        return false;
    std::vector<core::ColumnDef> defs;
    for (const UpgradeColumn &column : columns)
        defs.push_back(core::ColumnDef{column.name, ColumnTypeOf(column.adoType, column.size)});
    c.createTable(table, defs);
    return true;
}

void ResetSlotRecordsets()
{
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
