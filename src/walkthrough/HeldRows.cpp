#include "HeldRows.h"

#include "core/Connection.h"
#include "core/Error.h"

#include <QHash>
#include <QStringList>

#include <map>

using namespace Qt::Literals::StringLiterals;

namespace orvix::walkthrough {

namespace {

bool Is(const QString &table, QStringView name)
{
    return table.compare(name, Qt::CaseInsensitive) == 0;
}

// Two stored values alike: both none, or the same text.
bool Same(const QVariant &a, const QVariant &b)
{
    return a.isNull() == b.isNull() && a.toString() == b.toString();
}

// The columns of `table` both games hold, as `copy` spells them.
QStringList Shared(core::Connection &copy, core::Connection &back, const QString &table)
{
    QSet<QString> inBack;
    for (const core::ColumnInfo &c : back.columns(table))
        inBack.insert(c.name.toLower());
    QStringList out;
    for (const core::ColumnInfo &c : copy.columns(table))
        if (inBack.contains(c.name.toLower()))
            out << c.name;
    return out;
}

// The value of column `column` (any case) in `row`; none when it has none.
QVariant ValueOf(const QVariantMap &row, const QString &column)
{
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

// The change that makes the row of `key` hold on the copy what it holds on
// the read-back (`mine`, `theirs`: the rows as each holds them, none where
// it holds none); none when they hold alike.
std::optional<core::RowChange> ToHeld(const QString &table, const QVariantMap &key,
                                      const std::optional<QVariantMap> &mine, const std::optional<QVariantMap> &theirs)
{
    core::RowChange out{table, key, {}, {}};
    const auto withoutKey = [&key](const QVariantMap &row) {
        QVariantMap values = row;
        for (auto it = key.cbegin(); it != key.cend(); ++it)
            values.remove(it.key());
        return values;
    };
    if (mine && theirs) {
        for (auto it = theirs->cbegin(); it != theirs->cend(); ++it)
            if (!key.contains(it.key()) && !Same(mine->value(it.key()), it.value())) {
                out.before.insert(it.key(), mine->value(it.key()));
                out.after.insert(it.key(), it.value());
            }
        return out.after.isEmpty() ? std::nullopt : std::optional(out);
    }
    if (theirs) {
        out.after = withoutKey(*theirs);
        if (out.after.isEmpty())
            out.after = key;
        return out;
    }
    if (mine) {
        out.before = withoutKey(*mine);
        if (out.before.isEmpty())
            out.before = key;
        return out;
    }
    return std::nullopt;
}

} // namespace

HeldRows::HeldRows(core::Connection &copy, core::Connection &readBack, std::function<std::optional<qint64>(qint64)> entryOf)
    : m_copy(copy), m_back(readBack), m_entryOf(std::move(entryOf))
{
    // The copies are the proof's own: each row is found by an index, not
    // by a pass over thousands of entries.
    for (core::Connection *db : {&m_copy, &m_back}) {
        try {
            db->execute(u"CREATE INDEX IF NOT EXISTS orvix_held_entries ON ProcessTables (canum)"_s);
            db->execute(u"CREATE INDEX IF NOT EXISTS orvix_held_words ON Vocabulary (Word, vocnum)"_s);
        } catch (const core::OrvixError &) {
            // Slower, not otherwise.
        }
    }
}

QStringList HeldRows::shared(const QString &table)
{
    const QString key = table.toLower();
    if (const auto found = m_shared.constFind(key); found != m_shared.cend())
        return *found;
    return *m_shared.insert(key, Shared(m_copy, m_back, table));
}

QString HeldRows::identity(const core::RowChange &change) const
{
    const QString table = change.table.toLower();
    if (table == u"vocabulary"_s)
        return table + u'|' + change.key.value(u"word"_s).toString() + u'|' + change.key.value(u"vocnum"_s).toString();
    if (table == u"processtables"_s) {
        const qint64 canum = change.key.value(u"canum"_s).toLongLong();
        // An entry not read back is the adventure's; one the reading adds
        // is the read-back's, which a faithful read-back numbers as the
        // converted copy does.
        if (m_entryOf && change.after.isEmpty()) {
            const std::optional<qint64> converted = m_entryOf(canum);
            return converted ? table + u'|' + QString::number(*converted) : QString();
        }
        return table + u'|' + QString::number(canum);
    }
    QString out = table;
    for (auto it = change.key.cbegin(); it != change.key.cend(); ++it)
        out += u'|' + it.key().toLower() + u'=' + it.value().toString();
    return out;
}

QString HeldRows::rowOf(const core::RowChange &change) const
{
    if (Is(change.table, u"vocabulary"))
        return identity(change) + u'|' + change.key.value(u"voctypen"_s).toString();
    return identity(change);
}

std::vector<HeldRows::Held> HeldRows::changes(const std::vector<core::RowChange> &named, bool everything)
{
    std::vector<Held> out;
    QSet<QString> done;
    std::vector<std::pair<QString, qint64>> entries; // read together, after
    // A row several changes name (the adventure's row, one change for each
    // setting) is made to hold every column they name, not the first's alone.
    std::vector<core::RowChange> rows;
    QHash<QString, std::size_t> rowAt;
    for (const core::RowChange &r : named) {
        if (Is(r.table, u"vocabulary") || Is(r.table, u"processtables"))
            continue;
        const QString id = identity(r);
        if (id.isEmpty() || !everything)
            continue;
        const auto at = rowAt.constFind(id);
        if (at == rowAt.cend()) {
            rowAt.insert(id, rows.size());
            rows.push_back(r);
            continue;
        }
        core::RowChange &merged = rows[at.value()];
        // A row added or removed whole stays whole.
        if (merged.before.isEmpty() || merged.after.isEmpty() || r.before.isEmpty() || r.after.isEmpty()) {
            merged.before.clear();
            merged.after.clear();
            continue;
        }
        merged.before.insert(r.before);
        merged.after.insert(r.after);
    }
    for (const core::RowChange &r : named) {
        const bool word = Is(r.table, u"vocabulary");
        if (!everything && !word)
            continue;
        const QString id = identity(r);
        if (word) {
            // A word read back as another text (cut) is that other word
            // there: both are made to hold what the read-back holds.
            const QVariant number = r.key.value(u"vocnum"_s);
            QStringList texts{r.key.value(u"word"_s).toString()};
            if (r.after.contains(u"word"_s))
                texts << r.after.value(u"word"_s).toString();
            for (const QString &text : texts) {
                const QString one = u"vocabulary|"_s + text + u'|' + number.toString();
                if (!done.contains(one)) {
                    done.insert(one);
                    this->word(one, text, number, out);
                }
            }
            continue;
        }
        if (id.isEmpty() || done.contains(id))
            continue;
        done.insert(id);
        if (Is(r.table, u"processtables"))
            entries.emplace_back(id, id.section(u'|', 1).toLongLong());
        else
            row(id, rows[rowAt.value(id)], out);
    }
    if (!entries.empty())
        this->entries(entries, out);
    return out;
}

void HeldRows::word(const QString &id, const QString &text, const QVariant &number, std::vector<Held> &out)
{
    const auto typesOn = [&](core::Connection &db) {
        std::map<int, QVariant> types;
        for (const auto &r : db.query(u"SELECT voctypen, voctype FROM Vocabulary WHERE Word = ? AND vocnum = ?"_s,
                                      {text, number})
                                 .rows)
            types.emplace(r[0].toInt(), r[1]);
        return types;
    };
    const std::map<int, QVariant> mine = typesOn(m_copy), theirs = typesOn(m_back);
    for (const auto &[type, name] : mine)
        if (!theirs.count(type))
            out.push_back({id, id + u'|' + QString::number(type),
                           {u"vocabulary"_s, {{u"word"_s, text}, {u"vocnum"_s, number}, {u"voctypen"_s, type}},
                            {{u"voctype"_s, name}}, {}}});
    for (const auto &[type, name] : theirs)
        if (!mine.count(type))
            out.push_back({id, id + u'|' + QString::number(type),
                           {u"vocabulary"_s, {{u"word"_s, text}, {u"vocnum"_s, number}, {u"voctypen"_s, type}}, {},
                            {{u"voctype"_s, name}}}});
}

void HeldRows::entries(const std::vector<std::pair<QString, qint64>> &named, std::vector<Held> &out)
{
    QStringList others = shared(u"ProcessTables"_s);
    others.removeIf([](const QString &c) { return c.compare(u"canum"_s, Qt::CaseInsensitive) == 0; });
    QStringList names;
    for (const QString &c : others)
        names << core::QuoteIdentifier(c);
    // The rows of the entries named, on each game, by their index, a few
    // hundred at a time: a line may name thousands of entries.
    std::vector<qint64> wanted;
    for (const auto &[id, canum] : named)
        wanted.push_back(canum);
    constexpr std::size_t kAtOnce = 400;
    const auto rowsOn = [&](core::Connection &db) {
        QHash<qint64, std::vector<QVariant>> rows;
        for (std::size_t from = 0; from < wanted.size(); from += kAtOnce) {
            const std::size_t count = std::min(kAtOnce, wanted.size() - from);
            const QVariantList values(wanted.begin() + std::ptrdiff_t(from),
                                      wanted.begin() + std::ptrdiff_t(from + count));
            QStringList marks;
            marks.fill(u"?"_s, qsizetype(count));
            db.forEachRow(u"SELECT canum, "_s + names.join(u", "_s) + u" FROM ProcessTables WHERE canum IN ("_s
                              + marks.join(u", "_s) + u')',
                          values, [&](const std::vector<QVariant> &r) {
                              if (!rows.contains(r[0].toLongLong()))
                                  rows.insert(r[0].toLongLong(), r);
                          });
        }
        return rows;
    };
    // A row as ToHeld takes it, made only of the rows that differ.
    const auto asMap = [&others](const std::vector<QVariant> &r) {
        QVariantMap row;
        for (qsizetype i = 0; i < others.size(); ++i)
            row.insert(others[i], r[size_t(i) + 1]);
        return row;
    };
    const QHash<qint64, std::vector<QVariant>> mine = rowsOn(m_copy), theirs = rowsOn(m_back);
    for (const auto &[id, canum] : named) {
        const auto a = mine.constFind(canum), b = theirs.constFind(canum);
        const bool inMine = a != mine.cend(), inTheirs = b != theirs.cend();
        if (inMine && inTheirs && std::equal(a->begin(), a->end(), b->begin(), b->end(), Same))
            continue;
        if (const auto change = ToHeld(u"processtables"_s, {{u"canum"_s, canum}},
                                       inMine ? std::optional(asMap(*a)) : std::nullopt,
                                       inTheirs ? std::optional(asMap(*b)) : std::nullopt))
            out.push_back({id, id, *change});
    }
}

const QHash<QString, QVariantMap> &HeldRows::rowsBy(bool back, const QString &table, const QStringList &keys)
{
    const QString cached = (back ? u"b|"_s : u"c|"_s) + table.toLower() + u'|' + keys.join(u',').toLower();
    if (const auto found = m_rows.constFind(cached); found != m_rows.cend())
        return *found;
    // Read once, whole: the tables a line names row by row are the small
    // ones (texts, objects, settings), each read once however many it names.
    QHash<QString, QVariantMap> rows;
    const QStringList columns = shared(table);
    QStringList names;
    for (const QString &c : columns)
        names << core::QuoteIdentifier(c);
    core::Connection &db = back ? m_back : m_copy;
    if (!names.isEmpty())
        db.forEachRow(u"SELECT "_s + names.join(u", "_s) + u" FROM "_s + core::QuoteIdentifier(table), {},
                      [&](const std::vector<QVariant> &r) {
                          QVariantMap row;
                          for (qsizetype i = 0; i < columns.size(); ++i)
                              row.insert(columns[i], r[size_t(i)]);
                          QStringList key;
                          for (const QString &k : keys)
                              key << ValueOf(row, k).toString();
                          rows.insert(key.join(u'|'), row);
                      });
    return *m_rows.insert(cached, rows);
}

void HeldRows::row(const QString &id, const core::RowChange &named, std::vector<Held> &out)
{
    if (shared(named.table).isEmpty())
        return; // a table one game lacks
    // The columns the line names; a row it adds or removes, whole.
    QStringList wanted;
    if (!named.before.isEmpty() && !named.after.isEmpty())
        for (const QVariantMap *side : {&named.before, &named.after})
            for (auto it = side->cbegin(); it != side->cend(); ++it)
                wanted << it.key();
    const QStringList keys = named.key.keys();
    QStringList columns = shared(named.table);
    if (!wanted.isEmpty())
        columns.removeIf([&wanted](const QString &c) { return !wanted.contains(c, Qt::CaseInsensitive); });
    columns.removeIf([&keys](const QString &c) { return keys.contains(c, Qt::CaseInsensitive); });
    if (columns.isEmpty() && !wanted.isEmpty())
        return;
    QStringList key;
    for (const QString &k : keys)
        key << named.key.value(k).toString();
    // The row as each game holds it, of the columns named.
    const auto held = [&](bool back) -> std::optional<QVariantMap> {
        const QHash<QString, QVariantMap> &rows = rowsBy(back, named.table, keys);
        const auto found = rows.constFind(key.join(u'|'));
        if (found == rows.cend())
            return std::nullopt;
        QVariantMap out;
        for (const QString &c : columns)
            out.insert(c, ValueOf(*found, c));
        return out;
    };
    // Held by its columns: another line may name other columns of the row.
    if (const auto change = ToHeld(named.table, named.key, held(false), held(true)))
        out.push_back({wanted.isEmpty() ? id : id + u'|' + columns.join(u','), id, *change});
}

} // namespace orvix::walkthrough
