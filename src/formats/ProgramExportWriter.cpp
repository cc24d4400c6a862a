// The export file writer: the version line, then each exported table's rows
// as a key line and one line per exported field.

#include "ProgramExport.h"

#include "core/AdoTypes.h"
#include "core/CoreState.h"
#include "core/Cp1252.h"
#include "core/Database.h"
#include "core/Error.h"

#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::Literals::StringLiterals;
using orvix::core::AdventureConnection;
using orvix::core::OrvixError;

namespace orvix::formats {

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

const QString &ProgramExportEndMarkPromise()
{
    static const QString line = u"0|endmark|"_s + ProgramExportEndMark();
    return line;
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

QStringList ProgramExportLines()
{
    auto &db = AdventureConnection();
    QStringList lines;
    lines << db.scalar(u"SELECT SysExportVersion FROM System LIMIT 1"_s).toString() << ProgramExportEndMarkPromise();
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
        std::vector<Field> fields;
        for (const auto &r :
             db.query(u"SELECT FieldName, FieldType FROM Tables WHERE TableNum = ? AND Export > 1 ORDER BY "_s + order,
                      {table})
                 .rows) {
            const int code = TypeCode(r[1].toString());
            if (code < 0)
                throw OrvixError(u"invalid field type "_s + r[1].toString());
            fields.push_back({r[0].toString(), code, -1});
        }
        core::OpenTable(table, u"def"_s);
        core::Recordset &rs = core::SlotRecordset(table);
        const int keyIndex = rs.fieldIndex(key);
        if (keyIndex < 0)
            throw OrvixError(u"The table of number "_s + QString::number(table) + u" has no field "_s + key + u"."_s);
        for (Field &f : fields) {
            f.index = rs.fieldIndex(f.name);
            if (f.index < 0)
                throw OrvixError(u"The table of number "_s + QString::number(table) + u" has no field "_s + f.name
                                 + u"."_s);
        }
        const QString prefix = QString::number(table) + u'|';
        for (int row = 0; row < rs.RecordCount(); ++row) {
            lines << prefix + key + u'|' + OneLine(core::valueToText(rs.valueAt(row, keyIndex)));
            for (const Field &f : fields) {
                const QString text = core::valueToText(rs.valueAt(row, f.index));
                // Numbers, dates and Booleans hold no line breaks.
                lines << prefix + f.name + u'|' + (f.code == 2 ? OneLine(text) : text);
            }
        }
        rs.close();
    }
    lines << ProgramExportEndMark();
    return lines;
}

bool ExportProgramFile(const QString &targetPath, ImportReporter &reporter, QString *error)
{
    QString dummy;
    QString &message = error ? *error : dummy;
    message.clear();
    return WriteTextLinesFile(targetPath, [&] { return ProgramExportLines(); }, u"the export file"_s, u"Orvix Export completed"_s, reporter,
                              message);
}

} // namespace orvix::formats
