#include "TableComparison.h"

#include "core/Connection.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/LineReader.h"
#include "core/TableCatalogue.h"
#include "adventure/TypeRanges.h"
#include "picture/Drawstring.h"

#include <QHash>
#include <QSet>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::formats::detail {

namespace {

using Row = std::vector<QVariant>;

// How a table's rows are named in a report and which of its columns stay
// out of the row by row comparison.
struct TableRule
{
    const char16_t *table;   // lower case
    const char16_t *item;    // one row; %1 and %2 are its key values
    const char16_t *plural;  // the rows, in a group's kind
    const char16_t *key;     // the columns that tell rows apart; empty: the whole row
    const char16_t *skipped = u""; // columns compared by the dedicated comparisons
    bool rowsNamedElsewhere = false; // a missing or added row is named there
};

const TableRule kRules[] = {
    {u"locations", u"Location %1", u"locations", u"locnum", u"locnum,locdesc,numericexits,exits,numexits,oldpicloc",
     true},
    {u"flags", u"Flag %1", u"flags", u"flgnum"},
    {u"procdesc", u"Process %1", u"process tables", u"pmsgnum"},
    {u"characters", u"character %2 of set %1", u"glyphs", u"charset,charnum"},
    {u"pictures", u"Picture %1", u"pictures", u"locnum"},
    {u"sounds", u"Sound %1", u"sounds", u"sndnum"},
    {u"package", u"package file %1 %2", u"package files", u"pkgtype,pkgname"},
    {u"header", u"Header %1", u"header rows", u"hdrkey"},
    // The versions and marks of the program that made the file.
    {u"system", u"System row %1", u"system rows", u"systemnum",
     u"sysinidate,sysexportversion,ideversion,engversion,flagchange"},
    {u"codes", u"Special code %1", u"special codes", u"codenum"},
    {u"commands", u"Graphics command %1", u"graphics commands", u"conum"},
    {u"condacts", u"Condact %1", u"condacts", u"canum"},
    {u"databases", u"Database row %1", u"database catalogue rows", u"dbnum"},
    // The grids' column widths are where the user last dragged them.
    {u"tables", u"Dictionary row %1 %2", u"data dictionary rows", u"tablenum,fieldname", u"gridwidth"},
    {u"templates", u"Template %1", u"templates", u"tempname"},
};

// The tables the dedicated comparisons cover whole.
bool CoveredElsewhere(const QString &table)
{
    static const QSet<QString> covered{u"messages"_s, u"systemmessages"_s, u"objects"_s,
                                       u"vocabulary"_s, u"processtables"_s, u"adventure"_s};
    return covered.contains(table);
}

// A column as a report names it; any other by its own name.
QString ColumnName(const QString &column)
{
    static const QHash<QString, QString> names{
        {u"locshortdesc"_s, u"short description"_s}, {u"picloc"_s, u"picture file"_s},
        {u"pickey"_s, u"picture key"_s},             {u"picgraphic"_s, u"stored picture"_s},
        {u"flgdesc"_s, u"description"_s},            {u"flgtype"_s, u"type"_s},
        {u"flguse"_s, u"use"_s},                     {u"flgmod"_s, u"changeable mark"_s},
        {u"flgchg"_s, u"changed mark"_s},            {u"pmsgmsg"_s, u"name"_s},
        {u"charvals"_s, u"bytes"_s},                 {u"charsetname"_s, u"set name"_s},
        {u"charsetnum"_s, u"set label"_s},           {u"charkey"_s, u"key"_s},
        {u"drawstring"_s, u"drawing"_s},             {u"loctype"_s, u"type"_s},
        {u"locink"_s, u"ink"_s},                     {u"locpaper"_s, u"paper"_s},
        {u"picname"_s, u"picture file"_s},           {u"roompicnum"_s, u"location"_s},
        {u"sndfreq"_s, u"frequency"_s}};
    return names.value(column, column);
}

// Columns compared as drawings.
bool IsDrawing(const QString &column)
{
    return column == u"drawstring"_s;
}

QString Text(const QVariant &v)
{
    if (v.isNull())
        return QString();
    QString text = v.toString();
    if (text.contains(u'\r') || text.contains(u'\n') || text.contains(core::coreState().strOldChr)) {
        text = core::NormalizeNewlines(text);
        text.replace(core::coreState().strOldChr, core::coreState().strCurChr);
    }
    return text;
}

bool IsBytes(const QVariant &v)
{
    return v.typeId() == QMetaType::QByteArray;
}

// A drawing as its commands and their numbers, read as the drawstring check
// reads them: "010", "10" and "10.0" are one value.
QString Drawing(const QString &drawstring)
{
    QStringList tokens = drawstring.simplified().split(u' ', Qt::SkipEmptyParts);
    for (QString &t : tokens) {
        const picture::DrawNumber n = picture::ParseDrawNumber(t);
        if (n.ok())
            t = QString::number(n.value);
    }
    return tokens.join(u' ').toUpper();
}

bool SameValue(const QVariant &a, const QVariant &b, bool drawing)
{
    if (IsBytes(a) || IsBytes(b))
        return a.toByteArray() == b.toByteArray();
    const QString x = Text(a), y = Text(b);
    return drawing ? Drawing(x) == Drawing(y) : x == y;
}

// A stored picture's column holds the integer 1 until a picture is stored
// in it: that, empty and none are all "no picture"; a picture file's name of
// blanks alone (the location editor's "none") is none as well.
QVariant WithoutPlaceholder(const QString &column, const QVariant &v)
{
    // A picture's room never given is none (-1), as the export file writes it.
    if (column == u"roompicnum"_s && v.isNull())
        return -1;
    if (column == u"picloc"_s || column == u"picname"_s)
        return IsBytes(v) || adventure::NamesPictureFile(Text(v)) ? v : QVariant();
    if (!column.endsWith(u"picgraphic"_s))
        return v;
    const QByteArray bytes = IsBytes(v) ? v.toByteArray() : Text(v).trimmed().toLatin1();
    return bytes.isEmpty() || bytes == "1" ? QVariant() : v;
}

// " (x as y)" when both values are short enough to read in a list.
QString Values(const QVariant &a, const QVariant &b)
{
    const auto shown = [](const QVariant &v, QString *out) {
        if (IsBytes(v))
            return false;
        const QString t = Text(v);
        if (t.size() > 30 || t.contains(core::coreState().strCurChr))
            return false;
        *out = t.trimmed().isEmpty() ? u"\"\""_s : t;
        return true;
    };
    QString x, y;
    return shown(a, &x) && shown(b, &y) ? u" ("_s + x + u" as "_s + y + u')' : QString();
}

// A table's rule as the comparer uses it.
struct Plan
{
    QString item, plural;
    QStringList key, skipped;
    bool rowsNamedElsewhere = false;
};

class TableComparer
{
public:
    TableComparer(AdventureDifferences &out, const ComparisonScope &scope, const QString &table, Plan plan)
        : m_out(out), m_scope(scope), m_table(table), m_rule(std::move(plan)), m_key(m_rule.key),
          m_skipped(m_rule.skipped.begin(), m_rule.skipped.end())
    {
        if (m_scope.formatName.isEmpty())
            return; // no format: every difference is a change
        for (const NotCarried &n : scope.notCarried)
            if (n.table.compare(table, Qt::CaseInsensitive) == 0)
                m_notCarried.push_back(&n);
        // A table the format does not write is not carried whole.
        if (!scope.carriedTables.isEmpty() && !scope.carriedTables.contains(table))
            m_wholeTable = m_rule.plural;
    }

    void run(core::Connection &written, core::Connection &read)
    {
        const core::QueryResult a = load(written), b = load(read);
        if (a.columns.empty())
            return;
        columnsOf(a, b);
        QHash<QString, QList<int>> readRows;
        for (int i = 0; i < int(b.rows.size()); ++i)
            readRows[keyOf(b.rows[size_t(i)], m_readIndex)].append(i);
        for (const Row &row : a.rows) {
            auto found = readRows.find(keyOf(row, m_writtenIndex));
            if (found == readRows.end() || found->isEmpty()) {
                if (!m_rule.rowsNamedElsewhere)
                    rowDifference(u" not read back"_s, row, m_writtenIndex, false);
                continue;
            }
            compareRow(row, b.rows[size_t(found->takeFirst())]);
        }
        if (m_rule.rowsNamedElsewhere)
            return;
        // Named in the table's order, not the hash's.
        std::vector<int> added;
        for (auto it = readRows.cbegin(); it != readRows.cend(); ++it)
            added.insert(added.end(), it.value().begin(), it.value().end());
        std::sort(added.begin(), added.end());
        for (int i : added)
            rowDifference(u" the reading adds"_s, b.rows[size_t(i)], m_readIndex, true);
    }

private:
    core::QueryResult load(core::Connection &c)
    {
        if (!c.hasTable(m_table))
            return {};
        QStringList order;
        for (const QString &k : m_key)
            order << core::QuoteIdentifier(k);
        return c.query(u"SELECT * FROM "_s + core::QuoteIdentifier(m_table) + u" ORDER BY "_s
                       + (order.isEmpty() ? u"rowid"_s : order.join(u", "_s)));
    }

    // The columns both adventures have, by their place in each result.
    void columnsOf(const core::QueryResult &a, const core::QueryResult &b)
    {
        QHash<QString, int> inRead;
        for (int i = 0; i < int(b.columns.size()); ++i)
            inRead.insert(b.columns[size_t(i)].name.toLower(), i);
        for (int i = 0; i < int(a.columns.size()); ++i) {
            const QString name = a.columns[size_t(i)].name.toLower();
            const auto j = inRead.constFind(name);
            if (j == inRead.cend())
                continue;
            m_writtenIndex.insert(name, i);
            m_readIndex.insert(name, *j);
            if (!m_skipped.contains(name) && !m_key.contains(name))
                m_compared << name;
        }
    }

    QString keyOf(const Row &row, const QHash<QString, int> &index) const
    {
        QStringList parts;
        for (const QString &k : m_key.isEmpty() ? m_compared : m_key)
            parts << Text(row[size_t(index.value(k))]).simplified();
        return parts.join(u'\x1f');
    }

    QString itemOf(const Row &row, const QHash<QString, int> &index) const
    {
        QString item = m_rule.item;
        const auto value = [&](const QString &column) { return Text(row[size_t(index.value(column))]).left(30); };
        if (m_key.isEmpty())
            return item.replace(u"%1"_s, m_compared.isEmpty() ? QString() : value(m_compared.first())).trimmed();
        item.replace(u"%1"_s, value(m_key.first()));
        return item.replace(u"%2"_s, m_key.size() > 1 ? value(m_key.at(1)) : QString()).trimmed();
    }

    void addNotCarried(const QString &what, const QString &item, std::vector<core::RowChange> changes)
    {
        m_out.addNotCarried(what + u" are not carried by "_s + m_scope.formatName, item, std::move(changes));
    }

    // What the format cannot carry of `column` ("" for the whole row) of
    // `row`; empty when it carries it.
    QString notCarriedOf(const QString &column, const Row &row, const QHash<QString, int> &index) const
    {
        const RowValues values = [&](const QString &c) {
            const auto at = index.constFind(c.toLower());
            return at == index.cend() ? QVariant() : row[size_t(*at)];
        };
        for (const NotCarried *n : m_notCarried) {
            const bool columnMatches = n->column.isEmpty() || n->column.compare(column, Qt::CaseInsensitive) == 0;
            if (columnMatches && (!n->rows || n->rows(values)))
                return n->what.isEmpty() ? m_rule.plural : n->what;
        }
        return m_wholeTable;
    }

    // The columns that find `row` in its adventure, with its values.
    QVariantMap keyOfRow(const Row &row, const QHash<QString, int> &index) const
    {
        QVariantMap key;
        for (const QString &k : m_key.isEmpty() ? m_compared : m_key)
            key.insert(k, row[size_t(index.value(k))]);
        return key;
    }

    // A row of the written adventure not read back, or one the reading adds
    // (`added`), as a change of the written adventure.
    core::RowChange rowChange(const Row &row, const QHash<QString, int> &index, bool added) const
    {
        core::RowChange change{m_table, keyOfRow(row, index), {}, {}};
        QVariantMap &values = added ? change.after : change.before;
        for (auto it = index.cbegin(); it != index.cend(); ++it)
            if (!change.key.contains(it.key()))
                values.insert(it.key(), row[size_t(it.value())]);
        if (values.isEmpty()) // a row of its key alone
            values = change.key;
        return change;
    }

    void rowDifference(const QString &how, const Row &row, const QHash<QString, int> &index, bool added)
    {
        // A missing row is not carried only when none of it is; a row the
        // reading adds is gained, whatever the format carries of it.
        const QString whole = added ? QString() : notCarriedOf(QString(), row, index);
        if (whole.isEmpty())
            m_out.add(m_rule.plural + how, itemOf(row, index), {rowChange(row, index, added)});
        else
            addNotCarried(whole, itemOf(row, index), {rowChange(row, index, added)});
    }

    void compareRow(const Row &a, const Row &b)
    {
        for (const QString &c : std::as_const(m_compared)) {
            const QVariant x = WithoutPlaceholder(c, a[size_t(m_writtenIndex.value(c))]);
            const QVariant y = WithoutPlaceholder(c, b[size_t(m_readIndex.value(c))]);
            if (SameValue(x, y, IsDrawing(c)))
                continue;
            const QString item = itemOf(a, m_writtenIndex);
            const QString what = notCarriedOf(c, a, m_writtenIndex);
            std::vector<core::RowChange> change{{m_table, keyOfRow(a, m_writtenIndex),
                                                 {{c, a[size_t(m_writtenIndex.value(c))]}},
                                                 {{c, b[size_t(m_readIndex.value(c))]}}}};
            if (what.isEmpty()) {
                m_out.add(m_rule.plural + u" change their "_s + ColumnName(c), item + Values(x, y), std::move(change));
                continue;
            }
            addNotCarried(what, item, std::move(change));
            if (what == notCarriedOf(QString(), a, m_writtenIndex))
                return; // the row once, however many of its columns differ
        }
    }

    AdventureDifferences &m_out;
    const ComparisonScope &m_scope;
    QString m_table;
    const Plan m_rule;
    QStringList m_key, m_compared;
    QSet<QString> m_skipped;
    std::vector<const NotCarried *> m_notCarried; // the rules of this table
    QString m_wholeTable; // what the table's rows are called when none is carried
    QHash<QString, int> m_writtenIndex, m_readIndex;
};

// The rule of a table; a table no rule names (one added to the catalogue
// later) is compared by its unique key when it has one, else row by row whole.
Plan PlanFor(const QString &table, int slot)
{
    for (const TableRule &r : kRules)
        if (table == QStringView(r.table))
            return Plan{QString::fromUtf16(r.item), QString::fromUtf16(r.plural),
                        QString::fromUtf16(r.key).split(u',', Qt::SkipEmptyParts),
                        QString::fromUtf16(r.skipped).split(u',', Qt::SkipEmptyParts), r.rowsNamedElsewhere};
    const core::SlotInfo &info = core::SlotCatalogue(slot);
    const bool keyed = info.uniqueKey && info.keyColumn;
    return Plan{table + (keyed ? u" %1"_s : u" row %1"_s), table + u" rows"_s,
                keyed ? QStringList{QString::fromUtf16(info.keyColumn).toLower()} : QStringList(), {}, false};
}

} // namespace

void CompareCatalogueTables(AdventureDifferences &out, core::Connection &written, core::Connection &read,
                            const ComparisonScope &scope)
{
    QSet<QString> seen;
    for (int slot = 1; slot <= core::SlotCount; ++slot) {
        const QString table = core::SlotTableLower(slot);
        if (table.isEmpty() || seen.contains(table) || CoveredElsewhere(table))
            continue;
        seen.insert(table);
        TableComparer(out, scope, table, PlanFor(table, slot)).run(written, read);
    }
}

void CompareAllSettings(AdventureDifferences &out, core::Connection &written, core::Connection &read,
                        const ComparisonScope &scope)
{
    // The settings by the names the settings editor gives them; the first
    // seven, which change how the game plays or shows, come first.
    static const std::pair<const char16_t *, const char16_t *> named[] = {
        {u"adventype", u"adventure type"},     {u"maxobj", u"most objects carried"},
        {u"maxweight", u"most weight carried"}, {u"defprintwidth", u"print width"},
        {u"textcolor", u"ink colour"},         {u"backcolor", u"paper colour"},
        {u"font", u"character set"},           {u"advname", u"name"},
        {u"savename", u"save name"},           {u"author", u"author"},
        {u"datecreated", u"creation date"},    {u"version", u"version"},
        {u"startloc", u"start location"},      {u"fontsize", u"font size"},
        {u"defpickey", u"default picture key"}, {u"defpicloc", u"default picture"},
        {u"defsndchan", u"sound channel"},     {u"defsnddev", u"sound device"},
        {u"defsndvoice", u"sound voice"},      {u"defsndvol", u"sound volume"},
        {u"defsndbal", u"sound balance"},      {u"defsndbass", u"sound base note"},
        {u"defsnddevname", u"sound device name"}, {u"advdesc", u"description"},
        {u"advpicloc", u"About picture"},      {u"advcontactinfo", u"contact information"},
        {u"graphics", u"Graphics"},            {u"sound", u"Sound"},
        {u"charsets", u"CharSets"},            {u"advpicgraphic", u"stored About picture"},
        {u"defpicgraphic", u"stored default picture"}, {u"sortobjects", u"sort order of the objects"},
        {u"sortvocabulary", u"sort order of the vocabulary"}, {u"sorttables", u"sort order of the tables"},
        {u"sortcondacts", u"sort order of the condacts"}, {u"sortcommands", u"sort order of the commands"},
    };
    // What says how the adventure was made, not what it is.
    static const QSet<QString> bookkeeping{u"advnum"_s,         u"source"_s,       u"unbrenned"_s,   u"graphicsindb"_s,
                                           u"graphicsadded"_s,  u"oldadvpicloc"_s, u"olddefpicloc"_s};
    const core::QueryResult a = written.query(u"SELECT * FROM Adventure LIMIT 1"_s);
    const core::QueryResult b = read.query(u"SELECT * FROM Adventure LIMIT 1"_s);
    if (a.rows.empty() || b.rows.empty())
        return;
    QHash<QString, int> inWritten, inRead;
    QStringList order;
    for (int i = 0; i < int(a.columns.size()); ++i)
        inWritten.insert(a.columns[size_t(i)].name.toLower(), i);
    for (int i = 0; i < int(b.columns.size()); ++i)
        inRead.insert(b.columns[size_t(i)].name.toLower(), i);
    QHash<QString, QString> names;
    for (const auto &[column, name] : named) {
        order << QString::fromUtf16(column);
        names.insert(order.last(), QString::fromUtf16(name));
    }
    for (const auto &c : a.columns)
        if (!order.contains(c.name.toLower()))
            order << c.name.toLower();
    for (const QString &column : std::as_const(order)) {
        if (bookkeeping.contains(column) || !inWritten.contains(column) || !inRead.contains(column))
            continue;
        const QVariant x = WithoutPlaceholder(column, a.rows[0][size_t(inWritten.value(column))]);
        const QVariant y = WithoutPlaceholder(column, b.rows[0][size_t(inRead.value(column))]);
        const bool same = IsBytes(x) || IsBytes(y)
                              ? x.toByteArray() == y.toByteArray()
                              : Text(x).trimmed().compare(Text(y).trimmed(), Qt::CaseInsensitive) == 0;
        if (same)
            continue;
        const QString name = names.value(column, column);
        const bool carried = scope.formatName.isEmpty() || scope.carriedSettings.isEmpty()
                             || scope.carriedSettings.contains(column);
        // The save name and the day of creation come from the new file.
        const bool ofTheFile = column == u"savename"_s || column == u"datecreated"_s || column == u"advname"_s;
        const QString shown = ofTheFile ? QString() : Values(x, y);
        const QString item = shown.isEmpty() ? name : name + u' ' + shown.mid(2).chopped(1);
        std::vector<core::RowChange> change{{u"adventure"_s,
                                             {},
                                             {{column, a.rows[0][size_t(inWritten.value(column))]}},
                                             {{column, b.rows[0][size_t(inRead.value(column))]}}}};
        if (carried)
            out.add(u"settings change"_s, item, std::move(change));
        else
            out.addNotCarried(u"settings are not carried by "_s + scope.formatName, item, std::move(change));
    }
}

} // namespace orvix::formats::detail
