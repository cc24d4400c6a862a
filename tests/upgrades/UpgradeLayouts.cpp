/*
 * Turns an open, current adventure database back into older layouts and sets up the answers that
 * let such a file be opened without a user. TakeOutUpgrades runs removeUpgrade for each number
 * inside one transaction; there, tables or columns are dropped or retyped and the dictionary rows
 * in Tables are changed to match, since upgrades are recognised by those rows. A few upgrades also
 * change stored values. The prompt and type answers are separate, process-wide settings, so
 * PrepareUnattendedOpen has to run before the open that needs them.
 */
#include "UpgradeLayouts.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/PromptService.h"
#include "core/SharedWindows.h"

#include <utility>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;

namespace orvix::test {

// A fixed value rather than one counted back from today, so the same fixture carries the same date
// on every run.
QDateTime OldDefinitionsDate()
{
    return QDateTime(QDate(2006, 3, 21), QTime(10, 15));
}

// Rebuilds the table from the columns that are kept, in their present order. Names are compared
// without regard to case, and a name the table does not have is ignored, so a column that is
// already gone does no harm. The dictionary is left alone; callers that need its rows gone delete
// them separately.
void DropTableColumns(Connection &connection, const QString &table, const QStringList &columns)
{
    std::vector<ColumnDef> kept;
    for (const ColumnInfo &column : connection.columns(table)) {
        bool drop = false;
        for (const QString &name : columns)
            drop = drop || column.name.compare(name, Qt::CaseInsensitive) == 0;
        if (!drop)
            kept.push_back(ColumnDef{column.name, column.type});
    }
    connection.rebuildTable(table, kept);
}

namespace {

// Clears dictionary rows only. The table is given by its number because that is how the rows in
// Tables refer to it.
void forgetFields(Connection &c, int tableNum, const QStringList &fields)
{
    for (const QString &field : fields)
        c.execute(u"DELETE FROM Tables WHERE TableNum = ? AND FieldName = ?"_s, {tableNum, field});
}

// The rows are deleted even when the table itself is already gone, so the dictionary cannot go on
// describing a table that does not exist.
void forgetTable(Connection &c, const QString &table, int tableNum)
{
    if (c.hasTable(table))
        c.dropTable(table);
    c.execute(u"DELETE FROM Tables WHERE TableNum = ?"_s, {tableNum});
}

// Drops the columns (where the table and they are still there) and their dictionary rows.
void forgetColumns(Connection &c, const QString &table, int tableNum, const QStringList &columns)
{
    // After upgrade 11 has dropped System, for example, taking out 14 must not try to rebuild it;
    // only the dictionary step still runs, and finds nothing left.
    if (c.hasTable(table))
        DropTableColumns(c, table, columns);
    forgetFields(c, tableNum, columns);
}

// Gives columns their older declared type and the dictionary rows the older type name or size.
void olderColumns(Connection &c, const QString &table, int tableNum, const QStringList &columns,
                  const ColumnType &type)
{
    // Every column goes into the rebuild, and only the named ones change type. A name that is no
    // longer there is passed over, as when 7 has dropped NumericCondActs before 16 would retype
    // it.
    std::vector<ColumnDef> defs;
    for (const ColumnInfo &column : c.columns(table)) {
        bool older = false;
        for (const QString &name : columns)
            older = older || column.name.compare(name, Qt::CaseInsensitive) == 0;
        defs.push_back(ColumnDef{column.name, older ? type : column.type});
    }
    c.rebuildTable(table, defs);
    for (const QString &name : columns) {
        // The size is written only for VarWChar, other types get 0. Taking out 32 gives Word the
        // size 5, the value by which the older layout is recognised.
        c.execute(u"UPDATE Tables SET FieldType = ?, FieldSize = ? WHERE TableNum = ? AND FieldName = ?"_s,
                  {adoTypeName(type.type), type.type == AdoType::VarWChar ? type.size : 0, tableNum, name});
    }
}

// A database before the export version held its texts as typed, not in the
// escaped form its upgrade gives them: the escapes undone ("&amp;" last).
void rawTexts(Connection &c)
{
    // Lists each text field with its table. The names are joined into the SQL below, as
    // identifiers cannot be bound as parameters.
    static const std::pair<const char16_t *, QStringList> texts[] = {
        {u"Locations", {u"LocDesc"_s, u"LocShortDesc"_s}},
        {u"Messages", {u"MsgMsg"_s}},
        {u"Objects", {u"ObjDesc"_s}},
        {u"Adventure", {u"AdvContactInfo"_s, u"AdvDesc"_s, u"Author"_s}},
        {u"SystemMessages", {u"SMsgMsg"_s}},
    };
    for (const auto &[table, fields] : texts) {
        const QString name = QString::fromUtf16(table);
        if (!c.hasTable(name))
            continue;
        for (const QString &field : fields) {
            // Another upgrade may have taken the field out already: LocShortDesc goes with 9,
            // AdvContactInfo with 4, AdvDesc with 1.
            if (!c.column(name, field))
                continue;
            // The innermost replace runs first. A typed "&lt;" is stored as "&amp;lt;" and comes
            // back as "&lt;"; undoing "&amp;" first would turn it into "<". For the same reason
            // the step must run only once on a file.
            c.execute(u"UPDATE "_s + name + u" SET "_s + field + u" = replace(replace(replace("_s + field
                      + u", '&lt;', '<'), '&gt;', '>'), '&amp;', '&')"_s);
        }
    }
}

// Takes out one upgrade, inside the caller's transaction. Steps check for tables and columns that
// another upgrade may have removed, so an upgrade and one that builds on it can come in either
// order.
void removeUpgrade(Connection &c, int n)
{
    const ColumnType shortText{AdoType::VarWChar, DefaultTextSize};
    const ColumnType word{AdoType::VarWChar, 5};
    switch (n) {
    case 1: forgetColumns(c, u"Adventure"_s, 5, {u"AdvDesc"_s, u"AdvPicLoc"_s}); break;
    case 2: forgetTable(c, u"Package"_s, 14); break;
    case 3: forgetColumns(c, u"Package"_s, 14, {u"PkgPackage"_s}); break;
    case 4: forgetColumns(c, u"Adventure"_s, 5, {u"AdvContactInfo"_s}); break;
    case 5: forgetTable(c, u"ProcDesc"_s, 15); break;
    case 6: c.execute(u"DELETE FROM DataBases WHERE DbNum = 15"_s); break;
    case 7: forgetColumns(c, u"ProcessTables"_s, 6, {u"NumericCondActs"_s}); break;
    case 8:
        if (!c.column(u"ProcessTables"_s, u"NumericCondActs"_s))
            break; // without upgrade 7 there is nothing to correct
        // One emptied entry is enough for the upgrade to count as missing. Without any entry that
        // has CondActs, min gives NULL and no row is changed.
        c.execute(u"UPDATE ProcessTables SET NumericCondActs = '' WHERE rowid = "
                  "(SELECT min(rowid) FROM ProcessTables WHERE CondActs <> '')"_s);
        break;
    case 9: forgetColumns(c, u"Locations"_s, 1, {u"LocShortDesc"_s}); break;
    case 10:
        // Only Search is dropped as a column, but all dictionary rows of table 12 go, including
        // those for columns that later upgrades add and that stay in the table.
        DropTableColumns(c, u"Tables"_s, {u"Search"_s});
        c.execute(u"DELETE FROM Tables WHERE TableNum = 12"_s);
        break;
    case 11: forgetTable(c, u"System"_s, 30); break;
    // Table 12 is the dictionary itself, so this rebuilds the very table from which forgetFields
    // then deletes. That needs TableNum and FieldName, which must therefore never be among the
    // columns dropped.
    case 12: forgetColumns(c, u"Tables"_s, 12, {u"TableKey"_s}); break;
    case 13: forgetColumns(c, u"Tables"_s, 12, {u"Expand"_s, u"Export"_s, u"See"_s}); break;
    case 14:
        forgetColumns(c, u"System"_s, 30, {u"SysExportVersion"_s});
        // Runs even when System is gone, because the texts are in other tables.
        rawTexts(c);
        break;
    case 15: forgetTable(c, u"Codes"_s, 31); break;
    case 16:
        olderColumns(c, u"ProcessTables"_s, 6, {u"CondActs"_s, u"NumericCondActs"_s}, shortText);
        break;
    case 17:
        // Commands also carries the columns of upgrade 22, which disappear with it.
        forgetTable(c, u"Commands"_s, 32);
        forgetTable(c, u"Characters"_s, 33);
        forgetTable(c, u"Pictures"_s, 34);
        break;
    case 18:
        // The font was a name then.
        olderColumns(c, u"Adventure"_s, 5, {u"Font"_s}, ColumnType{AdoType::VarWChar, 50});
        // Comes after the rebuild, so that the name goes into the column in its older type.
        c.execute(u"UPDATE Adventure SET Font = 'Courier New'"_s);
        break;
    case 19:
        forgetColumns(c, u"Tables"_s, 12,
                      {u"AllowAdd"_s, u"AllowAddBef"_s, u"AllowDelete"_s, u"AllowEdit"_s, u"AllowLoad"_s,
                       u"AllowSave"_s});
        break;
    case 20: forgetColumns(c, u"Tables"_s, 12, {u"AllowPrint"_s, u"AllowPrPre"_s}); break;
    case 21: forgetColumns(c, u"CondActs"_s, 10, {u"Orvix"_s, u"Orv"_s, u"Brenn"_s}); break;
    case 22: forgetColumns(c, u"Commands"_s, 32, {u"Orvix"_s, u"Orv"_s, u"Brenn"_s}); break;
    case 23: forgetColumns(c, u"Adventure"_s, 5, {u"AdvenType"_s}); break;
    case 24: forgetColumns(c, u"Adventure"_s, 5, {u"Graphics"_s}); break;
    case 25: forgetColumns(c, u"Adventure"_s, 5, {u"Sound"_s}); break;
    case 26: olderColumns(c, u"SystemMessages"_s, 7, {u"SMsgMsg"_s}, shortText); break;
    case 27: forgetColumns(c, u"Tables"_s, 12, {u"AllowKeyChg"_s}); break;
    case 28: forgetColumns(c, u"CondActs"_s, 10, {u"PCOrv"_s}); break;
    case 29: forgetColumns(c, u"Tables"_s, 12, {u"AllowImpExp"_s}); break;
    case 30: forgetColumns(c, u"System"_s, 30, {u"IDEVersion"_s, u"EngVersion"_s}); break;
    case 31: forgetColumns(c, u"Adventure"_s, 5, {u"CharSets"_s}); break;
    case 32: olderColumns(c, u"Vocabulary"_s, 8, {u"Word"_s}, word); break;
    case 33: olderColumns(c, u"Objects"_s, 4, {u"ObjNoun"_s, u"ObjAdject"_s}, word); break;
    case 34: olderColumns(c, u"ProcessTables"_s, 6, {u"W1"_s, u"W2"_s}, word); break;
    case 35: forgetTable(c, u"Templates"_s, 35); break;
    case 36: forgetColumns(c, u"Tables"_s, 12, {u"AllowExp"_s, u"GridWidth"_s}); break;
    case 37: forgetColumns(c, u"DataBases"_s, 11, {u"TableType"_s}); break;
    case 38: forgetTable(c, u"Header"_s, 17); break;
    case 39:
        forgetColumns(c, u"Adventure"_s, 5,
                      {u"AdvPicGraphic"_s, u"DefPicGraphic"_s, u"GraphicsInDB"_s, u"GraphicsAdded"_s});
        break;
    case 40: forgetColumns(c, u"Locations"_s, 1, {u"PicGraphic"_s}); break;
    case 41: forgetColumns(c, u"Adventure"_s, 5, {u"OldAdvPicLoc"_s, u"OldDefPicLoc"_s}); break;
    case 42: forgetColumns(c, u"Locations"_s, 1, {u"OldPicLoc"_s}); break;
    case 43:
        forgetColumns(c, u"Adventure"_s, 5,
                      {u"SortObjects"_s, u"SortVocabulary"_s, u"SortTables"_s, u"SortCondActs"_s,
                       u"SortCommands"_s});
        break;
    case 44: forgetColumns(c, u"Codes"_s, 31, {u"OrvixTag"_s, u"ACETag"_s}); break;
    case 45: forgetColumns(c, u"Codes"_s, 31, {u"OrvixTagParam"_s, u"OrvixTagVal"_s}); break;
    case 46: forgetColumns(c, u"Adventure"_s, 5, {u"Source"_s}); break;
    case 47: forgetColumns(c, u"Flags"_s, 9, {u"FlgChg"_s}); break;
    case 48: forgetColumns(c, u"System"_s, 30, {u"FlagChange"_s}); break;
    case 49: forgetColumns(c, u"Tables"_s, 12, {u"TqbExp"_s, u"AltName"_s}); break;
    case 50: forgetColumns(c, u"Tables"_s, 12, {u"AllowChgSort"_s}); break;
    // The exception leaves TakeOutUpgrades before its commit, so one wrong number in the list
    // keeps the whole list from being committed.
    default: throw OrvixError(u"There is no upgrade "_s + QString::number(n));
    }
}

} // namespace

// Applies the numbers in the order given. 14 must not be listed twice, as its texts would then be
// unescaped twice.
void TakeOutUpgrades(Connection &c, const QList<int> &upgrades)
{
    Connection::Transaction tx(c);
    for (int n : upgrades)
        removeUpgrade(c, n);
    // A file of an older layout was last aligned with the definitions file
    // of its own time, not with today's.
    if (!upgrades.isEmpty() && c.column(u"System"_s, u"SysIniDate"_s))
        c.execute(u"UPDATE System SET SysIniDate = ?"_s, {OldDefinitionsDate()});
    tx.commit();
}

namespace {

// Stands in for the user. Message boxes get OK whichever buttons they offer, while the other
// prompts return an empty value, so no text, file, folder or colour is ever supplied.
class AnsweringPrompts final : public core::PromptService
{
public:
    core::PromptAnswer message(const QString &, const QString &, core::PromptButtons, core::PromptIcon) override
    {
        return core::PromptAnswer::Ok;
    }
    std::optional<QString> input(const QString &, const QString &, const QString &) override { return {}; }
    QString openFile(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &, const QString &) override { return {}; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }
    std::optional<unsigned int> chooseColour(const QString &, unsigned int) override { return {}; }
};

} // namespace

// Only installs the handler; the core state changes when an open asks for the type. The type is
// set in both spellings, which have to agree. The handler stays in place for later opens too.
void AnswerAdventureTypeAsOrv()
{
    core::headlessSharedWindows().onChooseAdventureType = [] {
        core::CoreState &cs = core::coreState();
        cs.AdventureType = u"ORV"_s;
        cs.AdventureTypeLower = u"orv"_s;
        cs.UseGraphics = true;
        cs.UseCharSets = true;
    };
}

void PrepareUnattendedOpen()
{
    // Static because the prompt service is handed over by pointer and has to outlive this call;
    // repeated calls install the same object again.
    static AnsweringPrompts prompts;
    core::setPromptService(&prompts);
    AnswerAdventureTypeAsOrv();
}

} // namespace orvix::test
