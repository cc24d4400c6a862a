/*
 * Compares the rows stored in an adventure's tables with what its columns, flags, character sets,
 * text boxes and settings may hold, and hands each mismatch to the FindingSink. The five public
 * checks share no state and need no order among themselves: each takes the connection and the sink
 * and keeps its results nowhere else. The range check builds one SELECT per table from the table's
 * declared column types, while the others read fixed tables or a ready list of texts. Checks that
 * name a table in their SQL first ask whether it exists and pass over it silently when it doesn't.
 * Findings carry table, rowid and column, so they point at a single stored value.
 */
#include "ColumnRanges.h"

#include "adventure/TextLengths.h"
#include "adventure/TypeRanges.h"
#include "core/Connection.h"
#include "core/Database.h"
#include "core/TableCatalogue.h"
#include "core/TextBoxes.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::verify {

namespace {

// Enough findings to show what is wrong without burying the rest.
constexpr int kMostPerTable = 50;

// A column whose declared type limits it to whole numbers, with the limits that checkTable both
// puts in its SQL and tests again on each value.
struct RangedColumn
{
    QString name;
    // Both ends belong to the range: only a number below lowest or above highest is reported.
    core::WholeRange range;
};

// Picks the columns by their declared type, not by what they hold. A column whose type has no
// whole-number range, or whose name is not a valid identifier, is left out and so never checked.
std::vector<RangedColumn> rangedColumns(core::Connection &db, const QString &table)
{
    std::vector<RangedColumn> columns;
    for (const core::ColumnInfo &column : db.columns(table))
        if (const auto range = core::WholeNumberRange(column.type.type); range && core::IsValidIdentifier(column.name))
            columns.push_back({column.name, *range});
    return columns;
}

// One pass over the table for all its number columns.
void checkTable(core::Connection &db, const QString &table, const QString &key, FindingSink &sink)
{
    const std::vector<RangedColumn> columns = rangedColumns(db, table);
    // Without a ranged column the WHERE clause below would be empty and the statement malformed.
    if (columns.empty())
        return;
    // The order here fixes how the rows are read below: 0 is the key shown to the author, 1 the
    // rowid that locates the finding, and the ranged columns start at 2. A table without a key
    // column selects the rowid twice, so these positions stay the same.
    QStringList selected{key.isEmpty() ? u"rowid"_s : core::QuoteIdentifier(key), u"rowid"_s};
    QStringList outside;
    for (const RangedColumn &c : columns) {
        const QString name = core::QuoteIdentifier(c.name);
        selected << name;
        outside << name + u" < "_s + QString::number(c.range.lowest) + u" OR "_s + name + u" > "_s
                       + QString::number(c.range.highest);
    }
    // One OR over all the columns keeps this to a single pass. ORDER BY 1 sorts by the key, so a
    // cut-off list holds the lowest keys. The limit counts rows, not findings: a row with two
    // numbers outside their ranges gives two.
    const core::QueryResult rows =
        db.query(u"SELECT "_s + selected.join(u", "_s) + u" FROM "_s + core::QuoteIdentifier(table) + u" WHERE "_s
                 + outside.join(u" OR "_s) + u" ORDER BY 1 LIMIT "_s + QString::number(kMostPerTable));
    for (const auto &row : rows.rows) {
        // The query only says that at least one column of the row is outside its range, so each is
        // tested again to find which.
        for (size_t i = 0; i < columns.size(); ++i) {
            // Skips the key and the rowid: columns[0] was selected third, at index 2.
            const QVariant &value = row[i + 2];
            // A NULL can't bring a row into the result, but it can stand beside the number that
            // did. It would read as 0, which a range starting above 0 would report.
            if (value.isNull())
                continue;
            const qint64 number = value.toLongLong();
            const RangedColumn &c = columns[i];
            if (number >= c.range.lowest && number <= c.range.highest)
                continue;
            const QString range = u", outside "_s + QString::number(c.range.lowest) + u" to "_s
                                  + QString::number(c.range.highest);
            // Named where the author sees and mends it; a column no box shows by its table and column.
            const QString place = core::TextBoxPlace(table, c.name, key.isEmpty() ? QString() : row[0].toString());
            if (!place.isEmpty()) {
                const QString said = place + u" holds "_s + QString::number(number) + range + u", the numbers it holds"_s;
                sink.found({table, row[1].toLongLong(), c.name.toLower(), -1, QString::number(number), said,
                            said + u": no save or export can write it."_s});
                continue;
            }
            // With the key flgnum and the value 7 this reads "the entry with flgnum 7". Without a
            // key row[0] is the rowid, and it reads "the row 7".
            const QString row0 = (key.isEmpty() ? u"the row "_s : u"the entry with "_s + key + u' ') + row[0].toString();
            const QString held = u" holds "_s + QString::number(number) + u" in "_s + c.name + range;
            sink.found({table, row[1].toLongLong(), c.name.toLower(), -1, QString::number(number),
                        u"table "_s + table + u", "_s + row0 + held + u", the numbers that column holds"_s,
                        u"Table "_s + table + u": "_s + row0 + held
                            + u", the numbers that column holds: no save or export can write it."_s});
        }
    }
}

} // namespace

void CheckColumnRanges(core::Connection &db, FindingSink &sink)
{
    // Several slots may give the same table, which would otherwise repeat its findings. Names are
    // compared in lower case, as SQL table names ignore case. The first slot that gives a table
    // also decides the key column its rows are named by.
    QSet<QString> seen;
    for (int slot = 1; slot <= core::SlotCount; ++slot) {
        const QString table = core::SlotTableName(slot);
        if (table.isEmpty() || seen.contains(table.toLower()) || !db.hasTable(table))
            continue;
        seen.insert(table.toLower());
        checkTable(db, table, core::SlotKeyColumn(slot), sink);
    }
}

void CheckFlagAndSetRows(core::Connection &db, FindingSink &sink)
{
    sink.progress(u"Verifying what each flag and character set holds"_s, false);
    // The short message goes out as it stands; the long one puts the table in front and a full
    // stop behind, so callers pass text without either.
    const auto found = [&sink](const QString &table, qint64 rowid, const QString &column, const QString &written,
                               const QString &said) {
        sink.found({table, rowid, column, -1, written, said, u"Table "_s + table + u": "_s + said + u"."_s});
    };
    if (db.hasTable(u"Flags"_s)) {
        const core::QueryResult flags =
            db.query(u"SELECT flgnum, flgtype, flguse, flgmod, rowid FROM Flags ORDER BY flgnum"_s);
        for (const auto &row : flags.rows) {
            const QString flag = u"flag "_s + row[0].toString();
            const qint64 rowid = row[4].toLongLong();
            if (row[0].toLongLong() < 0)
                found(u"Flags"_s, rowid, u"flgnum"_s, row[0].toString(),
                      flag + u" is numbered below 0, where the flags begin"_s);
            // In the order of the SELECT above, so that columns[c] belongs to row[c + 1]. Changing
            // one means changing the other.
            const char16_t *columns[] = {u"flgtype", u"flguse", u"flgmod"};
            for (size_t c = 0; c < 3; ++c) {
                // A value never given is no value of the editor's to check.
                const QString value = row[c + 1].toString();
                const QString column = QString::fromUtf16(columns[c]);
                if (row[c + 1].isNull() || value.isEmpty())
                    continue;
                if (const QString problem = adventure::FlagDocumentationProblem(column, value); !problem.isEmpty())
                    found(u"Flags"_s, rowid, column, value, flag + u": "_s + problem);
            }
        }
    }
    if (!db.hasTable(u"Characters"_s))
        return;
    // Rows without a set are left out here, so the number read from charset below is always a
    // stored one.
    const core::QueryResult sets = db.query(u"SELECT charkey, charset, charsetnum, rowid FROM Characters "
                                            u"WHERE charset IS NOT NULL ORDER BY charkey"_s);
    for (const auto &row : sets.rows) {
        // A set no Add gives: every export's reader refuses it.
        if (const qint64 set = row[1].toLongLong(); set < 0 || set > adventure::HighestCharacterSet)
            found(u"Characters"_s, row[3].toLongLong(), u"charset"_s, row[1].toString(),
                  u"character "_s + row[0].toString() + u" is of set "_s + row[1].toString() + u", outside 0 to "_s
                      + QString::number(adventure::HighestCharacterSet) + u", the sets an adventure holds"_s);
        // Reached for a set outside the range as well, so one character can give two findings, one
        // at charset and one at charsetnum.
        const QString expected = adventure::CharSetNumText(row[1].toLongLong());
        // A missing or empty number text is passed over; only one that differs from the text
        // expected for the set is reported.
        if (row[2].isNull() || row[2].toString().isEmpty() || row[2].toString() == expected)
            continue;
        found(u"Characters"_s, row[3].toLongLong(), u"charsetnum"_s, row[2].toString(),
              u"character "_s + row[0].toString() + u" of set "_s + row[1].toString() + u" has the set number text \""_s
                  + row[2].toString() + u"\", where its set's is \""_s + expected + u"\""_s);
    }
}

void CheckLongTexts(core::Connection &db, FindingSink &sink)
{
    sink.progress(u"Verifying every text for the length its box stores"_s, false);
    for (const adventure::OverlongText &t : adventure::OverlongTexts(db)) {
        // Named where the author sees and can shorten it, never by its table and column.
        const QString said = t.name + u" is longer than its box stores ("_s + QString::number(t.length)
                             + u" characters for "_s + QString::number(t.size) + u')';
        // The value is left empty: the message gives the text's length and the box's size instead
        // of the text itself.
        Finding finding{t.table, t.rowid, t.column.toLower(), -1, QString(), said,
                        said + u": shorten it (a note, not an error)."_s};
        // Set before the finding is handed over, as this is what marks it as a note.
        finding.note = true;
        sink.found(finding);
    }
}

void CheckSettings(core::Connection &db, FindingSink &sink)
{
    if (!db.hasTable(u"Adventure"_s))
        return;
    sink.progress(u"Verifying the Adventure Settings"_s, false);
    struct Setting
    {
        const char16_t *column;
        const char16_t *without; // what the game does without a value
    };
    // The order is that of the SELECT built from it, with settings[i] read from row[i + 1]. An
    // entry with nullptr gets the general message about the export file's reader instead of one
    // about the game.
    static const Setting settings[] = {
        {u"adventype", u"the game has no rules to play by"},
        {u"maxobj", u"the player's first GET answers \"Your hands are full.\""},
        {u"maxweight", u"the player can carry nothing"},
        {u"defprintwidth", u"the game prints a word a line"},
        {u"startloc", nullptr}, {u"textcolor", nullptr}, {u"backcolor", nullptr}, {u"font", nullptr},
        {u"fontsize", nullptr}, {u"defsndchan", nullptr}, {u"defsnddev", nullptr}, {u"defsndvoice", nullptr},
        {u"defsndvol", nullptr}, {u"defsndbal", nullptr}, {u"defsndbass", nullptr},
    };
    QStringList columns{u"rowid"_s};
    for (const Setting &s : settings)
        columns << QString::fromUtf16(s.column);
    // Only the row with the lowest rowid is checked; a table without rows gives no finding at all.
    const core::QueryResult rows =
        db.query(u"SELECT "_s + columns.join(u", "_s) + u" FROM Adventure ORDER BY rowid LIMIT 1"_s);
    if (rows.rows.empty())
        return;
    const auto &row = rows.rows.front();
    const qint64 rowid = row[0].toLongLong();
    const auto found = [&](const QString &column, const QString &written, const QString &said) {
        sink.found({u"Adventure"_s, rowid, column, -1, written, said, u"Table Adventure: "_s + said + u"."_s});
    };
    for (size_t i = 0; i < std::size(settings); ++i) {
        const QVariant &value = row[i + 1];
        const QString column = QString::fromUtf16(settings[i].column);
        // Text of nothing but blanks counts as no value, like NULL.
        if (value.isNull() || value.toString().trimmed().isEmpty()) {
            found(column, QString(),
                  u"the setting "_s + column + u" holds no value"_s
                      + (settings[i].without ? u": "_s + QString::fromUtf16(settings[i].without)
                                             : u", which the export file's reader refuses"_s));
            // Keeps a missing adventure type from being reported a second time as none of the
            // three known ones.
            continue;
        }
        // Blanks around the type are ignored but its case is not: " Orvix " passes and "orvix" is
        // reported.
        if (column == u"adventype"_s
            && !QStringList{u"Brenn"_s, u"ORV"_s, u"Orvix"_s}.contains(value.toString().trimmed()))
            found(column, value.toString(),
                  u"the adventure type \""_s + value.toString() + u"\" is none of Brenn, ORV and Orvix"_s);
        // The start location names a location; 0 is every new adventure's and every import's, where the game begins.
        if (column == u"startloc"_s && value.toLongLong() != 0 && db.hasTable(u"Locations"_s)
            && db.scalar(u"SELECT count(*) FROM Locations WHERE locnum = ?"_s, {value.toLongLong()}).toLongLong() == 0)
            found(column, value.toString(), u"the start location "_s + value.toString() + u" names no location"_s);
    }
}

void CheckFlagNumbers(core::Connection &db, FindingSink &sink)
{
    if (!db.hasTable(u"Flags"_s))
        return;
    sink.progress(u"Verifying the numbers of the flags"_s, false);
    // The first flag past a gap; a number given twice or below 0 is another check's.
    qint64 expected = 0;
    // In ascending order, expected is the lowest number not yet met. Flags 0, 1, 1 and 5 take it
    // to 1, then 2, where the second 1 leaves it, and 5 is then past the gap: flags 2 to 4 are
    // missing.
    for (const auto &row : db.query(u"SELECT flgnum, rowid FROM Flags WHERE flgnum >= 0 ORDER BY flgnum, rowid"_s).rows) {
        const qint64 flag = row[0].toLongLong();
        if (flag <= expected) {
            expected = std::max(expected, flag + 1);
            continue;
        }
        const QString missing = flag - 1 == expected ? u"flag "_s + QString::number(expected) + u" is missing"_s
                                                     : u"flags "_s + QString::number(expected) + u" to "_s
                                                           + QString::number(flag - 1) + u" are missing"_s;
        // If the lowest flag is 3 there is no flag before the gap to name, so the message says
        // that flag 3 comes first.
        const QString after = expected == 0 ? u" comes first"_s : u" follows flag "_s + QString::number(expected - 1);
        const QString said = u"flag "_s + QString::number(flag) + after + u": "_s + missing + u", and the game plays the flags numbered from 0 without a gap"_s;
        sink.found({u"Flags"_s, row[1].toLongLong(), u"flgnum"_s, -1, row[0].toString(), said,
                    u"Table Flags: "_s + said + u"."_s});
        // Stops at the first gap, so a later one is reported only once this one is closed.
        return;
    }
}

} // namespace orvix::verify
