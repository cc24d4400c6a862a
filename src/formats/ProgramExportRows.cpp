/*
 * Finds the first thing an export file lacks, or the first location number in it that leads
 * nowhere, and words the refusal. The caller records where tables, the end mark, the start
 * location and room pictures stand; missing() then compares the keys the file gave with the
 * required ones and returns at the first gap. placeOf() turns that gap into a line number from the
 * recorded positions, so recording must be finished before missing() runs. Apart from system
 * messages, the required keys come from the open adventure's database, so the result depends on
 * which adventure is open.
 */
#include "ProgramExportRows.h"

#include "ProgramExport.h"

#include "adventure/SystemNumbers.h"
#include "core/Connection.h"
#include "core/Database.h"
#include "core/LineReader.h"
#include "core/TableCatalogue.h"
#include "verify/SourceLines.h"

#include <algorithm>
#include <set>

using namespace Qt::Literals::StringLiterals;

namespace orvix::formats {

namespace {

// What one row of a table is called in a refusal ("flag 500").
QString RowName(int table, qint64 key)
{
    const QString n = QString::number(key);
    // The named cases are the tables missing() checks key by key; a table added there without a
    // case here gets the general wording.
    switch (table) {
    case core::Slot::SystemMessages: return u"system message "_s + n;
    case core::Slot::Flags: return u"flag "_s + n;
    case core::Slot::ProcDesc: return u"the description of process "_s + n;
    case core::Slot::Characters: return u"glyph "_s + n + u" of the character sets"_s;
    case core::Slot::Pictures: return u"picture "_s + n;
    default: return u"row "_s + n + u" of table "_s + core::SlotTableName(table);
    }
}

// The numbers of a table's rows that every file holds, ascending: the
// engine's system messages of the type and every number below the highest
// given; of the other tables, the rows the new adventure holds itself.
std::set<qint64> RequiredKeys(int table, const QHash<qint64, int> &given, const QString &adventureType)
{
    std::set<qint64> keys;
    auto &db = core::AdventureConnection();
    if (table == core::Slot::SystemMessages) {
        const bool brenn = adventureType == u"Brenn"_s;
        for (const adventure::EngineSystemMessage &m : adventure::EngineSystemMessages)
            if (m.usedUnder(brenn))
                keys.insert(m.number);
        // With no message given, -1 keeps the loop below from running, so just the engine's own
        // messages are required.
        qint64 highest = -1;
        for (auto it = given.cbegin(); it != given.cend(); ++it)
            highest = std::max(highest, it.key());
        // The highest key is itself given, so the loop stops short of it: given 0, 1 and 3, it
        // adds 0, 1 and 2, and 2 is found lacking.
        for (qint64 n = 0; n < highest; ++n)
            keys.insert(n);
        return keys;
    }
    // A null key would convert to 0 and demand a row 0, hence the IS NOT NULL condition.
    const QString key = core::SlotKeyColumn(table);
    for (const auto &row : db.query(u"SELECT "_s + core::QuoteIdentifier(key) + u" FROM "_s
                                    + core::QuoteIdentifier(core::SlotTableName(table)) + u" WHERE "_s
                                    + core::QuoteIdentifier(key) + u" IS NOT NULL"_s)
                               .rows)
        keys.insert(row[0].toLongLong());
    return keys;
}

} // namespace

void ProgramExportRows::lineOf(int table, int line)
{
    // Only the last line moves after the first call, so lines must be reported in ascending order
    // for the pair to span the table.
    if (const auto at = m_tableLines.find(table); at != m_tableLines.end())
        at->second = line;
    else
        m_tableLines.insert(table, {line, line});
}

int ProgramExportRows::placeOf(int table, qint64 key, const QHash<qint64, int> &given,
                               const core::TextLineStream &file) const
{
    int next = 0;
    qint64 nextKey = 0;
    for (auto it = given.cbegin(); it != given.cend(); ++it)
        if (it.key() > key && (next == 0 || it.key() < nextKey)) {
            nextKey = it.key();
            next = it.value();
        }
    if (next > 0)
        return next;
    if (const auto lines = m_tableLines.constFind(table); lines != m_tableLines.cend())
        return lines->second + 1;
    // The table is missing whole: it belongs before the first table after it in the file's order.
    const QList<int> &order = ProgramExportTables();
    // For a table outside the order indexOf gives -1, so the index starts at 0 and the condition
    // on it skips the loop.
    for (qsizetype at = order.indexOf(table) + 1; at >= 1 && at < order.size(); ++at)
        if (const auto lines = m_tableLines.constFind(order.at(at)); lines != m_tableLines.cend())
            return lines->first;
    // Without an end mark the result is one past the last line, which missing() has to recognise
    // before quoting.
    return m_endMark > 0 ? m_endMark : int(file.lineCount()) + 1;
}

QString ProgramExportRows::missing(const QHash<int, QHash<qint64, int>> &keys, const QString &adventureType,
                                   const core::TextLineStream &file) const
{
    auto &db = core::AdventureConnection();
    for (const int table : ProgramExportTables()) {
        const QHash<qint64, int> given = keys.value(table);
        QString row;
        qint64 key = 0;
        // The settings count as present if any key was given for them; otherwise the key stays 0
        // in the message.
        if (table == core::Slot::Adventure) {
            if (!given.isEmpty())
                continue;
            row = u"the adventure's settings"_s;
        } else if (table == core::Slot::SystemMessages || table == core::Slot::Flags || table == core::Slot::ProcDesc
                   || table == core::Slot::Characters || table == core::Slot::Pictures) {
            const std::set<qint64> required = RequiredKeys(table, given, adventureType);
            // The set is ascending, so this finds the lowest key lacking.
            const auto lacking = std::find_if(required.cbegin(), required.cend(),
                                              [&given](qint64 k) { return !given.contains(k); });
            if (lacking == required.cend())
                continue;
            key = *lacking;
            row = RowName(table, key);
        } else {
            // The remaining tables have no required rows, so an adventure without objects, say, is
            // accepted.
            continue;
        }
        // Export = 1 marks the key field in the data dictionary, the one that opens each row in
        // the file.
        const QString field =
            db.scalar(u"SELECT FieldName FROM Tables WHERE TableNum = ? AND Export = 1 LIMIT 1"_s, {table}).toString();
        const QString keyLine = QString::number(table) + u'|' + field + u'|' + QString::number(key);
        const int line = placeOf(table, key, given, file);
        const bool past = line > file.lineCount();
        return u"Line "_s + QString::number(past ? int(file.lineCount()) : line) + u": "_s
               + verify::QuotingLine(u"the file lacks "_s + row + u" (the line \""_s + keyLine
                                         + u"\" and the lines of its fields), which every export file the program "_s
                                           u"writes holds: "_s
                                         + (past ? u"its lines belong after this line, at the end of the file"_s
                                                 : u"its lines belong before this line"_s),
                                     file.lineAt(past ? int(file.lineCount()) : line));
    }
    // Reached only when no required row is lacking. A line of 0 means no start location was
    // recorded, and text that is no number converts to 0 and is passed over like 0 itself.
    const auto &[start, startLine] = m_startLocation;
    if (startLine > 0 && start.trimmed().toLongLong() != 0
        && !keys.value(core::Slot::Locations).contains(start.trimmed().toLongLong()))
        return u"Line "_s + QString::number(startLine) + u": "_s
               + verify::QuotingLine(u"the start location "_s + start.trimmed() + u" names no location the file holds"_s,
                                     file.lineAt(startLine));
    // A room picture belongs to a location, as the picture editor links it; -1 is none.
    const QHash<qint64, int> locations = keys.value(core::Slot::Locations);
    for (const RoomPicture &p : m_roomPictures)
        if (p.room != -1 && !locations.contains(p.room))
            return u"Line "_s + QString::number(p.line) + u": "_s
                   + verify::QuotingLine(u"picture "_s + QString::number(p.picture) + u" is the room picture of "_s
                                             u"location "_s + QString::number(p.room)
                                             + u", which the file holds no location of (-1: no room)"_s,
                                         file.lineAt(p.line));
    return QString();
}

} // namespace orvix::formats
