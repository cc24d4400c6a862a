#include "ColumnUpgrade.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::upgrades {

bool FieldRegistered(int tableNum, const QString &fieldName)
{
    return DictionaryHasRow(u"tablenum=? and fieldname=?"_s, {tableNum, fieldName});
}

Upgrade ColumnUpgrade(const ColumnUpgradeSpec &spec)
{
    Upgrade u{spec.number, spec.description};
    u.missing = [where = spec.where] { return !DictionaryHasRow(where); };
    u.schema = [m = u.missing, spec] {
        if (!m())
            return;
        for (const NewField &f : spec.fields)
            AddUpgradeColumn(spec.table, f.column, f.adoType, f.size);
    };
    u.data = [m = u.missing, spec] {
        if (!m())
            return;
        if (spec.fill == FillRows::Every)
            SetEveryRow(spec.table, spec.values);
        else if (spec.fill == FillRows::First)
            SetFirstRow(spec.table, spec.values);
        if (spec.data)
            spec.data();
    };
    u.dictionary = [m = u.missing, spec] {
        if (!m())
            return;
        for (const NewField &f : spec.fields) {
            const QString name = f.fieldName.isEmpty() ? f.column : f.fieldName;
            // An interrupted older run may have recorded some of the fields already.
            if (!FieldRegistered(spec.tableNum, name))
                AddDictionaryRow(spec.dictionaryTable, spec.tableNum, name, f.fieldType, f.fieldSize, spec.groups);
        }
    };
    return u;
}

} // namespace orvix::upgrades
