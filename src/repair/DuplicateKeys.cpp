// The duplicate-key check over the nine tables whose key the program keeps
// unique itself (no table has a unique index).

#include "DuplicateKeys.h"

#include "Corrections.h"
#include "RepairSql.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Routines.h"
#include "core/TableCatalogue.h"

#include <array>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;

namespace orvix::repair {

namespace {

// A table whose key the program keeps unique (the catalogue's nine).
struct KeyedTable
{
    explicit KeyedTable(int slot) : number(slot), table(SlotTableLower(slot)), key(SlotKeyColumn(slot)) {}

    int number;
    QString table;
    QString key;
};

std::vector<KeyedTable> keyedTables()
{
    std::vector<KeyedTable> tables;
    for (int slot : UniqueKeySlots())
        tables.emplace_back(slot);
    return tables;
}

const QString kCrLf = u"\r\n"_s;

bool hasRepeatedKey(const KeyedTable &t)
{
    const QString &key = t.key;
    if (!sql::Db().hasTable(t.table))
        return false;
    return sql::HasRow(u"SELECT 1 FROM "_s + t.table + u" WHERE "_s + key + u">=0 GROUP BY "_s + key
                       + u" HAVING count(*) > 1 LIMIT 1"_s);
}

// The table's name as the dictionary writes it (its own name when the
// dictionary has no rows of it).
QString dictionaryName(const KeyedTable &t)
{
    const QVariant name =
        sql::First(u"SELECT tablename FROM tables WHERE tablenum = ? ORDER BY "_s + databaseState().TablesOrder,
                   {t.number});
    return name.isValid() && !name.isNull() ? name.toString() : t.table;
}

QString processLine(const std::vector<QVariant> &row)
{
    return u"Process "_s + valueToText(row[1]) + u' ' + valueToText(row[2]) + u' ' + valueToText(row[3]) + u' '
           + valueToText(row[4]);
}

// Appends the entries of one table's repeated keys; each row is compared with
// the row before it in key order, so a key held k times gives k - 1 entries.
bool listRepeats(const KeyedTable &t, QString &text, bool &blocked)
{
    if (!sql::Db().hasTable(t.table))
        return false;
    const QString name = dictionaryName(t);
    const QString &key = t.key;
    const bool process = t.number == Slot::ProcessTables;
    const QString fields = process ? u"canum, estype, w1, w2, condacts"_s : key;
    const QueryResult rows = sql::Db().query(u"SELECT "_s + fields + u" FROM "_s + t.table
                                             + u" WHERE "_s + key + u">=0 ORDER BY "_s + key);
    bool listed = false;
    for (size_t i = 1; i < rows.rows.size(); ++i) {
        const auto &current = rows.rows[i];
        const auto &previous = rows.rows[i - 1];
        // Keys are whole numbers of any width the column holds.
        if (current[0].toLongLong() != previous[0].toLongLong())
            continue;
        listed = true;
        blocked = KeyChangeBlocked(t.number, blocked);
        if (!process) {
            AppendLine(text, name + u": Key "_s + valueToText(current[0]) + kCrLf);
            continue;
        }
        AppendLine(text, u"Possibly "_s + name + u": Key - "_s + valueToText(current[0]) + kCrLf + processLine(current)
                             + kCrLf + u"or"_s);
        AppendLine(text, processLine(previous) + kCrLf + u"YOU WILL HAVE TO CHANGE AT LEAST ONE OF THE "_s + kCrLf
                             + u"DUPLICATE KEYS OR IT WILL KEEP COMING UP AS AN ERROR!!!"_s + kCrLf);
    }
    return listed;
}

} // namespace

bool KeyChangeBlocked(int tableNum, bool blocked)
{
    const QueryResult r = sql::Db().query(
        u"SELECT allowkeychg FROM tables WHERE tablenum = ? and export = 1 ORDER BY "_s + databaseState().TablesOrder,
        {tableNum});
    if (blocked || r.rows.empty())
        return true;
    return r.rows.front().front().toString() == u"N"_s;
}

bool DetectDuplicateKeys(CorrectionRun &)
{
    for (const KeyedTable &t : keyedTables()) {
        if (hasRepeatedKey(t)) {
            coreState().DuplicateKeysFound = true;
            return true;
        }
    }
    return false;
}

void ApplyDuplicateKeys(CorrectionRun &run)
{
    CoreState &cs = coreState();
    if (!cs.DuplicateKeysFound)
        return;
    QString text;
    AppendLine(text, u"Below is a listing of table(s) with Duplicate keys"_s + kCrLf);
    AppendLine(text, u"They may be corrected by using the Menu item Tools > Key Change"_s + kCrLf);
    bool blocked = false;
    bool listed = false;
    for (const KeyedTable &t : keyedTables())
        listed = listRepeats(t, text, blocked) || listed;
    // The switch stays set for the rest of the program's run; a database
    // without repeats has nothing to show.
    if (!listed)
        return;
    if (blocked)
        AppendText(text, kCrLf + u"At least one of the tables shown above is not currently supported"_s + kCrLf
                             + u"in Key Change."_s);
    run.host.showStatus(u"Duplicate Key Errors"_s, text);
}

} // namespace orvix::repair
