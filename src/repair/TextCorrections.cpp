// Corrections of stored texts and of the data dictionary (table Tables).

#include "Corrections.h"
#include "RepairSql.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/TableCatalogue.h"

#include <array>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;

namespace orvix::repair {

namespace {

// Detection and fix share this condition, so the row that is reported is the row that gets opened
// for the change.
const QString kAnyKeyWhere = u"smsgnum=16 and smsgmsg like '%any key%'"_s;

// Holds bare pointers taken from the slot catalogue. They are kept in a static array, so the texts
// they point to must last as long as the program runs.
struct TextTable
{
    int slot;
    const char16_t *table;
    const char16_t *field;
};

// The tables whose first text V-11 examines, in the order of its switches.
const std::array<TextTable, 6> &delimiterTables()
{
    // Filled once, on the first call. A table's position here is the second index of
    // run.lineDelimiters, so detection and fix must walk the same array.
    static const std::array<TextTable, 6> tables = [] {
        std::array<TextTable, 6> t{};
        for (size_t i = 0; i < t.size(); ++i) {
            const SlotInfo &s = SlotCatalogue(DescriptionSlots()[i]);
            // Only the first text column of the slot is taken; other text columns are neither
            // examined nor changed by the delimiter correction.
            t[i] = {s.number, s.table, s.textColumns[0]};
        }
        return t;
    }();
    return tables;
}

// The position of a delimiter is the first index of run.lineDelimiters. Reordering the list
// changes what each switch means and the order of the replacements.
const std::array<QString, 3> &delimiters()
{
    static const std::array<QString, 3> d{u"\r\n"_s, u"\r"_s, u"\n"_s};
    return d;
}

// One table with up to two text columns. Either entry of fields may be null, and each loop over
// them has to skip nulls.
struct OldMarkTable
{
    int slot;
    const char16_t *table;
    std::array<const char16_t *, 2> fields;
};

const std::array<OldMarkTable, 7> &oldMarkTables()
{
    static const std::array<OldMarkTable, 7> tables = [] {
        std::array<OldMarkTable, 7> t{};
        for (size_t i = 0; i < t.size(); ++i) {
            const SlotInfo &s = SlotCatalogue(StoredTextSlots()[i]);
            t[i] = {s.number, s.table, s.textColumns};
        }
        return t;
    }();
    return tables;
}

// "f like ? or g like ?" with one bound pattern per field.
QString oldMarkCondition(const OldMarkTable &t, QVariantList &params)
{
    QStringList parts;
    for (const char16_t *f : t.fields) {
        if (!f)
            continue;
        parts << QString::fromUtf16(f) + u" like ?"_s;
        // Appended in the same pass as the placeholder above, so the number and order of the bound
        // values match the question marks.
        params << QVariant(u'%' + coreState().strOldChr + u'%');
    }
    return parts.join(u" or "_s);
}

bool flagMissing(int n)
{
    return !sql::HasRow(u"SELECT 1 FROM flags WHERE flgnum = ?"_s, {n});
}

// Walks the dictionary in the slot's order and deletes, when asked, every
// row whose table number and field name repeat those of the row before it.
int walkRepeatedFieldNames(bool deleteRepeats)
{
    // Counting reads only the two columns compared; every new database is counted.
    OpenTable(Slot::Tables, deleteRepeats ? u"def"_s : u"tablenum, fieldname"_s);
    Recordset &rs = SlotRecordset(Slot::Tables);
    int repeats = 0;
    QVariant previousNum;
    QString previousName;
    // Without this flag a first row with a null number and an empty name would equal the blank
    // starting values and count as a repeat.
    bool first = true;
    for (; !rs.eof(); rs.moveNext()) {
        const QVariant num = rs.value(u"tablenum"_s);
        const QString name = rs.text(u"fieldname"_s);
        // Only neighbours are compared, so repeats are found only where the slot's order puts them
        // side by side. Names must match in case too. For the rows (3, a), (3, a), (3, a), (3, b)
        // the count is 2 and the first (3, a) is kept.
        const bool same = !first && num == previousNum && name == previousName;
        first = false;
        previousNum = num;
        previousName = name;
        if (!same)
            continue;
        ++repeats;
        // The loop's moveNext still follows, so this relies on deleteCurrent not stepping to the
        // next row by itself, which would leave a row uncompared.
        if (deleteRepeats)
            rs.deleteCurrent();
    }
    return repeats;
}

} // namespace

bool DetectAnyKey(CorrectionRun &)
{
    return sql::HasRow(u"SELECT 1 FROM systemmessages WHERE "_s + kAnyKeyWhere);
}

void ApplyAnyKey(CorrectionRun &)
{
    OpenTable(Slot::SystemMessages, u"*"_s, kAnyKeyWhere);
    Recordset &rs = SlotRecordset(Slot::SystemMessages);
    if (rs.eof())
        return;
    QString text = rs.text(u"smsgmsg"_s);
    // The selection ignores case, the replacement does not: "ANY KEY" stays.
    if (!text.contains(u"any key"_s))
        return;
    // Every lower-case occurrence in the text is replaced: "Press any key" becomes "Press ENTER".
    // Only the first selected row is changed.
    rs.setValue(u"smsgmsg"_s, text.replace(u"any key"_s, u"ENTER"_s));
    rs.update();
}

bool DetectDuplicateFieldNames(CorrectionRun &run)
{
    // The count is kept in the run because the fix decides by it whether to walk the table again.
    run.duplicateDictionaryRows = walkRepeatedFieldNames(false);
    return run.duplicateDictionaryRows > 0;
}

void ApplyDuplicateFieldNames(CorrectionRun &run)
{
    // Needs the count from detection in the same run; with a count of 0 the dictionary is not
    // opened.
    if (run.duplicateDictionaryRows >= 1)
        walkRepeatedFieldNames(true);
}

bool DetectPackageTableName(CorrectionRun &)
{
    return sql::HasRow(u"SELECT 1 FROM tables WHERE tablenum=14 and tablename='DataBases'"_s);
}

void ApplyPackageTableName(CorrectionRun &)
{
    // Repeats the condition of the detection, so a row with any other name is left alone and a
    // second run changes nothing.
    sql::Db().execute(u"UPDATE tables SET tablename='Package' WHERE tablenum=14 and tablename='DataBases'"_s);
}

bool DetectProcDescTableName(CorrectionRun &)
{
    return sql::HasRow(u"SELECT 1 FROM tables WHERE tablenum=15 and tablename='Messages'"_s);
}

void ApplyProcDescTableName(CorrectionRun &)
{
    sql::Db().execute(u"UPDATE tables SET tablename='ProcDesc' WHERE tablenum=15 and tablename='Messages'"_s);
}

// The older database kept a column property that refused empty texts; every
// text column of this database accepts them, so there is never anything to do.
bool DetectAllowZeroLength(CorrectionRun &) { return false; }
void ApplyAllowZeroLength(CorrectionRun &) {}

bool DetectFlag260Missing(CorrectionRun &) { return flagMissing(260); }
bool DetectFlag261Missing(CorrectionRun &) { return flagMissing(261); }
bool DetectFlag267Missing(CorrectionRun &) { return flagMissing(267); }

// Sets one switch for each delimiter and table and returns whether any was set. Switches are only
// turned on here, never cleared, so the run must start with them off.
bool DetectLineDelimiters(CorrectionRun &run)
{
    bool due = false;
    for (size_t p = 0; p < delimiterTables().size(); ++p) {
        const TextTable &t = delimiterTables()[p];
        // Only the first row in the slot's order is examined: the order's
        // columns find it, and only its text is read.
        const QString table = QString::fromUtf16(t.table);
        const QueryResult first = sql::Db().query(u"SELECT "_s + QString::fromUtf16(t.field) + u" FROM "_s + table
                                                  + u" WHERE rowid = (SELECT rowid FROM "_s + table + u" ORDER BY "_s
                                                  + sql::ViewOrder(t.slot) + u" LIMIT 1)"_s);
        // An empty table has no text to judge by and sets no switch.
        if (first.rows.empty())
            continue;
        const QString text = first.rows.front().front().toString();
        for (size_t k = 0; k < delimiters().size(); ++k) {
            // The delimiters are tested independently. A text with a CR LF pair also contains a CR
            // and an LF, so it sets all three switches.
            if (text.contains(delimiters()[k])) {
                run.lineDelimiters[k][p] = true;
                due = true;
            }
        }
    }
    return due;
}

void ApplyLineDelimiters(CorrectionRun &run)
{
    const QString &mark = coreState().strCurChr;
    for (size_t p = 0; p < delimiterTables().size(); ++p) {
        // A table is opened only if its first row set a switch.
        if (!run.lineDelimiters[0][p] && !run.lineDelimiters[1][p] && !run.lineDelimiters[2][p])
            continue;
        const TextTable &t = delimiterTables()[p];
        const QString field = QString::fromUtf16(t.field);
        OpenTable(t.slot, u"def"_s);
        // All rows are converted, although only the first was examined to set the switches.
        for (Recordset &rs = SlotRecordset(t.slot); !rs.eof(); rs.moveNext()) {
            QString text = rs.text(field);
            const QString before = text;
            // CR LF first, so that the pair becomes one mark.
            for (size_t k = 0; k < delimiters().size(); ++k) {
                // Only delimiters with a switch on are replaced: if the first row held just an LF,
                // a lone CR in a later row stays.
                if (run.lineDelimiters[k][p])
                    text.replace(delimiters()[k], mark);
            }
            // Rows that come out unchanged are not written.
            if (text != before) {
                rs.setValue(field, text);
                rs.update();
            }
        }
    }
}

// Stops at the first table with a match. The run records only that the mark exists, not where, so
// the fix has to go through each table again.
bool DetectOldNewlineMark(CorrectionRun &run)
{
    for (const OldMarkTable &t : oldMarkTables()) {
        QVariantList params;
        const QString where = oldMarkCondition(t, params);
        if (sql::HasRow(u"SELECT 1 FROM "_s + QString::fromUtf16(t.table) + u" WHERE "_s + where, params)) {
            run.oldNewlineFound = true;
            return true;
        }
    }
    return false;
}

void ApplyOldNewlineMark(CorrectionRun &run)
{
    if (!run.oldNewlineFound)
        return;
    const CoreState &cs = coreState();
    for (const OldMarkTable &t : oldMarkTables()) {
        QVariantList params;
        const QString where = oldMarkCondition(t, params);
        // The parameters were collected while the condition was built and must be passed with it.
        OpenTable(t.slot, u"*"_s, where, QString(), params);
        for (Recordset &rs = SlotRecordset(t.slot); !rs.eof(); rs.moveNext()) {
            for (const char16_t *f : t.fields) {
                if (!f)
                    continue;
                const QString field = QString::fromUtf16(f);
                const QString text = rs.text(field);
                // The row was selected because at least one of its fields matched, so the other
                // may not hold the mark and is then left as it is.
                if (text.contains(cs.strOldChr))
                    rs.setValue(field, QString(text).replace(cs.strOldChr, cs.strCurChr));
            }
            // Called after both fields are set, so that a row with the mark in each is written
            // once.
            rs.update();
        }
    }
}

} // namespace orvix::repair
