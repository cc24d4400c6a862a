#include "UpgradesV1To10.h"

#include "UpgradeHelpers.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Routines.h"
#include "core/DefinitionsReader.h"
#include "dbcreate/RowWriter.h"
#include "adventure/CondActText.h"

#include <algorithm>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace orvix::upgrades {

namespace {

constexpr int kSmallInt = 2;
constexpr int kText = 202;
constexpr int kLongText = 203;

core::Connection &db()
{
    return core::AdventureConnection();
}

// The first row of the Adventure table, the one the settings live in; 0 when there is none.
qint64 firstAdventureRow()
{
    return db().scalar(u"SELECT min(rowid) FROM Adventure"_s).toLongLong();
}

void emptyFirstAdventureRow(const QStringList &columns)
{
    const qint64 row = firstAdventureRow();
    if (row == 0)
        return; // nothing to fill; the columns and their dictionary rows still come
    QStringList sets;
    for (const QString &column : columns)
        sets.append(core::QuoteIdentifier(column) + u" = ''"_s);
    db().execute(u"UPDATE Adventure SET "_s + sets.join(u", "_s) + u" WHERE rowid = ?"_s, {row});
}

// Upgrades 1 and 4: description, About picture and contact text of the adventure.
const QString kAdvDesc = u"tablenum=5 and fieldname='AdvDesc'"_s;
const QString kAdvContactInfo = u"tablenum=5 and fieldname='AdvContactInfo'"_s;

Upgrade upgrade1()
{
    Upgrade u{1, u"1 - Add of AdvDesc & AdvPicLoc to Adventure"_s};
    u.missing = [] { return !DictionaryHasRow(kAdvDesc); };
    u.schema = [m = u.missing] {
        if (!m())
            return;
        AddUpgradeColumn(u"Adventure"_s, u"AdvDesc"_s, kLongText);
        AddUpgradeColumn(u"Adventure"_s, u"AdvPicLoc"_s, kText);
    };
    u.data = [m = u.missing] {
        if (m())
            emptyFirstAdventureRow({u"AdvDesc"_s, u"AdvPicLoc"_s});
    };
    u.dictionary = [m = u.missing] {
        if (!m())
            return;
        AddDictionaryRow(u"Adventure"_s, 5, u"AdvDesc"_s, u"adlongvarwchar"_s, 0);
        AddDictionaryRow(u"Adventure"_s, 5, u"AdvPicLoc"_s, u"advarwchar"_s, 0);
    };
    return u;
}

Upgrade upgrade4()
{
    Upgrade u{4, u"4 - Add of AdvContactInfo to Adventure"_s};
    u.missing = [] { return !DictionaryHasRow(kAdvContactInfo); };
    u.schema = [m = u.missing] {
        if (m())
            AddUpgradeColumn(u"Adventure"_s, u"AdvContactInfo"_s, kLongText);
    };
    u.data = [m = u.missing] {
        if (m())
            emptyFirstAdventureRow({u"AdvContactInfo"_s});
    };
    u.dictionary = [m = u.missing] {
        if (m())
            AddDictionaryRow(u"Adventure"_s, 5, u"AdvContactInfo"_s, u"adlongvarwchar"_s, 0);
    };
    return u;
}

// Upgrades 2 and 3: the Package table of the distribution package.
Upgrade upgrade2()
{
    Upgrade u{2, u"2 - Add of Package Table"_s};
    u.missing = [] { return !DictionaryHasRow(u"tablenum=14"_s); };
    u.schema = [m = u.missing] {
        if (m())
            CreateUpgradeTable(u"Package"_s, {{u"PkgInclude"_s, kText, 1},
                                              {u"PkgType"_s, kText, 7},
                                              {u"PkgName"_s, kLongText, 0}});
    };
    u.dictionary = [m = u.missing] {
        if (!m())
            return;
        AddDictionaryRow(u"Package"_s, 14, u"PkgInclude"_s, u"advarwchar"_s, 1);
        AddDictionaryRow(u"Package"_s, 14, u"PkgType"_s, u"advarwchar"_s, 7);
        AddDictionaryRow(u"Package"_s, 14, u"PkgName"_s, u"adlongvarwchar"_s, 0);
    };
    return u;
}

Upgrade upgrade3()
{
    Upgrade u{3, u"3 - Add of PkgPackage to Package"_s};
    u.missing = [] { return !DictionaryHasRow(u"tablenum=14 AND FIELDNAME='PkgPackage'"_s); };
    const auto stillMissing = [] { return !DictionaryHasRow(u"tablenum=14 and fieldname='PkgPackage'"_s); };
    u.schema = [stillMissing] {
        if (stillMissing())
            AddUpgradeColumn(u"Package"_s, u"PkgPackage"_s, kText, 12);
    };
    u.data = [stillMissing] {
        // Rows from before the upgrade belong to no package.
        if (stillMissing())
            db().execute(u"UPDATE Package SET PkgPackage = ''"_s);
    };
    u.dictionary = [stillMissing] {
        if (stillMissing())
            AddDictionaryRow(u"Package"_s, 14, u"PkgPackage"_s, u"advarwchar"_s, 12);
    };
    return u;
}

// Upgrade 5: one description per process table.
Upgrade upgrade5()
{
    Upgrade u{5, u"5 - Add of ProcDesc Table"_s};
    u.missing = [] { return !DictionaryHasRow(u"tablenum=15"_s); };
    u.schema = [m = u.missing] {
        if (m())
            CreateUpgradeTable(u"ProcDesc"_s, {{u"PMsgNum"_s, kSmallInt, 0}, {u"PMsgMsg"_s, kText, 0}});
    };
    u.data = [m = u.missing] {
        if (!m())
            return;
        // A table that an older run left behind keeps its rows; only missing numbers are added.
        auto add = [](int number, const QString &text) {
            if (db().scalar(u"SELECT count(*) FROM ProcDesc WHERE PMsgNum = ?"_s, {number}).toInt() == 0)
                db().execute(u"INSERT INTO ProcDesc (PMsgNum, PMsgMsg) VALUES (?, ?)"_s, {number, text});
        };
        add(0, u"THE PROCESS TABLE"_s);
        add(1, u"Done after a DESC"_s);
        add(2, u"The computer does its thing."_s);
        const QVariant top = db().scalar(u"SELECT max(estype) FROM ProcessTables WHERE estype > 2"_s);
        if (top.isNull())
            return;
        const qint64 highest = top.toLongLong();
        if (highest > 32767)
            throw core::OrvixError(u"Overflow: the process table number "_s + QString::number(highest)
                                   + u" is too large for the field PMsgNum"_s);
        for (int n = 3; n <= highest; ++n)
            add(n, u" "_s);
    };
    u.dictionary = [m = u.missing] {
        if (!m())
            return;
        AddDictionaryRow(u"ProcDesc"_s, 15, u"PMsgNum"_s, u"adsmallint"_s, 0);
        AddDictionaryRow(u"ProcDesc"_s, 15, u"PMsgMsg"_s, u"advarwchar"_s, 0);
    };
    return u;
}

// Upgrade 6: the table catalogue reloaded from the definitions file.
struct CatalogueEntry
{
    int number = 0;
    QStringList fields; // DBName, dbtreename, dbtreeiconkey, dbtreesort, dbtreeparent, dbtreekey, dbtreeiconname[, TableType]
};

std::vector<CatalogueEntry> readCatalogueSection()
{
    core::CoreState &cs = core::coreState();
    core::DefinitionsReader reader;
    reader.open();
    reader.findSection(core::DefinitionsReader::header(cs.SectionPrefix, u"DATABASE"_s));
    // The section's fields are always separated by "|", whatever the file's Delimiter says.
    cs.DefDelimiter = u"|"_s;
    std::vector<CatalogueEntry> entries;
    for (QString line = reader.readLine(); !core::DefinitionsReader::isEnd(line); line = reader.readLine()) {
        CatalogueEntry entry;
        entry.number = reader.headerNumber(line);
        // Each entry names a table slot, and the slots run from 1 to 35.
        if (entry.number < 1 || entry.number > core::SlotCount)
            reader.fail(u"The table number "_s + QString::number(entry.number) + u" is outside 1 to "_s
                        + QString::number(core::SlotCount) + u"."_s);
        const QString data = reader.readRowLine(u"the entry's field line"_s);
        for (int i = 0; i < 8; ++i) {
            const QString field = core::GetField(i, u"|"_s, data);
            if (i == 7 && field == u"|"_s)
                break; // no type code on the line
            entry.fields.append(field);
        }
        entries.push_back(entry);
    }
    return entries;
}

Upgrade upgrade6()
{
    Upgrade u{6, u"6 - Recreate of DataBases Table with different variables "_s};
    u.missing = [] { return db().scalar(u"SELECT count(*) FROM DataBases WHERE dbnum = 15"_s).toInt() == 0; };
    u.data = [m = u.missing] {
        if (!m())
            return;
        // The whole section is read before any entry goes, so a bad file leaves the catalogue as it was.
        const std::vector<CatalogueEntry> entries = readCatalogueSection();
        db().execute(u"DELETE FROM DataBases"_s);
        const bool hasTypeColumn = ColumnExists(u"DataBases"_s, u"TableType"_s);
        dbcreate::RowWriter writer(db(), u"DataBases"_s);
        static const char16_t *const columns[] = {u"DBName",       u"dbtreename",   u"dbtreeiconkey",
                                                  u"dbtreesort",   u"dbtreeparent", u"dbtreekey",
                                                  u"dbtreeiconname", u"TableType"};
        for (const CatalogueEntry &entry : entries) {
            dbcreate::RowValues values{{u"dbnum"_s, entry.number}};
            for (int i = 0; i < entry.fields.size(); ++i) {
                if (i == 7 && !hasTypeColumn)
                    break;
                values.append({QString::fromUtf16(columns[i]), entry.fields.at(i)});
            }
            writer.add(values);
        }
    };
    return u;
}

// Upgrades 7 and 8: the numeric form of the condacts.
const QString kNumericCondActs = u"tablenum=6 and fieldname='NumericCondActs'"_s;

// The word length of the numeric form follows the type of the adventure being
// opened, not that of the one open before it.
class AdventureTypeOfDatabase
{
public:
    AdventureTypeOfDatabase() : m_saved(core::coreState().AdventureType)
    {
        QString type;
        if (ColumnExists(u"Adventure"_s, u"AdvenType"_s))
            type = db().scalar(u"SELECT AdvenType FROM Adventure ORDER BY rowid LIMIT 1"_s).toString();
        core::coreState().AdventureType = type;
    }
    ~AdventureTypeOfDatabase() { core::coreState().AdventureType = m_saved; }
    AdventureTypeOfDatabase(const AdventureTypeOfDatabase &) = delete;
    AdventureTypeOfDatabase &operator=(const AdventureTypeOfDatabase &) = delete;

private:
    QString m_saved;
};

// Fills NumericCondActs of the entries `where` selects, converted in the
// process order (the first entry that cannot be converted stops the fill).
// The fill writes only that column, so the condacts and words it looks up
// stay as they are: one checker serves every entry. The forms are written
// in row order with one prepared statement, each page of the table visited
// once rather than at random.
void fillNumericCondActs(const QString &where)
{
    AdventureTypeOfDatabase type;
    const core::QueryResult rows = db().query(u"SELECT rowid, CondActs, estype, canum FROM ProcessTables"_s + where
                                              + u" ORDER BY estype, w1num, w2num, canum"_s);
    adventure::CondActChecker checker;
    std::vector<std::pair<qint64, QString>> forms;
    forms.reserve(rows.rows.size());
    for (const auto &row : rows.rows) {
        // An entry without condacts has the empty numeric form.
        const QString text = row.at(1).toString();
        bool ok = true;
        QString message;
        QString numeric;
        try {
            numeric = checker.CondActsToNumeric(text, ok, message);
        } catch (const core::OrvixError &e) {
            throw core::OrvixError(u"Process "_s + row.at(2).toString() + u", entry "_s + row.at(3).toString()
                                   + u": "_s + e.message());
        }
        // A word left out would shift the condacts after it: such an entry
        // keeps the form it had, and the verifier names it.
        if (ok)
            forms.emplace_back(row.at(0).toLongLong(), numeric);
    }
    std::sort(forms.begin(), forms.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    core::Connection::Statement write(db(), u"UPDATE ProcessTables SET NumericCondActs = ? WHERE rowid = ?"_s);
    for (const auto &[rowid, numeric] : forms)
        write.run({numeric, rowid});
}

// Entries whose numeric form is empty although they hold condacts. An entry
// without condacts rightly has the empty form and is no reason to run again.
bool hasEmptyNumericForms()
{
    const core::QueryResult rows = db().query(u"SELECT CondActs FROM ProcessTables WHERE NumericCondActs = ''"_s);
    for (const auto &row : rows.rows) {
        if (!core::StringFunctions(row.at(0).toString(), u"compress,trim"_s).isEmpty())
            return true;
    }
    return false;
}

Upgrade upgrade7()
{
    Upgrade u{7, u"7 - Add of NumericCondActs to ProcessTables"_s};
    u.missing = [] { return !DictionaryHasRow(kNumericCondActs); };
    u.schema = [m = u.missing] {
        if (m())
            AddUpgradeColumn(u"ProcessTables"_s, u"NumericCondActs"_s, kText);
    };
    u.data = [m = u.missing] {
        if (m())
            fillNumericCondActs(QString());
    };
    u.dictionary = [m = u.missing] {
        if (m())
            AddDictionaryRow(u"ProcessTables"_s, 6, u"NumericCondActs"_s, u"advarwchar"_s, 0);
    };
    return u;
}

Upgrade upgrade8()
{
    Upgrade u{8, u"8 - Correction of NumericCondActs"_s};
    u.missing = [] {
        return DictionaryHasRow(kNumericCondActs) && ColumnExists(u"ProcessTables"_s, u"NumericCondActs"_s)
               && hasEmptyNumericForms();
    };
    u.data = [] {
        if (ColumnExists(u"ProcessTables"_s, u"NumericCondActs"_s) && hasEmptyNumericForms())
            fillNumericCondActs(u" WHERE NumericCondActs = ''"_s);
    };
    return u;
}

// Upgrades 9 and 10: short location descriptions and the dictionary's own rows.
const QString kLocShortDesc = u"tablenum=1 and fieldname='LocShortDesc'"_s;

Upgrade upgrade9()
{
    Upgrade u{9, u"9 - Add of LocShortDesc to Locations"_s};
    u.missing = [] { return !DictionaryHasRow(kLocShortDesc); };
    u.schema = [m = u.missing] {
        if (m())
            AddUpgradeColumn(u"Locations"_s, u"LocShortDesc"_s, kText);
    };
    u.data = [m = u.missing] {
        if (m())
            db().execute(u"UPDATE Locations SET LocShortDesc = ''"_s);
    };
    u.dictionary = [m = u.missing] {
        if (m())
            AddDictionaryRow(u"Locations"_s, 1, u"LocShortDesc"_s, u"advarwchar"_s, 0);
    };
    return u;
}

void registerDictionaryFields()
{
    core::CoreState &cs = core::coreState();
    core::DefinitionsReader reader;
    reader.open();
    reader.readInfo();
    reader.findSection(core::DefinitionsReader::header(cs.SectionPrefix, u"TABLESDB"_s));
    for (QString line = reader.readLine(); !core::DefinitionsReader::isEnd(line); line = reader.readLine()) {
        const QString name = core::DefinitionsReader::field(0, line);
        // A field whose column a later upgrade adds is left to that upgrade,
        // which recognises itself by this very row.
        if (!ColumnExists(u"Tables"_s, name))
            continue;
        if (DictionaryHasRow(u"tablenum=12 and fieldname=?"_s, {name}))
            continue;
        const QString type = core::DefinitionsReader::field(1, line);
        const int size = reader.smallInt(core::DefinitionsReader::field(2, line), u"the size of "_s + name);
        try {
            AddDictionaryRow(u"Tables"_s, 12, name, type, size);
        } catch (const core::DefinitionsError &) {
            throw;
        } catch (const core::OrvixError &e) {
            reader.fail(e.message());
        }
    }
}

Upgrade upgrade10()
{
    Upgrade u{10, u"10 - Add of Search to Tables"_s};
    u.missing = [] { return !DictionaryHasRow(u"tablenum=12"_s); };
    u.schema = [m = u.missing] {
        if (m())
            AddUpgradeColumn(u"Tables"_s, u"Search"_s, kText, 1);
    };
    u.dictionary = [m = u.missing] {
        if (m())
            registerDictionaryFields();
    };
    return u;
}

} // namespace

const std::vector<Upgrade> &UpgradesV1To10()
{
    static const std::vector<Upgrade> list = {upgrade1(), upgrade2(), upgrade3(), upgrade4(), upgrade5(),
                                              upgrade6(), upgrade7(), upgrade8(), upgrade9(), upgrade10()};
    return list;
}

LinkResult UpgradeV1To10()
{
    return RunUpgradeLink(UpgradesV1To10());
}

} // namespace orvix::upgrades
