// The export file writer: the version line, then each exported table's rows
// as a key line and one line per exported field.

#include "ProgramExport.h"

#include "adventure/LaidOutBreaks.h"
#include "core/AdoTypes.h"
#include "core/CoreState.h"
#include "core/Cp1252.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/TableCatalogue.h"

#include <QFileInfo>
#include <QSaveFile>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using orvix::core::AdventureConnection;
using orvix::core::OrvixError;

namespace orvix::formats {

QString ProgramExportTableName(int table)
{
    switch (table) {
    case 1: return u"Locations"_s;
    case 2: return u"Messages"_s;
    case 4: return u"Objects"_s;
    case 5: return u"Adventure Settings"_s;
    case 6: return u"Process Tables"_s;
    case 7: return u"System Messages"_s;
    case 8: return u"Vocabulary"_s;
    case 9: return u"Flag Descriptions"_s;
    case 15: return u"Process Descriptions"_s;
    case 33: return u"Characters"_s;
    default: return QString();
    }
}

const QList<int> &ProgramExportTables()
{
    // The vocabulary comes before every table whose derived fields name words.
    static const QList<int> tables{5, 8, 1, 4, 2, 7, 15, 6, 9, 33, 34};
    return tables;
}

const QString &ProgramExportEndMark()
{
    static const QString mark = u"END"_s;
    return mark;
}

const QString &ProgramExportLayoutPrefix()
{
    static const QString prefix = u"0|laidout|"_s;
    return prefix;
}

const QString &ProgramExportEndMarkPromise()
{
    static const QString line = u"0|endmark|"_s + ProgramExportEndMark();
    return line;
}

const QString &ProgramExportEncodingLine()
{
    static const QString line = u"0|encoding|Windows-1252"_s;
    return line;
}

std::optional<core::EncodingMark> ProgramExportEncodingMark(const QByteArray &bytes)
{
    // Only the first lines are looked at: the version, then the header
    // lines, each "0|" and ASCII, so what they say reads the same in any
    // encoding. A few suffice; the rest of the file is not split here.
    const QByteArray wanted = ProgramExportEncodingLine().toLatin1().toLower();
    qsizetype start = 0;
    for (int line = 0; line < ProgramExportHeaderLines && start < bytes.size(); ++line) {
        qsizetype end = start;
        while (end < bytes.size() && bytes.at(end) != '\r' && bytes.at(end) != '\n')
            ++end;
        const QByteArrayView text(bytes.constData() + start, end - start);
        // An empty line is passed over, as the reader passes over it.
        if (line > 0 && !text.isEmpty() && !text.startsWith("0|"))
            return std::nullopt;
        if (line > 0 && text.size() == wanted.size() && text.toByteArray().toLower() == wanted)
            return core::EncodingMark{line + 1, core::Windows1252Name()};
        start = end + (end + 1 < bytes.size() && bytes.at(end) == '\r' && bytes.at(end + 1) == '\n' ? 2 : 1);
    }
    return std::nullopt;
}

QString ProgramExportEncodingProblem(const QString &line, int lineNumber, bool readAsUtf8)
{
    const QString named = line.section(u'|', 2);
    const QString own = ProgramExportEncodingLine().section(u'|', 2);
    if (named.compare(own, Qt::CaseInsensitive) != 0)
        return u"the file names the encoding \""_s + core::QuotedStart(named) + u"\", where an export file is written in "_s
               + own;
    // The encoding is chosen from the lines after the version before the
    // file is read: named later, the file was read otherwise already.
    if (lineNumber > ProgramExportHeaderLines)
        return u"the line that names the file's encoding stands among its data: it belongs right after the "_s
               u"version line, where it is read before the rest of the file"_s;
    if (readAsUtf8)
        return u"the file names "_s + own + u", yet it starts with the UTF-8 byte-order mark: it was saved again "_s
               u"in another encoding; save it in "_s + own + u", or remove this line"_s;
    return QString();
}

namespace {

// 0 Boolean, 1 number, 2 text, 3 date; -1 for a type the file cannot carry.
int TypeCode(const QString &fieldType)
{
    const QString t = fieldType.toLower();
    if (t == u"adboolean"_s)
        return 0;
    if (t == u"addouble"_s || t == u"adinteger"_s || t == u"adsmallint"_s || t == u"adunsignedtinyint"_s)
        return 1;
    if (t == u"adlongvarwchar"_s || t == u"advarwchar"_s)
        return 2;
    if (t == u"addate"_s)
        return 3;
    return -1;
}

QString DictionaryOrder()
{
    const QString order = core::databaseState().TablesOrder;
    return core::IsValidSortOrder(u"tables"_s, order) ? order : u"tablenum, fieldname"_s;
}

// A text value on one line: the stored newline mark, and any raw line break
// (which would otherwise start a line of its own and spoil the file), as <CR>.
QString OneLine(QString text)
{
    text.replace(core::coreState().strCurChr, u"<CR>"_s);
    text.replace(u"\r\n"_s, u"<CR>"_s);
    text.replace(u'\n', u"<CR>"_s);
    text.replace(u'\r', u"<CR>"_s);
    return text;
}

} // namespace

namespace {

// The export file's lines in order, each handed to `line` as it is made:
// the rows are read one at a time, in the order the table's grid opens in,
// so neither the table nor the file is held whole as text.
void ForEachExportLine(const std::function<void(const QString &line)> &line)
{
    auto &db = AdventureConnection();
    line(db.scalar(u"SELECT SysExportVersion FROM System LIMIT 1"_s).toString());
    line(ProgramExportEndMarkPromise());
    line(ProgramExportEncodingLine());
    const QString order = DictionaryOrder();
    for (const int table : ProgramExportTables()) {
        const QString key =
            db.scalar(u"SELECT FieldName FROM Tables WHERE TableNum = ? AND Export = 1 ORDER BY "_s + order
                          + u" LIMIT 1"_s,
                      {table})
                .toString();
        if (key.isEmpty())
            throw OrvixError(u"The data dictionary names no key field (Export 1) for table "_s
                             + QString::number(table) + u"."_s);
        struct Field
        {
            QString name;
            int code;
            int index;
        };
        std::vector<Field> fields{{key, 2, -1}}; // the key first, on one line as a text
        for (const auto &r :
             db.query(u"SELECT FieldName, FieldType FROM Tables WHERE TableNum = ? AND Export > 1 ORDER BY "_s + order,
                      {table})
                 .rows) {
            const int code = TypeCode(r[1].toString());
            if (code < 0)
                throw OrvixError(u"invalid field type "_s + r[1].toString());
            fields.push_back({r[0].toString(), code, -1});
        }
        const QString tableName = core::SlotTableName(table);
        const QString sortOrder = core::DefaultSortOrder(table);
        const QString sql = u"SELECT * FROM "_s + tableName
                            + (sortOrder.isEmpty() ? QString() : u" ORDER BY "_s + sortOrder);
        const QString prefix = QString::number(table) + u'|';
        const auto placeFields = [&](std::vector<core::ResultColumn> &&columns) {
            for (Field &f : fields) {
                for (size_t i = 0; i < columns.size() && f.index < 0; ++i)
                    if (columns[i].name.compare(f.name, Qt::CaseInsensitive) == 0)
                        f.index = int(i);
                if (f.index < 0)
                    throw OrvixError(u"The table of number "_s + QString::number(table) + u" has no field "_s
                                     + f.name + u"."_s);
            }
        };
        db.forEachRowList(sql, {}, placeFields, [&](QList<QVariant> &&row) {
            for (const Field &f : fields) {
                // A picture's room never given is none, as the picture editor reads it.
                const bool noRoom = table == core::Slot::Pictures && row.at(f.index).isNull()
                                    && f.name.compare(u"RoomPicNum"_s, Qt::CaseInsensitive) == 0;
                const QString text = noRoom ? u"-1"_s : core::valueToText(row.at(f.index));
                // Numbers, dates and Booleans hold no line breaks.
                line(prefix + f.name + u'|' + (f.code == 2 ? OneLine(text) : text));
            }
        });
    }
    // No field holds the breaks a listing's layout made: a line for each
    // text the record still speaks for.
    const adventure::LaidOutBreaks layout = adventure::LaidOutBreaks::Read(db);
    for (const auto &e : layout.entries())
        if (const auto text = adventure::StoredTextOf(db, e.slot, e.number); text && *text == e.text->laid)
            line(ProgramExportLayoutPrefix() + QString::number(e.slot) + u'|' + QString::number(e.number) + u'|'
                 + adventure::BreaksText(e.text->breaks));
    line(ProgramExportEndMark());
}

} // namespace

QStringList ProgramExportLines()
{
    QStringList lines;
    ForEachExportLine([&](const QString &line) { lines << line; });
    return lines;
}

bool ExportProgramFile(const QString &targetPath, ImportReporter &reporter, QString *error)
{
    QString dummy;
    QString &message = error ? *error : dummy;
    message.clear();
    // Each line becomes the file's bytes as it is made.
    const auto encoded = [] {
        EncodedLines lines;
        ForEachExportLine([&](const QString &line) { lines << line; });
        return lines;
    };
    return WriteEncodedLinesFile(targetPath, encoded, u"the export file"_s, u"Orvix Export completed"_s, reporter,
                                 message);
}

} // namespace orvix::formats
