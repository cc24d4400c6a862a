/*
 * Runs the tool commands picked by menu name and builds the last-records report. RunToolCommand
 * dispatches the name; for the report, lastRecords closes the database, shows the text from
 * LastRecordsReport and then has the window show its table again. The report takes table and field
 * names from the adventure's own dictionary, so hasTable and hasColumn check them against the
 * schema before they enter a statement.
 */
#include "ToolCommands.h"

#include "MapCommand.h"
#include "frmWalkthroughs.h"

#include "BatchExportCommand.h"
#include "IdeMenus.h"
#include "frmOrvIDEMain.h"
#include "adventure/TypeRanges.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/PromptService.h"
#include "core/Routines.h"
#include "core/SharedWindows.h"

#include <QAction>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

namespace {

const QString kFive = u"     "_s;

bool hasColumn(core::Connection &db, const QString &table, const QString &column)
{
    // The identifier check comes first, so a malformed name never reaches the schema lookup.
    return core::IsValidIdentifier(column) && db.column(table, column).has_value();
}

bool hasTable(core::Connection &db, const QString &table)
{
    return core::IsValidIdentifier(table) && db.hasTable(table);
}

// The numbers from `first` to `top` that no key holds, as "3, 4".
QString freeNumbers(const std::vector<qint64> &keys, qint64 first, qint64 top)
{
    // Also keeps the size computed below from being taken from a negative difference.
    if (top < first)
        return {};
    // One mark per number of the range, offset by `first`. Keys 5, 2, 1 with a range of 1 to 5
    // mark offsets 4, 1 and 0, leaving "3, 4". Duplicates and keys outside the range do no harm.
    std::vector<bool> used(size_t(top - first + 1), false);
    for (qint64 k : keys) {
        if (k >= first && k <= top)
            used[size_t(k - first)] = true;
    }
    QStringList free;
    for (qint64 k = first; k <= top; ++k) {
        if (!used[size_t(k - first)])
            free << QString::number(k);
    }
    return free.join(u", "_s);
}

} // namespace

QString LastRecordsReport()
{
    core::Connection &db = core::AdventureConnection();
    const QString adventure = core::TableSlots(5).TableName;
    const QString dictionary = core::TableSlots(12).TableName;
    QString name;
    if (hasTable(db, adventure) && hasColumn(db, adventure, u"advname"_s))
        name = core::valueToText(
            db.scalar(u"SELECT advname FROM "_s + core::QuoteIdentifier(adventure) + u" LIMIT 1"_s));
    QString report = u"Listing of Last Record Key for Database Tables of Adventure: "_s + name + u"\r\n\r\n"_s;
    // Without the dictionary no table can be found, so the report ends after its heading.
    if (!hasTable(db, dictionary))
        return report;

    // Dictionary table numbers, in the order the report lists them.
    for (int t : {1, 2, 4, 6, 7, 8, 9, 15, 34}) {
        const core::QueryResult keyRow = db.query(u"SELECT tablename, fieldname FROM "_s +
                                                      core::QuoteIdentifier(dictionary) +
                                                      u" WHERE tablenum = ? AND export = 1 LIMIT 1"_s,
                                                  {t});
        if (keyRow.rows.empty())
            continue;
        const QString table = keyRow.rows.front().at(0).toString();
        const QString field = keyRow.rows.front().at(1).toString();
        // The names come from the file: only the schema's own are used.
        if (!hasTable(db, table) || !hasColumn(db, table, field))
            continue;
        const core::QueryResult rows =
            db.query(u"SELECT "_s + core::QuoteIdentifier(field) + u" FROM "_s + core::QuoteIdentifier(table) +
                     u" ORDER BY "_s + core::QuoteIdentifier(field) + u" DESC"_s);
        // The rows are sorted downwards, so the first holds the highest key; a table with no rows
        // or a null there is left out.
        if (rows.rows.empty() || rows.rows.front().at(0).isNull())
            continue;
        std::vector<qint64> keys;
        for (const auto &r : rows.rows)
            keys.push_back(r.at(0).toLongLong());
        const qint64 top = keys.front();
        core::AppendLine(report, table + u": "_s + QString::number(top));
        // Process entries count from 0, so a gap at the start is reported too: keys 3 and 1 give
        // "0, 2".
        if (t == 6) {
            const QString free = freeNumbers(keys, 0, top);
            if (!free.isEmpty())
                core::AppendLine(report, kFive + u"Missing "_s + field + u':' + free + u' ');
        }
        if (t == 8 && hasColumn(db, table, u"voctypen"_s) && hasColumn(db, table, u"voctype"_s)
            && hasColumn(db, table, u"vocnum"_s)) {
            // Each word type is numbered on its own, so the last number and the gaps are worked
            // out per type. A type without words gets no line.
            for (int n = 0; n <= 6; ++n) {
                const core::QueryResult words = db.query(u"SELECT vocnum, voctype FROM "_s +
                                                             core::QuoteIdentifier(table) +
                                                             u" WHERE voctypen = ? ORDER BY vocnum DESC"_s,
                                                         {n});
                if (words.rows.empty())
                    continue;
                const qint64 last = words.rows.front().at(0).toLongLong();
                // The type's name is taken from the row with its highest number, so all words of
                // one voctypen are listed under that one name.
                const QString type = words.rows.front().at(1).toString();
                core::AppendLine(report, kFive + u"Last "_s + type + u": "_s + QString::number(last));
                std::vector<qint64> numbers;
                for (const auto &w : words.rows)
                    numbers.push_back(w.at(0).toLongLong());
                // Free are only the numbers the vocabulary editor would take.
                const QString free = freeNumbers(numbers, adventure::LowestWordNumber,
                                                 std::min<qint64>(last, adventure::HighestWordNumber));
                if (!free.isEmpty())
                    core::AppendLine(report, kFive + u"Missing "_s + type + u": "_s + free + u' ');
            }
        }
    }
    return report;
}

namespace {

void lastRecords(frmOrvIDEMain &window)
{
    if (core::databaseState().DatabasePath.isEmpty()) {
        core::ShowMessage(u"Open an adventure before listing its last records."_s);
        return;
    }
    // The report fetches the adventure connection afresh after this, so no connection may be held
    // across the call.
    core::CloseDatabase();
    core::sharedWindows().showStatus(u"Last Records"_s, LastRecordsReport());
    // Comes after the status window, since the closed database leaves the main window's table to
    // be shown again.
    window.LastTable(0, 0, 0);
}

} // namespace

// The result says whether the name belongs to this function, not whether the command succeeded: a
// command that fails with an OrvixError still returns true. Other exceptions pass on to the
// caller.
bool RunToolCommand(frmOrvIDEMain &window, const QString &name)
{
    try {
        if (name == u"mnuUToolLstRecs"_s)
            lastRecords(window);
        else if (name == u"mnuUToolWalks"_s)
            mnuUToolWalks_Click(window);
        else if (name == u"mnuUToolMap"_s)
            mnuUToolMap_Click(window);
        else if (name == u"mnuEditExport"_s)
            ExportTable(window);
        else if (name == u"mnuEditImport"_s)
            window.LastTable(0, 0, 0); // there is no batch import: the table is only shown again
        else
            return false;
    } catch (const core::OrvixError &e) {
        // An error already shown where it arose is not shown a second time.
        if (!e.wasShown())
            core::ShowError(e.message());
    }
    return true;
}

} // namespace orvix::ide
