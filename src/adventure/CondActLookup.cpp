/*
 * Answers what condact conversions and checks ask about the open adventure, keeping each answer in
 * a cache of the lookup object. A method first searches its cache and turns to the database or the
 * word index only on a miss; absent rows are kept too, as an empty list, an empty optional or
 * false. Both condact look-ups choose from the one list that is cached per upper-cased name. No
 * method clears a cache, so an object goes on giving its first answers after the adventure's
 * tables have changed.
 */
#include "CondActLookup.h"

#include "Words.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/Routines.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::adventure::detail {

namespace {

core::Connection &db()
{
    return core::AdventureConnection();
}

// The column of a result by name, any case; -1 when the result has none.
int columnIndex(const core::QueryResult &result, QStringView name)
{
    for (size_t i = 0; i < result.columns.size(); ++i) {
        if (result.columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// A column index of -1 gives an invalid QVariant, which the conversions turn into 0, false or an
// empty string, so a missing column reads like a default.
QVariant valueOf(const std::vector<QVariant> &row, int index)
{
    return index >= 0 ? row.at(size_t(index)) : QVariant();
}

// The table whose rows a parameter kind counts.
const char16_t *countedTable(int table)
{
    // Kinds without a statement here, such as 6, 8 and 10, give a null pointer, which rowCount
    // turns into an error.
    switch (table) {
    case 1: return u"SELECT count(*) FROM Locations";
    case 2: return u"SELECT count(*) FROM Messages";
    case 4: return u"SELECT count(*) FROM Objects";
    case 7: return u"SELECT count(*) FROM SystemMessages";
    case 9: return u"SELECT count(*) FROM Flags";
    default: return nullptr;
    }
}

enum class Availability { Orvix, Orv, Brenn, None };

// The availability column of an adventure type, from a fixed list.
Availability availabilityOf(const QString &adventureType)
{
    if (adventureType.compare(u"Orvix"_s, Qt::CaseInsensitive) == 0)
        return Availability::Orvix;
    if (adventureType.compare(u"ORV"_s, Qt::CaseInsensitive) == 0)
        return Availability::Orv;
    if (adventureType.compare(u"Brenn"_s, Qt::CaseInsensitive) == 0)
        return Availability::Brenn;
    return Availability::None;
}

} // namespace

int RequiredWordType(const QString &condactName)
{
    struct Required
    {
        const char16_t *name;
        int type;
    };
    static constexpr Required kRequired[] = {
        {u"ADJECT1", 3}, {u"ADJECT2", 3}, {u"ADVERB", 1}, {u"NOUN2", 2}, {u"PREP", 4},
    };
    // The comparison below is exact, so names in the table must be written in upper case.
    const QString upper = AsciiUpper(condactName);
    for (const Required &entry : kRequired) {
        if (upper == QStringView(entry.name))
            return entry.type;
    }
    return 0;
}

int LocationWordNumber(QStringView text)
{
    if (text == u"NOTCR")
        return LocNotCreated;
    if (text == u"WORN")
        return LocWorn;
    if (text == u"CARRIED")
        return LocCarried;
    if (text == u"HERE")
        return LocHere;
    // Zero can mean "no location word" because the four codes are all nonzero, which lets a caller
    // test the result as a condition.
    return 0;
}

QString AsciiUpper(const QString &text)
{
    // Most names and words are upper case already: share the text then.
    const auto lower = std::find_if(text.cbegin(), text.cend(), [](QChar ch) { return ch >= u'a' && ch <= u'z'; });
    // This returns the same shared data, so a text made with fromRawData still points into its
    // owner's buffer.
    if (lower == text.cend())
        return text;
    QString upper = text;
    for (QChar &ch : upper) {
        // Lower case lies 32 above upper case: 'a' (97) becomes 'A' (65), while é is left as it
        // is.
        if (ch >= u'a' && ch <= u'z')
            ch = QChar(ch.unicode() - (u'a' - u'A'));
    }
    return upper;
}

// A null argument is replaced by a new index, so m_index is set from the start and wordRows can
// use it without a check.
CondActLookup::CondActLookup(SharedWordIndex words)
    : m_index(words ? std::move(words) : std::make_shared<WordIndex>())
{
}

QString CondActLookup::order(const QString &table, const QString &wanted, const QString &fallback)
{
    // The view orders come from the adventure's settings: only a real sort
    // order of the table reaches a statement.
    auto it = m_orders.constFind(table);
    // The cache is keyed by table alone: the first call for a table settles its order, and a
    // different `wanted` later has no effect on this object.
    if (it == m_orders.cend())
        it = m_orders.insert(table, core::IsValidSortOrder(table, wanted) ? wanted : fallback);
    return *it;
}

const std::vector<CondActDefinition> &CondActLookup::condActs(const QString &name)
{
    const QString key = AsciiUpper(name);
    auto it = m_condActs.constFind(key);
    if (it != m_condActs.cend())
        return *it;
    std::vector<CondActDefinition> found;
    // An empty name skips the query and is cached with an empty list.
    if (!name.isEmpty()) {
        // NOCASE folds ASCII letters just as AsciiUpper does for the key, so every spelling that
        // shares a cache entry would match the same rows. The order is joined into the text
        // because a column name cannot be a bound value, which is why order() checks it first.
        const core::QueryResult r = db().query(u"SELECT * FROM CondActs WHERE caname = ? COLLATE NOCASE ORDER BY "_s
                                                   + order(u"CondActs"_s, core::databaseState().CondActsOrder,
                                                           u"canum"_s),
                                               {name});
        const int number = columnIndex(r, u"CaNum");
        const int type = columnIndex(r, u"CaType");
        const int count = columnIndex(r, u"CaNumParam");
        // Element 0 belongs to parameter 1; kindOf and limitOf make the same shift.
        const int kinds[2] = {columnIndex(r, u"CaParam1"), columnIndex(r, u"CaParam2")};
        const int limits[2] = {columnIndex(r, u"CaMaxVal1"), columnIndex(r, u"CaMaxVal2")};
        // Older files may lack availability columns; a missing one makes nothing available.
        const int orvix = columnIndex(r, u"Orvix");
        const int orv = columnIndex(r, u"Orv");
        const int brenn = columnIndex(r, u"Brenn");
        for (const auto &row : r.rows) {
            CondActDefinition d;
            d.number = valueOf(row, number).toInt();
            d.type = valueOf(row, type).toString();
            // A negative count in a damaged row must not walk the text backwards.
            d.parameterCount = std::max(0, valueOf(row, count).toInt());
            for (int i = 0; i < 2; ++i) {
                d.kind[i] = valueOf(row, kinds[i]).toInt();
                d.limit[i] = valueOf(row, limits[i]).toInt();
            }
            d.orvix = valueOf(row, orvix).toBool();
            d.orv = valueOf(row, orv).toBool();
            d.brenn = valueOf(row, brenn).toBool();
            found.push_back(std::move(d));
        }
    }
    // The key is copied: a caller may look a name up in a text it holds
    // only for the call (QString::fromRawData).
    return *m_condActs.insert(QString(key.constData(), key.size()), std::move(found));
}

// The pointer leads into the cached list, so it must not be used after the lookup object is gone.
const CondActDefinition *CondActLookup::condAct(const QString &name)
{
    const auto &rows = condActs(name);
    return rows.empty() ? nullptr : &rows.front();
}

const CondActDefinition *CondActLookup::availableCondAct(const QString &name)
{
    // The adventure type is read on each call and not cached, so the same cached rows serve
    // whichever type is set now.
    const Availability column = availabilityOf(core::coreState().AdventureType);
    if (column == Availability::None)
        return nullptr;
    // Several rows may share a name: if the first is marked for Brenn only and the second for ORV,
    // an ORV adventure gets the second, while condAct still gives the first.
    for (const CondActDefinition &d : condActs(name)) {
        if ((column == Availability::Orvix && d.orvix) || (column == Availability::Orv && d.orv)
            || (column == Availability::Brenn && d.brenn))
            return &d;
    }
    return nullptr;
}

int CondActLookup::rowCount(int table)
{
    auto it = m_rowCounts.constFind(table);
    if (it != m_rowCounts.cend())
        return *it;
    const char16_t *statement = countedTable(table);
    // The throw comes before the insert, so an unsupported kind leaves no entry and fails again on
    // the next call.
    if (!statement)
        throw core::OrvixError(u"No row count is kept for table "_s + QString::number(table));
    return *m_rowCounts.insert(table, db().scalar(QString::fromUtf16(statement)).toInt());
}

int CondActLookup::highestLocation()
{
    // Without the coalesce, an empty table would give NULL, which toInt reads as 0 and so as a
    // real location number.
    if (!m_highestLocation)
        m_highestLocation =
            db().scalar(u"SELECT coalesce(max(locnum), -1) FROM Locations WHERE locnum >= 0"_s).toInt();
    return *m_highestLocation;
}

const std::vector<WordRow> &CondActLookup::wordRows(const QString &word)
{
    // Keyed by the whole word: the word itself comes before the words that
    // are only the same in their first letters.
    const QString key = core::FoldLetters(word);
    auto it = m_words.constFind(key);
    if (it != m_words.cend())
        return *it;
    std::vector<WordRow> rows;
    if (!word.isEmpty()) {
        const std::vector<VocabularyRow> &same = m_index->same(word);
        // Two passes put whole matches first and keep the index's order within each group. If the
        // index returns LANTERNS and then LANTERN for "lantern", the first pass takes LANTERN and
        // the second LANTERNS. Callers that stop at the first suitable row depend on this.
        for (const bool whole : {true, false}) {
            for (const VocabularyRow &row : same) {
                if ((core::FoldLetters(row.word) == key) == whole)
                    rows.push_back({row.type, row.number});
            }
        }
    }
    return *m_words.insert(key, std::move(rows));
}

std::optional<int> CondActLookup::objectAttributes(int number)
{
    // The cached value is itself an optional: a found entry that is empty means the object is
    // known to be absent, and no new query is made.
    auto it = m_objects.constFind(number);
    if (it != m_objects.cend())
        return *it;
    // Where rows share a number, the lowest rowid decides, so the answer does not depend on how
    // the database walks the table.
    const QVariant v = db().scalar(u"SELECT objattrn FROM Objects WHERE objnum = ? ORDER BY rowid LIMIT 1"_s, {number});
    return *m_objects.insert(number, v.isValid() ? std::optional<int>(v.toInt()) : std::nullopt);
}

std::optional<int> CondActLookup::locationExits(int number)
{
    auto it = m_locations.constFind(number);
    if (it != m_locations.cend())
        return *it;
    const QVariant v =
        db().scalar(u"SELECT numexits FROM Locations WHERE locnum = ? ORDER BY rowid LIMIT 1"_s, {number});
    return *m_locations.insert(number, v.isValid() ? std::optional<int>(v.toInt()) : std::nullopt);
}

std::optional<FlagRow> CondActLookup::flag(int number)
{
    auto it = m_flags.constFind(number);
    if (it != m_flags.cend())
        return *it;
    const core::QueryResult r =
        db().query(u"SELECT flgtype, flgchg FROM Flags WHERE flgnum = ? ORDER BY rowid LIMIT 1"_s, {number});
    std::optional<FlagRow> row;
    // The positions follow the column list of the SELECT, so the two must change together. A
    // missing flag stays empty and does not become a default FlagRow, which would claim to be
    // changeable.
    if (!r.rows.empty())
        row = FlagRow{r.rows.front().at(0).toString(), r.rows.front().at(1).toBool()};
    return *m_flags.insert(number, row);
}

bool CondActLookup::hasProcessTable(int number)
{
    auto it = m_processTables.constFind(number);
    if (it != m_processTables.cend())
        return *it;
    // Only existence counts, so one constant row is enough, however many rows carry the number.
    return *m_processTables.insert(
        number, !db().query(u"SELECT 1 FROM ProcDesc WHERE pmsgnum = ? LIMIT 1"_s, {number}).rows.empty());
}

} // namespace orvix::adventure::detail
