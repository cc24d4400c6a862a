#include "EntryLoader.h"

#include "CondactTable.h"
#include "LoadChecks.h"
#include "SystemNumbers.h"

#include "core/Connection.h"
#include "core/Error.h"
#include "core/Routines.h"

#include <QHash>

#include <algorithm>
#include <climits>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace orvix::engine::load {

bool hasNumericCondActs(core::Connection &db)
{
    if (db.hasTable(u"Tables"_s))
        return db.scalar(u"SELECT count(*) FROM tables WHERE tablenum = 6 AND lower(fieldname) = lower(?)"_s,
                         {u"NumericCondActs"_s})
                   .toInt() > 0;
    return db.column(u"ProcessTables"_s, u"NumericCondActs"_s).has_value();
}

namespace {

// Condact text of a database older than the numeric form, turned into numbers
// by names. The words of the object-location parameters become their numbers.
class LegacyConverter
{
public:
    explicit LegacyConverter(core::Connection &db)
    {
        for (const auto &row : db.query(u"SELECT canum, caname, canumparam, caparam1 FROM condacts"_s).rows)
            m_condacts.insert(textOf(row[1]).trimmed().toUpper(), {intOf(row[0]), intOf(row[2]), intOf(row[3])});
        for (const auto &row : db.query(u"SELECT vocnum, word, voctypen FROM vocabulary"_s).rows) {
            const QString key = core::FoldLetters(textOf(row[1])) + u'|' + QString::number(intOf(row[2]));
            if (!m_words.contains(key))
                m_words.insert(key, intOf(row[0]));
        }
    }

    std::vector<int16_t> convert(const QString &text, const QString &where) const
    {
        const QStringList tokens = text.trimmed().split(u' ', Qt::SkipEmptyParts);
        std::vector<int16_t> out;
        for (qsizetype i = 0; i < tokens.size(); ++i) {
            const QString name = tokens[i].toUpper();
            const auto found = m_condacts.constFind(name);
            if (found == m_condacts.cend())
                refuse(where + u": condact "_s + tokens[i] + u" has no row in table CondActs"_s);
            out.push_back(int16_t(found->code));
            for (int k = 1; k <= found->params && i + k < tokens.size(); ++k)
                out.push_back(parameter(name, *found, k, tokens[i + k], where));
            i += found->params;
        }
        return out;
    }

private:
    struct Def
    {
        int code;
        int params;
        int kind1;
    };

    int16_t parameter(const QString &name, const Def &def, int k, const QString &token, const QString &where) const
    {
        static const QHash<QString, int> kPlaces = {
            {u"NOTCR"_s, LocNotCreated}, {u"WORN"_s, LocWorn}, {u"CARRIED"_s, LocCarried}, {u"HERE"_s, LocHere}};
        if (k == 1 && def.kind1 == 8) {
            static const QHash<QString, int> kWordType = {{u"ADJECT1"_s, 3}, {u"ADJECT2"_s, 3}, {u"ADVERB"_s, 1},
                                                         {u"NOUN2"_s, 2}, {u"PREP"_s, 4}};
            const QString word = core::FoldLetters(token);
            const int type = kWordType.value(name, 7);
            for (int t : {type, 7}) {
                const auto it = m_words.constFind(word + u'|' + QString::number(t));
                if (it != m_words.cend())
                    return int16_t(*it);
            }
            refuse(where + u": the word "_s + token + u" is not in table Vocabulary"_s);
        }
        if (kPlaces.contains(token.toUpper()))
            return int16_t(kPlaces.value(token.toUpper()));
        return numberToken(token, where);
    }

    QHash<QString, Def> m_condacts;
    QHash<QString, int> m_words;
};

// One entry's row as read, or where a reading kept holds it.
struct Source
{
    const std::vector<QVariant> *row = nullptr; // read: estype, w1num, w2num, numcas, condacts, canum, rowid
    int table = 0, entry = 0;                   // kept: its place in the reading
};

// The entries of table ProcessTables as one query gives them, each row read
// (a changed row of a kept reading: in `rows`) or kept.
std::vector<Source> Sources(const core::QueryResult &read, const KeptEntries *kept,
                            const QHash<qint64, const std::vector<QVariant> *> &rows,
                            const std::vector<qint64> &order)
{
    std::vector<Source> out;
    if (!kept) {
        out.reserve(read.rows.size());
        for (const auto &row : read.rows)
            out.push_back({&row, 0, 0});
        return out;
    }
    out.reserve(order.size());
    for (const qint64 id : order) {
        if (const auto found = rows.constFind(id); found != rows.cend()) {
            out.push_back({*found, 0, 0});
            continue;
        }
        const auto at = kept->at.constFind(id);
        if (at == kept->at.cend())
            return {}; // a row no log named changed: read whole
        out.push_back({nullptr, at->first, at->second});
    }
    return out;
}

} // namespace

bool logEntryChanges(core::Connection &db)
{
    try {
        db.execute(u"CREATE TEMP TABLE IF NOT EXISTS orvix_entry_changes (id INTEGER)"_s);
        db.execute(u"CREATE TEMP TRIGGER IF NOT EXISTS orvix_entry_added AFTER INSERT ON main.processtables BEGIN "
                   "INSERT INTO orvix_entry_changes VALUES (new.rowid); END"_s);
        db.execute(u"CREATE TEMP TRIGGER IF NOT EXISTS orvix_entry_changed AFTER UPDATE ON main.processtables BEGIN "
                   "INSERT INTO orvix_entry_changes VALUES (old.rowid); "
                   "INSERT INTO orvix_entry_changes VALUES (new.rowid); END"_s);
        db.execute(u"CREATE TEMP TRIGGER IF NOT EXISTS orvix_entry_removed AFTER DELETE ON main.processtables BEGIN "
                   "INSERT INTO orvix_entry_changes VALUES (old.rowid); END"_s);
        return true;
    } catch (const core::OrvixError &) {
        return false;
    }
}

void readProcesses(core::Connection &db, EngineState &s, const KeptEntries *kept,
                   QHash<qint64, std::pair<int, int>> *rowids)
{
    const bool numeric = hasNumericCondActs(db);
    // The entries in the order the interpreter tries them; entries alike
    // in all four by their rows' order, so a reading kept and a whole one
    // agree.
    const QString columns = numeric ? u"estype, w1num, w2num, numcas, numericcondacts, canum, rowid"_s
                                    : u"estype, w1num, w2num, numcas, condacts, canum, rowid"_s;
    const QString order = u" ORDER BY estype, w1num, w2num, canum, rowid"_s;
    // A reading kept: only the rows changed since are read, the others'
    // entries taken as it read them.
    if (kept && (!numeric || !kept->read))
        kept = nullptr;
    core::QueryResult r;
    std::vector<qint64> ids;
    QHash<qint64, const std::vector<QVariant> *> changed;
    std::vector<Source> sources;
    if (kept) {
        r = db.query(u"SELECT "_s + columns + u" FROM processtables WHERE rowid IN "
                                              "(SELECT id FROM temp.orvix_entry_changes)"_s);
        for (const auto &row : r.rows)
            changed.insert(row[6].toLongLong(), &row);
        db.forEachRow(u"SELECT rowid FROM processtables"_s + order, {},
                      [&ids](const std::vector<QVariant> &row) { ids.push_back(row[0].toLongLong()); });
        sources = Sources(r, kept, changed, ids);
        if (sources.size() != ids.size())
            kept = nullptr;
    }
    if (!kept) {
        r = db.query(u"SELECT "_s + columns + u" FROM processtables"_s + order);
        sources = Sources(r, nullptr, {}, {});
    }
    std::optional<LegacyConverter> legacy;
    if (!numeric)
        legacy.emplace(db);

    std::vector<int> counts(HighestProcessTable + 1, 0);
    s.P = 0;
    for (const Source &source : sources) {
        const int p = source.row ? rowNumber((*source.row)[0]) : source.table;
        if (p < 0 || p > HighestProcessTable)
            refuse(u"Table ProcessTables: process table "_s + (*source.row)[0].toString()
                   + u" cannot be played (process tables are numbered 0 to 256)"_s);
        s.P = std::max(s.P, p);
        // Item 0 of an entry, the table's last entry number, is 16-bit.
        if (++counts[size_t(p)] > kHighestIndex + 1)
            refuse(u"Table ProcessTables: process table "_s + QString::number(p) + u" has more than "_s
                   + QString::number(kHighestIndex + 1) + u" entries"_s);
    }
    s.processTables.assign(size_t(s.P) + 1, {});
    s.processItems.clear();
    if (rowids)
        rowids->clear();
    int previous = -1;
    int entry = 0;
    for (const Source &source : sources) {
        const int p = source.row ? rowNumber((*source.row)[0]) : source.table;
        entry = (p != previous) ? 0 : entry + 1;
        previous = p;
        ProcessTable &table = s.processTables[size_t(p)];
        if (!source.row) {
            // As the reading kept it, in its new place.
            const auto [items, length] = kept->read->entryItems(p, source.entry);
            if (s.processItems.size() + size_t(length) > size_t(INT32_MAX))
                refuse(u"Table ProcessTables cannot be played: its entries hold more numbers than the engine can keep"_s);
            table.entryStart.push_back(int32_t(s.processItems.size()));
            table.entryLength.push_back(int32_t(length));
            table.entryWords.push_back({items[1], items[2]});
            table.entryKeys.push_back(kept->read->entryKey(p, source.entry));
            s.processItems.push_back(int16_t(counts[size_t(p)] - 1));
            s.processItems.insert(s.processItems.end(), items + 1, items + length);
            continue;
        }
        const std::vector<QVariant> &row = *source.row;
        if (rowids)
            rowids->insert(row[6].toLongLong(), {p, entry});
        // Named only for a refusal: 5,000 entries are read at every start.
        auto where = [&] {
            return u"Process table "_s + QString::number(p) + u", entry "_s + QString::number(entry) + u" (key "_s
                   + row[5].toString() + u')';
        };
        std::vector<int16_t> numbers;
        if (numeric) {
            // The numbers as COMPRESS and TRIM and a split at blanks give
            // them (the runs of printable characters but the blank), read in place.
            const QString text = textOf(row[4]);
            qsizetype start = -1;
            for (qsizetype i = 0; i <= text.size(); ++i) {
                const char16_t c = i < text.size() ? text.at(i).unicode() : u' ';
                const bool inToken = c > 32 && c <= 126;
                if (inToken && start < 0) {
                    start = i;
                } else if (!inToken && start >= 0) {
                    const QStringView token = QStringView(text).mid(start, i - start);
                    bool ok = false;
                    const int value = token.toInt(&ok);
                    numbers.push_back(ok && value >= -32768 && value <= 32767
                                          ? int16_t(value)
                                          : numberToken(token.toString(), where() + u": NumericCondActs"_s));
                    start = -1;
                }
            }
        } else {
            numbers = legacy->convert(textOf(row[4]), where());
        }
        // The refusal's text is built only when a value does not fit.
        const auto field16 = [&](const QVariant &v, const QString &field) {
            bool ok = false;
            const qlonglong value = v.toLongLong(&ok);
            if (ok && value >= -32768 && value <= 32767)
                return int16_t(value);
            return storedInt16(v, u"Table ProcessTables: "_s + where(), field);
        };
        const int16_t verb = field16(row[1], u"W1Num"_s);
        const int16_t noun = field16(row[2], u"W2Num"_s);
        const int16_t numCAs = field16(row[3], u"NumCAs"_s);
        // An entry holds the numbers it has; the items past them, up to
        // NumCAs, read 0 without taking room.
        const size_t length = 4 + numbers.size();
        if (s.processItems.size() + length > size_t(INT32_MAX))
            refuse(u"Table ProcessTables cannot be played: its entries hold more numbers than the engine can keep"_s);
        table.entryStart.push_back(int32_t(s.processItems.size()));
        table.entryLength.push_back(int32_t(length));
        table.entryWords.push_back({verb, noun});
        table.entryKeys.push_back(int32_t(std::clamp<qlonglong>(row[5].toLongLong(), INT32_MIN, INT32_MAX)));
        s.processItems.insert(s.processItems.end(), {int16_t(counts[size_t(p)] - 1), verb, noun, numCAs});
        s.processItems.insert(s.processItems.end(), numbers.begin(), numbers.end());
    }
    for (ProcessTable &table : s.processTables)
        table.index();
}

// Every condact code an entry runs must have a CondActs row, so the walk over
// its numbers is known before play.
void checkEntryCodes(const EngineState &s)
{
    for (int p = 0; p <= s.P; ++p) {
        for (int e = 0; e < s.entryCount(p); ++e) {
            // Past the numbers an entry holds every item reads 0, a code without parameters.
            const int last = std::min(s.processItem(p, e, 3) + 3, s.processTables[size_t(p)].entryLength[size_t(e)] - 1);
            for (int pos = 4; pos <= last;) {
                const int code = s.processItem(p, e, pos);
                if (code > 0 && (code >= int(s.intParamCounts.size()) || s.intParamCounts[size_t(code)] < 0))
                    refuse(u"Process table "_s + QString::number(p) + u", entry "_s + QString::number(s.entryKey(p, e))
                           + u": condact code "_s + QString::number(code) + u" has no row in table CondActs"_s);
                pos += 1 + (code > 0 ? s.intParamCounts[size_t(code)] : 0);
            }
        }
    }
}

} // namespace orvix::engine::load
