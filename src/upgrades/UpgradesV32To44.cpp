/*
 * Builds upgrades 32 to 44 as a list of Upgrade values and gives the list to RunUpgradeLink. Each
 * value carries a test for being missing and separate steps for the schema, the data and the
 * dictionary, which is the table Tables. Word upgrades rebuild a table, column upgrades start from
 * ColumnUpgrade, and upgrades 35 and 38 create a table and register its fields from the
 * definitions file. The tests look at dictionary rows, so the dictionary step must come after the
 * other two: once its rows are written, the steps that repeat the test do nothing.
 */
#include "UpgradesV32To44.h"

#include "ColumnUpgrade.h"
#include "RebuildTable.h"
#include "UpgradeHelpers.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/LineReader.h"
#include "core/Routines.h"
#include "core/DefinitionsReader.h"
#include "dbcreate/RowWriter.h"
#include "adventure/Templates.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::upgrades {

namespace {

using core::DefinitionsReader;

// ADO data type numbers. In the field lists each stands beside the ad... name of the same type, as
// 202 beside adVarWChar, so the two must be changed together.
constexpr int kSmallInt = 2;
constexpr int kBoolean = 11;
constexpr int kText = 202;
constexpr int kLongText = 203;
constexpr int kBinary = 205;

core::Connection &db()
{
    return core::AdventureConnection();
}

// Hidden rows (36, 37) and rows for developers only (39-44), six groups each.
std::vector<DictionaryGroup> groups(int see)
{
    // see becomes the visibility of the new rows: upgrades 36 and 37 pass 0, upgrades 39 to 44
    // pass 2.
    return DictionaryGroups(see, 6);
}

// Upgrades 32-34: the word columns widen from 5 to 30 characters (rebuilds).
// Missing while a dictionary row of these columns still says 5; both columns
// of a table are looked at, so that a dictionary with only one of them at 5
// is mended in one open rather than found missing at every open.
Upgrade wordUpgrade(int number, const QString &description, const QString &table, int tableNum,
                    const QString &section, const QStringList &words, const QStringList &textColumns)
{
    // The names go into the SQL text as they stand between single quotes, so pass only fixed
    // column names without a quote in them.
    QStringList names;
    for (const QString &w : words)
        names << u"'"_s + w + u"'"_s;
    // For upgrade 34 this gives: tablenum=6 and fieldname in ('w1', 'w2') and fieldsize = 5.
    const QString where = u"tablenum="_s + QString::number(tableNum) + u" and fieldname in ("_s
                          + names.join(u", "_s) + u") and fieldsize = 5"_s;
    Upgrade u{number, description};
    // The condition is captured by value because the Upgrade lives on in a static list long after
    // this call has returned.
    u.missing = [where] { return DictionaryHasRow(where); };
    // m is a copy of the test, not of its answer: the dictionary is asked again when the step
    // runs, so the step does nothing on a database that already has the wide columns.
    u.schema = [m = u.missing, table, section, words, textColumns] {
        if (m())
            RebuildTable({.table = table,
                          .section = section,
                          .ownColumns = words,
                          .textColumns = textColumns,
                          .fixedValues = {},
                          .firstRowOnly = false});
    };
    u.dictionary = [m = u.missing, where] {
        // Using the test's own condition changes just the rows that still say 5; a row with
        // another size keeps it, and afterwards the test finds nothing more to do.
        if (m())
            db().execute(u"UPDATE Tables SET FieldSize = 30 WHERE "_s + where);
    };
    return u;
}

// Upgrades 35 and 38: tables whose dictionary rows come from their layout
// sections, written only into the columns the dictionary has at the time.
void registerSection(const QString &section, const QString &tableName, int tableNum)
{
    // The position of a name is the index of its field in a layout line, from 0 for FieldName to 6
    // for Expand. Moving a name would put values into the wrong column.
    static const char16_t *const lineColumns[] = {u"FieldName", u"FieldType", u"FieldSize", u"Search",
                                                  u"See",       u"Export",    u"Expand"};
    static const char16_t *const permissions[] = {u"AllowAdd",    u"AllowAddBef", u"AllowDelete", u"AllowEdit",
                                                  u"AllowLoad",   u"AllowSave",   u"AllowPrint",  u"AllowPrPre",
                                                  u"AllowKeyChg", u"AllowImpExp", u"AllowExp",    u"AllowChgSort"};
    // Open, info, section, then lines: the other readers in this code are driven in the same
    // order.
    DefinitionsReader reader;
    reader.open();
    reader.readInfo();
    reader.findSection(section);
    for (QString line = reader.readLine(); !DefinitionsReader::isEnd(line); line = reader.readLine()) {
        // A field that already has a dictionary row is left as it is, so a field named twice in
        // the section keeps the values of its first line.
        if (FieldRegistered(tableNum, DefinitionsReader::field(0, line)))
            continue;
        QList<QPair<QString, QVariant>> values{{u"TableName"_s, tableName}, {u"TableNum"_s, tableNum}};
        for (int i = 0; i < int(std::size(lineColumns)); ++i)
            values.append({QString::fromUtf16(lineColumns[i]), DefinitionsReader::field(i, line)});
        for (const char16_t *p : permissions)
            values.append({QString::fromUtf16(p), u"N"_s});
        // GridWidth comes with upgrade 36, TqbExp and AltName with upgrade 49, and AllowChgSort
        // with upgrade 50. A dictionary that lacks them at this point gets their values when those
        // upgrades fill every row.
        values.append({u"GridWidth"_s, 0});
        values.append({u"TqbExp"_s, 0});
        values.append({u"AltName"_s, QString()});
        try {
            AddDictionaryRowValues(values);
        } catch (const core::DefinitionsError &) {
            // This handler must stay ahead of the one for OrvixError. A definitions error goes on
            // unchanged, while any other refusal of the row is reported through the reader, so
            // that it is tied to the line being read.
            throw;
        } catch (const core::OrvixError &e) {
            reader.fail(e.message());
        }
    }
}

// A dictionary row with this table number marks the templates as loaded and registered. Loading
// has to come before registering, because the first registered row would make the data step skip
// the files.
const QString kTemplatesRows = u"tablenum = 35"_s;

void loadTemplates()
{
    // Templates are looked for in the folder of the database file itself, not in the program's
    // folder.
    const QString folder = QFileInfo(core::databaseState().DatabasePath).absolutePath();
    const QStringList files = TemplateFilesOf(folder, core::coreState().DeveloperMode);
    // A table an older run left behind keeps its templates; names are unique.
    QSet<QString> stored;
    for (const auto &row : db().query(u"SELECT TempName FROM Templates"_s).rows)
        stored.insert(row.at(0).toString().toLower());
    for (const QString &path : files) {
        // Only the last extension is cut off, so "a.b.tpl" is stored as "a.b". Names are compared
        // in lower case: where "Door.tpl" and "door.tpl" can both exist, the first in the list
        // gets the row and the other is skipped.
        const QString name = QFileInfo(path).completeBaseName();
        if (stored.contains(name.toLower()))
            continue;
        // A file that cannot be read is passed over: the open must not hang on a stray template.
        const auto stream = core::TextLineStream::open(path);
        if (!stream)
            continue;
        QStringList lines;
        while (!stream->atEnd())
            lines.append(stream->readLine());
        db().execute(u"INSERT INTO Templates (TempName, Commands) VALUES (?, ?)"_s,
                     {name, adventure::TemplateCommandsOfLines(lines)});
        // Without this, two files of one folder that differ only in letter case would both be
        // inserted.
        stored.insert(name.toLower());
    }
}

Upgrade upgrade35()
{
    Upgrade u{35, u"35 - Add of Templates table"_s};
    // The schema step goes by both halves of this test, the other two by the dictionary rows
    // alone, so a table that is already registered is not filled a second time.
    u.missing = [] { return !TableExists(u"Templates"_s) || !DictionaryHasRow(kTemplatesRows); };
    u.schema = [m = u.missing] {
        // This is also reached when the table exists but is not registered, so CreateUpgradeTable
        // has to accept a table that is already there and keep its rows.
        if (m())
            CreateUpgradeTable(u"Templates"_s, {{u"TempName"_s, kText, 0}, {u"Commands"_s, kLongText, 0}});
    };
    u.data = [] {
        if (!DictionaryHasRow(kTemplatesRows))
            loadTemplates();
    };
    u.dictionary = [] {
        if (!DictionaryHasRow(kTemplatesRows))
            registerSection(u"::ORVTEMPLATESDB"_s, u"Templates"_s, 35);
    };
    return u;
}

// The dictionary rows alone decide whether upgrade 38 is done; whether the Header table exists is
// not asked.
const QString kHeaderRows = u"tablenum = 17"_s;

Upgrade upgrade38()
{
    Upgrade u{38, u"38 - Add of Header table"_s};
    u.missing = [] { return !DictionaryHasRow(kHeaderRows); };
    u.schema = [m = u.missing] {
        if (m())
            CreateUpgradeTable(u"Header"_s, {{u"HdrKey"_s, kText, 0}, {u"HdrMess"_s, kText, 0}});
    };
    // The count matters when Header was left filled but unregistered: the test still says missing,
    // yet the table already has a row and gets no second one.
    u.data = [m = u.missing] {
        // One placeholder row, never two.
        if (m() && db().scalar(u"SELECT count(*) FROM Header"_s).toInt() == 0)
            db().execute(u"INSERT INTO Header (HdrKey, HdrMess) VALUES ('0', 'Dummy record')"_s);
    };
    u.dictionary = [m = u.missing] {
        if (m())
            registerSection(u"::ORVHEADERDB"_s, u"Header"_s, 17);
    };
    return u;
}

// Upgrade 36: export permission and grid width of every dictionary row.
const QString kGridWidthRow = u"tablenum = 12 and fieldname = 'GridWidth'"_s;

Upgrade upgrade36()
{
    // ColumnUpgrade supplies all the steps; the test and the schema step are then replaced below.
    // Tables is the dictionary itself, so the rows added here describe columns of the very table
    // they are stored in.
    Upgrade u = ColumnUpgrade({.number = 36,
                               .description = u"36 - Add of AllowExp and GridWidth to Tables table"_s,
                               .where = kGridWidthRow,
                               .table = u"Tables"_s,
                               .dictionaryTable = u"Tables"_s,
                               .tableNum = 12,
                               .fields = {{u"AllowExp"_s, kText, 1, u"advarwchar"_s, 1},
                                          {u"GridWidth"_s, kSmallInt, 0, u"adsmallint"_s, 0}},
                               .values = {{u"AllowExp"_s, u"N"_s}, {u"GridWidth"_s, 0}},
                               .fill = FillRows::Every,
                               .groups = groups(0)});
    // The column is looked for as well as its row, so a dictionary that lists GridWidth without
    // having the column still counts as missing.
    u.missing = [] { return !ColumnExists(u"Tables"_s, u"GridWidth"_s) || !DictionaryHasRow(kGridWidthRow); };
    u.schema = [m = u.missing] {
        if (!m())
            return;
        // GridWidth is added last because the test looks for it: a run that stops between the two
        // columns is still found missing and can be finished at the next open.
        AddUpgradeColumn(u"Tables"_s, u"AllowExp"_s, kText, 1);
        AddUpgradeColumn(u"Tables"_s, u"GridWidth"_s, kSmallInt);
    };
    // The data and dictionary steps (those of the column upgrade) act on the dictionary row alone.
    return u;
}

// Upgrade 37: the catalogue's table types; the catalogue is read again from
// the definitions file. The whole section is read and checked first, so a bad
// file leaves the catalogue as it was.
struct CatalogueEntry
{
    // Taken from the entry's header line and held to the range 1 to core::SlotCount by
    // readCatalogue; it is written as dbnum.
    int number = 0;
    // dbname, dbtreename, dbtreeiconkey, dbtreesort, dbtreeparent, dbtreekey, dbtreeiconname, tabletype
    QStringList fields;
};

// Each entry takes two lines of the section: a header line with the table number, then a line with
// the eight fields. The entries come back in the order in which their keys first appear.
std::vector<CatalogueEntry> readCatalogue()
{
    DefinitionsReader reader;
    reader.open();
    reader.readInfo();
    reader.findSection(u"::ORVDATABASE"_s);
    std::vector<CatalogueEntry> entries;
    // Holds positions rather than pointers, since the vector may move its entries as it grows.
    QHash<QString, size_t> seen; // table number and tree name -> entry
    for (QString line = reader.readLine(); !DefinitionsReader::isEnd(line); line = reader.readLine()) {
        CatalogueEntry entry;
        entry.number = reader.headerNumber(line);
        if (entry.number < 1 || entry.number > core::SlotCount)
            reader.fail(u"The table number "_s + QString::number(entry.number) + u" is outside 1 to "_s
                        + QString::number(core::SlotCount) + u"."_s);
        const QString data = reader.readRowLine(u"the entry's field line"_s);
        // Field 1 is the tree name, which is part of the key below; field 7 is the type code, held
        // to 5 characters because the TableType column is declared with that size.
        for (int i = 0; i < 8; ++i)
            entry.fields.append(DefinitionsReader::field(i, data));
        if (entry.fields.at(7).size() > 5)
            reader.fail(u"The type code \""_s + entry.fields.at(7) + u"\" is longer than 5 characters."_s);
        // A repeated entry (same table and tree name) changes the earlier one.
        const QString key = QString::number(entry.number) + u'|' + entry.fields.at(1).toLower();
        // The later entry replaces the earlier one whole but keeps its place. Entries 3|a, 4|b and
        // 3|A give two entries: the third one first, then 4|b.
        if (const auto it = seen.constFind(key); it != seen.constEnd())
            entries[*it] = entry;
        else {
            seen.insert(key, entries.size());
            entries.push_back(entry);
        }
    }
    return entries;
}

Upgrade upgrade37()
{
    // No fill values are given because the data step deletes the rows and writes them all anew,
    // TableType included. That step needs the new column, so it can run only after the schema
    // step.
    Upgrade u = ColumnUpgrade({.number = 37,
                               .description = u"37 - Add of TableType to Databases table"_s,
                               .where = u"tablenum = 11 and fieldname = 'TableType'"_s,
                               .table = u"DataBases"_s,
                               .dictionaryTable = u"Databases"_s,
                               .tableNum = 11,
                               .fields = {{u"TableType"_s, kText, 5, u"advarwchar"_s, 5}},
                               .values = {},
                               .fill = FillRows::None,
                               .groups = groups(0),
                               .data = [] {
                                   const std::vector<CatalogueEntry> entries = readCatalogue();
                                   db().execute(u"DELETE FROM DataBases"_s);
                                   // Same order as CatalogueEntry::fields, since both are walked
                                   // with one index.
                                   static const char16_t *const columns[] = {
                                       u"DBName",       u"dbtreename", u"dbtreeiconkey",  u"dbtreesort",
                                       u"dbtreeparent", u"dbtreekey",  u"dbtreeiconname", u"TableType"};
                                   dbcreate::RowWriter writer(db(), u"DataBases"_s);
                                   for (const CatalogueEntry &entry : entries) {
                                       dbcreate::RowValues values{{u"dbnum"_s, entry.number}};
                                       for (int i = 0; i < 8; ++i)
                                           values.append({QString::fromUtf16(columns[i]), entry.fields.at(i)});
                                       writer.add(values);
                                   }
                               }});
    return u;
}

// Upgrades 39-42: pictures inside the database. 1 in a picture column and one
// blank in a copied-path column mark "no picture stored".
Upgrade upgrade39()
{
    // One dictionary row, that of GraphicsAdded, stands for all four columns in the test.
    return ColumnUpgrade(
        {.number = 39,
         .description = u"39 - Add of AdvPicGraphic, DefPicGraphic, GraphicsInDB, GraphicsAdded to Tables table"_s,
         .where = u"tablenum = 5 and fieldname = 'GraphicsAdded'"_s,
         .table = u"Adventure"_s,
         .dictionaryTable = u"Adventure"_s,
         .tableNum = 5,
         .fields = {{u"AdvPicGraphic"_s, kBinary, 0, u"adlongvarbinary"_s, 0},
                    {u"DefPicGraphic"_s, kBinary, 0, u"adlongvarbinary"_s, 0},
                    {u"GraphicsInDB"_s, kBoolean, 0, u"adboolean"_s, 0},
                    {u"GraphicsAdded"_s, kBoolean, 0, u"adboolean"_s, 0}},
         .values = {{u"AdvPicGraphic"_s, 1}, {u"DefPicGraphic"_s, 1}, {u"GraphicsInDB"_s, false},
                    {u"GraphicsAdded"_s, false}},
         .fill = FillRows::Every,
         .groups = groups(2)});
}

// Gives each location what upgrade 39 gives the adventure. Existing rows get the number 1 in a
// binary column, so a reader of PicGraphic has to tell this mark from picture data.
Upgrade upgrade40()
{
    return ColumnUpgrade({.number = 40,
                          .description = u"40 - Add of PicGraphic to Location Table"_s,
                          .where = u"tablenum = 1 and fieldname = 'PicGraphic'"_s,
                          .table = u"Locations"_s,
                          .dictionaryTable = u"Locations"_s,
                          .tableNum = 1,
                          .fields = {{u"PicGraphic"_s, kBinary, 0, u"adlongvarbinary"_s, 0}},
                          .values = {{u"PicGraphic"_s, 1}},
                          .fill = FillRows::Every,
                          .groups = groups(2)});
}

// The mark is one space, not an empty text, so a check for an empty path would not recognise it.
Upgrade upgrade41()
{
    return ColumnUpgrade({.number = 41,
                          .description = u"41 - Add of OldAdvPicLoc and OldDefPicLoc to Adventure Table"_s,
                          .where = u"tablenum = 5 and fieldname = 'OldDefPicLoc'"_s,
                          .table = u"Adventure"_s,
                          .dictionaryTable = u"Adventure"_s,
                          .tableNum = 5,
                          .fields = {{u"OldAdvPicLoc"_s, kText, 0, u"adVarWChar"_s, 0},
                                     {u"OldDefPicLoc"_s, kText, 0, u"adVarWChar"_s, 0}},
                          .values = {{u"OldAdvPicLoc"_s, u" "_s}, {u"OldDefPicLoc"_s, u" "_s}},
                          .fill = FillRows::Every,
                          .groups = groups(2)});
}

// The same one-space mark as in upgrade 41, here with one path for each location.
Upgrade upgrade42()
{
    return ColumnUpgrade({.number = 42,
                          .description = u"42 - Add of OldPicLoc to Location Table"_s,
                          .where = u"tablenum = 1 and fieldname = 'OldPicLoc'"_s,
                          .table = u"Locations"_s,
                          .dictionaryTable = u"Locations"_s,
                          .tableNum = 1,
                          .fields = {{u"OldPicLoc"_s, kText, 0, u"adVarWChar"_s, 0}},
                          .values = {{u"OldPicLoc"_s, u" "_s}},
                          .fill = FillRows::Every,
                          .groups = groups(2)});
}

// Upgrade 43: the grid sort orders, fields 25-29 of the default adventure
// line (the second line after "::ORVADVENTURE"). They are stored as they
// stand; whoever puts one after "order by" checks it first.
const char16_t *const kSortColumns[] = {u"SortObjects", u"SortVocabulary", u"SortTables", u"SortCondActs",
                                        u"SortCommands"};

// The new columns and the values read for them both follow the order of kSortColumns, so a name
// added or moved there shifts which field of the adventure line it receives.
Upgrade upgrade43()
{
    std::vector<NewField> fields;
    for (const char16_t *c : kSortColumns)
        fields.push_back({QString::fromUtf16(c), kText, 0, u"adVarWChar"_s, 0});
    return ColumnUpgrade(
        {.number = 43,
         .description = u"43 - Add of SortObjects, SortVocabulary, SortTables, SortCondActs, & SortCommands "
                        "to Adventure table"_s,
         .where = u"tablenum = 5 and fieldname = 'sortcommands'"_s,
         .table = u"Adventure"_s,
         .dictionaryTable = u"Adventure"_s,
         .tableNum = 5,
         .fields = fields,
         .values = {},
         .fill = FillRows::None,
         .groups = groups(2),
         .data = [] {
             DefinitionsReader reader;
             reader.open();
             reader.readInfo();
             reader.findSection(u"::ORVADVENTURE"_s);
             // The result is dropped on purpose: the call only moves the reader past the first
             // line of the section, so that the next call returns the default adventure line.
             reader.readRowLine(u"the line before the adventure line"_s);
             const QString line = reader.readRowLine(u"the adventure line"_s);
             QList<QPair<QString, QVariant>> values;
             // i = 0 puts field 25 into SortObjects, and i = 4 puts field 29 into SortCommands.
             for (int i = 0; i < 5; ++i)
                 values.append({QString::fromUtf16(kSortColumns[i]), DefinitionsReader::field(25 + i, line)});
             SetEveryRow(u"Adventure"_s, values);
         }});
}

// Upgrade 44: the mark-up tags of the codes, by code number from "::ORVCODES".
Upgrade upgrade44()
{
    // Fields 4 and 5 of a code line go into the two new columns. SetCodeFields looks both columns
    // up, so the schema step must have added them before the data step runs.
    return ColumnUpgrade({.number = 44,
                          .description = u"44 - Add of OrvixTag and ACETag to Codes Table"_s,
                          .where = u"tablenum = 31 and fieldname = 'ACETag'"_s,
                          .table = u"Codes"_s,
                          .dictionaryTable = u"Codes"_s,
                          .tableNum = 31,
                          .fields = {{u"OrvixTag"_s, kText, 0, u"adVarWChar"_s, 0},
                                     {u"ACETag"_s, kText, 0, u"adVarWChar"_s, 0}},
                          .values = {},
                          .fill = FillRows::None,
                          .groups = groups(2),
                          .data = [] { SetCodeFields({{4, u"OrvixTag"_s}, {5, u"ACETag"_s}}); }});
}

} // namespace

// Builds one UPDATE for all the wanted columns and runs it once for each line of the section. The
// list must not be empty, or the statement would have nothing between SET and WHERE. For upgrade
// 44 it sets OrvixTag and ACETag, with one placeholder each and a third for the code number.
void SetCodeFields(const QList<QPair<int, QString>> &fields)
{
    DefinitionsReader reader;
    reader.open();
    reader.readInfo();
    reader.findSection(u"::ORVCODES"_s);
    QStringList sets;
    for (const auto &[index, column] : fields)
        sets << core::QuoteIdentifier(column) + u" = ?"_s;
    // Only the first row of a code number; a later line for the same code wins.
    const QString sql = u"UPDATE Codes SET "_s + sets.join(u", "_s)
                        + u" WHERE rowid = (SELECT min(rowid) FROM Codes WHERE CodeNum = ?)"_s;
    for (QString line = reader.readLine(); !DefinitionsReader::isEnd(line); line = reader.readLine()) {
        const int code = reader.smallInt(DefinitionsReader::field(0, line), u"the code number"_s);
        QVariantList params;
        try {
            for (const auto &[index, column] : fields) {
                // The column's own type decides how the text of the field is converted. A column
                // that does not exist is raised as an OrvixError here, so that the handler below
                // reports it with the line.
                const auto info = db().column(u"Codes"_s, column);
                if (!info)
                    throw core::OrvixError(u"The table Codes has no field "_s + column);
                params << core::coerceForColumn(DefinitionsReader::field(index, line), info->type, info->name);
            }
        } catch (const core::DefinitionsError &) {
            throw;
        } catch (const core::OrvixError &e) {
            reader.fail(e.message());
        }
        // The code number goes last because its placeholder stands in the WHERE part, after those
        // of the columns.
        params << code;
        // For a code without a row, min(rowid) is null and equals no rowid, so nothing is changed
        // and no error arises.
        db().execute(sql, params);
    }
}

// Filters first and sorts afterwards. A folder that does not exist, or has no matching file, gives
// an empty list.
QStringList TemplateFilesOf(const QString &folder, bool developerMode)
{
    QStringList files;
    // Hidden files have to be asked for, since the listing leaves them out otherwise. Subfolders
    // are not searched.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    QFileInfoList chosen;
    for (const QFileInfo &file : entries) {
        // The ending is compared here rather than by a name filter, so that ".TPL" also counts
        // where the file system heeds letter case.
        if (!file.fileName().endsWith(u".tpl"_s, Qt::CaseInsensitive) || !file.isFile())
            continue;
        // The template for everything else is for developers only.
        if (!developerMode && file.completeBaseName().compare(u"else"_s, Qt::CaseInsensitive) == 0)
            continue;
        chosen.append(file);
    }
    // b, A, C come out as A, b, C. Names that differ only in case compare as equal and keep the
    // order of the listing, which decides which of them loadTemplates stores.
    std::stable_sort(chosen.begin(), chosen.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.completeBaseName().compare(b.completeBaseName(), Qt::CaseInsensitive) < 0;
    });
    for (const QFileInfo &file : chosen)
        files.append(file.absoluteFilePath());
    return files;
}

// The list is built on the first call and the same one is returned from then on.
const std::vector<Upgrade> &UpgradesV32To44()
{
    // Numbers ascend, and the order counts: upgrade 36 gives GridWidth to the rows upgrade 35
    // registered, while upgrade 38 registers its rows with that column already there. In the three
    // word upgrades the widened columns are named twice, among the words and among the text
    // columns.
    static const std::vector<Upgrade> list = {
        wordUpgrade(32, u"32 - Change of Vocabulary word length to 30"_s, u"Vocabulary"_s, 8,
                    u"::ORVVOCABULARYDB"_s, {u"word"_s}, {u"voctype"_s, u"word"_s}),
        wordUpgrade(33, u"33 - Change of Object word length to 30"_s, u"Objects"_s, 4, u"::ORVOBJECTDB"_s,
                    {u"objnoun"_s, u"objadject"_s},
                    {u"objdesc"_s, u"objnoun"_s, u"objadject"_s, u"objlocdesc"_s, u"objattr"_s}),
        wordUpgrade(34, u"34 - Change of Process Tables word length to 30"_s, u"ProcessTables"_s, 6,
                    u"::ORVPROCESSTABLESDB"_s, {u"w1"_s, u"w2"_s},
                    {u"w1"_s, u"w2"_s, u"condacts"_s, u"numericcondacts"_s}),
        upgrade35(),
        upgrade36(),
        upgrade37(),
        upgrade38(),
        upgrade39(),
        upgrade40(),
        upgrade41(),
        upgrade42(),
        upgrade43(),
        upgrade44(),
    };
    return list;
}

LinkResult UpgradeV32To44()
{
    return RunUpgradeLink(UpgradesV32To44());
}

} // namespace orvix::upgrades
