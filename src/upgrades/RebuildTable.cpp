/*
 * Reads a table's layout from the definitions file, merges it with the columns the table has now,
 * and rebuilds the table in the merged layout. Reading and merging only build lists in memory; the
 * database is written from the transaction on. Column names are matched without regard to case
 * throughout, and a column that already exists keeps its own spelling. The value updates come
 * after the rebuild because they look up names and types in the merged list.
 */
#include "RebuildTable.h"

#include "core/Database.h"
#include "core/DefinitionsReader.h"
#include "dbcreate/TableLayout.h"

#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace orvix::upgrades {

namespace {

bool isText(const core::ColumnType &type)
{
    return type.type == core::AdoType::VarWChar || type.type == core::AdoType::LongVarWChar;
}

const core::ColumnDef *findColumn(const std::vector<core::ColumnDef> &columns, const QString &name)
{
    for (const core::ColumnDef &c : columns) {
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

bool listed(const QStringList &names, const QString &name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

} // namespace

std::vector<core::ColumnDef> ReadLayoutSection(core::DefinitionsReader &reader)
{
    using core::DefinitionsReader;
    std::vector<core::ColumnDef> columns;
    QSet<QString> seen;
    for (QString line = reader.readLine(); !DefinitionsReader::isEnd(line); line = reader.readLine()) {
        const QString name = DefinitionsReader::field(0, line);
        if (!core::IsValidIdentifier(name))
            reader.fail(u"The column name \""_s + name + u"\" is not allowed."_s);
        // Names are compared in lower case because SQLite takes Name and NAME for the same column.
        if (seen.contains(name.toLower()))
            reader.fail(u"The column "_s + name + u" is declared twice."_s);
        seen.insert(name.toLower());
        // A type name nobody knows is refused rather than guessed from the line before.
        const QString typeName = DefinitionsReader::field(1, line);
        const core::AdoType type = dbcreate::LayoutTypeFromName(typeName);
        if (type == core::AdoType::Empty)
            reader.fail(u"Invalid option: "_s + typeName);
        const QString sizeText = DefinitionsReader::field(2, line);
        int size = 0;
        if (sizeText != u"0"_s) {
            size = reader.smallInt(sizeText, u"the size of "_s + name);
            if (size < 0)
                reader.fail(u"The size of "_s + name + u" cannot be negative."_s);
        }
        // A size is checked for every type but kept only for VarWChar: a LongVarWChar line with
        // size 50 yields 0.
        columns.push_back(core::ColumnDef{name, core::ColumnType{type, type == core::AdoType::VarWChar ? size : 0}});
    }
    if (columns.empty())
        reader.fail(u"The layout section declares no column."_s);
    return columns;
}

void RebuildTable(const RebuildDescription &d)
{
    core::Connection &db = core::AdventureConnection();
    const std::vector<core::ColumnInfo> old = db.columns(d.table);
    if (old.empty())
        throw core::OrvixError(u"The table "_s + d.table + u" does not exist, so it cannot be rebuilt."_s);

    // Everything the new layout needs is read and checked before the table is touched.
    std::vector<core::ColumnDef> section;
    {
        core::DefinitionsReader reader;
        reader.open();
        reader.readInfo();
        reader.findSection(d.section);
        section = ReadLayoutSection(reader);
        for (const QString &own : d.ownColumns) {
            if (!findColumn(section, own))
                reader.fail(u"The section does not declare the column "_s + own + u" of the table "_s + d.table
                            + u"."_s);
        }
    }

    // Searches the columns as they were before the rebuild; null means that the table did not have
    // the column.
    auto oldColumn = [&](const QString &name) -> const core::ColumnInfo * {
        for (const core::ColumnInfo &c : old) {
            if (c.name.compare(name, Qt::CaseInsensitive) == 0)
                return &c;
        }
        return nullptr;
    };
    // The section's order for the columns it lists; the upgrade's own columns
    // in the section's layout, every other column as the table has it.
    std::vector<core::ColumnDef> columns;
    // With old columns A, B, C, a section listing B, X, Y, A and X as the only own column, this
    // loop gives B, X, A and the next one appends C. Y is left out because it is neither owned nor
    // present. An own column that already exists takes the section's type here, any other keeps
    // its old type.
    for (const core::ColumnDef &s : section) {
        if (listed(d.ownColumns, s.name)) {
            const core::ColumnInfo *kept = oldColumn(s.name);
            columns.push_back(core::ColumnDef{kept ? kept->name : s.name, s.type});
        } else if (const core::ColumnInfo *kept = oldColumn(s.name)) {
            columns.push_back(core::ColumnDef{kept->name, kept->type});
        }
    }
    for (const core::ColumnInfo &c : old) {
        if (!findColumn(section, c.name))
            columns.push_back(core::ColumnDef{c.name, c.type});
    }

    core::Connection::Transaction tx(db);
    const QString table = core::QuoteIdentifier(d.table);
    // Runs before the rebuild, so only the row with the lowest rowid is there to be copied. On an
    // empty table min(rowid) is Null, the comparison matches nothing and nothing is deleted.
    if (d.firstRowOnly)
        db.execute(u"DELETE FROM "_s + table + u" WHERE rowid <> (SELECT min(rowid) FROM "_s + table + u')');
    db.rebuildTable(d.table, columns);
    // QHash gives its entries in no fixed order, so no value may depend on another having been
    // written first. A key that names no column of the merged layout is passed over.
    for (auto it = d.fixedValues.cbegin(); it != d.fixedValues.cend(); ++it) {
        const core::ColumnDef *c = findColumn(columns, it.key());
        if (!c)
            continue;
        db.execute(u"UPDATE "_s + table + u" SET "_s + core::QuoteIdentifier(c->name) + u" = ?"_s,
                   {core::coerceForColumn(it.value(), c->type, c->name)});
    }
    // Comes after the fixed values, so a Null that one of them left in a listed text column
    // becomes the empty text too. Columns that are not text in the merged layout are skipped,
    // since SQLite would store '' even in a numeric column.
    for (const QString &name : d.textColumns) {
        const core::ColumnDef *c = findColumn(columns, name);
        if (!c || !isText(c->type))
            continue;
        const QString column = core::QuoteIdentifier(c->name);
        db.execute(u"UPDATE "_s + table + u" SET "_s + column + u" = '' WHERE "_s + column + u" IS NULL"_s);
    }
    tx.commit();
}

} // namespace orvix::upgrades
