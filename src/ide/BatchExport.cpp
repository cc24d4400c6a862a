/*
 * Turns a table of the open adventure into a text section: a heading word, records of name=value
 * lines, and an end mark. BuildTqbSection finds the table, condition and order through TqbSection,
 * reads the field list once with TqbFields, then passes every selected row to TqbRecordText. The
 * dictionary table decides which columns are written, in what order and in which layout. Text
 * stays a QString throughout, and TqbBytes encodes it at the end.
 */
#include "BatchExport.h"

#include "core/CoreState.h"
#include "core/Cp1252.h"
#include "core/Database.h"
#include "core/Routines.h"

#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

namespace {

const QString kCrLf = u"\r\n"_s;
constexpr int kWrapWidth = 70;

// The table's name as the catalogue gives it, checked against the schema.
QString tableOf(int table)
{
    const QString name = core::TableSlots(table).TableName;
    core::Connection &db = core::AdventureConnection();
    // The name is later joined into SQL, where a table name cannot be a bound value, so a bad or
    // absent one raises an error here.
    if (name.isEmpty() || !core::IsValidIdentifier(name) || !db.hasTable(name))
        throw core::OrvixError(u"Table "_s + QString::number(table) + u" is missing from the adventure."_s);
    return name;
}

bool hasColumn(const QString &table, const QString &column)
{
    return core::IsValidIdentifier(column) && core::AdventureConnection().column(table, column).has_value();
}

QString fieldText(const core::Recordset &rs, const QString &field)
{
    const QVariant v = rs.value(field);
    return v.isNull() ? QString() : core::valueToText(v);
}

// A sort order from the settings is used only when it names the table's columns.
QString checkedOrder(const QString &table, const QString &order, const QString &fallback)
{
    return core::IsValidSortOrder(table, order) ? order : fallback;
}

} // namespace

std::vector<TqbField> TqbFields(int tableNumber)
{
    const QString dictionary = tableOf(12);
    const QString table = tableOf(tableNumber);
    // Where the dictionary has a tablekey column it settles the order of fields with equal tqbexp;
    // without it their order is left to the database.
    const QString order = hasColumn(dictionary, u"tablekey"_s) ? u"tqbexp, tablekey"_s : u"tqbexp"_s;
    const core::QueryResult rows = core::AdventureConnection().query(
        u"SELECT fieldname, tqbexp, altname FROM "_s + core::QuoteIdentifier(dictionary) +
            u" WHERE tablenum = ? AND tqbexp > 0 ORDER BY "_s + order,
        {tableNumber});
    std::vector<TqbField> fields;
    for (const auto &row : rows.rows) {
        const int kind = row.at(1).toInt();
        const QString name = row.at(0).toString();
        // The query only drops kinds below 1. The upper limit matters because TqbRecordText
        // indexes a seven-entry array by kind; a dictionary row naming a column this table lacks
        // is skipped.
        if (kind < 1 || kind > 6 || !hasColumn(table, name))
            continue;
        fields.push_back({name, kind, row.at(2).toString()});
    }
    return fields;
}

QString TqbRecordText(const std::vector<TqbField> &fields, const core::Recordset &rs)
{
    // Indexed by field kind, 0 to 6; kinds 1 and 2 are single lines without an end word. A kind 3
    // field with altname D and the short paragraphs A and B comes out as D=A, B, an empty line,
    // ENDDESC.
    static const char16_t *const ends[7] = {u"", u"", u"", u"ENDDESC", u"ENDEXITS", u"ENDCONDACTS", u"ENDDRAWSTRING"};
    QString out;
    for (const TqbField &f : fields) {
        const QString value = fieldText(rs, f.fieldName);
        out += f.altName + u'=';
        switch (f.kind) {
        case 1:
        case 2:
            out += value + kCrLf;
            break;
        case 3:
            // Splitting an empty text would still yield one empty piece and add a further line
            // break, so an empty description goes straight from its name line to ENDDESC.
            if (value.isEmpty()) {
                out += kCrLf;
            } else {
                // Each stored paragraph is wrapped on its own; an empty line ends the text.
                const QStringList pieces = value.split(QChar(core::StoredNewlineMark));
                for (const QString &piece : pieces)
                    out += core::WrapText(piece, kWrapWidth) + kCrLf;
                out += kCrLf;
            }
            break;
        default:
            out += core::WrapText(value, kWrapWidth) + kCrLf;
            break;
        }
        if (f.kind >= 3)
            out += QString::fromUtf16(ends[f.kind]) + kCrLf;
    }
    out += u"ENDRECORD"_s + kCrLf;
    return out;
}

// Reads the dictionary anew on every call; a loop over many rows should call TqbFields once and
// use TqbRecordText, as BuildTqbSection does.
QString TqbExportRecord(int tableNumber, const core::Recordset &rs)
{
    return TqbRecordText(TqbFields(tableNumber), rs);
}

std::optional<TqbSectionDef> TqbSection(int currentSet)
{
    // The orders of tables 4 and 8 come from this shared state and are checked before use in
    // BuildTqbSection; the others are fixed text. A set number without a case gives nullopt, which
    // becomes an empty section text.
    const core::DatabaseState &db = core::databaseState();
    switch (currentSet) {
    case 1: return TqbSectionDef{1, u"/LOC"_s, {}, u"locnum"_s};
    case 2: return TqbSectionDef{2, u"/MSG"_s, {}, u"msgnum"_s};
    case 4: return TqbSectionDef{4, u"/OBJ"_s, {}, db.ObjectsOrder};
    case 5: return TqbSectionDef{5, u"/ADV"_s, {}, {}};
    case 6: return TqbSectionDef{6, u"/PRO"_s, {}, u"estype, w1num, w2num, canum"_s};
    case 7: return TqbSectionDef{7, u"/SMS"_s, {}, u"smsgnum"_s};
    case 8: return TqbSectionDef{8, u"/VOC"_s, u"voctypen <> 7"_s, db.VocabularyOrder};
    case 9: return TqbSectionDef{9, u"/FLG"_s, u"flgtype = 'user' COLLATE NOCASE"_s, u"flgnum"_s};
    case 15: return TqbSectionDef{15, u"/PRD"_s, u"pmsgnum > 2"_s, u"pmsgnum"_s};
    case 34: return TqbSectionDef{34, u"/GRA"_s, {}, u"locnum"_s};
    default: return std::nullopt;
    }
}

QString BuildTqbSection(const TqbExportRequest &request)
{
    const auto section = TqbSection(request.currentSet);
    if (!section)
        return {};
    const QString table = tableOf(section->table);
    const QString from = u"SELECT * FROM "_s + core::QuoteIdentifier(table);
    QString order;
    if (section->table == 4)
        order = checkedOrder(table, section->order, u"objnum"_s);
    else if (section->table == 8)
        order = checkedOrder(table, section->order, u"voctypen, vocnum, word"_s);
    else
        order = section->order;
    const QString orderBy = order.isEmpty() ? QString() : u" ORDER BY "_s + order;
    const std::vector<TqbField> fields = TqbFields(section->table);
    core::Connection &db = core::AdventureConnection();

    QString out = section->word + kCrLf;
    auto writeAll = [&](const QString &sql, const QVariantList &params) {
        const core::RecordsetPtr rs = core::Recordset::open(db, sql, params);
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            out += TqbRecordText(fields, *rs);
    };
    // Table 5 is written whole whatever the answer was, so its row ids are never consulted.
    const bool all = request.answer == u"All"_s || section->table == 5;
    if (all && section->table == 6) {
        // Numbers only ever reach the statement as bound values.
        for (int process : request.processes)
            writeAll(from + u" WHERE estype = ?"_s + orderBy, {process});
    } else if (all) {
        writeAll(from + (section->condition.isEmpty() ? QString() : u" WHERE "_s + section->condition) + orderBy, {});
    } else {
        // The rows the user saw, by row id; a process entry is written from
        // whichever process the view showed it in.
        const QString condition = section->table == 6 || section->condition.isEmpty()
                                      ? QString()
                                      : u" AND ("_s + section->condition + u')';
        // One query per id keeps the order of the request, so the section's own sort order is not
        // applied. The section's condition still holds: a chosen vocabulary row with voctypen 7
        // matches nothing and adds no record.
        for (qint64 id : request.rowIds)
            writeAll(from + u" WHERE rowid = ?"_s + condition, {id});
    }
    out += u"/END"_s + kCrLf + kCrLf;
    return out;
}

QByteArray TqbBytes(const QString &text)
{
    return core::toCp1252(text);
}

} // namespace orvix::ide
