/*
 * Builds the upgrades numbered 11 to 20 and hands them to the link runner. An upgrade's test asks
 * the data dictionary, and its steps hold a copy of that test; the dictionary phase comes last
 * because its rows and type changes turn the test false, after which the other steps would do
 * nothing. Schema steps create, extend or rebuild tables, and data steps fill them, partly from
 * the definitions file. Some steps count on others across the phases: the data step of 12 writes
 * into columns that the schema steps of 13, 19 and 20 have added by then.
 */
#include "UpgradesV11To20.h"

#include "RebuildTable.h"
#include "UpgradeHelpers.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Markup.h"
#include "core/Palette.h"
#include "core/SharedWindows.h"
#include "core/Routines.h"
#include "core/TemplateFormatter.h"
#include "dbcreate/BuildSteps.h"
#include "core/DefinitionsReader.h"
#include "dbcreate/RowWriter.h"

#include <QDateTime>

using namespace Qt::Literals::StringLiterals;

namespace orvix::upgrades {

namespace {

using core::DefinitionsReader;

// ADO type numbers, the form in which CreateUpgradeTable and AddUpgradeColumn take a column's
// type; the dictionary rows spell the types out as text instead.
constexpr int kSmallInt = 2;
constexpr int kInteger = 3;
constexpr int kDate = 7;
constexpr int kTinyInt = 17;
constexpr int kText = 202;

core::Connection &db()
{
    return core::AdventureConnection();
}

// Looks at the rows themselves, not at the dictionary: a table left by an older run can be filled
// while its dictionary rows are still missing, and loading it again would double its content.
bool isEmptyTable(const QString &table)
{
    return db().scalar(u"SELECT count(*) FROM "_s + core::QuoteIdentifier(table)).toInt() == 0;
}

// Dictionary rows of a table's fields, each added through the row writer.
struct Field
{
    // Name and type point at string literals, so a Field owns nothing and can be written directly
    // in an initializer list.
    const char16_t *name;
    const char16_t *type;
    int size;
};

// True when the dictionary already describes the field: an interrupted run
// or a database put together by hand may hold some of an upgrade's rows.
bool registered(int tableNum, const QString &field)
{
    // The values go in as parameters because some field names come from the definitions file, by
    // way of registerPictureTables.
    return DictionaryHasRow(u"tablenum=? and fieldname=?"_s, {tableNum, field});
}

// Passing over a field that is already described lets a dictionary step complete a half-written
// set of rows. A new row gets the default attribute groups, so it starts with See 0 and its
// permissions at "N" wherever Tables has those columns.
void addDictionaryRow(const QString &table, int tableNum, const QString &field, const QString &type,
                      const QVariant &size)
{
    if (!registered(tableNum, field))
        AddDictionaryRow(table, tableNum, field, type, size);
}

void addDictionaryRows(const QString &table, int tableNum, std::initializer_list<Field> fields)
{
    for (const Field &f : fields)
        addDictionaryRow(table, tableNum, QString::fromUtf16(f.name), QString::fromUtf16(f.type), f.size);
}

// Upgrades 11 and 14: the System table's one row and the definitions' export version.
Upgrade upgrade11()
{
    Upgrade u{11, u"11 - Add of System table"_s};
    u.missing = [] { return !DictionaryHasRow(u"tablenum=30"_s); };
    // The test is copied into each step: u is local to this function, and the steps run long after
    // it has returned, so a reference to u.missing would dangle.
    u.schema = [m = u.missing] {
        if (m())
            CreateUpgradeTable(u"System"_s, {{u"SystemNum"_s, kSmallInt, 0}, {u"SysIniDate"_s, kDate, 0}});
    };
    u.data = [m = u.missing] {
        // A table an older run left behind keeps its row; the table holds one.
        if (!m() || !isEmptyTable(u"System"_s))
            return;
        // A date unlike the definitions file's, so the closing corrections align the database with it.
        dbcreate::RowValues values{{u"SystemNum"_s, 0}, {u"SysIniDate"_s, QDateTime(QDate(2000, 1, 1), QTime(0, 0))}};
        // All schema steps run before the first data step, so when upgrade 14 is due as well its
        // column already exists here. The real value follows in the data step of 14, which needs
        // the row added below.
        if (ColumnExists(u"System"_s, u"SysExportVersion"_s))
            values.append({u"SysExportVersion"_s, QString()});
        dbcreate::RowWriter(db(), u"System"_s).add(values);
    };
    u.dictionary = [m = u.missing] {
        // The test is asked once, before the rows go in. Asked again for each field it would turn
        // false after the first row, and SysIniDate would stay unregistered.
        if (m())
            addDictionaryRows(u"System"_s, 30, {{u"SystemNum", u"adsmallint", 0}, {u"SysIniDate", u"addate", 0}});
    };
    return u;
}

// The value of "ExportVersion" in the file's first block (up to its first
// "::END"); nullopt when the block has no such key.
std::optional<QString> readExportVersion()
{
    DefinitionsReader reader;
    reader.open();
    std::optional<QString> version;
    // Line 1 is tested too: the scan starts on the line just read.
    for (QString line = core::coreState().CurrentLine; !DefinitionsReader::isEnd(line); line = reader.readLine()) {
        // For "ExportVersion=12" field 0 is the key and field 1 the value 12. The key is compared
        // with regard to case, so "exportversion=12" is passed over.
        if (core::GetField(0, u"="_s, line) != u"ExportVersion"_s)
            continue;
        // A key without "=" has no value of its own; the last line with the key wins.
        version = line.contains(u'=') ? core::GetField(1, u"="_s, line) : QString();
    }
    return version;
}

Upgrade upgrade14()
{
    Upgrade u{14, u"14 - Add of SysExportVersion to System"_s};
    u.missing = [] { return !DictionaryHasRow(u"tablenum=30 and fieldname='SysExportVersion'"_s); };
    u.schema = [m = u.missing] {
        if (m())
            AddUpgradeColumn(u"System"_s, u"SysExportVersion"_s, kText, 10);
    };
    u.data = [m = u.missing] {
        if (!m())
            return;
        const std::optional<QString> version = readExportVersion();
        // Without the key the step ends here, and the markup escaping below is left out too. The
        // dictionary step still registers the column, so the upgrade counts as done and a later
        // run does not look for the key again.
        if (!version)
            return;
        // The version belongs in the first row. On an empty table min(rowid) is null, which reads
        // as 0, and the update is skipped while the escaping still takes place.
        const qint64 row = db().scalar(u"SELECT min(rowid) FROM System"_s).toLongLong();
        if (row != 0) {
            // Used without a test for a missing column, because the schema step of this upgrade
            // has seen to it that the column is there.
            const auto column = db().column(u"System"_s, u"SysExportVersion"_s);
            db().execute(u"UPDATE System SET SysExportVersion = ? WHERE rowid = ?"_s,
                         {core::coerceForColumn(*version, column->type, column->name), row});
        }
        // Once per database, however many lines name the key: a second pass
        // would escape the entities of the first.
        core::EscapeMarkupChars();
    };
    u.dictionary = [m = u.missing] {
        if (m())
            addDictionaryRows(u"System"_s, 30, {{u"SysExportVersion", u"advarwchar", 10}});
    };
    return u;
}

// Upgrades 12, 16 and 18: tables rebuilt with a new or retyped column.
const char16_t *const kAttributeColumns[][2] = {
    {u"Search", u"N"},      {u"Expand", u"N"},    {u"See", u"0"},         {u"Export", u"0"},
    {u"AllowAdd", u"N"},    {u"AllowAddBef", u"N"}, {u"AllowDelete", u"N"}, {u"AllowEdit", u"N"},
    {u"AllowLoad", u"N"},   {u"AllowSave", u"N"},  {u"AllowPrint", u"N"},  {u"AllowPrPre", u"N"},
};

// Numbers the dictionary rows 1, 2, ... in the dictionary's sort order.
void numberDictionaryRows()
{
    // The order becomes part of the SQL text, so a stored one is used only when IsValidSortOrder
    // accepts it for Tables; otherwise the rows are ordered by table number and field name.
    QString order = core::databaseState().TablesOrder;
    if (!core::IsValidSortOrder(u"Tables"_s, order))
        order = u"tablenum, fieldname"_s;
    // The closing rowid settles ties, so rows that are equal in the chosen order still get their
    // numbers in a fixed sequence. The row ids are all collected before the first update, so
    // writing TableKey cannot disturb the order being read.
    const core::QueryResult rows = db().query(u"SELECT rowid FROM Tables ORDER BY "_s + order + u", rowid"_s);
    // TableKey is a small integer and 32767 is its highest value. The count is checked before the
    // first update, so no row is numbered when they do not all fit.
    if (rows.rows.size() > 32767)
        throw core::OrvixError(u"Overflow: the data dictionary has more than 32767 rows to number."_s);
    int key = 0;
    for (const auto &row : rows.rows)
        db().execute(u"UPDATE Tables SET TableKey = ? WHERE rowid = ?"_s, {++key, row.at(0)});
}

Upgrade upgrade12()
{
    Upgrade u{12, u"12 - Redo of Tables to add TableKey"_s};
    u.missing = [] { return !DictionaryHasRow(u"tablenum=12 and fieldname='TableKey'"_s); };
    u.schema = [m = u.missing] {
        if (!m())
            return;
        RebuildTable({.table = u"Tables"_s,
                      .section = u"::ORVTABLESDB"_s,
                      .ownColumns = {u"TableKey"_s},
                      .textColumns = {u"TableName"_s, u"FieldName"_s, u"FieldType"_s},
                      .fixedValues = {},
                      .firstRowOnly = false});
        // The keys have to be in place before the dictionary phase, which counts on from the
        // highest one: with 300 rows numbered here, the first row added later gets 301.
        numberDictionaryRows();
    };
    // The attributes of the carried rows are written once every schema step
    // has run, so that the columns upgrades 13, 19 and 20 add get them too.
    u.data = [m = u.missing] {
        // The update below has no WHERE and overwrites the attributes of every row, whatever they
        // held. This test keeps it from running on a dictionary that already has TableKey
        // registered, where the attributes may have been set since.
        if (!m())
            return;
        QStringList sets;
        QVariantList values;
        for (const auto &[name, value] : kAttributeColumns) {
            // A column that Tables lacks is left out, since naming it would make the whole UPDATE
            // fail.
            const auto column = db().column(u"Tables"_s, QString::fromUtf16(name));
            if (!column)
                continue;
            // The two lists must grow together: the placeholders are filled by position, so the
            // third " = ?" takes the third value.
            sets << core::QuoteIdentifier(column->name) + u" = ?"_s;
            values << core::coerceForColumn(QString::fromUtf16(value), column->type, column->name);
        }
        if (!sets.isEmpty())
            db().execute(u"UPDATE Tables SET "_s + sets.join(u", "_s), values);
    };
    u.dictionary = [m = u.missing] {
        if (m())
            addDictionaryRows(u"Tables"_s, 12, {{u"TableKey", u"adsmallint", 0}});
    };
    return u;
}

const QString kOldCondActs = u"tablenum=6 and fieldname='CondActs' and fieldtype='advarwchar'"_s;

Upgrade upgrade16()
{
    Upgrade u{16, u"16 - Change of CondActs & NumericCondActs from advarwchar to adlongvarwchar"_s};
    // The reverse of the upgrades that add something: this one is missing while the old row is
    // still there. A dictionary without a CondActs row therefore counts as up to date.
    u.missing = [] { return DictionaryHasRow(kOldCondActs); };
    u.schema = [m = u.missing] {
        // The test looks at CondActs alone, but the rebuild covers NumericCondActs with it; the
        // two are treated as having one common state.
        if (m())
            RebuildTable({.table = u"ProcessTables"_s,
                          .section = u"::ORVPROCESSTABLESDB"_s,
                          .ownColumns = {u"CondActs"_s, u"NumericCondActs"_s},
                          .textColumns = {u"w1"_s, u"w2"_s, u"CondActs"_s, u"NumericCondActs"_s},
                          .fixedValues = {},
                          .firstRowOnly = false});
    };
    u.dictionary = [m = u.missing] {
        if (m())
            db().execute(u"UPDATE Tables SET FieldType = 'adlongvarwchar' WHERE tablenum=6 and "
                         "(fieldname='Condacts' or fieldname='NumericCondActs') and fieldtype='advarwchar'"_s);
    };
    return u;
}

// Serves both as the test and as the condition of the dictionary update, so that the two cannot
// drift apart.
const QString kOldFont = u"tablenum=5 and fieldname='Font' and fieldtype='advarwchar'"_s;

Upgrade upgrade18()
{
    Upgrade u{18, u"18 - Change of Font from advarwchar to adinteger"_s};
    u.missing = [] { return DictionaryHasRow(kOldFont); };
    u.schema = [m = u.missing] {
        if (!m())
            return;
        // The font becomes a number; the old font name is not kept. The table holds one row.
        RebuildTable({.table = u"Adventure"_s,
                      .section = u"::ORVADVENTUREDB"_s,
                      .ownColumns = {u"Font"_s},
                      .textColumns = {u"advcontactinfo"_s, u"advdesc"_s, u"advname"_s, u"advnum"_s,
                                      u"advpicloc"_s, u"author"_s, u"defpickey"_s, u"defpicloc"_s,
                                      u"defsnddevname"_s, u"savename"_s, u"Version"_s},
                      .fixedValues = {{u"font"_s, 0}},
                      .firstRowOnly = true});
    };
    u.dictionary = [m = u.missing] {
        if (m())
            db().execute(u"UPDATE Tables SET FieldType = 'adinteger' WHERE "_s + kOldFont);
    };
    return u;
}

// Upgrade 13: the dictionary's display and export attributes.
Upgrade upgrade13()
{
    Upgrade u{13, u"13 - Add of Expand, Export, & See to Tables"_s};
    u.missing = [] { return !DictionaryHasRow(u"tablenum=12 and fieldname='See'"_s); };
    // Decided by the table's columns, not by the dictionary.
    u.schema = [] {
        // See is added last and stands for all three columns. While it is absent each of them is
        // gone through, and AddUpgradeColumn passes over one that is already there. Adding See
        // before the others would make a half-finished set look complete.
        if (ColumnExists(u"Tables"_s, u"See"_s))
            return;
        AddUpgradeColumn(u"Tables"_s, u"Expand"_s, kText, 1);
        AddUpgradeColumn(u"Tables"_s, u"Export"_s, kTinyInt);
        AddUpgradeColumn(u"Tables"_s, u"See"_s, kTinyInt, 1);
    };
    u.dictionary = [m = u.missing] {
        if (m())
            addDictionaryRows(u"Tables"_s, 12,
                              {{u"Expand", u"advarwchar", 1},
                               {u"Export", u"adunsignedtinyint", 0},
                               {u"See", u"adunsignedtinyint", 0}});
    };
    return u;
}

// Upgrade 15: the Codes table and its rows from the definitions file.
void loadCodes()
{
    DefinitionsReader reader;
    reader.open();
    reader.findSection(u"::ORVCODES"_s);
    // The rows are always split at "|", whatever the file's Delimiter says.
    core::coreState().DefDelimiter = u"|"_s;
    dbcreate::RowWriter writer(db(), u"Codes"_s);
    for (QString line = reader.readLine(); !DefinitionsReader::isEnd(line); line = reader.readLine()) {
        // A line "3|Low|Serif|12" becomes CodeNum 3, VoiceName "Low", FontName "Serif" and
        // FontSize "12". Just the code number is converted here; the other fields are handed to
        // AddRow as the text of the file.
        const int code = reader.smallInt(DefinitionsReader::field(0, line), u"the code number"_s);
        dbcreate::AddRow(reader, writer,
                         {{u"CodeNum"_s, code},
                          {u"VoiceName"_s, DefinitionsReader::field(1, line)},
                          {u"FontName"_s, DefinitionsReader::field(2, line)},
                          {u"FontSize"_s, DefinitionsReader::field(3, line)}});
    }
}

Upgrade upgrade15()
{
    Upgrade u{15, u"15 - Add of Codes Table"_s};
    u.missing = [] { return !DictionaryHasRow(u"tablenum=31"_s); };
    // The schema step creates the table empty, and the data step fills it when it has no rows. The
    // two are tested apart, so a table that was created but never filled still gets its codes.
    u.schema = [m = u.missing] {
        if (m())
            CreateUpgradeTable(u"Codes"_s, {{u"CodeNum"_s, kInteger, 0},
                                            {u"VoiceName"_s, kText, 0},
                                            {u"FontName"_s, kText, 0},
                                            {u"FontSize"_s, kInteger, 0}});
    };
    u.data = [m = u.missing] {
        // A table an older run left behind keeps its rows: they are never doubled.
        if (m() && isEmptyTable(u"Codes"_s))
            loadCodes();
    };
    u.dictionary = [m = u.missing] {
        if (m())
            addDictionaryRows(u"Codes"_s, 31,
                              {{u"CodeNum", u"adsmallint", 0},
                               {u"VoiceName", u"advarwchar", 0},
                               {u"FontName", u"advarwchar", 0},
                               {u"FontSize", u"adinteger", 0}});
    };
    return u;
}

// Upgrade 17: the picture and glyph editors' tables.
struct PictureTable
{
    QString name;
    int number;
};

std::vector<PictureTable> pictureTables()
{
    // The table list as the program has always kept it: names and numbers, comma-separated.
    const QString list = u"Commands,32,Characters,33,Pictures,34"_s;
    std::vector<PictureTable> tables;
    // Five commas separate six fields, so i takes the values 0, 2 and 4 and yields Commands 32,
    // Characters 33 and Pictures 34. Names and numbers must stay in pairs; a name without its
    // number would shift every pair after it.
    const int commas = core::CountOccurrences(list, u","_s);
    for (int i = 0; i <= commas; i += 2)
        tables.push_back({core::GetField(i, u","_s, list), core::GetField(i + 1, u","_s, list).toInt()});
    return tables;
}

// For Commands this asks for the COMMANDSDB section under the file's prefix, which holds the
// layout. The rows stand under the same name without DB, where loadCommands and loadCharacters
// look for them. SectionPrefix is shared state, and the callers run readInfo() before they use it.
QString layoutHeader(const QString &table)
{
    return DefinitionsReader::header(core::coreState().SectionPrefix, table.toUpper() + u"DB"_s);
}

void createPictureTables()
{
    // All three layouts are read and checked before any table is made.
    std::vector<std::pair<QString, std::vector<core::ColumnDef>>> layouts;
    {
        // The reader lives only in this block, and the layouts are kept in memory, so a section
        // that cannot be read stops the step before the first createTable.
        DefinitionsReader reader;
        reader.open();
        reader.readInfo();
        for (const PictureTable &t : pictureTables()) {
            reader.findSection(layoutHeader(t.name));
            layouts.emplace_back(t.name, ReadLayoutSection(reader));
        }
    }
    for (const auto &[name, columns] : layouts) {
        // A table an older run left behind is taken as it is.
        if (!TableExists(name))
            db().createTable(name, columns);
    }
}

void loadCommands(DefinitionsReader &reader)
{
    // The order is that of the fields in the file: field 0 is conum, so coname takes field 1 and
    // htmlpage field 15. Moving a name here moves the value it receives.
    static const char16_t *const columns[] = {u"coname",  u"ccsubname", u"cdsubname", u"cocmdparam",
                                              u"codrwparam", u"cval1",  u"cval2",     u"cval3",
                                              u"dval1",   u"dval2",     u"dval3",     u"dval4",
                                              u"dval5",   u"PageNum",   u"htmlpage"};
    reader.findSection(DefinitionsReader::header(core::coreState().SectionPrefix, u"COMMANDS"_s));
    // Asked once, ahead of the loop. Asked for each line, it would turn false after the first row
    // and stop the load there.
    const bool empty = isEmptyTable(u"Commands"_s);
    dbcreate::RowWriter writer(db(), u"Commands"_s);
    for (QString line = reader.readLine(); !DefinitionsReader::isEnd(line); line = reader.readLine()) {
        // The lines of a filled table are still read up to the section's end, so the reader stands
        // at the same place for loadCharacters whether or not rows were added.
        if (!empty)
            continue;
        dbcreate::RowValues values{{u"conum"_s, reader.smallInt(DefinitionsReader::field(0, line), u"conum"_s)}};
        int index = 1;
        for (const char16_t *column : columns)
            values.append({QString::fromUtf16(column), DefinitionsReader::field(index++, line)});
        // Every command starts unavailable; the availability columns may come later.
        for (const QString &type : {u"orvix"_s, u"orv"_s, u"brenn"_s}) {
            if (ColumnExists(u"Commands"_s, type))
                values.append({type, false});
        }
        dbcreate::AddRow(reader, writer, values);
    }
}

void loadCharacters(DefinitionsReader &reader)
{
    reader.findSection(DefinitionsReader::header(core::coreState().SectionPrefix, u"CHARACTERS"_s));
    const bool empty = isEmptyTable(u"Characters"_s);
    dbcreate::RowWriter writer(db(), u"Characters"_s);
    for (QString line = reader.readLine(); !DefinitionsReader::isEnd(line); line = reader.readLine()) {
        if (!empty)
            continue;
        const int set = reader.smallInt(DefinitionsReader::field(0, line), u"the character set"_s);
        const int character = reader.smallInt(DefinitionsReader::field(1, line), u"the character"_s);
        // Set 2 and character 65 give the key 2065. The key must fit a small integer, so set 32
        // reaches only up to character 767, which gives 32767, and character 768 is refused. Keys
        // of different sets stay apart as long as the characters run from 0 to 999: set 1 with
        // character 1000 would give the same 2000 as set 2 with character 0.
        const qint64 key = qint64(set) * 1000 + character;
        if (key < -32768 || key > 32767)
            reader.fail(u"Overflow: the key of character "_s + QString::number(character) + u" of set "_s
                        + QString::number(set) + u" is outside -32768 to 32767."_s);
        // CharSet and charnum take the text of the file, while the numbers converted above go into
        // charkey and charsetnum.
        dbcreate::AddRow(reader, writer,
                         {{u"charkey"_s, int(key)},
                          {u"CharSet"_s, DefinitionsReader::field(0, line)},
                          {u"charsetnum"_s, core::FormatTemplate(u"SET !%z4"_s, {set})},
                          {u"charnum"_s, DefinitionsReader::field(1, line)},
                          {u"charsetname"_s, DefinitionsReader::field(2, line)},
                          {u"charvals"_s, dbcreate::GlyphRowsToDecimal(reader, line)}});
    }
}

// One empty picture subroutine per location, numbered from 0, in the adventure's colours.
void addPictureSubroutines()
{
    if (!isEmptyTable(u"Pictures"_s))
        return;
    const int locations = db().scalar(u"SELECT count(*) FROM Locations"_s).toInt();
    // Numbering starts at 0, so 32768 locations end at 32767, the highest small integer. One more
    // is refused before a row is written.
    if (locations > 32768)
        throw core::OrvixError(u"Overflow: the adventure has more locations than pictures can be numbered."_s);
    const core::QueryResult adventure =
        db().query(u"SELECT BackColor, textcolor FROM Adventure ORDER BY rowid LIMIT 1"_s);
    // A colour that is missing counts as one outside both palettes.
    auto colour = [&](int column, int mode) {
        const QVariant value = adventure.rows.empty() ? QVariant() : adventure.rows.front().at(column);
        bool ok = false;
        // A null leaves ok false, as does a value that is no number, so both take the fallback: 7
        // for the paper (mode 0) and 0 for the ink (mode 1). The range is checked on 64 bits,
        // before the value is narrowed for ColorIndex, so -1 or 0x1000000 cannot pass as some
        // other colour.
        const qint64 rgb = value.isNull() ? -1 : value.toLongLong(&ok);
        if (!ok || rgb < 0 || rgb > 0xFFFFFF)
            return mode == 1 ? 0 : 7;
        return core::ColorIndex(unsigned(rgb), mode);
    };
    // The first argument is the column of the query above, the second the mode: BackColor is read
    // with mode 0, textcolor with mode 1.
    const int paper = colour(0, 0);
    const int ink = colour(1, 1);
    dbcreate::RowWriter writer(db(), u"Pictures"_s);
    // Only locnum differs from row to row. It is counted up and not taken from Locations, so three
    // locations give 0, 1 and 2.
    for (int k = 0; k < locations; ++k) {
        writer.add({{u"locnum"_s, k}, {u"loctype"_s, u"Subroutine"_s}, {u"locpaper"_s, paper},
                    {u"locink"_s, ink}, {u"drawstring"_s, u"END"_s}, {u"picname"_s, QString()},
                    {u"roompicnum"_s, -1}});
    }
}

// Reads the same layout sections as createPictureTables, this time for the dictionary: the first
// three fields of a line are the field's name, type and size. A table that an older run left
// behind is thus described by the file's layout, not by its actual columns.
void registerPictureTables()
{
    DefinitionsReader reader;
    reader.open();
    reader.readInfo();
    for (const PictureTable &t : pictureTables()) {
        reader.findSection(layoutHeader(t.name));
        for (QString line = reader.readLine(); !DefinitionsReader::isEnd(line); line = reader.readLine()) {
            try {
                addDictionaryRow(t.name, t.number, DefinitionsReader::field(0, line),
                                 DefinitionsReader::field(1, line), DefinitionsReader::field(2, line));
            } catch (const core::DefinitionsError &) {
                // Errors of the definitions file go on unchanged, which is why this handler stands
                // before the general one. Other errors, such as a key beyond 32767 from
                // AddDictionaryRow, go through reader.fail() so that they are reported as the
                // file's.
                throw;
            } catch (const core::OrvixError &e) {
                reader.fail(e.message());
            }
        }
    }
}

Upgrade upgrade17()
{
    Upgrade u{17, u"17 - Add of Commands, Characters, & Picture Tables"_s};
    // Number 34 is Pictures, the last of the three to be registered. A dictionary that has only
    // Commands or Characters rows therefore still counts as missing the upgrade, and
    // addDictionaryRow passes over the rows it has.
    u.missing = [] { return !DictionaryHasRow(u"tablenum=34"_s); };
    u.schema = [m = u.missing] {
        if (!m())
            return;
        // Nothing of the upgrade has changed the database before the user has read this.
        core::sharedWindows().showNotice(u"Critical Changes"_s, CriticalChangesText(), core::PromptIcon::Information);
        createPictureTables();
    };
    u.data = [m = u.missing] {
        if (!m())
            return;
        {
            // Both loaders share this reader, and readInfo() has to come before them, since they
            // build their section headers from SectionPrefix.
            DefinitionsReader reader;
            reader.open();
            reader.readInfo();
            loadCommands(reader);
            loadCharacters(reader);
        }
        // Needs no reader: the rows come from the number of locations and the adventure's colours.
        addPictureSubroutines();
    };
    u.dictionary = [m = u.missing] {
        if (m())
            registerPictureTables();
    };
    return u;
}

// Upgrades 19 and 20: the per-table permissions, refused everywhere until
// the alignment with the definitions file copies the real ones in.
void addPermissionColumns(const QStringList &columns)
{
    for (const QString &column : columns)
        AddUpgradeColumn(u"Tables"_s, column, kText, 1);
}

void refuseEverywhere(const QStringList &columns)
{
    // All columns are set by one UPDATE over the rows present now; rows added later, in the
    // dictionary phase, get their "N" from the attribute groups. The list must not be empty, or
    // nothing would follow SET.
    QStringList sets;
    for (const QString &column : columns)
        sets << core::QuoteIdentifier(column) + u" = 'N'"_s;
    db().execute(u"UPDATE Tables SET "_s + sets.join(u", "_s));
}

Upgrade permissionUpgrade(int number, const QString &description, const QString &detectionField,
                          const QStringList &columns)
{
    Upgrade u{number, description};
    // The detection field must be one of the columns, or the test would never turn false. Both
    // callers name the last one: the rows are added in list order, so a dictionary that holds only
    // the first few still counts as missing the upgrade. The field and the columns are captured by
    // copy because the parameters are gone when the steps run.
    u.missing = [detectionField] { return !DictionaryHasRow(u"tablenum=12 and fieldname=?"_s, {detectionField}); };
    u.schema = [m = u.missing, columns] {
        if (m())
            addPermissionColumns(columns);
    };
    u.data = [m = u.missing, columns] {
        if (m())
            refuseEverywhere(columns);
    };
    u.dictionary = [m = u.missing, columns] {
        if (!m())
            return;
        for (const QString &column : columns)
            addDictionaryRow(u"Tables"_s, 12, column, u"advarwchar"_s, 1);
    };
    return u;
}

Upgrade upgrade19()
{
    return permissionUpgrade(
        19, u"19 - Add of AllowAdd, AllowAddBef, AllowDelete, AllowEdit, AllowLoad, & AllowSave to Tables"_s,
        u"AllowSave"_s,
        {u"AllowAdd"_s, u"AllowAddBef"_s, u"AllowDelete"_s, u"AllowEdit"_s, u"AllowLoad"_s, u"AllowSave"_s});
}

Upgrade upgrade20()
{
    return permissionUpgrade(20, u"20 - Add of AllowPrint & AllowPrPre to Tables"_s, u"AllowPrPre"_s,
                             {u"AllowPrint"_s, u"AllowPrPre"_s});
}

} // namespace

QString CriticalChangesText()
{
    // A comma starts a new line of the notice and a + continues one, so this gives six lines, with
    // CR LF between them and none after the last.
    return QStringList{u"Your Database is being updated to Version 4."_s,
                       u"This version has a Character Editor and "_s
                           + u"Graphics Editor similar to the original ORV."_s,
                       u"It also has implemented more of the "_s + u"ORV character codes for ink & color, like "_s
                           + u"Inverse & Paper."_s,
                       u"If you have "_s + u"imported this DataBase using UnBrenn or DiRodi,"_s,
                       u"redo the Decompile and Import"_s,
                       u"to get the new functionality."_s}
        .join(u"\r\n"_s);
}

const std::vector<Upgrade> &UpgradesV11To20()
{
    // The functions above are grouped by kind, but this list must ascend by number: the runner
    // takes the last missing entry as the highest and stops at the first number above it. The
    // order also makes 12 rebuild Tables before 13, 19 and 20 add their columns to it. The list is
    // built on the first call and then kept.
    static const std::vector<Upgrade> list = {upgrade11(), upgrade12(), upgrade13(), upgrade14(), upgrade15(),
                                              upgrade16(), upgrade17(), upgrade18(), upgrade19(), upgrade20()};
    return list;
}

LinkResult UpgradeV11To20()
{
    return RunUpgradeLink(UpgradesV11To20());
}

} // namespace orvix::upgrades
