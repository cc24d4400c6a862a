#include "WordTextComparison.h"

#include "adventure/CondActLookup.h"
#include "adventure/SystemNumbers.h"
#include "core/Connection.h"

#include <QHash>
#include <QSet>

#include <iterator>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace orvix::formats {

const QStringList &NumberedTextKinds()
{
    static const QStringList kinds{u"entry words"_s,       u"entry condact texts"_s, u"exit words"_s,
                                   u"object nouns"_s,      u"object adjectives"_s,   u"object places"_s,
                                   u"object attributes"_s, u"word types"_s};
    return kinds;
}

namespace detail {

namespace {

using Row = std::vector<QVariant>;

QString Plain(const QVariant &v)
{
    return v.toString().simplified();
}

bool Same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Each change named once in its group, as a change or as a text rebuilt
// from the numbers the format carries.
class TextChanges
{
public:
    TextChanges(AdventureDifferences &out, const ComparisonScope &scope)
        : m_out(out), m_rebuilt(scope.rebuiltTexts)
    {
    }
    // `alwaysRebuilt`: the text is the number's whatever the format carries.
    void add(const QString &what, const QString &item, bool alwaysRebuilt = false)
    {
        const bool rebuilt = alwaysRebuilt || m_rebuilt.contains(what);
        const QString kind = what + (rebuilt ? u" rebuilt from their numbers"_s : u" read back otherwise"_s);
        const QString key = kind + u'\x1f' + item;
        if (m_seen.contains(key))
            return;
        m_seen.insert(key);
        if (rebuilt)
            m_out.addNotCarried(kind, item);
        else
            m_out.add(kind, item);
    }
    void compare(const QString &what, const QString &a, const QString &b)
    {
        if (!Same(a, b))
            add(what, a + u" as "_s + b);
    }

private:
    AdventureDifferences &m_out;
    const QStringList &m_rebuilt;
    QSet<QString> m_seen;
};

// The items of `a` that `b` holds otherwise, `width` words to an item
// ("NORTH 1" and "N 1" for exits); the whole texts when they hold
// different numbers of words.
std::vector<std::pair<QString, QString>> ChangedItems(const QString &a, const QString &b, int width)
{
    // Most texts read back as written: no item of them can differ.
    if (Same(a, b))
        return {};
    const QStringList x = a.split(u' ', Qt::SkipEmptyParts);
    const QStringList y = b.split(u' ', Qt::SkipEmptyParts);
    if (x.size() != y.size())
        return {{a, b}};
    std::vector<std::pair<QString, QString>> changed;
    for (qsizetype i = 0; i < x.size(); i += width) {
        QString one = x.mid(i, width).join(u' ');
        QString other = y.mid(i, width).join(u' ');
        if (!Same(one, other))
            changed.emplace_back(std::move(one), std::move(other));
    }
    return changed;
}

// A place word and its number (WORN and 253) are the one place: over the
// same numeric form, either spelling is the number's text rebuilt.
bool SamePlace(const QString &a, const QString &b)
{
    const auto place = [](const QString &text) {
        bool numeric = false;
        const int n = text.toInt(&numeric);
        return numeric ? n : adventure::detail::LocationWordNumber(adventure::detail::AsciiUpper(text));
    };
    const int p = place(a);
    return p >= adventure::LocNotCreated && p == place(b);
}

// The rows `sql` gives of `db`, by the number in their first column.
QHash<qint64, Row> RowsByNumber(core::Connection &db, const QString &sql)
{
    QHash<qint64, Row> rows;
    for (Row &r : db.query(sql).rows)
        rows.insert(r[0].toLongLong(), std::move(r));
    return rows;
}

// The texts of a written entry and of the entry read back it matches.
void CompareEntryTexts(TextChanges &changes, const std::vector<QVariant> &written, const std::vector<QVariant> &read)
{
    changes.compare(u"entry words"_s, Plain(written[1]), Plain(read[1]));
    changes.compare(u"entry words"_s, Plain(written[2]), Plain(read[2]));
    for (const auto &[before, after] : ChangedItems(Plain(written[3]), Plain(read[3]), 1))
        changes.add(u"entry condact texts"_s, before + u" as "_s + after, SamePlace(before, after));
}

void CompareExitTexts(TextChanges &changes, core::Connection &written, core::Connection &read)
{
    const QString sql = u"SELECT locnum, numericexits, exits FROM Locations"_s;
    const QHash<qint64, Row> back = RowsByNumber(read, sql);
    for (const Row &r : written.query(sql).rows) {
        const auto found = back.constFind(r[0].toLongLong());
        if (found == back.cend() || Plain(r[1]) != Plain(found->at(1)))
            continue; // other exits are named as such
        for (const auto &[before, after] : ChangedItems(Plain(r[2]), Plain(found->at(2)), 2))
            changes.add(u"exit words"_s, before + u" as "_s + after);
    }
}

void CompareObjectTexts(TextChanges &changes, core::Connection &written, core::Connection &read)
{
    // Each text follows the number it stands for, in the order of the query.
    static const char16_t *const kinds[] = {u"object nouns", u"object adjectives", u"object places",
                                            u"object attributes"};
    const QString sql = u"SELECT objnum, objnumnoun, objnoun, objnumadject, objadject, objloc, objlocdesc, "
                        u"objattrn, objattr FROM Objects"_s;
    const QHash<qint64, Row> back = RowsByNumber(read, sql);
    for (const Row &r : written.query(sql).rows) {
        const auto found = back.constFind(r[0].toLongLong());
        if (found == back.cend())
            continue;
        for (size_t p = 0; p < std::size(kinds); ++p) {
            const size_t number = 1 + 2 * p, text = number + 1;
            if (Plain(r[number]) != Plain(found->at(number)) || Same(Plain(r[text]), Plain(found->at(text))))
                continue; // another number is named with the objects
            changes.add(QString::fromUtf16(kinds[p]), u"Object "_s + r[0].toString() + u" ("_s + Plain(r[text])
                                                             + u" as "_s + Plain(found->at(text)) + u')');
        }
    }
}

void CompareWordTypeNames(TextChanges &changes, core::Connection &written, core::Connection &read)
{
    const QString sql = u"SELECT upper(Word) || '|' || vocnum || '|' || voctypen, Word, voctype FROM Vocabulary"_s;
    QHash<QString, QString> back;
    for (const Row &r : read.query(sql).rows)
        back.insert(r[0].toString(), Plain(r[2]));
    for (const Row &r : written.query(sql).rows) {
        const auto found = back.constFind(r[0].toString());
        if (found != back.cend() && !Same(Plain(r[2]), *found))
            changes.add(u"word types"_s, Plain(r[1]) + u" ("_s + Plain(r[2]) + u" as "_s + *found + u')');
    }
}

} // namespace

EntryMatch MatchEntries(core::Connection &written, core::Connection &read, const ComparisonScope &scope)
{
    EntryMatch match;
    TextChanges changes(match.texts, scope);
    // The entries matched by their numbers, in entry order among equals.
    const QString sql = u"SELECT "_s + EntryKey() + u", w1, w2, condacts FROM ProcessTables ORDER BY estype, canum"_s;
    QHash<QString, QList<Row>> back;
    read.forEachRow(sql, {}, [&](const Row &r) {
        const QString key = Plain(r[0]);
        back[key].append(r);
        ++match.readKeys[key];
    });
    // The written entries one at a time: the two adventures' entries are
    // never held whole at once.
    written.forEachRow(sql, {}, [&](const Row &r) {
        const QString key = Plain(r[0]);
        ++match.writtenKeys[key];
        const auto found = back.find(key);
        if (found == back.end() || found->isEmpty())
            return; // named with the entries not read back
        CompareEntryTexts(changes, r, found->takeFirst());
    });
    return match;
}

void CompareWordTexts(AdventureDifferences &out, core::Connection &written, core::Connection &read,
                      const ComparisonScope &scope, const EntryMatch &entries)
{
    // The entries' texts first, as they were found.
    for (const DifferenceGroup &g : entries.texts.groups())
        for (const QString &item : g.items)
            g.notCarried ? out.addNotCarried(g.kind, item) : out.add(g.kind, item);
    TextChanges changes(out, scope);
    CompareExitTexts(changes, written, read);
    CompareObjectTexts(changes, written, read);
    CompareWordTypeNames(changes, written, read);
}

} // namespace detail

} // namespace orvix::formats
