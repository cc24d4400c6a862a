#include "AdventureComparison.h"

#include "TableComparison.h"
#include "WordTextComparison.h"

#include "adventure/StoredText.h"
#include "core/Connection.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/LineReader.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <iterator>

using namespace Qt::Literals::StringLiterals;

namespace orvix::formats {

void AdventureDifferences::add(const QString &kind, const QString &item, std::vector<core::RowChange> changes)
{
    addTo(kind, item, false, std::move(changes));
}

void AdventureDifferences::addNotCarried(const QString &kind, const QString &item,
                                         std::vector<core::RowChange> changes)
{
    addTo(kind, item, true, std::move(changes));
}

void AdventureDifferences::addTo(const QString &kind, const QString &item, bool notCarried,
                                 std::vector<core::RowChange> &&changes)
{
    for (DifferenceGroup &g : m_groups) {
        if (g.kind == kind) {
            g.items << item;
            g.notCarried = g.notCarried || notCarried;
            std::move(changes.begin(), changes.end(), std::back_inserter(g.changes));
            return;
        }
    }
    m_groups.push_back({kind, {item}, notCarried, std::move(changes)});
}

const DifferenceGroup *AdventureDifferences::group(const QString &kind) const
{
    for (const DifferenceGroup &g : m_groups)
        if (g.kind == kind)
            return &g;
    return nullptr;
}

QStringList AdventureDifferences::itemsOfKind(const QString &part) const
{
    QStringList out;
    for (const DifferenceGroup &g : m_groups)
        if (g.kind.contains(part))
            out << g.items;
    return out;
}

int AdventureDifferences::itemCount() const
{
    int n = 0;
    for (const DifferenceGroup &g : m_groups)
        n += int(g.items.size());
    return n;
}

QStringList AdventureDifferences::lines(int shown) const
{
    return lines(false, shown) + lines(true, shown);
}

QString GroupLine(const DifferenceGroup &group, int shown)
{
    const bool all = shown < 0 || group.items.size() <= shown;
    QString line = QString::number(group.items.size()) + u' ' + group.kind + u": "_s
                   + (all ? group.items : group.items.mid(0, shown)).join(u", "_s);
    if (!all)
        line += u", \u2026"_s;
    return line;
}

QStringList AdventureDifferences::lines(bool notCarried, int shown) const
{
    QStringList out;
    for (const DifferenceGroup &g : m_groups)
        if (g.notCarried == notCarried)
            out << GroupLine(g, shown);
    return out;
}

namespace {

// Keys compared by column name in any case and by value as text: a number
// may be held as an int on one side and a 64-bit one on the other.
bool SameKey(const QVariantMap &a, const QVariantMap &b)
{
    if (a.size() != b.size())
        return false;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        bool found = false;
        for (auto jt = b.cbegin(); jt != b.cend(); ++jt)
            found = found
                    || (jt.key().compare(it.key(), Qt::CaseInsensitive) == 0 && jt.value().toString() == it.value().toString());
        if (!found)
            return false;
    }
    return true;
}

bool HoldsColumn(const QVariantMap &columns, const QString &column)
{
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

bool AdventureDifferences::removeItem(const QString &item, const QString &table, const QVariantMap &key,
                                      const QString &column)
{
    bool named = false;
    for (auto g = m_groups.begin(); g != m_groups.end();) {
        const auto of = [&](const core::RowChange &c) {
            return c.table.compare(table, Qt::CaseInsensitive) == 0 && SameKey(c.key, key)
                   && (HoldsColumn(c.before, column) || HoldsColumn(c.after, column));
        };
        if (!g->items.contains(item) || std::none_of(g->changes.begin(), g->changes.end(), of)) {
            ++g;
            continue;
        }
        named = true;
        g->items.removeAll(item);
        g->changes.erase(std::remove_if(g->changes.begin(), g->changes.end(), of), g->changes.end());
        g = g->items.isEmpty() ? m_groups.erase(g) : g + 1;
    }
    return named;
}

QString detail::EntryKey()
{
    return u"coalesce(estype, '') || '|' || coalesce(w1num, '') || '|' || coalesce(w2num, '') || '|' || "
           u"coalesce(numericcondacts, '')"_s;
}

namespace {

using detail::EntryKey;

// A text as it reads: raw line breaks and the old mark are the stored mark.
QString Normalized(const QString &text)
{
    QString out = core::NormalizeNewlines(text);
    out.replace(core::coreState().strOldChr, core::coreState().strCurChr);
    return out;
}

const QRegularExpression &TagPattern()
{
    static const QRegularExpression tag(u"<(/?)([A-Za-z#][^<>=]*)(=[^<>]*)?>"_s);
    return tag;
}

// How often each tag name (closing tags counted with their opening) stands
// in `text`, by lower-case name; `spelling` keeps a name as first written.
QHash<QString, int> TagCounts(const QString &text, QHash<QString, QString> *spelling = nullptr)
{
    QHash<QString, int> counts;
    for (auto it = TagPattern().globalMatch(text); it.hasNext();) {
        const QString name = it.next().captured(2);
        ++counts[name.toLower()];
        if (spelling && !spelling->contains(name.toLower()))
            spelling->insert(name.toLower(), name);
    }
    return counts;
}

// The print comma's tag, which a writer that cannot hold it writes as a
// blank: the words it parts stay apart.
bool IsPrintComma(const QString &lowerName)
{
    return u'<' + lowerName + u'>' == adventure::PrintCommaTag();
}

// `text` without the tags of `lowerNames`, the print comma's a blank.
QString WithoutTags(const QString &text, const QStringList &lowerNames)
{
    QString out;
    qsizetype from = 0;
    for (auto it = TagPattern().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(2).toLower();
        if (!lowerNames.contains(name))
            continue;
        out += QStringView(text).sliced(from, m.capturedStart() - from);
        if (IsPrintComma(name))
            out += u' ';
        from = m.capturedEnd();
    }
    out += QStringView(text).sliced(from);
    return out;
}

// `text` with each tag in capitals: the printer reads a tag in any case.
QString TagsInCapitals(const QString &text)
{
    QString out;
    qsizetype from = 0;
    for (auto it = TagPattern().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).sliced(from, m.capturedStart() - from);
        out += m.captured().toUpper();
        from = m.capturedEnd();
    }
    out += QStringView(text).sliced(from);
    return out;
}

// Where a text stands: its table, its number's column and its own.
struct TextPlace
{
    QString table, number, text;
    qint64 n = 0;
    // The text written as `from` read back as `to`.
    core::RowChange change(const QString &from, const QString &to) const
    {
        return {table, {{number, n}}, {{text, from}}, {{text, to}}};
    }
};

// A tag lost is named with the text as written without that tag alone;
// whatever else changed, with the text as read back.
void CompareText(AdventureDifferences &out, const QString &item, const TextPlace &place, const QString &writtenText,
                 const QString &readText)
{
    const QString a = Normalized(writtenText);
    const QString b = Normalized(readText);
    if (a == b || TagsInCapitals(a) == TagsInCapitals(b))
        return;
    QHash<QString, QString> spelling;
    const QHash<QString, int> before = TagCounts(a, &spelling);
    const QHash<QString, int> after = TagCounts(b);
    QStringList lost;
    // By name: a hash's order changes from one run of the program to the next.
    QStringList names = before.keys();
    names.sort();
    for (const QString &name : std::as_const(names))
        if (after.value(name) < before.value(name))
            lost << name;
    const QString rest = WithoutTags(a, lost);
    // The tags lost one after another, each change from the text the one
    // before left: the last gives the text the read-back holds where tags
    // are all it lost. A proof undoes a change only on a row holding its
    // text, so each names the text it leaves exactly.
    QString from = writtenText;
    for (qsizetype i = 0; i < lost.size(); ++i) {
        const QString &name = lost.at(i);
        const QString without = i + 1 == lost.size() && rest == b ? readText : WithoutTags(a, lost.mid(0, i + 1));
        out.add(u"texts lose their <"_s + spelling.value(name)
                    + (IsPrintComma(name) ? u"> tag (the print comma), a blank in its place"_s : u"> tag"_s),
                item, {place.change(from, without)});
        from = without;
    }
    if (rest == b)
        return;
    QString blanklessA = rest, blanklessB = b;
    blanklessA.remove(u' ');
    blanklessB.remove(u' ');
    out.add(blanklessA == blanklessB ? u"texts change their blanks"_s : u"texts read back changed"_s, item,
            {place.change(writtenText, readText)});
}

struct TextTable
{
    const char16_t *table, *number, *text, *label, *plural;
};

void CompareTexts(AdventureDifferences &out, core::Connection &written, core::Connection &read, const TextTable &t)
{
    const QString sql = u"SELECT "_s + QString::fromUtf16(t.number) + u", "_s + QString::fromUtf16(t.text)
                        + u" FROM "_s + QString::fromUtf16(t.table) + u" ORDER BY 1"_s;
    QMap<qint64, QString> readTexts;
    for (const auto &r : read.query(sql).rows)
        readTexts.insert(r[0].toLongLong(), r[1].toString());
    const QString label = QString::fromUtf16(t.label) + u' ';
    const QString plural = QString::fromUtf16(t.plural);
    TextPlace place{QString::fromUtf16(t.table), QString::fromUtf16(t.number), QString::fromUtf16(t.text)};
    for (const auto &r : written.query(sql).rows) {
        place.n = r[0].toLongLong();
        const QString item = label + QString::number(place.n);
        const auto found = readTexts.constFind(place.n);
        if (found == readTexts.constEnd()) {
            out.add(plural + u" not read back"_s, item, {{place.table, {{place.number, place.n}}, {{place.text, r[1]}}, {}}});
            continue;
        }
        CompareText(out, item, place, r[1].toString(), *found);
        readTexts.erase(found);
    }
    for (auto it = readTexts.cbegin(); it != readTexts.cend(); ++it)
        out.add(plural + u" the reading adds"_s, label + QString::number(it.key()),
                {{place.table, {{place.number, it.key()}}, {}, {{place.text, it.value()}}}});
}

QString TypeName(int type)
{
    static const char16_t *names[] = {u"verb", u"adverb", u"noun", u"adjective", u"preposition", u"conjunction",
                                      u"pronoun", u"reserved"};
    return type >= 0 && type < 8 ? QString::fromUtf16(names[type]) : u"type "_s + QString::number(type);
}

void CompareVocabulary(AdventureDifferences &out, core::Connection &written, core::Connection &read,
                       const QString &wordOrder)
{
    struct Word
    {
        QString text;
        int number, type;
        QVariant typeName;
        // The row of the written adventure, as a change finds it.
        QVariantMap key() const { return {{u"word"_s, text}, {u"vocnum"_s, number}, {u"voctypen"_s, type}}; }
    };
    // The written words in the order the writer wrote them: of those that
    // read back as one shorter word, the first is the one the file holds.
    const QString order = core::IsValidSortOrder(u"Vocabulary"_s, wordOrder) ? wordOrder : u"voctypen, vocnum, word"_s;
    const auto load = [](core::Connection &c, const QString &sql, std::vector<QString> *inOrder) {
        QMap<QString, Word> words;
        for (const auto &r : c.query(sql).rows) {
            const Word w{r[0].toString(), r[1].toInt(), r[2].toInt(), r[3]};
            const QString key = w.text.toUpper() + u'|' + QString::number(w.number) + u'|' + QString::number(w.type);
            if (inOrder && !words.contains(key))
                inOrder->push_back(key);
            words.insert(key, w);
        }
        return words;
    };
    const QString sql = u"SELECT Word, vocnum, voctypen, voctype FROM Vocabulary"_s;
    std::vector<QString> keys;
    const QMap<QString, Word> before = load(written, sql + u" ORDER BY "_s + order + u", rowid"_s, &keys);
    QMap<QString, Word> after = load(read, sql, nullptr);
    const auto name = [](const Word &w) {
        return w.text + u" ("_s + TypeName(w.type) + u' ' + QString::number(w.number) + u')';
    };
    for (const QString &key : keys) {
        const auto it = before.constFind(key);
        if (after.remove(it.key()) > 0)
            continue;
        // A word read back shorter: the same number and type, its first letters.
        QString cut;
        for (auto a = after.begin(); a != after.end(); ++a) {
            if (a->number == it->number && a->type == it->type && !a->text.isEmpty()
                && it->text.startsWith(a->text, Qt::CaseInsensitive) && !before.contains(a.key())) {
                cut = a->text;
                after.erase(a);
                break;
            }
        }
        if (cut.isEmpty())
            out.add(u"words not read back"_s, name(*it), {{u"vocabulary"_s, it->key(), {{u"voctype"_s, it->typeName}}, {}}});
        else
            out.add(u"words read back cut"_s, name(*it) + u" as "_s + cut,
                    {{u"vocabulary"_s, it->key(), {{u"word"_s, it->text}}, {{u"word"_s, cut}}}});
    }
    for (const Word &w : std::as_const(after))
        out.add(u"words the reading adds"_s, name(w), {{u"vocabulary"_s, w.key(), {}, {{u"voctype"_s, w.typeName}}}});
}

void CompareExits(AdventureDifferences &out, core::Connection &written, core::Connection &read)
{
    const QString sql = u"SELECT locnum, numericexits, exits FROM Locations"_s;
    QHash<qint64, std::vector<QVariant>> after;
    for (auto &r : read.query(sql).rows)
        after.insert(r[0].toLongLong(), std::move(r));
    for (const auto &r : written.query(sql).rows) {
        const auto found = after.constFind(r[0].toLongLong());
        if (found != after.constEnd() && found->at(1).toString().simplified() != r[1].toString().simplified())
            out.add(u"locations change their exits"_s, u"Location "_s + r[0].toString(),
                    {{u"locations"_s, {{u"locnum"_s, r[0]}}, {{u"numericexits"_s, r[1]}, {u"exits"_s, r[2]}},
                      {{u"numericexits"_s, found->at(1)}, {u"exits"_s, found->at(2)}}}});
    }
}

void CompareObjects(AdventureDifferences &out, core::Connection &written, core::Connection &read)
{
    const QString sql = u"SELECT objnum, objnumnoun, objnumadject, objloc, objweight, objattrn FROM Objects"_s;
    QHash<qint64, std::vector<QVariant>> after;
    for (const auto &r : read.query(sql).rows)
        after.insert(r[0].toLongLong(), r);
    static const char16_t *kinds[] = {u"objects change their noun", u"objects change their adjective",
                                      u"objects change their start place", u"objects change their weight",
                                      u"objects change their attributes"};
    static const char16_t *columns[] = {u"objnum", u"objnumnoun", u"objnumadject", u"objloc", u"objweight", u"objattrn"};
    for (const auto &r : written.query(sql).rows) {
        const auto found = after.constFind(r[0].toLongLong());
        if (found == after.constEnd())
            continue; // named with the object texts
        for (size_t i = 1; i <= 5; ++i) {
            if (r[i].toString() == found->at(i).toString())
                continue;
            const QString column = QString::fromUtf16(columns[i]);
            out.add(QString::fromUtf16(kinds[i - 1]),
                    u"Object "_s + r[0].toString() + u" ("_s + r[i].toString() + u" as "_s + found->at(i).toString() + u')',
                    {{u"objects"_s, {{u"objnum"_s, r[0]}}, {{column, r[i]}}, {{column, found->at(i)}}}});
        }
    }
}

// The change of an entry that one adventure lacks, from its row (`first`
// on, its columns named `columns` in lower case): removed from the written
// adventure, or added to it as read back.
core::RowChange EntryChange(const QStringList &columns, const std::vector<QVariant> &row, size_t first, bool added)
{
    core::RowChange change{u"processtables"_s, {}, {}, {}};
    QVariantMap &values = added ? change.after : change.before;
    for (qsizetype i = 0; i < columns.size() && first + size_t(i) < row.size(); ++i) {
        if (columns[i] == u"canum"_s)
            change.key.insert(columns[i], row[first + size_t(i)]);
        else
            values.insert(columns[i], row[first + size_t(i)]);
    }
    if (values.isEmpty())
        values = change.key;
    return change;
}

// `unmatched` less each of `other`; what is left over is unmatched, and
// `added` says of which adventure. The table is read once, its rows in
// entry order, and only the unmatched ones are kept.
void NameEntries(AdventureDifferences &out, core::Connection &c, QHash<QString, int> unmatched,
                 const QHash<QString, int> &other, const QString &kind, bool added)
{
    bool any = false;
    for (auto it = unmatched.begin(); it != unmatched.end(); ++it) {
        it.value() -= other.value(it.key());
        any = any || it.value() > 0;
    }
    if (!any)
        return;
    QStringList columns;
    for (const core::ColumnInfo &column : c.columns(u"ProcessTables"_s))
        columns << column.name.toLower();
    constexpr size_t first = 4;
    c.forEachRow(u"SELECT "_s + EntryKey() + u", estype, w1, w2, * FROM ProcessTables ORDER BY estype, canum"_s,
                 {}, [&](const std::vector<QVariant> &r) {
                     int &left = unmatched[r[0].toString().simplified()];
                     if (left <= 0)
                         return;
                     --left;
                     out.add(kind,
                             u"Process "_s + r[1].toString() + u": "_s + r[2].toString() + u' ' + r[3].toString(),
                             {EntryChange(columns, r, first, added)});
                 });
}

// The entries as one text each, the numeric form with its blanks made
// single; only the entries that differ are looked at again for their words.
void CompareEntries(AdventureDifferences &out, core::Connection &written, core::Connection &read,
                    const detail::EntryMatch &entries)
{
    NameEntries(out, written, entries.writtenKeys, entries.readKeys, u"process entries not read back"_s, false);
    NameEntries(out, read, entries.readKeys, entries.writtenKeys, u"process entries the reading adds"_s, true);
}

} // namespace

AdventureDifferences CompareAdventures(core::Connection &written, core::Connection &read,
                                       const ComparisonScope &scope)
{
    AdventureDifferences out;
    detail::CompareAllSettings(out, written, read, scope);
    CompareVocabulary(out, written, read, scope.wordOrder);
    static const TextTable texts[] = {
        {u"Messages", u"msgnum", u"msgmsg", u"Message", u"messages"},
        {u"SystemMessages", u"smsgnum", u"smsgmsg", u"System Message", u"system messages"},
        {u"Locations", u"locnum", u"locdesc", u"Location", u"locations"},
        {u"Objects", u"objnum", u"objdesc", u"Object", u"objects"},
    };
    for (const TextTable &t : texts)
        CompareTexts(out, written, read, t);
    CompareExits(out, written, read);
    CompareObjects(out, written, read);
    const detail::EntryMatch entries = detail::MatchEntries(written, read, scope);
    CompareEntries(out, written, read, entries);
    detail::CompareWordTexts(out, written, read, scope, entries);
    detail::CompareCatalogueTables(out, written, read, scope);
    return out;
}

} // namespace orvix::formats
