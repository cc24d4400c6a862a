/*
 * Turns a column upgrade definition into an Upgrade whose three steps add the columns, fill the
 * rows and record the fields in Tables. The dictionary rows are what makes the missing test turn
 * false, so that step has to come last: run earlier, it would make the other two return at once.
 * The lambdas hold copies, so the definition may go once the Upgrade is returned.
 */
#include "ColumnUpgrade.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::upgrades {

bool FieldRegistered(int tableNum, const QString &fieldName)
{
    return DictionaryHasRow(u"tablenum=? and fieldname=?"_s, {tableNum, fieldName});
}

Upgrade ColumnUpgrade(const ColumnUpgradeDefinition &def)
{
    Upgrade u{def.number, def.description};
    u.missing = [where = def.where] { return !DictionaryHasRow(where); };
    u.schema = [m = u.missing, def] {
        if (!m())
            return;
        for (const NewField &f : def.fields)
            AddUpgradeColumn(def.table, f.column, f.adoType, f.size);
    };
    u.data = [m = u.missing, def] {
        if (!m())
            return;
        if (def.fill == FillRows::Every)
            SetEveryRow(def.table, def.values);
        else if (def.fill == FillRows::First)
            SetFirstRow(def.table, def.values);
        if (def.data)
            def.data();
    };
    u.dictionary = [m = u.missing, def] {
        if (!m())
            return;
        // The test above runs once, before the loop, so a row that satisfies it does not stop the
        // fields after it.
        for (const NewField &f : def.fields) {
            const QString name = f.fieldName.isEmpty() ? f.column : f.fieldName;
            // An interrupted older run may have recorded some of the fields already.
            if (!FieldRegistered(def.tableNum, name))
                AddDictionaryRow(def.dictionaryTable, def.tableNum, name, f.fieldType, f.fieldSize, def.groups);
        }
    };
    return u;
}

} // namespace orvix::upgrades
