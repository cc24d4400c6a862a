/*
 * Turns the layout sections of a definitions file into column declarations and into rows of the
 * data dictionary, table Tables. Each reading loop takes lines from the shared reader up to the
 * end marker, so the caller must have placed the reader on the section's header. A line is cut
 * into fields by LineFields, and its first 22 fields go by position into the columns named in
 * kLineColumns. DefineTableFromSection checks the lines and returns the columns,
 * RegisterTableFields writes only the rows, and RegisterDictionaryColumns adds the rows that the
 * dictionary lacks about itself.
 */
#include "TableLayout.h"

#include "BuildSteps.h"

#include "core/AdoTypes.h"
#include "core/CoreState.h"

#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace orvix::dbcreate {

namespace {

// Serves both as the table the rows are written to and as the name that stops
// DefineTableFromSection from writing any; that comparison is case-sensitive.
const QString kDictionary = u"Tables"_s;
constexpr int kDictionaryNumber = 12;

// LayoutTypeFromName accepts these types and no others, so a type left out here is refused as an
// invalid option when a layout line uses it.
constexpr core::AdoType kLayoutTypes[] = {
    core::AdoType::SmallInt, core::AdoType::Integer,  core::AdoType::VarWChar,
    core::AdoType::Double,   core::AdoType::Date,     core::AdoType::Boolean,
    core::AdoType::UnsignedTinyInt, core::AdoType::LongVarWChar, core::AdoType::LongVarBinary,
};

// The dictionary columns of fields 0-21 of a layout line.
const char16_t *const kLineColumns[] = {
    u"FieldName", u"FieldType", u"FieldSize", u"Search", u"See", u"Export", u"Expand",
    u"AllowAdd", u"AllowAddBef", u"AllowDelete", u"AllowEdit", u"AllowLoad", u"AllowSave",
    u"AllowPrint", u"AllowPrPre", u"AllowKeyChg", u"AllowImpExp", u"AllowExp", u"GridWidth",
    u"TqbExp", u"AltName", u"AllowChgSort",
};

// The layout line's field that GridWidth would take: the grid stores its own
// widths, so a new row starts at 0 whatever the file says.
constexpr int kGridWidthField = 18;

// The highest dictionary key so far plus 1; 1 for the first row.
int NextTableKey(core::Connection &connection)
{
    // max() over no rows yields null, which is why null is tested before adding 1. Negative keys
    // are left out of the count.
    const QVariant highest = connection.scalar(u"SELECT max(TableKey) FROM Tables WHERE TableKey >= 0"_s);
    return highest.isNull() ? 1 : highest.toInt() + 1;
}

void AddDictionaryRow(DefinitionsReader &reader, RowWriter &writer, const QString &line,
                      const QString &tableName, int tableNum, int key)
{
    RowValues values{
        {u"TableKey"_s, key},
        {u"TableName"_s, tableName},
        {u"TableNum"_s, tableNum},
    };
    // Every attribute the alignment with the definitions file would copy in
    // (fields 3 to 17 and 19 to 21) is the line's already: a new database is
    // aligned with the file it was built from.
    const LineFields fields(line);
    // The index is both the field number in the line and the position in kLineColumns, so the
    // order of that array must follow the file's field order.
    for (int i = 0; i < int(std::size(kLineColumns)); ++i) {
        if (i == kGridWidthField)
            values.append({u"GridWidth"_s, 0});
        else
            values.append({QString::fromUtf16(kLineColumns[i]), fields.at(i)});
    }
    AddRow(reader, writer, values);
}

core::ColumnDef ColumnOfLine(DefinitionsReader &reader, const QString &line)
{
    const QString name = DefinitionsReader::field(0, line);
    if (!core::IsValidIdentifier(name))
        reader.fail(u"The column name \""_s + core::QuotedStart(name)
                    + u"\" is not allowed: a name is made of letters, digits and \"_\" and does not begin with a digit."_s);
    const QString typeName = DefinitionsReader::field(1, line);
    const core::AdoType type = LayoutTypeFromName(typeName);
    if (type == core::AdoType::Empty)
        reader.fail(u"Invalid option: "_s + core::QuotedStart(typeName));
    const QString sizeText = DefinitionsReader::field(2, line);
    int size = 0;
    // The plain text "0" is accepted without going through the number check; other texts must pass
    // smallInt and must not be negative.
    if (sizeText != u"0"_s) {
        size = reader.smallInt(sizeText, u"the size of "_s + core::QuotedStart(name));
        if (size < 0)
            reader.fail(u"The size of "_s + core::QuotedStart(name) + u" cannot be negative."_s);
    }
    // A size counts for VarWChar alone: "advarwchar" with 50 declares size 50, while "adinteger"
    // with 4 declares size 0.
    return core::ColumnDef{name, core::ColumnType{type, type == core::AdoType::VarWChar ? size : 0}};
}

} // namespace

LineFields::LineFields(const QString &line) : m_line(line), m_separator(core::coreState().DefDelimiter)
{
    // The line is split once here, so that reading 22 fields does not search it 22 times. With an
    // empty line or separator m_fields stays empty, and at() leaves the answer to
    // DefinitionsReader::field.
    if (!line.isEmpty() && !m_separator.isEmpty())
        m_fields = line.split(m_separator);
}

QString LineFields::at(int index) const
{
    if (index < 0 || m_fields.isEmpty())
        return DefinitionsReader::field(index, m_line);
    if (index < m_fields.size())
        return m_fields.at(index);
    // A field past the end of the line yields the separator itself, or an empty string when the
    // separator is the NUL character. With ";" the line "a;b" gives "b" at 1 and ";" at 2.
    return m_separator == QStringView(u"\0", 1) ? QString() : m_separator;
}

core::AdoType LayoutTypeFromName(const QString &name)
{
    const QString lower = name.toLower();
    for (core::AdoType type : kLayoutTypes) {
        if (lower == core::adoTypeName(type))
            return type;
    }
    return core::AdoType::Empty;
}

std::vector<core::ColumnDef> DefineTableFromSection(DefinitionsReader &reader, core::Connection &connection,
                                                    const QString &tableName, int tableNum)
{
    std::vector<core::ColumnDef> columns;
    // Holds names in lower case, so "Name" and "NAME" count as the same column.
    QSet<QString> seen;
    // Nothing else adds dictionary rows while a section is read.
    int key = tableName != kDictionary ? NextTableKey(connection) : 0;
    RowWriter dictionary(connection, kDictionary);
    for (QString line = reader.readLine(); !DefinitionsReader::isEnd(line); line = reader.readLine()) {
        core::ColumnDef column = ColumnOfLine(reader, line);
        if (seen.contains(column.name.toLower()))
            reader.fail(u"The column "_s + core::QuotedStart(column.name) + u" is declared twice."_s);
        seen.insert(column.name.toLower());
        columns.push_back(column);
        if (tableName != kDictionary)
            AddDictionaryRow(reader, dictionary, line, tableName, tableNum, key++);
    }
    if (columns.empty())
        reader.fail(u"The layout section declares no column."_s);
    return columns;
}

void RegisterTableFields(DefinitionsReader &reader, core::Connection &connection, const QString &tableName,
                         int tableNum)
{
    // The highest key is queried once and then counted up locally: if it is 40, the section's
    // lines get 41, 42 and so on.
    int key = NextTableKey(connection);
    RowWriter dictionary(connection, kDictionary);
    for (QString line = reader.readLine(); !DefinitionsReader::isEnd(line); line = reader.readLine())
        AddDictionaryRow(reader, dictionary, line, tableName, tableNum, key++);
}

void RegisterDictionaryColumns(DefinitionsReader &reader, core::Connection &connection)
{
    RowWriter writer(connection, kDictionary);
    for (QString line = reader.readLine(); !DefinitionsReader::isEnd(line); line = reader.readLine()) {
        const QString name = DefinitionsReader::field(0, line);
        const QVariant existing = connection.scalar(
            u"SELECT count(*) FROM Tables WHERE TableNum = ? AND FieldName = ?"_s, {kDictionaryNumber, name});
        // A column already registered is passed over, so running this again on the same section
        // adds no second row for it.
        if (existing.toInt() > 0)
            continue;
        RowValues values{
            {u"TableKey"_s, NextTableKey(connection)},
            {u"TableNum"_s, kDictionaryNumber},
            {u"TableName"_s, kDictionary},
        };
        const LineFields fields(line);
        // GridWidth is taken from the line here like the other fields, whereas AddDictionaryRow
        // sets it to 0.
        for (int i = 0; i < int(std::size(kLineColumns)); ++i)
            values.append({QString::fromUtf16(kLineColumns[i]), fields.at(i)});
        AddRow(reader, writer, values);
    }
}

} // namespace orvix::dbcreate
