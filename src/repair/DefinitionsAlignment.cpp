// Correction V-50: a database keeps the date of the definitions file it was
// last aligned with; when the file's date differs, the values that belong to
// the definitions (dictionary attributes, system flags, condact, catalogue,
// code and command rows, tags) are read again and rewritten where they differ.

#include "Corrections.h"
#include "DefinitionsFile.h"
#include "RepairSql.h"
#include "VersionText.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/FileSearch.h"
#include "core/Markup.h"
#include "core/Routines.h"
#include "core/TableCatalogue.h"
#include "adventure/Templates.h"

#include <QFileInfo>
#include <QHash>

#include <array>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;

namespace orvix::repair {

namespace {

using Values = std::vector<std::pair<QString, QString>>; // column, text from the file

// The table of a layout section's word, 0 for none.
int tableOfWord(const QString &word)
{
    return SlotOfLayoutWord(word);
}

// A text of the file as the column at `index` holds it, so that "1" and 1,
// "True" and true compare equal. Text that does not fit the column is an error.
QVariant asColumnAt(const Recordset &rs, int index, const QString &text)
{
    const FieldInfo &f = rs.field(index);
    const ColumnType type{f.type, f.type == AdoType::VarWChar ? f.definedSize : 0};
    return valueFromStorage(coerceForColumn(text, type, f.name), type);
}

QVariant asColumn(const Recordset &rs, const QString &column, const QString &text)
{
    const int index = rs.fieldIndex(column);
    if (index < 0)
        throw OrvixError(u"The table has no column "_s + column + u'.');
    return asColumnAt(rs, index, text);
}

// When any value differs from the row's (a stored Null alone is no
// difference), writes all of them.
void alignRow(Recordset &rs, const Values &values)
{
    bool differs = false;
    for (const auto &[column, text] : values) {
        const QVariant stored = rs.value(column);
        if (!stored.isNull() && stored != asColumn(rs, column, text))
            differs = true;
    }
    if (!differs)
        return;
    for (const auto &[column, text] : values)
        rs.setValue(column, text);
    rs.update();
}

QString field(int i, const QString &line)
{
    return GetField(i, coreState().DefDelimiter, line);
}

// 16-bit numbers of the file; a line whose number is not one is an error of the file.
int numberField(DefinitionsFile &file, int i, const QString &line)
{
    bool ok = false;
    const int n = field(i, line).trimmed().toInt(&ok);
    if (!ok || n < -32768 || n > 32767)
        file.fail(u"field "_s + QString::number(i) + u" must be a whole number"_s);
    return n;
}

// Runs `step` for every line up to the "::END" of the current section, with
// errors of the data reported at the file's line.
template <typename Step>
void eachLine(DefinitionsFile &file, const QString &section, Step step)
{
    for (QString line = file.next(u"::END of "_s + section); line != u"::END"_s;
         line = file.next(u"::END of "_s + section)) {
        try {
            step(line);
        } catch (const OrvixError &e) {
            if (e.message().startsWith(u"The definitions file "_s))
                throw;
            file.fail(e.message());
        }
    }
}

struct Attribute
{
    int field;
    const char16_t *column;
    bool nullStays;
};

constexpr Attribute kAttributes[] = {
    {3, u"Search", false},      {6, u"Expand", false},      {4, u"See", true},
    {5, u"Export", true},       {7, u"AllowAdd", false},    {8, u"AllowAddBef", false},
    {9, u"AllowDelete", false}, {10, u"AllowEdit", false},  {11, u"AllowLoad", false},
    {12, u"AllowSave", false},  {13, u"AllowPrint", false}, {14, u"AllowPrPre", false},
    {15, u"AllowKeyChg", false}, {16, u"AllowImpExp", false}, {17, u"AllowExp", false},
    {19, u"TqbExp", false},     {20, u"AltName", false},    {21, u"AllowChgSort", false},
};

// The dictionary's rows by table number and field name, compared as the
// database compares them (case folded for A-Z only): their positions in the
// whole dictionary, opened once, and of a repeated pair the first. The file
// has a line for every row; a query for each was most of a new database's
// alignment.
using DictionaryIndex = QHash<std::pair<int, QString>, int>;

QString foldedName(const QString &name)
{
    QString folded = name;
    for (QChar &c : folded)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return folded;
}

DictionaryIndex openDictionary()
{
    OpenTable(Slot::Tables, u"*"_s);
    Recordset &rs = SlotRecordset(Slot::Tables);
    DictionaryIndex index;
    const int tableNum = rs.fieldIndex(u"tablenum"_s);
    const int fieldName = rs.fieldIndex(u"fieldname"_s);
    for (int row = 0; row < rs.RecordCount(); ++row) {
        const QVariant table = rs.valueAt(row, tableNum);
        const QVariant name = rs.valueAt(row, fieldName);
        if (table.isNull() || name.isNull())
            continue;
        const std::pair<int, QString> key{table.toInt(), foldedName(valueToText(name))};
        if (!index.contains(key))
            index.insert(key, row);
    }
    return index;
}

// The fields of a line split once, each as field(i, line) gives it (the
// delimiter itself past the last one): a dictionary line is asked for
// eighteen of them.
class SplitLine
{
public:
    explicit SplitLine(const QString &line)
        : m_line(line), m_delimiter(coreState().DefDelimiter)
    {
        if (!m_line.isEmpty() && !m_delimiter.isEmpty())
            m_parts = m_line.split(m_delimiter);
    }
    QString at(int i) const
    {
        if (i < m_parts.size())
            return m_parts.at(i);
        return field(i, m_line);
    }

private:
    QString m_line;
    QString m_delimiter;
    QStringList m_parts;
};

// The dictionary's column of each attribute, looked up on its first use.
using AttributeColumns = std::array<int, std::size(kAttributes)>;

const AttributeColumns &attributeColumns(const Recordset &rs, std::optional<AttributeColumns> &columns)
{
    if (columns)
        return *columns;
    AttributeColumns found{};
    for (size_t i = 0; i < std::size(kAttributes); ++i) {
        const QString name = QString::fromUtf16(kAttributes[i].column);
        found[i] = rs.fieldIndex(name);
        if (found[i] < 0)
            throw OrvixError(
                u"Item cannot be found in the collection corresponding to the requested name or ordinal: "_s + name);
    }
    return columns.emplace(found);
}

void alignDictionaryLine(const DictionaryIndex &index, std::optional<AttributeColumns> &columns, int table,
                         const QString &line)
{
    const SplitLine fields(line);
    const auto found = index.constFind({table, foldedName(fields.at(0))});
    if (found == index.cend())
        return;
    SlotRecordset(Slot::Tables).moveTo(found.value());
    Recordset &rs = SlotRecordset(Slot::Tables);
    if (rs.eof())
        return;
    const AttributeColumns &at = attributeColumns(rs, columns);
    bool changed = false;
    for (size_t i = 0; i < std::size(kAttributes); ++i) {
        const Attribute &a = kAttributes[i];
        const QString text = fields.at(a.field);
        const QVariant &stored = rs.valueRef(at[i]);
        const bool write = stored.isNull() ? !a.nullStays : stored != asColumnAt(rs, at[i], text);
        if (write) {
            rs.setValue(at[i], text);
            changed = true;
        }
    }
    if (changed)
        rs.update();
}

// Step 3: every layout section, to the end of the file.
void alignDictionary(DefinitionsFile &file)
{
    const DictionaryIndex index = openDictionary();
    std::optional<AttributeColumns> columns;
    while (!file.atEnd()) {
        const QString line = file.next(u"the end of the file"_s);
        if (!line.startsWith(u"::"_s) || !line.endsWith(u"DB"_s) || line.size() < 7)
            continue;
        const int table = tableOfWord(line.mid(5, line.size() - 7).toLower());
        eachLine(file, line, [&](const QString &l) { alignDictionaryLine(index, columns, table, l); });
    }
}

// Step 4: the system flags whose entry the author may not change (mod value 0).
void alignFlags(DefinitionsFile &file)
{
    file.skipTo(u"::ORVFLAGS"_s);
    for (QString head = file.next(u"::END of ::ORVFLAGS"_s); head != u"::END"_s;
         head = file.next(u"::END of ::ORVFLAGS"_s)) {
        const int n = file.headNumber(head);
        const QString data = file.next(u"the fields line of flag "_s + QString::number(n));
        const QString description = file.next(u"the description line of flag "_s + QString::number(n));
        if (field(0, data) != u"System"_s || field(2, data) != u"0"_s)
            continue;
        OpenTable(Slot::Flags, u"*"_s, u"flgnum = ?"_s, QString(), {n});
        Recordset &rs = SlotRecordset(Slot::Flags);
        if (!rs.eof()) {
            alignRow(rs, {{u"FlgUse"_s, field(1, data)}, {u"FlgDesc"_s, description},
                          {u"FlgType"_s, u"System"_s}, {u"FlgMod"_s, field(2, data)},
                          {u"FlgChg"_s, field(3, data)}});
        }
    }
}

void alignCondActs(DefinitionsFile &file)
{
    file.skipTo(u"::ORVCONDACT"_s);
    eachLine(file, u"::ORVCONDACT"_s, [&](const QString &line) {
        OpenTable(Slot::CondActs, u"*"_s, u"canum = ?"_s, QString(), {numberField(file, 0, line)});
        Recordset &rs = SlotRecordset(Slot::CondActs);
        if (rs.eof())
            return;
        alignRow(rs, {{u"CaSubName"_s, field(3, line)}, {u"PageNum"_s, field(9, line)},
                      {u"HTMLPage"_s, field(10, line)}, {u"Orvix"_s, field(11, line)},
                      {u"Orv"_s, field(12, line)}, {u"Brenn"_s, field(13, line)},
                      {u"PCOrv"_s, field(14, line)}, {u"CaMaxVal1"_s, field(6, line)},
                      {u"CaMaxVal2"_s, field(8, line)}});
    });
}

void alignCatalogueNames(DefinitionsFile &file)
{
    file.skipTo(u"::ORVDATABASE"_s);
    for (QString line = file.next(u"::END of ::ORVDATABASE"_s); line != u"::END"_s;
         line = file.next(u"::END of ::ORVDATABASE"_s)) {
        if (!line.startsWith(u'/'))
            continue;
        const int dbNum = file.headNumber(line);
        const QString data = file.next(u"the values line of catalogue entry "_s + QString::number(dbNum));
        OpenTable(Slot::Databases, u"*"_s, u"dbnum = ? and dbtreesort = ?"_s, QString(), {dbNum, numberField(file, 3, data)});
        Recordset &rs = SlotRecordset(Slot::Databases);
        if (!rs.eof() && !rs.value(u"DbTreeName"_s).isNull() && rs.text(u"DbTreeName"_s) != field(1, data)) {
            rs.setValue(u"DbTreeName"_s, field(1, data));
            rs.update();
        }
    }
}

// Codes are looked up by number; a line whose code is no number names no row.
bool openCode(const QString &line)
{
    bool ok = false;
    const qlonglong code = field(0, line).trimmed().toLongLong(&ok);
    if (!ok)
        return false;
    OpenTable(Slot::Codes, u"*"_s, u"codenum = ?"_s, QString(), {code});
    return !SlotRecordset(Slot::Codes).eof();
}

void alignCodeFonts(DefinitionsFile &file)
{
    file.skipTo(u"::ORVCODES"_s);
    eachLine(file, u"::ORVCODES"_s, [&](const QString &line) {
        if (!openCode(line))
            return;
        Recordset &rs = SlotRecordset(Slot::Codes);
        if (!rs.value(u"FontName"_s).isNull() && rs.text(u"FontName"_s) != field(2, line)) {
            rs.setValue(u"FontName"_s, field(2, line));
            rs.update();
        }
    });
}

void alignCommands(DefinitionsFile &file)
{
    file.skipTo(u"::ORVCOMMANDS"_s);
    eachLine(file, u"::ORVCOMMANDS"_s, [&](const QString &line) {
        OpenTable(Slot::Commands, u"*"_s, u"conum = ?"_s, QString(), {numberField(file, 0, line)});
        Recordset &rs = SlotRecordset(Slot::Commands);
        if (rs.eof())
            return;
        alignRow(rs, {{u"CCSubName"_s, field(2, line)}, {u"CDSubName"_s, field(3, line)},
                      {u"PageNum"_s, field(14, line)}, {u"HTMLPage"_s, field(15, line)},
                      {u"Orvix"_s, field(16, line)}, {u"Orv"_s, field(17, line)},
                      {u"Brenn"_s, field(18, line)}});
    });
}

// Texts of a database older than 2.1.0 become the escaped mark-up form once.
bool escapePassDue(const QVariant &stored, const QString &exportVersion)
{
    return stored.isValid() && !stored.isNull() && CompareVersions(stored.toString(), u"2.1.0"_s) < 0
           && CompareVersions(exportVersion, u"2.0.0"_s) > 0;
}

// Step 9: the file's date and version, and the escape pass.
void recordDefinitions(const QString &exportVersion, CorrectionRun &run)
{
    if (escapePassDue(sql::First(u"SELECT sysexportversion FROM system"_s), exportVersion)) {
        QStringList before;
        for (const OverlongText &t : OverlongTexts())
            before << t.name;
        EscapeMarkupChars();
        // What the escapes made longer than its field is kept whole and named.
        for (const OverlongText &t : OverlongTexts()) {
            if (!before.contains(t.name))
                run.notes << t.name + u" is longer than its field ("_s + QString::number(t.length)
                                 + u" characters for "_s + QString::number(t.size) + u"): shorten it."_s;
        }
    }
    OpenTable(Slot::System, u"def"_s);
    Recordset &rs = SlotRecordset(Slot::System);
    if (rs.eof())
        return;
    rs.setValue(u"SysIniDate"_s, DefinitionsFileDate());
    rs.setValue(u"SysExportVersion"_s, exportVersion);
    rs.update();
}

// Step 10: template files of the adventure's folder that Templates lacks.
QStringList newTemplateFiles()
{
    if (!sql::HasRow(u"SELECT 1 FROM tables WHERE tablenum=35"_s))
        return {};
    const QString folder = databaseState().AdventureFolder;
    QStringList names;
    for (QString name = GetDirectoryList(folder + u"/*.tpl"_s, 2, 0); !name.isEmpty();
         name = GetDirectoryList(u"NoDir"_s, 2, 0))
        names << name;
    QStringList lacking;
    for (const QString &name : names) {
        const QString base = QFileInfo(name).completeBaseName();
        if (base.toLower() != u"else"_s && !sql::HasRow(u"SELECT 1 FROM templates WHERE tempname = ?"_s, {base}))
            lacking << folder + u'/' + name;
    }
    return lacking;
}

void loadNewTemplates()
{
    for (const QString &file : newTemplateFiles())
        adventure::ImportTemplateFile(file);
}

// Step 11: the tag columns of the codes, compared without surrounding blanks.
void alignTags(DefinitionsFile &file)
{
    file.readInfo();
    file.skipTo(u"::ORVCODES"_s);
    static const std::pair<const char16_t *, int> tags[] = {
        {u"OrvixTag", 4}, {u"ACETag", 5}, {u"OrvixTagParam", 6}, {u"OrvixTagVal", 7}};
    eachLine(file, u"::ORVCODES"_s, [&](const QString &line) {
        if (!openCode(line))
            return;
        Recordset &rs = SlotRecordset(Slot::Codes);
        bool differs = false;
        for (const auto &[column, i] : tags) {
            const QVariant stored = rs.value(QString::fromUtf16(column));
            if (!stored.isNull() && valueToText(stored).trimmed() != field(i, line).trimmed())
                differs = true;
        }
        if (!differs)
            return;
        for (const auto &[column, i] : tags)
            rs.setValue(QString::fromUtf16(column), field(i, line));
        rs.update();
    });
}

} // namespace

bool DetectDefinitionsChanged(CorrectionRun &)
{
    // Without its definitions file (the player program has none) a database
    // is left as it was aligned last.
    if (!DefinitionsFileAvailable())
        return false;
    const QueryResult r = sql::Db().query(u"SELECT sysinidate FROM system"_s);
    if (r.rows.empty() || r.rows.front().front().isNull())
        return false;
    return valueToText(r.rows.front().front()) != dateToStorage(DefinitionsFileDate());
}

bool NewDatabaseAlignmentPending()
{
    if (!DefinitionsFileAvailable())
        return false;
    const QVariant stored = sql::First(u"SELECT sysexportversion FROM system"_s);
    return escapePassDue(stored, stored.toString()) || !newTemplateFiles().isEmpty();
}

void MarkDefinitionsChanged()
{
    OpenTable(Slot::System, u"def"_s);
    Recordset &rs = SlotRecordset(Slot::System);
    if (rs.eof())
        return;
    rs.setValue(u"SysIniDate"_s, DefinitionsFileDate().addSecs(-1));
    rs.update();
}

void ApplyDefinitionsChanged(CorrectionRun &run)
{
    if (!DetectDefinitionsChanged(run))
        return;
    QString exportVersion;
    {
        DefinitionsFile file;
        file.readInfo(&exportVersion);
        alignDictionary(file);
    }
    {
        DefinitionsFile file;
        alignFlags(file);
        alignCondActs(file);
        alignCatalogueNames(file);
        alignCodeFonts(file);
        alignCommands(file);
    }
    recordDefinitions(exportVersion, run);
    loadNewTemplates();
    {
        DefinitionsFile file;
        alignTags(file);
    }
}

} // namespace orvix::repair
