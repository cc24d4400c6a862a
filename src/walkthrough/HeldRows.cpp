#include "HeldRows.h"

#include "core/Connection.h"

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

// The columns of `table` both games hold, of `wanted` (all of them when
// none is asked for), as `copy` spells them.
QStringList Shared(core::Connection &copy, core::Connection &back, const QString &table, const QStringList &wanted)
{
    QSet<QString> inBack;
    for (const core::ColumnInfo &c : back.columns(table))
        inBack.insert(c.name.toLower());
    QStringList out;
    for (const core::ColumnInfo &c : copy.columns(table))
        if (inBack.contains(c.name.toLower())
            && (wanted.isEmpty() || wanted.contains(c.name, Qt::CaseInsensitive)))
            out << c.name;
    return out;
}

// The row of `table` that `key` finds on `db`, its `columns`; none when
// there is no such row.
std::optional<QVariantMap> RowOf(core::Connection &db, const QString &table, const QVariantMap &key,
                                 const QStringList &columns)
{
    QStringList names, where;
    QVariantList values;
    for (const QString &c : columns)
        names << core::QuoteIdentifier(c);
    for (auto it = key.cbegin(); it != key.cend(); ++it) {
        where << core::QuoteIdentifier(it.key()) + u" = ?"_s;
        values << it.value();
    }
    const core::QueryResult r = db.query(u"SELECT "_s + (names.isEmpty() ? u"1"_s : names.join(u", "_s)) + u" FROM "_s
                                             + core::QuoteIdentifier(table)
                                             + (where.isEmpty() ? QString() : u" WHERE "_s + where.join(u" AND "_s))
                                             + u" LIMIT 1"_s,
                                         values);
    if (r.rows.empty())
        return std::nullopt;
    QVariantMap out;
    for (qsizetype i = 0; i < columns.size(); ++i)
        out.insert(columns[i], r.rows.front()[size_t(i)]);
    return out;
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
            entry(id, id.section(u'|', 1).toLongLong(), out);
        else
            row(id, r, out);
    }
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

void HeldRows::entry(const QString &id, qint64 canum, std::vector<Held> &out)
{
    const QStringList columns = Shared(m_copy, m_back, u"ProcessTables"_s, {});
    const QVariantMap key{{u"canum"_s, canum}};
    QStringList others = columns;
    others.removeIf([](const QString &c) { return c.compare(u"canum"_s, Qt::CaseInsensitive) == 0; });
    const QVariantMap found{{u"canum"_s, canum}};
    if (const auto change = ToHeld(u"processtables"_s, key, RowOf(m_copy, u"ProcessTables"_s, found, others),
                                   RowOf(m_back, u"ProcessTables"_s, found, others)))
        out.push_back({id, id, *change});
}

void HeldRows::row(const QString &id, const core::RowChange &named, std::vector<Held> &out)
{
    if (!m_copy.hasTable(named.table) || !m_back.hasTable(named.table))
        return;
    // The columns the line names; a row it adds or removes, whole.
    QStringList wanted;
    if (!named.before.isEmpty() && !named.after.isEmpty())
        for (const QVariantMap *side : {&named.before, &named.after})
            for (auto it = side->cbegin(); it != side->cend(); ++it)
                wanted << it.key();
    QStringList columns = Shared(m_copy, m_back, named.table, wanted);
    columns.removeIf([&named](const QString &c) {
        return std::any_of(named.key.keyBegin(), named.key.keyEnd(),
                           [&c](const QString &k) { return k.compare(c, Qt::CaseInsensitive) == 0; });
    });
    if (columns.isEmpty() && !wanted.isEmpty())
        return;
    const auto mine = RowOf(m_copy, named.table, named.key, columns);
    const auto theirs = RowOf(m_back, named.table, named.key, columns);
    if (const auto change = ToHeld(named.table, named.key, mine, theirs))
        out.push_back({id, id, *change});
}

} // namespace orvix::walkthrough
