// The export file reader: a default database from the definitions file,
// overwritten and extended row by row from the file, with the fields the
// file does not carry rebuilt from the numeric ones it does.

#include "ImportChecks.h"
#include "ImportTarget.h"
#include "NumericForms.h"
#include "ProgramExport.h"
#include "ProgramExportLayouts.h"
#include "ProgramExportRows.h"

#include "core/Connection.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/LineReader.h"
#include "core/Routines.h"
#include "adventure/EntryNumbers.h"
#include "adventure/StoredText.h"
#include "adventure/TextLengths.h"
#include "core/StoredLetters.h"
#include "adventure/TypeRanges.h"
#include "adventure/Words.h"
#include "repair/VersionText.h"
#include "verify/SourceLines.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using orvix::core::AdventureConnection;
using orvix::core::OrvixError;

namespace orvix::formats {

namespace {

// Ends the read as failed; the text names the line at fault.
struct ReadFailure
{
    QString message;
};

class Reader
{
public:
    Reader(core::TextLineStream &stream, ImportReporter &reporter, verify::SourceLines &lines)
        : m_stream(stream), m_reporter(reporter), m_progress(reporter), m_lines(lines)
    {
    }
    void run();

private:
    void finish();
    // The line at fault is quoted as written (the abandoning keeps only what prints, and tabs).
    [[noreturn]] void fail(const QString &reason) const
    {
        throw ReadFailure{u"Line "_s + QString::number(m_stream.lineNumber()) + u": "_s
                          + verify::QuotingLine(reason, m_line)};
    }
    // The line that names the file's encoding: only among the header lines
    // the encoding was chosen by, once, naming Windows-1252.
    void encodingLine(const QString &line);
    void changeTable(int table);
    void checkRowWhole() const;
    // Refuses a row whose count disagrees with the list it counts, or an
    // entry numbered past what its column holds, naming the row's line.
    void checkRowAgrees() const;
    QString rowValue(const QString &name) const;
    void keyLine(const QString &field, const QString &value);
    void setValue(const QString &field, const QString &value);
    // Refuses a value its column cannot hold (type and range), naming the line.
    void checkValue(const QString &field, const QString &value);
    // Every picture's drawstring held to the picture editor's check.
    void checkDrawstrings() const;
    // Refuses a gap in the numbers of the rows the engine plays only without one, at the number after it.
    void checkNumberGaps() const;
    // Stores a text (<CR> a break, its letter Œ apart); refuses a control character; a TAB is the tab tag, named.
    void storeText(const QString &field, QString &text);
    void store();
    // Notes the lines of the row just stored: each field's own, and the
    // field it is rebuilt from for a derived one.
    void noteLines() const;
    void statusOfTable(int table);
    core::Connection::Statement &statement(const QString &sql);
    QString derived(const QString &field, const QString &value, QString &derivedName);
    QString wordOf(const QString &types, const QString &number);
    QString condactText(const QString &numeric);
    QString exitsText(const QString &numeric);

    core::TextLineStream &m_stream;
    ImportReporter &m_reporter;
    ProgressCounter m_progress;
    verify::SourceLines &m_lines;
    int m_table = 0;
    QString m_tableName;
    struct Field
    {
        QString name;
        int code;
    };
    QHash<QString, Field> m_fields; // by lower-case name
    QHash<QString, core::ColumnInfo> m_columns; // of the current table, by lower-case name
    // The rows of the current table by key, built once when the table
    // begins: each key line finds its row without a query of its own.
    QHash<qint64, qint64> m_rowOfKey;
    // The row the last key line chose: its row id (-1 for a new row), key
    // and the values set since, stored at the next key line.
    bool m_inRow = false;
    qint64 m_rowId = -1;
    qint64 m_key = 0;
    QStringList m_names;
    QVariantList m_values;
    std::map<QString, std::unique_ptr<core::Connection::Statement>> m_statements; // by statement text
    // The statement of the last row inserted [0] and updated [1], with what it was made for.
    struct RowStatement
    {
        QString table;
        QStringList names;
        core::Connection::Statement *statement = nullptr;
    };
    RowStatement m_lastRow[2];
    NumericForms m_forms;
    // The type whose flags the entries may name: the file's own once its
    // settings row (written first) gives it.
    QString m_adventureType = core::coreState().AdventureType;
    // The fields of the file's lines of the row in progress: the writer
    // gives every row all its fields, so a row without some was cut off.
    QHash<QString, int> m_rowFields; // lower-case name -> its line
    QHash<QString, QString> m_rowRaw; // lower-case name -> its value as the file gives it
    int m_rowLine = 0;
    // The line of each picture's drawstring, checked once the file is read.
    QHash<qint64, int> m_drawstringLines;
    QList<int> m_tablesRead;
    bool m_sawEndMark = false;
    bool m_endMarkPromised = false;
    int m_encodingLine = 0;
    bool m_pastHeader = false; // a line other than the version and the header lines was read
    QString m_line; // the line being read, as written
    // The line of each key read, by table: a key twice would make its
    // second row replace the first.
    QHash<int, QHash<qint64, int>> m_keyLines;
    ProgramExportLayouts m_layouts; // the texts' layout breaks, recorded once the texts are read
    ProgramExportRows m_rows;       // where each table stands, for the rows the file lacks
};

QString Reader::wordOf(const QString &types, const QString &number)
{
    return m_forms.word(types, number);
}

QString Reader::condactText(const QString &numeric)
{
    try {
        return m_forms.condacts(numeric, m_adventureType);
    } catch (const NumericFormRefusal &refusal) {
        fail(refusal.reason);
    }
}

QString Reader::exitsText(const QString &numeric)
{
    try {
        return m_forms.exits(numeric);
    } catch (const NumericFormRefusal &refusal) {
        fail(refusal.reason);
    }
}

QString Reader::derived(const QString &field, const QString &value, QString &derivedName)
{
    if (field == u"numericcondacts"_s) {
        derivedName = u"CondActs"_s;
        return condactText(value);
    }
    if (field == u"numericexits"_s) {
        derivedName = u"Exits"_s;
        return exitsText(value);
    }
    if (field == u"objattrn"_s) {
        derivedName = u"ObjAttr"_s;
        static const QString attrs[] = {QString(), u"C"_s, u"WR"_s, u"CWR"_s};
        const auto n = WholeNumber(value);
        return n && *n >= 0 && *n <= 3 ? attrs[*n] : QString();
    }
    if (field == u"objloc"_s) {
        derivedName = u"ObjLocDesc"_s;
        const auto n = WholeNumber(value);
        if (!n)
            fail(u"the object location \""_s + Quoted(value) + u"\" is not a number"_s);
        return *n == 252 ? u"Not Created"_s : *n == 253 ? u"Worn"_s : *n == 254 ? u"Carried"_s : u"At "_s + QString::number(*n);
    }
    if (field == u"objnumadject"_s) {
        derivedName = u"ObjAdject"_s;
        return wordOf(u"3, 7"_s, value);
    }
    if (field == u"objnumnoun"_s) {
        derivedName = u"ObjNoun"_s;
        return wordOf(u"2, 7"_s, value);
    }
    if (field == u"voctypen"_s) {
        derivedName = u"VocType"_s;
        const auto n = WholeNumber(value);
        return n ? adventure::StoredWordTypeName(*n) : QString();
    }
    if (field == u"w1num"_s) {
        derivedName = u"W1"_s;
        return wordOf(u"0, 2, 7"_s, value);
    }
    if (field == u"w2num"_s) {
        derivedName = u"W2"_s;
        return wordOf(u"2, 7"_s, value);
    }
    m_reporter.message(u"Please tell the program's support that the field "_s + field
                           + u" is missing from the export file import's derived fields."_s,
                       u"Error"_s);
    fail(u"the field "_s + field + u" has no rule to rebuild its derived field"_s);
}

core::Connection::Statement &Reader::statement(const QString &sql)
{
    auto &slot = m_statements[sql];
    if (!slot)
        slot = std::make_unique<core::Connection::Statement>(AdventureConnection(), sql);
    return *slot;
}

void Reader::store()
{
    // The writer gives every row all its fields: a row without some is refused, never stored.
    checkRowWhole();
    if (!m_inRow)
        return;
    checkRowAgrees();
    m_inRow = false;
    if (m_names.isEmpty())
        return;
    noteLines();
    const bool update = m_rowId >= 0;
    // The writer gives a table's rows their fields in one order: the
    // statement of the row before serves, without its text made again.
    RowStatement &last = m_lastRow[update ? 1 : 0];
    if (!last.statement || last.table != m_tableName || last.names != m_names) {
        QStringList columns;
        for (const QString &name : std::as_const(m_names))
            columns << core::QuoteIdentifier(name);
        const QString table = core::QuoteIdentifier(m_tableName);
        last.statement = &statement(
            update ? u"UPDATE "_s + table + u" SET "_s + columns.join(u" = ?, "_s) + u" = ? WHERE rowid = ?"_s
                   : u"INSERT INTO "_s + table + u" ("_s + columns.join(u", "_s) + u") VALUES (?"_s
                         + u", ?"_s.repeated(columns.size() - 1) + u")"_s);
        last.table = m_tableName;
        last.names = m_names;
    }
    if (update) {
        last.statement->run(m_values + QVariantList{m_rowId});
        return;
    }
    last.statement->run(m_values);
    m_rowOfKey.insert(m_key, AdventureConnection().lastInsertRowId());
}

void Reader::noteLines() const
{
    if (m_table == 5)
        return; // the settings are no row a check names
    // A derived column is named at the line of the field it comes from.
    static const QHash<QString, QString> derivedOf{
        {u"numericcondacts"_s, u"condacts"_s}, {u"numericexits"_s, u"exits"_s}, {u"objnumnoun"_s, u"objnoun"_s},
        {u"objnumadject"_s, u"objadject"_s},   {u"objloc"_s, u"objlocdesc"_s},  {u"objattrn"_s, u"objattr"_s},
        {u"voctypen"_s, u"voctype"_s},          {u"w1num"_s, u"w1"_s},          {u"w2num"_s, u"w2"_s},
    };
    m_lines.noteRow(m_tableName, m_key, m_rowLine);
    for (auto it = m_rowFields.cbegin(); it != m_rowFields.cend(); ++it) {
        m_lines.note(m_tableName, m_key, it.key(), -1, it.value());
        if (const auto derived = derivedOf.constFind(it.key()); derived != derivedOf.cend())
            m_lines.note(m_tableName, m_key, *derived, -1, it.value());
    }
}

void Reader::statusOfTable(int table)
{
    // One line at each change of table: the table just finished, or a blank
    // when the first begins (no line names the pictures).
    const QString name = ProgramExportTableName(table);
    m_reporter.addToStatusCR((name.isEmpty() ? QString() : u"Loaded "_s + name) + u' ');
}

void Reader::changeTable(int table)
{
    if (!ProgramExportTables().contains(table))
        fail(u"table "_s + QString::number(table) + u" is not one an export file carries"_s);
    store();
    statusOfTable(m_table);
    if (m_table == 8)
        m_forms.forgetWords(); // words looked up while the vocabulary was read
    auto &db = AdventureConnection();
    m_tableName = core::TableSlots(table).TableName;
    if (m_tableName.isEmpty() || !db.hasTable(m_tableName))
        fail(u"the new database has no table of number "_s + QString::number(table));
    m_fields.clear();
    for (const auto &r :
         db.query(u"SELECT FieldName, Export FROM Tables WHERE TableNum = ? AND Export > 0"_s, {table}).rows)
        m_fields.insert(r[0].toString().toLower(), {r[0].toString(), r[1].toInt()});
    m_columns.clear();
    for (const core::ColumnInfo &c : db.columns(m_tableName))
        m_columns.insert(c.name.toLower(), c);
    m_rowOfKey.clear();
    if (table != 5) {
        QString keyName;
        for (const Field &f : std::as_const(m_fields))
            if (f.code == 1)
                keyName = f.name;
        if (!keyName.isEmpty() && m_columns.contains(keyName.toLower())) {
            const QString key = core::QuoteIdentifier(keyName);
            // The first row of a key wins, as a query in table order finds it.
            const auto rows = db.query(u"SELECT rowid, "_s + key + u" FROM "_s + core::QuoteIdentifier(m_tableName)
                                       + u" WHERE "_s + key + u" IS NOT NULL ORDER BY rowid DESC"_s)
                                  .rows;
            for (const auto &r : rows)
                m_rowOfKey.insert(r[1].toLongLong(), r[0].toLongLong());
        }
    }
    m_table = table;
    m_progress.start(255);
}

void Reader::keyLine(const QString &field, const QString &value)
{
    store();
    m_rowFields.clear();
    m_rowRaw.clear();
    m_rowLine = m_stream.lineNumber();
    m_names.clear();
    m_values.clear();
    m_inRow = true;
    if (m_table == 5) {
        // The adventure has exactly one settings row: the file's key only renumbers it.
        const QVariant id = AdventureConnection().scalar(u"SELECT rowid FROM Adventure ORDER BY rowid LIMIT 1"_s);
        m_rowId = id.isNull() ? -1 : id.toLongLong();
        m_key = 0;
    } else {
        const auto n = WholeNumber(value);
        if (!n)
            fail(u"the key "_s + field + u" \""_s + Quoted(value) + u"\" is not a number"_s);
        m_key = *n;
        m_rowId = m_rowOfKey.value(m_key, -1);
    }
    QHash<qint64, int> &lines = m_keyLines[m_table];
    if (const auto first = lines.constFind(m_key); first != lines.constEnd())
        fail(m_table == 5 ? u"a second row of the adventure's settings begins here (the first began at line "_s
                                + QString::number(*first) + u"): an adventure has one"_s
                          : u"the key "_s + field + u" "_s + QString::number(m_key) + u" comes again (first at line "_s
                                + QString::number(*first) + u"): each row of table "_s + m_tableName
                                + u" has a key of its own"_s);
    lines.insert(m_key, m_rowLine);
    m_progress.step();
}

void Reader::setValue(const QString &field, const QString &value)
{
    const auto column = m_columns.constFind(field.toLower());
    if (column == m_columns.constEnd())
        fail(u"the table "_s + m_tableName + u" has no field "_s + field);
    if (m_table == 5) {
        if (const QString problem = ExportSettingProblem(column->name, value); !problem.isEmpty())
            fail(problem);
        if (column->name.compare(u"adventype"_s, Qt::CaseInsensitive) == 0 && !value.trimmed().isEmpty())
            m_adventureType = value.trimmed();
        if (column->name.compare(u"startloc"_s, Qt::CaseInsensitive) == 0)
            m_rows.startLocation(value, m_stream.lineNumber());
    }
    // The rules of what the column holds, at the value's own line: the row
    // is written only at the next key line.
    if (m_tableName.compare(u"Vocabulary"_s, Qt::CaseInsensitive) == 0
        && column->name.compare(u"Word"_s, Qt::CaseInsensitive) == 0) {
        if (value.trimmed().isEmpty())
            fail(u"the word holds no letters: every word of the vocabulary is one the player can type"_s);
        if (const QString problem = adventure::WordTextProblem(value); !problem.isEmpty())
            fail(problem);
    }
    // What the file gives a column enters the store: the letter Œ meets the
    // column's rule at this line (a text has met it as it was stored).
    QVariant entered;
    try {
        entered = core::WithStoredLetterRule(m_tableName, column->name, value);
    } catch (const core::OrvixError &e) {
        fail(e.message());
    }
    // A text of no size of its own that its box holds to a length (the
    // description) is held to it here, as a column's size holds the others.
    if (const int longest = adventure::LongestText(m_tableName, column->name, column->type);
        longest > 0 && column->type.size <= 0 && entered.toString().size() > longest)
        fail(u"The field "_s + column->name + u" is too small to accept the amount of data ("_s
             + QString::number(entered.toString().size()) + u" characters for "_s + QString::number(longest) + u")."_s);
    const QVariant stored = core::coerceForColumn(entered, column->type, column->name);
    const qsizetype at = m_names.indexOf(column->name);
    if (at >= 0) {
        m_values[at] = stored;
    } else {
        m_names << column->name;
        m_values << stored;
    }
}

void Reader::checkValue(const QString &field, const QString &value)
{
    const auto column = m_columns.constFind(field.toLower());
    if (column == m_columns.constEnd())
        return; // setValue names the missing field
    if (const QString problem = ExportValueProblem(m_table, field, value, column->type); !problem.isEmpty())
        fail(u"the field "_s + field + u" of table "_s + m_tableName + u": "_s + problem);
    if (m_table == 34 && field.compare(u"DrawString"_s, Qt::CaseInsensitive) == 0)
        m_drawstringLines.insert(m_key, m_stream.lineNumber());
    if (m_table == 34 && field.compare(u"RoomPicNum"_s, Qt::CaseInsensitive) == 0)
        m_rows.roomPicture(m_key, value.trimmed().toLongLong(), m_stream.lineNumber());
}

void Reader::storeText(const QString &field, QString &text)
{
    // The old line break mark (DEL) is a line break the corrections mend.
    if (const auto control = adventure::ControlCharacterIn(QString(text).remove(core::coreState().strOldChr)))
        fail(adventure::ControlCharacterRefusal(*control));
    // The file's letter Œ and its line breaks enter as a typed text does:
    // the letter its tag, or refused here where the column takes no tags;
    // each break the stored mark, or CR LF in a text whose line ends are
    // kept as typed (a short description, the author).
    try {
        text = core::TypedTextAsStored(m_tableName, field, QString(text).replace(u"<CR>"_s, u"\r\n"_s));
    } catch (const core::OrvixError &e) {
        fail(e.message());
    }
    if (text.contains(u'\t') && TextTakesTags(m_table)) {
        text.replace(u'\t', adventure::TabTag());
        m_reporter.addToStatusCR(u"Line "_s + QString::number(m_stream.lineNumber()) + u": "_s + adventure::TabNote());
    }
}

void Reader::checkNumberGaps() const
{
    // The rows the engine plays only when numbered from 0 without a gap, in the file's type.
    const struct
    {
        int table;
        const char16_t *kind;
    } numbered[] = {{2, u"Message"}, {4, u"Object"}};
    for (const auto &n : numbered) {
        if (!adventure::NumberedWithoutGaps(m_adventureType, core::TableSlots(n.table).TableName))
            continue;
        const QHash<qint64, int> keys = m_keyLines.value(n.table);
        QList<int> numbers;
        for (auto it = keys.cbegin(); it != keys.cend(); ++it)
            numbers << int(std::clamp<qint64>(it.key(), INT_MIN, INT_MAX));
        const auto gap = FirstNumberGap(numbers);
        if (!gap)
            continue;
        const int line = keys.value(gap->after);
        const auto written =
            m_lines.lineOf(core::TableSlots(n.table).TableName, gap->after, QString(), -1, QString());
        throw ReadFailure{u"Line "_s + QString::number(line) + u": "_s
                          + verify::QuotingLine(NumberGapProblem(QString::fromUtf16(n.kind), *gap),
                                                written ? written->text : QString())};
    }
}

void Reader::checkDrawstrings() const
{
    if (const QString problem = PicturesDrawingProblem(m_drawstringLines, m_stream); !problem.isEmpty())
        throw ReadFailure{problem};
}

void Reader::run()
{
    while (!m_stream.atEnd()) {
        const QString line = m_stream.readLine();
        m_line = line;
        m_stream.yieldNowAndThen();
        if (line.isEmpty())
            continue;
        if (m_sawEndMark)
            fail(u"a line follows the end mark \""_s + ProgramExportEndMark() + u"\""_s);
        if (line == ProgramExportEndMark()) {
            m_sawEndMark = true;
            m_rows.endMark(m_stream.lineNumber());
            continue;
        }
        if (line == ProgramExportEndMarkPromise()) {
            m_endMarkPromised = true;
            continue;
        }
        if (line.startsWith(ProgramExportEncodingLine().section(u'|', 0, 1) + u'|', Qt::CaseInsensitive)) {
            encodingLine(line);
            continue;
        }
        m_pastHeader = true;
        if (line.startsWith(ProgramExportLayoutPrefix())) {
            if (const QString refusal = m_layouts.take(line.mid(ProgramExportLayoutPrefix().size()),
                                                       m_stream.lineNumber());
                !refusal.isEmpty())
                fail(refusal);
            continue;
        }
        // The value is everything after the second "|": texts may hold "|" themselves.
        const qsizetype first = line.indexOf(u'|');
        const qsizetype second = first < 0 ? -1 : line.indexOf(u'|', first + 1);
        if (second < 0)
            fail(u"not a line of the form table|field|value"_s);
        const auto table = WholeNumber(line.left(first));
        if (!table)
            fail(u"\""_s + Quoted(line.left(first)) + u"\" is not a table number"_s);
        const QString field = line.mid(first + 1, second - first - 1).toLower();
        QString value = line.mid(second + 1);
        if (*table != m_table) {
            changeTable(*table);
            m_tablesRead << *table;
        }
        m_rows.lineOf(m_table, m_stream.lineNumber());
        const auto found = m_fields.constFind(field);
        if (found == m_fields.constEnd())
            fail(u"table "_s + QString::number(m_table) + u" takes no field "_s + Quoted(field)
                 + u" from an export file"_s);
        const Field &f = *found;
        if (f.code == 1)
            keyLine(f.name, value);
        else if (!m_inRow)
            fail(u"the field "_s + f.name + u" comes before any key line of its table"_s);
        if (const auto before = m_rowFields.constFind(field); before != m_rowFields.constEnd())
            fail(u"the field "_s + f.name + u" comes again in the row that starts at line "_s
                 + QString::number(m_rowLine) + u" (first at line "_s + QString::number(*before)
                 + u"): a row gives each field once"_s);
        m_rowFields.insert(field, m_stream.lineNumber());
        m_rowRaw.insert(field, value);
        checkValue(f.name, value);
        if (f.code == 3) {
            QString name;
            const QString text = derived(field, value, name);
            setValue(name, text);
        } else if (f.code == 4 || (f.code == 2 && core::KeepsTypedLineEnds(m_tableName, f.name))) {
            // The writer puts each line end of such a text (the author) as
            // <CR>, so that the value stays on its line: it comes back a line end.
            storeText(f.name, value);
        }
        // An entry number past the column's limit is refused once its row
        // names the entry (store); the column could not even hold it.
        if (f.code == 1 && m_table == 6 && (m_key < 0 || m_key > adventure::HighestEntryNumber))
            continue;
        setValue(f.name, value);
    }
    finish();
}

void Reader::encodingLine(const QString &line)
{
    if (m_encodingLine > 0)
        fail(u"the file's encoding is named again (first at line "_s + QString::number(m_encodingLine)
             + u"): a file names it once"_s);
    m_encodingLine = m_stream.lineNumber();
    if (const QString problem =
            ProgramExportEncodingProblem(line, m_pastHeader ? INT_MAX : m_encodingLine, m_stream.usedUtf8());
        !problem.isEmpty())
        fail(problem);
}

void Reader::checkRowWhole() const
{
    if (!m_inRow)
        return;
    QStringList missing;
    for (const Field &f : std::as_const(m_fields))
        if (!m_rowFields.contains(f.name.toLower()))
            missing << f.name;
    if (missing.isEmpty())
        return;
    missing.sort();
    throw ReadFailure{u"Line "_s + QString::number(m_rowLine) + u": "_s
                      + verify::QuotingLine(u"the row of table "_s + m_tableName
                                                + u" that starts here lacks the field(s) "_s + missing.join(u", "_s)
                                                + u": a line of the row was dropped, or the file cut off"_s,
                                            m_stream.lineAt(m_rowLine))};
}

QString Reader::rowValue(const QString &name) const
{
    for (qsizetype at = 0; at < m_names.size(); ++at)
        if (m_names.at(at).compare(name, Qt::CaseInsensitive) == 0)
            return m_values.at(at).toString();
    return QString();
}

void Reader::checkRowAgrees() const
{
    const auto refuse = [this](const QString &reason) {
        throw ReadFailure{u"Line "_s + QString::number(m_rowLine) + u": "_s
                          + verify::QuotingLine(reason, m_stream.lineAt(m_rowLine))};
    };
    if (m_table == 6 && (m_key < 0 || m_key > adventure::HighestEntryNumber))
        refuse(adventure::EntryNumberRefusal(int(std::clamp<qint64>(m_key, INT_MIN, INT_MAX)), rowValue(u"W1"_s),
                                             rowValue(u"W2"_s), m_rowRaw.value(u"estype"_s).trimmed().toInt()));
    // A count and the list it counts (its numbers, one item each).
    struct Pair
    {
        int table;
        const char16_t *count, *list;
    };
    static const Pair pairs[] = {{1, u"numexits", u"numericexits"}, {6, u"numcas", u"numericcondacts"}};
    for (const Pair &p : pairs) {
        const QString count = QString::fromUtf16(p.count), list = QString::fromUtf16(p.list);
        if (p.table != m_table || !m_rowRaw.contains(count) || !m_rowRaw.contains(list))
            continue;
        const qsizetype items = m_rowRaw.value(list).split(u' ', Qt::SkipEmptyParts).size();
        const auto n = WholeNumber(m_rowRaw.value(count));
        if (n && *n == items)
            continue;
        refuse(u"the row of table "_s + m_tableName + u" that starts here gives "_s + count + u' '
               + Quoted(m_rowRaw.value(count)) + u", yet "_s + list + u" holds "_s + QString::number(items)
               + u" numbers: one of them is wrong"_s);
    }
}

void Reader::finish()
{
    if (!m_sawEndMark && m_endMarkPromised)
        fail(u"the file ends before its end mark \""_s + ProgramExportEndMark() + u"\": it may have been cut off"_s);
    // The row in progress is checked before the tables the file lacks (store checks it again).
    checkRowWhole();
    if (!m_sawEndMark) {
        // A file written before the end mark: the writer gives every file
        // the settings row and the flags, so a file without them was cut off.
        QStringList missing;
        for (const int table : {5, 9})
            if (!m_tablesRead.contains(table))
                missing << core::TableSlots(table).TableName;
        if (!missing.isEmpty())
            fail(u"the file ends in table "_s + (m_tableName.isEmpty() ? u"(none)"_s : m_tableName)
                 + u" before the table(s) "_s + missing.join(u", "_s) + u": it may have been cut off"_s);
    }
    store();
    // A row the file lacks would otherwise keep the new adventure's.
    if (const QString refusal = m_rows.missing(m_keyLines, m_adventureType, m_stream); !refusal.isEmpty())
        throw ReadFailure{refusal};
    checkNumberGaps();
    checkDrawstrings();
    if (const QString refusal = m_layouts.record(); !refusal.isEmpty())
        throw ReadFailure{refusal};
    if (!m_sawEndMark)
        m_reporter.addToStatusCR(u"The export file has no end mark (\""_s + ProgramExportEndMark()
                                 + u"\"): it cannot be checked for completeness."_s);
    m_reporter.addToStatusCR(u"Loaded Graphics Information"_s);
}

} // namespace

bool ProgramExportReader::read(const QString &sourcePath, const QString &targetDatabase, ImportReporter &reporter)
{
    m_error.clear();
    const ImportResult result = ImportProgramFile(sourcePath, targetDatabase, reporter);
    m_declined = result.status == ImportStatus::Declined;
    m_error = result.message;
    return result.ok();
}

ImportResult ImportProgramFile(const QString &sourcePath, const QString &targetDatabase, ImportReporter &reporter,
                               const std::function<void()> &finish)
{
    const auto failed = [&reporter](const QString &message) {
        reporter.addToStatusCR(message);
        reporter.showProgress(false);
        return ImportResult{ImportStatus::Failed, message};
    };
    QString error;
    int faultLine = 0;
    auto stream = OpenImportFile(QFileInfo(sourcePath).absoluteFilePath(), &error, &faultLine,
                                 &ProgramExportEncodingMark);
    if (!stream)
        return failed(faultLine > 0 ? u"Line "_s + QString::number(faultLine) + u": "_s + error
                                    : u"Cannot read "_s + sourcePath + u": "_s + error);
    reporter.showProgress(true);
    reporter.addToStatus(u"CLS"_s);

    auto &state = core::coreState();
    const QString previousType = state.AdventureType;
    state.AdventureType = u"Orvix"_s;
    state.AdventureTypeLower = u"orvix"_s;
    const auto restoreType = [&] {
        state.AdventureType = previousType;
        state.AdventureTypeLower = previousType.toLower();
    };
    reporter.addToStatusCR(u"Creating default database for "_s + targetDatabase + u"\r\n"_s
                           + u"This will take a few minutes."_s);
    ImportTarget target;
    switch (target.create(targetDatabase, &error)) {
    case ImportTarget::Status::Declined:
        restoreType();
        reporter.addToStatusCR(u"Import cancelled"_s);
        reporter.showProgress(false);
        return ImportResult{ImportStatus::Declined, QString()};
    case ImportTarget::Status::Failed:
        restoreType();
        return failed(error);
    case ImportTarget::Status::Ready: break;
    }
    reporter.addToStatusCR(u"Loading Orvix Export "_s + sourcePath);
    NoteEncoding(reporter, *stream);

    // `shown`: the status holds the refusal already.
    const auto abandon = [&](const QString &raw, bool shown = false) {
        // A refusal quotes only what can be read: no NUL or other control.
        QString message;
        for (const QChar c : raw)
            if (c == u'\r' || c == u'\n' || c == u'\t' || (c.isPrint() && c != QChar::ReplacementCharacter))
                message += c;
        if (!shown)
            reporter.addToStatusCR(message);
        reporter.addToStatusCR(target.discardNote());
        target.discard();
        restoreType();
        reporter.showProgress(false);
        return ImportResult{ImportStatus::Failed, message};
    };
    QString adventureType;
    verify::SourceLines lines;
    lines.readFrom(stream);
    // A refusal at the line last read, quoting it.
    const auto atLine = [&stream](const QString &problem) {
        const int at = stream->lineNumber();
        return u"Line "_s + QString::number(at) + u": "_s + verify::QuotingLine(problem, stream->lineAt(at));
    };
    try {
        auto &db = AdventureConnection();
        if (const int at = stream->firstLineWith(QChar(0)))
            return abandon(u"Line "_s + QString::number(at) + u": "_s
                           + verify::QuotingLine(u"the line holds a NUL character, which no line of an export file "_s
                                                 u"may hold"_s,
                                                 stream->lineAt(at)));
        if (stream->endsMidLine()) {
            while (!stream->atEnd())
                stream->readLine();
            return abandon(atLine(u"the file ends in the middle of this line (no line end follows it): it may "_s
                                  u"have been cut off"_s));
        }
        const QString expected = db.scalar(u"SELECT SysExportVersion FROM System LIMIT 1"_s).toString();
        const QString version = stream->atEnd() ? QString() : stream->readLine();
        // Versions are compared as numbers: "4.00.0" is "4.0.0".
        static const QRegularExpression versionForm(u"^\\s*[0-9]+(\\.[0-9]+)*\\s*$"_s);
        if (!versionForm.match(version).hasMatch() || repair::CompareVersions(version, expected) != 0)
            return abandon(u"Line 1: File is not an Orvix Export file or Version "_s + Quoted(version)
                           + u" is incompatible."_s
                           + u" (This program reads version "_s + expected + u".)"_s);
        {
            core::Connection::Transaction transaction(db);
            Reader reader(*stream, reporter, lines);
            reader.run();
            if (const QString refusal = FillSystemMessageGaps(reporter, u"the export file"_s); !refusal.isEmpty())
                throw ReadFailure{refusal};
            db.execute(u"UPDATE Adventure SET source = 'OrvixExp'"_s);
            transaction.commit();
        }
        adventureType = db.scalar(u"SELECT adventype FROM Adventure LIMIT 1"_s).toString();
        for (int slot : ProgramExportTables())
            if (auto rs = core::SlotRecordsetPtr(slot))
                rs->close();
        if (finish) {
            // The caller's steps see the adventure's own type.
            if (!adventureType.isEmpty()) {
                state.AdventureType = adventureType;
                state.AdventureTypeLower = adventureType.toLower();
            }
            finish();
        }
        if (const QString refused = StoredRowsRefusal(lines, reporter); !refused.isEmpty())
            return abandon(refused, true);
        if (!target.commit(&error)) {
            restoreType();
            return failed(error);
        }
    } catch (const ReadFailure &e) {
        return abandon(e.message);
    } catch (const OrvixError &e) {
        return abandon(atLine(e.message()));
    } catch (const std::exception &e) {
        return abandon(atLine(QString::fromLocal8Bit(e.what())));
    }
    if (!adventureType.isEmpty()) {
        state.AdventureType = adventureType;
        state.AdventureTypeLower = adventureType.toLower();
    }
    reporter.showProgress(false);
    reporter.message(QFileInfo(sourcePath).fileName() + u" Loaded"_s, QString());
    return ImportResult{ImportStatus::Imported, QString()};
}

} // namespace orvix::formats
